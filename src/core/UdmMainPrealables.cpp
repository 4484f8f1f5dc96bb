/*
 * Decides whether an establishment may go on by looking for unfinished rows in its budget tables.
 * ControlerPrealables chains the seven checks; nearly all of them hand Existe a "SELECT 1 … LIMIT
 * 1" query, where a row found means something is still pending, and end in Refuser, which warns
 * the user and makes the whole chain false. ControlerBudget differs: it needs a row and reads its
 * value. The last two methods stand apart from the chain, query through Requete and Executer, and
 * log a failure before throwing it again.
 */
#include "UdmMain.h"

#include "ChampsRequete.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmTavoModIB.h"
#include "UdmTavoModIBSql.h"

using CalculsSql::TexteErreur;

// The accounting preconditions of the documents: nothing of the year's budget accounting may remain
// pending. Every query reads the establishment's budget tables, in this database or in its imported one.

namespace {

// True when the query over the budget tables of the establishment gives a row.
bool Existe(const QString& sql, const QString& etablissementId) {
    // A null result counts as "no row", so for the checks built on this function it reads as
    // nothing pending. ControlerBudget, which needs a row, takes the same null as a refusal.
    const auto requete = TdmTavoModIB().OuvrirRequeteBudget(sql, {{QStringLiteral(":ID"), etablissementId}});
    return requete && TdmModeleModule::Suivant(*requete);
}

// Always returns false, so that a check can warn and fail in a single return statement.
bool Refuser(const QString& message) {
    AfficherMessage(message, mtWarning, mbOK);
    return false;
}

// The kinds whose query gives a row, in the order given.
QStringList GenresTrouves(const QList<QPair<QString, QString>>& requetes, const QString& etablissementId) {
    // Unlike the checks that stop at the first hit, this goes through the whole list, so that one
    // message can name every kind concerned. The label is tested before the query: once a kind is
    // found, a later entry with the same label costs no query and is not listed twice.
    QStringList genres;
    for (const auto& [genre, sql] : requetes) {
        if (!genres.contains(genre) && Existe(sql, etablissementId))
            genres << genre;
    }
    return genres;
}

} // namespace

bool TdmMain::ControlerPrealables(const QString& etablissementId) {
    // The && stops at the first refusal: the user gets one warning per attempt, and the later
    // checks are not queried. The order therefore decides which message comes first, starting with
    // the budget itself.
    return ControlerBudget(etablissementId) && ControlerLiquidations(etablissementId) &&
           ControlerOrdresNonEdites(etablissementId) && ControlerDAO(etablissementId) &&
           ControlerReimputations(etablissementId) && ControlerRejets(etablissementId) &&
           ControlerDBM(etablissementId);
}

bool TdmMain::ControlerBudget(const QString& etablissementId) {
    // Only the first row is read: with several operations of ORIGINE 'I', the one with the lowest
    // OPERATION_ID decides.
    const auto requete = TdmTavoModIB().OuvrirRequeteBudget(
        QStringLiteral("SELECT B.PROVISOIRE_EXECUTOIRE FROM OPERATIONS O "
                       "JOIN OPERATIONS_BI B ON B.OPERATION_ID = O.OPERATION_ID "
                       "WHERE O.ETABLISSEMENT_ID = :ID AND O.ORIGINE = 'I' ORDER BY O.OPERATION_ID"),
        {{QStringLiteral(":ID"), etablissementId}});
    if (!requete || !Suivant(*requete))
        return Refuser(QStringLiteral("Budget non saisi. "));
    // Only the first letter counts, and case matters: a value starting with "E" passes, one
    // starting with "P" or "e" is refused.
    if (!DroiteSansBlancs(requete->value(0).toString()).startsWith(QLatin1Char('E')))
        return Refuser(QStringLiteral("Budget non exécutoire. "));
    return true;
}

bool TdmMain::ControlerLiquidations(const QString& etablissementId) {
    // A liquidation without MANDAT_ID blocks only if at least one LIQUIDATIONS_IMPUTATIONS row
    // points to it; one with no such row is ignored.
    if (Existe(QStringLiteral(
                   "SELECT 1 FROM LIQUIDATIONS L WHERE L.ETABLISSEMENT_ID = :ID AND L.MANDAT_ID IS NULL "
                   "AND EXISTS (SELECT 1 FROM LIQUIDATIONS_IMPUTATIONS LI "
                   "WHERE LI.LIQUIDATION_ID = L.LIQUIDATION_ID) LIMIT 1"),
               etablissementId))
        return Refuser(QStringLiteral("Il reste des liquidations en attente de mandatement. "));
    return true;
}

