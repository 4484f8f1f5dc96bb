/*
 * Checks the string grid by driving it as a user would, with real key presses, clicks and focus
 * changes, then reading back cells, current position and row count. Most tests build a fresh
 * window through the fixture, place the current cell, send input and compare. Positions are
 * written column first, then row, and row 0 holds the titles, so data starts at row 1. The later
 * tests cover row objects, the pick list in the cell editor, the choice of move key and loading
 * from a database query, the last with a grid of its own.
 */
#include "DraltStringGrid.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The type defaults to text, so a test that only cares about editability can write {false} or
// {true} for a column.
struct Colonne {
    bool lectureSeule;
    TGridColumnType type = ctString;
};

// A grid shown in a window beside another control, so that the focus can leave it.
class GrilleTest : public ::testing::Test {
protected:
    // The row count includes the title row: 3 gives two data rows. Calling this again replaces the
    // window, which deletes the previous grid and line edit with it, so pointers kept from an
    // earlier call must not be used afterwards.
    void Construire(std::initializer_list<Colonne> colonnes, int lignes) {
        fenetre = std::make_unique<QWidget>();
        grille = new TDraltStringGrid(fenetre.get());
        grille->setGeometry(0, 0, 400, 200);
        autre = new QLineEdit(fenetre.get());
        autre->setGeometry(0, 210, 100, 20);
        // A new grid already has two blank columns; without this the columns asked for would come
        // after them.
        grille->Columns().Clear();
        // Titles run A, B, C in column order, which is how the tests name the columns.
        char titre = 'A';
        for (const Colonne& c : colonnes)
            grille->Columns().AjouterColonne(QString(QLatin1Char(titre++)), QString(), c.lectureSeule, 60,
                                             c.type, Qt::AlignLeft);
        grille->setRowCount(lignes);
        fenetre->show();
        fenetre->activateWindow();
        // Qt gives keyboard focus only inside the active window, so the wait has to come before
        // setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
        grille->setFocus();
    }

    // Column first, then row, the reverse of QModelIndex order.
    void Placer(int colonne, int ligne) { grille->FocusCell(colonne, ligne); }
    std::pair<int, int> Courante() const { return {grille->Col(), grille->Row()}; }
    // Null when the focus is on something other than a line edit, such as the grid itself. The
    // neighbouring line edit also qualifies, so this tells an open editor apart only while the
    // focus has stayed in the grid.
    QLineEdit* Editeur() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    // Keys go where the keyboard would send them: the cell editor once typing has opened it.
    static void Taper(const QString& texte) {
        // The focus widget is looked up again for every character, because the first one may open
        // the cell editor and the rest must go there.
        for (QChar c : texte)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }

    // Owns the whole set: the grid and the line edit are its children, so the two raw pointers
    // below must not be deleted by hand.
    std::unique_ptr<QWidget> fenetre;
    TDraltStringGrid* grille = nullptr;
    QLineEdit* autre = nullptr;
};

// Uses a grid made directly, without the fixture's window, to see the state before any column is
// set. The row count of 2 is the title row plus one data row.
TEST_F(GrilleTest, CreationGivesTwoBlankTitledColumnsAndOneDataRow) {
    TDraltStringGrid nouvelle;
    EXPECT_EQ(nouvelle.ColCount(), 2);
    EXPECT_EQ(nouvelle.RowCount(), 2);
    EXPECT_EQ(nouvelle.Cells(0, 0), QStringLiteral(" "));
    EXPECT_EQ(nouvelle.Cells(1, 0), QStringLiteral(" "));
}

// A caption set on a column is read back from row 0 of that column, and a width of 0 hides the
// column instead of leaving a thin one.
TEST_F(GrilleTest, ColumnChangesReachTheTitleRowAndWidths) {
    Construire({{false}, {false}}, 3);
    grille->GetColumn(1).setCaption(QStringLiteral("Montant"));
    grille->GetColumn(1).setWidth(120);
    EXPECT_EQ(grille->Cells(1, 0), QStringLiteral("Montant"));
    EXPECT_EQ(grille->ColWidths(1), 120);
    grille->GetColumn(0).setWidth(0);
    EXPECT_TRUE(grille->isColumnHidden(0));

    // The replacement set has one column where the grid had two, so the column count must shrink
    // as well. The field name and CanCreate are filled in here so that their absence after the
    // copy means something.
    TGridColumns copie;
    copie.AjouterColonne(QStringLiteral("X"), QStringLiteral("CHAMP"), true, 30, ctFloat, Qt::AlignRight);
    copie.GetItem(0).setCanCreate(true);
    grille->setColumns(copie);
    ASSERT_EQ(grille->ColCount(), 1);
    EXPECT_EQ(grille->Cells(0, 0), QStringLiteral("X"));
    EXPECT_EQ(grille->GetColumn(0).ColumnType(), ctFloat);
    EXPECT_TRUE(grille->GetColumn(0).ReadOnly());
    // The field name and CanCreate are not copied.
    EXPECT_TRUE(grille->GetColumn(0).Field().isEmpty());
    EXPECT_FALSE(grille->GetColumn(0).CanCreate());
}

