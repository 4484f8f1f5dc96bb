/*
 * Builds the SQL that recomputes the figures of checks 7 to 15, one statement per check, for the
 * establishment bound to :E. The public functions only return text; the caller binds :E, runs it
 * and reads a single row by position, so the order of the columns is part of the contract. Checks
 * 8, 9, 12 and 15 join the fragments T (all lines) and BE (opening entries) to an accounts table
 * that must be called CCG. Checks 8 and 15 also set the accounts beside the budget row BUD, which
 * SommesBudget derives from the union made by LignesExecution.
 */
#include "ReferencesControles.h"

#include <QStringList>

namespace {

// The establishment's sums by account: every line (T) of the accounts that the condition on X keeps, the
// lines of the opening entries (BE).
QString Lignes(const QString& condition = {}) {
    // The ON clause is part of the fragment, so the caller writes only JOIN or LEFT JOIN before
    // it. JOIN drops the accounts without lines, LEFT JOIN keeps them with NULL sums. The
    // condition is pasted after an existing WHERE test, so it must begin with AND and a space
    // before it.
    return QStringLiteral(
               "(SELECT L.COMPTE_CG_ID, SUM(L.DEBIT) D, SUM(L.CREDIT) C FROM COMPTES_CG X"
               " JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = X.COMPTE_CG_ID WHERE X.ETABLISSEMENT_ID = :E%1"
               " GROUP BY L.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID")
        .arg(condition);
}
// Opening entries are included, so the year's movements alone are T less BE: a total debit of 130
// with 100 brought forward leaves 30.
const QString Toutes = Lignes();
// An account without an opening entry has no row here. Join it with LEFT JOIN and wrap its sums in
// IFNULL, or the account disappears or its arithmetic turns NULL.
const QString Ouvertures =
    QStringLiteral("(SELECT L.COMPTE_CG_ID, SUM(L.DEBIT) D, SUM(L.CREDIT) C FROM ECRITURES E"
                   " JOIN LIGNES_ECRITURES L ON L.ECRITURE_ID = E.ECRITURE_ID"
                   " WHERE E.ETABLISSEMENT_ID = :E AND E.ORIGINE = 'BE' GROUP BY L.COMPTE_CG_ID) BE"
                   " ON BE.COMPTE_CG_ID = CCG.COMPTE_CG_ID");

// A budget source's imputation, with its reference service and budget account number (the
// establishment's accounts only when `compte`).
QString Imputation(const QString& alias, bool compte) {
    // The fragment starts with JOIN, so it must come before any WHERE. With `compte` false nothing
    // here limits the establishment, and the source has to do it itself, as the liquidations, the
    // refunds and the two kinds joined to RECEPTIONS do. The number is read through C2 in both
    // cases, so CE serves only as a filter.
    return QStringLiteral(" JOIN IMPUTATIONS I ON I.IMPUTATION_ID = %1.IMPUTATION_ID").arg(alias) +
           (compte ? QStringLiteral(
                         " JOIN COMPTES CE ON CE.COMPTE_ID = I.COMPTE_ID AND CE.ETABLISSEMENT_ID = :E")
                   : QString()) +
           QStringLiteral(" JOIN SERVICES S ON S.SERVICE_ID = I.SERVICE_ID"
                          " JOIN SERVICES_REFERENCES SR ON SR.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID"
                          " JOIN COMPTES C2 ON C2.COMPTE_ID = I.COMPTE_ID"
                          " JOIN COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = C2.COMPTE_REFERENCE_ID");
}

// Keeps the orders that are on a slip and not rejected. The text begins with AND, so it must
// directly follow an ON or WHERE condition on the same alias.
QString Emis(const QString& alias) {
    return QStringLiteral(" AND %1.BORDEREAU_ID IS NOT NULL AND %1.REJET_ID IS NULL").arg(alias);
}

// The budget execution line by line: kind (R receipts, A cancellations, L liquidations, V refunds and
// reversed mandates), branch, service type, budget account number, amount.
QString LignesExecution() {
    // %1 is the kind, %2 the branch number and %3 the amount. The FROM is left open for the
    // source's tables, and SR and CR come from Imputation, which each branch must therefore
    // append.
    const QString ligne =
        QStringLiteral("SELECT '%1' K, %2 BR, SR.TYPE_SERVICE TS, CR.NUMERO NUM, %3 M FROM ");
    // An inner join, so a reimputed row counts only once its reimputation is not rejected and has
    // either a certificate or a validation date.
    const QString certifiee = QStringLiteral(
        " JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = %1.REIMPUTATION_ID AND RIP.REJET_ID IS NULL"
        " AND (RIP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL OR RIP.DATE_VALIDATION IS NOT NULL)");
    // %1 takes the detail table with its alias and %2 the alias alone. Emis is filled in before
    // the concatenation, so no other marker is left for the later arg call.
    const QString recettes =
        QStringLiteral("ORDRES_RECETTES ORC JOIN %1 ON %2.ORDRE_RECETTES_ID = ORC.ORDRE_RECETTES_ID") +
        Emis(QStringLiteral("ORC"));
    // The text ends inside the ON clause of RCI, which lets the branches below append their AND
    // tests on RCI directly.
    const QString saisies =
        recettes.arg(QStringLiteral("RECETTES_SAISIES RCS"), QStringLiteral("RCS")) +
        QStringLiteral(" JOIN RECETTES_IMPUTATIONS RCI ON RCI.RECETTE_SAISIE_ID = RCS.RECETTE_SAISIE_ID");
    // Same shape as `recettes`, for the cancellation orders.
    const QString annulations =
        QStringLiteral(
            "ORDRES_ANNUL_RECETTES OAR JOIN %1 ON %2.ORDRE_ANNUL_RECETTE_ID = OAR.ORDRE_ANNUL_RECETTE_ID") +
        Emis(QStringLiteral("OAR"));
    // The establishment is tested here on the liquidation, which is why its branches call
    // Imputation with false. A liquidation without a mandate does not count.
    const QString liquidations = QStringLiteral(
        "LIQUIDATIONS_IMPUTATIONS LIP JOIN LIQUIDATIONS LIQ ON LIQ.LIQUIDATION_ID = LIP.LIQUIDATION_ID"
        " AND LIQ.MANDAT_ID IS NOT NULL AND LIQ.REJET_ID IS NULL AND LIQ.ETABLISSEMENT_ID = :E");
    // The part reimputed elsewhere is taken off: 100 with 30 reimputed counts 70, and 100 with a
    // NULL MONTANT_REIMPUTE stays 100.
    const QString net = QStringLiteral("%1.MONTANT - IFNULL(%1.MONTANT_REIMPUTE, 0)");
    // Every branch yields the same five columns and keeps its tests in ON clauses, so the
    // fragments can be chained in any length without a WHERE. Rows without a REIMPUTATION_ID and
    // rows with one go to separate branches, since only the second need `certifiee`. Invoices (R
    // 2) take their amount from FACT but their account from RI, so the tests on REIMPUTATION_ID
    // and DEPASSEMENT also keep further imputation rows from repeating that amount. The branch
    // number must stay distinct within kind A, because SommesBudget takes an absolute value for
    // each branch.
    const QStringList lignes{
        ligne.arg(QStringLiteral("R"), QStringLiteral("0"), net.arg(QStringLiteral("RCI"))) + saisies +
            QStringLiteral(" AND RCI.REIMPUTATION_ID IS NULL") + Imputation(QStringLiteral("RCI"), true),
        ligne.arg(QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("MEM.MONTANT")) +
            recettes.arg(QStringLiteral("MEMOIRES MEM"), QStringLiteral("MEM")) +
            Imputation(QStringLiteral("MEM"), true),
        ligne.arg(QStringLiteral("R"), QStringLiteral("2"), QStringLiteral("FACT.MONTANT")) +
            recettes.arg(QStringLiteral("FACTURES_EXT FACT"), QStringLiteral("FACT")) +
            QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
                           " AND RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N'") +
            Imputation(QStringLiteral("RI"), true),
        ligne.arg(QStringLiteral("R"), QStringLiteral("3"), QStringLiteral("RCM.MONTANT")) +
            recettes.arg(QStringLiteral("RECTIFS_MEMOIRE RCM"), QStringLiteral("RCM")) +
            QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID") +
            Imputation(QStringLiteral("MEM"), true),
        ligne.arg(QStringLiteral("R"), QStringLiteral("5"), net.arg(QStringLiteral("RCI"))) + saisies +
            QStringLiteral(" AND RCI.REIMPUTATION_ID IS NOT NULL") + certifiee.arg(QStringLiteral("RCI")) +
            Imputation(QStringLiteral("RCI"), true),
        ligne.arg(QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("ARS.MONTANT")) +
            annulations.arg(QStringLiteral("ANNULS_RECETTES_SAISIES ARS"), QStringLiteral("ARS")) +
            Imputation(QStringLiteral("ARS"), true),
        ligne.arg(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("RME.MONTANT")) +
            annulations.arg(QStringLiteral("RECTIFS_MEMOIRE RME"), QStringLiteral("RME")) +
            QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RME.MEMOIRE_ID") +
            Imputation(QStringLiteral("MEM"), true),
        ligne.arg(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("AE.MONTANT")) +
            annulations.arg(QStringLiteral("AVOIRS_EXT AE"), QStringLiteral("AE")) +
            QStringLiteral(
                " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AE.RECETTE_IMPUTATION_ID"
                " JOIN FACTURES_EXT F ON F.FACTURE_EXT_ID = RI.FACTURE_EXT_ID") +
            Imputation(QStringLiteral("RI"), true),
        ligne.arg(QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("REX.MONTANT")) +
            QStringLiteral("RECETTES_EXTOURNES REX JOIN RECEPTIONS RP ON RP.RECEPTION_ID = REX.RECEPTION_ID"
                           " AND RP.ETABLISSEMENT_ID = :E") +
            Imputation(QStringLiteral("REX"), false),
        ligne.arg(QStringLiteral("L"), QStringLiteral("0"), net.arg(QStringLiteral("LIP"))) + liquidations +
            QStringLiteral(" AND LIP.REIMPUTATION_ID IS NULL") + Imputation(QStringLiteral("LIP"), false),
        ligne.arg(QStringLiteral("L"), QStringLiteral("1"), net.arg(QStringLiteral("LIP"))) + liquidations +
            QStringLiteral(" AND LIP.REIMPUTATION_ID IS NOT NULL") + certifiee.arg(QStringLiteral("LIP")) +
            Imputation(QStringLiteral("LIP"), false),
        ligne.arg(QStringLiteral("V"), QStringLiteral("0"), QStringLiteral("REV.MONTANT")) +
            QStringLiteral("REVERSEMENTS REV JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID = "
                           "REV.ORDRE_REVERSEMENT_ID") +
            Emis(QStringLiteral("ORV")) + QStringLiteral(" AND REV.ETABLISSEMENT_ID = :E") +
            Imputation(QStringLiteral("REV"), false),
        ligne.arg(QStringLiteral("V"), QStringLiteral("1"), QStringLiteral("MEX.MONTANT")) +
            QStringLiteral("MANDATS_EXTOURNES MEX JOIN RECEPTIONS RP ON RP.RECEPTION_ID = MEX.RECEPTION_ID"
                           " AND RP.ETABLISSEMENT_ID = :E") +
            Imputation(QStringLiteral("MEX"), false),
    };
    // UNION ALL is required: a plain UNION would merge two lines of the same account, service type
    // and amount into one.
    return lignes.join(QStringLiteral(" UNION ALL "));
}

