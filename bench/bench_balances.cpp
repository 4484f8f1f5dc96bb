// Times the trial balance of general values (piece 2) and the budget execution (piece 5) over the large
// demo year. Piece 2: the selection of the accounts and the building of the balance (merge, exit balances,
// class totals, recapitulation) for one establishment, beside the bare aggregate query of the same sums
// over the same ledger lines (two forms, the faster counts); then for every establishment of the agency,
// each entered in turn, beside the query run for each. Piece 5: its extraction beside the best single
// query of its budget amounts (every service's net amount and the financing table's accounts). Ratios.
//   bench_balances [--etablissement ID] [--repetitions N] [--pdf FOLDER]
// Goals: under 100 ms and within 1.5 times the query for one establishment. --pdf writes piece2.pdf,
// piece5.pdf and piece8.pdf of that establishment.

#include "ArgumentsBench.h"
#include "MedianeBench.h"
#include "SessionBench.h"

#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UdmAssistBalanceValGen.h"
#include "UdmAssistBalanceValIna.h"
#include "UdmAssistExecutionBudget.h"
#include "UdmMain.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Form 1: the establishment's lines grouped by account in one pass, the origin read from the entry.
const QString BalanceJointe = QStringLiteral(
    "SELECT CCG.COMPTE_CG_ID, CAST(SUM(CASE WHEN E.ORIGINE = 'BE' THEN L.DEBIT END) AS DECIMAL(19,5)),"
    " CAST(SUM(CASE WHEN E.ORIGINE = 'BE' THEN L.CREDIT END) AS DECIMAL(19,5)),"
    " CAST(SUM(L.DEBIT) AS DECIMAL(19,5)), CAST(SUM(L.CREDIT) AS DECIMAL(19,5))"
    " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
    " JOIN ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID"
    " WHERE CCG.ETABLISSEMENT_ID = :E AND CCG.NUMERO NOT LIKE '8%' GROUP BY CCG.COMPTE_CG_ID");

// Form 2: every line summed by account on the covering account index, the opening entries read from the
// establishment's entries of origin 'BE', both joined to the accounts afterwards.
const QString BalanceDerivee = QStringLiteral(
    "SELECT CCG.COMPTE_CG_ID, BE.DEBIT, BE.CREDIT, T.DEBIT, T.CREDIT FROM COMPTES_CG CCG"
    " JOIN (SELECT L.COMPTE_CG_ID, CAST(SUM(L.DEBIT) AS DECIMAL(19,5)) AS DEBIT,"
    "  CAST(SUM(L.CREDIT) AS DECIMAL(19,5)) AS CREDIT FROM LIGNES_ECRITURES L GROUP BY L.COMPTE_CG_ID) T"
    "  ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
    " LEFT JOIN (SELECT L.COMPTE_CG_ID, CAST(SUM(L.DEBIT) AS DECIMAL(19,5)) AS DEBIT,"
    "  CAST(SUM(L.CREDIT) AS DECIMAL(19,5)) AS CREDIT FROM ECRITURES E"
    "  JOIN LIGNES_ECRITURES L ON L.ECRITURE_ID = E.ECRITURE_ID"
    "  WHERE E.ETABLISSEMENT_ID = :E AND E.ORIGINE = 'BE' GROUP BY L.COMPTE_CG_ID) BE"
    "  ON BE.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
    " WHERE CCG.ETABLISSEMENT_ID = :E AND CCG.NUMERO NOT LIKE '8%'");