// One key press: the starting cell, the key, and the cell expected to be current afterwards. The
// name is printed when the case fails.
struct CasDeplacement {
    const char* nom;
    int colonne, ligne;
    int key;
    int colonneAttendue, ligneAttendue;
};

// Columns A (editable), B (read-only), C (editable) over three data rows.
TEST_F(GrilleTest, MoveKeysGoThroughEditableColumnsOnly) {
    const CasDeplacement cas[] = {
        {"Return in A goes to C of the same row", 0, 1, Qt::Key_Return, 2, 1},
        {"Return in C goes to A of the next row", 2, 1, Qt::Key_Return, 0, 2},
        {"Return in C of the last row goes to A of row 1", 2, 3, Qt::Key_Return, 0, 1},
        {"Right in A skips the read-only column", 0, 2, Qt::Key_Right, 2, 2},
        {"Right in the last column stays", 2, 2, Qt::Key_Right, 2, 2},
        {"Left in C skips the read-only column", 2, 2, Qt::Key_Left, 0, 2},
        {"Left in the first column stays", 0, 2, Qt::Key_Left, 0, 2},
        {"Down keeps the column", 0, 1, Qt::Key_Down, 0, 2},
    };
    Construire({{false}, {true}, {false}}, 4);
    // Text in column A keeps each data row from counting as empty, so the handling of empty rows
    // cannot change the row count during the moves.
    for (int r = 1; r < 4; ++r)
        grille->setCells(0, r, QStringLiteral("x"));
    // All cases share one grid. Placing the current cell first makes each case independent of
    // where the previous one ended.
    for (const CasDeplacement& c : cas) {
        Placer(c.colonne, c.ligne);
        QTest::keyClick(grille, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(Courante(), std::make_pair(c.colonneAttendue, c.ligneAttendue)) << c.nom;
    }
}

// Starting in B with only the read-only C ahead, Right wraps to column 0 of the same row. This
// differs from Right pressed in the last column itself, which stays where it is.
TEST_F(GrilleTest, RightArrowWithOnlyReadOnlyColumnsAheadGoesToTheFirstColumn) {
    Construire({{false}, {false}, {true}}, 2);
    Placer(1, 1);
    QTest::keyClick(grille, Qt::Key_Right);
    EXPECT_EQ(Courante(), std::make_pair(0, 1));
}

TEST_F(GrilleTest, ReadOnlyColumnCannotBeClicked) {
    Construire({{false}, {true}, {false}}, 3);
    Placer(0, 1);
    // Model indexes take the row first and do not count the title row, so index(1, 1) is grid
    // column 1, row 2. The click goes to the viewport because visualRect gives viewport
    // coordinates.
    const QRect cellule = grille->visualRect(grille->model()->index(1, 1));
    QTest::mouseClick(grille->viewport(), Qt::LeftButton, {}, cellule.center());
    EXPECT_EQ(Courante(), std::make_pair(0, 1));
    // Model row 1, column 2 is grid column 2, row 2, which is the position expected after the
    // click.
    const QRect editable = grille->visualRect(grille->model()->index(1, 2));
    QTest::mouseClick(grille->viewport(), Qt::LeftButton, {}, editable.center());
    EXPECT_EQ(Courante(), std::make_pair(2, 2));
}

// The handler receives the cell being left and answers through its bool reference: false keeps the
// current cell, true lets the move go on.
TEST_F(GrilleTest, CellChangeHandlerCanKeepTheCurrentCell) {
    Construire({{false}, {false}}, 3);
    Placer(0, 1);
    std::vector<std::pair<int, int>> quittees;
    bool refuser = true;
    QObject::connect(grille, &TDraltStringGrid::OnCellChange, grille, [&](int c, int r, bool& peutChanger) {
        quittees.emplace_back(c, r);
        peutChanger = !refuser;
    });
    // Both keys are refused, so the position is still column 0, row 1. Once the handler agrees,
    // Return moves to column 1 of the same row.
    QTest::keyClick(grille, Qt::Key_Down);
    QTest::keyClick(grille, Qt::Key_Return);
    EXPECT_EQ(Courante(), std::make_pair(0, 1));
    refuser = false;
    QTest::keyClick(grille, Qt::Key_Return);
    EXPECT_EQ(Courante(), std::make_pair(1, 1));
    // Each move asked once, for the cell being left.
    const std::vector<std::pair<int, int>> attendu{{0, 1}, {0, 1}, {0, 1}};
    EXPECT_EQ(quittees, attendu);
}

// Starts with a single data row. CanCreate on the last editable column is what permits the new
// row, and the text in column 0 keeps row 1 from being empty. Return at column 2, row 1 then makes
// a third grid row and lands on column 0, row 2.
TEST_F(GrilleTest, ReturnInTheLastEditableCellOfTheLastRowAddsARowWhereAllowed) {
    Construire({{false}, {true}, {false}}, 2);
    grille->GetColumn(2).setCanCreate(true);
    grille->setCells(0, 1, QStringLiteral("Ligne 1"));
    Placer(2, 1);
    QTest::keyClick(grille, Qt::Key_Return);
    EXPECT_EQ(grille->RowCount(), 3);
    EXPECT_EQ(Courante(), std::make_pair(0, 2));

    // An empty last row adds nothing: Return goes back to row 1.
    Placer(2, 2);
    QTest::keyClick(grille, Qt::Key_Return);
    EXPECT_EQ(grille->RowCount(), 3);
    EXPECT_EQ(Courante(), std::make_pair(0, 1));
}

// Of three data rows the last is blank. Up from column 1, row 3 removes that row and moves to row
// 2 in the same column, leaving the title and two data rows.
TEST_F(GrilleTest, UpArrowDeletesAnEmptyRowButNeverRowOne) {
    Construire({{false}, {false}}, 4);
    grille->setCells(0, 1, QStringLiteral("un"));
    grille->setCells(0, 2, QStringLiteral("deux"));
    Placer(1, 3);
    QTest::keyClick(grille, Qt::Key_Up);
    EXPECT_EQ(grille->RowCount(), 3);
    EXPECT_EQ(Courante(), std::make_pair(1, 2));

    // Emptying the grid leaves the title row and one blank data row. Up on that row must not
    // delete it, or there would be no cell left to type in.
    grille->Vider();
    Placer(0, 1);
    QTest::keyClick(grille, Qt::Key_Up);
    EXPECT_EQ(grille->RowCount(), 2);
}

TEST_F(GrilleTest, LeavingTheGridDropsAnEmptyLastRow) {
    Construire({{false}, {false}}, 3);
    grille->setCells(0, 1, QStringLiteral("un"));
    Placer(0, 1);
    // Row 2 is blank, so moving the focus to the neighbouring control takes the count from 3 to 2.
    autre->setFocus();
    EXPECT_EQ(grille->RowCount(), 2);

    // With a single empty data row, the row stays (emptied).
    grille->setFocus();
    grille->setCells(0, 1, QString());
    // Text in column 1 alone does not make the row count as filled: with column 0 blank, leaving
    // the grid wipes this text too. As it is the only data row, it is cleared and not removed.
    grille->setCells(1, 1, QStringLiteral("reste"));
    autre->setFocus();
    EXPECT_EQ(grille->RowCount(), 2);
    EXPECT_TRUE(grille->Cells(1, 1).isEmpty());
}

// The characters typed into a column of the given type, and the text its cell should hold once
// Return has been pressed.
struct CasSaisie {
    const char* nom;
    TGridColumnType type;
    const char* frappe;
    const char* attendu;
};

TEST_F(GrilleTest, TypedColumnsFilterCharacters) {
    // In the integer case the letter and the point are dropped, so -1a2.5 becomes -125. In the
    // float case the point is kept while the letter and the comma are dropped, giving -12.5.
    const CasSaisie cas[] = {
        {"integer keeps digits and minus", ctInteger, "-1a2.5", "-125"},
        {"float keeps the decimal separator", ctFloat, "-1a2.5,", "-12.5"},
        {"text takes everything", ctString, "ab 1.,", "ab 1.,"},
    };
    for (const CasSaisie& c : cas) {
        // A new window for each case, so that the column has the right type and no text is left
        // from the case before.
        Construire({{false, c.type}, {false}}, 2);
        Placer(0, 1);
        Taper(QString::fromLatin1(c.frappe));
        // Sent to whatever has the focus, normally the open editor; the cell is read only after
        // Return has ended the entry.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(grille->Cells(0, 1), QString::fromLatin1(c.attendu)) << c.nom;
    }
}

// With no editable column to look for, the first cell is still column 0, row 1. Typing there must
// neither change the cell nor open an editor, so the focus widget is not a line edit.
TEST_F(GrilleTest, TypingInAReadOnlyColumnDoesNothing) {
    Construire({{true}, {true}}, 2);
    grille->PremiereCellule();
    EXPECT_EQ(Courante(), std::make_pair(0, 1));
    Taper(QStringLiteral("12"));
    EXPECT_TRUE(grille->Cells(0, 1).isEmpty());
    EXPECT_EQ(Editeur(), nullptr);
}

TEST_F(GrilleTest, NumericCellsAreDrawnWithTheirDecimals) {
    Construire({{false, ctInteger}, {false, ctFloat}, {false, ctBoolean}, {false}}, 3);
    grille->setCells(0, 1, QStringLiteral("12.6"));
    grille->setCells(1, 1, QStringLiteral("3.456"));
    grille->setCells(2, 1, QStringLiteral("O"));
    grille->setCells(3, 1, QStringLiteral("texte"));
    grille->setCells(1, 2, QStringLiteral("pas un nombre"));
    // Displayed numbers are rounded and padded on the left to 15 characters: 12.6 becomes 13 in an
    // integer column and 3.456 becomes 3.46 in a float column. Boolean cells give no text, while
    // text that is not a number and the titles come out unchanged.
    EXPECT_EQ(grille->TexteAffiche(0, 1), QStringLiteral("13").rightJustified(15));
    EXPECT_EQ(grille->TexteAffiche(1, 1), QStringLiteral("3.46").rightJustified(15));
    EXPECT_EQ(grille->TexteAffiche(2, 1), QString());
    EXPECT_EQ(grille->TexteAffiche(3, 1), QStringLiteral("texte"));
    EXPECT_EQ(grille->TexteAffiche(1, 2), QStringLiteral("pas un nombre"));
    EXPECT_EQ(grille->TexteAffiche(1, 0), QStringLiteral("B"));

    // An empty float cell is shown as 0.00 and holds "0" once drawn.
    grille->viewport()->repaint();
    EXPECT_EQ(grille->Cells(1, 2 + 0), QStringLiteral("pas un nombre"));
    grille->setCells(0, 2, QString());
    // Drawing writes into the data here, so the repaint must be immediate: repaint() draws before
    // it returns, whereas update() would leave the cell blank for the next check. Column 0 holds
    // integers, hence "0" without decimals.
    grille->viewport()->repaint();
    EXPECT_EQ(grille->Cells(0, 2), QStringLiteral("0"));
    EXPECT_EQ(grille->TexteAffiche(0, 2), QStringLiteral("0").rightJustified(15));
}

// In the float column 1.004 counts as 1.00 and 2.006 as 2.01, which makes 3.01; the blank and the
// x add nothing. In the integer column 4 - 7 + 0 + 2 makes -1. The text column totals zero
// although its cells hold 5, because its type is not numeric.
TEST_F(GrilleTest, ColumnTotalsRoundEachCellToTwoDecimals) {
    Construire({{false, ctFloat}, {false, ctInteger}, {false}}, 5);
    const char* flottants[] = {"1.004", "2.006", "", "x"};
    const char* entiers[] = {"4", "-7", "", "2"};
    for (int r = 0; r < 4; ++r) {
        grille->setCells(0, r + 1, QString::fromLatin1(flottants[r]));
        grille->setCells(1, r + 1, QString::fromLatin1(entiers[r]));
        grille->setCells(2, r + 1, QStringLiteral("5"));
    }
    EXPECT_EQ(grille->SommeColonne(0), *Montant::depuisTexte(u"3.01"));
    EXPECT_EQ(grille->SommeColonne(1), Montant::depuisEntier(-1));
    EXPECT_EQ(grille->SommeColonne(2), Montant());
    // Empty and unconvertible cells count as 0 in the extremes.
    EXPECT_EQ(grille->MinColonne(0), Montant());
    // The value compared is the rounded one, 2.01 and not 2.006.
    EXPECT_EQ(grille->MaxColonne(0), *Montant::depuisTexte(u"2.01"));
    EXPECT_EQ(grille->MinColonne(1), Montant::depuisEntier(-7));
    EXPECT_EQ(grille->MaxColonne(2), Montant());
    EXPECT_EQ(grille->GetValeurCellule(0, 3), Montant());
}

// A numbered object to attach to a row, so that a test can tell which row it came from after rows
// have moved.
struct Suivi {
    explicit Suivi(int n) : numero(n) {}
    int numero;
};

TEST_F(GrilleTest, RowObjectsFollowTheirRowsAndAreFreedWithThem) {
    Construire({{false}, {false}}, 4);
    // Weak pointers watch the objects without keeping them alive. There are four so that the index
    // equals the grid row; slot 0 is unused.
    std::weak_ptr<Suivi> temoins[4];
    for (int r = 1; r <= 3; ++r) {
        grille->setCells(0, r, QString::number(r));
        auto objet = std::make_shared<Suivi>(r);
        temoins[r] = objet;
        // Moving the pointer leaves the grid as sole owner once the local one is gone, so an
        // expired witness proves that the grid let go of the object.
        grille->setObjects(0, r, std::move(objet));
    }
    // Removing row 2 frees its object and brings row 3 up, so object 3 is now found in row 2.
    grille->SupprimerLigne(2);
    EXPECT_TRUE(temoins[2].expired());
    ASSERT_NE(grille->Objects<Suivi>(0, 2), nullptr);
    EXPECT_EQ(grille->Objects<Suivi>(0, 2)->numero, 3);
    EXPECT_EQ(grille->Cells(0, 2), QStringLiteral("3"));

    // A row inserted above moves the objects down with their cells.
    grille->InsererLigne(1);
    // The new row 1 has neither text nor object. Object 1 has moved to row 2 and object 3 to row
    // 3.
    EXPECT_TRUE(grille->Cells(0, 1).isEmpty());
    EXPECT_EQ(grille->Objects<Suivi>(0, 1), nullptr);
    ASSERT_NE(grille->Objects<Suivi>(0, 2), nullptr);
    EXPECT_EQ(grille->Objects<Suivi>(0, 2)->numero, 1);
    EXPECT_EQ(grille->Objects<Suivi>(0, 3)->numero, 3);
    // Asking for another type gives nothing rather than a wrong object.
    EXPECT_EQ(grille->Objects<QString>(0, 2), nullptr);

    grille->Vider();
    EXPECT_TRUE(temoins[1].expired());
    EXPECT_TRUE(temoins[3].expired());
    EXPECT_EQ(grille->RowCount(), 2);
}

// Walks through the list by keyboard: F2 opens the editor, Alt+Down the list, letters search it
// and Return copies the entry into the editor. The assertions on the editor and its button stop
// the test before a null pointer is used.
TEST_F(GrilleTest, PickListOpensOnAltDownAndCopiesTheChosenEntry) {
    Construire({{false}, {false}}, 2);
    grille->GetColumn(0).setColumnStyle(csPickList);
    grille->GetColumn(0).setPickList(
        {QStringLiteral("Banque"), QStringLiteral("Caisse"), QStringLiteral("Chèques")});
    Placer(0, 1);
    QTest::keyClick(grille, Qt::Key_F2);
    auto* editeur = qobject_cast<TGridInplaceEdit*>(QApplication::focusWidget());
    ASSERT_NE(editeur, nullptr);
    ASSERT_NE(editeur->BoutonListe(), nullptr);
    QTest::keyClick(editeur, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editeur->ListeOuverte());
    TPopupListbox* liste = editeur->Liste();
    // The search goes by the first letters and ignores case: ch passes over Caisse and finds
    // Chèques.
    QTest::keyClicks(liste, QStringLiteral("ch"));
    EXPECT_EQ(liste->currentItem()->text(), QStringLiteral("Chèques"));
    // After this Backspace the earlier ch no longer counts, so typing ca finds Caisse.
    QTest::keyClick(liste, Qt::Key_Backspace);
    QTest::keyClicks(liste, QStringLiteral("ca"));
    EXPECT_EQ(liste->currentItem()->text(), QStringLiteral("Caisse"));
    QTest::keyClick(liste, Qt::Key_Return);
    EXPECT_FALSE(editeur->ListeOuverte());
    EXPECT_EQ(editeur->text(), QStringLiteral("Caisse"));

    // Esc closes the list without copying.
    QTest::keyClick(editeur, Qt::Key_Up, Qt::AltModifier);
    ASSERT_TRUE(editeur->ListeOuverte());
    // Moves the choice in the list first, so that the unchanged text after Esc shows that the new
    // choice was dropped.
    QTest::keyClick(editeur->Liste(), Qt::Key_Down);
    QTest::keyClick(editeur->Liste(), Qt::Key_Escape);
    EXPECT_FALSE(editeur->ListeOuverte());
    EXPECT_EQ(editeur->text(), QStringLiteral("Caisse"));
}

} // namespace

