/*
 * Runs the accounting controls on small ledgers built row by row in the test database and compares
 * what they report with amounts worked out by hand. A test creates establishments, posts entries,
 * sets the globals that a control reads, then runs the module with the establishment entered. The
 * outcome is read twice: as a result level and a case number for the control, and as the printed
 * list, where an element left out matters as much as a text. The numbers in the printed element
 * names are not those of the controls: control 10 prints under C14, 11 under C19, 12 under C8, 13
 * under C10, 14 under C11 and 15 under C13.
 */
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistControles10a15.h"
#include "support/BudgetEssai.h"
#include "support/ControlesEssai.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

// Controls 10, 11, 12, 13 and 15 share this wording; control 14 has its own, "AUCUNE ANOMALIE
// CONSTATEE", so its tests do not use the constant.
const QString PasDAnomalie = QStringLiteral("PAS D'ANOMALIE");

class ControlesDixAQuinze : public TestAvecBase {
protected:
    void TearDown() override {
        // These are globals, which outlive a test. Some tests end on a case that leaves CodeReseau
        // at 0 or CodeMetropole at 'E', and the next test would run under those values if they
        // were not put back here.
        EtablissementCourant = nullptr;
        CodeReseau = 2;
        CodeMetropole = QLatin1Char('M');
    }

    // Enters the establishment, then runs the controls on it. The data and the globals that a
    // control reads must be in place before the call; the returned module is then used both for
    // the results and for the printed list.
    std::unique_ptr<TdmAssistControles> Executer(EtablissementEssai& e, bool soldeManuel = false) {
        e.Entrer();
        // EtablissementCourant is null between tests, so Entrer has to come before this line. The
        // flag is written on each call, with false as the default, so that a run does not depend
        // on what an earlier one chose.
        EtablissementCourant->Ordanel.SetSoldeManuel(soldeManuel);
        auto module = std::make_unique<TdmAssistControles>();
        module->ExecuterControles();
        return module;
    }

    FixtureComptable f;
    // Records the messages raised during a test. The control 14 cases use it to check that a run
    // stayed silent.
    EnregistreurMessages messages;
};

// The section of control 10 tells whether an expense service spent more than its credits; without any
// expense service it prints nothing.
TEST_F(ControlesDixAQuinze, Control10FindsTheServicesOverTheirCredits) {
    struct Cas {
        const char* nom;
        std::vector<std::pair<const char*, const char*>> depenses; // credits, movements
        quint8 resultat;
        int cas;
        QString etat; // empty: no section
    };
    // Movements equal to the credits (1000 for 1000) are not an overrun; 500.01 for 500 is. In the
    // last case the other service still has 1.00 left, so one service over its credits is enough
    // for the anomaly, and the margin of one does not make up for the overrun of the other.
    const Cas cas[] = {
        {"no expense service", {}, 0, 0, {}},
        {"within their credits", {{"1000", "1000"}, {"500", "20"}}, 0, 1, PasDAnomalie},
        {"one over by a cent",
         {{"1000", "999"}, {"500", "500.01"}},
         1,
         2,
         QStringLiteral("ANOMALIE NON BLOQUANTE : Service(s) en dépassement de crédits")},
    };
    for (const Cas& c : cas) {
        // The cases share the same assertions, so a failure could not be told from its line alone;
        // the trace adds the name of the case.
        SCOPED_TRACE(c.nom);
        // A new establishment for each case keeps the services of the cases before it out of the
        // comparison.
        EtablissementEssai e(f);
        TBudgetEssai budget(f, e.Id());
        // Receipt services are not compared with their credits.
        f.Executer(QStringLiteral("UPDATE SERVICES SET MOUVEMENTS = 900 WHERE SERVICE_ID = :S"),
                   {{QStringLiteral("S"), budget.Service(QStringLiteral("G"), QStringLiteral("R"))}});
        // With an empty list nothing is created here and the receipt service above, with its 900
        // of movements, is the only one. That case therefore also proves that a receipt service
        // does not make the section appear.
        for (const auto& [credits, mouvements] : c.depenses)
            f.Executer(
                QStringLiteral("UPDATE SERVICES SET CREDITS = :C, MOUVEMENTS = :M WHERE SERVICE_ID = :S"),
                {{QStringLiteral("C"), QString::fromLatin1(credits)},
                 {QStringLiteral("M"), QString::fromLatin1(mouvements)},
                 {QStringLiteral("S"), budget.Service(QStringLiteral("G"), QStringLiteral("D"))}});
        const auto module = Executer(e);
        EXPECT_EQ(module->Resultat(10).Resultat, c.resultat);
        EXPECT_EQ(module->Resultat(10).Cas, c.cas);
        const ListeLue liste = LireListe(*module);
        // An empty expected text stands for a missing section: the title must then be absent, and
        // looking up the missing state text gives an empty string, which equals the expected one.
        EXPECT_EQ(liste.Montre(QStringLiteral("ppMTitreC14")), !c.etat.isEmpty());
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC14")), c.etat);
    }
}