bool TdmMain::ControlerOrdresNonEdites(const QString& etablissementId) {
    if (Existe(QStringLiteral("SELECT 1 FROM REVERSEMENTS WHERE ETABLISSEMENT_ID = :ID "
                              "AND ORDRE_REVERSEMENT_ID IS NULL LIMIT 1"),
               etablissementId))
        return Refuser(QStringLiteral("Il reste des ordres de reversements non édités. "));

    // A corrective entry is sorted by the sign of its amount: +50 without ORDRE_RECETTES_ID is
    // listed here, while -50 is looked at only among the reductions below. An amount of zero or
    // NULL matches neither test and blocks nothing.
    const QStringList recettes = GenresTrouves(
        {{QStringLiteral("recettes saisies"),
          QStringLiteral("SELECT 1 FROM RECETTES_SAISIES WHERE ETABLISSEMENT_ID = :ID "
                         "AND ORDRE_RECETTES_ID IS NULL LIMIT 1")},
         {QStringLiteral("recettes mémoires"),
          QStringLiteral(
              "SELECT 1 FROM MEMOIRES WHERE ETABLISSEMENT_ID = :ID AND ORDRE_RECETTES_ID IS NULL LIMIT 1")},
         {QStringLiteral("recettes externes"),
          QStringLiteral("SELECT 1 FROM FACTURES_EXT WHERE ETABLISSEMENT_ID = :ID "
                         "AND ORDRE_RECETTES_ID IS NULL LIMIT 1")},
         {QStringLiteral("rectificatifs mémoires positifs"),
          QStringLiteral("SELECT 1 FROM RECTIFS_MEMOIRE WHERE ETABLISSEMENT_ID = :ID "
                         "AND ORDRE_RECETTES_ID IS NULL AND MONTANT > 0 LIMIT 1")}},
        etablissementId);
    if (!recettes.isEmpty())
        return Refuser(QStringLiteral("Il reste des ordres de recettes non édités (") +
                       recettes.join(QStringLiteral(", ")) + QStringLiteral(")."));

    // Reached only when no revenue order is pending. AVOIRS_EXT is tied to the establishment
    // through its imputation and then the invoice, so a row lacking either link is not found.
    const QStringList reductions = GenresTrouves(
        {{QStringLiteral("recettes saisies"),
          QStringLiteral("SELECT 1 FROM ANNULS_RECETTES_SAISIES WHERE ETABLISSEMENT_ID = :ID "
                         "AND ORDRE_ANNUL_RECETTE_ID IS NULL LIMIT 1")},
         {QStringLiteral("rectificatifs mémoires négatifs"),
          QStringLiteral("SELECT 1 FROM RECTIFS_MEMOIRE WHERE ETABLISSEMENT_ID = :ID "
                         "AND ORDRE_ANNUL_RECETTE_ID IS NULL AND MONTANT < 0 LIMIT 1")},
         {QStringLiteral("recettes externes"),
          QStringLiteral(
              "SELECT 1 FROM AVOIRS_EXT AV "
              "JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AV.RECETTE_IMPUTATION_ID "
              "JOIN FACTURES_EXT F ON F.FACTURE_EXT_ID = RI.FACTURE_EXT_ID "
              "WHERE F.ETABLISSEMENT_ID = :ID AND AV.ORDRE_ANNUL_RECETTE_ID IS NULL LIMIT 1")}},
        etablissementId);
    if (!reductions.isEmpty())
        return Refuser(QStringLiteral("Il reste des ordres de réduction de recettes non édités (") +
                       reductions.join(QStringLiteral(", ")) + QStringLiteral("). "));
    return true;
}

bool TdmMain::ControlerDAO(const QString& etablissementId) {
    // Only 'N' blocks: a reception whose CONFIRME is NULL does not match.
    if (Existe(QStringLiteral("SELECT 1 FROM DAO D JOIN RECEPTIONS R ON R.RECEPTION_ID = D.RECEPTION_ID "
                              "WHERE R.ETABLISSEMENT_ID = :ID AND R.CONFIRME = 'N' LIMIT 1"),
               etablissementId))
        return Refuser(QStringLiteral("Il reste des DAO non validées. "));
    return true;
}

