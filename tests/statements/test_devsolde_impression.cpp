/*
 * Checks piece 18, the printed statement of account developments, first as laid out and then as
 * marked printed in the database. Each fixture writes its accounts, movements and developments,
 * and TdmEtatDevSoldeCompte must load them with ChargerComptes before ImprimerPiece18 receives its
 * Comptes. The layout tests call generer on pprDocument and look lines up by item name, text and
 * page. The marking tests go through the preview window instead, with a recording printer whose
 * answer is chosen by the test, then read the printed flags back.
 */
#include "../report/support/ImprimanteEnregistreuse.h"
#include "EnregistreurMessages.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmEtatDevSoldeCompte.h"
#include "support/DocumentLu.h"
#include "support/FixtureDeveloppements.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Piece 18 of a hand-computed establishment:
//   4434 (ZJUST) credit 30.00, no development: its page shows no operation, totals at 0, the note on
//     the accounts to detail;
//   4411 (SJUST) debit 1 500.00, wholly justified by the attached statement: no lines table;
//   4671 (SJUST) debit 100.00 (a 2015 opening balance of 60.00 and 40.00 of the year): operations of
//     60.00 (2015) and 40.00 (2016) and 0.004 that shows as 0.00 and adds nothing; the plan names 4670 as
//     its previous year's account.
class Piece18 : public TestAvecBase {
protected:
    // Accounts are created as 4434, 4411, 4671 while the pages are expected as 4411, 4434, 4671,
    // so the document has to sort them by number rather than keep creation order.
    void SetUp() override {
        TestAvecBase::SetUp();
        const int c4434 = d.Compte("4434", d.Reference("4434", {}, {u"ZJUST"_s}));
        d.Mouvement(c4434, "0", "30");
        const int c4411 = d.Compte("4411", d.Reference("4411", {}, {u"SJUST"_s}));
        d.Mouvement(c4411, "1500", "0");
        // The id is kept because the expected label is built from the number read back with
        // NumeroReference, not from a literal "4670".
        ancien = d.Reference("4670");
        const int reference = d.Reference("4671", {}, {u"SJUST"_s});
        // The link to the previous year's account is written directly in the plan, once both
        // references exist and their ids can be bound.
        d.f.Executer(
            u"UPDATE COMPTES_REFERENCES_PLAN SET COMPTE_EX_ANT = :A WHERE COMPTE_REFERENCE_ID = :N"_s,
            {{u"A"_s, ancien}, {u"N"_s, reference}});
        const int c4671 = d.Compte("4671", reference);
        // The opening 60.00 and the year's 40.00 give the debit balance of 100.00 that the
        // operations below must explain.
        d.Mouvement(c4671, "60", "0", "BE");
        d.Mouvement(c4671, "40", "0");
        // No operation at all: the last argument is the amount of the attached statement, here the
        // whole 1 500.00 balance.
        d.Developpement(c4411, 0, false, {}, "1500");
        // Entered with 2015 in the middle, so the print must sort by year. The two operations of
        // 2016 are expected in entry order, which is not alphabetical: "Avance de décembre" before
        // "Arrondi".
        d.Developpement(c4671, 0, false,
                        {{2016, "Avance de décembre", "40", "0"},
                         {2015, "Avance de 2015", "60", "0"},
                         {2016, "Arrondi", "0.004", "0"}});
        d.Entrer();
    }

    // The document of every listed account, laid out.
    QList<LigneLue> Document(int pageDebut) {
        // The Saisie list includes accounts without development, which 4434 needs to get its page;
        // the Document list leaves such accounts out.
        module.ChargerComptes(TdmEtatDevSoldeCompte::Saisie);
        module.PageDebut = pageDebut;
        // The first argument asks for every account rather than the one at the index. With the
        // second one true the test lays the document out itself through generer; the marking tests
        // pass false and get the preview.
        module.ImprimerPiece18(true, true, 0, module.Comptes);
        return LignesDocument(module.pprDocument.generer());
    }

