// Times the prior controls over the large demo year, for the establishment with the most ledger lines
// (or the one given): each control beside the best single SQL query that gives the same figures (both
// printed, with their ratio), then the whole run of the 22 controls with its progress and the result of
// each control, the ten numbers of the stamp, and the whole run for every establishment of the agency in
// turn.
//   bench_controles [--repetitions N] [--etablissement ID] [--pdf FILE]
// Goals: each control under 100 ms and within 1.5 times its query; the whole run under 5 s, the progress
// moving once per control. --pdf keeps the results list. The test server is the one the ORDANEL_TEST_DB_*
// variables name (bench/README.md).

#include "MedianeBench.h"
#include "SessionBench.h"

#include "MessageKelm.h"
#include "ModeleModule.h"
#include "ReferencesControles.h"
#include "RenduPdf.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmAssistControles10a15.h"
#include "UdmAssistControles17a20.h"
#include "UdmAssistControles19.h"
#include "UdmAssistControles1a5.h"
#include "UdmAssistControles6a22.h"
#include "UdmAssistControles7a9.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// Counts and sums share this format, so a line of results shows its values in the order of the
// figures vector, separated by single spaces.
QString Textes(const std::vector<Montant>& montants) {
    QStringList textes;
    for (const Montant& m : montants)
        textes << m.versTexte(2);
    return textes.join(QLatin1Char(' '));
}

// Every column of the first row of a query, as amounts.
std::vector<Montant> ValeursRequete(const QSqlDatabase& connexion, const QString& sql,
                                    const QString& etablissement) {
    // The SQL must take the establishment through :E and nothing else, as that is the one value
    // bound here.
    QSqlQuery requete(connexion);
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":E"), etablissement}});
    std::vector<Montant> valeurs;
    // Only the first row is read, so a query must gather its answer into one row. With no row the
    // vector stays empty, and the comparison in main then reports a difference from any figures
    // that are not empty.
    if (requete.next())
        for (int i = 0; i < requete.record().count(); ++i)
            valeurs.push_back(Montant::depuisSql(requete.value(i)));
    return valeurs;
}

// A control, the figures its check leaves, and the single query that gives them.
struct TMesure {
    // Sort key of the table, argument of ExecuterControle and the test that singles out control
    // 21, so it must be the module's own number for the control.
    int numero;
    // Reads what the last run of the control left in the module, so it must be called after
    // ExecuterControle. The values must come in the same number and order as the columns of
    // requete, since main compares the two vectors position by position.
    std::function<std::vector<Montant>(const TdmAssistControles&)> figures;
    QString requete;
};

// The unit of controls of class T of the module.
template <class T> const T& Groupe(const TdmAssistControles& module) {
    // A module without a unit of class T makes the bench stop at once here, rather than go on to
    // dereference a null pointer.
    const T* groupe = module.Groupe<T>();
    if (!groupe)
        std::abort();
    return *groupe;
}

// Turns a count into an amount so that it can stand in the same vector as the sums and be compared
// with a COUNT(*) column read by ValeursRequete.
Montant Nombre(qsizetype n) {
    return Montant::depuisEntier(n);
}

// Control 1 or 2: the balance's debit and credit, the journal's (waiting entries plus printed journals).
QString RequeteBalanceJournal(const char* valeurs) {
    // Each side of the comma join is an aggregate without GROUP BY, so each gives exactly one row
    // and the join gives one too. Lines of entries with no printed journal are summed directly;
    // the printed journals add their TOTAL to both debit and credit. With 100 waiting on each side
    // and journals of 900, columns three and four are both 1000. The IFNULLs matter: a NULL
    // waiting sum would otherwise wipe out the journals' total. Both %1 markers take the same
    // value.
    return QStringLiteral(
               "SELECT B.D1, B.C1, IFNULL(B.DE, 0) + IFNULL(J.T, 0), IFNULL(B.CE, 0) + IFNULL(J.T, 0) FROM"
               " (SELECT SUM(LEC.DEBIT) D1, SUM(LEC.CREDIT) C1,"
               " SUM(CASE WHEN ECR.JOURNAL_GENERAL_ID IS NULL THEN LEC.DEBIT END) DE,"
               " SUM(CASE WHEN ECR.JOURNAL_GENERAL_ID IS NULL THEN LEC.CREDIT END) CE"
               " FROM ECRITURES ECR JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
               " WHERE ECR.ETABLISSEMENT_ID = :E AND ECR.VALEURS = '%1') B,"
               " (SELECT SUM(TOTAL) T FROM JOURNAUX_GENERAUX WHERE ETABLISSEMENT_ID = :E AND VALEURS = '%1') "
               "J")
        .arg(QLatin1String(valeurs));
}

// The functions an account's reference account carries, counted.
const QString Fonctions =
    QStringLiteral(" LEFT JOIN (SELECT COMPTE_REFERENCE_ID, SUM(FONCTION_ID = 'BLOUV') BLOUV, "
                   "SUM(FONCTION_ID = 'PCHAR') PCHAR,"
                   " SUM(FONCTION_ID = 'VALIN') VALIN, SUM(FONCTION_ID IN ('VALIN', 'BLCLO', 'BLOUV')) HORS"
                   " FROM FONCTION_COMPTE GROUP BY COMPTE_REFERENCE_ID) F ON F.COMPTE_REFERENCE_ID = "
                   "CCG.COMPTE_REFERENCE_ID");
