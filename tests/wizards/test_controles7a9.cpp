/*
 * Builds small ledgers and budgets in a test database, runs the closing controls on them, and
 * compares controls 7, 8 and 9 with expected outcomes, both in the module's results and in the
 * printed list read back as text. The first fixture writes invented entries: data first, then the
 * network code if it matters, then Executer, and only then the reading of the list. The second
 * runs controls 7 to 15 on the demo establishments. Both work through the global current
 * establishment, which their teardown clears so that the next test does not inherit it.
 */
#include "../statements/support/DocumentLu.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistControles7a9.h"
#include "support/BudgetEssai.h"
#include "support/ControlesEssai.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using TEtatOrdre = FixtureComptable::TEtatOrdre;
using Rangees = std::vector<std::pair<QString, Montant>>;
using RangeesTextes = std::vector<std::pair<QString, QString>>;

// Shared by controls 7 and 9, which must print the same wording. The texts are compared whole, so
// accents, capitals and spacing count.
const QString PasDAnomalie = QStringLiteral("PAS D'ANOMALIE");
// Expected from controls 7 and 9 when classes 6 and 7 were closed by hand, though the result code
// beside it differs: 0 for control 7, 1 for control 9.
const QString SoldeManuel =
    QStringLiteral("CONTROLE IMPOSSIBLE : Solde des classes 6 et 7 effectué manuellement");

// The rows a frame of the list shows (caption, amount text), "pplLib" + frame + "_1" and on.
RangeesTextes RangeesLues(const ListeLue& liste, const QString& cadre) {
    // Rows come back in numeric order, and a hidden caption drops its amount as well. A frame that
    // is not displayed therefore gives an empty vector, which is how the tests prove its absence.
    RangeesTextes rangees;
    // Four rows are enough for the longest frame expected here, control 9's agreement frame. A
    // longer frame would have its extra rows ignored unless this bound is raised.
    for (int i = 1; i <= 4; ++i) {
        const QString suffixe = cadre + QLatin1Char('_') + QString::number(i);
        if (liste.Montre(QStringLiteral("pplLib") + suffixe))
            rangees.emplace_back(liste.Textes.value(QStringLiteral("pplLib") + suffixe),
                                 liste.Textes.value(QStringLiteral("pplMnt") + suffixe));
    }
    return rangees;
}

// Formats expected amounts with the application's own FormaterMontant, so that they can be
// compared as text with what RangeesLues returns. Captions pass through unchanged.
RangeesTextes Attendues(const Rangees& rangees) {
    RangeesTextes textes;
    for (const auto& [libelle, montant] : rangees)
        textes.emplace_back(libelle, FormaterMontant(montant));
    return textes;
}

// Gives the tests of controls 7 to 9 their ledger, their message recorder and the two helpers that
// create coded accounts and run the controls. Each test prepares its own establishment, so nothing
// but the globals has to be restored between them.
class ControlesSeptANeuf : public TestAvecBase {
protected:
    void TearDown() override {
        // The pointer is global and would otherwise outlive the establishment the test worked on.
        EtablissementCourant = nullptr;
        // Control 7's last case switches the network to 0. Putting 2 back keeps later tests on a
        // network where the control applies.
        CodeReseau = 2;
    }

    // Runs every control on the session establishment, its closing of classes 6 and 7 recorded as manual
    // when asked.
    std::unique_ptr<TdmAssistControles> Executer(EtablissementEssai& e, bool soldeManuel = false) {
        // Entering comes first because the next line writes through EtablissementCourant. The
        // manual flag must in turn be set before the controls run, since controls 7 and 9 depend
        // on it.
        e.Entrer();
        EtablissementCourant->Ordanel.SetSoldeManuel(soldeManuel);
        auto module = std::make_unique<TdmAssistControles>();
        module->ExecuterControles();
        // The caller owns the module and keeps it alive while it reads results, the group of
        // controls 7 to 9 and the list.
        return module;
    }

    // An account of the establishment whose reference account carries these codes.
    int Compte(EtablissementEssai& e, const QString& numero, const QStringList& autorisations,
               const QStringList& fonctions = {}) {
        // The codes are carried by the reference account, not by the establishment's account, so
        // the reference has to exist before the account that points to it.
        const int reference = f.CompteReference(numero, fonctions, autorisations);
        // Kept so that a test can find the reference number its budget operations need. Asking
        // again for the same number replaces the earlier entry.
        references.insert(numero, reference);
        return f.Compte(e.Id(), numero, reference);
    }

    // Every account, entry and budget row of a test goes through this one fixture, including those
    // of the successive establishments of a table-driven test.
    FixtureComptable f;
    // Collects the messages raised during a test. A test on correct data can then require that
    // there were none, beyond checking the result codes.
    EnregistreurMessages messages;
    QMap<QString, int> references; // the reference accounts of the accounts made by Compte
};

// ---- Control 7
// ----------------------------------------------------------------------------------------------