    FixtureDeveloppements d;
    TdmEtatDevSoldeCompte module;
    int ancien = 0;
};

// One page per account: 4411 on 1, 4434 on 2, 4671 on 3. LigneOu gives a line with empty Textes
// when nothing matches, and that is how the absence of a line is checked.
TEST_F(Piece18, UnComptePageEtSesTotaux) {
    const QList<LigneLue> lignes = Document(0);
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_EQ(module.pprDocument.nomDocument, u"VZ-Piece 18"_s);
    // 4411 first: its statement alone.
    const LigneLue entete4411 = LigneOu(lignes, u"ppDBNumeroCompte"_s, u"4411"_s);
    EXPECT_EQ(entete4411.Page, 1);
    EXPECT_EQ(entete4411.Texte(u"pplDeveloppement"_s), u"DEVELOPPEMENT DU SOLDE DU COMPTE"_s);
    EXPECT_EQ(entete4411.Texte(u"ppDBLibelleCompte"_s), u"Compte 4411"_s);
    const LigneLue etat = LigneOu(lignes, u"ppDBDebitEtatJoint"_s, u"1 500.00"_s, 1);
    EXPECT_EQ(etat.Texte(u"ppDBExerciceEtatJoint"_s), u"2016"_s);
    EXPECT_EQ(etat.Texte(u"ppDBCreditEtatJoint"_s), QString());
    // With the balance wholly covered by the statement, both the table's title and its totals line
    // must be missing from page 1.
    EXPECT_TRUE(LigneOu(lignes, u"pplDetail1"_s, u"Détail des opérations formant le solde du compte."_s, 1)
                    .Textes.isEmpty());
    EXPECT_TRUE(
        LigneOu(lignes, u"pplTotalOperations"_s, u"Total des opérations détaillées "_s, 1).Textes.isEmpty());
    EXPECT_EQ(LigneOu(lignes, u"pplBilanEntree"_s, u"Bilan d'entrée du compte 4411"_s, 1)
                  .Texte(u"ppDBBilanEntreeDebit"_s),
              u"1 500.00"_s);

    // 4434: no operation, a credit balance, the note.
    EXPECT_EQ(LigneOu(lignes, u"ppDBNumeroCompte"_s, u"4434"_s).Page, 2);
    // A credit of 30.00 against no debit selects the creditor label, and the amount is printed
    // without a sign.
    EXPECT_EQ(LigneOu(lignes, u"pplSolde"_s, u"SOLDE CREDITEUR"_s, 2).Texte(u"ppDBSolde"_s), u"30.00"_s);
    // Unlike 4411, an account with nothing entered keeps its table title, and totals at zero below
    // it.
    EXPECT_FALSE(LigneOu(lignes, u"pplDetail1"_s, u"Détail des opérations formant le solde du compte."_s, 2)
                     .Textes.isEmpty());
    const LigneLue total4434 =
        LigneOu(lignes, u"pplTotalOperations"_s, u"Total des opérations détaillées "_s, 2);
    EXPECT_EQ(total4434.Texte(u"ppDBTotalDebit"_s), u"0.00"_s);
    EXPECT_EQ(total4434.Texte(u"ppDBTotalCredit"_s), u"0.00"_s);
    const LigneLue solde4434 =
        LigneOu(lignes, u"pplSoldeOperations"_s, u"Solde des opérations détaillées "_s, 2);
    // A zero balance shows 0.00 on both sides, whereas a balance of 100.00 debit, as on page 3,
    // leaves the credit side blank.
    EXPECT_EQ(solde4434.Texte(u"ppDBSoldeDebit"_s), u"0.00"_s);
    EXPECT_EQ(solde4434.Texte(u"ppDBSoldeCredit"_s), u"0.00"_s);
    EXPECT_EQ(LigneOu(lignes, u"pplBilanEntree"_s, u"Bilan d'entrée du compte 4434"_s, 2)
                  .Texte(u"ppDBBilanEntreeCredit"_s),
              u"30.00"_s);
    EXPECT_EQ(
        LigneOu(lignes, u"pplNote"_s,
                u"Les soldes des comptes 165, 275, de la classe 4, de la classe 5 (sauf 531 et 5151) sont"
                u" à détailler"_s,
                2)
            .Page,
        2);

    // 4671: its operations by year, the totals of what the lines show, the previous year's account.
    EXPECT_EQ(LigneOu(lignes, u"pplDebit"_s, u"DEBIT   :"_s, 3).Texte(u"ppDBDebitCompte"_s), u"100.00"_s);
    EXPECT_EQ(LigneOu(lignes, u"pplSolde"_s, u"SOLDE DEBITEUR"_s, 3).Texte(u"ppDBSolde"_s), u"100.00"_s);
    QStringList operations;
    // Each operation becomes "year label debit|credit", so one comparison covers order, rounding
    // and blanks. A credit of 0 leaves nothing after the bar, but the debit of 0.004 is not zero
    // and still prints as 0.00.
    for (const LigneLue& ligne : lignes)
        if (ligne.Page == 3 && ligne.Montre(u"ppDBOperation"_s))
            operations << ligne.Texte(u"ppDBExercice"_s) + u' ' + ligne.Texte(u"ppDBOperation"_s) + u' ' +
                              ligne.Texte(u"ppDBDebit"_s) + u'|' + ligne.Texte(u"ppDBCredit"_s);
    EXPECT_EQ(operations.join(u", ").toStdString(),
              "2015 Avance de 2015 60.00|, 2016 Avance de décembre 40.00|, 2016 Arrondi 0.00|");
    const LigneLue total = LigneOu(lignes, u"pplTotalOperations"_s, u"Total des opérations détaillées "_s, 3);
    EXPECT_EQ(total.Texte(u"ppDBTotalDebit"_s), u"100.00"_s);
    EXPECT_EQ(total.Texte(u"ppDBTotalCredit"_s), u"0.00"_s);
    const LigneLue solde = LigneOu(lignes, u"pplSoldeOperations"_s, u"Solde des opérations détaillées "_s, 3);
    EXPECT_EQ(solde.Texte(u"ppDBSoldeDebit"_s), u"100.00"_s);
    EXPECT_EQ(solde.Texte(u"ppDBSoldeCredit"_s), QString());
    // The label names the previous year's account when the plan gives one, and the account itself
    // otherwise, as for 4411. The amount is the whole balance of 100.00, not just the 60.00 of
    // opening entries.
    EXPECT_EQ(
        LigneOu(lignes, u"pplBilanEntree"_s, u"Bilan d'entrée du compte "_s + d.f.NumeroReference(ancien), 3)
            .Texte(u"ppDBBilanEntreeDebit"_s),
        u"100.00"_s);
    // The note belongs to accounts without detail, so no line of page 3 may carry it.
    for (const LigneLue& ligne : lignes)
        EXPECT_FALSE(ligne.Page == 3 && ligne.Montre(u"pplNote"_s));
}