namespace {

// With Tab as the move key, it goes from A over the read-only B to C, and Return no longer moves
// the current cell.
TEST_F(GrilleTest, TabIsTheMoveKeyOnlyWhenAskedFor) {
    Construire({{false}, {true}, {false}}, 3);
    grille->setMoveTabKey(tkTab);
    Placer(0, 1);
    QTest::keyClick(grille, Qt::Key_Tab);
    EXPECT_EQ(Courante(), std::make_pair(2, 1));
    QTest::keyClick(grille, Qt::Key_Return);
    EXPECT_EQ(Courante(), std::make_pair(2, 1));

    // With Return as the move key, Tab leaves the grid, also from the cell editor.
    grille->setMoveTabKey(tkReturn);
    Placer(0, 1);
    QTest::keyClick(grille, Qt::Key_F2);
    ASSERT_NE(Editeur(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    // Sent to the open editor and not to the grid: it must store the x in the cell as well as pass
    // the focus to the next control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(autre->hasFocus());
    EXPECT_EQ(grille->Cells(0, 1), QStringLiteral("x"));
}

// A grid that counts its total refreshes, as a screen showing totals would.
class GrilleTotaux : public TDraltStringGrid {
public:
    using TDraltStringGrid::TDraltStringGrid;
    // Overrides the hook the grid calls when its totals may have changed; counting the calls shows
    // how often a screen would recompute.
    void MajTotaux() override { ++rafraichissements; }
    int rafraichissements = 0;
};

class ChargementGrille : public TestAvecBase {};

TEST_F(ChargementGrille, LoadsOneRowPerRecordFromRowOne) {
    QSqlQuery requete(TestDatabase::session(QStringLiteral("grille")));
    // The constant 2.5 makes the total predictable, and the ordering fixes which record lands in
    // which row.
    ASSERT_TRUE(requete.prepare(QStringLiteral("SELECT ETABLISSEMENT_ID, CAST(2.5 AS DOUBLE) AS TAUX "
                                               "FROM ETABLISSEMENTS ORDER BY ETABLISSEMENT_ID")));
    GrilleTotaux grille;
    grille.Columns().Clear();
    grille.Columns().AjouterColonne(QStringLiteral("Etab."), QStringLiteral("ETABLISSEMENT_ID"), true, 80,
                                    ctString, Qt::AlignLeft);
    grille.Columns().AjouterColonne(QStringLiteral("Taux"), QStringLiteral("TAUX"), false, 60, ctFloat,
                                    Qt::AlignRight);
    grille.Columns().AjouterColonne(QStringLiteral("Note"), QString(), false, 60, ctString, Qt::AlignLeft);
    // The Note column has no field name, so loading must leave this text alone. The object
    // attached to row 1, on the other hand, must be gone after loading.
    grille.setCells(2, 1, QStringLiteral("gardée"));
    grille.setObjects(0, 1, std::make_shared<QString>(QStringLiteral("ancien")));

    grille.ChargerDataSet(requete);
    // Six rows are the title, four records and one blank row at the end.
    EXPECT_EQ(grille.RowCount(), 6);
    EXPECT_EQ(grille.Cells(0, 1), QStringLiteral("0690001A"));
    EXPECT_EQ(grille.Cells(0, 4), QStringLiteral("0690004D"));
    EXPECT_EQ(grille.Cells(1, 4), QStringLiteral("2.50"));
    EXPECT_TRUE(grille.Cells(0, 5).isEmpty());
    EXPECT_EQ(grille.Cells(2, 1), QStringLiteral("gardée"));
    EXPECT_EQ(grille.Objects<QString>(0, 1), nullptr);
    // Four records at 2.50 make 10; the blank last row adds nothing.
    EXPECT_EQ(grille.SommeColonne(1), Montant::depuisEntier(10));
    // The whole load causes a single refresh, not one per record. Deleting the blank row then
    // causes the second.
    EXPECT_EQ(grille.rafraichissements, 1);
    grille.SupprimerLigne(5);
    EXPECT_EQ(grille.rafraichissements, 2);
}

} // namespace
