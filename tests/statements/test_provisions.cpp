/*
 * Checks the printed table of provisions from account entries to page, then the rule that marks
 * the piece as printed. The first two tests write accounts and entries through the fixture, enter
 * the establishment, prepare the data module without a preview, generate its document and compare
 * the lines read back with amounts worked out by hand. The last one runs on demo data and drives
 * the preview with a recording printer, reading the mark back from the database. The current user
 * is a global that the last test sets and that must be cleared before its owner goes.
 */
#include "../report/support/ImprimanteEnregistreuse.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmTableauProvisions.h"
#include "support/DocumentLu.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

// Googletest finds this printer through the namespace of QString, the global one, so it has to
// stay outside the anonymous namespace below. Without it a failed comparison would not show the
// text in quotes.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;

// The order fixes the cells of an account's row: opening, allocation, write-back, closing. The
// expected lists below rely on it.
const char* const Montants[] = {"ppDBPROVDEB", "ppDBPROVDOT", "ppDBPROVREPRISE", "ppDBPROVFIN"};

// The printed lines of the document: the kinds' labels, each account with its four amounts, the totals.
QList<QStringList> Tableau(const QList<LigneLue>& lignes) {
    QList<QStringList> tableau;
    // Each printed line is classified by the field it shows, and lines showing none of the three,
    // such as headings and notes, are dropped. Rows therefore differ in length: one cell for a
    // kind, six for an account, five for the total.
    for (const LigneLue& ligne : lignes) {
        if (ligne.Montre(u"ppDBLibProv"_s)) {
            tableau << QStringList{ligne.Texte(u"ppDBLibProv"_s)};
        } else if (ligne.Montre(u"ppDBCodeCompte"_s)) {
            QStringList cellules{ligne.Texte(u"ppDBCodeCompte"_s), ligne.Texte(u"ppDBLibCompte"_s)};
            for (const char* nom : Montants)
                cellules << ligne.Texte(QString::fromLatin1(nom));
            tableau << cellules;
        } else if (ligne.Montre(u"pplTotal"_s)) {
            tableau << QStringList{ligne.Texte(u"pplTotal"_s), ligne.Texte(u"pplTotalPROVDEB"_s),
                                   ligne.Texte(u"pplTotalPROVDOT"_s), ligne.Texte(u"pplTotalPROVREPRISE"_s),
                                   ligne.Texte(u"pplTotalPROVFIN"_s)};
        }
    }
    return tableau;
}

class TableauProvisions : public TestAvecBase {
protected:
    // Runs even when a fatal assertion ends a test early, so the global does not keep the address
    // of a user owned by the test body.
    void TearDown() override { UtilisateurCourant = nullptr; }

    FixtureComptable f;
};