// One row of the budget's figures: the operating section's result (F), the calculated charges (CAFD) and
// products (CAFR), the investment subsidies (FDRBR) and the fixed assets (FDRBD). A cancellation branch
// counts by the absolute value of its total, as the budget computations take it.
QString SommesBudget() {
    // Works from the inside out: the lines X are weighted by the codes of their account number
    // (AU), summed by kind and branch (B), then signed by kind. AU is a LEFT JOIN, so an account
    // without any of the four codes still counts in F. The absolute value must come after the sum
    // by branch: receipts of 1000 with cancellation branches of -30 and 50 give 1000 - 30 - 50 =
    // 920, whereas a single sum of the cancellations would give 980. The outer aggregate has no
    // GROUP BY, so BUD has one row even without lines.
    return QStringLiteral(
               "(SELECT IFNULL(SUM(CASE K WHEN 'R' THEN F WHEN 'A' THEN -ABS(F) WHEN 'L' THEN -F ELSE F "
               "END), 0) F,"
               " IFNULL(SUM(CASE K WHEN 'L' THEN CAFD WHEN 'V' THEN -CAFD END), 0) CAFD,"
               " IFNULL(SUM(CASE K WHEN 'R' THEN CAFR WHEN 'A' THEN -ABS(CAFR) END), 0) CAFR,"
               " IFNULL(SUM(CASE K WHEN 'R' THEN FDRBR WHEN 'A' THEN -ABS(FDRBR) END), 0) FDRBR,"
               " IFNULL(SUM(CASE K WHEN 'L' THEN FDRBD WHEN 'V' THEN -FDRBD END), 0) FDRBD"
               " FROM (SELECT X.K, X.BR, SUM(CASE WHEN X.TS IN ('G', 'S') THEN X.M END) F,"
               " SUM(X.M * AU.CAFD) CAFD, SUM(X.M * AU.CAFR) CAFR, SUM(X.M * AU.FDRBR) FDRBR,"
               " SUM(X.M * AU.FDRBD) FDRBD FROM (%1) X"
               " LEFT JOIN (SELECT CRP.NUMERO, SUM(AC.AUTORISATION_ID = 'CAFD') CAFD, SUM(AC.AUTORISATION_ID "
               "= 'CAFR') CAFR,"
               " SUM(AC.AUTORISATION_ID = 'FDRBR') FDRBR, SUM(AC.AUTORISATION_ID = 'FDRBD') FDRBD"
               " FROM COMPTES_REFERENCES_PLAN CRP JOIN AUTORISE_COMPTE AC ON AC.COMPTE_REFERENCE_ID = "
               "CRP.COMPTE_REFERENCE_ID"
               " AND AC.AUTORISATION_ID IN ('CAFD', 'CAFR', 'FDRBR', 'FDRBD') GROUP BY CRP.NUMERO) AU"
               " ON AU.NUMERO = X.NUM GROUP BY X.K, X.BR) B) BUD")
        .arg(LignesExecution());
}

} // namespace