// Piece 5's budget amounts in one statement: each source's lines of the establishment summed by
// imputation with their sign (receipts and charges +, cancellations, reversed receipts, refunds and
// reversed mandates -), then by service; and the same by budget account number for the accounts of the
// financing table (the reversal control on).
const QString SourcesBudget = QStringLiteral(
    " SELECT RCI.IMPUTATION_ID, RCI.MONTANT - RCI.MONTANT_REIMPUTE AS M FROM RECETTES_SAISIES RES"
    "  JOIN RECETTES_IMPUTATIONS RCI ON RCI.RECETTE_SAISIE_ID = RES.RECETTE_SAISIE_ID"
    "  JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = RES.ORDRE_RECETTES_ID"
    "  AND ORC.BORDEREAU_ID IS NOT NULL AND ORC.REJET_ID IS NULL"
    "  LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = RCI.REIMPUTATION_ID AND RIP.REJET_ID IS NULL"
    "  WHERE RES.ETABLISSEMENT_ID = :E AND (RCI.REIMPUTATION_ID IS NULL OR RIP.REIMPUTATION_ID IS NOT NULL)"
    " UNION ALL SELECT MEM.IMPUTATION_ID, MEM.MONTANT FROM MEMOIRES MEM"
    "  JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = MEM.ORDRE_RECETTES_ID"
    "  AND ORC.BORDEREAU_ID IS NOT NULL AND ORC.REJET_ID IS NULL WHERE MEM.ETABLISSEMENT_ID = :E"
    " UNION ALL SELECT MEM.IMPUTATION_ID, RCM.MONTANT FROM RECTIFS_MEMOIRE RCM"
    "  JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = RCM.ORDRE_RECETTES_ID"
    "  AND ORC.BORDEREAU_ID IS NOT NULL AND ORC.REJET_ID IS NULL"
    "  JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID WHERE MEM.ETABLISSEMENT_ID = :E"
    " UNION ALL SELECT RI.IMPUTATION_ID, FACT.MONTANT FROM FACTURES_EXT FACT"
    "  JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = FACT.ORDRE_RECETTES_ID"
    "  AND ORC.BORDEREAU_ID IS NOT NULL AND ORC.REJET_ID IS NULL"
    "  JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
    "  AND RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N' WHERE FACT.ETABLISSEMENT_ID = :E"
    " UNION ALL SELECT ARS.IMPUTATION_ID, -ARS.MONTANT FROM ANNULS_RECETTES_SAISIES ARS"
    "  JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = ARS.ORDRE_ANNUL_RECETTE_ID"
    "  AND OAR.BORDEREAU_ID IS NOT NULL AND OAR.REJET_ID IS NULL WHERE ARS.ETABLISSEMENT_ID = :E"
    " UNION ALL SELECT MEM.IMPUTATION_ID, -RCM.MONTANT FROM RECTIFS_MEMOIRE RCM"
    "  JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = RCM.ORDRE_ANNUL_RECETTE_ID"
    "  AND OAR.BORDEREAU_ID IS NOT NULL AND OAR.REJET_ID IS NULL"
    "  JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID WHERE MEM.ETABLISSEMENT_ID = :E"
    " UNION ALL SELECT RI.IMPUTATION_ID, -AE.MONTANT FROM AVOIRS_EXT AE"
    "  JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AE.RECETTE_IMPUTATION_ID"
    "  JOIN FACTURES_EXT FACT ON FACT.FACTURE_EXT_ID = RI.FACTURE_EXT_ID AND FACT.ETABLISSEMENT_ID = :E"
    "  JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = AE.ORDRE_ANNUL_RECETTE_ID"
    "  AND OAR.BORDEREAU_ID IS NOT NULL AND OAR.REJET_ID IS NULL"
    " UNION ALL SELECT REX.IMPUTATION_ID, -REX.MONTANT FROM RECETTES_EXTOURNES REX"
    "  JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID = REX.RECEPTION_ID AND RCP.ETABLISSEMENT_ID = :E"
    " UNION ALL SELECT LQI.IMPUTATION_ID, LQI.MONTANT - LQI.MONTANT_REIMPUTE FROM LIQUIDATIONS LQD"
    "  JOIN LIQUIDATIONS_IMPUTATIONS LQI ON LQI.LIQUIDATION_ID = LQD.LIQUIDATION_ID"
    "  LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = LQI.REIMPUTATION_ID AND RIP.REJET_ID IS NULL"
    "  WHERE LQD.ETABLISSEMENT_ID = :E AND LQD.MANDAT_ID IS NOT NULL AND LQD.REJET_ID IS NULL"
    "  AND (LQI.REIMPUTATION_ID IS NULL OR RIP.REIMPUTATION_ID IS NOT NULL)"
    " UNION ALL SELECT REV.IMPUTATION_ID, -REV.MONTANT FROM REVERSEMENTS REV"
    "  JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID"
    "  AND ORV.REJET_ID IS NULL WHERE REV.ETABLISSEMENT_ID = :E"
    " UNION ALL SELECT MEX.IMPUTATION_ID, -MEX.MONTANT FROM MANDATS_EXTOURNES MEX"
    "  JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID = MEX.RECEPTION_ID AND RCP.ETABLISSEMENT_ID = :E");

const QString ExecutionBudget =
    QStringLiteral("SELECT IMP.SERVICE_ID, CAST(SUM(X.M) AS DECIMAL(19,5)) FROM (SELECT IMPUTATION_ID,"
                   " SUM(M) AS M FROM (") +
    SourcesBudget +
    QStringLiteral(") S GROUP BY IMPUTATION_ID) X JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = X.IMPUTATION_ID"
                   " GROUP BY IMP.SERVICE_ID");

