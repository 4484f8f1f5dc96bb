/*
 * Tests the combo box from two sides: completing what the user types, and filling the list from a
 * query. The Completion tests load a few fixed rows, then type, click or move the focus and read
 * back text, selection and index. The RemplissageCombo tests prepare a query on the test database,
 * pass it to setListSource and check the items, the selected ID and the state in which the query
 * is left. Messages shown on the way are recorded, so a test can also require silence.
 */
#include "CComboBox.h"
#include "EnregistreurMessages.h"
#include "TestDatabase.h"
#include "support/FenetreSaisie.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QSqlQuery>

namespace {

// Each test gets its own window with the combo and a second field, which is what lets Entrer and
// Quitter produce real focus changes.
class Completion : public FenetreSaisie<TCComboBox>, public ::testing::Test {
protected:
    // IDs count from 1, so the row at index 1 has ID "2". The number is left empty, which makes
    // the item text the label alone. Index and text are reset last, so that a test starts with no
    // selection whatever adding the rows did.
    void Remplir(std::initializer_list<const char*> libelles) {
        controle->clear();
        int id = 1;
        for (const char* libelle : libelles)
            controle->AjouterLigne({QString::number(id++), QString(), QString::fromUtf8(libelle)});
        controle->setCurrentIndex(-1);
        controle->setEditText(QString());
    }
    // Sends one key event per character, so completion also runs on the intermediate texts and not
    // just on the final one.
    void Ecrire(const QString& texte) {
        Entrer();
        controle->lineEdit()->clear();
        Taper(texte);
    }
    QString Selection() const { return controle->lineEdit()->selectedText(); }
};

struct CasCompletion {
    const char* nom;
    const char* frappe;
    const char* texte;
    const char* selection; // the completed part, selected
    int index;
};

TEST_F(Completion, TypedTextIsCompletedWithTheMatchingItem) {
    const CasCompletion cas[] = {
        {"completes with the first item beginning with the text", "A2", "A200 - BETA", "00 - BETA", 1},
        {"a key that no item continues leaves the text", "A2x", "A2x", "", -1},
        {"case is ignored", "a1", "A100 - ALPHA", "00 - ALPHA", 0},
        {"no item begins with AL", "al", "Al", "", -1},
        {"the item equal to the text wins over a longer one", "NORD", "NORD", "", 3},
        {"a longer item completes a shorter text", "NOR", "NORD 2", "D 2", 2},
    };
    // NORD 2 stands before NORD, so a search for the first item with that beginning would give
    // index 2; the expected 3 shows that equality comes first. In the "al" case, the "a" is
    // completed to "A100 - ALPHA", which brings the capital, then "l" replaces the selected rest
    // and leaves "Al".
    Remplir({"A100 - ALPHA", "A200 - BETA", "NORD 2", "NORD"});
    for (const CasCompletion& c : cas) {
        Ecrire(QString::fromLatin1(c.frappe));
        EXPECT_EQ(controle->currentText(), QString::fromLatin1(c.texte)) << c.nom;
        EXPECT_EQ(Selection(), QString::fromLatin1(c.selection)) << c.nom;
        EXPECT_EQ(controle->currentIndex(), c.index) << c.nom;
        Quitter();
    }
}

TEST_F(Completion, BackspaceShortensACompletedText) {
    Remplir({"NORD 2", "NORD"});
    Ecrire(QStringLiteral("NOR"));
    EXPECT_EQ(controle->currentText(), QStringLiteral("NORD 2"));
    // The first Backspace only removes the selected completion "D 2", and the text must not be
    // completed again, or it could never be shortened. The second one removes a typed letter.
    QTest::keyClick(controle, Qt::Key_Backspace);
    EXPECT_EQ(controle->currentText(), QStringLiteral("NOR"));
    EXPECT_EQ(controle->currentIndex(), -1);
    QTest::keyClick(controle, Qt::Key_Backspace);
    EXPECT_EQ(controle->currentText(), QStringLiteral("NO"));
}

TEST_F(Completion, ChoosingAnItemInTheListSelectsThatItem) {
    Remplir({"NORD 2", "NORD"});
    QSignalSpy changements(controle, &TCComboBox::OnChange);
    Entrer();
    controle->showPopup();
    QAbstractItemView* liste = controle->view();
    // visualRect gives viewport coordinates, hence the click on the viewport. Row 1 is chosen
    // because its label is also the beginning of row 0: the choice must follow the row clicked,
    // not a search by text, and report a single change.
    const QRect nord = liste->visualRect(liste->model()->index(1, 0));
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, nord.center());
    EXPECT_EQ(controle->currentIndex(), 1);
    EXPECT_EQ(controle->currentText(), QStringLiteral("NORD"));
    EXPECT_EQ(controle->GetIDSelection(), QStringLiteral("2"));
    EXPECT_EQ(changements.count(), 1);
}