namespace ReferencesControles {

// Returns the opening balance (credit less debit) of the 'EXCED' and 'DEFIC' accounts, the year's
// debit less credit on these same accounts, and the year's credit less debit on the 'AFRES'
// accounts. A surplus of 500 brought forward, then moved in full to an 'AFRES' account, reads 500,
// 500, 500. Opening entries on 'AFRES' accounts enter none of the three.
QString Controle7() {
    // The NULL test is needed: for an entry without an origin, ORIGINE <> 'BE' is NULL, not true,
    // and its lines would be left out.
    const QString annee = QStringLiteral("(E.ORIGINE IS NULL OR E.ORIGINE <> 'BE')");
    return QStringLiteral(
               "SELECT IFNULL(SUM(CASE WHEN F.FONCTION_ID <> 'AFRES' AND E.ORIGINE = 'BE'"
               " THEN IFNULL(L.CREDIT, 0) - IFNULL(L.DEBIT, 0) END), 0),"
               " IFNULL(SUM(CASE WHEN F.FONCTION_ID <> 'AFRES' AND %1"
               " THEN IFNULL(L.DEBIT, 0) - IFNULL(L.CREDIT, 0) END), 0),"
               " IFNULL(SUM(CASE WHEN F.FONCTION_ID = 'AFRES' AND %1"
               " THEN IFNULL(L.CREDIT, 0) - IFNULL(L.DEBIT, 0) END), 0)"
               " FROM COMPTES_CG C JOIN FONCTION_COMPTE F ON F.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
               " AND F.FONCTION_ID IN ('EXCED', 'DEFIC', 'AFRES')"
               " JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = C.COMPTE_CG_ID"
               " JOIN ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID WHERE C.ETABLISSEMENT_ID = :E")
        .arg(annee);
}

// Only reference accounts with exactly one of 'SNDEB' and 'SNCRD' are examined. A 'SNDEB' account
// counts when its credits plus the 'RX' operations stay below its debits: debit 100, credit 60 and
// operations of 40 pass, operations of 30 do not, as 90 < 100. 'SNCRD' mirrors this with 'MX'. The
// class test on S.NUM sits in the ON clause so that accounts outside classes 1, 2, 6 and 7 are
// still checked, merely without operations; in the WHERE it would drop them.
QString Controle8() {
    // The accounts of one sense and some working-capital code, against the reversals of their budget
    // account, the exception roots of their sense set aside.
    const QString anormaux =
        QStringLiteral(
            "(SELECT COUNT(*) FROM (SELECT CCG.NUMERO NUM, CRP.NUMERO REF, SEL.SENS, IFNULL(T.D, 0) D, "
            "IFNULL(T.C, 0) C"
            " FROM (SELECT COMPTE_REFERENCE_ID, MAX(CASE WHEN AUTORISATION_ID IN ('SNDEB', 'SNCRD') THEN "
            "AUTORISATION_ID END) SENS"
            " FROM AUTORISE_COMPTE WHERE AUTORISATION_ID IN ('SNDEB', 'SNCRD', 'FDRC1', 'FDRC2', 'FDRNB')"
            " GROUP BY COMPTE_REFERENCE_ID HAVING SUM(AUTORISATION_ID IN ('SNDEB', 'SNCRD')) = 1"
            " AND SUM(AUTORISATION_ID IN ('FDRC1', 'FDRC2', 'FDRNB')) >= 1) SEL"
            " JOIN COMPTES_CG CCG ON CCG.COMPTE_REFERENCE_ID = SEL.COMPTE_REFERENCE_ID AND "
            "CCG.ETABLISSEMENT_ID = :E"
            " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID JOIN %1) "
            "S"
            " LEFT JOIN (SELECT ECRCOD, NCMPTE, SUM(MONTANT) M FROM OPERATIONS_BUDGETAIRES WHERE ETSNUM = :E"
            " AND ECRCOD IN ('RX', 'MX') GROUP BY ECRCOD, NCMPTE) O ON O.NCMPTE = S.REF"
            " AND O.ECRCOD = IF(S.SENS = 'SNDEB', 'RX', 'MX') AND LEFT(S.NUM, 1) IN ('1', '2', '6', '7')"
            " WHERE NOT EXISTS (SELECT 1 FROM RACINES R JOIN AUTORISE_RACINE A ON A.RACINE_ID = R.RACINE_ID"
            " WHERE A.AUTORISATION_ID = S.SENS AND LENGTH(S.NUM) >= "
            "LENGTH(IFNULL(RTRIM(A.RACINE_EXCEPTION_1), ''))"
            " AND LENGTH(S.NUM) >= LENGTH(IFNULL(RTRIM(A.RACINE_EXCEPTION_2), ''))"
            " AND ((A.RACINE_EXCEPTION_1 <> '' AND S.NUM LIKE CONCAT(RTRIM(A.RACINE_EXCEPTION_1), '%'))"
            " OR (A.RACINE_EXCEPTION_2 <> '' AND S.NUM LIKE CONCAT(RTRIM(A.RACINE_EXCEPTION_2), '%'))))"
            " AND ((S.SENS = 'SNDEB' AND S.C + IFNULL(O.M, 0) < S.D) OR (S.SENS = 'SNCRD' AND S.D + "
            "IFNULL(O.M, 0) < S.C)))")
            .arg(Toutes);
    // The working capital of both years and the non-budget operations of the year, from the accounts'
    // sums and their codes.
    const QString comptable =
        QStringLiteral("(SELECT IFNULL(SUM((IFNULL(BE.C, 0) - IFNULL(BE.D, 0)) * A.FDR), 0) FDRN1,"
                       " IFNULL(SUM((IFNULL(T.C, 0) - IFNULL(T.D, 0)) * A.FDR), 0) FDRN,"
                       " IFNULL(SUM((IFNULL(T.C, 0) - IFNULL(BE.C, 0) - IFNULL(T.D, 0) + IFNULL(BE.D, 0)) * "
                       "A.NB), 0) ONB"
                       " FROM COMPTES_CG CCG JOIN (SELECT COMPTE_REFERENCE_ID,"
                       " SUM(AUTORISATION_ID = 'FDRC1') - SUM(AUTORISATION_ID = 'FDRC2') FDR, "
                       "SUM(AUTORISATION_ID = 'FDRNB') NB"
                       " FROM AUTORISE_COMPTE WHERE AUTORISATION_ID IN ('FDRC1', 'FDRC2', 'FDRNB') GROUP BY "
                       "COMPTE_REFERENCE_ID) A"
                       " ON A.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID LEFT JOIN %1 LEFT JOIN %2"
                       " WHERE CCG.ETABLISSEMENT_ID = :E) G")
            .arg(Toutes, Ouvertures);
    // Columns: number of abnormal accounts, working capital at opening, at closing, its change by
    // the accounts, its change by the budget, non-budget operations. 'FDRC1' weighs +1 and 'FDRC2'
    // -1: a 'FDRC1' account opening at credit 1000 and ending with credits of 1300 and debits of
    // 100 gives 1000, 1200 and a change of 200. G and BUD each hold one row, so the comma join
    // yields one row.
    return QStringLiteral("SELECT %1, G.FDRN1, G.FDRN, G.FDRN - G.FDRN1,"
                          " BUD.F + BUD.CAFD - BUD.CAFR + BUD.FDRBR - BUD.FDRBD, G.ONB FROM %2, %3")
        .arg(anormaux, comptable, SommesBudget());
}

// Compares, account by account, the year's ledger movements of classes 6 and 7 with the budget.
// Debits of class 6 answer to kind M and its credits to R; credits of class 7 answer to E and its
// debits to A.
QString Controle9() {
    // The establishment is tested on the budget account, so this fragment filters each source it
    // is appended to. It defines IMP, which a later join may use.
    const QString compte =
        QStringLiteral(" JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = %1.IMPUTATION_ID"
                       " JOIN COMPTES CPT ON CPT.COMPTE_ID = IMP.COMPTE_ID AND CPT.ETABLISSEMENT_ID = :E"
                       " JOIN COMPTES_REFERENCES CRE ON CRE.COMPTE_REFERENCE_ID = CPT.COMPTE_REFERENCE_ID");
    // %4 receives the tables, the joins and, last of all, the source's WHERE if it has one.
    const QString source = QStringLiteral("SELECT '%1' K, '%2' SRC, CRE.NUMERO NUM, %3 M FROM %4");
    // Only %1, the alias of the detail table, is still open once Emis has been added.
    const QString recette =
        QStringLiteral(" JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = %1.ORDRE_RECETTES_ID") +
        Emis(QStringLiteral("ORC"));
    // Counterpart of `recette` for the cancellation orders, with the same single marker.
    const QString annulation =
        QStringLiteral(
            " JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = %1.ORDRE_ANNUL_RECETTE_ID") +
        Emis(QStringLiteral("OAR"));
    // Reaches the receipt order from an imputation row, so the source must already have RCI in its
    // FROM.
    const QString saisie =
        QStringLiteral(" JOIN RECETTES_SAISIES RES ON RES.RECETTE_SAISIE_ID = RCI.RECETTE_SAISIE_ID") +
        recette.arg(QStringLiteral("RES"));
    // A NULL MONTANT_REIMPUTE counts as zero, otherwise the whole amount would turn NULL and drop
    // out of the sum.
    const QString net = QStringLiteral("%1.MONTANT - IFNULL(%1.MONTANT_REIMPUTE, 0)");
    // M 0 handles both cases in one source: the LEFT JOIN keeps the rows without a reimputation,
    // and the WHERE keeps the others once certified or validated. The receipts split them between
    // E 0 and E 3, and E 3 asks only that the reimputation not be rejected. Source numbers
    // separate the cancellations before their absolute value is taken, here by source and account
    // number, not by branch over all accounts as in SommesBudget.
    const QStringList sources{
        source.arg(
            QStringLiteral("M"), QStringLiteral("0"), net.arg(QStringLiteral("LQI")),
            QStringLiteral("LIQUIDATIONS_IMPUTATIONS LQI JOIN LIQUIDATIONS LQD ON LQD.LIQUIDATION_ID = "
                           "LQI.LIQUIDATION_ID"
                           " AND LQD.MANDAT_ID IS NOT NULL AND LQD.REJET_ID IS NULL"
                           " LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = LQI.REIMPUTATION_ID") +
                compte.arg(QStringLiteral("LQI")) +
                QStringLiteral(
                    " WHERE LQI.REIMPUTATION_ID IS NULL OR (RIP.REJET_ID IS NULL AND"
                    " (RIP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL OR RIP.DATE_VALIDATION IS NOT NULL))")),
        source.arg(QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("REV.MONTANT"),
                   QStringLiteral("REVERSEMENTS REV JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID "
                                  "= REV.ORDRE_REVERSEMENT_ID") +
                       Emis(QStringLiteral("ORV")) + compte.arg(QStringLiteral("REV"))),
        source.arg(
            QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("MEX.MONTANT"),
            QStringLiteral("MANDATS_EXTOURNES MEX JOIN RECEPTIONS RP ON RP.RECEPTION_ID = MEX.RECEPTION_ID"
                           " AND RP.ETABLISSEMENT_ID = :E") +
                compte.arg(QStringLiteral("MEX"))),
        source.arg(QStringLiteral("E"), QStringLiteral("0"), net.arg(QStringLiteral("RCI")),
                   QStringLiteral("RECETTES_IMPUTATIONS RCI") + saisie + compte.arg(QStringLiteral("RCI")) +
                       QStringLiteral(" WHERE RCI.REIMPUTATION_ID IS NULL")),
        source.arg(QStringLiteral("E"), QStringLiteral("1"), QStringLiteral("MEM.MONTANT"),
                   QStringLiteral("MEMOIRES MEM") + recette.arg(QStringLiteral("MEM")) +
                       compte.arg(QStringLiteral("MEM"))),
        source.arg(QStringLiteral("E"), QStringLiteral("2"), QStringLiteral("RCM.MONTANT"),
                   QStringLiteral("RECTIFS_MEMOIRE RCM") + recette.arg(QStringLiteral("RCM")) +
                       QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID") +
                       compte.arg(QStringLiteral("MEM"))),
        source.arg(
            QStringLiteral("E"), QStringLiteral("3"), net.arg(QStringLiteral("RCI")),
            QStringLiteral(
                "RECETTES_IMPUTATIONS RCI JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = RCI.REIMPUTATION_ID"
                " AND RIP.REJET_ID IS NULL") +
                saisie + compte.arg(QStringLiteral("RCI"))),
        source.arg(
            QStringLiteral("E"), QStringLiteral("4"), QStringLiteral("FACT.MONTANT"),
            QStringLiteral("FACTURES_EXT FACT") + recette.arg(QStringLiteral("FACT")) +
                QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
                               " AND RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N'") +
                compte.arg(QStringLiteral("RI"))),
        source.arg(QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("ARS.MONTANT"),
                   QStringLiteral("ANNULS_RECETTES_SAISIES ARS") + annulation.arg(QStringLiteral("ARS")) +
                       compte.arg(QStringLiteral("ARS"))),
        source.arg(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("RCM.MONTANT"),
                   QStringLiteral("RECTIFS_MEMOIRE RCM") + annulation.arg(QStringLiteral("RCM")) +
                       QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID") +
                       compte.arg(QStringLiteral("MEM"))),
        source.arg(
            QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("REX.MONTANT"),
            QStringLiteral("RECETTES_EXTOURNES REX JOIN RECEPTIONS RP ON RP.RECEPTION_ID = REX.RECEPTION_ID"
                           " AND RP.ETABLISSEMENT_ID = :E") +
                compte.arg(QStringLiteral("REX"))),
        source.arg(
            QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("AE.MONTANT"),
            QStringLiteral("AVOIRS_EXT AE") + annulation.arg(QStringLiteral("AE")) +
                QStringLiteral(
                    " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AE.RECETTE_IMPUTATION_ID"
                    " JOIN FACTURES_EXT FACT ON FACT.FACTURE_EXT_ID = RI.FACTURE_EXT_ID") +
                compte.arg(QStringLiteral("RI")) +
                QStringLiteral(" JOIN SERVICES SER ON SER.SERVICE_ID = IMP.SERVICE_ID")),
    };
    // The budget by account number (a cancellation source by its absolute value), beside the year's
    // movements of every class 6 and 7 account.
    const QString budget =
        QStringLiteral(
            "(SELECT NUM, SUM(CASE WHEN K = 'M' THEN M END) M, SUM(CASE WHEN K = 'R' THEN M END) R,"
            " SUM(CASE WHEN K = 'E' THEN M END) E, SUM(CASE WHEN K = 'A' THEN ABS(M) END) A"
            " FROM (SELECT K, SRC, NUM, SUM(M) M FROM (%1) Y GROUP BY K, SRC, NUM) Z GROUP BY NUM) B")
            .arg(sources.join(QStringLiteral(" UNION ALL ")));
    // Columns: class 6 debits and credits, class 7 debits and credits, number of differences,
    // total of the gaps. A class 6 account can count twice, once for each side; a class 7 account
    // counts once at most, and its debit gap is added only if its credit agrees. With credit 300
    // against 290 and debit 5 against 0, a class 7 account adds 1 and 10. G leads the LEFT JOIN,
    // so an account missing from the budget is compared with zero, while a budget number without a
    // ledger account is not seen.
    return QStringLiteral(
               "SELECT IFNULL(SUM(CASE WHEN G.CL = '6' THEN G.D END), 0), IFNULL(SUM(CASE WHEN G.CL = '6' "
               "THEN G.C END), 0),"
               " IFNULL(SUM(CASE WHEN G.CL = '7' THEN G.D END), 0), IFNULL(SUM(CASE WHEN G.CL = '7' THEN G.C "
               "END), 0),"
               " IFNULL(SUM(CASE WHEN G.CL = '6' THEN (G.D <> IFNULL(B.M, 0)) + (G.C <> IFNULL(B.R, 0))"
               " ELSE G.C <> IFNULL(B.E, 0) OR G.D <> IFNULL(B.A, 0) END), 0),"
               " IFNULL(SUM(CASE WHEN G.CL = '6' THEN ABS(IFNULL(B.M, 0) - G.D) + ABS(IFNULL(B.R, 0) - G.C)"
               " WHEN G.C <> IFNULL(B.E, 0) THEN ABS(IFNULL(B.E, 0) - G.C) ELSE ABS(IFNULL(B.A, 0) - G.D) "
               "END), 0)"
               " FROM (SELECT CCG.NUMERO NUM, CCG.CLASSE CL, IFNULL(T.D, 0) - IFNULL(BE.D, 0) D,"
               " IFNULL(T.C, 0) - IFNULL(BE.C, 0) C FROM COMPTES_CG CCG LEFT JOIN %1 LEFT JOIN %2"
               " WHERE CCG.ETABLISSEMENT_ID = :E AND CCG.CLASSE IN ('6', '7')) G LEFT JOIN %3 ON B.NUM = "
               "G.NUM")
        .arg(Lignes(QStringLiteral(" AND X.CLASSE IN ('6', '7')")), Ouvertures, budget);
}

