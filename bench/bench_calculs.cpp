// Times the shared accounting computations of the report-module base over the large demo year: each
// routine for the establishment with the most ledger lines, beside the best single SQL query that gives
// the same figure (the ratio of the two), then each routine over every establishment of the agency.
//   bench_calculs [--repetitions N]
// Goals: for one establishment, each routine under 100 ms and within 1.5 times its query; for the whole
// agency, under 4 s. The test server is the one the ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "MedianeBench.h"
#include "SessionBench.h"

#include "MessageKelm.h"
#include "ModeleModule.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmTavoModIB.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A routine and the single query that gives the same figure (its first column, as an amount or a count).
struct TMesure {
    const char* nom;
    std::function<QString(TdmTavoModIB&)> routine;
    QString requete;
};

QString Texte(const Montant& montant) {
    return montant.versTexte();
}

QString Nombre(qsizetype nombre) {
    return Texte(Montant::depuisEntier(nombre));
}

QString ValeurRequete(const QSqlDatabase& connexion, const QString& sql, const QString& etablissement) {
    QSqlQuery requete(connexion);
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":E"), etablissement}});
    if (!requete.next())
        return QStringLiteral("?");
    return Montant::depuisSql(requete.value(0)).versTexte();
}

// The ledger lines of the establishment's accounts, with their reference account's codes.
const QString Lignes =
    QStringLiteral(" FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID");
const QString Ecritures = QStringLiteral(" JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID");
const QString Autorisation = QStringLiteral(
    " JOIN AUTORISE_COMPTE AUC ON AUC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND AUC.AUTORISATION_ID");
const QString Fonction = QStringLiteral(
    " JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND FOC.FONCTION_ID");
const QString DeLEtablissement = QStringLiteral(" WHERE CCG.ETABLISSEMENT_ID = :E");
const QString D = QStringLiteral("COALESCE(LEC.DEBIT, 0)");
const QString C = QStringLiteral("COALESCE(LEC.CREDIT, 0)");

// Per account of a code: its debit and credit.
QString ParCompte(const QString& jointure) {
    return QStringLiteral("(SELECT SUM(%1) AS D, SUM(%2) AS C").arg(D, C) + Lignes + jointure +
           DeLEtablissement + QStringLiteral(" GROUP BY CCG.COMPTE_CG_ID) T");
}

// Budget pieces of the single queries: the imputation's service restricted to the operating section, an
// order issued and not rejected, a re-imputation absent or not rejected (or certified or validated).
QString Section(const char* alias) {
    return QStringLiteral(
               " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = %1.IMPUTATION_ID JOIN SERVICES S ON S.SERVICE_ID ="
               " I.SERVICE_ID JOIN SERVICES_REFERENCES SR ON SR.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID"
               " AND SR.TYPE_SERVICE IN ('G', 'S')")
        .arg(QLatin1String(alias));
}
QString Emis(const char* alias) {
    return QStringLiteral(" AND %1.BORDEREAU_ID IS NOT NULL AND %1.REJET_ID IS NULL")
        .arg(QLatin1String(alias));
}
QString Terme(const QString& sql) {
    return QStringLiteral("COALESCE((") + sql + QStringLiteral("), 0)");
}
// The reference plan's authorisation of the imputation's budget account.
QString Autorise(const char* code) {
    return QStringLiteral(
               " JOIN COMPTES C2 ON C2.COMPTE_ID = I.COMPTE_ID JOIN COMPTES_REFERENCES CR ON "
               "CR.COMPTE_REFERENCE_ID ="
               " C2.COMPTE_REFERENCE_ID JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.NUMERO = CR.NUMERO JOIN"
               " AUTORISE_COMPTE AC ON AC.COMPTE_REFERENCE_ID = CRP.COMPTE_REFERENCE_ID AND "
               "AC.AUTORISATION_ID = '%1'")
        .arg(QLatin1String(code));
}