TEST_F(Completion, LeavingSelectsTheItemEqualToTheTextIgnoringCase) {
    Remplir({"A100 - ALPHA", "A200 - BETA"});
    QSignalSpy sorties(controle, &TCComboBox::OnExit);
    Entrer();
    // Text set by code involves no key, so the match is left to the exit. "a200 - beta" selects
    // row 1 despite its case, while "GAMMA" keeps its text but has neither index nor ID.
    controle->lineEdit()->setText(QStringLiteral("a200 - beta"));
    Quitter();
    EXPECT_EQ(controle->currentIndex(), 1);
    Entrer();
    controle->lineEdit()->setText(QStringLiteral("GAMMA"));
    Quitter();
    EXPECT_EQ(controle->currentIndex(), -1);
    EXPECT_EQ(controle->currentText(), QStringLiteral("GAMMA"));
    EXPECT_TRUE(controle->GetIDSelection().isEmpty());
    EXPECT_EQ(sorties.count(), 2);
}

TEST_F(Completion, DownArrowFirstSelectsTheItemMatchingTheText) {
    Remplir({"A100 - ALPHA", "A200 - BETA"});
    Entrer();
    controle->lineEdit()->setText(QStringLiteral("a2"));
    // No item is selected yet, so an ordinary Down would go to row 0. The text "a2" must lead to
    // row 1 instead.
    QTest::keyClick(controle, Qt::Key_Down);
    EXPECT_EQ(controle->currentIndex(), 1);
}

TEST_F(Completion, WithoutAutoSelectOnlyAWholeMatchIsSelected) {
    Remplir({"A100 - ALPHA", "A200 - BETA"});
    controle->setAutoSelectItem(false);
    Ecrire(QStringLiteral("A2"));
    EXPECT_EQ(controle->currentText(), QStringLiteral("A2"));
    EXPECT_EQ(controle->currentIndex(), -1);
    // A whole match is still selected while typing, and the text takes on the item's own capitals.
    Ecrire(QStringLiteral("a100 - alpha"));
    EXPECT_EQ(controle->currentText(), QStringLiteral("A100 - ALPHA"));
    EXPECT_EQ(controle->currentIndex(), 0);
}

TEST(TCComboBox, CreationAndLooks) {
    QWidget fenetre;
    TCComboBox combo(&fenetre);
    EXPECT_TRUE(combo.isEditable());
    // Qt gives an editable combo box a completer of its own, which would interfere with the
    // control's completion.
    EXPECT_EQ(combo.completer(), nullptr);
    EXPECT_TRUE(combo.AutoSelectItem());
    EXPECT_TRUE(combo.IgnoreCase());
    EXPECT_EQ(combo.Css(), TCComboBox::tpEnabled);
    combo.setCss(TCComboBox::tpReadOnly);
    EXPECT_TRUE(combo.isEnabled());
    // The read-only look borrows the button colour for the background, while the combo itself
    // stays enabled.
    EXPECT_EQ(combo.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
    combo.setCss(TCComboBox::tpDisabled);
    EXPECT_FALSE(combo.isEnabled());
}

// Filling from the demo year's establishments, as the establishment choice does.
class RemplissageCombo : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        base = TestDatabase::session(QStringLiteral("combo"));
        combo = new TCComboBox(&fenetre);
        // The same column serves as ID and as number, which is why the items read "0690001A - "
        // followed by the name.
        combo->setListID(QStringLiteral("ETABLISSEMENT_ID"));
        combo->setListNumero(QStringLiteral("ETABLISSEMENT_ID"));
        combo->setListField(QStringLiteral("PATRONYME"));
    }
    // Only prepares the query: running it is left to setListSource or to the test. A failure is
    // reported with EXPECT because ASSERT cannot be used in a function that returns a value.
    QSqlQuery Preparer(const QString& sql) {
        QSqlQuery requete(base);
        EXPECT_TRUE(requete.prepare(sql));
        return requete;
    }

    QSqlDatabase base;
    QWidget fenetre;
    TCComboBox* combo = nullptr;
    EnregistreurMessages messages;
};