QString Controle10() {
    // Returns the number of services with UTILISATION 'D' and how many of them have movements
    // above their credits. The comparison yields 1 or 0, so its sum is a count; movements of 100
    // against credits of 100 do not count. Without any service SUM gives NULL, hence the IFNULL.
    return QStringLiteral(
        "SELECT COUNT(*), IFNULL(SUM(SER.MOUVEMENTS > SER.CREDITS), 0) FROM SERVICES SER"
        " JOIN SERVICES_REFERENCES SRE ON SRE.SERVICE_REFERENCE_ID = SER.SERVICE_REFERENCE_ID"
        " WHERE SER.UTILISATION = 'D' AND SRE.ETABLISSEMENT_ID = :E");
}

QString Controle11() {
    // Returns the year's net debit of the accounts starting with 6588 and the net credit of those
    // starting with 7588, sub-accounts included. Debits of 80 and credits of 5 on a 6588 account
    // give 75. A negative result means that the account leans the other way.
    return QStringLiteral(
        "SELECT IFNULL(SUM(CASE WHEN C.NUMERO LIKE '6588%' THEN IFNULL(L.DEBIT, 0) - IFNULL(L.CREDIT, 0) "
        "END), 0),"
        " IFNULL(SUM(CASE WHEN C.NUMERO LIKE '7588%' THEN IFNULL(L.CREDIT, 0) - IFNULL(L.DEBIT, 0) END), 0)"
        " FROM COMPTES_CG C JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = C.COMPTE_CG_ID"
        " JOIN ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID AND (E.ORIGINE IS NULL OR E.ORIGINE <> 'BE')"
        " WHERE C.ETABLISSEMENT_ID = :E AND (C.NUMERO LIKE '6588%' OR C.NUMERO LIKE '7588%')");
}