// Net receipts less net charges of the general and special services.
QString ResultatBudgetaire() {
    const QString reimputation =
        QStringLiteral(" LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = %1.REIMPUTATION_ID");
    const QString reimputationRetenue = QStringLiteral(
        " WHERE %1.REIMPUTATION_ID IS NULL OR (RIP.REIMPUTATION_ID IS NOT NULL AND RIP.REJET_ID IS NULL)");
    const QStringList recettes{
        QStringLiteral("SELECT SUM(RCI.MONTANT - RCI.MONTANT_REIMPUTE) FROM RECETTES_IMPUTATIONS RCI JOIN "
                       "RECETTES_SAISIES RES"
                       " ON RES.RECETTE_SAISIE_ID = RCI.RECETTE_SAISIE_ID AND RES.ETABLISSEMENT_ID = :E JOIN "
                       "ORDRES_RECETTES ORC"
                       " ON ORC.ORDRE_RECETTES_ID = RES.ORDRE_RECETTES_ID") +
            Emis("ORC") + reimputation.arg(QStringLiteral("RCI")) + Section("RCI") +
            reimputationRetenue.arg(QStringLiteral("RCI")),
        QStringLiteral(
            "SELECT SUM(MEM.MONTANT) FROM MEMOIRES MEM JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID ="
            " MEM.ORDRE_RECETTES_ID AND MEM.ETABLISSEMENT_ID = :E") +
            Emis("ORC") + Section("MEM"),
        QStringLiteral("SELECT SUM(RCM.MONTANT) FROM RECTIFS_MEMOIRE RCM JOIN ORDRES_RECETTES ORC ON "
                       "ORC.ORDRE_RECETTES_ID ="
                       " RCM.ORDRE_RECETTES_ID") +
            Emis("ORC") +
            QStringLiteral(
                " JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID AND MEM.ETABLISSEMENT_ID = :E") +
            Section("MEM"),
        QStringLiteral("SELECT SUM(FACT.MONTANT) FROM FACTURES_EXT FACT JOIN ORDRES_RECETTES ORC ON "
                       "ORC.ORDRE_RECETTES_ID ="
                       " FACT.ORDRE_RECETTES_ID AND FACT.ETABLISSEMENT_ID = :E") +
            Emis("ORC") +
            QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID AND "
                           "RI.REIMPUTATION_ID IS"
                           " NULL AND RI.DEPASSEMENT = 'N'") +
            Section("RI"),
    };
    const QStringList annulations{
        QStringLiteral(
            "SELECT ABS(SUM(ARS.MONTANT)) FROM ANNULS_RECETTES_SAISIES ARS JOIN ORDRES_ANNUL_RECETTES OAR ON"
            " OAR.ORDRE_ANNUL_RECETTE_ID = ARS.ORDRE_ANNUL_RECETTE_ID AND ARS.ETABLISSEMENT_ID = :E") +
            Emis("OAR") + Section("ARS"),
        QStringLiteral(
            "SELECT ABS(SUM(RCM.MONTANT)) FROM RECTIFS_MEMOIRE RCM JOIN ORDRES_ANNUL_RECETTES OAR ON"
            " OAR.ORDRE_ANNUL_RECETTE_ID = RCM.ORDRE_ANNUL_RECETTE_ID") +
            Emis("OAR") +
            QStringLiteral(
                " JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID AND MEM.ETABLISSEMENT_ID = :E") +
            Section("MEM"),
        QStringLiteral(
            "SELECT ABS(SUM(AE.MONTANT)) FROM AVOIRS_EXT AE JOIN RECETTES_IMPUTATIONS RI ON "
            "RI.RECETTE_IMPUTATION_ID ="
            " AE.RECETTE_IMPUTATION_ID JOIN FACTURES_EXT FACT ON FACT.FACTURE_EXT_ID = RI.FACTURE_EXT_ID AND"
            " FACT.ETABLISSEMENT_ID = :E JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID ="
            " AE.ORDRE_ANNUL_RECETTE_ID") +
            Emis("OAR") + Section("RI"),
        QStringLiteral(
            "SELECT SUM(REX.MONTANT) FROM RECETTES_EXTOURNES REX JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID ="
            " REX.RECEPTION_ID AND RCP.ETABLISSEMENT_ID = :E") +
            Section("REX"),
        QStringLiteral("SELECT SUM(LQI.MONTANT - LQI.MONTANT_REIMPUTE) FROM LIQUIDATIONS_IMPUTATIONS LQI "
                       "JOIN LIQUIDATIONS LQD"
                       " ON LQD.LIQUIDATION_ID = LQI.LIQUIDATION_ID AND LQD.ETABLISSEMENT_ID = :E AND "
                       "LQD.REJET_ID IS NULL AND"
                       " LQD.MANDAT_ID IS NOT NULL") +
            reimputation.arg(QStringLiteral("LQI")) + Section("LQI") +
            reimputationRetenue.arg(QStringLiteral("LQI")),
    };
    const QStringList retours{
        QStringLiteral("SELECT SUM(REV.MONTANT) FROM REVERSEMENTS REV JOIN ORDRES_REVERSEMENT ORV ON "
                       "ORV.ORDRE_REVERSEMENT_ID ="
                       " REV.ORDRE_REVERSEMENT_ID AND REV.ETABLISSEMENT_ID = :E AND ORV.REJET_ID IS NULL") +
            Section("REV"),
        QStringLiteral(
            "SELECT SUM(MEX.MONTANT) FROM MANDATS_EXTOURNES MEX JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID ="
            " MEX.RECEPTION_ID AND RCP.ETABLISSEMENT_ID = :E") +
            Section("MEX"),
    };
    QStringList termes;
    for (const QString& terme : recettes)
        termes << QStringLiteral(" + ") + Terme(terme);
    for (const QString& terme : annulations)
        termes << QStringLiteral(" - ") + Terme(terme);
    for (const QString& terme : retours)
        termes << QStringLiteral(" + ") + Terme(terme);
    return QStringLiteral("SELECT 0") + termes.join(QString());
}