TEST_F(ControlesSeptANeuf, Control7ComparesLastYearsResultWithItsAllocation) {
    // In these entries EXCED marks the surplus account 120, DEFIC the deficit account 129 and
    // AFRES the reserve account 10682. The control is expected to recognise the result and its
    // allocation by these codes.
    const QStringList exced{QStringLiteral("EXCED")};
    const QStringList afres{QStringLiteral("AFRES")};
    // Last year's surplus carried forward, and what the year moved out of it and into the reserves.
    const auto annee = [&](EtablissementEssai& e, const char* report, const char* sortie,
                           const char* affecte) {
        // The opening entry puts last year's result on account 120 as a credit, with 890 as its
        // counterpart. This is the amount to be allocated.
        e.Ecriture(QStringLiteral("BE"), {{e.Compte(QStringLiteral("890")), M(report), Montant()},
                                          {e.Compte(QStringLiteral("120"), exced), Montant(), M(report)}});
        // The third line takes whatever left account 120 without reaching the reserves, so the
        // entry balances. With 1500 out and 1000 allocated, 4111 is credited 500; with equal
        // amounts its line is zero.
        e.Ecriture(QStringLiteral("OD"),
                   {{e.Compte(QStringLiteral("120"), exced), M(sortie), Montant()},
                    {e.Compte(QStringLiteral("10682"), afres), Montant(), M(affecte)},
                    {e.Compte(QStringLiteral("4111")), Montant(), M(sortie) - M(affecte)}});
    };
    // One ledger situation with everything control 7 must then report: result, case, visible frame
    // with its rows, and state text.
    struct Cas {
        const char* nom;
        // Run only once the loop has created the establishment. The lambdas capture the test's
        // locals by reference, so they must not outlive the test body.
        std::function<void(EtablissementEssai&)> donnees;
        int reseau;
        bool manuel;
        // Severity: 0 goes with no anomaly, 2 with a blocking one and 3 with a control that does
        // not apply. The case number below tells apart outcomes of the same severity, such as
        // cases 1 and 3, both 0 here.
        quint8 resultat;
        int cas;
        // Empty when neither frame may appear, as for the manual closing and the network without
        // the control.
        QString cadre;
        Rangees rangees;
        QString etat;
    };
    // The same 1000, 1500, 1000 ledger appears three times, and only the flag or the network
    // changes: manual closing gives case 3, closing by the application gives case 4, network 0
    // gives case 0. Manual closing does not excuse a result that was never moved: with 0 taken
    // out, the anomaly stays blocking.
    const Cas cas[] = {
        {"allocated to the reserves",
         [&](EtablissementEssai& e) { annee(e, "1000", "1000", "1000"); },
         2,
         false,
         0,
         1,
         QStringLiteral("ShapeC5_OK"),
         {{QStringLiteral("Montant du résultat affecté"), M("1000")}},
         PasDAnomalie},
        {"a deficit absorbed by the reserves",
         [&](EtablissementEssai& e) {
             // A deficit reverses the sides: 129 opens with a debit of 400 and is cleared by a
             // credit, while the reserves are debited. The amount allocated is therefore shown as
             // -400.
             const QStringList defic{QStringLiteral("DEFIC")};
             e.Ecriture(QStringLiteral("BE"), {{e.Compte(QStringLiteral("129"), defic), M("400"), Montant()},
                                               {e.Compte(QStringLiteral("890")), Montant(), M("400")}});
             e.Ecriture(QStringLiteral("OD"),
                        {{e.Compte(QStringLiteral("10682"), afres), M("400"), Montant()},
                         {e.Compte(QStringLiteral("129"), defic), Montant(), M("400")}});
         },
         2,
         false,
         0,
         1,
         QStringLiteral("ShapeC5_OK"),
         {{QStringLiteral("Montant du résultat affecté"), M("-400")}},
         PasDAnomalie},
        {"more taken out than allocated, manual closing",
         [&](EtablissementEssai& e) { annee(e, "1000", "1500", "1000"); },
         2,
         true,
         0,
         3,
         QString(),
         {},
         SoldeManuel},
        {"more taken out than allocated",
         [&](EtablissementEssai& e) { annee(e, "1000", "1500", "1000"); },
         2,
         false,
         2,
         4,
         QStringLiteral("ShapeC5_Ano"),
         {{QStringLiteral("Montant du résultat à affecter"), M("1000")},
          {QStringLiteral("Montant du résultat affecté"), M("1500")},
          {QStringLiteral("Total des affectations"), M("1000")}},
         QStringLiteral("ANOMALIE BLOQUANTE : AFFECTATION DU RESULTAT INCORRECTE")},
        {"not allocated, manual closing: the allocation is missing all the same",
         [&](EtablissementEssai& e) { annee(e, "1000", "0", "0"); },
         2,
         true,
         2,
         4,
         QStringLiteral("ShapeC5_Ano"),
         {{QStringLiteral("Montant du résultat à affecter"), M("1000")},
          {QStringLiteral("Montant du résultat affecté"), Montant()},
          {QStringLiteral("Total des affectations"), Montant()}},
         QStringLiteral("ANOMALIE BLOQUANTE : AFFECTATION DU RESULTAT INCORRECTE")},
        {"network without the control",
         [&](EtablissementEssai& e) { annee(e, "1000", "1500", "1000"); },
         0,
         false,
         3,
         0,
         QString(),
         {},
         QStringLiteral("SANS OBJET")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new establishment for each case keeps one case's entries out of the next one's
        // balances.
        EtablissementEssai e(f);
        c.donnees(e);
        // Set on every pass, before the run, so that a case never keeps the network of the one
        // before it.
        CodeReseau = c.reseau;
        const auto module = Executer(e, c.manuel);
        EXPECT_EQ(module->Resultat(7).Resultat, c.resultat);
        EXPECT_EQ(module->Resultat(7).Cas, c.cas);
        const ListeLue liste = LireListe(*module);
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC5")), c.etat);
        // Both frames are checked in every case. The expected one must show exactly its rows and
        // the other none; when cadre is empty neither name matches, so both must be hidden.
        for (const QString& cadre : {QStringLiteral("ShapeC5_OK"), QStringLiteral("ShapeC5_Ano")})
            EXPECT_EQ(RangeesLues(liste, cadre), cadre == c.cadre ? Attendues(c.rangees) : RangeesTextes{})
                << cadre.toStdString();
    }
}

// ---- Control 8
// ----------------------------------------------------------------------------------------------

// Accounts of one sense whose balance is the other way, against the budget's reversals of their
// reference account; the abnormal ones stop the control before the working capital is computed.
TEST_F(ControlesSeptANeuf, Control8ListsTheAbnormalBalancesOfTheWorkingCapitalAccounts) {
    // FDRC1 brings an account into the working capital, and the second code gives the side on
    // which a balance is abnormal: debit for SNDEB, credit for SNCRD.
    const QStringList sndeb{QStringLiteral("SNDEB"), QStringLiteral("FDRC1")};
    const QStringList sncrd{QStringLiteral("SNCRD"), QStringLiteral("FDRC1")};
    EtablissementEssai e(f);
    TBudgetEssai budget(f, e.Id());
    const int contrepartie = e.Compte(QStringLiteral("4718"));
    // Posts both sides on the account and their mirror image on 4718, so the entry balances. The
    // account keeps gross totals: 100 and 20 leave a debit balance of 80. 4718 carries no code and
    // stays out of the control.
    const auto solde = [&](int compte, const char* debit, const char* credit) {
        e.Ecriture(QStringLiteral("OD"),
                   {{compte, M(debit), M(credit)}, {contrepartie, M(credit), M(debit)}});
    };
    // A supplier account in debit: its class is never compared with the budget's reversals.
    solde(Compte(e, QStringLiteral("401"), sndeb), "100", "20");
    // The reversal of 500 far exceeds the debit balance of 80, yet 401 must still be listed. This
    // shows that its class decides, not the amount.
    budget.OperationBudgetaire(QStringLiteral("RX"),
                               f.NumeroReference(references.value(QStringLiteral("401"))), "500");
    // A class 6 account in debit whose reversed receipts make up the difference.
    solde(Compte(e, QStringLiteral("6419"), sndeb), "100", "20");
    // The balance is 100 - 20 = 80 and the reversed receipts are also 80, so nothing is left
    // unexplained and 6419 must not be listed.
    budget.OperationBudgetaire(QStringLiteral("RX"),
                               f.NumeroReference(references.value(QStringLiteral("6419"))), "80");
    // A subsidy account in credit: reversed mandates on it make up only part of it.
    solde(Compte(e, QStringLiteral("1391"), sncrd), "10", "60");
    // The credit balance is 60 - 10 = 50 and the reversals cover 40, so 10 remains and the account
    // is listed. For an SNCRD account the reversals are of type MX, where the SNDEB ones used RX.
    budget.OperationBudgetaire(QStringLiteral("MX"),
                               f.NumeroReference(references.value(QStringLiteral("1391"))), "40");
    // Under an exception root of its sense (46 but 4671 for 'SNDEB'), the ordre de paiement account escapes.
    solde(Compte(e, QStringLiteral("4671"), sndeb), "100", "0");
    // Both senses, or no working-capital code: not a working-capital account of one sense.
    solde(Compte(e, QStringLiteral("102"),
                 {QStringLiteral("SNDEB"), QStringLiteral("SNCRD"), QStringLiteral("FDRC1")}),
          "100", "0");
    // Has a sense and an abnormal debit but lacks FDRC1, so only the missing working-capital code
    // keeps it off the list.
    solde(Compte(e, QStringLiteral("409"), {QStringLiteral("SNDEB")}), "100", "0");

    const auto module = Executer(e);
    EXPECT_EQ(module->Resultat(8).Resultat, ResultatBloquant);
    const auto* groupe = module->Groupe<TControles7a9>();
    ASSERT_NE(groupe, nullptr);
    // Zero here means that the calculation was not reached: the abnormal balances ended the
    // control first.
    EXPECT_TRUE(groupe->FondsDeRoulement().FdrN.estNul()) << "the working capital is not computed";
    const ListeLue liste = LireListe(*module);
    // Two of the six accounts remain. QStringList compares in order, so 401 must also come before
    // 1391, and the debit and credit columns below must follow the same row order.
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBCOMPTELIB_C7")),
              (QStringList{QStringLiteral("401 - Compte 401"), QStringLiteral("1391 - Compte 1391")}));
    // The columns show the gross totals of each side, not the balance: 401 prints 100.00 and
    // 20.00, not 80.00.
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBDEBIT_C7")),
              (QStringList{QStringLiteral("100.00"), QStringLiteral("10.00")}));
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBCREDIT_C7")),
              (QStringList{QStringLiteral("20.00"), QStringLiteral("60.00")}));
    // The two spaces before "sont" belong to the expected text. Changing them here alone would
    // make the comparison fail.
    EXPECT_EQ(liste.Textes.value(QStringLiteral("pplSoldesAnormauxC7")),
              QStringLiteral(
                  "Les soldes des comptes entrant dans le calcul du Fonds de roulement  sont anormaux."));
    EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC7_Ano")), QStringLiteral("ANOMALIE BLOQUANTE"));
    // The variation section must be hidden along with the figures that were not computed.
    EXPECT_FALSE(liste.Montre(QStringLiteral("pplVariationComptableC7")));
}