// An account may carry several sense codes, and so several AUC rows; GROUP BY with MAX folds them
// into one row with both flags. D and C are not summed again, so these rows cannot double them. D
// and C include the opening entries, while DBE and CBE hold them separately and are forced to zero
// for a 'BLOUV' account.
QString Controle12() {
    // One row per account of a sense code with its sums (the opening entries apart unless it is the
    // opening-balance account); sub-accounts merged by reference account when their balances and their
    // opening balances lean the same way, unless the reference account forbids it ('NRGRP').
    const QString comptes =
        QStringLiteral(
            "SELECT CCG.COMPTE_CG_ID ID, CCG.NUMERO NUM, CRP.NUMERO REF,"
            " CCG.SUBDIVISION = 'O' AND NOT EXISTS (SELECT 1 FROM AUTORISE_COMPTE X WHERE "
            "X.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " AND X.AUTORISATION_ID = 'NRGRP') GRP,"
            " EXISTS (SELECT 1 FROM AUTORISE_COMPTE X WHERE X.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " AND X.AUTORISATION_ID = 'SBLQ') BLQ,"
            " MAX(AUC.AUTORISATION_ID IN ('SNDEB', 'CNDEB')) DEB, MAX(AUC.AUTORISATION_ID IN ('SNCRD', "
            "'CNCRD')) CRD,"
            " IFNULL(T.D, 0) D, IFNULL(T.C, 0) C, IF(FOB.FONCTION_ID IS NULL, IFNULL(BE.D, 0), 0) DBE,"
            " IF(FOB.FONCTION_ID IS NULL, IFNULL(BE.C, 0), 0) CBE"
            " FROM COMPTES_CG CCG JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = "
            "CCG.COMPTE_REFERENCE_ID"
            " JOIN AUTORISE_COMPTE AUC ON AUC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " AND AUC.AUTORISATION_ID IN ('SNDEB', 'CNDEB', 'SNCRD', 'CNCRD') JOIN %1 LEFT JOIN %2"
            " LEFT JOIN FONCTION_COMPTE FOB ON FOB.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND "
            "FOB.FONCTION_ID = 'BLOUV'"
            " WHERE CCG.ETABLISSEMENT_ID = :E GROUP BY CCG.COMPTE_CG_ID")
            .arg(Lignes(QStringLiteral(
                     " AND X.COMPTE_REFERENCE_ID IN (SELECT COMPTE_REFERENCE_ID FROM AUTORISE_COMPTE"
                     " WHERE AUTORISATION_ID IN ('SNDEB', 'CNDEB', 'SNCRD', 'CNCRD'))")),
                 Ouvertures);
    // G decides the merge: the lowest and the highest sign of the non-zero balances are
    // multiplied, and a negative product means opposite sides. Balances of 100, 0 and 20 merge (1
    // * 1); 100 and -30 do not (1 * -1); all zero merges (0 * 0). R then takes the sum of each
    // merged group and, singly, each account outside a merge, so that no account enters twice. The
    // result is the number of rows with a balance on the side their code names, the total of these
    // balances in absolute value, and how many carry 'SBLQ'.
    return QStringLiteral(
               "WITH A AS (%1), G AS (SELECT REF, IFNULL(MIN(SIGN(NULLIF(D - C, 0))), 0) * "
               "IFNULL(MAX(SIGN(NULLIF(D - C, 0))), 0) >= 0"
               " AND IFNULL(MIN(SIGN(NULLIF(DBE - CBE, 0))), 0) * IFNULL(MAX(SIGN(NULLIF(DBE - CBE, 0))), 0) "
               ">= 0 FUSION"
               " FROM A WHERE GRP GROUP BY REF),"
               " R AS (SELECT MAX(A.BLQ) BLQ, MAX(A.DEB) DEB, MAX(A.CRD) CRD, SUM(A.D) D, SUM(A.C) C FROM A"
               " JOIN G ON G.REF = A.REF WHERE A.GRP AND G.FUSION GROUP BY A.REF"
               " UNION ALL SELECT A.BLQ, A.DEB, A.CRD, A.D, A.C FROM A LEFT JOIN G ON G.REF = A.REF"
               " WHERE NOT A.GRP OR NOT G.FUSION)"
               " SELECT COUNT(*), IFNULL(SUM(ABS(C - D)), 0), IFNULL(SUM(BLQ), 0) FROM R"
               " WHERE (DEB AND C < D) OR (CRD AND C > D)")
        .arg(comptes);
}

