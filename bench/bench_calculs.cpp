// Times the shared accounting computations of the report-module base over the large demo year: each
// routine for the establishment with the most ledger lines, beside the best single SQL query that gives
// the same figure (the ratio of the two), then each routine over every establishment of the agency.
//   bench_calculs [--repetitions N] [--tours-agence N]
// Goals: for one establishment, each routine under 100 ms and within 1.5 times its query; for the whole
// agency, under 4 s (beside the query run for every establishment, as a ratio too). The test server is the
// one the ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "MedianeBench.h"
#include "RequetesBudget.h"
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

using namespace RequetesBudget;

namespace {

// A routine and the single query that gives the same figure (its first column, as an amount or a count).
struct TMesure {
    // Label of the measurement, printed in the 44-character first column; it plays no part in the
    // comparison.
    const char* nom;
    // Runs on the module handed in and returns its figure as text, so that amounts, counts and
    // yes/no answers can all be compared with the query in the same way.
    std::function<QString(TdmTavoModIB&)> routine;
    // The SQL takes the establishment as :E, its only bound value, which may occur several times
    // in the text. An empty string means there is no query to compare with: main then times the
    // routine alone and leaves the query and ratio columns blank.
    QString requete;
};

// The routine's figure and the query's both reach their text through versTexte, which is what lets
// main compare them as plain strings.
QString Texte(const Montant& montant) {
    return montant.versTexte();
}

// Counts and yes/no answers pass through Montant because ValeurRequete reads every query result as
// a Montant, including COUNT(*) and boolean expressions; a number formatted directly could differ
// in its text alone.
QString Nombre(qsizetype nombre) {
    return Texte(Montant::depuisEntier(nombre));
}

// Prepares, runs and reads the query on a new QSqlQuery at each call, so a timing of this function
// covers the whole round trip and not just the execution on the server.
QString ValeurRequete(const QSqlDatabase& connexion, const QString& sql, const QString& etablissement) {
    QSqlQuery requete(connexion);
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":E"), etablissement}});
    // An aggregate without GROUP BY returns one row even over no lines, so the question mark marks
    // a query that gave no row at all; it then shows up as a mismatch beside the routine's figure.
    if (!requete.next())
        return QStringLiteral("?");
    // Only the first column of the first row is read, so each query in Mesures has to reduce its
    // figure to that single cell.
    return Montant::depuisSql(requete.value(0)).versTexte();
}

// The ledger lines of the establishment's accounts, with their reference account's codes.
const QString Lignes =
    QStringLiteral(" FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID");
// Refers to LEC, so it can only follow a fragment that already brings in the ledger lines, such as
// Lignes. It is needed wherever a query tests ECR.ORIGINE.
const QString Ecritures = QStringLiteral(" JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID");
// Stops at the column name: the caller must append the comparison, as in " = 'JFDR'" or " IN
// ('FDRC1', 'FDRC2')". The join yields one row per matching code, so an account with both codes of
// the CalculerFDR query counts twice: with debit 100 and credit 300 it gives +200 under FDRC1 and
// -200 under FDRC2.
const QString Autorisation = QStringLiteral(
    " JOIN AUTORISE_COMPTE AUC ON AUC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND AUC.AUTORISATION_ID");
// Left open after the column name like Autorisation, for the caller to complete with a function
// code.
const QString Fonction = QStringLiteral(
    " JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND FOC.FONCTION_ID");
// Opens the WHERE clause, so every join has to be concatenated before it and any further condition
// after it must begin with AND.
const QString DeLEtablissement = QStringLiteral(" WHERE CCG.ETABLISSEMENT_ID = :E");
// A NULL amount counts as zero; without this, a line with only one side filled would make D - C
// NULL and drop out of the SUM.
const QString D = QStringLiteral("COALESCE(LEC.DEBIT, 0)");
const QString C = QStringLiteral("COALESCE(LEC.CREDIT, 0)");