// The year's contributions between services: charged on 6588, received on 7588.
TEST_F(ControlesDixAQuinze, Control11ComparesTheContributionsBetweenServices) {
    const QString libelle6588 = QStringLiteral("Débit des opérations de l'exercice des comptes 6588");
    const QString libelle7588 = QStringLiteral("Crédit des opérations de l'exercice des comptes 7588");
    struct Cas {
        const char* nom;
        std::function<void(EtablissementEssai&)> donnees;
        QChar metropole;
        quint8 resultat;
        int cas;
        QString etat;
        Montant n6588, n7588; // printed when the case is 20 or 21
    };
    // Posts a contribution with its counterpart on 4672, the two sides swapped so that the entry
    // balances. The default origin makes it an entry of the year; "BE" makes it an opening one,
    // which the control leaves out.
    const auto contribution = [](EtablissementEssai& e, const char* numero, const char* debit,
                                 const char* credit, const QString& origine = QStringLiteral("MD")) {
        e.Ecriture(origine, {{e.Compte(QString::fromLatin1(numero)), M(debit), M(credit)},
                             {e.Compte(QStringLiteral("4672")), M(credit), M(debit)}});
    };
    const Cas cas[] = {
        {"no contribution: the opening entries are not the year's",
         [&](EtablissementEssai& e) { contribution(e, "6588", "50", "0", QStringLiteral("BE")); },
         u'M',
         0,
         1,
         QStringLiteral("PAS D'ANOMALIE : Aucune écriture"),
         {},
         {}},
        {"charged and received",
         [&](EtablissementEssai& e) {
             // 65881 counts as one of the 6588 accounts. On 7588 the debit comes off the credit,
             // 60 - 10 = 50, which equals the 50 charged, so the case is 21 and no anomaly is
             // reported.
             contribution(e, "65881", "50", "0");
             contribution(e, "7588", "0", "60");
             contribution(e, "7588", "10", "0");
         },
         u'M', 0, 21, PasDAnomalie, M("50"), M("50")},
        {"charged alone", [&](EtablissementEssai& e) { contribution(e, "6588", "50", "0"); }, u'M', 1, 20,
         QStringLiteral("ANOMALIE NON BLOQUANTE"), M("50"), Montant()},
        {"abroad",
         [&](EtablissementEssai& e) { contribution(e, "6588", "50", "0"); },
         u'E',
         3,
         0,
         QStringLiteral("SANS OBJET"),
         {},
         {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EtablissementEssai e(f);
        c.donnees(e);
        // Must be set before the run. The case "abroad" posts the same entry as "charged alone",
        // so the change from a non-blocking anomaly to "SANS OBJET" comes from this value alone.
        CodeMetropole = c.metropole;
        const auto module = Executer(e);
        EXPECT_EQ(module->Resultat(11).Resultat, c.resultat);
        EXPECT_EQ(module->Resultat(11).Cas, c.cas);
        const ListeLue liste = LireListe(*module);
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC19")), c.etat);
        // The two amounts are printed both when they agree (21) and when they differ (20), despite
        // the "Ano" in the element names. Without any entry of the year, or abroad, the block is
        // left out.
        const bool montants = c.cas == 20 || c.cas == 21;
        EXPECT_EQ(liste.Montre(QStringLiteral("pplLibShapeC19_Ano_1")), montants);
        if (montants) {
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplLibShapeC19_Ano_1")), libelle6588);
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplMntShapeC19_Ano_1")), FormaterMontant(c.n6588));
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplLibShapeC19_Ano_2")), libelle7588);
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplMntShapeC19_Ano_2")), FormaterMontant(c.n7588));
        }
    }
}

// ---- Control 12
// ---------------------------------------------------------------------------------------------

// A row of control 12's table as printed.
struct LigneC8 {
    QString compte, etat, solde, bloquant;
    // Compares the four columns; EXPECT_EQ on vectors of rows needs it.
    bool operator==(const LigneC8&) const = default;
};

// Adds to the fixture what control 12 needs: reference accounts carrying the codes that say which
// balance is abnormal, accounts attached to them, and the printed table read back as rows.
class SensDesSoldes : public ControlesDixAQuinze {
protected:
    // An account of the establishment on a reference account of its own or the one given.
    int Compte(EtablissementEssai& e, const QString& numero, int reference, bool subdivision = false) {
        return f.Compte(e.Id(), numero, reference, subdivision);
    }
    int Reference(const QString& numero, const QStringList& autorisations) {
        // The codes go in the third argument. The second one, left empty here, is another list,
        // the one that receives codes such as 'LIAET' for control 14; swapping them would give the
        // account no abnormal sense.
        return f.CompteReference(numero, {}, autorisations);
    }
    // The account's balance, the year's (origin "OD") or an opening one ("BE").
    void Solde(EtablissementEssai& e, int compte, const char* debit, const char* credit,
               const QString& origine = QStringLiteral("OD")) {
        // The other side goes to 4718 so that the entry balances. Calls add up on the same
        // account: an opening credit of 30 followed by a credit of 15 for the year gives a credit
        // balance of 45.
        e.Ecriture(origine,
                   {{compte, M(debit), M(credit)}, {e.Compte(QStringLiteral("4718")), M(credit), M(debit)}});
    }

    // Puts the printed columns back together by position, the account column giving the number of
    // rows. If another column is shorter, value(i) gives an empty text instead of reading past its
    // end, and the difference then shows in the comparison.
    static std::vector<LigneC8> Lignes(const ListeLue& liste) {
        const QStringList comptes = liste.TextesDe(QStringLiteral("ppDBNUMERO_COMPTE_C8"));
        std::vector<LigneC8> lignes;
        for (qsizetype i = 0; i < comptes.size(); ++i)
            lignes.push_back({comptes.at(i), liste.TextesDe(QStringLiteral("ppDBETAT_SOLDE_C8")).value(i),
                              liste.TextesDe(QStringLiteral("ppDBSOLDE_C8")).value(i),
                              liste.TextesDe(QStringLiteral("ppDBBLOQUANT_C8")).value(i)});
        return lignes;
    }
};

// Makes a failed comparison readable, since GoogleTest would otherwise dump the bytes of each row.
// It is found through the namespace of LigneC8, so it has to stay in the same namespace as that
// type.
void PrintTo(const std::vector<LigneC8>& lignes, std::ostream* os) {
    for (const auto& l : lignes)
        *os << '[' << l.compte.toStdString() << ' ' << l.etat.toStdString() << ' ' << l.solde.toStdString()
            << ' ' << l.bloquant.toStdString() << ']';
}

// Puts in one establishment accounts that must be listed and accounts that must not. 401 carries
// 120 - 20 = 100 in debit against 'SNDEB' and is listed, while 404, with the same code, has 100 in
// credit and is not.
TEST_F(SensDesSoldes, AnAccountOfOneSenseWithTheOtherBalanceIsListed) {
    const QString debiteur = QStringLiteral("Solde anormalement DEBITEUR");
    const QString crediteur = QStringLiteral("Solde anormalement CREDITEUR");
    EtablissementEssai e(f);
    // Suppliers must not be in debit; the one in credit is right.
    Solde(e, Compte(e, QStringLiteral("401"), Reference(QStringLiteral("401"), {QStringLiteral("SNDEB")})),
          "120", "20");
    Solde(e, Compte(e, QStringLiteral("404"), Reference(QStringLiteral("404"), {QStringLiteral("SNDEB")})),
          "20", "120");
    // A blocking one, in credit from its opening balance on.
    const int banque =
        Compte(e, QStringLiteral("4091"),
               Reference(QStringLiteral("4091"), {QStringLiteral("CNCRD"), QStringLiteral("SBLQ")}));
    // The opening balance counts here: 30 brought forward and 15 for the year give the 45.00
    // expected below. Leaving out either origin would change the printed amount.
    Solde(e, banque, "0", "30", QStringLiteral("BE"));
    Solde(e, banque, "0", "15");
    // 419 falls under the exception root of 'SNCRD' (41, but 419): never listed.
    Solde(e, Compte(e, QStringLiteral("419"), Reference(QStringLiteral("419"), {QStringLiteral("SNCRD")})),
          "0", "70");
    // Two senses: a balance either way is wrong.
    Solde(e,
          Compte(e, QStringLiteral("4711"),
                 Reference(QStringLiteral("4711"), {QStringLiteral("CNDEB"), QStringLiteral("SNCRD")})),
          "5", "0");

    const auto module = Executer(e);
    // One blocking row is enough to make the whole control blocking: 4091, whose reference carries
    // 'SBLQ', prints "Oui" while the other two rows print "Non".
    EXPECT_EQ(module->Resultat(12).Resultat, ResultatBloquant);
    EXPECT_EQ(module->Resultat(12).Cas, 2);
    const ListeLue liste = LireListe(*module);
    EXPECT_EQ(Lignes(liste),
              (std::vector<LigneC8>{
                  {QStringLiteral("401"), debiteur, QStringLiteral("100.00"), QStringLiteral("Non")},
                  {QStringLiteral("4091"), crediteur, QStringLiteral("45.00"), QStringLiteral("Oui")},
                  {QStringLiteral("4711"), debiteur, QStringLiteral("5.00"), QStringLiteral("Non")}}));
    EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC8_Ano")),
              QStringLiteral("ANOMALIE(S) BLOQUANTE(S)"));
    // The state without anomaly and the state with anomalies are two separate elements, and just
    // one of them may be printed.
    EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC8")));
}

// Sub-accounts of a subdivided reference account are printed as one row under its number when their
// balances, and their opening balances, lean the same way; 'NRGRP' keeps them apart, except in the network
// that does not know it (CodeReseau 0).
TEST_F(SensDesSoldes, SubAccountsAreMergedWhenTheyLeanTheSameWay) {
    // Each sub-account's year (debit, credit) and opening balance (debit, credit).
    using Mouvements = std::array<const char*, 4>;
    struct Cas {
        const char* nom;
        Mouvements usagers;
        Mouvements familles;
        bool nonRegroupable;
        int reseau;
        std::vector<std::pair<QString, QString>> lignes; // account ("REF": the reference number), balance
    };
    // The printed balance includes the opening one. In the third case 4111 has 30 + 10 = 40 in
    // credit and 4112 has 52 - 40 = 12 in credit: both end in credit, but their opening balances
    // are 10 in credit and 40 in debit, which is enough to keep two rows. In the second case 4112
    // is in debit, which 'SNCRD' allows, so its 12 is neither listed nor taken off the 30 of 4111.
    const Cas cas[] = {
        {"both in credit",
         {"0", "30", "0", "0"},
         {"0", "12", "0", "0"},
         false,
         2,
         {{QStringLiteral("REF"), QStringLiteral("42.00")}}},
        {"one in credit, one in debit",
         {"0", "30", "0", "0"},
         {"12", "0", "0", "0"},
         false,
         2,
         {{QStringLiteral("4111"), QStringLiteral("30.00")}}},
        {"both in credit, their opening balances leaning apart",
         {"0", "30", "0", "10"},
         {"0", "52", "40", "0"},
         false,
         2,
         {{QStringLiteral("4111"), QStringLiteral("40.00")},
          {QStringLiteral("4112"), QStringLiteral("12.00")}}},
        {"never merged",
         {"0", "30", "0", "0"},
         {"0", "12", "0", "0"},
         true,
         2,
         {{QStringLiteral("4111"), QStringLiteral("30.00")},
          {QStringLiteral("4112"), QStringLiteral("12.00")}}},
        {"never merged, but not in this network",
         {"0", "30", "0", "0"},
         {"0", "12", "0", "0"},
         true,
         0,
         {{QStringLiteral("REF"), QStringLiteral("42.00")}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EtablissementEssai e(f);
        QStringList codes{QStringLiteral("SNCRD")};
        // Added beside 'SNCRD', not in its place: the accounts must still have an abnormal sense,
        // otherwise there would be no rows to keep apart.
        if (c.nonRegroupable)
            codes << QStringLiteral("NRGRP");
        // Clients must not be in credit.
        const int reference = Reference(QStringLiteral("411"), codes);
        for (const auto& [numero, m] :
             {std::pair{QStringLiteral("4111"), c.usagers}, std::pair{QStringLiteral("4112"), c.familles}}) {
            // Both accounts hang on the same reference account and are marked as subdivisions of
            // it, the condition for being merged under its number.
            const int compte = Compte(e, numero, reference, true);
            Solde(e, compte, m[0], m[1]);
            // The opening entry is posted even when both amounts are zero. Two zero opening
            // balances do not count as leaning apart: the first case still merges into 30 + 12 =
            // 42.
            Solde(e, compte, m[2], m[3], QStringLiteral("BE"));
        }
        // Set before the run, as the same data with 'NRGRP' gives two rows under 2 and one row
        // under 0. The last case leaves 0 behind, which TearDown puts back to 2.
        CodeReseau = c.reseau;
        const auto module = Executer(e);
        EXPECT_EQ(module->Resultat(12).Resultat, ResultatNonBloquant);
        std::vector<std::pair<QString, QString>> attendues;
        // The table of cases is written before the reference account exists, so "REF" is replaced
        // here by the number the account really has.
        for (const auto& [compte, solde] : c.lignes)
            attendues.emplace_back(compte == QLatin1String("REF") ? f.NumeroReference(reference) : compte,
                                   solde);
        const ListeLue liste = LireListe(*module);
        std::vector<std::pair<QString, QString>> lues;
        const QStringList comptes = liste.TextesDe(QStringLiteral("ppDBNUMERO_COMPTE_C8"));
        for (qsizetype i = 0; i < comptes.size(); ++i)
            lues.emplace_back(comptes.at(i), liste.TextesDe(QStringLiteral("ppDBSOLDE_C8")).value(i));
        EXPECT_EQ(lues, attendues);
    }
}

// The same credit balance of 100 as 404 in the test above, but alone: with nothing to list, the
// case is 1, the plain state is printed, and neither the table nor the anomaly heading appears.
TEST_F(SensDesSoldes, NoAbnormalBalance) {
    EtablissementEssai e(f);
    Solde(e, Compte(e, QStringLiteral("401"), Reference(QStringLiteral("401"), {QStringLiteral("SNDEB")})),
          "20", "120");
    const auto module = Executer(e);
    EXPECT_EQ(module->Resultat(12).Resultat, ResultatSansAnomalie);
    EXPECT_EQ(module->Resultat(12).Cas, 1);
    const ListeLue liste = LireListe(*module);
    EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC8")), PasDAnomalie);
    EXPECT_FALSE(liste.Montre(QStringLiteral("ppDBNUMERO_COMPTE_C8")));
    EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC8_Ano")));
}

// ---- Control 13
// ---------------------------------------------------------------------------------------------

// The year's debits of a payment-order account, less the reversed charges that the budget passed through it,
// against the manual payments made through it.
TEST_F(ControlesDixAQuinze, Control13ComparesThePaymentOrdersWithTheirAccount) {
    // The ledger side is the same in both cases and comes to 250; the manual payment alone varies,
    // 250 to agree and 220 to fall 30 short.
    struct Cas {
        const char* nom;
        const char* paiements;
        quint8 resultat;
        int cas;
        QString etat;
    };
    const Cas cas[] = {
        {"agree", "250", 0, 1, PasDAnomalie},
        {"a payment of 30 missing", "220", 1, 2,
         QStringLiteral(
             "A VERIFIER - NON BLOQUANT : DISCORDANCE ENTRE LES ORDRES DE PAIEMENTS ET LA BALANCE")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EtablissementEssai e(f);
        TBudgetEssai budget(f, e.Id());
        // 'PMLON' is given to 4671 and not to 515. The treasury account moves by the same amounts
        // on the opposite side, yet the printed table holds 4671 alone.
        const int ordres = e.Compte(QStringLiteral("4671"), {QStringLiteral("PMLON")});
        const int tresor = e.Compte(QStringLiteral("515"));
        // An opening debit of 100 that must not count: with it the balance side would be 350
        // instead of 250.
        e.Ecriture(QStringLiteral("BE"), {{ordres, M("100"), Montant()}, {tresor, Montant(), M("100")}});
        // Of this entry the debit of 300 counts in full; the credit of 10 is not taken off it.
        e.Ecriture(QStringLiteral("OP"), {{ordres, M("300"), M("10")}, {tresor, M("10"), M("300")}});
        // The 50 passed with "MX" is deducted, 300 - 50 = 250, while the 70 passed with "MD" on
        // the next line changes nothing. The two operations differ in origin and amount, so
        // deducting the wrong one would give 230.
        budget.OperationBudgetaire(QStringLiteral("MX"), QStringLiteral("6061"), "50", ordres);
        budget.OperationBudgetaire(QStringLiteral("MD"), QStringLiteral("6061"), "70", ordres);
        f.Inserer(QStringLiteral("PAIEMENTS_MANUELS"),
                  {{QStringLiteral("PAIEMENT_ID"), FixtureComptable::NouvelId()},
                   {QStringLiteral("COMPTE_LIAISON_ID"), ordres},
                   {QStringLiteral("MONTANT"), QString::fromLatin1(c.paiements)}});
        const auto module = Executer(e);
        EXPECT_EQ(module->Resultat(13).Resultat, c.resultat);
        EXPECT_EQ(module->Resultat(13).Cas, c.cas);
        const ListeLue liste = LireListe(*module);
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC10")), c.etat);
        // When the two sides agree no table is printed, so the row checks below apply to the
        // discrepancy alone.
        if (c.cas == 1) {
            EXPECT_FALSE(liste.Montre(QStringLiteral("ppDBNUMERO_COMPTE_C10")));
            continue;
        }
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBNUMERO_COMPTE_C10")),
                  QStringList{QStringLiteral("4671")});
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppDBTYPE_BALANCE_C10")), QStringLiteral("Débit"));
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppDBBALANCE_C10")), QStringLiteral("250.00"));
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppDBOPAI_C10")), QStringLiteral("220.00"));
        // Balance less payments, 250 - 220, so a missing payment gives a positive difference.
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppDBDIFFERENCE_C10")), QStringLiteral("30.00"));
    }
}

// ---- Control 14
// ---------------------------------------------------------------------------------------------

// An establishment and the annex budget attached to it: the establishment's liaison account (a
// sub-account of 185) and treasury account (1851) against the annex budget's first 'LIAET' and 'TRSRV'
// accounts.
class ComptesDeLiaison : public ControlesDixAQuinze {
protected:
    void SetUp() override {
        // The base set-up comes first because creating the pair already writes to the database.
        ControlesDixAQuinze::SetUp();
        CreerPaire();
    }

    // A new establishment and its annex budget, paired.
    void CreerPaire() {
        // Can be called again during a test: the fields then describe the latest pair, and the
        // rows of the earlier one remain under identifiers of their own.
        principal = std::make_unique<EtablissementEssai>(f);
        annexe = FixtureComptable::NouvelEtablissement();
        f.Etablissement(annexe, QStringLiteral("0690001A"), 3);
        liaison = principal->Compte(QStringLiteral("1852"));
        tresorerie = principal->Compte(QStringLiteral("1851"));
        liaisonAnnexe = f.Compte(annexe, QStringLiteral("185"),
                                 f.CompteReference(QStringLiteral("185"), {QStringLiteral("LIAET")}));
        tresorerieAnnexe = f.Compte(annexe, QStringLiteral("1851"),
                                    f.CompteReference(QStringLiteral("1851"), {QStringLiteral("TRSRV")}));
        // Inserted last, as it needs the identifiers of both establishments and of the two
        // accounts. It names the accounts of the establishment; those of the annex budget are not
        // in the row and are recognised by the codes of their reference accounts.
        f.Inserer(QStringLiteral("SACD_SANS_PJ"), {{QStringLiteral("SACD_ID"), annexe},
                                                   {QStringLiteral("ETABLISSEMENT_ID"), principal->Id()},
                                                   {QStringLiteral("COMPTE_CG_ID"), tresorerie},
                                                   {QStringLiteral("COMPTE_LIAISON_ID"), liaison}});
    }

public:
    // Public, with Mouvement and the fields, because the cases of a test reach them from lambdas
    // through a ComptesDeLiaison reference, which a class derived from the fixture may not do with
    // protected members.
    void Modifier(const QString& sql, const QVariantMap& valeurs) { f.Executer(sql, valeurs); }
    // Posts a single line without a counterpart, so that a test moves the account it names and no
    // other.
    void Mouvement(const QString& etablissement, int compte, const char* debit, const char* credit) {
        f.Ecriture(etablissement, QStringLiteral("OD"), {{compte, M(debit), M(credit)}});
    }

    std::unique_ptr<EtablissementEssai> principal;
    QString annexe;
    int liaison = 0, tresorerie = 0, liaisonAnnexe = 0, tresorerieAnnexe = 0;
};

TEST_F(ComptesDeLiaison, EachSideOfAPairMirrorsTheOther) {
    // The liaison agrees; the annex budget's treasury credit is 20 short of the establishment's debit.
    Mouvement(principal->Id(), liaison, "100", "0");
    Mouvement(annexe, liaisonAnnexe, "0", "100");
    Mouvement(principal->Id(), tresorerie, "0", "70");
    Mouvement(annexe, tresorerieAnnexe, "50", "0");
    const auto module = Executer(*principal);
    EXPECT_EQ(module->Resultat(14).Resultat, ResultatBloquant);
    const ListeLue liste = LireListe(*module);
    const QString nomPrincipal = QStringLiteral("Établissement ") + principal->Id();
    const QString nomAnnexe = QStringLiteral("Établissement ") + annexe;
    // The liaison pair is absent from the table because 100 in debit faces 100 in credit. The
    // treasury pair is printed as two rows, the establishment first, then its annex budget.
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBETABLISSEMENT_C11")),
              (QStringList{nomPrincipal, nomAnnexe}));
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBCOMPTES_C11")),
              (QStringList{QStringLiteral("1851"), QStringLiteral("1851")}));
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBDEBIT_C11")),
              (QStringList{QStringLiteral("0.00"), QStringLiteral("50.00")}));
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBCREDIT_C11")),
              (QStringList{QStringLiteral("70.00"), QStringLiteral("0.00")}));
    // D1 - C2 and D2 - C1.
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBDIFFERENCE_C11")),
              (QStringList{QStringLiteral("0.00"), QStringLiteral("-20.00")}));
    EXPECT_EQ(liste.Textes.value(QStringLiteral("ppSousRapportC11_Entete")),
              QStringLiteral("Opérations de l'exercice"));
    EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC11_Ano")), QStringLiteral("ANOMALIE BLOQUANTE"));
    EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC11")));
}

