#include "RequetesBudget.h"

#include <QStringList>

namespace RequetesBudget {

// The lines of a budget source restricted to the establishment, summed by imputation as T (the covering
// indexes of db/schema.sql walk them without reading the rows), for the joins to the services that follow.
QString ParImputation(const char* alias, const QString& somme, const QString& source) {
    // The alias must be the table of the source that holds IMPUTATION_ID, and the source must end
    // where a GROUP BY can follow. It is appended after the substitution, so a percent sign in it
    // is left alone. Lines of 10 and 15 on one imputation come out as a single row with M = 25.
    return QStringLiteral("(SELECT %1.IMPUTATION_ID, SUM(%2) AS M ").arg(QLatin1String(alias), somme) +
           source + QStringLiteral(" GROUP BY %1.IMPUTATION_ID) T").arg(QLatin1String(alias));
}

// Budget pieces of the single queries: the imputation's service restricted to the operating section, an
// order issued and not rejected, a re-imputation absent or not rejected (or certified or validated).
QString Section(const char* alias) {
    // Brings in the aliases I, S and SR, which the preceding SQL must not already use. These are
    // inner joins, so a line whose service has another type drops out of the sum.
    return QStringLiteral(
               " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = %1.IMPUTATION_ID JOIN SERVICES S ON S.SERVICE_ID ="
               " I.SERVICE_ID JOIN SERVICES_REFERENCES SR ON SR.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID"
               " AND SR.TYPE_SERVICE IN ('G', 'S')")
        .arg(QLatin1String(alias));
}
// The text starts with AND, so it has to follow an ON or WHERE condition that is already open.
QString Emis(const char* alias) {
    return QStringLiteral(" AND %1.BORDEREAU_ID IS NOT NULL AND %1.REJET_ID IS NULL")
        .arg(QLatin1String(alias));
}
QString Terme(const QString& sql) {
    // SUM over no rows gives NULL, and one NULL operand would turn the whole addition into NULL;
    // an empty subquery therefore counts as 0.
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

// The self-financing capacity from the budget: the operating result (services 'G' and 'S'), the 'CAFD'
// charges added back and the 'CAFR' products taken off, every service.
QString CAFBudgetaire() {
    // The %1 stays open here and is filled for each subquery with the alias that carries the
    // imputation.
    const QString imputation = QStringLiteral(" JOIN IMPUTATIONS I ON I.IMPUTATION_ID = %1.IMPUTATION_ID");
    // Restricts to the establishment through the account, for the subqueries whose source does not
    // already filter on :E.
    const QString compte =
        QStringLiteral(" JOIN COMPTES C ON C.COMPTE_ID = I.COMPTE_ID AND C.ETABLISSEMENT_ID = :E");
    const QString services =
        QStringLiteral(" JOIN SERVICES S ON S.SERVICE_ID = I.SERVICE_ID JOIN SERVICES_REFERENCES SR"
                       " ON SR.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID");
    // The AND extends the last ON condition of the services fragment, so nothing may be inserted
    // between the two.
    const QString fonctionnement = services + QStringLiteral(" AND SR.TYPE_SERVICE IN ('G', 'S')");
    // A LEFT JOIN, since an inner one would lose the lines that were never re-imputed.
    const QString reimputation =
        QStringLiteral(" LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = %1.REIMPUTATION_ID");
    // Must come last: it opens the WHERE, and because of its top-level OR, a condition appended
    // with AND would bind to the second branch only. Other filters therefore sit in the ON clauses
    // before it.
    const QString retenue =
        QStringLiteral(" WHERE %1.REIMPUTATION_ID IS NULL OR (RIP.REIMPUTATION_ID IS NOT NULL AND"
                       " RIP.REJET_ID IS NULL AND (RIP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL OR"
                       " RIP.DATE_VALIDATION IS NOT NULL))");
    // %1 takes the table with its alias and %2 the alias alone. Emis fills its own %1 before being
    // appended, so only these two remain open.
    const QString recettes =
        QStringLiteral("FROM ORDRES_RECETTES ORC JOIN %1 ON %2.ORDRE_RECETTES_ID = ORC.ORDRE_RECETTES_ID") +
        Emis("ORC");
    const QString annulations = QStringLiteral("FROM ORDRES_ANNUL_RECETTES OAR JOIN %1 ON "
                                               "%2.ORDRE_ANNUL_RECETTE_ID = OAR.ORDRE_ANNUL_RECETTE_ID") +
                                Emis("OAR");
    QStringList termes;
    const auto ajouter = [&termes](const char* signe, const QString& sql) {
        // The sign is written before the term, so the joined list reads as one arithmetic
        // expression.
        termes << QLatin1String(signe) + Terme(sql);
    };
    // The four amounts of the operating section or of an authorisation's accounts, with their signs.
    const auto execution = [&](const QString& restriction, bool avecRecettes, bool avecCharges, int sens) {
        // With sens at 1, products count positively and charges negatively; at -1 both flip, along
        // with the amounts that reduce them. Charges of 8 with 2 paid back thus give -8 + 2 in the
        // result, but +8 - 2 when added back.
        const char* plus = sens > 0 ? " + " : " - ";
        const char* moins = sens > 0 ? " - " : " + ";
        if (avecRecettes) {
            // Each line counts for what remains after its re-imputed part: 100 with 40 re-imputed
            // gives 60. The restriction goes before retenue because joins cannot follow the WHERE.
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
            // The amount is the invoice's and RI only supplies the imputation, so an invoice
            // counts once for each line that passes the two tests on RI.
            ajouter(plus,
                    QStringLiteral("SELECT SUM(FACT.MONTANT) ") +
                        recettes.arg(QStringLiteral("FACTURES_EXT FACT"), QStringLiteral("FACT")) +
                        QStringLiteral(
                            " JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID AND"
                            " RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N'") +
                        imputation.arg(QStringLiteral("RI")) + compte + restriction);
            // The correction is charged to the imputation of the memoir it corrects. The same
            // table is read again below through the cancellation orders, there with the opposite
            // sign.
            ajouter(plus, QStringLiteral("SELECT SUM(RCM.MONTANT) ") +
                              recettes.arg(QStringLiteral("RECTIFS_MEMOIRE RCM"), QStringLiteral("RCM")) +
                              QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID") +
                              imputation.arg(QStringLiteral("MEM")) + compte + restriction);
            // ABS applies to the total, not to each line, so the deduction is the same whether the
            // total is stored negative or positive: -30 and 10 deduct 20, not 40.
            ajouter(moins, QStringLiteral("SELECT ABS(SUM(ARS.MONTANT)) ") +
                               annulations.arg(QStringLiteral("ANNULS_RECETTES_SAISIES ARS"),
                                               QStringLiteral("ARS")) +
                               imputation.arg(QStringLiteral("ARS")) + compte + restriction);
            ajouter(moins, QStringLiteral("SELECT ABS(SUM(RME.MONTANT)) ") +
                               annulations.arg(QStringLiteral("RECTIFS_MEMOIRE RME"), QStringLiteral("RME")) +
                               QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RME.MEMOIRE_ID") +
                               imputation.arg(QStringLiteral("MEM")) + compte + restriction);
            // The credit finds its imputation through the receipt line. The inner join on
            // FACTURES_EXT reads no column but drops credits whose line has no invoice.
            ajouter(
                moins,
                QStringLiteral("SELECT ABS(SUM(AE.MONTANT)) ") +
                    annulations.arg(QStringLiteral("AVOIRS_EXT AE"), QStringLiteral("AE")) +
                    QStringLiteral(
                        " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AE.RECETTE_IMPUTATION_ID"
                        " JOIN FACTURES_EXT F ON F.FACTURE_EXT_ID = RI.FACTURE_EXT_ID") +
                    imputation.arg(QStringLiteral("RI")) + compte + restriction);
            // The source already filters on :E, so the join on the account is left out, as in the
            // other subqueries built on ParImputation.
            ajouter(moins, QStringLiteral("SELECT ABS(SUM(T.M)) FROM ") +
                               ParImputation("REX", QStringLiteral("REX.MONTANT"),
                                             QStringLiteral("FROM RECEPTIONS R JOIN RECETTES_EXTOURNES REX ON"
                                                            " REX.RECEPTION_ID = R.RECEPTION_ID"
                                                            " WHERE R.ETABLISSEMENT_ID = :E")) +
                               imputation.arg(QStringLiteral("T")) + restriction);
        }
        if (avecCharges) {
            // The liquidation's conditions stand in the ON clause because retenue supplies the
            // WHERE. Everything is filtered before the grouping, so T holds only retained amounts.
            ajouter(moins,
                    QStringLiteral("SELECT SUM(T.M) FROM ") +
                        ParImputation("LIP", QStringLiteral("LIP.MONTANT - LIP.MONTANT_REIMPUTE"),
                                      QStringLiteral("FROM LIQUIDATIONS LIQ JOIN LIQUIDATIONS_IMPUTATIONS LIP"
                                                     " ON LIP.LIQUIDATION_ID = LIQ.LIQUIDATION_ID AND"
                                                     " LIQ.MANDAT_ID IS NOT NULL AND LIQ.REJET_ID IS NULL"
                                                     " AND LIQ.ETABLISSEMENT_ID = :E") +
                                          reimputation.arg(QStringLiteral("LIP")) +
                                          retenue.arg(QStringLiteral("LIP"))) +
                        imputation.arg(QStringLiteral("T")) + restriction);
            // Amounts paid back reduce the charges, hence the sign opposite to the liquidations.
            ajouter(plus,
                    QStringLiteral("SELECT SUM(T.M) FROM ") +
                        ParImputation("REV", QStringLiteral("REV.MONTANT"),
                                      QStringLiteral("FROM REVERSEMENTS REV JOIN ORDRES_REVERSEMENT ORV ON"
                                                     " ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID") +
                                          Emis("ORV") + QStringLiteral(" AND REV.ETABLISSEMENT_ID = :E")) +
                        imputation.arg(QStringLiteral("T")) + restriction);
            ajouter(plus, QStringLiteral("SELECT SUM(T.M) FROM ") +
                              ParImputation("MEX", QStringLiteral("MEX.MONTANT"),
                                            QStringLiteral("FROM RECEPTIONS R JOIN MANDATS_EXTOURNES MEX ON"
                                                           " MEX.RECEPTION_ID = R.RECEPTION_ID"
                                                           " WHERE R.ETABLISSEMENT_ID = :E")) +
                              imputation.arg(QStringLiteral("T")) + restriction);
        }
    };
    // Result first, then the two corrections. Net products of 90 and net charges of 65 give 25; 8
    // of 'CAFD' charges and 3 of 'CAFR' products make it 25 + 8 - 3 = 30.
    execution(fonctionnement, true, true, 1);
    // Charges alone with sens at -1, which turns their usual minus into a plus. Passing services
    // rather than fonctionnement lifts the 'G' and 'S' limit.
    execution(services + Autorise("CAFD"), false, true, -1);
    execution(services + Autorise("CAFR"), true, false, -1);
    // The leading 0 gives the first sign a left operand, and with no outer FROM the query returns
    // one row even when no budget line matches.
    return QStringLiteral("SELECT 0") + termes.join(QString());
}

} // namespace RequetesBudget