// The debit D and credit C of each account, as T: a derived table grouped on the lines by account and
// joined to the accounts afterwards, which the server sums account by account on the covering account
// index (a join grouped by account needs a temporary table and a sort).
const QString SommesT = QStringLiteral(" JOIN (SELECT LEC.COMPTE_CG_ID, SUM(COALESCE(LEC.DEBIT, 0)) AS D,"
                                       " SUM(COALESCE(LEC.CREDIT, 0)) AS C FROM LIGNES_ECRITURES LEC"
                                       " GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID");

// Per account of a code: its debit and credit.
QString ParCompte(const QString& jointure) {
    // The fragment is a parenthesised table named P, to be placed after FROM, with one row of D
    // and C per account. Keeping accounts apart matters where a balance is floored: for
    // CalculerRatioClients, balances of 80 and -30 give 80 through GREATEST(D - C, 0), where a
    // single overall sum would give 50. The inner join on the sums leaves out accounts with no
    // ledger line.
    return QStringLiteral("(SELECT T.D, T.C FROM COMPTES_CG CCG") + jointure + SommesT + DeLEtablissement +
           QStringLiteral(") P");
}

// Net receipts less net charges of the general and special services: each source's lines summed by
// imputation, then joined to the services.
QString ResultatBudgetaire() {
    // %1 stands for the alias of the table that carries REIMPUTATION_ID. The join is a LEFT JOIN
    // so that rows with no reimputation stay in and can be accepted by the condition that follows.
    const QString reimputation =
        QStringLiteral(" LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = %1.REIMPUTATION_ID");
    // Keeps a row that has no reimputation, or whose reimputation exists and is not rejected. The
    // test on RIP.REIMPUTATION_ID is needed because an unmatched LEFT JOIN also gives a NULL
    // REJET_ID, which would otherwise pass for "not rejected". It opens the WHERE clause, so it
    // must end the source.
    const QString reimputationRetenue = QStringLiteral(
        " WHERE %1.REIMPUTATION_ID IS NULL OR (RIP.REIMPUTATION_ID IS NOT NULL AND RIP.REJET_ID IS NULL)");
    // Builds one signed source of the result. The alias names the table that carries the
    // imputation, which need not be the one that carries the amount: the rectifications sum
    // RCM.MONTANT under the alias MEM. The caller chooses the outer SELECT, and with it whether
    // the sum is taken as an absolute value.
    const auto terme = [](const char* somme, const char* alias, const QString& montant,
                          const QString& source) {
        // The outer SELECT reads T.M, so the summed source has to be visible here as T with its
        // amount in column M, and Section("T") has to refer to that same alias.
        return QLatin1String(somme) + QStringLiteral(" FROM ") + ParImputation(alias, montant, source) +
               Section("T");
    };
    // Sources added to the result. An imputation line counts for its amount less the part
    // reimputed elsewhere, so 100 with 30 reimputed adds 70.
    const QStringList recettes{
        terme("SELECT SUM(T.M)", "RCI", QStringLiteral("RCI.MONTANT - RCI.MONTANT_REIMPUTE"),
              QStringLiteral("FROM RECETTES_SAISIES RES JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID ="
                             " RES.ORDRE_RECETTES_ID AND RES.ETABLISSEMENT_ID = :E") +
                  Emis("ORC") +
                  QStringLiteral(
                      " JOIN RECETTES_IMPUTATIONS RCI ON RCI.RECETTE_SAISIE_ID = RES.RECETTE_SAISIE_ID") +
                  reimputation.arg(QStringLiteral("RCI")) + reimputationRetenue.arg(QStringLiteral("RCI"))),
        terme("SELECT SUM(T.M)", "MEM", QStringLiteral("MEM.MONTANT"),
              QStringLiteral("FROM MEMOIRES MEM JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID ="
                             " MEM.ORDRE_RECETTES_ID AND MEM.ETABLISSEMENT_ID = :E") +
                  Emis("ORC")),
        terme("SELECT SUM(T.M)", "MEM", QStringLiteral("RCM.MONTANT"),
              QStringLiteral("FROM RECTIFS_MEMOIRE RCM JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID ="
                             " RCM.ORDRE_RECETTES_ID") +
                  Emis("ORC") +
                  QStringLiteral(
                      " JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID AND MEM.ETABLISSEMENT_ID = :E")),
        terme(
            "SELECT SUM(T.M)", "RI", QStringLiteral("FACT.MONTANT"),
            QStringLiteral("FROM FACTURES_EXT FACT JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID ="
                           " FACT.ORDRE_RECETTES_ID AND FACT.ETABLISSEMENT_ID = :E") +
                Emis("ORC") +
                QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID AND"
                               " RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N'")),
    };
    // Sources subtracted from the result, the liquidations among them. The first three take the
    // absolute value of their sum, so they reduce the result whichever sign the amounts are stored
    // with: a sum of -30 or of 30 takes off 30. The last two are subtracted with the sign they
    // have.
    const QStringList annulations{
        terme("SELECT ABS(SUM(T.M))", "ARS", QStringLiteral("ARS.MONTANT"),
              QStringLiteral(
                  "FROM ANNULS_RECETTES_SAISIES ARS JOIN ORDRES_ANNUL_RECETTES OAR ON"
                  " OAR.ORDRE_ANNUL_RECETTE_ID = ARS.ORDRE_ANNUL_RECETTE_ID AND ARS.ETABLISSEMENT_ID = :E") +
                  Emis("OAR")),
        terme("SELECT ABS(SUM(T.M))", "MEM", QStringLiteral("RCM.MONTANT"),
              QStringLiteral("FROM RECTIFS_MEMOIRE RCM JOIN ORDRES_ANNUL_RECETTES OAR ON"
                             " OAR.ORDRE_ANNUL_RECETTE_ID = RCM.ORDRE_ANNUL_RECETTE_ID") +
                  Emis("OAR") +
                  QStringLiteral(
                      " JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID AND MEM.ETABLISSEMENT_ID = :E")),
        terme("SELECT ABS(SUM(T.M))", "RI", QStringLiteral("AE.MONTANT"),
              QStringLiteral(
                  "FROM AVOIRS_EXT AE JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID ="
                  " AE.RECETTE_IMPUTATION_ID JOIN FACTURES_EXT FACT ON FACT.FACTURE_EXT_ID ="
                  " RI.FACTURE_EXT_ID AND FACT.ETABLISSEMENT_ID = :E JOIN ORDRES_ANNUL_RECETTES OAR ON"
                  " OAR.ORDRE_ANNUL_RECETTE_ID = AE.ORDRE_ANNUL_RECETTE_ID") +
                  Emis("OAR")),
        terme("SELECT SUM(T.M)", "REX", QStringLiteral("REX.MONTANT"),
              QStringLiteral("FROM RECEPTIONS RCP JOIN RECETTES_EXTOURNES REX ON REX.RECEPTION_ID ="
                             " RCP.RECEPTION_ID WHERE RCP.ETABLISSEMENT_ID = :E")),
        terme("SELECT SUM(T.M)", "LQI", QStringLiteral("LQI.MONTANT - LQI.MONTANT_REIMPUTE"),
              QStringLiteral("FROM LIQUIDATIONS LQD JOIN LIQUIDATIONS_IMPUTATIONS LQI ON LQI.LIQUIDATION_ID ="
                             " LQD.LIQUIDATION_ID AND LQD.ETABLISSEMENT_ID = :E AND LQD.REJET_ID IS NULL AND"
                             " LQD.MANDAT_ID IS NOT NULL") +
                  reimputation.arg(QStringLiteral("LQI")) + reimputationRetenue.arg(QStringLiteral("LQI"))),
    };
    // Sources that reduce the charges and are therefore added back.
    const QStringList retours{
        terme("SELECT SUM(T.M)", "REV", QStringLiteral("REV.MONTANT"),
              QStringLiteral(
                  "FROM REVERSEMENTS REV JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID ="
                  " REV.ORDRE_REVERSEMENT_ID AND REV.ETABLISSEMENT_ID = :E AND ORV.REJET_ID IS NULL")),
        terme("SELECT SUM(T.M)", "MEX", QStringLiteral("MEX.MONTANT"),
              QStringLiteral("FROM RECEPTIONS RCP JOIN MANDATS_EXTOURNES MEX ON MEX.RECEPTION_ID ="
                             " RCP.RECEPTION_ID WHERE RCP.ETABLISSEMENT_ID = :E")),
    };
    // Each term carries its own leading sign, so the three lists can be joined with no separator.
    QStringList termes;
    for (const QString& t : recettes)
        termes << QStringLiteral(" + ") + Terme(t);
    for (const QString& t : annulations)
        termes << QStringLiteral(" - ") + Terme(t);
    for (const QString& t : retours)
        termes << QStringLiteral(" + ") + Terme(t);
    // The 0 gives the first signed term a left operand, producing "SELECT 0 + (...) - (...)", a
    // single row with a single figure.
    return QStringLiteral("SELECT 0") + termes.join(QString());
}

