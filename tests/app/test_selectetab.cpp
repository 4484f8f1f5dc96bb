/*
 * Opens the establishment selection dialog against the test database and checks what it lists,
 * which entry it proposes and which choices it accepts. The fixture signs ADMIN in and points the
 * global EtablissementCourant at its own member, so a test sets up or reads the current
 * establishment through m_etablissement. Each opening goes through Ouvrir, whose callback acts on
 * the dialog while it is up and which returns the modal result. The usage counters in
 * ETABLISSEMENTS are shared state that decides whether a choice is refused.
 */
#include "BitBtn.h"
#include "CComboBox.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "SelectEtab.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UBoutonsKelm.h"
#include "UGlobals.h"
#include "support/DialogueEssai.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString Agence = QStringLiteral("0690001A");
const QString College = QStringLiteral("0690002B");
const QString Annexe = QStringLiteral("0690004D");

class ChoixEtablissement : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        // Validation leaves the agency's NB_UTIL_TESMO at 1, so the counters are brought to zero
        // here rather than trusted from the test before.
        TestDatabase::executerSql(
            QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0, NB_UTIL_TESMO = 0, "
                           "NB_UTIL_LURV = 0"));
        f = std::make_unique<FixtureComptable>();
        ASSERT_TRUE(dmMain->VerifierUtilisateur(QStringLiteral("ADMIN"), QStringLiteral("admin2016")));
        EtablissementCourant = &m_etablissement;
    }
    void TearDown() override {
        // The global points into this fixture object, so it is cleared before the object is
        // destroyed.
        EtablissementCourant = nullptr;
        f.reset();
    }

    static TModalResult Ouvrir(const std::function<void(TfrmSelectEtab&)>& choix) {
        return Dialoguer<TfrmSelectEtab>(OuvrirSelectEtab, choix);
    }

    // Entries read "id - name", so the id is matched as a prefix. When nothing matches, the
    // dialog's own selection stays and OK is clicked on that.
    static void Choisir(TfrmSelectEtab& dialogue, const QString& etablissement) {
        for (int i = 0; i < dialogue.cbListeEtab->count(); ++i) {
            if (dialogue.cbListeEtab->itemText(i).startsWith(etablissement))
                dialogue.cbListeEtab->setCurrentIndex(i);
        }
        dialogue.btOK->click();
    }

    std::unique_ptr<FixtureComptable> f;
    EnregistreurMessages m_messages;
    TEtablissement m_etablissement;
};

// The establishments the user may open, the agency first; the one entered is proposed again.
TEST_F(ChoixEtablissement, ListeEtPreselection) {
    QStringList textes;
    // A combo box without a selection reports -1, so -2 can only mean that the callback never ran.
    int selection = -2;
    Ouvrir([&](TfrmSelectEtab& dialogue) {
        for (int i = 0; i < dialogue.cbListeEtab->count(); ++i)
            textes << dialogue.cbListeEtab->itemText(i);
        selection = dialogue.cbListeEtab->currentIndex();
        EXPECT_TRUE(dialogue.btOK->isEnabled());
        EXPECT_EQ(dialogue.windowTitle(), QStringLiteral("Sélection d'un établissement"));
    });
    ASSERT_GE(textes.size(), 4);
    EXPECT_EQ(textes.mid(0, 4), (QStringList{QStringLiteral("0690001A - Lycée polyvalent des Tilleuls"),
                                             QStringLiteral("0690002B - Collège du Parc"),
                                             QStringLiteral("0690003C - Collège Les Érables"),
                                             QStringLiteral("0690004D - Centre de formation des Tilleuls")}));
    EXPECT_EQ(selection, 0);

    // EtablissementCourant already points at this object, so loading it is enough to change the
    // proposal: 0690004D is the fourth entry, hence index 3.
    m_etablissement.Charger(Annexe);
    Ouvrir([&](TfrmSelectEtab& dialogue) { selection = dialogue.cbListeEtab->currentIndex(); });
    EXPECT_EQ(selection, 3);
}

// The new user's one ACCEDE row names an establishment whose TAVON is 'O', which the dialog leaves
// out: the list is empty and OK stays disabled.
TEST_F(ChoixEtablissement, ListeVide) {
    const QString horsOrdanel = FixtureComptable::NouvelEtablissement();
    f->Etablissement(horsOrdanel, Agence);
    f->Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET TAVON = 'O' WHERE ETABLISSEMENT_ID = :E"),
                {{QStringLiteral("E"), horsOrdanel}});
    f->Executer(QStringLiteral("INSERT INTO UTILISATEURS VALUES (8, 'SANSETAB', 'x')"));
    f->Executer(QStringLiteral("INSERT INTO ACCEDE VALUES (8, :E, 2)"), {{QStringLiteral("E"), horsOrdanel}});
    ASSERT_TRUE(dmMain->VerifierUtilisateur(QStringLiteral("SANSETAB"), QStringLiteral("x")));
    const TModalResult resultat = Ouvrir([](TfrmSelectEtab& dialogue) {
        EXPECT_EQ(dialogue.cbListeEtab->count(), 0);
        EXPECT_FALSE(dialogue.btOK->isEnabled());
    });
    EXPECT_EQ(resultat, mrCancel);
}

TEST_F(ChoixEtablissement, Validation) {
    struct Cas {
        const char* nom;
        QString choisi;
        QString occupe; // establishment open in the general-accounting application
        TModalResult resultat;
        QString charge;
    };
    const Cas cas[] = {
        {"free", Annexe, {}, mrOk, Annexe},
        {"support of the annex budget busy", Annexe, Agence, mrCancel, {}},
        {"another group busy", College, Agence, mrOk, College},
    };
    for (const Cas& c : cas) {
        // One statement sets the busy establishment to 1 and the others to 0, which also undoes
        // the previous case. The first case names none, so no row matches.
        TestDatabase::executerSql(
            QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TESMO = IF(ETABLISSEMENT_ID = '%1', "
                           "1, 0)")
                .arg(c.occupe));
        // Assigned in place, so the global pointer stays valid. Without it, the refused second
        // case would still find 0690004D from the first.
        m_etablissement = TEtablissement();
        m_messages.vider();
        EXPECT_EQ(Ouvrir([&](TfrmSelectEtab& dialogue) { Choisir(dialogue, c.choisi); }), c.resultat)
            << c.nom;
        EXPECT_EQ(m_etablissement.Id, c.charge) << c.nom;
        EXPECT_EQ(m_messages.textes(),
                  c.resultat == mrOk
                      ? QStringList()
                      : QStringList{QStringLiteral("Impossible de lancer le Ordanel de cet établissement. "
                                                   "D'autres utilisateurs travaillent sur "
                                                   "l'établissement. ")})
            << c.nom;
    }
    // The line sought comes from the first case, the one that accepts 0690004D; its position in
    // the journal does not matter.
    bool journalise = false;
    for (const LigneJournal& ligne : f->Installation().LignesJournal())
        journalise = journalise ||
                     (ligne.Texte == QStringLiteral("TAVO : sélection de l'établissement \"0690004D\"") &&
                      ligne.Emplacement == QStringLiteral("0690004D - Centre de formation des Tilleuls"));
    EXPECT_TRUE(journalise);
}

} // namespace