// Two kinds of provision worked out by hand (amounts in euros):
//   151 (PRVRC): opening 1 000 in credit; the year: allocation 300.0050, write-back 200;
//   158 (PRVRC): no opening entry; the year: allocation 500.0050;
//   491 (PRVDT): opening 250 in credit, nothing in the year;
//   401 carries no provision code and is not listed.
// Lines read kind by kind (the letters' order), account by account; the totals add the amounts as the
// lines show them (300.01 + 500.01 = 800.02, not 800.01).
TEST_F(TableauProvisions, LignesEtTotaux) {
    const QString etab = FixtureComptable::NouvelEtablissement();
    f.Etablissement(etab, etab);
    // Creates the reference account with its provision codes, then the establishment's account on
    // it, and returns the latter's id for use in the entries.
    const auto compte = [&](const char* numero, const char* libelle, const QStringList& autorisations) {
        const int id = f.Compte(etab, QString::fromLatin1(numero),
                                f.CompteReference(QString::fromLatin1(numero), {}, autorisations));
        f.Executer(u"UPDATE COMPTES_CG SET LIBELLE = :L WHERE COMPTE_CG_ID = :C"_s,
                   {{u"L"_s, QString::fromUtf8(libelle)}, {u"C"_s, id}});
        return id;
    };
    // Created in another order than the document's.
    const int c491 = compte("491", "Dépréciations des comptes de clients", {u"PRVDT"_s});
    const int c158 = compte("158", "Autres provisions pour charges", {u"PRVRC"_s});
    const int c151 = compte("151", "Provisions pour risques", {u"PRVRC"_s});
    const int c401 = compte("401", "Fournisseurs", {});
    const int c890 = compte("890", "Bilan d'ouverture", {});
    const int c68 = compte("6815", "Dotations", {});
    const int c78 = compte("7815", "Reprises", {});
    // Stands for the empty side of an entry line, written as account, debit, credit.
    const Montant _ = M("0");
    // The opening journal: 1250 in debit balances the two openings, 1000 + 250. These amounts must
    // come out in the opening column, not as allocations.
    f.Ecriture(etab, u"BE"_s, {{c890, M("1250"), _}, {c151, _, M("1000")}, {c491, _, M("250")}});
    f.Ecriture(etab, u"OD"_s, {{c68, M("300.0050"), _}, {c151, _, M("300.0050")}});
    // A debit on a provision account is a write-back, so 200 is expected in the third amount of
    // 151.
    f.Ecriture(etab, u"OD"_s, {{c151, M("200"), _}, {c78, _, M("200")}});
    // An entry without a journal code still counts as a movement of the year.
    f.Ecriture(etab, QVariant(), {{c68, M("500.0050"), _}, {c158, _, M("500.0050")}});
    // Gives 401 a movement, so that its absence from the table comes from its missing provision
    // code and not from a lack of entries.
    f.Ecriture(etab, u"OD"_s, {{c401, M("80"), _}, {c78, _, M("80")}});
    f.Entrer(etab);

    EnregistreurMessages messages;
    TdmTableauProvisions provisions;
    ASSERT_TRUE(provisions.Initialiser(false));
    EXPECT_FALSE(dmMain->EnTransaction());
    const QList<LigneLue> lignes = LignesDocument(provisions.pprDocument.generer());
    // Closing of 151: 1000 + 300.0050 - 200 = 1100.0050, shown as 1 100.01. The closing total adds
    // the shown figures, 1100.01 + 500.01 + 250.00 = 1850.02, where the exact amounts would give
    // 1850.01.
    EXPECT_EQ(
        Tableau(lignes),
        (QList<QStringList>{
            {u"Provisions pour risques et charges"_s},
            {u"151"_s, u"Provisions pour risques"_s, u"1 000.00"_s, u"300.01"_s, u"200.00"_s, u"1 100.01"_s},
            {u"158"_s, u"Autres provisions pour charges"_s, u"0.00"_s, u"500.01"_s, u"0.00"_s, u"500.01"_s},
            {u"Dépréciations des comptes de tiers"_s},
            {u"491"_s, u"Dépréciations des comptes de clients"_s, u"250.00"_s, u"0.00"_s, u"0.00"_s,
             u"250.00"_s},
            {u"Total"_s, u"1 250.00"_s, u"800.02"_s, u"200.00"_s, u"1 850.02"_s}}));
    EXPECT_EQ(provisions.ppmTitre->texte, u"TABLEAU DES PROVISIONS"_s);
    EXPECT_FALSE(LigneOu(lignes, u"pplNumPiece"_s, u"13"_s).Textes.isEmpty());
    // The column heads wrap on two lines.
    EXPECT_FALSE(LigneOu(lignes, u"pplDotations"_s, u"Augmentation"_s).Textes.isEmpty());
    EXPECT_FALSE(LigneOu(lignes, u"pplReprises"_s, u"Diminution"_s).Textes.isEmpty());
    EXPECT_FALSE(
        LigneOu(lignes, u"pplNote"_s,
                u"Les diverses provisions sont détaillées en annexe de cette pièce (annexe non produite "
                u"par Kelm)."_s)
            .Textes.isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// No account carries a provision: the title says so and the body stays blank.
TEST_F(TableauProvisions, EtatNeant) {
    const QString etab = FixtureComptable::NouvelEtablissement();
    f.Etablissement(etab, etab);
    f.Entrer(etab);
    TdmTableauProvisions provisions;
    ASSERT_TRUE(provisions.Initialiser(false));
    EXPECT_EQ(provisions.ppmTitre->texte, u"TABLEAU DES PROVISIONS - ETAT NEANT"_s);
    const QList<LigneLue> lignes = LignesDocument(provisions.pprDocument.generer());
    // The total line is still printed, with zeros, and no kind label comes before it.
    EXPECT_EQ(Tableau(lignes),
              (QList<QStringList>{{u"Total"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}}));
}

// Piece 13 of the demo's annex budget, printed: marked only after a complete print to a printer by a
// user with full rights on "Tableau des provisions".
TEST_F(TableauProvisions, MarquageAuxDroitsComplets) {
    const QString etab = u"0690004D"_s;
    struct Cas {
        const char* nom;
        int utilisateur; // 1 ADMIN, full rights; 2 LECTEUR, read-only
        bool imprimer;
        TEtat issue;
        const char* editee;
    };
    // Each of the first three cases departs from the last one in a single condition: no print
    // requested, output to a file, or a read-only user. Only the last expects "O".
    const Cas cas[] = {
        {"aperçu refermé", 1, false, TEtat::Imprime, "N"},
        {"imprimé dans un fichier", 1, true, TEtat::Fichier, "N"},
        {"lecteur", 2, true, TEtat::Imprime, "N"},
        {"droits complets", 1, true, TEtat::Imprime, "O"},
    };
    TInstallationImprimante imprimante;
    for (const Cas& c : cas) {
        // Clears the mark on every piece, so a case cannot pass or fail on what an earlier one
        // left.
        f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
        f.Entrer(etab);
        auto utilisateur = std::make_unique<TUser>(c.utilisateur, u"ESSAI"_s, QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
        // Sets the outcome the recording printer will report. In the first case it is never asked,
        // since the button is not clicked.
        imprimante.imprimante().reponse = {c.issue, {}};
        EnregistreurMessages messages;
        EnregistreurJournal journal;
        TdmTableauProvisions provisions;
        const bool imprimer = c.imprimer;
        // Must be set up before Initialiser(true), which opens the preview this callback acts on.
        const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            if (imprimer)
                Cliquer(apercu, u"btImprimer"_s);
        });
        EXPECT_TRUE(provisions.Initialiser(true)) << c.nom;
        // Proves the preview really appeared; otherwise an expected "N" would pass without
        // anything having been tried.
        EXPECT_TRUE(*vu) << c.nom;
        // The demo's provisions for risks and depreciation of customers.
        QStringList comptes;
        for (const TLigneProvision& ligne : provisions.Lignes())
            comptes << ligne.CodeProv + u' ' + ligne.CodeCompte;
        EXPECT_EQ(comptes, (QStringList{u"PRVRC 151"_s, u"PRVDT 491"_s})) << c.nom;
        // Reads the mark of piece 13 for this establishment only, through its ORDANELS row.
        EXPECT_EQ(
            f.Valeur(u"SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN ORDANELS O ON O.ORDANEL_ID = EP.ORDANEL_ID"
                     u" JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = '13'"
                     u" WHERE O.ETABLISSEMENT_ID = :E"_s,
                     {{u"E"_s, etab}})
                .toString(),
            QString::fromLatin1(c.editee))
            << c.nom;
        EXPECT_FALSE(dmMain->EnTransaction()) << c.nom;
        EXPECT_TRUE(messages.messages().isEmpty()) << c.nom;
        EXPECT_TRUE(journal.lignes().isEmpty()) << c.nom;
        // Cleared before the end of the pass, when the unique_ptr destroys the user.
        UtilisateurCourant = nullptr;
    }
}

} // namespace
