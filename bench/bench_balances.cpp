// Times the trial balance of general values (piece 2) and the budget execution (piece 5) over the large
// demo year. Piece 2: the selection of the accounts and the building of the balance (merge, exit balances,
// class totals, recapitulation) for one establishment, beside the bare aggregate query of the same sums
// over the same ledger lines (two forms, the faster counts); then for every establishment of the agency,
// each entered in turn, beside the query run for each. Piece 5: its extraction beside the best single
// query of its figures (every service's net amount, the financing table's accounts and ledger balances,
// the budgetary capacity), then its reading of the budget beside the three readings it replaced. Ratios.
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

// Piece 5's figures in one statement. Each source of the establishment's budget is walked once, its lines
// summed by imputation into: N, the net amount of the line's service (receipts and charges +,
// cancellations by their absolute value, reversed receipts, refunds and reversed mandates -); F, the same
// under the reversal control without the reversed receipts and mandates (the financing table's accounts;
// the few lines of reversal origin the control leaves out are read apart, from their documents' origin);
// ER and EC, the receipts and
// the charges by authorisation code (issued orders, re-imputations certified or validated), as the
// operating result counts them. Then grouped by service and budget account number, with the operating
// section's result and the 'CAFD' charges and 'CAFR' receipts apart; the financing table's ledger balances
// (DETFI, DEPCT: every entry but the opening and closing ones) follow.
QString Piece5() {
    const QString emis = QStringLiteral(" AND %1.BORDEREAU_ID IS NOT NULL AND %1.REJET_ID IS NULL");
    const QString recettes =
        QStringLiteral(" JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = %1.ORDRE_RECETTES_ID") +
        emis.arg(QStringLiteral("ORC"));
    const QString annulations =
        QStringLiteral(
            " JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = %1.ORDRE_ANNUL_RECETTE_ID") +
        emis.arg(QStringLiteral("OAR"));
    const QString reimputation =
        QStringLiteral(" LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = %1.REIMPUTATION_ID"
                       " AND RIP.REJET_ID IS NULL");
    const QString retenue = QStringLiteral("%1.REIMPUTATION_ID IS NULL OR RIP.REIMPUTATION_ID IS NOT NULL");
    const QString certifiee = QStringLiteral("%1.REIMPUTATION_ID IS NULL OR RIP.CERTIFICAT_REIMPUTATION_ID "
                                             "IS NOT NULL OR RIP.DATE_VALIDATION IS NOT NULL");
    const QString net = QStringLiteral("%1.MONTANT - %1.MONTANT_REIMPUTE");
    const auto si = [](const QString& condition, const QString& valeur) {
        return QStringLiteral("SUM(CASE WHEN %1 THEN %2 END)").arg(condition, valeur);
    };
    const auto source = [](const QString& imputation, const QString& n, const QString& f, const QString& er,
                           const QString& ec, const QString& from) {
        return QStringLiteral("SELECT %1 AS IMPUTATION_ID, %2 AS N, %3 AS F, %4 AS ER, %5 AS EC ")
                   .arg(imputation, n, f, er, ec) +
               from + QStringLiteral(" GROUP BY ") + imputation;
    };
    const QString saisies =
        QStringLiteral("FROM RECETTES_SAISIES RES JOIN RECETTES_IMPUTATIONS RCI"
                       " ON RCI.RECETTE_SAISIE_ID = RES.RECETTE_SAISIE_ID AND RES.ETABLISSEMENT_ID = :E") +
        recettes.arg(QStringLiteral("RES"));
    const QString liquidations = QStringLiteral(
        "FROM LIQUIDATIONS LQD JOIN LIQUIDATIONS_IMPUTATIONS LQI ON LQI.LIQUIDATION_ID = LQD.LIQUIDATION_ID"
        " AND LQD.ETABLISSEMENT_ID = :E AND LQD.MANDAT_ID IS NOT NULL AND LQD.REJET_ID IS NULL");
    const QString rci = si(retenue.arg(QStringLiteral("RCI")), net.arg(QStringLiteral("RCI")));
    const QString lqi = si(retenue.arg(QStringLiteral("LQI")), net.arg(QStringLiteral("LQI")));
    const QStringList sources{
        source(QStringLiteral("RCI.IMPUTATION_ID"), rci, rci,
               si(certifiee.arg(QStringLiteral("RCI")), net.arg(QStringLiteral("RCI"))), QStringLiteral("0"),
               saisies + reimputation.arg(QStringLiteral("RCI"))),
        source(QStringLiteral("RCI.IMPUTATION_ID"), QStringLiteral("0"), QStringLiteral("-") + rci,
               QStringLiteral("0"), QStringLiteral("0"),
               saisies +
                   QStringLiteral(
                       " AND RES.ORIGINE = 'X' AND (RES.MONTANT < (SELECT REX.MONTANT FROM "
                       "RECETTES_EXTOURNES REX"
                       " WHERE REX.RECETTE_EXTOURNE_ID = RCI.RECETTE_EXTOURNE_ID) OR RCI.DEPASSEMENT = 'O')"
                       " IS NOT TRUE") +
                   reimputation.arg(QStringLiteral("RCI"))),
        source(QStringLiteral("MEM.IMPUTATION_ID"), QStringLiteral("SUM(MEM.MONTANT)"),
               QStringLiteral("SUM(MEM.MONTANT)"), QStringLiteral("SUM(MEM.MONTANT)"), QStringLiteral("0"),
               QStringLiteral("FROM MEMOIRES MEM") + recettes.arg(QStringLiteral("MEM")) +
                   QStringLiteral(" WHERE MEM.ETABLISSEMENT_ID = :E")),
        source(
            QStringLiteral("MEM.IMPUTATION_ID"), QStringLiteral("SUM(RCM.MONTANT)"),
            QStringLiteral("SUM(RCM.MONTANT)"), QStringLiteral("SUM(RCM.MONTANT)"), QStringLiteral("0"),
            QStringLiteral("FROM MEMOIRES MEM JOIN RECTIFS_MEMOIRE RCM ON RCM.MEMOIRE_ID = MEM.MEMOIRE_ID") +
                recettes.arg(QStringLiteral("RCM")) + QStringLiteral(" WHERE MEM.ETABLISSEMENT_ID = :E")),
        source(QStringLiteral("RI.IMPUTATION_ID"), QStringLiteral("SUM(FACT.MONTANT)"),
               QStringLiteral("SUM(FACT.MONTANT)"), QStringLiteral("SUM(FACT.MONTANT)"), QStringLiteral("0"),
               QStringLiteral("FROM FACTURES_EXT FACT") + recettes.arg(QStringLiteral("FACT")) +
                   QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
                                  " AND RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N'"
                                  " WHERE FACT.ETABLISSEMENT_ID = :E")),
        source(QStringLiteral("ARS.IMPUTATION_ID"), QStringLiteral("-ABS(SUM(ARS.MONTANT))"),
               QStringLiteral("-ABS(SUM(ARS.MONTANT))"), QStringLiteral("-ABS(SUM(ARS.MONTANT))"),
               QStringLiteral("0"),
               QStringLiteral("FROM ANNULS_RECETTES_SAISIES ARS") + annulations.arg(QStringLiteral("ARS")) +
                   QStringLiteral(" WHERE ARS.ETABLISSEMENT_ID = :E")),
        source(
            QStringLiteral("MEM.IMPUTATION_ID"), QStringLiteral("-ABS(SUM(RCM.MONTANT))"),
            QStringLiteral("-ABS(SUM(RCM.MONTANT))"), QStringLiteral("-ABS(SUM(RCM.MONTANT))"),
            QStringLiteral("0"),
            QStringLiteral("FROM MEMOIRES MEM JOIN RECTIFS_MEMOIRE RCM ON RCM.MEMOIRE_ID = MEM.MEMOIRE_ID") +
                annulations.arg(QStringLiteral("RCM")) + QStringLiteral(" WHERE MEM.ETABLISSEMENT_ID = :E")),
        source(QStringLiteral("RI.IMPUTATION_ID"), QStringLiteral("-ABS(SUM(AE.MONTANT))"),
               QStringLiteral("-ABS(SUM(AE.MONTANT))"), QStringLiteral("-ABS(SUM(AE.MONTANT))"),
               QStringLiteral("0"),
               QStringLiteral("FROM FACTURES_EXT FACT JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID ="
                              " FACT.FACTURE_EXT_ID JOIN AVOIRS_EXT AE ON AE.RECETTE_IMPUTATION_ID ="
                              " RI.RECETTE_IMPUTATION_ID") +
                   annulations.arg(QStringLiteral("AE")) +
                   QStringLiteral(" WHERE FACT.ETABLISSEMENT_ID = :E")),
        source(QStringLiteral("REX.IMPUTATION_ID"), QStringLiteral("-SUM(REX.MONTANT)"), QStringLiteral("0"),
               QStringLiteral("-SUM(REX.MONTANT)"), QStringLiteral("0"),
               QStringLiteral("FROM RECEPTIONS RCP JOIN RECETTES_EXTOURNES REX ON REX.RECEPTION_ID ="
                              " RCP.RECEPTION_ID WHERE RCP.ETABLISSEMENT_ID = :E")),
        source(QStringLiteral("LQI.IMPUTATION_ID"), lqi, lqi, QStringLiteral("0"),
               QStringLiteral("-") + si(certifiee.arg(QStringLiteral("LQI")), net.arg(QStringLiteral("LQI"))),
               liquidations + reimputation.arg(QStringLiteral("LQI"))),
        source(
            QStringLiteral("LQI.IMPUTATION_ID"), QStringLiteral("0"), QStringLiteral("-") + lqi,
            QStringLiteral("0"), QStringLiteral("0"),
            liquidations +
                QStringLiteral(
                    " AND LQD.ORIGINE = 'X' AND ((SELECT MDT.MONTANT FROM MANDATS MDT WHERE MDT.MANDAT_ID ="
                    " LQD.MANDAT_ID) < (SELECT MEX.MONTANT FROM MANDATS_EXTOURNES MEX WHERE"
                    " MEX.MANDAT_EXTOURNE_ID = LQI.MANDAT_EXTOURNE_ID) OR LQI.DEPASSEMENT = 'O') IS NOT "
                    "TRUE") +
                reimputation.arg(QStringLiteral("LQI"))),
        source(QStringLiteral("REV.IMPUTATION_ID"), QStringLiteral("-SUM(REV.MONTANT)"),
               QStringLiteral("-SUM(REV.MONTANT)"), QStringLiteral("0"),
               si(QStringLiteral("ORV.BORDEREAU_ID IS NOT NULL"), QStringLiteral("REV.MONTANT")),
               QStringLiteral(
                   "FROM REVERSEMENTS REV JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID ="
                   " REV.ORDRE_REVERSEMENT_ID AND ORV.REJET_ID IS NULL WHERE REV.ETABLISSEMENT_ID = :E")),
        source(QStringLiteral("MEX.IMPUTATION_ID"), QStringLiteral("-SUM(MEX.MONTANT)"), QStringLiteral("0"),
               QStringLiteral("0"), QStringLiteral("SUM(MEX.MONTANT)"),
               QStringLiteral("FROM RECEPTIONS RCP JOIN MANDATS_EXTOURNES MEX ON MEX.RECEPTION_ID ="
                              " RCP.RECEPTION_ID WHERE RCP.ETABLISSEMENT_ID = :E")),
    };
    const QString autorise = QStringLiteral(
        "EXISTS (SELECT 1 FROM COMPTES_REFERENCES_PLAN CRP JOIN AUTORISE_COMPTE AC ON AC.COMPTE_REFERENCE_ID "
        "="
        " CRP.COMPTE_REFERENCE_ID AND AC.AUTORISATION_ID = '%1' WHERE CRP.NUMERO = CR.NUMERO)");
    return QStringLiteral("SELECT IMP.SERVICE_ID, CR.NUMERO, SUM(U.N), SUM(U.F),"
                          " SUM(CASE WHEN SR.TYPE_SERVICE IN ('G', 'S') THEN U.ER + U.EC END),"
                          " SUM(CASE WHEN %1 THEN U.EC END), SUM(CASE WHEN %2 THEN U.ER END) FROM (")
               .arg(autorise.arg(QStringLiteral("CAFD")), autorise.arg(QStringLiteral("CAFR"))) +
           sources.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(
               ") U JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = U.IMPUTATION_ID"
               " LEFT JOIN SERVICES S ON S.SERVICE_ID = IMP.SERVICE_ID"
               " LEFT JOIN SERVICES_REFERENCES SR ON SR.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID"
               " LEFT JOIN COMPTES C ON C.COMPTE_ID = IMP.COMPTE_ID"
               " LEFT JOIN COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
               " GROUP BY IMP.SERVICE_ID, CR.NUMERO"
               " UNION ALL SELECT NULL, AUC.AUTORISATION_ID, SUM(LEC.DEBIT - LEC.CREDIT), NULL, NULL, NULL, "
               "NULL"
               " FROM COMPTES_CG CCG JOIN AUTORISE_COMPTE AUC ON AUC.COMPTE_REFERENCE_ID = "
               "CCG.COMPTE_REFERENCE_ID"
               " AND AUC.AUTORISATION_ID IN ('DETFI', 'DEPCT')"
               " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
               " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
               " AND (ECR.ORIGINE IS NULL OR ECR.ORIGINE NOT IN ('BE', 'VZ'))"
               " WHERE CCG.ETABLISSEMENT_ID = :E GROUP BY AUC.AUTORISATION_ID");
}