TEST_F(ComptesDeLiaison, TheAnnexBudgetFindsItsPairAndAMissingAccountCountsZero) {
    // Seen from the annex budget, whose liaison account has no line: "181" and zeros stand for it.
    Mouvement(principal->Id(), liaison, "100", "0");
    Mouvement(principal->Id(), tresorerie, "0", "70");
    Mouvement(annexe, tresorerieAnnexe, "70", "0");
    // The annex budget is known by its identifier alone, not as an EtablissementEssai, so it is
    // entered and the module run here without going through Executer.
    f.Entrer(annexe);
    auto module = std::make_unique<TdmAssistControles>();
    module->ExecuterControles();
    EXPECT_EQ(module->Resultat(14).Resultat, ResultatBloquant);
    const ListeLue liste = LireListe(*module);
    // The establishment still comes first although the run starts from the annex budget. Its
    // liaison debit of 100 faces a credit of zero, hence 100.00; the annex debit of zero faces a
    // credit of zero, hence 0.00. The treasury pair agrees at 70 and is not printed.
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBCOMPTES_C11")),
              (QStringList{QStringLiteral("1852"), QStringLiteral("181")}));
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBDIFFERENCE_C11")),
              (QStringList{QStringLiteral("100.00"), QStringLiteral("0.00")}));
}