// An account's sense comes from its sense authorisation, whichever of its codes the server reads first
// ('FDRC1' and 'FDRNB' sort before 'SNDEB'): a correct ledger never stops the run on an incoherent sense.
TEST_F(ControlesSeptANeuf, Control8TakesTheSenseFromTheSenseAuthorisation) {
    EtablissementEssai e(f);
    // The sense code comes last of the three, so code that took the first one read as the sense
    // would find FDRC1. The credit of 70 is on the normal side for SNDEB.
    const int compte = Compte(e, QStringLiteral("103"),
                              {QStringLiteral("FDRC1"), QStringLiteral("FDRNB"), QStringLiteral("SNDEB")});
    e.Ecriture(QStringLiteral("OD"),
               {{e.Compte(QStringLiteral("5151")), M("70"), Montant()}, {compte, Montant(), M("70")}});
    const auto module = Executer(e);
    EXPECT_EQ(module->Resultat(8).Resultat, ResultatSansAnomalie);
    const auto* groupe = module->Groupe<TControles7a9>();
    ASSERT_NE(groupe, nullptr);
    EXPECT_TRUE(groupe->FondsDeRoulement().SoldesAnormaux.isEmpty());
    // An incoherent sense would show up as a message, so the recorder must be empty in addition to
    // the clean result.
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The working capital's variation against the budget's (the operating result of the budget) and the
// non-budget operations.
TEST_F(ControlesSeptANeuf, Control8ExplainsTheWorkingCapitalVariation) {
    const QString augmentation = QStringLiteral("PAS D'ANOMALIE : Augmentation du Fonds de Roulement");
    // Each case turns three independent movements on or off. The deposits of 50 and the opening
    // 1000 are present throughout.
    struct Cas {
        const char* nom;
        bool recette;
        bool mandat;
        bool ecritureHorsBudget;
        // The four amounts are linked: fdrN is 1000 plus variation, and variation equals vfb plus
        // onb unless there is an anomaly.
        Montant fdrN, variation, vfb, onb;
        quint8 resultat;
        QString etat;
        QString difference; // empty: hidden
    };
    // First case: 300 - 100 + 50 = 250, so the working capital goes from 1000 to 1250, explained
    // by 200 of budget and 50 of deposits. Second case: -100 + 50 = -50, giving 950. Third case:
    // the extra 20 raises the variation to 270 while the explanation stays at 250, so a difference
    // of 20.00 is printed.
    const Cas cas[] = {
        {"a receipt, a mandate and deposits received",
         true,
         true,
         false,
         M("1250"),
         M("250"),
         M("200"),
         M("50"),
         0,
         augmentation,
         {}},
        {"a mandate alone",
         false,
         true,
         false,
         M("950"),
         M("-50"),
         M("-100"),
         M("50"),
         0,
         QStringLiteral("PAS D'ANOMALIE : Diminution du Fonds de Roulement"),
         {}},
        {"an operating product entered without its order", true, true, true, M("1270"), M("270"), M("200"),
         M("50"), 2, QStringLiteral("ANOMALIE BLOQUANTE"),
         QStringLiteral("Le Fonds de Roulement Budgétaire et le Fonds de Roulement Comptable présentent une "
                        "différence anormale de : 20.00")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EtablissementEssai e(f);
        TBudgetEssai budget(f, e.Id());
        // Only accounts with this code count towards the working capital. The counterparts 890,
        // 4111, 401 and 515 are created without it, so each entry moves the total by its coded
        // side alone.
        const QStringList fdr{QStringLiteral("FDRC1")};
        // Last year's working capital: the State's financing of the assets.
        e.Ecriture(QStringLiteral("BE"), {{e.Compte(QStringLiteral("890")), M("1000"), Montant()},
                                          {Compte(e, QStringLiteral("102"), fdr), Montant(), M("1000")}});
        // Created whether or not there is a receipt, because the entry without an order uses the
        // same account.
        const int produit = Compte(e, QStringLiteral("7061"), fdr);
        // The ledger entry and the budget receipt carry the same 300. Posting only one of them
        // would create a difference between the two variations.
        if (c.recette) {
            e.Ecriture(QStringLiteral("RC"), {{e.Compte(QStringLiteral("4111")), M("300"), Montant()},
                                              {produit, Montant(), M("300")}});
            budget.Recette(budget.Imputation(budget.Service(QStringLiteral("G"), QStringLiteral("R")),
                                             QStringLiteral("7061")),
                           "300");
        }
        // Likewise entered on both sides: 100 in the ledger and a liquidation of 100 in the
        // budget, lowering both variations equally.
        if (c.mandat) {
            e.Ecriture(QStringLiteral("MD"), {{Compte(e, QStringLiteral("6061"), fdr), M("100"), Montant()},
                                              {e.Compte(QStringLiteral("401")), Montant(), M("100")}});
            budget.Liquidation(budget.Imputation(budget.Service(QStringLiteral("S"), QStringLiteral("D")),
                                                 QStringLiteral("6061")),
                               "100");
        }
        // Deliberately has no budget counterpart, so these 20 can be explained neither by the
        // budget nor by the non-budget operations.
        if (c.ecritureHorsBudget)
            e.Ecriture(QStringLiteral("OD"), {{e.Compte(QStringLiteral("4111")), M("20"), Montant()},
                                              {produit, Montant(), M("20")}});
        // Boarders' deposits, outside the budget.
        e.Ecriture(QStringLiteral("EN"),
                   {{e.Compte(QStringLiteral("515")), M("50"), Montant()},
                    {Compte(e, QStringLiteral("165"), {QStringLiteral("FDRC1"), QStringLiteral("FDRNB")}),
                     Montant(), M("50")}});

        const auto module = Executer(e);
        EXPECT_EQ(module->Resultat(8).Resultat, c.resultat);
        const auto* groupe = module->Groupe<TControles7a9>();
        ASSERT_NE(groupe, nullptr);
        const auto& f8 = groupe->FondsDeRoulement();
        // Comes from the opening entry alone: the year's movements must not alter last year's
        // figure.
        EXPECT_EQ(f8.FdrN1, M("1000"));
        EXPECT_EQ(f8.FdrN, c.fdrN);
        EXPECT_EQ(f8.Variation, c.variation);
        EXPECT_EQ(f8.VariationBudgetaire, c.vfb);
        EXPECT_EQ(f8.OperationsNonBudgetaires, c.onb);
        const ListeLue liste = LireListe(*module);
        // Written out rather than passed through FormaterMontant, which also fixes the printed
        // format: a space between thousands and two decimals.
        EXPECT_EQ(liste.Textes.value(QStringLiteral("pplFdrN1C7")), QStringLiteral("1 000.00"));
        EXPECT_EQ(liste.Textes.value(QStringLiteral("pplFdrNC7")), FormaterMontant(c.fdrN));
        EXPECT_EQ(liste.Textes.value(QStringLiteral("pplVariationFdrC7")), FormaterMontant(c.variation));
        EXPECT_EQ(liste.Textes.value(QStringLiteral("pplVariationBudgetaireC7")),
                  QStringLiteral("Variation du Fonds de roulement budgétaire : ") + FormaterMontant(c.vfb));
        EXPECT_EQ(liste.Textes.value(QStringLiteral("pplOperationsNonBudgetairesC7")),
                  QStringLiteral("Opérations non budgétaires : 50.00"));
        EXPECT_EQ(liste.Textes.value(QStringLiteral("pplEtatC7")), c.etat);
        // An empty expected text requires the line to be hidden as well as blank, so a difference
        // of zero is never printed.
        EXPECT_EQ(liste.Montre(QStringLiteral("pplDifferenceC7")), !c.difference.isEmpty());
        EXPECT_EQ(liste.Textes.value(QStringLiteral("pplDifferenceC7")), c.difference);
        // None of these accounts has a sense code, so the control must get past the check on
        // abnormal balances.
        EXPECT_FALSE(liste.Montre(QStringLiteral("pplSoldesAnormauxC7")));
    }
}

// ---- Control 9
// ----------------------------------------------------------------------------------------------

// Classes 6 and 7 against the issued orders: two equal mandate lines both count, an order not issued or
// rejected and a re-imputation not certified do not.
TEST_F(ControlesSeptANeuf, Control9AgreesWhenEveryMovementHasItsOrder) {
    // One budget line for charges and one for products gather all the operations, each mixing
    // counted and ignored orders. Distinct amounts make a wrongly counted one visible in the
    // totals.
    EtablissementEssai e(f);
    TBudgetEssai budget(f, e.Id());
    const int charges =
        budget.Imputation(budget.Service(QStringLiteral("G"), QStringLiteral("D")), QStringLiteral("6061"));
    const int produits =
        budget.Imputation(budget.Service(QStringLiteral("G"), QStringLiteral("R")), QStringLiteral("7061"));
    budget.Liquidation(charges, "250");
    // Its amount equals the line before on purpose: merging equal lines would lose 250. The
    // identifier is kept for the re-imputations below.
    const int liquidation = budget.Liquidation(charges, "250");
    // Counts for 70 - 10 = 60. The mandates expected for class 6 are thus 250 + 250 + 60 + 60 of
    // certified re-imputation = 620.
    budget.Liquidation(charges, "70", "10");
    // The last argument makes this re-imputation certified, so its 60 counts. The next one, of 45,
    // keeps the defaults and must be left out.
    budget.LigneReimputee(liquidation, charges, "60", false, true);
    budget.LigneReimputee(liquidation, charges, "45");
    budget.Liquidation(charges, "40", "0", {}, "N", TEtatOrdre::Rejete);
    // With the reversed mandate of 20 below, this makes the 50 expected on the credit of class 6.
    // The 15 not issued would bring it to 65.
    budget.Reversement(charges, "30");
    budget.Reversement(charges, "15", TEtatOrdre::NonEmis);
    budget.MandatExtourne(charges, "20");
    // Only this 300 faces the credit of class 7, since the receipt of 45 is rejected. The
    // cancellation of 20 is compared with the debit and is not deducted from the 300.
    budget.Recette(produits, "300");
    budget.Recette(produits, "45", TEtatOrdre::Rejete);
    budget.AnnulationRecette(produits, "20");
    const int tiers = e.Compte(QStringLiteral("401"));
    // Posts the two sides of 6061 in gross, 620 and 50, because the control compares each side
    // with its own kind of order. A net 570 would match neither.
    e.Ecriture(QStringLiteral("MD"),
               {{e.Compte(QStringLiteral("6061")), M("620"), M("50")}, {tiers, M("50"), M("620")}});
    e.Ecriture(QStringLiteral("RC"),
               {{e.Compte(QStringLiteral("7061")), M("20"), M("300")}, {tiers, M("300"), M("20")}});
    e.Compte(QStringLiteral("6064")); // no line, no order
    // Opening entries are not the year's.
    e.Ecriture(QStringLiteral("BE"),
               {{e.Compte(QStringLiteral("6061")), M("5"), Montant()}, {tiers, Montant(), M("5")}});

    const auto module = Executer(e);
    EXPECT_EQ(module->Resultat(9).Resultat, ResultatSansAnomalie);
    // Case 1 is the agreement frame, whose four rows are checked next. The debit of 5 from the
    // opening entry must not appear in them, or the first would read 625.00.
    EXPECT_EQ(module->Resultat(9).Cas, 1);
    const ListeLue liste = LireListe(*module);
    EXPECT_EQ(RangeesLues(liste, QStringLiteral("RegionC6_Ok")),
              Attendues({{QStringLiteral("Débit cl.6 = Mandats admis"), M("620")},
                         {QStringLiteral("Crédit cl.6 = Ordres de reversements émis"), M("50")},
                         {QStringLiteral("Crédit cl.7 = Ordres de recettes émis"), M("300")},
                         {QStringLiteral("Débit cl.7 = Ordres d'annulations de recettes émis"), M("20")}}));
    EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC6")), PasDAnomalie);
    EXPECT_FALSE(liste.Montre(QStringLiteral("ppDBNUMERO_COMPTE_C6")));
}

TEST_F(ControlesSeptANeuf, Control9ListsTheAccountsThatDiffer) {
    // The same discordant data gives two outcomes. Closed by the application, it is blocking and
    // lists the accounts; closed by hand, it is non-blocking and prints only the text.
    struct Cas {
        bool manuel;
        quint8 resultat;
        int cas;
        QString etat;
        bool tableau;
    };
    const Cas cas[] = {
        {false, 2, 3,
         QStringLiteral(
             "ANOMALIE BLOQUANTE : DISCORDANCE ENTRE LA C.BUDGETAIRE ET C.GENERALE POUR LA 1° SECTION"),
         true},
        {true, 1, 2, SoldeManuel, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.manuel ? "manual closing" : "closing by the application");
        EtablissementEssai e(f);
        TBudgetEssai budget(f, e.Id());
        const int depenses = budget.Service(QStringLiteral("G"), QStringLiteral("D"));
        const int recettes = budget.Service(QStringLiteral("G"), QStringLiteral("R"));
        // The budget holds mandates of 100 and 150 and receipts of 250 and 100, with no reversal
        // or cancellation. Any credit in class 6 or debit in class 7 is therefore a difference in
        // full.
        budget.Liquidation(budget.Imputation(depenses, QStringLiteral("6061")), "100");
        budget.Liquidation(budget.Imputation(depenses, QStringLiteral("6064")), "150");
        budget.Recette(budget.Imputation(recettes, QStringLiteral("7061")), "250");
        budget.Recette(budget.Imputation(recettes, QStringLiteral("7062")), "100");
        const int tiers = e.Compte(QStringLiteral("4111"));
        // Posts the account's debit and credit gross, with 4111 taking the opposite amounts. 4111
        // is outside classes 6 and 7 and so never appears in the table.
        const auto ecriture = [&](const char* numero, const char* debit, const char* credit) {
            e.Ecriture(QStringLiteral("OD"), {{e.Compte(QString::fromLatin1(numero)), M(debit), M(credit)},
                                              {tiers, M(credit), M(debit)}});
        };
        ecriture("6061", "100", "30"); // its credit has no refund
        ecriture("6064", "200", "10"); // both sides differ
        ecriture("7061", "20", "300"); // both sides differ: the credit alone is listed
        ecriture("7062", "20", "100"); // its debit has no cancellation

        const auto module = Executer(e, c.manuel);
        EXPECT_EQ(module->Resultat(9).Resultat, c.resultat);
        EXPECT_EQ(module->Resultat(9).Cas, c.cas);
        const ListeLue liste = LireListe(*module);
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC6")), c.etat);
        // The first caption stands for the agreement frame, which must be hidden both with the
        // table and with the manual text.
        EXPECT_FALSE(liste.Montre(QStringLiteral("pplLibRegionC6_Ok_1")));
        if (!c.tableau) {
            EXPECT_FALSE(liste.Montre(QStringLiteral("ppDBNUMERO_COMPTE_C6")));
            // The text stands right under its title, as control 10's does: no gap is left for the frames.
            const auto sousLeTitre = [&liste](int numero, const QString& etat) {
                // Stays at -1 until the title is met. The function returns the distance between
                // the top of the title line and the top of the text line, or -1 when the text is
                // not found.
                Longueur titre = -1;
                for (const LigneLue& ligne : LignesDocument(liste.Document)) {
                    if (ligne.Montre(TdmAssistControles::NomTitreRegion(numero)))
                        titre = ligne.Haut;
                    if (ligne.Montre(etat))
                        return ligne.Haut - titre;
                }
                return Longueur(-1);
            };
            EXPECT_EQ(sousLeTitre(9, QStringLiteral("ppRTEtatC6")),
                      sousLeTitre(10, QStringLiteral("ppRTEtatC14")));
            // The remaining checks read the table, which the manual closing does not display.
            continue;
        }
        // Four accounts give five rows, since 6064 differs on both sides. The columns that follow
        // are parallel lists: the second value of each belongs to 6064's debit, 200.00 in the
        // ledger against 150.00 of mandates, a difference of 50.00.
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBNUMERO_COMPTE_C6")),
                  (QStringList{QStringLiteral("6061"), QStringLiteral("6064"), QStringLiteral("6064"),
                               QStringLiteral("7061"), QStringLiteral("7062")}));
        // On class 7 the credit takes precedence: 7061 is listed for its credit only, while 7062,
        // whose credit agrees, is listed for its debit.
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBTYPE_BALANCE_C6")),
                  (QStringList{QStringLiteral("Crédit"), QStringLiteral("Débit"), QStringLiteral("Crédit"),
                               QStringLiteral("Crédit"), QStringLiteral("Débit")}));
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBBALANCE_C6")),
                  (QStringList{QStringLiteral("30.00"), QStringLiteral("200.00"), QStringLiteral("10.00"),
                               QStringLiteral("300.00"), QStringLiteral("20.00")}));
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBTYPE_LURV_C6")),
                  (QStringList{QStringLiteral("Ordres de reversement"), QStringLiteral("Mandats admis"),
                               QStringLiteral("Ordres de reversement"), QStringLiteral("Ordres de recettes"),
                               QStringLiteral("Ordres d'annulations de recettes")}));
        // 0.00 marks a side for which the budget has no order at all. The difference then equals
        // the ledger amount, as for the 30.00 of 6061.
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBLURV_C6")),
                  (QStringList{QStringLiteral("0.00"), QStringLiteral("150.00"), QStringLiteral("0.00"),
                               QStringLiteral("250.00"), QStringLiteral("0.00")}));
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBDIFFERENCE_C6")),
                  (QStringList{QStringLiteral("30.00"), QStringLiteral("50.00"), QStringLiteral("10.00"),
                               QStringLiteral("50.00"), QStringLiteral("20.00")}));
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppLTitreTYPE_LURV_C6")),
                  (QStringList{QStringLiteral("COMPTABILITE"), QStringLiteral("BUDGETAIRE")}));
    }
}

} // namespace