// Fixes the aliases CCG, LEC and ECR that the SELECT lists, Fonctions and the WHERE clauses rely
// on, so Fonctions must come after it in the text. It has no filter of its own: each query adds
// the condition on :E. The inner joins leave out accounts without lines.
const QString LignesEtablissement =
    QStringLiteral(" FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                   " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID");

// Each entry pairs a reader with a query whose columns follow the same order: for controls 1 and
// 2, debit and credit of the balance, then debit and credit of the journal. Changing one side
// means changing the other.
std::vector<TMesure> Mesures() {
    return {
        {1,
         [](const TdmAssistControles& m) {
             const auto& t = Groupe<TControles1a5>(m).TotauxC1();
             return std::vector<Montant>{t.D1, t.C1, t.D2, t.C2};
         },
         RequeteBalanceJournal("G")},
        {2,
         [](const TdmAssistControles& m) {
             const auto& t = Groupe<TControles1a5>(m).TotauxC2();
             return std::vector<Montant>{t.D1, t.C1, t.D2, t.C2};
         },
         RequeteBalanceJournal("I")},
        // The accounts whose balance differs from their last card plus their lines not yet on a card: how
        // many, and the sums of the debit and credit differences.
        {3,
         [](const TdmAssistControles& m) {
             // The list holds just the accounts in difference, which the query finds with D <> FD
             // OR C <> FC. An account with debits of 500, a last card at 300 and 150 not yet on a
             // card has FD = 450 and adds 50. The card's total is taken with MAX because the join
             // repeats it on each line of the account; SUM would multiply it.
             const TControles1a5& c = Groupe<TControles1a5>(m);
             Montant debit, credit;
             for (const TDonneesReportC9& l : c.ComptesC9()) {
                 debit += l.DifferenceDebit;
                 credit += l.DifferenceCredit;
             }
             return std::vector<Montant>{Montant::depuisEntier(c.ComptesC9().size()), debit, credit};
         },
         QStringLiteral(
             "SELECT COUNT(*), SUM(ABS(D - FD)), SUM(ABS(C - FC)) FROM (SELECT IFNULL(SUM(LEC.DEBIT), 0) D,"
             " IFNULL(SUM(LEC.CREDIT), 0) C,"
             " IFNULL(MAX(FDC.TOTAL_DEBITEUR), 0) + IFNULL(SUM(CASE WHEN LEC.FICHE_DE_COMPTE_ID IS NULL THEN "
             "LEC.DEBIT END), 0) FD,"
             " IFNULL(MAX(FDC.TOTAL_CREDITEUR), 0) + IFNULL(SUM(CASE WHEN LEC.FICHE_DE_COMPTE_ID IS NULL "
             "THEN LEC.CREDIT END), 0) FC"
             " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
             " LEFT JOIN FICHES_DE_COMPTE FDC ON FDC.COMPTE_CG_ID = CCG.COMPTE_CG_ID AND FDC.NUMERO_FICHE ="
             " (SELECT MAX(NUMERO_FICHE) FROM FICHES_DE_COMPTE WHERE COMPTE_CG_ID = CCG.COMPTE_CG_ID)"
             " WHERE CCG.ETABLISSEMENT_ID = :E GROUP BY CCG.COMPTE_CG_ID) T WHERE D <> FD OR C <> FC")},
        {4,
         [](const TdmAssistControles& m) {
             // The first pair sums the lines of BLOUV accounts, the second the opening entries of
             // accounts outside the three functions counted in HORS. There the factor 1 - HORS
             // keeps a line of an account with none of them (1 - 0 = 1) and cancels one with a
             // single such function (1 - 1 = 0). IFNULL covers accounts with no function row, for
             // which the LEFT JOIN gives NULL.
             const auto t = Groupe<TControles1a5>(m).TotauxC4();
             return std::vector<Montant>(t.begin(), t.end());
         },
         QStringLiteral(
             "SELECT IFNULL(SUM(CASE WHEN F.BLOUV > 0 THEN LEC.DEBIT * F.BLOUV END), 0),"
             " IFNULL(SUM(CASE WHEN F.BLOUV > 0 THEN LEC.CREDIT * F.BLOUV END), 0),"
             " IFNULL(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.DEBIT * (1 - IFNULL(F.HORS, 0)) END), 0),"
             " IFNULL(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.CREDIT * (1 - IFNULL(F.HORS, 0)) END), 0)") +
             LignesEtablissement + Fonctions + QStringLiteral(" WHERE CCG.ETABLISSEMENT_ID = :E")},
        {5,
         [](const TdmAssistControles& m) {
             // The condition F.VALIN > 0 limits both pairs to opening entries on VALIN accounts.
             // Those that also carry PCHAR fall in the first pair, the others in the second: a
             // debit of 80 with PCHAR = 0 adds 80 * 0 to the first sum and 80 to the third.
             const auto t = Groupe<TControles1a5>(m).TotauxC5();
             return std::vector<Montant>(t.begin(), t.end());
         },
         QStringLiteral("SELECT IFNULL(SUM(LEC.DEBIT * F.PCHAR), 0), IFNULL(SUM(LEC.CREDIT * F.PCHAR), 0),"
                        " IFNULL(SUM(CASE WHEN F.PCHAR = 0 THEN LEC.DEBIT * F.VALIN END), 0),"
                        " IFNULL(SUM(CASE WHEN F.PCHAR = 0 THEN LEC.CREDIT * F.VALIN END), 0)") +
             LignesEtablissement + Fonctions +
             QStringLiteral(" WHERE CCG.ETABLISSEMENT_ID = :E AND ECR.ORIGINE = 'BE' AND F.VALIN > 0")},
    };
}

// The lines of the establishment's accounts whose reference account carries a function, summed by account:
// all of them (D, C) and the opening entries' (BD, BC).
QString SommesFonction(const char* fonction) {
    // The function is tested with IN rather than a join, so that an account's lines are not
    // repeated if its reference account matches more than once. The text is meant to be wrapped as
    // a derived table, where D - BD is the year's own debit and C - BC its credit. The arg call
    // applies to the last literal alone, the one that holds %1.
    return QStringLiteral(
               "SELECT CCG.COMPTE_CG_ID, IFNULL(SUM(LEC.DEBIT), 0) D, IFNULL(SUM(LEC.CREDIT), 0) C,"
               " IFNULL(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.DEBIT END), 0) BD,"
               " IFNULL(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.CREDIT END), 0) BC") +
           LignesEtablissement +
           QStringLiteral(" WHERE CCG.ETABLISSEMENT_ID = :E AND CCG.COMPTE_REFERENCE_ID IN (SELECT"
                          " COMPTE_REFERENCE_ID FROM FONCTION_COMPTE WHERE FONCTION_ID = '%1')"
                          " GROUP BY CCG.COMPTE_CG_ID")
               .arg(QLatin1String(fonction));
}

// The balance of the establishment's accounts whose number begins with the root that column `colonne` of
// the depreciation table gives.
QString SoldeRacine(const char* colonne, const char* sens) {
    // A correlated subquery: it is valid only inside a query that names the depreciation table
    // DEP. A root of 21 takes in 211 and 2154 alike; a NULL root makes the pattern NULL, matches
    // nothing and gives 0. The LIKE wildcard survives the arg call because a % followed by a quote
    // is not a place marker.
    return QStringLiteral("(SELECT IFNULL(SUM(%2), 0) FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON"
                          " LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID WHERE CCG.ETABLISSEMENT_ID = :E"
                          " AND CCG.NUMERO LIKE CONCAT(DEP.%1, '%'))")
        .arg(QLatin1String(colonne), QLatin1String(sens));
}

// The sums of one side of the lines of the stock or variation account `compte`, the entries of the
// origins given left out.
QString SommeStock(const char* colonne, const char* compte, const char* origines) {
    // `compte` is an SQL expression on the outer query, such as CCG2.COMPTE_CG_ID, and `origines`
    // a list already in quotes. The aliases L and E keep clear of those outside. The IS NULL test
    // is needed because NULL NOT IN (...) is NULL, which would drop the entries that have no
    // origin.
    return QStringLiteral("(SELECT IFNULL(SUM(L.%1), 0) FROM LIGNES_ECRITURES L JOIN ECRITURES E ON"
                          " E.ECRITURE_ID = L.ECRITURE_ID AND (E.ORIGINE IS NULL OR E.ORIGINE NOT IN (%3))"
                          " WHERE L.COMPTE_CG_ID = %2)")
        .arg(QLatin1String(colonne), QLatin1String(compte), QLatin1String(origines));
}

// Each side has its own IFNULL because a NULL on one side would make the whole difference NULL and
// SUM would skip the line. A debit of 80 with a NULL credit gives 80 here and -80 in the opposite
// expression below.
const char* const DebitMoinsCredit = "IFNULL(LEC.DEBIT, 0) - IFNULL(LEC.CREDIT, 0)";
const char* const CreditMoinsDebit = "IFNULL(LEC.CREDIT, 0) - IFNULL(LEC.DEBIT, 0)";

// Controls 7 to 15 (their queries: bench/support/ReferencesControles.cpp).
std::vector<TMesure> MesuresBudget() {
    // These readers depend on the column order of queries written in another unit: adding,
    // removing or moving a figure here must be matched there, or main prints a difference although
    // the control is unchanged.
    return {
        {7,
         [](const TdmAssistControles& m) {
             const TControles7a9& c = Groupe<TControles7a9>(m);
             const auto& r = c.ResultatAnterieur();
             return std::vector<Montant>{r.Ouverture, r.Mouvements, r.Affectations};
         },
         ReferencesControles::Controle7()},
        {8,
         [](const TdmAssistControles& m) {
             const TControles7a9& c = Groupe<TControles7a9>(m);
             // Of the abnormal balances only the number is compared, while the working capital
             // figures are compared as amounts.
             const auto& f = c.FondsDeRoulement();
             return std::vector<Montant>{
                 Nombre(f.SoldesAnormaux.size()), f.FdrN1, f.FdrN, f.Variation, f.VariationBudgetaire,
                 f.OperationsNonBudgetaires};
         },
         ReferencesControles::Controle8()},
        {9,
         [](const TdmAssistControles& m) {
             const TControles7a9& c = Groupe<TControles7a9>(m);
             const auto& t = c.Classes67();
             // The gaps are folded into one sum, set beside the number of rows, so that a row too
             // many or too few shows even when its difference is zero.
             Montant differences;
             for (const TDonneesReportC6& e : t.Ecarts)
                 differences += e.Difference;
             return std::vector<Montant>{t.T6D, t.T6C, t.T7D, t.T7C, Nombre(t.Ecarts.size()), differences};
         },
         ReferencesControles::Controle9()},
        {10,
         [](const TdmAssistControles& m) {
             const TControles10a15& c = Groupe<TControles10a15>(m);
             return std::vector<Montant>{Nombre(c.Services().Depenses), Nombre(c.Services().EnDepassement)};
         },
         ReferencesControles::Controle10()},
        {11,
         [](const TdmAssistControles& m) {
             const TControles10a15& c = Groupe<TControles10a15>(m);
             return std::vector<Montant>{c.Contributions().N6588, c.Contributions().N7588};
         },
         ReferencesControles::Controle11()},
        {12,
         [](const TdmAssistControles& m) {
             const TControles10a15& c = Groupe<TControles10a15>(m);
             Montant soldes;
             // Kept as an integer while the loop runs and turned into an amount at the end, as the
             // third figure. It counts the blocking rows among those listed, so it cannot exceed
             // the first figure.
             qsizetype bloquants = 0;
             for (const TDonneesReportC8& l : c.SoldesAnormaux()) {
                 soldes += l.Solde;
                 bloquants += l.Bloquant ? 1 : 0;
             }
             return std::vector<Montant>{Nombre(c.SoldesAnormaux().size()), soldes, Nombre(bloquants)};
         },
         ReferencesControles::Controle12()},
        {13,
         [](const TdmAssistControles& m) {
             const TControles10a15& c = Groupe<TControles10a15>(m);
             // The two sides are summed apart rather than as one difference, so an error that
             // shifts both by the same amount still shows against the query.
             Montant balance, ordres;
             for (const TDonneesReportC10& l : c.OrdresPaiement()) {
                 balance += l.Balance;
                 ordres += l.OrdresPaiement;
             }
             return std::vector<Montant>{Nombre(c.OrdresPaiement().size()), balance, ordres};
         },
         ReferencesControles::Controle13()},
        {14,
         [](const TdmAssistControles& m) {
             const TControles10a15& c = Groupe<TControles10a15>(m);
             Montant differences;
             for (const TLigneC11& l : c.Liaisons())
                 differences += l.Difference;
             return std::vector<Montant>{Nombre(c.Liaisons().size()), differences};
         },
         ReferencesControles::Controle14()},
        {15,
         [](const TdmAssistControles& m) {
             const TControles10a15& c = Groupe<TControles10a15>(m);
             const auto& r = c.ResultatCaf();
             return std::vector<Montant>{r.ResultatGeneral, r.CafGenerale, r.ResultatBudgetaire,
                                         r.CafBudgetaire};
         },
         ReferencesControles::Controle15()},
    };
}

// Controls 6 and 16 to 22.
std::vector<TMesure> MesuresSoldes() {
    // Control 6 stands out of sequence here; main sorts the whole table by number before it runs
    // anything. In control 18, accounts in 237 and 238 also match the 23 root, so they count on
    // both sides: a debit of 50 and a credit of 20 on such an account give 50 - 20 = 30. Accounts
    // in 139 pass the WHERE clause through the 13 root, but the CASE then leaves their credits
    // out.
    return {
        // The inactive-value accounts: how many, and the eight totals of the list.
        {6,
         [](const TdmAssistControles& m) {
             const TControles6a22& c = Groupe<TControles6a22>(m);
             // The last two totals are built account by account with GREATEST, so opposite
             // balances do not offset each other: one account 30 in debit and another 20 in credit
             // give 30 and 20, not 10 and 0. An empty list must give nine zeros, hence the IFNULL
             // around each sum.
             const TDonneesReportC20& t = c.TotauxC20();
             return std::vector<Montant>{Nombre(c.ComptesC20().size()),
                                         t.DebitOuverture,
                                         t.DebitExercice,
                                         t.DebitTotal,
                                         t.CreditOuverture,
                                         t.CreditExercice,
                                         t.CreditTotal,
                                         t.SoldeDebiteur,
                                         t.SoldeCrediteur};
         },
         QStringLiteral("SELECT COUNT(*), IFNULL(SUM(BD), 0), IFNULL(SUM(D - BD), 0), IFNULL(SUM(D), 0),"
                        " IFNULL(SUM(BC), 0), IFNULL(SUM(C - BC), 0), IFNULL(SUM(C), 0),"
                        " IFNULL(SUM(GREATEST(D - C, 0)), 0), IFNULL(SUM(GREATEST(C - D, 0)), 0) FROM (") +
             SommesFonction("VALIN") + QStringLiteral(") T")},
        // The assets and their amortisation, the roots of the depreciation table, the anomalies.
        {16,
         [](const TdmAssistControles& m) {
             // Row 0 holds the establishment's overall assets and amortisation and the rows after
             // it come from the depreciation table, which is why this loop starts at 1. On an
             // empty list value(0) returns a default row, where at(0) would be out of range.
             const QList<TLigneC17>& lignes = Groupe<TControles6a22>(m).LignesC17();
             Montant valeurs, depreciations, anomalies;
             for (qsizetype i = 1; i < lignes.size(); ++i) {
                 valeurs += lignes.at(i).SoldeI;
                 depreciations += lignes.at(i).SoldeA;
             }
             // This pass does include row 0: a row counts once when its Resultat text is not
             // empty. The query matches it with (A.A > A.I), worth 0 or 1, plus the number of
             // depreciation rows with a negative side or more depreciation than value. A row with
             // VI = 1000 and DP = 1200 adds 1.
             for (const TLigneC17& l : lignes)
                 anomalies += Nombre(l.Resultat.isEmpty() ? 0 : 1);
             return std::vector<Montant>{lignes.value(0).SoldeI, lignes.value(0).SoldeA, valeurs,
                                         depreciations, anomalies};
         },
         QStringLiteral("SELECT A.I, A.A, P.VI, P.DP, (A.A > A.I) + P.N FROM"
                        " (SELECT IFNULL(SUM(CASE WHEN AUC.AUTORISATION_ID = 'IMMOB' THEN %1 END), 0) I,"
                        " IFNULL(SUM(CASE WHEN AUC.AUTORISATION_ID = 'AMDPI' THEN %2 END), 0) A"
                        " FROM COMPTES_CG CCG JOIN AUTORISE_COMPTE AUC ON AUC.COMPTE_REFERENCE_ID ="
                        " CCG.COMPTE_REFERENCE_ID AND AUC.AUTORISATION_ID IN ('IMMOB', 'AMDPI')"
                        " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                        " WHERE CCG.ETABLISSEMENT_ID = :E) A,"
                        " (SELECT IFNULL(SUM(VI), 0) VI, IFNULL(SUM(DP), 0) DP,"
                        " IFNULL(SUM(VI < 0 OR DP < 0 OR DP > VI), 0) N FROM"
                        " (SELECT %3 VI, %4 DP FROM DEPRECIATIONS DEP) R) P")
             .arg(QLatin1String(DebitMoinsCredit), QLatin1String(CreditMoinsDebit),
                  SoldeRacine("VALEUR_INITIALE", DebitMoinsCredit),
                  SoldeRacine("DEPRECIATION", CreditMoinsDebit))},
        // The rows kept: both sides carried forward, or none.
        {17,
         [](const TdmAssistControles& m) {
             // Credits come first because the query gives the REPNC side (C - D) before the REPND
             // side (D - C). Accounts in balance are left out, then both sides must have at least
             // one account left: two on one side and none on the other give 0, 0, 0, not a count
             // of 2.
             Montant credit, debit;
             const QList<TLigneReportANouveau>& lignes = Groupe<TControles17a20>(m).LignesC16();
             for (const TLigneReportANouveau& l : lignes) {
                 credit += l.Credit;
                 debit += l.Debit;
             }
             return std::vector<Montant>{Nombre(lignes.size()), credit, debit};
         },
         QStringLiteral("SELECT IF(N.NB > 0 AND D.NB > 0, N.NB + D.NB, 0), IF(N.NB > 0 AND D.NB > 0, N.S, 0),"
                        " IF(N.NB > 0 AND D.NB > 0, D.S, 0) FROM"
                        " (SELECT COUNT(*) NB, IFNULL(SUM(C - D), 0) S FROM (%1) X WHERE D <> C) N,"
                        " (SELECT COUNT(*) NB, IFNULL(SUM(D - C), 0) S FROM (%2) X WHERE D <> C) D")
             .arg(SommesFonction("REPNC"), SommesFonction("REPND"))},
        {18,
         [](const TdmAssistControles& m) { return std::vector<Montant>{Groupe<TControles17a20>(m).Immo()}; },
         QStringLiteral(
             "SELECT IFNULL(SUM(CASE WHEN UPPER(CCG.NUMERO) LIKE '20%' OR UPPER(CCG.NUMERO) LIKE '21%'"
             " OR UPPER(CCG.NUMERO) LIKE '23%' OR UPPER(CCG.NUMERO) LIKE '26%' THEN LEC.DEBIT END), 0)"
             " - IFNULL(SUM(CASE WHEN UPPER(CCG.NUMERO) NOT LIKE '139%' AND (UPPER(CCG.NUMERO) LIKE '102%'"
             " OR UPPER(CCG.NUMERO) LIKE '103%' OR UPPER(CCG.NUMERO) LIKE '13%' OR UPPER(CCG.NUMERO) LIKE"
             " '237%' OR UPPER(CCG.NUMERO) LIKE '238%') THEN LEC.CREDIT END), 0)"
             " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
             " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID AND (ECR.ORIGINE IS NULL OR"
             " ECR.ORIGINE <> 'BE') WHERE CCG.ETABLISSEMENT_ID = :E AND (UPPER(CCG.NUMERO) LIKE '20%'"
             " OR UPPER(CCG.NUMERO) LIKE '21%' OR UPPER(CCG.NUMERO) LIKE '23%' OR UPPER(CCG.NUMERO) LIKE"
             " '26%' OR UPPER(CCG.NUMERO) LIKE '102%' OR UPPER(CCG.NUMERO) LIKE '103%' OR UPPER(CCG.NUMERO)"
             " LIKE '13%' OR UPPER(CCG.NUMERO) LIKE '237%' OR UPPER(CCG.NUMERO) LIKE '238%')")},
        // An establishment's treasury: its rows and their balances, the debits of expenses to settle, the
        // transfers settled.
        {19,
         [](const TdmAssistControles& m) {
             // The query works out one balance per account with three 0/1 flags from EXISTS, so an
             // account that has several roles is still summed once. Treasury balances enter as
             // absolute values, and PMECR accounts count only when in debit. The last column is 1
             // when there is no VIRCO account with lines, or when at least one of them has a zero
             // balance.
             const TControle19& c = Groupe<TControle19>(m);
             Montant soldes;
             for (const TDonneesReportC12& l : c.Tresorerie())
                 soldes += l.Solde;
             return std::vector<Montant>{Nombre(c.Tresorerie().size()), soldes,
                                         Nombre(c.DebitsPMECR().size()), Nombre(c.VirementsSoldes() ? 1 : 0)};
         },
         QStringLiteral(
             "SELECT IFNULL(SUM(T), 0), IFNULL(SUM(T * ABS(B)), 0), IFNULL(SUM(P * (B > 0)), 0),"
             " IF(IFNULL(SUM(V), 0) = 0, 1, MAX(V * (B = 0))) FROM"
             " (SELECT IFNULL(SUM(LEC.DEBIT), 0) - IFNULL(SUM(LEC.CREDIT), 0) B,"
             " EXISTS (SELECT 1 FROM FONCTION_COMPTE F WHERE F.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
             " AND F.FONCTION_ID = 'TRESO') T, EXISTS (SELECT 1 FROM FONCTION_COMPTE F WHERE"
             " F.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND F.FONCTION_ID = 'PMECR') P, EXISTS "
             "(SELECT 1"
             " FROM AUTORISE_COMPTE A WHERE A.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
             " AND A.AUTORISATION_ID = 'VIRCO') V"
             " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
             " WHERE CCG.ETABLISSEMENT_ID = :E AND CCG.COMPTE_REFERENCE_ID IN (SELECT COMPTE_REFERENCE_ID "
             "FROM"
             " FONCTION_COMPTE WHERE FONCTION_ID IN ('TRESO', 'PMECR') UNION SELECT COMPTE_REFERENCE_ID FROM"
             " AUTORISE_COMPTE WHERE AUTORISATION_ID = 'VIRCO') GROUP BY CCG.COMPTE_CG_ID) X")},
        {20,
         [](const TdmAssistControles& m) {
             // The order is AMFIN then SUBIN, debit then credit, first for the year's entries and
             // then, in the fields ending in 0, for the opening ones. The query wraps ORIGINE =
             // 'BE' in IFNULL because NOT NULL is still NULL: entries without an origin would
             // otherwise fall in neither group. Its derived table is itself named LEC, so the
             // outer sums read from that table.
             const TControles17a20::TSubventions& s = Groupe<TControles17a20>(m).SubventionsC18();
             return std::vector<Montant>{s.AFD, s.AFC, s.SBD, s.SBC, s.AFD0, s.AFC0, s.SBD0, s.SBC0};
         },
         QStringLiteral(
             "SELECT IFNULL(SUM(CASE WHEN A AND NOT BE THEN LEC.DEBIT END), 0),"
             " IFNULL(SUM(CASE WHEN A AND NOT BE THEN LEC.CREDIT END), 0),"
             " IFNULL(SUM(CASE WHEN NOT A AND NOT BE THEN LEC.DEBIT END), 0),"
             " IFNULL(SUM(CASE WHEN NOT A AND NOT BE THEN LEC.CREDIT END), 0),"
             " IFNULL(SUM(CASE WHEN A AND BE THEN LEC.DEBIT END), 0),"
             " IFNULL(SUM(CASE WHEN A AND BE THEN LEC.CREDIT END), 0),"
             " IFNULL(SUM(CASE WHEN NOT A AND BE THEN LEC.DEBIT END), 0),"
             " IFNULL(SUM(CASE WHEN NOT A AND BE THEN LEC.CREDIT END), 0) FROM"
             " (SELECT FOC.FONCTION_ID = 'AMFIN' A, IFNULL(ECR.ORIGINE = 'BE', 0) BE, LEC.DEBIT, LEC.CREDIT"
             " FROM COMPTES_CG CCG JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = "
             "CCG.COMPTE_REFERENCE_ID"
             " AND FOC.FONCTION_ID IN ('AMFIN', 'SUBIN') JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID ="
             " CCG.COMPTE_CG_ID JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
             " WHERE CCG.ETABLISSEMENT_ID = :E) LEC")},
        // The variation accounts whose movements differ from their stocks': how many, and their differences.
        {21,
         [](const TdmAssistControles& m) {
             // The gap depends on direction. With the variation account at 100 in debit and its
             // stocks moved 60 in credit, the two oppose as expected and the gap is |100 - 60| =
             // 40. With the stocks moved 60 in debit, both go the same way and the gap is 100 + 60
             // = 160. The query takes VD and VC with MAX because they repeat for each stock
             // account tied to the same variation account, while the stock sums add up.
             Montant differences;
             const QList<TLigneC21>& lignes = Groupe<TControles6a22>(m).LignesC21();
             for (const TLigneC21& l : lignes)
                 differences += l.Difference;
             return std::vector<Montant>{Nombre(lignes.size()), differences};
         },
         QStringLiteral(
             "SELECT COUNT(*), IFNULL(SUM(CASE WHEN (VC < VD AND SC < SD) OR (VC > VD AND SC > SD)"
             " THEN ABS(VD - VC) + ABS(SD - SC) ELSE ABS(ABS(VD - VC) - ABS(SD - SC)) END), 0) FROM"
             " (SELECT MAX(VD) VD, MAX(VC) VC, SUM(SD) SD, SUM(SC) SC FROM"
             " (SELECT SEC.NUMERO_CPT_REF V, %1 VD, %2 VC, %3 SD, %4 SC FROM STOCKS_ENCOURS SEC"
             " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.NUMERO = SEC.NUMERO_CPT_REF_PLAN"
             " JOIN COMPTES_CG CCG ON CCG.COMPTE_REFERENCE_ID = CRP.COMPTE_REFERENCE_ID AND "
             "CCG.ETABLISSEMENT_ID = :E"
             " JOIN COMPTES_CG CCG2 ON CCG2.NUMERO = SEC.NUMERO_CPT_REF AND CCG2.ETABLISSEMENT_ID = :E"
             " WHERE SEC.NUMERO_CPT_REF LIKE '6%' OR SEC.NUMERO_CPT_REF LIKE '7%') R GROUP BY V) G"
             " WHERE SC - SD <> VD - VC")
             .arg(SommeStock("DEBIT", "CCG2.COMPTE_CG_ID", "'BE', 'VZ'"),
                  SommeStock("CREDIT", "CCG2.COMPTE_CG_ID", "'BE', 'VZ'"),
                  SommeStock("DEBIT", "CCG.COMPTE_CG_ID", "'BE'"),
                  SommeStock("CREDIT", "CCG.COMPTE_CG_ID", "'BE'"))},
        // The prior-year accounts listed, their opening credits and their year's debits.
        {22,
         [](const TdmAssistControles& m) {
             // An account is listed when it has an opening credit or a debit during the year. With
             // BD = 300 and D = 450 it adds 150 to the second sum; with BD = D = 300 and no
             // opening credit it is left out.
             Montant ouverture, exercice;
             const QList<TDonneesReportC22>& comptes = Groupe<TControles6a22>(m).ComptesC22();
             for (const TDonneesReportC22& c : comptes) {
                 ouverture += c.BilanEntreeCredit;
                 exercice += c.OperationsDebit;
             }
             return std::vector<Montant>{Nombre(comptes.size()), ouverture, exercice};
         },
         QStringLiteral("SELECT COUNT(*), IFNULL(SUM(BC), 0), IFNULL(SUM(D - BD), 0) FROM (") +
             SommesFonction("RCEXA") + QStringLiteral(") T WHERE D - BD <> 0 OR BC <> 0")},
    };
}