// The header's page number: the report's own from 1, or from the start page the user chose.
TEST_F(Piece18, LaPremierePageDuNumeroChoisi) {
    // Start pages 0 and 1 both number the three pages 1, 2, 3; start page 5 gives 5, 6, 7.
    for (const auto& [debut, premiere] : {std::pair{0, 1}, {1, 1}, {5, 5}}) {
        QStringList numeros;
        for (const LigneLue& ligne : Document(debut))
            if (ligne.Montre(u"pplNumPage"_s))
                numeros << ligne.Texte(u"pplNumPage"_s);
        EXPECT_EQ(numeros, (QStringList{QString::number(premiere), QString::number(premiere + 1),
                                        QString::number(premiere + 2)}))
            << debut;
        // Page is the position in the document, so it stays 1 even when the header prints 5.
        EXPECT_EQ(LigneOu(Document(debut), u"pplNumPiece"_s, u"18"_s).Page, 1);
    }
}

// A long development goes on on the account's next pages under the table's head alone, the account's
// block only on its first page; a page that ends inside the table closes it under its last line.
TEST_F(Piece18, UnLongDeveloppementSurPlusieursPages) {
    const int c4711 = d.Compte("4711", d.Reference("4711", {}, {u"ZJUST"_s}));
    d.Mouvement(c4711, "60", "0");
    // The development is created empty to obtain its id, then filled below with sixty debits of 1,
    // equal to the balance of 60.00.
    const int dev = d.Developpement(c4711, 0, false, {});
    for (int i = 1; i <= 60; ++i)
        d.f.Inserer(u"LIGNES_DEVELOPPEMENTS"_s, {{u"LIGNE_DEVELOPPEMENT_ID"_s, FixtureComptable::NouvelId()},
                                                 {u"DEVELOPPEMENT_ID"_s, dev},
                                                 {u"ANNEE_EXERCICE"_s, 2016},
                                                 {u"LIBELLE"_s, u"Recette %1"_s.arg(i)},
                                                 {u"DEBIT"_s, u"1"_s},
                                                 {u"CREDIT"_s, u"0"_s}});
    module.ChargerComptes(TdmEtatDevSoldeCompte::Saisie);
    // With false as first argument only the account at this index is printed, so every page
    // counted below belongs to 4711.
    module.ImprimerPiece18(false, true, module.IndexCompte(u"4711"_s), module.Comptes);
    const TDocumentRapport document = module.pprDocument.generer();
    // On a single page the checks that follow would prove nothing about continuation, so the test
    // stops here.
    ASSERT_GE(document.nombrePages(), 2);
    const QList<LigneLue> lignes = LignesDocument(document);
    int blocs = 0;
    int tetes = 0;
    // The account's block is expected once in all, the table's head once on each page.
    for (const LigneLue& ligne : lignes) {
        blocs += ligne.Montre(u"ppDBNumeroCompte"_s) ? 1 : 0;
        tetes += ligne.Montre(u"pplLibDebit"_s) ? 1 : 0;
    }
    EXPECT_EQ(blocs, 1);
    EXPECT_EQ(tetes, document.nombrePages());
    EXPECT_EQ(LigneOu(lignes, u"ppDBOperation"_s, u"Recette 60"_s).Page, document.nombrePages());
    EXPECT_EQ(LigneOu(lignes, u"pplTotalOperations"_s, u"Total des opérations détaillées "_s)
                  .Texte(u"ppDBTotalDebit"_s),
              u"60.00"_s);
    bool fermeture = false;
    // The first page necessarily ends inside the table, since the operations run on to the last
    // page; its closing rule is looked for by item name.
    for (const TItemPlace& item : document.pages.first().items)
        fermeture = fermeture || item.nom == u"ppLignePied"_s;
    EXPECT_TRUE(fermeture);
}