bool TdmMain::ControlerReimputations(const QString& etablissementId) {
    // Shared by the two queries below, which must both alias REIMPUTATIONS as R. The outer
    // parentheses keep the OR from escaping the establishment filter it is appended to. BUDGETAIRE
    // needs its own IS NULL test because NULL <> 'O' is not true in SQL: a row with BUDGETAIRE
    // NULL and no certificate is pending, whereas one with 'O' and a validation date is settled
    // even without a certificate.
    const QString enSuspens = QStringLiteral(
        "((R.CERTIFICAT_REIMPUTATION_ID IS NULL AND (R.BUDGETAIRE IS NULL OR R.BUDGETAIRE <> 'O')) "
        "OR (R.BUDGETAIRE = 'O' AND R.DATE_VALIDATION IS NULL))");
    // The establishment is reached through the liquidations first, then, if that finds nothing,
    // through the entered revenues.
    if (Existe(QStringLiteral("SELECT 1 FROM REIMPUTATIONS R "
                              "JOIN LIQUIDATIONS_IMPUTATIONS LI ON LI.REIMPUTATION_ID = R.REIMPUTATION_ID "
                              "JOIN LIQUIDATIONS L ON L.LIQUIDATION_ID = LI.LIQUIDATION_ID "
                              "WHERE L.ETABLISSEMENT_ID = :ID AND ") +
                   enSuspens + QStringLiteral(" LIMIT 1"),
               etablissementId) ||
        Existe(QStringLiteral("SELECT 1 FROM REIMPUTATIONS R "
                              "JOIN RECETTES_IMPUTATIONS RI ON RI.REIMPUTATION_ID = R.REIMPUTATION_ID "
                              "JOIN RECETTES_SAISIES RS ON RS.RECETTE_SAISIE_ID = RI.RECETTE_SAISIE_ID "
                              "WHERE RS.ETABLISSEMENT_ID = :ID AND ") +
                   enSuspens + QStringLiteral(" LIMIT 1"),
               etablissementId))
        return Refuser(
            QStringLiteral("Il reste des réimputations comptables non éditées ou des réimputations "
                           "budgétaires non validées. "));
    // A non-budgetary row that already has a certificate passes the test above; here the
    // certificate must also carry an edition date.
    if (Existe(
            QStringLiteral("SELECT 1 FROM REIMPUTATIONS R JOIN CERTIFICATS_REIMPUTATION C "
                           "ON C.CERTIFICAT_REIMPUTATION_ID = R.CERTIFICAT_REIMPUTATION_ID "
                           "WHERE C.ETABLISSEMENT_ID = :ID AND (R.BUDGETAIRE IS NULL OR R.BUDGETAIRE <> 'O') "
                           "AND C.DATE_EDITION IS NULL LIMIT 1"),
            etablissementId))
        return Refuser(QStringLiteral("Il reste des réimputations comptables non éditées. "));
    // Filters on the row's own ETAB_ID, which also catches budgetary rows that no imputation links
    // to a liquidation or an entered revenue.
    if (Existe(QStringLiteral("SELECT 1 FROM REIMPUTATIONS WHERE ETAB_ID = :ID AND BUDGETAIRE = 'O' "
                              "AND DATE_VALIDATION IS NULL LIMIT 1"),
               etablissementId))
        return Refuser(QStringLiteral("Il reste des réimputations budgétaires non validées. "));
    return true;
}

bool TdmMain::ControlerRejets(const QString& etablissementId) {
    // A reject not yet on a slip, of an order of each kind of the establishment in turn.
    const QString rejet = QStringLiteral("SELECT 1 FROM REJETS RJ ");
    // Appended after each fragment below, so every fragment must end inside its WHERE clause, with
    // no bare OR there.
    const QString enAttente = QStringLiteral(" AND RJ.BORDEREAU_ID IS NULL LIMIT 1");
    // The query takes the establishment from the rows linked to the reject, hence one join path
    // per kind. A new path must join on RJ and bind :ID.
    const QStringList rattachements = {
        QStringLiteral("JOIN LIQUIDATIONS L ON L.REJET_ID = RJ.REJET_ID WHERE L.ETABLISSEMENT_ID = :ID"),
        QStringLiteral("JOIN ORDRES_RECETTES O ON O.REJET_ID = RJ.REJET_ID "
                       "JOIN RECETTES_SAISIES RS ON RS.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID "
                       "WHERE RS.ETABLISSEMENT_ID = :ID"),
        QStringLiteral("JOIN ORDRES_REVERSEMENT O ON O.REJET_ID = RJ.REJET_ID "
                       "JOIN REVERSEMENTS RV ON RV.ORDRE_REVERSEMENT_ID = O.ORDRE_REVERSEMENT_ID "
                       "WHERE RV.ETABLISSEMENT_ID = :ID"),
        QStringLiteral(
            "JOIN ORDRES_ANNUL_RECETTES O ON O.REJET_ID = RJ.REJET_ID "
            "JOIN ANNULS_RECETTES_SAISIES A ON A.ORDRE_ANNUL_RECETTE_ID = O.ORDRE_ANNUL_RECETTE_ID "
            "WHERE A.ETABLISSEMENT_ID = :ID"),
        QStringLiteral(
            "JOIN REIMPUTATIONS R ON R.REJET_ID = RJ.REJET_ID "
            "JOIN LIQUIDATIONS_IMPUTATIONS LI ON LI.REIMPUTATION_ID = R.REIMPUTATION_ID "
            "JOIN LIQUIDATIONS L ON L.LIQUIDATION_ID = LI.LIQUIDATION_ID WHERE L.ETABLISSEMENT_ID = :ID"),
        QStringLiteral("JOIN REIMPUTATIONS R ON R.REJET_ID = RJ.REJET_ID "
                       "JOIN RECETTES_IMPUTATIONS RI ON RI.REIMPUTATION_ID = R.REIMPUTATION_ID "
                       "JOIN RECETTES_SAISIES RS ON RS.RECETTE_SAISIE_ID = RI.RECETTE_SAISIE_ID "
                       "WHERE RS.ETABLISSEMENT_ID = :ID"),
    };
    for (const QString& rattachement : rattachements) {
        // The first path found is enough, since the message does not name the kind.
        if (Existe(rejet + rattachement + enAttente, etablissementId))
            return Refuser(QStringLiteral("Il reste des rejets non édités. "));
    }
    return true;
}