// The ten numbers of the stamp in one query (the establishment's budget tables in this database).
const QString RequeteNumeros = QStringLiteral(
    "SELECT (SELECT MAX(NUMERO_ECRITURE) FROM ECRITURES WHERE ETABLISSEMENT_ID = :E AND VALEURS = 'G'"
    " AND (ORIGINE IS NULL OR ORIGINE <> 'VZ')),"
    " (SELECT MAX(NUMERO_ECRITURE) FROM ECRITURES WHERE ETABLISSEMENT_ID = :E AND VALEURS = 'I'"
    " AND (ORIGINE IS NULL OR ORIGINE <> 'VZ')),"
    " (SELECT MAX(O.NUMERO) FROM MANDATS O JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND "
    "B.ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(O.NUMERO) FROM ORDRES_REVERSEMENT O JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID "
    "AND B.ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(O.NUMERO) FROM ORDRES_RECETTES O JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND "
    "B.ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(O.NUMERO) FROM ORDRES_ANNUL_RECETTES O JOIN BORDEREAUX B ON B.BORDEREAU_ID = "
    "O.BORDEREAU_ID AND B.ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(NUMERO) FROM CERTIFICATS_REIMPUTATION WHERE ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(R.REJET_ID) FROM REJETS R JOIN RECEPTIONS P ON P.RECEPTION_ID = R.RECEPTION_ID AND "
    "P.ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(NUMERO) FROM DBM WHERE ETABLISSEMENT_ID = :E AND TYPE <> 'D'),"
    " (SELECT MAX(NUMERO) FROM DBM WHERE ETABLISSEMENT_ID = :E AND TYPE = 'D')");

} // namespace