// The self-financing capacity from the budget: the operating result (services 'G' and 'S'), the 'CAFD'
// charges added back and the 'CAFR' products taken off, every service.
QString CAFBudgetaire() {
    const QString imputation = QStringLiteral(" JOIN IMPUTATIONS I ON I.IMPUTATION_ID = %1.IMPUTATION_ID");
    const QString compte =
        QStringLiteral(" JOIN COMPTES C ON C.COMPTE_ID = I.COMPTE_ID AND C.ETABLISSEMENT_ID = :E");
    const QString services =
        QStringLiteral(" JOIN SERVICES S ON S.SERVICE_ID = I.SERVICE_ID JOIN SERVICES_REFERENCES SR"
                       " ON SR.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID");
    const QString fonctionnement = services + QStringLiteral(" AND SR.TYPE_SERVICE IN ('G', 'S')");
    const QString reimputation =
        QStringLiteral(" LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = %1.REIMPUTATION_ID");
    const QString retenue =
        QStringLiteral(" WHERE %1.REIMPUTATION_ID IS NULL OR (RIP.REIMPUTATION_ID IS NOT NULL AND"
                       " RIP.REJET_ID IS NULL AND (RIP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL OR"
                       " RIP.DATE_VALIDATION IS NOT NULL))");
    const QString recettes =
        QStringLiteral("FROM ORDRES_RECETTES ORC JOIN %1 ON %2.ORDRE_RECETTES_ID = ORC.ORDRE_RECETTES_ID") +
        Emis("ORC");
    const QString annulations = QStringLiteral("FROM ORDRES_ANNUL_RECETTES OAR JOIN %1 ON "
                                               "%2.ORDRE_ANNUL_RECETTE_ID = OAR.ORDRE_ANNUL_RECETTE_ID") +
                                Emis("OAR");
    QStringList termes;
    const auto ajouter = [&termes](const char* signe, const QString& sql) {
        termes << QLatin1String(signe) + Terme(sql);
    };
    // The four amounts of the operating section or of an authorisation's accounts, with their signs.
    const auto execution = [&](const QString& restriction, bool avecRecettes, bool avecCharges, int sens) {
        const char* plus = sens > 0 ? " + " : " - ";
        const char* moins = sens > 0 ? " - " : " + ";
        if (avecRecettes) {
            ajouter(
                plus,
                QStringLiteral("SELECT SUM(RCI.MONTANT - RCI.MONTANT_REIMPUTE) ") +
                    recettes.arg(QStringLiteral("RECETTES_SAISIES RCS"), QStringLiteral("RCS")) +
                    QStringLiteral(
                        " JOIN RECETTES_IMPUTATIONS RCI ON RCI.RECETTE_SAISIE_ID = RCS.RECETTE_SAISIE_ID") +
                    reimputation.arg(QStringLiteral("RCI")) + imputation.arg(QStringLiteral("RCI")) + compte +
                    restriction + retenue.arg(QStringLiteral("RCI")));
            ajouter(plus, QStringLiteral("SELECT SUM(MEM.MONTANT) ") +
                              recettes.arg(QStringLiteral("MEMOIRES MEM"), QStringLiteral("MEM")) +
                              imputation.arg(QStringLiteral("MEM")) + compte + restriction);
            ajouter(plus,
                    QStringLiteral("SELECT SUM(FACT.MONTANT) ") +
                        recettes.arg(QStringLiteral("FACTURES_EXT FACT"), QStringLiteral("FACT")) +
                        QStringLiteral(
                            " JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID AND"
                            " RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N'") +
                        imputation.arg(QStringLiteral("RI")) + compte + restriction);
            ajouter(plus, QStringLiteral("SELECT SUM(RCM.MONTANT) ") +
                              recettes.arg(QStringLiteral("RECTIFS_MEMOIRE RCM"), QStringLiteral("RCM")) +
                              QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID") +
                              imputation.arg(QStringLiteral("MEM")) + compte + restriction);
            ajouter(moins, QStringLiteral("SELECT ABS(SUM(ARS.MONTANT)) ") +
                               annulations.arg(QStringLiteral("ANNULS_RECETTES_SAISIES ARS"),
                                               QStringLiteral("ARS")) +
                               imputation.arg(QStringLiteral("ARS")) + compte + restriction);
            ajouter(moins, QStringLiteral("SELECT ABS(SUM(RME.MONTANT)) ") +
                               annulations.arg(QStringLiteral("RECTIFS_MEMOIRE RME"), QStringLiteral("RME")) +
                               QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RME.MEMOIRE_ID") +
                               imputation.arg(QStringLiteral("MEM")) + compte + restriction);
            ajouter(
                moins,
                QStringLiteral("SELECT ABS(SUM(AE.MONTANT)) ") +
                    annulations.arg(QStringLiteral("AVOIRS_EXT AE"), QStringLiteral("AE")) +
                    QStringLiteral(
                        " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AE.RECETTE_IMPUTATION_ID"
                        " JOIN FACTURES_EXT F ON F.FACTURE_EXT_ID = RI.FACTURE_EXT_ID") +
                    imputation.arg(QStringLiteral("RI")) + compte + restriction);
            ajouter(moins, QStringLiteral(
                               "SELECT ABS(SUM(REX.MONTANT)) FROM RECETTES_EXTOURNES REX JOIN RECEPTIONS R ON"
                               " R.RECEPTION_ID = REX.RECEPTION_ID AND R.ETABLISSEMENT_ID = :E") +
                               imputation.arg(QStringLiteral("REX")) + restriction);
        }
        if (avecCharges) {
            ajouter(
                moins,
                QStringLiteral(
                    "SELECT SUM(LIP.MONTANT - LIP.MONTANT_REIMPUTE) FROM LIQUIDATIONS_IMPUTATIONS LIP JOIN"
                    " LIQUIDATIONS LIQ ON LIQ.LIQUIDATION_ID = LIP.LIQUIDATION_ID AND LIQ.MANDAT_ID IS NOT"
                    " NULL AND LIQ.REJET_ID IS NULL AND LIQ.ETABLISSEMENT_ID = :E") +
                    reimputation.arg(QStringLiteral("LIP")) + imputation.arg(QStringLiteral("LIP")) +
                    restriction + retenue.arg(QStringLiteral("LIP")));
            ajouter(plus, QStringLiteral(
                              "SELECT SUM(REV.MONTANT) FROM REVERSEMENTS REV JOIN ORDRES_REVERSEMENT ORV ON"
                              " ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID") +
                              Emis("ORV") + QStringLiteral(" AND REV.ETABLISSEMENT_ID = :E") +
                              imputation.arg(QStringLiteral("REV")) + restriction);
            ajouter(
                plus,
                QStringLiteral(
                    "SELECT SUM(MEX.MONTANT) FROM MANDATS_EXTOURNES MEX JOIN RECEPTIONS R ON R.RECEPTION_ID ="
                    " MEX.RECEPTION_ID AND R.ETABLISSEMENT_ID = :E") +
                    imputation.arg(QStringLiteral("MEX")) + restriction);
        }
    };
    execution(fonctionnement, true, true, 1);
    execution(services + Autorise("CAFD"), false, true, -1);
    execution(services + Autorise("CAFR"), true, false, -1);
    return QStringLiteral("SELECT 0") + termes.join(QString());
}