// Nothing new since the stamp of the controls: every highest number is the recorded one.
QString NouveauxMouvements() {
    // %1 is the VALEURS code. The NULL test on ORIGINE is explicit because NULL <> 'VZ' is not
    // true in SQL, and entries without an origin would otherwise be missed.
    const QString ecritures =
        QStringLiteral("SELECT MAX(NUMERO_ECRITURE) FROM ECRITURES WHERE ETABLISSEMENT_ID = :E AND"
                       " VALEURS = '%1' AND (ORIGINE IS NULL OR ORIGINE <> 'VZ')");
    // %1 is the table name; one text serves the four kinds of order. The establishment is tested
    // on BORDEREAUX, so an order attached to no bordereau does not count towards the maximum.
    const QString ordres =
        QStringLiteral("SELECT MAX(ORD.NUMERO) FROM %1 ORD JOIN BORDEREAUX BDX ON BDX.BORDEREAU_ID ="
                       " ORD.BORDEREAU_ID AND BDX.ETABLISSEMENT_ID = :E");
    // %1 is the comparison operator: "=" and "<>" split the table into type D and the rest, whose
    // highest numbers are recorded separately.
    const QString dbm =
        QStringLiteral("SELECT MAX(NUMERO) FROM DBM WHERE ETABLISSEMENT_ID = :E AND TYPE %1 'D'");
    // Each pair holds the query for a current maximum and the ORDANELS column it is compared with.
    // A new kind of movement needs only a new pair here, as the equalities are built from this
    // list.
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
    // Both sides fall back to 0, so an establishment with no movement and no recorded number
    // compares 0 = 0 and passes, while a maximum of 12 against a recorded 10 fails. The
    // two-argument form of arg fills both places in one pass, so the inserted SQL is not itself
    // searched for place markers.
    for (const auto& [actuel, enregistre] : paires)
        egalites
            << QStringLiteral(
                   "COALESCE((%1), 0) = COALESCE((SELECT %2 FROM ORDANELS WHERE ETABLISSEMENT_ID = :E), 0)")
                   .arg(actuel, enregistre);
    // Gives 1 when all the equalities hold and 0 as soon as one fails; with the fallbacks to 0
    // none of them can be NULL. This matches the 1 or 0 made from the boolean of
    // ControlerNouveauxMouvements.
    return QStringLiteral("SELECT ") + egalites.join(QStringLiteral(" AND "));
}