// Exits with 1 when the session does not open or the PDF cannot be written, otherwise with 0.
// Figures that differ from their query are printed but do not change the exit code, so they have
// to be looked for in the output.
int main(int argc, char** argv) {
    // Must come before the QApplication is built, since Qt chooses its platform plugin at that
    // point. It lets the bench run without a display; a value already set in the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int repetitions = 7;
    QString pdf;
    QString choisi;
    const QStringList arguments = application.arguments();
    // Stopping one short of the end keeps at(i + 1) in range, so an option given last without its
    // value is ignored. If an option is repeated, the last one wins. Text that is not a number
    // makes toInt return 0, which max raises to 1 repetition.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--repetitions"))
            repetitions = std::max(1, arguments.at(i + 1).toInt());
        else if (arguments.at(i) == QLatin1String("--pdf"))
            pdf = arguments.at(i + 1);
        else if (arguments.at(i) == QLatin1String("--etablissement"))
            choisi = arguments.at(i + 1);
    }

    // Line buffering lets each result appear as soon as it is measured, even when the output goes
    // to a pipe or a file. The call has to come before the first write to stdout.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The handler is installed by address, so the object is a local of main declared ahead of the
    // session and the module: it exists before they can raise a message and outlives them.
    TMessagesMuets messages;
    InstallerAfficheurMessages(&messages);

    TSessionBench session;
    if (!session.Ouverte())
        return 1;
    const QString plusGrand = choisi.isEmpty() ? session.PlusGrand() : choisi;
    // The establishment is entered before the module is built and before EtablissementCourant is
    // read in the loop below.
    session.Entrer(plusGrand);
    std::printf("Établissement %s : %d lignes d'écritures ; médiane de %d exécutions\n\n",
                qPrintable(plusGrand), session.LignesEcritures(plusGrand), repetitions);
    std::printf("%-10s %9s %9s %7s  %s\n", "contrôle", "ms", "requête", "ratio", "résultat, cas, chiffres");

    TdmAssistControles module;
    int avancees = 0;
    // The callback ignores its two arguments and just counts the calls. The total is printed
    // beside the number of controls, so the two can be compared.
    module.AffecterBarreProgression([&avancees](int, int) { ++avancees; });
    std::vector<TMesure> mesures = Mesures();
    // The temporary vector lives as long as the loop, and the non-const reference allows each
    // reader and query text to be moved rather than copied.
    for (TMesure& mesure : MesuresBudget())
        mesures.push_back(std::move(mesure));
    for (TMesure& mesure : MesuresSoldes())
        mesures.push_back(std::move(mesure));
    // The three tables cover 1 to 5, 7 to 15, then 6 and 16 to 22, so no number occurs twice and
    // the order is fully determined. The sort puts control 6 back between 5 and 7.
    std::sort(mesures.begin(), mesures.end(),
              [](const TMesure& a, const TMesure& b) { return a.numero < b.numero; });
    for (const TMesure& mesure : mesures) {
        int cas = 0;
        quint8 resultat = 0;
        // Control 21 checks nothing once classes 6 and 7 were balanced by hand: its work is timed as if
        // they were not.
        TOrdanel& ordanel = EtablissementCourant->Ordanel;
        // Saved for each control and put back right after the timing. Without that, the setting
        // forced for control 21 would carry over to control 22 and to the whole run measured
        // later.
        const bool soldeManuel = ordanel.SoldeManuel();
        if (mesure.numero == 21)
            ordanel.SetSoldeManuel(false);
        // `cas` is passed by reference, so it is reset at each pass to keep one repetition from
        // leaking into the next. The result, the case and the figures held by the module are those
        // of the last pass.
        const double duree = MedianeMs(repetitions, [&] {
            cas = 0;
            resultat = module.ExecuterControle(mesure.numero, cas);
        });
        ordanel.SetSoldeManuel(soldeManuel);
        std::vector<Montant> valeurRequete;
        // The time covers running the query, reading its row and converting the columns to
        // amounts, over the session's own connection.
        const double dureeRequete = MedianeMs(repetitions, [&] {
            valeurRequete = ValeursRequete(session.Connexion(), mesure.requete, plusGrand);
        });
        // Read after the timing, so the work of gathering and summing the lists does not count
        // against the control.
        const std::vector<Montant> figures = mesure.figures(module);
        // An exact comparison, without tolerance: a different number of values, another order or a
        // gap of one cent all count as a difference.
        const bool ecart = figures != valeurRequete;
        // A ratio of 1.25 means, for instance, 30 ms for the control against 24 ms for its query.
        // The strings behind qPrintable are temporaries that live until the end of this call, so
        // their pointers must not be kept in variables beforehand.
        std::printf(
            "%-10d %9.1f %9.1f %7.2f  %d, %d, %s%s\n", mesure.numero, duree, dureeRequete,
            duree / dureeRequete, resultat, cas, qPrintable(Textes(figures)),
            ecart ? qPrintable(QStringLiteral("  (requête : ") + Textes(valeurRequete) + QLatin1Char(')'))
                  : "");
    }

    QElapsedTimer chrono;
    chrono.start();
    // Timed once, not as a median, and with the establishment's real manual balance setting, which
    // the loop above has restored. Control 21 may thus behave differently here than in its own
    // measure.
    module.ExecuterControles();
    // Nanoseconds divided by 1e6 keep the fractions of a millisecond that elapsed() would drop.
    const double dureeRun = static_cast<double>(chrono.nsecsElapsed()) / 1e6;
    std::printf("\nles %d contrôles : %.1f ms, la barre de progression avancée %d fois, verdict %d",
                TdmAssistControles::NombreControles, dureeRun, avancees, module.ResultatGlobal());
    std::printf("\n");
    for (const TListesControles& resultat : module.Resultats())
        std::printf("  contrôle %d : résultat %d, cas %d\n", resultat.Numero, resultat.Resultat,
                    resultat.Cas);

    TdmAssistControles::TDerniersNumeros n;
    // `n` keeps the numbers from the last repetition, for the comparison with the query below.
    const double dureeNumeros = MedianeMs(repetitions, [&] { n = module.DerniersNumeros(); });
    std::vector<Montant> numerosRequete;
    const double dureeNumerosRequete = MedianeMs(repetitions, [&] {
        numerosRequete = ValeursRequete(session.Connexion(), RequeteNumeros, plusGrand);
    });
    // The order must follow the SELECT list of RequeteNumeros. The last two both come from the DBM
    // table, split by type: DBM takes the rows whose TYPE is not 'D', DO those whose TYPE is 'D'.
    const std::vector<Montant> numeros{Montant::depuisEntier(n.EcritureGenerale),
                                       Montant::depuisEntier(n.EcritureInactive),
                                       Montant::depuisEntier(n.Mandat),
                                       Montant::depuisEntier(n.OrdreReversement),
                                       Montant::depuisEntier(n.OrdreRecette),
                                       Montant::depuisEntier(n.OrdreAnnulRecette),
                                       Montant::depuisEntier(n.CertifReimp),
                                       Montant::depuisEntier(n.Rejet),
                                       Montant::depuisEntier(n.DBM),
                                       Montant::depuisEntier(n.DO)};
    std::printf("les dix numéros du tampon : %.1f ms, requête %.1f ms, ratio %.2f  %s%s\n", dureeNumeros,
                dureeNumerosRequete, dureeNumeros / dureeNumerosRequete, qPrintable(Textes(numeros)),
                numeros != numerosRequete
                    ? qPrintable(QStringLiteral("  (requête : ") + Textes(numerosRequete) + QLatin1Char(')'))
                    : "");

    // Done while the module still holds the results of the full run and its establishment is still
    // the current one, before the loop below enters others. The edition is prepared first because
    // generer builds the document from it. A failed write ends the program, so the agency's
    // figures are then not measured.
    if (!pdf.isEmpty()) {
        module.PreparerEdition();
        const TDocumentRapport document = module.pprDocument.generer();
        if (!TRenduPdf::ecrire(document, pdf)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
            return 1;
        }
        std::printf("liste des résultats : %s (%d pages)\n", qPrintable(pdf), document.nombrePages());
    }

    // Every establishment of the agency in turn, a wizard's module each (the entry outside the time).
    const QStringList agence = session.Etablissements();
    std::vector<double> durees;
    QString lePlusLong;
    // Entering the establishment and building a fresh module both happen before the clock starts,
    // so the time is that of the controls alone and no result carries over from the previous
    // establishment.
    for (const QString& etablissement : agence) {
        session.Entrer(etablissement);
        TdmAssistControles controles;
        QElapsedTimer chronoAgence;
        chronoAgence.start();
        controles.ExecuterControles();
        durees.push_back(static_cast<double>(chronoAgence.nsecsElapsed()) / 1e6);
        // The new time is already in the vector, so the test holds when it equals the maximum so
        // far. The first establishment therefore always sets the name, and a tie goes to the later
        // one: with 120, 340 and 340 ms, the third is kept.
        if (durees.back() >= *std::max_element(durees.begin(), durees.end()))
            lePlusLong = etablissement;
    }
    // An agency without establishments prints nothing here; back() and the index of the median
    // would be undefined on an empty vector.
    if (!durees.empty()) {
        const double total = std::accumulate(durees.begin(), durees.end(), 0.0);
        // Sorted in a copy, which gives the median and the longest time. With five values, index 2
        // is the middle one; with an even number it is the upper of the two middle ones, so 10,
        // 20, 30 and 40 give 30.
        std::vector<double> triees = durees;
        std::sort(triees.begin(), triees.end());
        std::printf(
            "l'agence, %lld établissements l'un après l'autre : %.1f ms en tout, médiane %.1f ms, au plus "
            "%.1f ms (%s)\n",
            static_cast<long long>(durees.size()), total, triees[triees.size() / 2], triees.back(),
            qPrintable(lePlusLong));
    }
    return 0;
}