QString Controle13() {
    // Compares two amounts for each 'PMLOS' or 'PMLON' account with movements in the year: its
    // debits less the 'MX' operations linked to it (BAL), and its manual payments (PM). Debits of
    // 900 less operations of 200 agree with payments of 700; with payments of 650 the account
    // counts and the row reads 1, 700, 650. Operations and payments are read by subqueries, and
    // the function by EXISTS, because joining them would repeat the ledger lines and inflate
    // SUM(L.DEBIT).
    return QStringLiteral(
        "SELECT COUNT(*), IFNULL(SUM(BAL), 0), IFNULL(SUM(PM), 0) FROM (SELECT IFNULL(SUM(L.DEBIT), 0)"
        " - IFNULL((SELECT SUM(O.MONTANT) FROM OPERATIONS_BUDGETAIRES O WHERE O.ETSNUM = :E AND O.ECRCOD = "
        "'MX'"
        " AND O.COMPTE_LIAISON_ID = C.COMPTE_CG_ID), 0) BAL,"
        " IFNULL((SELECT SUM(P.MONTANT) FROM PAIEMENTS_MANUELS P WHERE P.COMPTE_LIAISON_ID = "
        "C.COMPTE_CG_ID), 0) PM"
        " FROM COMPTES_CG C JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = C.COMPTE_CG_ID"
        " JOIN ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID AND (E.ORIGINE IS NULL OR E.ORIGINE <> 'BE')"
        " WHERE C.ETABLISSEMENT_ID = :E AND EXISTS (SELECT 1 FROM FONCTION_COMPTE F"
        " WHERE F.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID AND F.FONCTION_ID IN ('PMLOS', 'PMLON'))"
        " GROUP BY C.COMPTE_CG_ID) X WHERE BAL <> PM");
}

