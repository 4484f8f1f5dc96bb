/*
 * Checks the folding panel and its arrow button by clicking, dragging and moving the focus, then
 * comparing heights, positions and emitted signals. The fixture puts the panel in a vertical
 * layout at a fixed height of 103, with one field inside and one outside. Tests that need a panel
 * free of the layout create a second one directly in the window. Where the layout decides the
 * height, pending events are processed before it is read.
 */
#include "ExpandButton.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A window laid out as the list windows are: the selection panel on top with a fixed height.
class PanneauTest : public ::testing::Test {
protected:
    void SetUp() override {
        fenetre = std::make_unique<QWidget>();
        fenetre->resize(400, 300);
        auto* disposition = new QVBoxLayout(fenetre.get());
        panneau = new TExpandPanel();
        panneau->setFixedHeight(103);
        // The panel starts out refusing to close, the state from which the close test begins.
        panneau->setCanClose(false);
        champ = new QLineEdit(panneau);
        champ->setGeometry(20, 30, 100, 20);
        disposition->addWidget(panneau);
        autre = new QLineEdit();
        disposition->addWidget(autre);
        fenetre->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
    }
    // Aims at the middle of the widget, in its own coordinates.
    void Cliquer(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    std::unique_ptr<QWidget> fenetre;
    TExpandPanel* panneau = nullptr;
    QLineEdit* champ = nullptr;
    QLineEdit* autre = nullptr;
};

TEST_F(PanneauTest, ArrowFoldsToAStripAndUnfoldsToTheHeightItHad) {
    QSignalSpy plie(panneau, &TExpandPanel::OnCollapse);
    QSignalSpy deplie(panneau, &TExpandPanel::OnExpand);
    Cliquer(panneau->BoutonDeplier());
    EXPECT_EQ(panneau->State(), esCollapse);
    EXPECT_EQ(panneau->BoutonDeplier()->State(), esCollapse);
    EXPECT_EQ(plie.count(), 1);
    // The layout applies the new height only when its events are handled; reading the height
    // sooner could give the old value.
    QApplication::processEvents();
    EXPECT_EQ(panneau->height(), TExpandPanel::HauteurPliee);
    EXPECT_TRUE(panneau->BoutonDeplier()->isVisible());

    Cliquer(panneau->BoutonDeplier());
    EXPECT_EQ(deplie.count(), 1);
    QApplication::processEvents();
    EXPECT_EQ(panneau->height(), 103);
}

// The height given back is the one the panel had when it was folded, 150 here, and not the 103 it
// started with.
TEST_F(PanneauTest, UnfoldingAfterAResizeGivesTheNewHeight) {
    panneau->setFixedHeight(150);
    QApplication::processEvents();
    panneau->setState(esCollapse);
    QApplication::processEvents();
    EXPECT_EQ(panneau->height(), TExpandPanel::HauteurPliee);
    panneau->setState(esExpand);
    QApplication::processEvents();
    EXPECT_EQ(panneau->height(), 150);
}

// No layout manages this panel, so its height changes at once. Differing minimum and maximum
// heights show that unfolding did not leave it locked at 60.
TEST_F(PanneauTest, FreePanelGetsItsHeightBackWithoutBeingFixed) {
    TExpandPanel libre(fenetre.get());
    libre.setGeometry(0, 200, 300, 60);
    libre.setState(esCollapse);
    EXPECT_EQ(libre.height(), TExpandPanel::HauteurPliee);
    libre.setState(esExpand);
    EXPECT_EQ(libre.height(), 60);
    EXPECT_NE(libre.minimumHeight(), libre.maximumHeight());
}

// The same click is made before and after closing is allowed. A refused click must leave the panel
// visible and emit nothing; an accepted one hides it and passes the panel itself with the signal.
TEST_F(PanneauTest, CloseCrossWorksOnlyWhenAllowed) {
    QSignalSpy ferme(panneau, &TExpandPanel::OnClose);
    Cliquer(panneau->BoutonFermer());
    EXPECT_TRUE(panneau->isVisible());
    EXPECT_EQ(ferme.count(), 0);

    panneau->setCanClose(true);
    Cliquer(panneau->BoutonFermer());
    EXPECT_FALSE(panneau->isVisible());
    ASSERT_EQ(ferme.count(), 1);
    EXPECT_EQ(ferme.at(0).at(0).value<TExpandPanel*>(), panneau);
}

TEST_F(PanneauTest, CloseCrossStaysAtTheRightEdge) {
    panneau->resize(300, panneau->height());
    // The cross sits 12 pixels from the right edge and has to follow a change of width: at 300
    // wide its x is 288.
    EXPECT_EQ(panneau->BoutonFermer()->x(), panneau->width() - 12);
}

TEST_F(PanneauTest, DraggingNeedsCanMoveAndSettlesAtTopOrBottom) {
    TExpandPanel libre(fenetre.get());
    libre.setGeometry(0, 0, 300, 40);
    libre.show();
    QTest::mousePress(&libre, Qt::LeftButton, {}, QPoint(50, 3));
    QTest::mouseMove(&libre, QPoint(50, 200));
    QTest::mouseRelease(&libre, Qt::LeftButton, {}, QPoint(50, 200));
    EXPECT_EQ(libre.y(), 0);

    libre.setCanMove(true);
    QTest::mousePress(&libre, Qt::LeftButton, {}, QPoint(50, 3));
    // Built by hand so that the left button is reported as held during the move. The press was at
    // y 3 and the pointer is now at 203, so the panel must have moved down by 200.
    QMouseEvent deplacement(QEvent::MouseMove, QPointF(50, 203), libre.mapToGlobal(QPointF(50, 203)),
                            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&libre, &deplacement);
    EXPECT_EQ(libre.y(), 200);
    // Released near the bottom, the panel settles there and takes the window's full width. In a
    // window 300 high, a panel of 40 ends at y 260.
    QTest::mouseRelease(&libre, Qt::LeftButton, {}, QPoint(50, 3));
    EXPECT_EQ(libre.Align(), alBottom);
    EXPECT_EQ(libre.y(), fenetre->height() - libre.height());
    EXPECT_EQ(libre.width(), fenetre->width());
}

TEST_F(PanneauTest, LeavingThePanelRaisesExitWithItsParent) {
    QSignalSpy sortie(panneau, &TExpandPanel::OnExit);
    fenetre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    // Focus arriving on a field inside the panel must not count as leaving it; only the move to
    // the outside field does.
    champ->setFocus();
    EXPECT_EQ(sortie.count(), 0);
    autre->setFocus();
    ASSERT_EQ(sortie.count(), 1);
    EXPECT_EQ(sortie.at(0).at(0).value<QWidget*>(), fenetre.get());
}

// The button also works on a plain widget, without the panel class: it places itself at (1, 1),
// folds the widget to the same strip height and later restores its 80 pixels.
TEST(ExpandButton, FoldsItsOwnPanel) {
    QWidget parent;
    parent.resize(300, 300);
    QWidget panneau(&parent);
    panneau.setGeometry(0, 0, 200, 80);
    TExpandButton bouton(&panneau);
    bouton.setPanel(&panneau);
    EXPECT_EQ(bouton.pos(), QPoint(1, 1));
    QSignalSpy plie(&bouton, &TExpandButton::OnCollapse);
    bouton.click();
    EXPECT_EQ(panneau.height(), TExpandPanel::HauteurPliee);
    EXPECT_EQ(plie.count(), 1);
    bouton.click();
    EXPECT_EQ(panneau.height(), 80);
}

} // namespace