// Nothing new since the stamp of the controls: every highest number is the recorded one.
QString NouveauxMouvements() {
    const QString ecritures =
        QStringLiteral("SELECT MAX(NUMERO_ECRITURE) FROM ECRITURES WHERE ETABLISSEMENT_ID = :E AND"
                       " VALEURS = '%1' AND (ORIGINE IS NULL OR ORIGINE <> 'VZ')");
    const QString ordres =
        QStringLiteral("SELECT MAX(ORD.NUMERO) FROM %1 ORD JOIN BORDEREAUX BDX ON BDX.BORDEREAU_ID ="
                       " ORD.BORDEREAU_ID AND BDX.ETABLISSEMENT_ID = :E");
    const QString dbm =
        QStringLiteral("SELECT MAX(NUMERO) FROM DBM WHERE ETABLISSEMENT_ID = :E AND TYPE %1 'D'");
    const QList<QPair<QString, QString>> paires{
        {ecritures.arg(QLatin1Char('G')), QStringLiteral("DERNIER_NUMERO_ECRITURE_GEN")},
        {ecritures.arg(QLatin1Char('I')), QStringLiteral("DERNIER_NUMERO_ECRITURE_INA")},
        {ordres.arg(QStringLiteral("MANDATS")), QStringLiteral("DERNIER_NUMERO_MANDAT")},
        {ordres.arg(QStringLiteral("ORDRES_REVERSEMENT")), QStringLiteral("DERNIER_NUMERO_ORDRE_REVERSEMEN")},
        {ordres.arg(QStringLiteral("ORDRES_RECETTES")), QStringLiteral("DERNIER_NUMERO_ORDRE_RECETTE")},
        {ordres.arg(QStringLiteral("ORDRES_ANNUL_RECETTES")),
         QStringLiteral("DERNIER_NUMERO_ORDRE_ANNUL_RECE")},
        {QStringLiteral("SELECT MAX(NUMERO) FROM CERTIFICATS_REIMPUTATION WHERE ETABLISSEMENT_ID = :E"),
         QStringLiteral("DERNIER_NUMERO_CERTIF_REIMP")},
        {QStringLiteral("SELECT MAX(REJ.REJET_ID) FROM REJETS REJ JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID = "
                        "REJ.RECEPTION_ID"
                        " AND RCP.ETABLISSEMENT_ID = :E"),
         QStringLiteral("DERNIER_REJET")},
        {dbm.arg(QStringLiteral("<>")), QStringLiteral("DERNIER_NUMERO_DBM")},
        {dbm.arg(QStringLiteral("=")), QStringLiteral("DERNIER_NUMERO_DO")},
    };
    QStringList egalites;
    for (const auto& [actuel, enregistre] : paires)
        egalites
            << QStringLiteral(
                   "COALESCE((%1), 0) = COALESCE((SELECT %2 FROM ORDANELS WHERE ETABLISSEMENT_ID = :E), 0)")
                   .arg(actuel, enregistre);
    return QStringLiteral("SELECT ") + egalites.join(QStringLiteral(" AND "));
}