TEST_F(RemplissageCombo, FillsFromAPreparedQueryAndClosesIt) {
    QSqlQuery requete = Preparer(QStringLiteral("SELECT ETABLISSEMENT_ID, PATRONYME FROM ETABLISSEMENTS "
                                                "WHERE AGENCE_ID = :AGENCE ORDER BY ETABLISSEMENT_ID"));
    requete.bindValue(QStringLiteral(":AGENCE"), QStringLiteral("0690001A"));
    // The ID is given before any item exists and is applied during filling, where it selects row
    // 2. Filling also turns the disabled look into the enabled one.
    combo->setIDSelected(QStringLiteral("0690003C"));
    combo->setCss(TCComboBox::tpDisabled);
    combo->setListSource(&requete);
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("0690001A - Lycée polyvalent des Tilleuls"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("0690003C - Collège Les Érables"));
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->GetIDSelection(), QStringLiteral("0690003C"));
    EXPECT_EQ(combo->Css(), TCComboBox::tpEnabled);
    EXPECT_FALSE(requete.isActive());
    EXPECT_TRUE(messages.messages().isEmpty());

    // Without a number column the items are the labels alone.
    combo->setListNumero(QString());
    // The first filling closed the query but kept its bound value, so the same object can be run
    // again as it is.
    combo->setListSource(&requete);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Collège du Parc"));
}