TEST_F(ComptesDeLiaison, WhatTheControlHasToCompare) {
    struct Cas {
        const char* nom;
        std::function<void(ComptesDeLiaison&)> donnees;
        bool duPrincipal; // run for the establishment, else for another one without annex budget
        quint8 resultat;
        QString etat;
    };
    // Apart from the first case, the cases reach the same "SANS OBJET" by different ways: no pair
    // at all, or a pair that the control must set aside because of what its rows contain.
    const Cas cas[] = {
        {"both pairs agree",
         [](ComptesDeLiaison& t) {
             // Entries are posted on the liaison accounts alone. The treasury accounts have no
             // movement on either side, and zero against zero counts as agreement.
             t.Mouvement(t.principal->Id(), t.liaison, "100", "0");
             t.Mouvement(t.annexe, t.liaisonAnnexe, "0", "100");
         },
         true, 0, QStringLiteral("AUCUNE ANOMALIE CONSTATEE")},
        {"no annex budget", [](ComptesDeLiaison&) {}, false, 3,
         QStringLiteral("SANS OBJET : Pas de budget Annexe associé")},
        {"an annex budget without general accounting",
         [](ComptesDeLiaison& t) {
             t.Modifier(
                 QStringLiteral("UPDATE ETABLISSEMENTS SET COMPTA_GENE = 'N' WHERE ETABLISSEMENT_ID = :E"),
                 {{QStringLiteral("E"), t.annexe}});
         },
         true, 3, QStringLiteral("SANS OBJET : Pas de budget Annexe associé")},
        {"a pair naming neither account",
         [](ComptesDeLiaison& t) {
             t.Modifier(QStringLiteral("UPDATE SACD_SANS_PJ SET COMPTE_CG_ID = NULL, COMPTE_LIAISON_ID = NULL"
                                       " WHERE SACD_ID = :E"),
                        {{QStringLiteral("E"), t.annexe}});
         },
         true, 3, QStringLiteral("SANS OBJET : Pas de budget Annexe associé")},
        // A structure type that names no side of a pair (NULL reads 0): nothing to compare, and no query
        // without its key column.
        {"a structure type NULL",
         [](ComptesDeLiaison& t) {
             t.Modifier(QStringLiteral(
                            "UPDATE ETABLISSEMENTS SET TYPE_STRUCTURE = NULL WHERE ETABLISSEMENT_ID = :E"),
                        {{QStringLiteral("E"), t.principal->Id()}});
         },
         true, 3, QStringLiteral("SANS OBJET : Pas de budget Annexe associé")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The cases alter the rows of the pair, so each one starts from a new pair. The case's own
        // changes must come after this call, since they use the identifiers it has just stored in
        // the fields.
        CreerPaire();
        c.donnees(*this);
        // Has no row in SACD_SANS_PJ, either as establishment or as annex budget, which is what
        // the case "no annex budget" needs.
        EtablissementEssai autre(f);
        const auto module = Executer(c.duPrincipal ? *principal : autre);
        EXPECT_EQ(module->Resultat(14).Resultat, c.resultat);
        const ListeLue liste = LireListe(*module);
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC11")), c.etat);
        EXPECT_FALSE(liste.Montre(QStringLiteral("ppDBCOMPTES_C11")));
        // Having nothing to compare must stay silent: the state text is the sole sign of it. The
        // recorder is not emptied between cases, so a message from an earlier one would show here
        // too.
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// ---- Control 15
// ---------------------------------------------------------------------------------------------

TEST_F(ControlesDixAQuinze, Control15ComparesTheResultAndTheCafOfBothAccountings) {
    // The case number does not tell agreement from discrepancy, as both give 2; the result level
    // does. The last two cases have the same data and differ only in the manual flag, which stops
    // the comparison before the difference is reported.
    struct Cas {
        const char* nom;
        bool produitHorsBudget;
        bool manuel;
        quint8 resultat;
        int cas;
    };
    const Cas cas[] = {
        {"agree", false, false, 0, 2},
        {"a product entered without its order", true, false, 2, 2},
        {"classes 6 and 7 balanced by hand", true, true, 1, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EtablissementEssai e(f);
        TBudgetEssai budget(f, e.Id());
        const int tiers = e.Compte(QStringLiteral("4111"));
        // A receipt of 300 and a mandate of 100 on the operating section, and 40 of depreciation: a
        // calculated charge ('CAFD') that the self-financing capacity adds back, mandated on the plan's
        // number of its account.
        e.Ecriture(QStringLiteral("RC"),
                   {{tiers, M("300"), Montant()}, {e.Compte(QStringLiteral("7061")), Montant(), M("300")}});
        // Repeats in the budget the 300 just posted in the ledger. The two accountings are fed
        // separately, so an amount has to be entered on both sides for the control to find them
        // equal.
        budget.Recette(budget.Imputation(budget.Service(QStringLiteral("G"), QStringLiteral("R")),
                                         QStringLiteral("7061")),
                       "300");
        const int depenses = budget.Service(QStringLiteral("S"), QStringLiteral("D"));
        e.Ecriture(QStringLiteral("MD"),
                   {{e.Compte(QStringLiteral("6061")), M("100"), Montant()}, {tiers, Montant(), M("100")}});
        budget.Liquidation(budget.Imputation(depenses, QStringLiteral("6061")), "100");
        const int dotations = f.CompteReference(QStringLiteral("6811"), {}, {QStringLiteral("CAFD")});
        // The account is created on the reference carrying 'CAFD', not through e.Compte as the
        // others are, so that the ledger side also recognises the 40 as a calculated charge.
        e.Ecriture(QStringLiteral("MD"),
                   {{f.Compte(e.Id(), QStringLiteral("6811"), dotations), M("40"), Montant()},
                    {tiers, Montant(), M("40")}});
        budget.Liquidation(budget.Imputation(depenses, f.NumeroReference(dotations)), "40");
        // Goes to the ledger without a matching budget.Recette, so the general accounting gains 25
        // and the budget stays where it was.
        if (c.produitHorsBudget)
            e.Ecriture(QStringLiteral("OD"),
                       {{tiers, M("25"), Montant()}, {e.Compte(QStringLiteral("7061")), Montant(), M("25")}});

        const auto module = Executer(e, c.manuel);
        EXPECT_EQ(module->Resultat(15).Resultat, c.resultat);
        EXPECT_EQ(module->Resultat(15).Cas, c.cas);
        const ListeLue liste = LireListe(*module);
        // Expected in both layouts, with or without anomaly, even though no reversal is posted
        // here.
        const QString extournes =
            QStringLiteral("Les éventuelles opérations d'extourne sont prises en compte dans les calculs.");
        switch (c.resultat) {
        case 0:
            // Result: 300 - 100 - 40 = 160. The self-financing capacity adds the depreciation
            // back: 160 + 40 = 200.
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplMntResultatC13A")), QStringLiteral("160.00"));
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplMntCafC13A")), QStringLiteral("200.00"));
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplExtournesC13A")), extournes);
            EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC13A")), PasDAnomalie);
            EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC13B")));
            break;
        case 2:
            // The general accounting gives 325 - 140 = 185 and a capacity of 185 + 40 = 225. The
            // budget stays at 160 and 200, so both differences are the 25 entered without its
            // order.
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplMntResultatGeneraleC13B")),
                      QStringLiteral("185.00"));
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplMntResultatBudgetaireC13B")),
                      QStringLiteral("160.00"));
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplMntResultatDifferenceC13B")),
                      QStringLiteral("25.00"));
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplMntCafGeneraleC13B")), QStringLiteral("225.00"));
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplMntCafBudgetaireC13B")),
                      QStringLiteral("200.00"));
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplMntCafDifferenceC13B")), QStringLiteral("25.00"));
            EXPECT_EQ(liste.Textes.value(QStringLiteral("pplExtournesC13B")), extournes);
            EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC13B")),
                      QStringLiteral("ANOMALIE BLOQUANTE"));
            EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC13A")));
            break;
        // The ledger is 25 above the budget here too, but neither comparison is printed: once
        // classes 6 and 7 have been balanced by hand, the control declares itself impossible.
        default:
            EXPECT_EQ(liste.Textes.value(QStringLiteral("ppEtat_C13")),
                      QStringLiteral("CONTROLE IMPOSSIBLE : Solde des classes 6 et 7 effectué manuellement"));
            EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC13A")));
            EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC13B")));
            break;
        }
    }
}

} // namespace