std::vector<TMesure> Mesures() {
    const QString tous = QStringLiteral("%1 - %2").arg(D, C);
    return {
        {"SommerMouvements (FDRC1)",
         [](TdmTavoModIB& m) {
             Montant d, c;
             m.SommerMouvements(d, c, TSelectionMouvements::Autorisation, QStringLiteral("FDRC1"),
                                TFiltreOrigine::Toutes());
             return Texte(d - c);
         },
         QStringLiteral("SELECT SUM(%1)").arg(tous) + Lignes + Autorisation + QStringLiteral(" = 'FDRC1'") +
             DeLEtablissement},
        {"SelectMouvements (tous les comptes)",
         [](TdmTavoModIB& m) {
             Montant total;
             for (const auto& compte : m.SelectMouvements(
                      TSelectionMouvements::Aucune, EtablissementCourant->Id, {}, TFiltreOrigine::Toutes()))
                 total += compte.Debit - compte.Credit;
             return Texte(total);
         },
         QStringLiteral("SELECT SUM(D - C) FROM ") + ParCompte({})},
        {"ResultatComptable", [](TdmTavoModIB& m) { return Texte(m.ResultatComptable()); },
         QStringLiteral("SELECT SUM(%1 - %2)").arg(C, D) + Lignes + DeLEtablissement +
             QStringLiteral(" AND CCG.CLASSE IN ('6', '7')")},
        {"Classes67Soldees", [](TdmTavoModIB& m) { return Nombre(m.Classes67Soldees() ? 1 : 0); },
         QStringLiteral("SELECT COUNT(*) = 0 FROM (SELECT SUM(%1) D, SUM(%2) C").arg(D, C) + Lignes +
             DeLEtablissement +
             QStringLiteral(" AND CCG.CLASSE IN ('6', '7') GROUP BY CCG.COMPTE_CG_ID HAVING D <> C) T")},
        {"CalculerFDR", [](TdmTavoModIB& m) { return Texte(m.CalculerFDR(QStringLiteral("N"))); },
         QStringLiteral("SELECT SUM(CASE AUC.AUTORISATION_ID WHEN 'FDRC1' THEN %1 - %2 ELSE %2 - %1 END)")
                 .arg(C, D) +
             Lignes + Autorisation + QStringLiteral(" IN ('FDRC1', 'FDRC2')") + DeLEtablissement},
        {"CalculerBFDR", [](TdmTavoModIB& m) { return Texte(m.CalculerBFDR(QStringLiteral("N"))); },
         QStringLiteral("SELECT SUM(CASE WHEN A = 'BFDR1' AND D > C THEN D - C WHEN A = 'BFDR2' AND C > D "
                        "THEN D - C ELSE 0 END)"
                        " FROM (SELECT AUC.AUTORISATION_ID A, SUM(%1) D, SUM(%2) C")
                 .arg(D, C) +
             Lignes + Autorisation + QStringLiteral(" IN ('BFDR1', 'BFDR2')") + DeLEtablissement +
             QStringLiteral(" GROUP BY CCG.COMPTE_CG_ID, AUC.AUTORISATION_ID) T")},
        {"CalculerJFDR",
         [](TdmTavoModIB& m) {
             Montant jours;
             return Texte(m.CalculerJFDR(QStringLiteral("N"), jours, Montant::depuisEntier(1000)));
         },
         QStringLiteral("SELECT SUM(%1)").arg(tous) + Lignes + Autorisation + QStringLiteral(" = 'JFDR'") +
             Ecritures + QStringLiteral(" AND (ECR.ORIGINE IS NULL OR ECR.ORIGINE NOT IN ('BE', 'VZ'))") +
             DeLEtablissement},
        {"CalculerTresorerie",
         [](TdmTavoModIB& m) { return Texte(m.CalculerTresorerie(QStringLiteral("N"), Montant())); },
         QStringLiteral("SELECT ABS(SUM(%1))").arg(tous) + Lignes + Fonction + QStringLiteral(" = 'TRSRV'") +
             DeLEtablissement},
        {"CalculerRatioClients",
         [](TdmTavoModIB& m) { return Texte(m.CalculerRatioClients(QStringLiteral("N"))); },
         QStringLiteral("SELECT ROUND((SELECT SUM(GREATEST(D - C, 0)) FROM ") +
             ParCompte(Fonction + QStringLiteral(" = 'CLIEN'")) +
             QStringLiteral(") * 100 / (SELECT SUM(%1 - %2)").arg(C, D) + Lignes + Fonction +
             QStringLiteral(" = 'VPRES'") + Ecritures +
             QStringLiteral(" AND (ECR.ORIGINE IS NULL OR ECR.ORIGINE NOT IN ('BE', 'VZ'))") +
             DeLEtablissement + QStringLiteral("), 4)")},
        {"CalculerCAF",
         [](TdmTavoModIB& m) {
             Montant resultat;
             return Texte(m.CalculerCAF(resultat));
         },
         QStringLiteral(
             "SELECT SUM(CASE WHEN CCG.NUMERO LIKE '6%' OR CCG.NUMERO LIKE '7%' THEN %1 - %2 ELSE 0 END)"
             " + SUM(CASE WHEN EXISTS (SELECT 1 FROM AUTORISE_COMPTE AUC WHERE AUC.COMPTE_REFERENCE_ID"
             " = CCG.COMPTE_REFERENCE_ID AND AUC.AUTORISATION_ID IN ('CAFD', 'CAFR')) THEN %2 - %1 ELSE 0 "
             "END)")
                 .arg(C, D) +
             Lignes + Ecritures + QStringLiteral(" AND (ECR.ORIGINE IS NULL OR ECR.ORIGINE <> 'BE')") +
             DeLEtablissement},
        {"ResultatExecutionBudgetaire (etablissement)",
         [](TdmTavoModIB& m) { return Texte(m.ResultatExecutionBudgetaire(-1)); }, ResultatBudgetaire()},
        {"CalculerCAFBudgetaire",
         [](TdmTavoModIB& m) {
             Montant resultat;
             return Texte(m.CalculerCAFBudgetaire(resultat));
         },
         CAFBudgetaire()},
        {"ControlerNouveauxMouvements",
         [](TdmTavoModIB& m) { return Nombre(m.ControlerNouveauxMouvements() ? 1 : 0); },
         NouveauxMouvements()},
        // The accounts to justify with their year's and opening sums, then grouped: the query gives the
        // accounts before the grouping.
        {"ControlerDeveloppementsSoldes (lecture)",
         [](TdmTavoModIB& m) {
             QList<TCompteDev> liste;
             m.ChargerComptesAJustifier(liste);
             const qsizetype comptes = liste.size();
             m.RegrouperComptes(liste);
             return Nombre(comptes);
         },
         QStringLiteral(
             "SELECT COUNT(*) FROM (SELECT SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN 0 ELSE %1 END),"
             " SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN 0 ELSE %2 END), SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN %1"
             " ELSE 0 END), SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN %2 ELSE 0 END)")
                 .arg(D, C) +
             Lignes + Ecritures + DeLEtablissement +
             QStringLiteral(
                 " AND EXISTS (SELECT 1 FROM AUTORISE_COMPTE A WHERE A.COMPTE_REFERENCE_ID = "
                 "CCG.COMPTE_REFERENCE_ID"
                 " AND A.AUTORISATION_ID IN ('ZJUST', 'SJUST')) AND NOT EXISTS (SELECT 1 FROM "
                 "AUTORISE_COMPTE X"
                 " WHERE X.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND X.AUTORISATION_ID = 'NTAVO')"
                 " GROUP BY CCG.COMPTE_CG_ID) T")},
        {"ControlerInventaires",
         [](TdmTavoModIB& m) {
             int problemes = 0, manquants = 0;
             return Nombre(m.ControlerInventaires(problemes, manquants, true) ? 1 : 0);
         },
         QStringLiteral(
             "SELECT SUM(SOLDE <> 0 AND INV IS NOT NULL AND INV <> SOLDE) = 0 AND (SUM(SOLDE <> 0 AND INV IS "
             "NULL)"
             " = 0 OR SUM(SOLDE <> 0 AND INV IS NULL) = SUM(SOLDE <> 0)) FROM (SELECT SUM(%1 - %2) SOLDE,"
             " (SELECT SUM(VALEUR_GLOBALE) FROM INVENTAIRES INV WHERE INV.ETABLISSEMENT_ID = :E AND"
             " INV.COMPTE_REFERENCE_CG_ID = CCG.COMPTE_REFERENCE_ID) INV FROM COMPTES_CG CCG LEFT JOIN"
             " LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID")
                 .arg(D, C) +
             Autorisation + QStringLiteral(" = 'STOCK'") + DeLEtablissement +
             QStringLiteral(" GROUP BY CCG.COMPTE_REFERENCE_ID) T")},
        {"SoldeCaisse (agence)",
         [](TdmTavoModIB& m) { return Texte(m.SoldeCaisse(true, EtablissementCourant->AgenceId)); },
         QStringLiteral("SELECT SUM(%1)").arg(tous) + Lignes +
             QStringLiteral(
                 " JOIN ETABLISSEMENTS E ON E.ETABLISSEMENT_ID = CCG.ETABLISSEMENT_ID AND "
                 "COALESCE(E.TYPE_STRUCTURE, 0)"
                 " <> 3 AND (E.COMPTA_GENE = 'O' OR E.ETABLISSEMENT_ID = E.AGENCE_ID) AND E.AGENCE_ID ="
                 " (SELECT AGENCE_ID FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :E)") +
             Fonction + QStringLiteral(" = 'CAISS'")},
    };
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int repetitions = 7;
    const QStringList arguments = application.arguments();
    const qsizetype position = arguments.indexOf(QStringLiteral("--repetitions"));
    if (position > 0 && position + 1 < arguments.size())
        repetitions = std::max(1, arguments.at(position + 1).toInt());

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TMessagesMuets messages;
    InstallerAfficheurMessages(&messages);

    TSessionBench session;
    if (!session.Ouverte())
        return 1;
    const QString plusGrand = session.PlusGrand();
    session.Entrer(plusGrand);
    std::printf("Établissement %s : %d lignes d'écritures ; médiane de %d exécutions\n\n",
                qPrintable(plusGrand), session.LignesEcritures(plusGrand), repetitions);
    std::printf("%-44s %10s %10s %7s %10s  %s\n", "routine", "ms", "requête", "ratio", "agence ms", "valeur");

    TdmTavoModIB module;
    const QStringList agence = session.Etablissements();
    for (const TMesure& mesure : Mesures()) {
        session.Entrer(plusGrand);
        QString valeur;
        const double duree = MedianeMs(repetitions, [&] { valeur = mesure.routine(module); });
        double dureeRequete = 0;
        QString valeurRequete;
        if (!mesure.requete.isEmpty())
            dureeRequete = MedianeMs(repetitions, [&] {
                valeurRequete = ValeurRequete(session.Connexion(), mesure.requete, plusGrand);
            });
        QElapsedTimer chrono;
        chrono.start();
        for (const QString& etablissement : agence) {
            session.Entrer(etablissement);
            mesure.routine(module);
        }
        const double dureeAgence = static_cast<double>(chrono.nsecsElapsed()) / 1e6;
        const bool ecart = !mesure.requete.isEmpty() && valeurRequete != valeur;
        std::printf("%-44s %10.1f %10s %7s %10.0f  %s%s\n", mesure.nom, duree,
                    mesure.requete.isEmpty() ? "" : qPrintable(QString::number(dureeRequete, 'f', 1)),
                    mesure.requete.isEmpty() ? "" : qPrintable(QString::number(duree / dureeRequete, 'f', 2)),
                    dureeAgence, qPrintable(valeur),
                    ecart ? qPrintable(QStringLiteral("  (requête : ") + valeurRequete + QLatin1Char(')'))
                          : "");
    }
    return 0;
}