namespace {

// What db/README.md says of the demo year: the establishments agree everywhere but for the one service
// slightly over its credits (0690002B) and the establishments without an annex budget (control 14 not
// applicable); the agency, whose general accounting balanced classes 6 and 7 by hand, cannot have
// controls 7, 9 and 15 made (9 and 15 non-blocking); the annex budget 0690004D, closed by this
// application, counts its closing entries among the year's (controls 7, 9 and 15 blocking: the wizard
// refuses it anyway).
class ControlesDemo : public TestAvecBase {
protected:
    // Only the establishment needs clearing here, as this fixture's test does not change the
    // network code.
    void TearDown() override { EtablissementCourant = nullptr; }
    FixtureComptable f;
    EnregistreurMessages messages;
};

TEST_F(ControlesDemo, DemoYear) {
    // An establishment of the demo data with the outcome expected from each of its nine controls.
    struct Demo {
        const char* etablissement;
        // Position gives the control: the first pair is control 7, the last control 15. Each pair
        // holds the result, then the case.
        QList<std::pair<int, int>> resultats; // result and case of controls 7 to 15
    };
    // For example, 0690001A starts with {0, 3}, control 7 not possible after a manual closing, and
    // its third pair {1, 2} is the same situation for control 9. The {1, 2} of 0690002B is in
    // fourth place, so it concerns control 10.
    const Demo demos[] = {
        {"0690001A", {{0, 3}, {0, 0}, {1, 2}, {0, 1}, {0, 21}, {0, 1}, {0, 1}, {0, 0}, {1, 1}}},
        {"0690002B", {{0, 1}, {0, 0}, {0, 1}, {1, 2}, {0, 21}, {0, 1}, {0, 1}, {3, 0}, {0, 2}}},
        {"0690003C", {{0, 1}, {0, 0}, {0, 1}, {0, 1}, {0, 21}, {0, 1}, {0, 1}, {3, 0}, {0, 2}}},
        {"0690004D", {{2, 4}, {0, 0}, {2, 3}, {0, 1}, {0, 21}, {0, 1}, {0, 1}, {0, 0}, {2, 2}}},
    };
    // Budget rows of 0690003C in the yearly database would make control 9 differ: its budget accounting is
    // read in its imported database alone.
    TBudgetEssai ici(f, QStringLiteral("0690003C"));
    // The 999 has no matching ledger entry. If it were read, control 9 of 0690003C could not
    // return the {0, 1} expected above.
    ici.Liquidation(
        ici.Imputation(ici.Service(QStringLiteral("G"), QStringLiteral("D")), QStringLiteral("6061")), "999");
    for (const Demo& d : demos) {
        SCOPED_TRACE(d.etablissement);
        // Must precede the test on ComptaBud, which reads the establishment just entered.
        f.Entrer(QString::fromLatin1(d.etablissement));
        // These establishments need the connection to their separate budget database before the
        // controls run. The assertion ends the whole test if it fails, as the results that follow
        // would mean nothing.
        if (EtablissementCourant->ComptaBud == QLatin1Char('N')) {
            ASSERT_TRUE(f.Session().ConnecterBaseLurv());
        }
        // Created anew for each establishment, so no result or working capital carries over from
        // the previous one.
        TdmAssistControles module;
        module.ExecuterControles();
        QList<std::pair<int, int>> resultats;
        // The result is converted to int so that its pair has the type of the expected ones. The
        // full list is then compared at once, and a failure shows all nine controls.
        for (int numero = 7; numero <= 15; ++numero)
            resultats << std::pair{int(module.Resultat(numero).Resultat), module.Resultat(numero).Cas};
        EXPECT_EQ(resultats, d.resultats);
        // The working capital is explained by the budget and the deposits of the boarders.
        const auto* groupe = module.Groupe<TControles7a9>();
        ASSERT_NE(groupe, nullptr);
        const auto& fdr = groupe->FondsDeRoulement();
        // Checks the amounts themselves, not just the result code: whatever the budget does not
        // explain must equal the non-budget operations exactly.
        EXPECT_EQ(fdr.Variation, fdr.VariationBudgetaire + fdr.OperationsNonBudgetaires);
        // Requires zero non-budget operations for 0690004D and a non-zero amount for the other
        // three. QLatin1String compares the characters; two plain char pointers would be compared
        // by address.
        EXPECT_EQ(fdr.OperationsNonBudgetaires.estNul(),
                  QLatin1String(d.etablissement) == QLatin1String("0690004D"));
    }
    // Checked after the loop, so it covers the runs of all four establishments.
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