// Reads the complete balances of the paired accounts, opening entries included: no test on ORIGINE
// is made on either side.
QString Controle14() {
    // Each pair of the establishment as main budget or annex budget: the main side's liaison and treasury
    // accounts against the annex budget's first 'LIAET' and 'TRSRV' accounts with lines.
    const QString sommes =
        QStringLiteral("(SELECT SUM(L.%1) FROM LIGNES_ECRITURES L WHERE L.COMPTE_CG_ID = SSP.%2)");
    // One side of the comparison: %1 and %2 are the main account's debit and credit subqueries, %3
    // the function sought in the annex budget, %4 the SSP column holding the main account.
    // TYPE_STRUCTURE of the establishment decides how its pairs are found: 1 or 2 through
    // ETABLISSEMENT_ID, 3 through SACD_ID. The LEFT JOIN on P keeps a pair whose annex budget has
    // no such account, with zeros, so that it shows as a difference when the main account has
    // lines.
    const QString cote = QStringLiteral(
        "SELECT IFNULL(%1, 0) D1, IFNULL(%2, 0) C1, IFNULL(A.D, 0) D2, IFNULL(A.C, 0) C2 FROM SACD_SANS_PJ "
        "SSP"
        " JOIN ETABLISSEMENTS EAN ON EAN.ETABLISSEMENT_ID = SSP.SACD_ID AND EAN.COMPTA_GENE <> 'N'"
        " JOIN ETABLISSEMENTS EPR ON EPR.ETABLISSEMENT_ID = :E"
        " LEFT JOIN P A ON A.ETABLISSEMENT_ID = SSP.SACD_ID AND A.FONCTION_ID = '%3' AND A.RANG = 1"
        " WHERE SSP.%4 IS NOT NULL AND (SSP.ETABLISSEMENT_ID = :E AND EPR.TYPE_STRUCTURE IN (1, 2)"
        " OR SSP.SACD_ID = :E AND EPR.TYPE_STRUCTURE = 3)");
    // P is grouped by account before ROW_NUMBER runs, so rank 1 is the lowest account number that
    // has lines. A pair agrees when each side's debit equals the other's credit. With D1 500, C2
    // 450, D2 200 and C1 200, the row adds 2 to the first column and 50 to the second. Gaps of
    // opposite signs can cancel in the second column, so a zero there does not prove agreement:
    // the first column does. UNION ALL keeps a liaison row and a treasury row that have the same
    // figures.
    return QStringLiteral(
               "WITH P AS (SELECT C.ETABLISSEMENT_ID, F.FONCTION_ID, SUM(L.DEBIT) D, SUM(L.CREDIT) C,"
               " ROW_NUMBER() OVER (PARTITION BY C.ETABLISSEMENT_ID, F.FONCTION_ID ORDER BY C.NUMERO) RANG"
               " FROM COMPTES_CG C JOIN FONCTION_COMPTE F ON F.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
               " AND F.FONCTION_ID IN ('LIAET', 'TRSRV') JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = "
               "C.COMPTE_CG_ID"
               " WHERE C.ETABLISSEMENT_ID IN (SELECT SACD_ID FROM SACD_SANS_PJ WHERE ETABLISSEMENT_ID = :E "
               "OR SACD_ID = :E)"
               " GROUP BY C.ETABLISSEMENT_ID, F.FONCTION_ID, C.COMPTE_CG_ID)"
               " SELECT 2 * COUNT(*), IFNULL(SUM(D1 - C2 + D2 - C1), 0) FROM (%1 UNION ALL %2) X"
               " WHERE C2 <> D1 OR C1 <> D2")
        .arg(cote.arg(sommes.arg(QStringLiteral("DEBIT"), QStringLiteral("COMPTE_LIAISON_ID")),
                      sommes.arg(QStringLiteral("CREDIT"), QStringLiteral("COMPTE_LIAISON_ID")),
                      QStringLiteral("LIAET"), QStringLiteral("COMPTE_LIAISON_ID")),
             cote.arg(sommes.arg(QStringLiteral("DEBIT"), QStringLiteral("COMPTE_CG_ID")),
                      sommes.arg(QStringLiteral("CREDIT"), QStringLiteral("COMPTE_CG_ID")),
                      QStringLiteral("TRSRV"), QStringLiteral("COMPTE_CG_ID")));
}