TEST_F(RemplissageCombo, MissingFieldNamesFallBackOnTheFirstTwoFields) {
    QSqlQuery requete = Preparer(QStringLiteral("SELECT ETABLISSEMENT_ID, PATRONYME FROM ETABLISSEMENTS "
                                                "ORDER BY ETABLISSEMENT_ID"));
    // INCONNU is not a column of the query and the label field is empty, so the first column
    // supplies the ID and the second the label.
    combo->setListID(QStringLiteral("INCONNU"));
    combo->setListField(QString());
    combo->setListNumero(QString());
    combo->setListSource(&requete);
    ASSERT_EQ(combo->count(), 4);
    // Nothing asked for, nothing selected.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(combo->GetIDSelection().isEmpty());
    combo->setCurrentIndex(1);
    EXPECT_EQ(combo->GetIDSelection(), QStringLiteral("0690002B"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Collège du Parc"));
}

TEST_F(RemplissageCombo, AnOpenQueryIsReadFromItsCurrentRecordAndLeftOnItsFirst) {
    QSqlQuery requete =
        Preparer(QStringLiteral("SELECT 7 AS ID, ETABLISSEMENT_ID, PATRONYME FROM ETABLISSEMENTS "
                                "ORDER BY ETABLISSEMENT_ID"));
    // Two calls to next() put the query on the second of four records, so three items are read. As
    // the test opened the query itself, it stays active and goes back to position 0, unlike a
    // query that setListSource had to run.
    ASSERT_TRUE(requete.exec());
    ASSERT_TRUE(requete.next());
    ASSERT_TRUE(requete.next());
    combo->setListID(QStringLiteral("ID"));
    combo->setListSource(&requete);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_TRUE(requete.isActive());
    EXPECT_EQ(requete.at(), 0);
    combo->setCurrentIndex(0);
    EXPECT_EQ(combo->GetIDSelection(), QStringLiteral("7"));
}

TEST_F(RemplissageCombo, AnEmptyResultClearsTheItemsAndKeepsTheLook) {
    combo->AjouterLigne({QStringLiteral("1"), QString(), QStringLiteral("ancien")});
    combo->setCss(TCComboBox::tpReadOnly);
    QSqlQuery requete =
        Preparer(QStringLiteral("SELECT ETABLISSEMENT_ID, PATRONYME FROM ETABLISSEMENTS WHERE 1 = 0"));
    // Success without records empties the list, yet the read-only look stays; only a filling that
    // brings rows enables the combo.
    combo->setListSource(&requete);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->Css(), TCComboBox::tpReadOnly);
}

TEST_F(RemplissageCombo, AServerErrorIsShownAndTheItemsStay) {
    combo->AjouterLigne({QStringLiteral("1"), QString(), QStringLiteral("ancien")});
    QSqlQuery requete = Preparer(QStringLiteral("SELECT ETABLISSEMENT_ID, PATRONYME FROM ETABLISSEMENTS "
                                                "WHERE AGENCE_ID = :AGENCE"));
    requete.bindValue(QStringLiteral(":AGENCE"), QStringLiteral("x"));
    base.close();
    // The row "ancien" survives this failure and the next one, in contrast to a query that
    // succeeds with no records.
    combo->setListSource(&requete);
    EXPECT_EQ(combo->count(), 1);
    EXPECT_TRUE(messages.messages().isEmpty()); // no connection: nothing is tried

    // A statement the server refuses only when it runs it.
    base = TestDatabase::session(QStringLiteral("combo"));
    QSqlQuery erronee = Preparer(QStringLiteral("SELECT (SELECT ETABLISSEMENT_ID FROM ETABLISSEMENTS), :X"));
    erronee.bindValue(QStringLiteral(":X"), 1);
    combo->setListSource(&erronee);
    EXPECT_EQ(combo->count(), 1);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.unique().type, mtCustom);
    EXPECT_TRUE(messages.unique().texte.contains(QStringLiteral("more than 1 row")))
        << messages.unique().texte.toStdString();
}

TEST_F(RemplissageCombo, ADependentComboReloadsFromItsParentsSelection) {
    auto* agence = new TCComboBox(&fenetre);
    agence->setObjectName(QStringLiteral("cbAgence"));
    agence->AjouterLigne({QStringLiteral("0690001A"), QString(), QStringLiteral("Agence des Tilleuls")});
    agence->AjouterLigne(
        {QStringLiteral("9999999Z"), QString(), QStringLiteral("Agence sans établissement")});
    // The placeholder has the parent's object name, apart from case. It starts out empty, so rows
    // can only come once the parent's selected ID has reached it.
    QSqlQuery requete = Preparer(QStringLiteral("SELECT ETABLISSEMENT_ID, PATRONYME FROM ETABLISSEMENTS "
                                                "WHERE AGENCE_ID = :CBAGENCE ORDER BY ETABLISSEMENT_ID"));
    requete.bindValue(QStringLiteral(":CBAGENCE"), QString());
    combo->setListSource(&requete);
    combo->setParentCombo(agence);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->count(), 0);

    agence->setCurrentIndex(0);
    // Selecting by code is followed by an explicit call here. The dependent combo becomes usable,
    // and its rows are there once the popup has been opened.
    agence->ViderDependants();
    EXPECT_TRUE(combo->isEnabled());
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(combo->count(), 4);

    agence->setCurrentIndex(1);
    // The four old rows go at once, before the popup opens. Opening it then finds nothing, since
    // 9999999Z has no establishment.
    agence->ViderDependants();
    EXPECT_EQ(combo->count(), 0);
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(combo->count(), 0);

    // The dependent combo must forget a deleted parent, or it would keep a dangling pointer.
    delete agence;
    EXPECT_EQ(combo->ParentCombo(), nullptr);
}

} // namespace