// What the query gives of piece 5: the sum of every service's net amount and the capacity.
struct TFiguresPiece5 {
    Montant Services;
    Montant CAF;
};

TFiguresPiece5 LirePiece5(const QString& etablissement) {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, Piece5(), {{QStringLiteral(":E"), etablissement}});
    TFiguresPiece5 figures;
    while (requete.next()) {
        if (requete.isNull(0))
            continue;
        figures.Services += Montant::depuisSql(requete.value(2));
        figures.CAF += Montant::depuisSql(requete.value(4)) - Montant::depuisSql(requete.value(5)) -
                       Montant::depuisSql(requete.value(6));
    }
    return figures;
}

int Lignes(const QString& sql, const QString& etablissement) {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":E"), etablissement}});
    int lignes = 0;
    while (requete.next())
        ++lignes;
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
    TFiguresPiece5 figures5;
    // The three walks of the budget piece 5 used to make, for the record: every service's amounts, the
    // financing table's accounts under the reversal control, the budgetary capacity.
    QStringList numeros;
    for (const char* code : {"IMMO2", "PAIMF", "APPOR", "SUBV", "ALCIM"})
        numeros << execution.SelectNumerosComptesPlan(0, QString::fromLatin1(code));
    const auto troisLectures = [&execution, &numeros] {
        execution.MontantsBudgetParCle({{TCleMontantsBudget::Service, {}, false}});
        execution.MontantsBudgetParCle({{TCleMontantsBudget::Numero, numeros, true}});
        Montant resultat;
        execution.CalculerCAFBudgetaire(resultat);
    };
    const std::vector<double> m = MedianesAlternees(
        options.repetitions,
        {piece2, [&] { Lignes(BalanceJointe, etablissement); },
         [&] { Lignes(BalanceDerivee, etablissement); }, [&execution] { execution.ExtractionDonnees(); },
         [&] { figures5 = LirePiece5(etablissement); },
         [&execution, &numeros] { execution.MontantsExecutionBudget(numeros); }, troisLectures});
    std::printf("piece 2 queries: %.1f ms joined, %.1f ms derived tables\n", m[1], m[2]);
    Afficher("piece 2", m[0], std::min(m[1], m[2]), "under 100 ms");
    Afficher("piece 5", m[3], m[4], "under 100 ms");
    std::printf("piece 5's budget: %.1f ms in one walk by imputation, %.1f ms in the three readings by filter"
                " it replaces\n",
                m[5], m[6]);
    const TObjTotaux& general = balance.TotauxClasses[TdmAssistBalanceValGen::NbClasses - 1];
    if (general.DebitSortie != general.CreditSortie ||
        general.DebitEntree + general.DebitExercice != general.CreditEntree + general.CreditExercice)
        std::printf("  DIFFERENCE piece 2 does not balance\n");
    Montant totalPiece;
    for (const TBudget& ligne : execution.Services)
        totalPiece += ligne.DepensesNettes + ligne.RecettesNettes;
    if (totalPiece != figures5.Services || execution.CAF != figures5.CAF)
        std::printf("  DIFFERENCE piece 5 %s and capacity %s, query %s and %s\n",
                    qPrintable(totalPiece.versTexte(2)), qPrintable(execution.CAF.versTexte(2)),
                    qPrintable(figures5.Services.versTexte(2)), qPrintable(figures5.CAF.versTexte(2)));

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
