#include "support/SourceLignes.h"

#include <ApercuRapport.h>
#include <Rapport.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A document of three landscape pages, previewed in a window of its own size.
class LectureApercu : public ::testing::Test {
protected:
    void SetUp() override {
        QList<QVariantMap> lignes;
        for (int i = 0; i < 60; ++i)
            lignes.append({{u"LIBELLE"_s, u"Ligne n° %1"_s.arg(i + 1)}});
        rapport.definirSource(sourceDeLignes(lignes));
        rapport.detail().hauteur = mm(8);
        rapport.detail().ajouter<TTexteDonnee>(u"ppDBLibelle"_s, 0, 0, mm(80), u"LIBELLE"_s);
        document = rapport.generer();
        ASSERT_EQ(document.nombrePages(), 3);
        apercu = std::make_unique<TfrmApercuRapport>(document);
        apercu->resize(1000, 500);
        apercu->show();
        QApplication::setActiveWindow(apercu.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(apercu.get()));
        barre = apercu->findChild<QScrollArea*>()->verticalScrollBar();
    }

    void Zoom(const QString& choix) {
        auto* zoom = apercu->findChild<QComboBox*>(u"cbZoom"_s);
        zoom->setCurrentIndex(zoom->findText(choix));
        QApplication::processEvents();
    }
    // A click in the middle of the page shown, as a user does before reading.
    void CliquerDansLaPage() {
        QWidget* page = apercu->findChild<QScrollArea*>()->widget();
        QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
    }
    void Touche(Qt::Key touche) { QTest::keyClick(QApplication::focusWidget(), touche); }

    TRapport rapport;
    TDocumentRapport document;
    std::unique_ptr<TfrmApercuRapport> apercu;
    QScrollBar* barre = nullptr;
};

// At the page's width, PageDown alone reads the whole document after a click in the page: the rest of
// each page, then the top of the next one, down to the bottom of the last page.
TEST_F(LectureApercu, PageDownLitToutLeDocumentApresUnClicDansLaPage) {
    Zoom(u"Largeur de page"_s);
    ASSERT_GT(barre->maximum(), 0) << "the page must be taller than the window";
    CliquerDansLaPage();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QList<int> pages{apercu->pageCourante()};
    bool basDeChaquePageVu[3] = {false, false, false};
    for (int appui = 0; appui < 30 && !(apercu->pageCourante() == 2 && barre->value() == barre->maximum());
         ++appui) {
        const int page = apercu->pageCourante();
        Touche(Qt::Key_PageDown);
        if (apercu->pageCourante() != page) {
            EXPECT_TRUE(basDeChaquePageVu[page])
                << "page " << page + 1 << " turned before its bottom was shown";
            EXPECT_EQ(barre->value(), 0) << "page " << apercu->pageCourante() + 1 << " starts at its top";
            pages << apercu->pageCourante();
        }
        if (barre->value() == barre->maximum())
            basDeChaquePageVu[apercu->pageCourante()] = true;
    }
    EXPECT_EQ(pages, (QList<int>{0, 1, 2}));
    EXPECT_EQ(barre->value(), barre->maximum());
    // PageUp goes back the same way, to the bottom of the page before.
    while (barre->value() > 0)
        Touche(Qt::Key_PageUp);
    Touche(Qt::Key_PageUp);
    EXPECT_EQ(apercu->pageCourante(), 1);
    EXPECT_EQ(barre->value(), barre->maximum());
}

// Wherever the focus stands in the preview, the reading keys turn the pages (a whole page on screen).
TEST_F(LectureApercu, LesTouchesDeLectureAgissentOuQueSoitLeFocus) {
    Zoom(u"Pleine page"_s);
    const std::function<void()> foyers[] = {
        [this] { CliquerDansLaPage(); },
        [this] { apercu->findChild<QComboBox*>(u"cbZoom"_s)->setFocus(); },
        [this] { apercu->findChild<QSpinBox*>(u"sePage"_s)->setFocus(); },
        [this] { apercu->findChild<QPushButton*>(u"btFermer"_s)->setFocus(); },
    };
    for (const auto& foyer : foyers) {
        apercu->allerALaPage(0);
        foyer();
        Touche(Qt::Key_PageDown);
        EXPECT_EQ(apercu->pageCourante(), 1);
        Touche(Qt::Key_End);
        EXPECT_EQ(apercu->pageCourante(), 2);
        Touche(Qt::Key_PageUp);
        EXPECT_EQ(apercu->pageCourante(), 1);
        Touche(Qt::Key_Home);
        EXPECT_EQ(apercu->pageCourante(), 0);
        // The zoom and the page number are left as they were.
        EXPECT_EQ(apercu->findChild<QComboBox*>(u"cbZoom"_s)->currentText(), u"Pleine page"_s);
    }
}

// The wheel scrolls the page, then goes on to the next page at its bottom and back at its top.
TEST_F(LectureApercu, LaMoletteVaDePageEnPage) {
    Zoom(u"Largeur de page"_s);
    QWidget* vue = apercu->findChild<QScrollArea*>()->viewport();
    const auto molette = [vue](int angle) {
        QWheelEvent evenement(QPointF(100, 100), vue->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, angle),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vue, &evenement);
    };
    for (int cran = 0; cran < 200 && apercu->pageCourante() == 0; ++cran)
        molette(-120);
    EXPECT_EQ(apercu->pageCourante(), 1);
    EXPECT_EQ(barre->value(), 0);
    molette(120);
    EXPECT_EQ(apercu->pageCourante(), 0);
    EXPECT_EQ(barre->value(), barre->maximum());
}

} // namespace
