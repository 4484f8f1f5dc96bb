/*
 * Drives a test wizard, TfrmAssistEssai, through its buttons, keys and direct page changes, and
 * checks how its TfrmModeleAssistant base responds. The wizard counts job runs in executions and
 * lists the pages checked and initialised, while accepter, erreur and abandon choose how a page
 * check or the job turns out. Where messages matter, an EnregistreurMessages is created before the
 * wizard and asked afterwards what appeared. With three pages, the job normally starts from page 1
 * and page 2 shows its result.
 */
#include "EnregistreurMessages.h"
#include "support/AssistEssai.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTimer>

namespace {

// Snapshot of the wizard's buttons, compared as a whole. precedentActif and terminerActif mean
// enabled; the other four mean shown.
struct EtatBoutons {
    bool precedentActif;
    bool suivant;
    bool terminer;
    bool terminerActif;
    bool fermer;
    bool annuler;

    bool operator==(const EtatBoutons&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup, so it has to stay in the namespace
// of EtatBoutons; without it a mismatch would print as raw bytes.
std::ostream& operator<<(std::ostream& os, const EtatBoutons& e) {
    return os << "Précédent actif " << e.precedentActif << ", Suivant " << e.suivant << ", Terminer "
              << e.terminer << " actif " << e.terminerActif << ", Fermer " << e.fermer << ", Annuler "
              << e.annuler;
}

// Reads isHidden() because isVisible() is false for the children of a window not yet shown, and
// ButtonsFollowThePage never shows its wizards. Fermer is btCancel and Annuler is btAnnuler. The
// values must keep the order of the fields: all are bool, so the compiler would not notice a swap.
EtatBoutons Etat(const TfrmModeleAssistant& a) {
    return {a.btPrevious->isEnabled(), !a.btNext->isHidden(),   !a.btEnd->isHidden(),
            a.btEnd->isEnabled(),      !a.btCancel->isHidden(), !a.btAnnuler->isHidden()};
}

// Jumps to a page without going through btNext and its check. The change handler is called by hand
// once the index is set, so that buttons and page initialisation follow the new page.
void AllerA(TfrmModeleAssistant& a, int page) {
    a.pcReception->setCurrentIndex(page);
    a.pcReceptionChange();
}

TEST(TfrmModeleAssistant, ButtonsFollowThePage) {
    // Terminer is enabled on every page but the last one, shown or not.
    const EtatBoutons avantConfirmation{false, true, false, true, false, true};
    const EtatBoutons milieu{true, true, false, true, false, true};
    const EtatBoutons confirmation{true, false, true, true, false, true};
    const EtatBoutons resultat{false, false, true, false, true, false};
    struct Cas {
        int pages;
        int page;
        EtatBoutons attendu;
    };
    // The roles count from the end: the last page shows the result and the one before it asks for
    // confirmation. Page 1 is thus the confirmation in a wizard of 3 pages but a middle page in
    // one of 4, where page 2 confirms.
    const Cas cas[] = {
        {3, 0, avantConfirmation}, {3, 1, confirmation}, {3, 2, resultat},
        {4, 0, avantConfirmation}, {4, 1, milieu},       {4, 2, confirmation},
        {4, 3, resultat},
    };
    for (const Cas& c : cas) {
        TfrmAssistEssai assistant(c.pages);
        AllerA(assistant, c.page);
        EXPECT_EQ(Etat(assistant), c.attendu) << c.pages << " pages, page " << c.page;
        EXPECT_EQ(assistant.pagesInitialisees.last(), c.page);
        EXPECT_EQ(assistant.btEnd->ModalResult(), mrNone);
    }
    // Before any page change the buttons are those of a first page.
    TfrmAssistEssai neuf(3);
    EXPECT_EQ(Etat(neuf), avantConfirmation);
}

TEST(TfrmModeleAssistant, NavigationSkipsHiddenPagesAndWaitsForTheCheck) {
    TfrmAssistEssai assistant(5);
    assistant.pcReception->setTabVisible(2, false);
    assistant.show();

    assistant.btNext->click();
    assistant.btNext->click();
    EXPECT_EQ(assistant.pcReception->currentIndex(), 3);
    EXPECT_EQ(assistant.pagesControlees, (QList<int>{0, 1}));
    // Page 0 is listed although no click led to it. Hidden page 2 was neither checked nor
    // initialised.
    EXPECT_EQ(assistant.pagesInitialisees, (QList<int>{0, 1, 3}));

    assistant.btPrevious->click();
    EXPECT_EQ(assistant.pcReception->currentIndex(), 1);

    // The keyboard never turns a page.
    QTest::keyClick(assistant.pcReception, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(assistant.pcReception, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(assistant.pcReception->currentIndex(), 1);

    assistant.accepter = false;
    assistant.btNext->click();
    EXPECT_EQ(assistant.pcReception->currentIndex(), 1);
    EXPECT_EQ(assistant.pagesControlees, (QList<int>{0, 1, 1}));
    // The last 1 comes from going back with btPrevious, which asked for no check of page 3. The
    // refused click added a check of page 1 but no initialisation, since the wizard did not move.
    EXPECT_EQ(assistant.pagesInitialisees, (QList<int>{0, 1, 3, 1}));
    EXPECT_TRUE(assistant.isVisible());
}

TEST(TfrmModeleAssistant, TerminerRunsTheJobAndShowsTheResultWithoutClosing) {
    EnregistreurMessages messages;
    TfrmAssistEssai assistant(3);
    assistant.show();
    assistant.btNext->click();
    assistant.btEnd->click();

    EXPECT_EQ(assistant.executions, 1);
    EXPECT_EQ(assistant.pcReception->currentIndex(), 2);
    EXPECT_TRUE(assistant.isVisible());
    EXPECT_TRUE(assistant.pnToolsBar->isEnabled());
    // A null override cursor shows that any cursor set for the job has been taken off Qt's stack
    // again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(TfrmModeleAssistant, AFailedJobIsReportedAndTheWizardStaysOnItsPage) {
    EnregistreurMessages messages;
    TfrmAssistEssai assistant(3);
    assistant.erreur = QStringLiteral("Écriture refusée");
    assistant.show();
    assistant.btNext->click();
    assistant.btEnd->click();

    const MessageAffiche message = messages.unique();
    EXPECT_EQ(message.texte, QStringLiteral("Écriture refusée\nTransaction non effectuée"));
    EXPECT_EQ(message.type, mtWarning);
    EXPECT_EQ(message.boutons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(message.titre, QStringLiteral("Avertissement"));
    EXPECT_EQ(assistant.pcReception->currentIndex(), 1);
    EXPECT_TRUE(assistant.isVisible());
    EXPECT_TRUE(assistant.pnToolsBar->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A job that reported its failure itself raises EAbort: no second message, the wizard stays.
TEST(TfrmModeleAssistant, AFailureAlreadyReportedIsNotReportedAgain) {
    EnregistreurMessages messages;
    TfrmAssistEssai assistant(3);
    assistant.abandon = true;
    assistant.show();
    assistant.btNext->click();
    assistant.btEnd->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(assistant.pcReception->currentIndex(), 1);
    EXPECT_TRUE(assistant.isVisible());
    EXPECT_EQ(assistant.ModalResult(), mrNone);
    EXPECT_TRUE(assistant.pnToolsBar->isEnabled());
}

// Terminer keeps its OK result until the first page change: a job that fails then must not close the
// wizard as if it had succeeded.
TEST(TfrmModeleAssistant, AFailedJobNeverClosesWithOk) {
    EnregistreurMessages messages;
    TfrmAssistEssai assistant(3);
    assistant.erreur = QStringLiteral("Échec");
    assistant.show();
    // Establishes the precondition: if Terminer held mrNone here, a wizard that stays open would
    // prove nothing about the OK result.
    ASSERT_EQ(assistant.btEnd->ModalResult(), mrOk);
    // The wizard is still on page 0, where Terminer is hidden but enabled; click() only needs the
    // button to be enabled.
    assistant.btEnd->click();
    EXPECT_TRUE(assistant.isVisible());
    EXPECT_EQ(assistant.ModalResult(), mrNone);
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST(TfrmModeleAssistant, ClosingAsksWhileTheJobIsNotDone) {
    enum Voie { Annuler, Echap, CaseFermeture, Fermer };
    struct Cas {
        const char* nom;
        Voie voie;
        int page;
        TModalResult reponse;
        bool question;
        bool resteOuvert;
    };
    // Page 2 is the result page here, where closing asks nothing. The last row prepares mrNo and
    // still expects the window to close, which shows that no answer was consulted.
    const Cas cas[] = {
        {"Annuler answered No", Annuler, 0, mrNo, true, true},
        {"Annuler answered Yes", Annuler, 0, mrYes, true, false},
        {"Esc on the confirmation page", Echap, 1, mrNo, true, true},
        {"close box", CaseFermeture, 0, mrYes, true, false},
        {"Fermer on the result page", Fermer, 2, mrYes, false, false},
        {"close box on the result page", CaseFermeture, 2, mrNo, false, false},
    };
    for (const Cas& c : cas) {
        EnregistreurMessages messages;
        messages.repondre({c.reponse});
        TfrmAssistEssai assistant(3);
        assistant.setWindowTitle(QStringLiteral("Assistant d'essai"));
        assistant.show();
        AllerA(assistant, c.page);
        switch (c.voie) {
        case Annuler:
            assistant.btAnnuler->click();
            break;
        case Echap:
            QTest::keyClick(&assistant, Qt::Key_Escape);
            break;
        case CaseFermeture:
            assistant.close();
            break;
        case Fermer:
            assistant.btCancel->click();
            break;
        }
        EXPECT_EQ(assistant.isVisible(), c.resteOuvert) << c.nom;
        if (!c.resteOuvert) {
            EXPECT_EQ(assistant.result(), mrCancel) << c.nom;
        }
        if (c.question) {
            const MessageAffiche question = messages.unique();
            EXPECT_EQ(
                question.texte,
                QStringLiteral("Quitter \"Assistant d'essai\" sans terminer l'opération en cours\u00a0?"))
                << c.nom;
            EXPECT_EQ(question.type, mtConfirmation) << c.nom;
            EXPECT_EQ(question.boutons, mbYes | mbNo) << c.nom;
        } else {
            EXPECT_TRUE(messages.messages().isEmpty()) << c.nom;
        }
    }
}

// The picture panel shows the application's icon, large, at its top; nothing beside it.
TEST(TfrmModeleAssistant, ThePicturePanelShowsTheApplicationsIcon) {
    const QIcon avant = QApplication::windowIcon();
    QPixmap rouge(64, 64);
    rouge.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(rouge));
    TfrmAssistEssai assistant;
    assistant.show();
    const QImage image = assistant.pnImage->grab().toImage();
    // The icon is global to the application, so it is put back before the checks, whatever their
    // outcome.
    QApplication::setWindowIcon(avant);
    // Samples three points: mid-width at 80 pixels down, where the icon must be, then near the
    // bottom and near the left edge, which it must not reach.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 80), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(image.width() / 2, image.height() - 10), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(5, 80), QColor(Qt::red));
}

TEST(OuvrirAssistant, ShowsTheWizardModallyAndReturnsItsResult) {
    EnregistreurMessages messages;
    QString caption;
    int executions = -1;
    // OuvrirAssistant() blocks until the wizard closes, so the clicks are queued beforehand and
    // run from the modal event loop.
    QTimer::singleShot(0, [&] {
        auto* assistant = qobject_cast<TfrmAssistEssai*>(QApplication::activeModalWidget());
        ASSERT_NE(assistant, nullptr);
        caption = assistant->windowTitle();
        assistant->btNext->click();
        assistant->btEnd->click();
        executions = assistant->executions;
        assistant->btCancel->click();
    });
    const TModalResult resultat = OuvrirAssistant<TfrmAssistEssai>(QStringLiteral("Assistant d'édition"), 3);
    // Closing with Fermer gives mrCancel even after a successful job, the same result as
    // cancelling, so a caller cannot tell from it whether the job ran.
    EXPECT_EQ(resultat, mrCancel);
    EXPECT_EQ(caption, QStringLiteral("Assistant d'édition"));
    EXPECT_EQ(executions, 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