// The developments printed and the piece: marked only after a print to a printer by a user with full
// rights on "ActionSoldeCompte", each printed development printed, the piece printed when the printed
// developments are as many as the accounts to justify, unprinted otherwise. Whatever the outcome, no
// transaction is left open.
class MarquagePiece18 : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        const int c4671 = d.Compte("4671", d.Reference("4671", {}, {u"SJUST"_s}));
        d.Mouvement(c4671, "100", "0");
        const int c4672 = d.Compte("4672", d.Reference("4672", {}, {u"SJUST"_s}));
        d.Mouvement(c4672, "0", "70");
        dev4671 = d.Developpement(c4671, 0, false, {{2016, "Avance", "100", "0"}});
        dev4672 = d.Developpement(c4672, 0, false, {{2016, "Dû", "0", "70"}});
        d.Entrer();
    }
    // Two letters for the developments of 4671 and 4672, then one for the piece: "ON N" means that
    // only the first development is marked printed.
    std::string Etats() {
        return (d.Edite(dev4671) + d.Edite(dev4672) + u' ' + d.PieceEditee("18")).toStdString();
    }

    FixtureDeveloppements d;
    EnregistreurMessages messages;
    TInstallationImprimante imprimante;
    int dev4671 = 0;
    int dev4672 = 0;
};