int Lignes(const QString& sql, const QString& etablissement, Montant* total = nullptr) {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":E"), etablissement}});
    int lignes = 0;
    while (requete.next()) {
        if (total)
            *total += Montant::depuisSql(requete.value(1));
        ++lignes;
    }
    return lignes;
}

void Afficher(const char* quoi, double module, double requete, const char* goal) {
    std::printf("%s: %8.1f ms (goal: %s), query %8.1f ms, ratio %.2f (goal: at most 1.5)\n", quoi, module,
                goal, requete, module / requete);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TArgumentsBench options{{}, 20, {}};
    if (!options.Lire(QApplication::arguments(),
                      "usage: bench_balances [--etablissement ID] [--repetitions N] [--pdf FOLDER]"))
        return 2;
    TSessionBench session;
    if (!session.Ouverte())
        return 1;
    dmMain->ChargerConstantes();
    dmMain->InitFormatDate();
    const QString etablissement =
        options.etablissement.isEmpty() ? session.PlusGrand() : options.etablissement;
    session.Entrer(etablissement);
    std::printf("establishment %s: %d ledger lines\n", qPrintable(etablissement),
                session.LignesEcritures(etablissement));

    TdmAssistBalanceValGen balance;
    TdmAssistExecutionBudget execution;
    const auto piece2 = [&balance] {
        balance.SelectionnerComptes(QStringLiteral("not "));
        balance.ConstruireBalance();
    };
    Montant totalExecution;
    const std::vector<double> m =
        MedianesAlternees(options.repetitions, {piece2, [&] { Lignes(BalanceJointe, etablissement); },
                                                [&] { Lignes(BalanceDerivee, etablissement); },
                                                [&execution] { execution.ExtractionDonnees(); },
                                                [&] {
                                                    totalExecution = {};
                                                    Lignes(ExecutionBudget, etablissement, &totalExecution);
                                                }});
    std::printf("piece 2 queries: %.1f ms joined, %.1f ms derived tables\n", m[1], m[2]);
    Afficher("piece 2", m[0], std::min(m[1], m[2]), "under 100 ms");
    Afficher("piece 5", m[3], m[4], "under 100 ms");
    const TObjTotaux& general = balance.TotauxClasses[TdmAssistBalanceValGen::NbClasses - 1];
    if (general.DebitSortie != general.CreditSortie ||
        general.DebitEntree + general.DebitExercice != general.CreditEntree + general.CreditExercice)
        std::printf("  DIFFERENCE piece 2 does not balance\n");
    Montant totalPiece;
    for (const TBudget& ligne : execution.Services)
        totalPiece += ligne.DepensesNettes + ligne.RecettesNettes;
    if (totalPiece != totalExecution)
        std::printf("  DIFFERENCE piece 5 %s, query %s\n", qPrintable(totalPiece.versTexte(2)),
                    qPrintable(totalExecution.versTexte(2)));

    // The whole agency, every establishment entered in turn.
    const QStringList etablissements = session.Etablissements();
    const std::vector<double> agence = MedianesAlternees(
        std::max(1, options.repetitions / 5), {[&] {
                                                   for (const QString& id : etablissements) {
                                                       session.Entrer(id);
                                                       TdmAssistBalanceValGen b;
                                                       b.SelectionnerComptes(QStringLiteral("not "));
                                                       b.ConstruireBalance();
                                                   }
                                               },
                                               [&] {
                                                   for (const QString& id : etablissements) {
                                                       session.Entrer(id);
                                                       Lignes(BalanceDerivee, id);
                                                   }
                                               }});
    std::printf("agency: piece 2 of %lld establishments in %.0f ms, queries in %.0f ms, ratio %.2f\n",
                static_cast<long long>(etablissements.size()), agence[0], agence[1], agence[0] / agence[1]);

    if (!options.pdf.isEmpty()) {
        // The prepared pieces end the session's transaction: on the connection where it is not journalled.
        QString document = etablissement;
        if (!session.EntrerPourDocument(document))
            return 1;
        QDir().mkpath(options.pdf);
        TdmAssistBalanceValIna inactives;
        inactives.ImprimerPiece8(true);
        balance.ImprimerPiece2(1);
        execution.ImprimerPiece5(true);
        for (const auto& [module, nom] : {std::pair<TdmTavoModIB*, const char*>{&balance, "piece2.pdf"},
                                          {&execution, "piece5.pdf"},
                                          {&inactives, "piece8.pdf"}}) {
            const QString fichier = QDir(options.pdf).filePath(QString::fromLatin1(nom));
            if (!TRenduPdf::ecrire(module->pprDocument.generer(), fichier)) {
                std::fprintf(stderr, "bench_balances: cannot write %s\n", qPrintable(fichier));
                return 1;
            }
        }
    }
    return 0;
}