bool TdmMain::ControlerDBM(const QString& etablissementId) {
    // Ends with "AND " so that each caller adds its own IO test and the LIMIT.
    const QString operations = QStringLiteral("SELECT 1 FROM OPERATIONS_DBM OD "
                                              "JOIN OPERATIONS O ON O.OPERATION_ID = OD.OPERATION_ID "
                                              "WHERE O.ETABLISSEMENT_ID = :ID AND OD.DBM_ID IS NULL AND ");
    // An operation whose IO is NULL is counted by neither query.
    if (Existe(operations + QStringLiteral("OD.IO <> 'O' LIMIT 1"), etablissementId))
        return Refuser(QStringLiteral("Il reste des DO ou des DBM non validées. "));
    if (Existe(operations + QStringLiteral("OD.IO = 'O' LIMIT 1"), etablissementId))
        return Refuser(QStringLiteral("Il reste des inscriptions d'office non validées. "));
    // A DBM without DATE_VALIDATION blocks unless RESULTAT_AC_GLOBAL is 'R', or it has no AC
    // result, RESULTAT_CA_GLOBAL is 'R' and EDITION_AC is 'N' or NULL. With both results NULL, the
    // first two branches fail and the third one blocks.
    if (Existe(QStringLiteral(
                   "SELECT 1 FROM DBM WHERE ETABLISSEMENT_ID = :ID AND DATE_VALIDATION IS NULL AND ("
                   "(RESULTAT_AC_GLOBAL <> 'R' AND RESULTAT_AC_GLOBAL <> '') "
                   "OR ((RESULTAT_AC_GLOBAL IS NULL OR RESULTAT_AC_GLOBAL = '') AND RESULTAT_CA_GLOBAL = 'R' "
                   "AND EDITION_AC <> 'N') "
                   "OR ((RESULTAT_AC_GLOBAL IS NULL OR RESULTAT_AC_GLOBAL = '') "
                   "AND (RESULTAT_CA_GLOBAL <> 'R' OR RESULTAT_CA_GLOBAL IS NULL))) LIMIT 1"),
               etablissementId))
        return Refuser(QStringLiteral("Il reste des DBM pour vote non validées. "));
    return true;
}

bool TdmMain::existePassations() {
    try {
        QSqlQuery requete = Requete();
        // No establishment filter: a single row with 'N' in the whole table gives true.
        Executer(requete, QStringLiteral("SELECT 1 FROM PASSATIONS WHERE PASS_GRP_TERM = 'N' LIMIT 1"));
        return Suivant(requete);
    } catch (const std::exception& erreur) {
        ServerLog.AddMsgError(QStringLiteral("VZAL : Erreur à la lecture des passations. "),
                              TexteErreur(erreur) + QStringLiteral(" TdmMain.existePassations"));
        // Thrown again so that a failed read is not taken for "none left".
        throw;
    }
}

bool TdmMain::IsEtabAvecPJ() {
    try {
        QSqlQuery requete = Requete();
        // The current establishment may be absent: an empty string is then bound instead of
        // reading through a null pointer.
        Executer(requete, QStringLiteral("SELECT 1 FROM SACD_SANS_PJ WHERE SACD_ID = :ID LIMIT 1"),
                 {{QStringLiteral(":ID"), EtablissementCourant ? EtablissementCourant->Id : QString()}});
        // The table lists the exceptions, so finding no row means true.
        return !Suivant(requete);
    } catch (const std::exception& erreur) {
        ServerLog.AddMsgError(
            QStringLiteral("VZAL : Erreur à la lecture établissement avec personnalité juridique. "),
            TexteErreur(erreur) + QStringLiteral(" TdmMain.IsEtabAvecPJ"));
        throw;
    }
}