// One product, debit less credit times the number of 'CAFD' and 'CAFR' codes, serves both kinds: a
// charge comes out positive and is added back, a product comes out negative and is taken off. A
// result of 100 with a calculated charge of 40 and a calculated product of 15 gives 100 + 40 - 15
// = 125.
QString Controle15() {
    // The year's result of classes 6 and 7 and the calculated charges and products, the opening entries
    // left out; beside the budget's.
    const QString comptable =
        QStringLiteral(
            "(SELECT IFNULL(SUM(CASE WHEN CCG.NUMERO LIKE '6%' OR CCG.NUMERO LIKE '7%' THEN Y.C - Y.D END), "
            "0) RES,"
            " IFNULL(SUM((Y.D - Y.C) * IFNULL(A.CAF, 0)), 0) CAF FROM COMPTES_CG CCG"
            " JOIN (SELECT CCG.COMPTE_CG_ID, IFNULL(T.D, 0) - IFNULL(BE.D, 0) D, IFNULL(T.C, 0) - "
            "IFNULL(BE.C, 0) C"
            " FROM COMPTES_CG CCG JOIN %1 LEFT JOIN %2 WHERE CCG.ETABLISSEMENT_ID = :E) Y ON Y.COMPTE_CG_ID "
            "= CCG.COMPTE_CG_ID"
            " LEFT JOIN (SELECT COMPTE_REFERENCE_ID, COUNT(*) CAF FROM AUTORISE_COMPTE WHERE AUTORISATION_ID "
            "IN ('CAFD', 'CAFR')"
            " GROUP BY COMPTE_REFERENCE_ID) A ON A.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID) G")
            .arg(Toutes, Ouvertures);
    // Columns: the result by the accounts, the same after the calculated charges and products,
    // then both figures by the budget. CAF already carries its sign and is added whole, whereas
    // BUD holds CAFD and CAFR as separate positive sides, hence the minus.
    return QStringLiteral("SELECT G.RES, G.RES + G.CAF, BUD.F, BUD.F + BUD.CAFD - BUD.CAFR FROM %1, %2")
        .arg(comptable, SommesBudget());
}

} // namespace ReferencesControles