// Lists the measurements in the order they are printed. The routines read EtablissementCourant
// when they run, not when the list is built, so one list serves every establishment provided the
// session has entered it first. Each routine and its query must agree on sign and rounding, or
// main reports a difference.
std::vector<TMesure> Mesures() {
    // Debit less credit of one line, to be placed inside SUM.
    const QString tous = QStringLiteral("%1 - %2").arg(D, C);
    return {
        {"SommerMouvements (FDRC1)",
         [](TdmTavoModIB& m) {
             // SommerMouvements returns the two sides through d and c; only their difference is
             // compared, so 500 and 200 must match a query result of 300.
             Montant d, c;
             m.SommerMouvements(d, c, TSelectionMouvements::Autorisation, QStringLiteral("FDRC1"),
                                TFiltreOrigine::Toutes());
             return Texte(d - c);
         },
         QStringLiteral("SELECT SUM(%1)").arg(tous) + Lignes + Autorisation + QStringLiteral(" = 'FDRC1'") +
             DeLEtablissement},
        {"SelectMouvements (tous les comptes)",
         [](TdmTavoModIB& m) {
             // The routine returns a list of accounts, so the total is added up here and that loop
             // is part of its measured time.
             Montant total;
             for (const auto& compte :
                  m.SelectMouvements(TSelectionMouvements::Aucune, EtablissementCourant->Id, QString(),
                                     TFiltreOrigine::Toutes()))
                 total += compte.Debit - compte.Credit;
             return Texte(total);
         },
         QStringLiteral("SELECT SUM(D - C) FROM ") + ParCompte({})},
        {"ResultatComptable", [](TdmTavoModIB& m) { return Texte(m.ResultatComptable()); },
         QStringLiteral("SELECT SUM(%1 - %2)").arg(C, D) + Lignes + DeLEtablissement +
             QStringLiteral(" AND CCG.CLASSE IN ('6', '7')")},
        {"Classes67Soldees", [](TdmTavoModIB& m) { return Nombre(m.Classes67Soldees() ? 1 : 0); },
         QStringLiteral("SELECT COUNT(*) = 0 FROM COMPTES_CG CCG") + SommesT + DeLEtablissement +
             QStringLiteral(" AND CCG.CLASSE IN ('6', '7') AND T.D <> T.C")},
        {"CalculerFDR", [](TdmTavoModIB& m) { return Texte(m.CalculerFDR(QStringLiteral("N"))); },
         QStringLiteral("SELECT SUM(CASE AUC.AUTORISATION_ID WHEN 'FDRC1' THEN %1 - %2 ELSE %2 - %1 END)")
                 .arg(C, D) +
             Lignes + Autorisation + QStringLiteral(" IN ('FDRC1', 'FDRC2')") + DeLEtablissement},
        {"CalculerBFDR", [](TdmTavoModIB& m) { return Texte(m.CalculerBFDR(QStringLiteral("N"))); },
         QStringLiteral("SELECT SUM(CASE WHEN AUC.AUTORISATION_ID = 'BFDR1' AND T.D > T.C THEN T.D - T.C"
                        " WHEN AUC.AUTORISATION_ID = 'BFDR2' AND T.C > T.D THEN T.D - T.C ELSE 0 END)"
                        " FROM COMPTES_CG CCG") +
             Autorisation + QStringLiteral(" IN ('BFDR1', 'BFDR2')") + SommesT + DeLEtablissement},
        {"CalculerJFDR",
         [](TdmTavoModIB& m) {
             // Neither jours nor the fixed 1000 has a counterpart in the query: only the returned
             // amount is compared, and jours is not read afterwards.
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
             // Only the returned figure is compared; resultat is not read. In the query, an
             // account numbered 7 with a credit of 500, of which 50 is opening, gives 500 - 50 =
             // 450. The CAFD and CAFR codes are tested with EXISTS, so an account that has both
             // counts once, where a join would count it twice.
             Montant resultat;
             return Texte(m.CalculerCAF(resultat));
         },
         // Every line of each account, less its opening lines (B), summed by account.
         QStringLiteral(
             "SELECT SUM(CASE WHEN CCG.NUMERO LIKE '6%' OR CCG.NUMERO LIKE '7%' THEN T.C - T.D"
             " - COALESCE(B.C - B.D, 0) ELSE 0 END) + SUM(CASE WHEN EXISTS (SELECT 1 FROM AUTORISE_COMPTE AUC"
             " WHERE AUC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND AUC.AUTORISATION_ID IN ('CAFD',"
             " 'CAFR')) THEN T.D - T.C - COALESCE(B.D - B.C, 0) ELSE 0 END) FROM COMPTES_CG CCG") +
             SommesT +
             QStringLiteral(
                 " LEFT JOIN (SELECT LEC.COMPTE_CG_ID, SUM(%1) AS D, SUM(%2) AS C FROM ECRITURES ECR"
                 " JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
                 " WHERE ECR.ETABLISSEMENT_ID = :E AND ECR.ORIGINE = 'BE'"
                 " GROUP BY LEC.COMPTE_CG_ID) B ON B.COMPTE_CG_ID = CCG.COMPTE_CG_ID")
                 .arg(D, C) +
             DeLEtablissement},
        {"ResultatExecutionBudgetaire (etablissement)",
         [](TdmTavoModIB& m) { return Texte(m.ResultatExecutionBudgetaire(-1)); }, ResultatBudgetaire()},
        {"CalculerCAFBudgetaire",
         [](TdmTavoModIB& m) {
             // As for CalculerCAF, the figure returned through the argument is left aside and only
             // the return value is compared.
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
             // The size is taken before RegrouperComptes works on the list, since the query counts
             // ungrouped accounts. The grouping still runs inside the timed routine, though it
             // does not affect the value shown.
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
             // The two counters are not compared, only the answer. The query gives 1 when no stock
             // account with a balance has a different inventory value, and the inventory is
             // missing either for none of those accounts or for all of them: of three accounts
             // with a balance, none or three missing gives 1, one missing gives 0.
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

// The median durations of `tours` alternated runs of each action over the whole agency, in milliseconds,
// as each action measures itself (no warming run: the runs for the largest establishment came first).
std::vector<double> MedianesAgence(int tours, const std::vector<std::function<double()>>& actions) {
    // One series per action, at the same index as in actions; the medians come back in that order,
    // and main relies on it.
    std::vector<std::vector<double>> durees(actions.size());
    // Each round runs every action once, so a slow period of the server weighs on the routine and
    // on the query alike instead of distorting their ratio.
    for (int i = 0; i < tours; ++i)
        for (std::size_t a = 0; a < actions.size(); ++a)
            durees[a].push_back(actions[a]());
    std::vector<double> medianes;
    for (std::vector<double>& d : durees) {
        std::sort(d.begin(), d.end());
        // Takes the middle value, or the upper of the two middle ones for an even count: index 1
        // of 3, index 2 of 4. A series with no run gives 0 rather than reading past its end.
        medianes.push_back(d.empty() ? 0.0 : d[d.size() / 2]);
    }
    return medianes;
}

// Empty when there is no reference duration, which leaves the column blank and avoids a division
// by zero.
QString Ratio(double duree, double reference) {
    return reference > 0 ? QString::number(duree / reference, 'f', 2) : QString();
}

} // namespace

// Each measurement goes through two stages: the establishment with the most lines, where the value
// is also checked against the query, then the whole agency, where only the time counts. A session
// that does not open ends the program with 1; a difference in value is printed but does not change
// the exit code.
int main(int argc, char** argv) {
    // Qt chooses its platform plugin when QApplication is constructed, so this has to come first.
    // It lets the program run without a display, and a value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int repetitions = 7;
    int tours = 3;
    const QStringList arguments = application.arguments();
    // The bound i + 1 keeps a value available after each option, so an option in last place
    // without one is ignored, as are unknown arguments. The inner ++i steps over the value. Text
    // that is not a number converts to 0 and is raised to 1, so there is always at least one run.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--repetitions"))
            repetitions = std::max(1, arguments.at(++i).toInt());
        else if (arguments.at(i) == QLatin1String("--tours-agence"))
            tours = std::max(1, arguments.at(++i).toInt());
    }

    // Line buffering makes each result appear as soon as its measurement ends, even when the
    // output goes to a file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Its address is handed to the message system, so it is declared before the session and the
    // module and is destroyed after them.
    TMessagesMuets messages;
    InstallerAfficheurMessages(&messages);

    TSessionBench session;
    if (!session.Ouverte())
        return 1;
    const QString plusGrand = session.PlusGrand();
    session.Entrer(plusGrand);
    // Read once, so that every routine and every query goes over the same establishments in the
    // same order.
    const QStringList agence = session.Etablissements();
    std::printf("Établissement %s : %d lignes d'écritures ; médiane de %d exécutions\n"
                "Agence : %lld établissements, médiane de %d tours alternés\n\n",
                qPrintable(plusGrand), session.LignesEcritures(plusGrand), repetitions,
                static_cast<long long>(agence.size()), tours);
    // The widths repeat those of the result line printed in the loop; a column changed in one must
    // be changed in the other.
    std::printf("%-44s %9s %9s %6s %10s %10s %6s  %s\n", "routine", "ms", "requête", "ratio", "agence ms",
                "requêtes", "ratio", "valeur");

    // One module serves all the measurements, so its construction is not part of any timing.
    TdmTavoModIB module;
    for (const TMesure& mesure : Mesures()) {
        // The agency runs of the previous measurement leave the session on the last establishment
        // of the list. Without entering the largest again, the routine would compute one
        // establishment and the query another.
        session.Entrer(plusGrand);
        QString valeur;
        // Each run overwrites valeur, so the value compared and printed is that of the last one.
        const double duree = MedianeMs(repetitions, [&] { valeur = mesure.routine(module); });
        // Stays at 0 when there is no query, which makes Ratio return an empty text.
        double dureeRequete = 0;
        QString valeurRequete;
        if (!mesure.requete.isEmpty())
            dureeRequete = MedianeMs(repetitions, [&] {
                // The establishment is bound explicitly, so the query does not depend on which one
                // the session has entered.
                valeurRequete = ValeurRequete(session.Connexion(), mesure.requete, plusGrand);
            });
        // The routine for each establishment in turn, the session establishment loaded before each as an
        // entry does (not timed: the query has no such step); then the query for each.
        std::vector<std::function<double()>> agences{[&] {
            double total = 0;
            for (const QString& etablissement : agence) {
                session.Entrer(etablissement);
                // Started after Entrer for each establishment, so only the routine is added to the
                // total.
                QElapsedTimer chrono;
                chrono.start();
                mesure.routine(module);
                // Nanoseconds to milliseconds, keeping the fraction: 2 500 000 ns adds 2.5 ms.
                // Whole milliseconds would lose much of the time of short routines over many
                // establishments.
                total += static_cast<double>(chrono.nsecsElapsed()) / 1e6;
            }
            return total;
        }};
        // The query becomes the second action only if there is one, so the number of medians
        // returned later tells whether it ran.
        if (!mesure.requete.isEmpty())
            agences.emplace_back([&] {
                // A single timer covers the whole loop, since there is no step to leave out
                // between two queries.
                QElapsedTimer chrono;
                chrono.start();
                for (const QString& etablissement : agence)
                    ValeurRequete(session.Connexion(), mesure.requete, etablissement);
                return static_cast<double>(chrono.nsecsElapsed()) / 1e6;
            });
        const std::vector<double> dureesAgence = MedianesAgence(tours, agences);
        // The routine is always at index 0; index 1 exists only when the query was added.
        const double dureeAgenceRequetes = dureesAgence.size() > 1 ? dureesAgence[1] : 0.0;
        // Compares the texts obtained for the largest establishment; the values computed during
        // the agency runs are discarded.
        const bool ecart = !mesure.requete.isEmpty() && valeurRequete != valeur;
        // The temporary strings behind qPrintable live until the end of the full expression, so
        // the pointers stay valid during the call; moving one into a variable beforehand would
        // leave it dangling. The query's value is added in parentheses only when it differs from
        // the routine's.
        std::printf("%-44s %9.1f %9s %6s %10.0f %10s %6s  %s%s\n", mesure.nom, duree,
                    mesure.requete.isEmpty() ? "" : qPrintable(QString::number(dureeRequete, 'f', 1)),
                    qPrintable(Ratio(duree, dureeRequete)), dureesAgence[0],
                    mesure.requete.isEmpty() ? "" : qPrintable(QString::number(dureeAgenceRequetes, 'f', 0)),
                    qPrintable(Ratio(dureesAgence[0], dureeAgenceRequetes)), qPrintable(valeur),
                    ecart ? qPrintable(QStringLiteral("  (requête : ") + valeurRequete + QLatin1Char(')'))
                          : "");
    }
    return 0;
}