TEST_F(MarquagePiece18, SeulementApresUneImpressionComplete) {
    using TEtat = TResultatImpression::TEtat;
    // In "un compte sur deux" the piece starts as printed, so the final N proves that it is
    // unmarked and not merely left alone: one development printed for two accounts to justify. In
    // "aperçu refermé" the print button is not clicked, so the printer's answer plays no part.
    const struct {
        const char* cas;
        int utilisateur;
        bool tous;
        bool imprimer;
        TResultatImpression reponse;
        bool pieceAvant;
        const char* etats;
    } cas[] = {
        {"aperçu refermé", FixtureDeveloppements::Admin, true, false, {TEtat::Imprime, {}}, false, "NN N"},
        {"tout imprimé", FixtureDeveloppements::Admin, true, true, {TEtat::Imprime, {}}, false, "OO O"},
        {"un compte sur deux", FixtureDeveloppements::Admin, false, true, {TEtat::Imprime, {}}, true, "ON N"},
        {"lecture seule", FixtureDeveloppements::Lecteur, true, true, {TEtat::Imprime, {}}, false, "NN N"},
        {"dans un fichier", FixtureDeveloppements::Admin, true, true, {TEtat::Fichier, {}}, false, "NN N"},
        {"quelques pages", FixtureDeveloppements::Admin, true, true, {TEtat::Partiel, {}}, false, "NN N"},
    };
    for (const auto& c : cas) {
        // The cases share the same rows. Without this reset the "OO O" of the full print would
        // carry over into the next case.
        d.f.Executer(u"UPDATE DEVELOPPEMENTS SET EDITE = 'N' WHERE ETABLISSEMENT_ID = :E"_s,
                     {{u"E"_s, d.etab}});
        d.MarquerPiece("18", c.pieceAvant);
        d.Utilisateur(c.utilisateur);
        imprimante.imprimante().reponse = c.reponse;
        TdmEtatDevSoldeCompte module;
        ASSERT_TRUE(module.ChargerComptes(TdmEtatDevSoldeCompte::Document)) << c.cas;
        // Registered before the print because the preview opens during ImprimerPiece18. The flag
        // returned tells whether the callback ran; without it, a case expecting "NN N" would pass
        // even if no preview had opened.
        const auto vu = PendantLApercu([&c](TfrmApercuRapport& apercu) {
            if (c.imprimer)
                Cliquer(apercu, u"btImprimer"_s);
        });
        module.ImprimerPiece18(c.tous, false, 0, module.Comptes);
        EXPECT_TRUE(*vu) << c.cas;
        EXPECT_EQ(Etats(), c.etats) << c.cas;
        EXPECT_FALSE(dmMain->EnTransaction()) << c.cas;
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// A marking the server refuses: the error goes to the caller, nothing of it is kept, no transaction stays.
TEST_F(MarquagePiece18, UnMarquageRefuseNeLaisseRien) {
    // The trigger blocks the update of the piece's row and lasts as long as this object. The
    // developments must come out unmarked as well, so their marks and the piece's have to succeed
    // or fail together.
    const ModificationTemporaire refus(
        u"CREATE TRIGGER essai_refus_piece BEFORE UPDATE ON EDITES_PIECES FOR EACH ROW"
        u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Marquage refuse par le serveur'"_s,
        u"DROP TRIGGER IF EXISTS essai_refus_piece"_s);
    d.Utilisateur(FixtureDeveloppements::Admin);
    TdmEtatDevSoldeCompte module;
    ASSERT_TRUE(module.ChargerComptes(TdmEtatDevSoldeCompte::Document));
    PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, u"btImprimer"_s); });
    // The refusal comes after the click in the preview, and the exception must cross
    // ImprimerPiece18 with its transaction already closed, as the last check verifies.
    EXPECT_THROW(module.ImprimerPiece18(true, false, 0, module.Comptes), std::exception);
    EXPECT_EQ(Etats(), "NN N");
    EXPECT_FALSE(dmMain->EnTransaction());
}

} // namespace
