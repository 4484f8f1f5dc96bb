// Times the budget sheets of revenue orders, mandates, reversal orders and revenue reductions of one
// establishment of the large demo year, every service, and its history of payment orders: the list of the
// window, the computation of the sheets (the sheet queries, every row read) beside the best single query
// giving the same totals per service and account (per liaison account for the payment orders), as
// ratios; then the layout of the sheets and their recaps (which sum them), in pages per second. The
// recaps' totals (the accounts' totals of the history) are checked against that query; a difference is
// printed and fails the run.
//   bench_feuillets [--etablissement ID] [--repetitions N] [--pdf DOSSIER]
// Goals: at most 100 ms of computation per 25 000 lines, within 1.5 times the query; a layout of at least
// 200 pages a second. Without --etablissement, the agency. --pdf writes the sheets of every family into
// that folder. The test server is the one the ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "ArgumentsBench.h"
#include "MedianeBench.h"
#include "SessionBench.h"

#include "EditionFeuillets.h"
#include "EditionOrdresPaiement.h"
#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UUtils.h"
#include "UdmHistoMandats.h"
#include "UdmHistoOrdresPaiement.h"
#include "UdmHistoRecettes.h"
#include "UdmHistoReductions.h"
#include "UdmHistoReversements.h"
#include "UdmMain.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QSqlQuery>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The totals of one account of one service, as the recap prints them.
struct TTotaux {
    // A rejected document still has its row in the family queries but brings 0 here, so an account
    // can show pieces and documents with no amount. Requete rounds the query's side to two
    // decimals before the comparison.
    Montant montant;
    // The queries take the pieces of a revenue entry or liquidation once per service and account,
    // by MIN over its lines: an entry with 4 pieces and three lines on one account gives 4, not
    // 12.
    qint64 pieces = 0;
    // What one document is depends on the family: the mandate and payment-order queries count
    // distinct numbers, the other three sum a 1 or a line count from each source.
    qint64 documents = 0;
    // Non-zero only for revenue orders and mandates, where each reimputation certificate row
    // counts 1 on the account receiving the amount. The other queries select a constant 0 here.
    qint64 certificats = 0;

    // Field by field, so one differing count is enough for Rapporter to report the account, even
    // when the amounts agree.
    friend bool operator==(const TTotaux&, const TTotaux&) = default;
};

using TTotauxParCompte = QMap<QString, TTotaux>; // "service|account"

// The best single query for the recap's totals of the revenue orders: the lines of the sheets summed
// per service and account, each source in one pass, every value bound.
const QString TotauxRecettes = QStringLiteral(
    "SELECT CODE, COMPTE, SUM(MONTANT), SUM(PIECES), SUM(ORDRES), SUM(CERTIFS) FROM ("
    " SELECT SREF.CODE, COREF.NUMERO AS COMPTE, SUM(IF(O.REJET_ID IS NULL, RI.MONTANT, 0)) AS MONTANT,"
    " MIN(COALESCE(O.NB_PIECES_MODIFIE, 0)) AS PIECES, 1 AS ORDRES, 0 AS CERTIFS"
    " FROM RECETTES_SAISIES RS JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_SAISIE_ID = RS.RECETTE_SAISIE_ID"
    " AND RI.REIMPUTATION_ID IS NULL JOIN ORDRES_RECETTES O ON O.ORDRE_RECETTES_ID = RS.ORDRE_RECETTES_ID"
    " JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND B.DATE_EDITION IS NOT NULL %1"
    " WHERE RS.ETABLISSEMENT_ID = :E GROUP BY RS.RECETTE_SAISIE_ID, I.SERVICE_ID, I.COMPTE_ID"
    " UNION ALL SELECT SREF.CODE, COREF.NUMERO, -SUM(RI_RECEP.MONTANT), 0, 0, 0"
    " FROM RECETTES_IMPUTATIONS RI_RECEP JOIN REIMPUTATIONS REIMP"
    " ON RI_RECEP.REIMPUTATION_ID IS NOT NULL AND REIMP.REIMPUTATION_ID = RI_RECEP.REIMPUTATION_ID"
    " AND REIMP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL AND REIMP.REJET_ID IS NULL"
    " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = REIMP.RECETTE_IMPUTATION_ID"
    " AND (RI.REIMPUTATION_ID IS NULL OR RI.MONTANT_REIMPUTE = 0)"
    " JOIN RECETTES_SAISIES RS ON RS.RECETTE_SAISIE_ID = RI.RECETTE_SAISIE_ID"
    " JOIN ORDRES_RECETTES O ON O.ORDRE_RECETTES_ID = RS.ORDRE_RECETTES_ID"
    " JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND B.DATE_EDITION IS NOT NULL %1"
    " WHERE RS.ETABLISSEMENT_ID = :E GROUP BY RI.RECETTE_IMPUTATION_ID, REIMP.CERTIFICAT_REIMPUTATION_ID"
    " UNION ALL SELECT SREF.CODE, COREF.NUMERO, SUM(IF(REIMP.REJET_ID IS NULL, RI.MONTANT, 0)), 0, 0, 1"
    " FROM RECETTES_IMPUTATIONS RI JOIN REIMPUTATIONS REIMP ON RI.REIMPUTATION_ID IS NOT NULL AND "
    "REIMP.REIMPUTATION_ID = RI.REIMPUTATION_ID"
    " AND REIMP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL"
    " JOIN RECETTES_SAISIES RS ON RS.RECETTE_SAISIE_ID = RI.RECETTE_SAISIE_ID"
    " JOIN ORDRES_RECETTES O ON O.ORDRE_RECETTES_ID = RS.ORDRE_RECETTES_ID"
    " JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND B.DATE_EDITION IS NOT NULL %1"
    " WHERE RS.ETABLISSEMENT_ID = :E"
    " GROUP BY REIMP.CERTIFICAT_REIMPUTATION_ID, O.ORDRE_RECETTES_ID, I.SERVICE_ID, I.COMPTE_ID, "
    "REIMP.REJET_ID"
    " UNION ALL SELECT CODE, COMPTE, IF(REJET_ID IS NULL, MONTANT, 0), COALESCE(NB_PIECES_MODIFIE, 0), 1, 0 "
    "FROM ("
    " SELECT DISTINCT O.ORDRE_RECETTES_ID, SREF.CODE, COREF.NUMERO AS COMPTE, O.MONTANT, O.REJET_ID,"
    " O.NB_PIECES_MODIFIE, 4 AS SOURCE FROM MEMOIRES M JOIN ORDRES_RECETTES O"
    " ON O.ORDRE_RECETTES_ID = M.ORDRE_RECETTES_ID JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID"
    " AND B.DATE_EDITION IS NOT NULL JOIN IMPUTATIONS I ON I.IMPUTATION_ID = M.IMPUTATION_ID %2"
    " WHERE M.ETABLISSEMENT_ID = :E"
    " UNION ALL SELECT DISTINCT O.ORDRE_RECETTES_ID, SREF.CODE, COREF.NUMERO, O.MONTANT, O.REJET_ID,"
    " O.NB_PIECES_MODIFIE, 5 FROM RECTIFS_MEMOIRE RM JOIN MEMOIRES M ON M.MEMOIRE_ID = RM.MEMOIRE_ID"
    " JOIN ORDRES_RECETTES O ON O.ORDRE_RECETTES_ID = RM.ORDRE_RECETTES_ID"
    " JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND B.DATE_EDITION IS NOT NULL"
    " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = M.IMPUTATION_ID %2 WHERE RM.ETABLISSEMENT_ID = :E"
    " UNION ALL SELECT DISTINCT O.ORDRE_RECETTES_ID, SREF.CODE, COREF.NUMERO, O.MONTANT, O.REJET_ID,"
    " O.NB_PIECES_MODIFIE, 6 FROM FACTURES_EXT FACT JOIN ORDRES_RECETTES O"
    " ON O.ORDRE_RECETTES_ID = FACT.ORDRE_RECETTES_ID JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID"
    " AND B.DATE_EDITION IS NOT NULL JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
    " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = RI.IMPUTATION_ID %2 WHERE FACT.ETABLISSEMENT_ID = :E) ORDRES"
    ") LIGNES GROUP BY CODE, COMPTE");

// The same for the mandates: liquidations and certificates, mandates counted once per account.
const QString TotauxMandats = QStringLiteral(
    "SELECT CODE, COMPTE, SUM(MONTANT), SUM(PIECES), COUNT(DISTINCT MANDAT), SUM(CERTIFS) FROM ("
    " SELECT SR.CODE, COREF.NUMERO AS COMPTE, SUM(IF(L.REJET_ID IS NULL, LI.MONTANT, 0)) AS MONTANT,"
    " MIN(COALESCE(L.NB_PIECES_MODIFIE, 0)) AS PIECES, MIN(M.NUMERO) AS MANDAT, 0 AS CERTIFS"
    " FROM LIQUIDATIONS L JOIN LIQUIDATIONS_IMPUTATIONS LI ON LI.LIQUIDATION_ID = L.LIQUIDATION_ID"
    " AND LI.REIMPUTATION_ID IS NULL %1"
    " WHERE L.ETABLISSEMENT_ID = :E GROUP BY L.LIQUIDATION_ID, I.SERVICE_ID, I.COMPTE_ID"
    " UNION ALL SELECT SR.CODE, COREF.NUMERO, -SUM(LI_RECEP.MONTANT), 0, NULL, 0"
    " FROM LIQUIDATIONS_IMPUTATIONS LI_RECEP JOIN REIMPUTATIONS REIMP"
    " ON LI_RECEP.REIMPUTATION_ID IS NOT NULL AND REIMP.REIMPUTATION_ID = LI_RECEP.REIMPUTATION_ID AND "
    "REIMP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL"
    " AND REIMP.REJET_ID IS NULL JOIN LIQUIDATIONS_IMPUTATIONS LI"
    " ON LI.LIQUIDATION_IMPUTATION_ID = REIMP.LIQUIDATION_IMPUTATION_ID"
    " JOIN LIQUIDATIONS L ON L.LIQUIDATION_ID = LI.LIQUIDATION_ID %1"
    " WHERE L.ETABLISSEMENT_ID = :E GROUP BY LI.LIQUIDATION_IMPUTATION_ID, REIMP.CERTIFICAT_REIMPUTATION_ID"
    " UNION ALL SELECT SR.CODE, COREF.NUMERO, SUM(IF(REIMP.REJET_ID IS NULL, LI.MONTANT, 0)), 0, NULL, 1"
    " FROM LIQUIDATIONS_IMPUTATIONS LI JOIN REIMPUTATIONS REIMP ON LI.REIMPUTATION_ID IS NOT NULL AND "
    "REIMP.REIMPUTATION_ID = LI.REIMPUTATION_ID"
    " AND REIMP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL JOIN LIQUIDATIONS L ON L.LIQUIDATION_ID = "
    "LI.LIQUIDATION_ID %1"
    " WHERE L.ETABLISSEMENT_ID = :E GROUP BY REIMP.CERTIFICAT_REIMPUTATION_ID, L.MANDAT_ID, I.SERVICE_ID,"
    " I.COMPTE_ID, REIMP.REJET_ID) LIGNES GROUP BY CODE, COMPTE");

// The reversal lines summed by imputation (an edited order's, rejected ones counted but for their amount),
// then joined to their service and account.
const QString TotauxReversements = QStringLiteral(
    "SELECT SREF.CODE, COREF.NUMERO, SUM(T.MONTANT), SUM(T.PIECES), SUM(T.LIGNES), 0 FROM ("
    " SELECT R.IMPUTATION_ID, SUM(IF(O.REJET_ID IS NULL, R.MONTANT, 0)) AS MONTANT,"
    " SUM(COALESCE(R.NB_PIECES_MODIFIE, 0)) AS PIECES, COUNT(*) AS LIGNES FROM REVERSEMENTS R"
    " JOIN ORDRES_REVERSEMENT O ON O.ORDRE_REVERSEMENT_ID = R.ORDRE_REVERSEMENT_ID"
    " JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND B.DATE_EDITION IS NOT NULL"
    " WHERE R.ETABLISSEMENT_ID = :E GROUP BY R.IMPUTATION_ID) T"
    " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = T.IMPUTATION_ID %1 GROUP BY SREF.CODE, COREF.NUMERO");

// The cancellations entered summed by imputation, and the orders of memoir corrections and of credit
// notes once per service and account with the order's amount.
const QString TotauxReductions = QStringLiteral(
    "SELECT CODE, COMPTE, SUM(MONTANT), SUM(PIECES), SUM(ORDRES), 0 FROM ("
    " SELECT SREF.CODE, COREF.NUMERO AS COMPTE, T.MONTANT, T.PIECES, T.ORDRES FROM ("
    " SELECT A.IMPUTATION_ID, SUM(IF(O.REJET_ID IS NULL, A.MONTANT, 0)) AS MONTANT,"
    " SUM(COALESCE(O.NB_PIECES_MODIFIE, 0)) AS PIECES, COUNT(*) AS ORDRES FROM ANNULS_RECETTES_SAISIES A"
    " JOIN ORDRES_ANNUL_RECETTES O ON O.ORDRE_ANNUL_RECETTE_ID = A.ORDRE_ANNUL_RECETTE_ID"
    " JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND B.DATE_EDITION IS NOT NULL"
    " WHERE A.ETABLISSEMENT_ID = :E GROUP BY A.IMPUTATION_ID) T"
    " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = T.IMPUTATION_ID %1"
    " UNION ALL SELECT CODE, COMPTE, IF(REJET_ID IS NULL, MONTANT, 0), COALESCE(NB_PIECES_MODIFIE, 0), 1 "
    "FROM ("
    " SELECT DISTINCT O.ORDRE_ANNUL_RECETTE_ID, SREF.CODE, COREF.NUMERO AS COMPTE, O.MONTANT, O.REJET_ID,"
    " O.NB_PIECES_MODIFIE FROM RECTIFS_MEMOIRE RM JOIN MEMOIRES M ON M.MEMOIRE_ID = RM.MEMOIRE_ID"
    " JOIN ORDRES_ANNUL_RECETTES O ON O.ORDRE_ANNUL_RECETTE_ID = RM.ORDRE_ANNUL_RECETTE_ID"
    " JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND B.DATE_EDITION IS NOT NULL"
    " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = M.IMPUTATION_ID %1"
    " UNION SELECT DISTINCT O.ORDRE_ANNUL_RECETTE_ID, SREF.CODE, COREF.NUMERO, O.MONTANT, O.REJET_ID,"
    " O.NB_PIECES_MODIFIE FROM FACTURES_EXT F"
    " JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = F.FACTURE_EXT_ID"
    " JOIN AVOIRS_EXT AE ON AE.RECETTE_IMPUTATION_ID = RI.RECETTE_IMPUTATION_ID"
    " JOIN ORDRES_ANNUL_RECETTES O ON O.ORDRE_ANNUL_RECETTE_ID = AE.ORDRE_ANNUL_RECETTE_ID"
    " JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND B.DATE_EDITION IS NOT NULL"
    " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = RI.IMPUTATION_ID %1 WHERE F.ETABLISSEMENT_ID = :E) ORDRES"
    ") LIGNES GROUP BY CODE, COMPTE");

// The history's totals of each liaison account: the payments of payment-order bordereaux, their orders
// counted once.
const QString TotauxOrdresPaiement =
    QStringLiteral("SELECT '' AS CODE, CCGL.NUMERO, SUM(PM.MONTANT), SUM(COALESCE(PM.NB_PIECES, 0)), "
                   "COUNT(DISTINCT OP.NUMERO), 0"
                   " FROM PAIEMENTS P JOIN PAIEMENTS_MANUELS PM ON PM.PAIEMENT_ID = P.PAIEMENT_ID"
                   " JOIN ORDRES_PAIEMENTS OP ON OP.ORDRE_PAIEMENT_ID = PM.ORDRE_PAIEMENT_ID"
                   " JOIN BORDEREAUX B ON B.BORDEREAU_ID = OP.BORDEREAU_ID AND B.ORIGINE = 'OP'"
                   " JOIN COMPTES_CG CCGL ON CCGL.COMPTE_CG_ID = PM.COMPTE_LIAISON_ID"
                   " WHERE P.ETABLISSEMENT_ID = :E GROUP BY CCGL.COMPTE_CG_ID, CCGL.NUMERO");

// The joins of a line to its service and account (%2), and for the revenue orders to its imputation.
const QString ServiceCompte =
    QStringLiteral(" JOIN SERVICES S ON S.SERVICE_ID = I.SERVICE_ID"
                   " JOIN SERVICES_REFERENCES SREF ON SREF.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID"
                   " AND SREF.ETABLISSEMENT_ID = :E JOIN COMPTES CO ON CO.COMPTE_ID = I.COMPTE_ID"
                   " JOIN COMPTES_REFERENCES COREF ON COREF.COMPTE_REFERENCE_ID = CO.COMPTE_REFERENCE_ID");

// Fills the joins of TotauxRecettes. A reimputation shows there as two rows: of a line of 100 on
// account A with 30 moved to B by a certificate, A gets 100 and -30, that is 70, and B gets 30
// with one certificate.
QString SqlRecettes() {
    return TotauxRecettes.arg(QStringLiteral(" JOIN IMPUTATIONS I ON I.IMPUTATION_ID = RI.IMPUTATION_ID") +
                                  ServiceCompte,
                              ServiceCompte);
}

// Mandate numbers come only from the liquidation rows; the two certificate sources give NULL,
// which COUNT(DISTINCT) ignores. A mandate with three liquidations on one account thus counts once
// there, and a certificate adds to the certificates without adding a mandate.
QString SqlMandats() {
    // A copy, because the other families need the shared text with its own alias.
    QString service = ServiceCompte;
    // TotauxMandats selects SR.CODE where the other queries select SREF.CODE, so the alias must
    // follow. The replacement touches every occurrence of those four letters; COREF and the table
    // and column names do not contain them and stay as they are. A new name containing SREF in
    // ServiceCompte would be changed too.
    service.replace(QStringLiteral("SREF"), QStringLiteral("SR"));
    // These joins serve all three sources, so each needs L and LI in scope under those names.
    // Being inner joins, they also filter: a liquidation without a mandate, or whose mandate is
    // not marked edited or has a bordereau without an edition date, drops out of the totals. In
    // the source that subtracts, LI is the line the amount leaves; in the certificate source it is
    // the line receiving it.
    return TotauxMandats.arg(
        QStringLiteral(" JOIN MANDATS M ON M.MANDAT_ID = L.MANDAT_ID AND UPPER(M.EDITE) = 'O'"
                       " JOIN BORDEREAUX B ON B.BORDEREAU_ID = M.BORDEREAU_ID"
                       " AND B.DATE_EDITION IS NOT NULL"
                       " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = LI.IMPUTATION_ID") +
        service);
}

QString SqlReversements() {
    return TotauxReversements.arg(ServiceCompte);
}

QString SqlReductions() {
    return TotauxReductions.arg(ServiceCompte);
}

// Reads any of the totals queries into the same form, which requires their six columns in a fixed
// order: service code, account, amount, pieces, documents, certificates. The text may leave only
// :E to bind.
TTotauxParCompte Requete(const QSqlDatabase& connexion, const QString& sql, const QString& etablissement) {
    QSqlQuery requete(connexion);
    // Must be set before the execution. The rows are read once from first to last, so Qt need not
    // keep those already passed, which would weigh on the time measured for the reference.
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":E"), etablissement}});
    TTotauxParCompte totaux;
    // A second row with the same key would replace the first instead of adding to it, so the SQL
    // has to group down to one row per service and account. The bar between the two parts is the
    // separator the printed totals must use as well.
    while (requete.next())
        totaux.insert(requete.value(0).toString() + QLatin1Char('|') + requete.value(1).toString(),
                      {Montant::depuisSql(requete.value(2)).arrondi(2), requete.value(3).toLongLong(),
                       requete.value(4).toLongLong(), requete.value(5).toLongLong()});
    return totaux;
}

// Prints the figures of a family (list, computation, best query, layout, from `medianes` in that order),
// compares the totals the document printed with the query's, account by account, and writes the PDF when
// asked; 1 when a total differs or the PDF cannot be written.
int Rapporter(const char* nom, const QString& etablissement, int listees, int lignes,
              const std::vector<double>& medianes, const TDocumentRapport& document,
              const TTotauxParCompte& reference, const TTotauxParCompte& lu, const QString& pdf) {
    // The four indexes follow the order of the functions given to MedianesAlternees by both
    // callers. Moving one there without changing these lines would print a time under the wrong
    // label.
    const double liste = medianes[0];
    const double calcul = medianes[1];
    const double requete = medianes[2];
    const double miseEnPage = medianes[3];
    // Brings a time to the size the goal is stated for: 50 ms for 10 000 lines prints as 125 ms
    // per 25 000. With no line at all it gives 0 rather than dividing by zero.
    const auto par25000 = [lignes](double duree) { return lignes > 0 ? duree * 25000.0 / lignes : 0.0; };
    // The casts match the Qt sizes to %lld, since printf does not convert its arguments.
    std::printf("%s of %s: %d rows listed; %d lines on %d pages, %lld accounts\n", nom,
                qPrintable(etablissement), listees, lignes, document.nombrePages(),
                static_cast<long long>(reference.size()));
    std::printf("  list         %8.1f ms  (%.1f ms per 25 000 lines)\n", liste, par25000(liste));
    std::printf("  sheets       %8.1f ms  (%.1f ms per 25 000 lines; goal: at most 100)\n", calcul,
                par25000(calcul));
    // With 120 ms of sheets, 40 ms of list and 80 ms of query the line shows 1.50 and 2.00. These
    // ratios, like the other goals, are only printed: a slow run does not change the value
    // returned.
    std::printf(
        "  best query   %8.1f ms  ratio of the sheets %.2f, of list and sheets %.2f (goal: at most 1.5)\n",
        requete, calcul / requete, (liste + calcul) / requete);
    // 60 pages laid out in 250 ms give 240 pages a second; a median of 0 prints 0.
    std::printf("  layout       %8.1f ms  %.0f pages a second (goal: at least 200)\n", miseEnPage,
                miseEnPage > 0 ? document.nombrePages() * 1000.0 / miseEnPage : 0.0);
    // Counts the differences rather than stopping at the first, so that one run lists every
    // account concerned.
    int ecarts = 0;
    for (auto it = reference.cbegin(); it != reference.cend(); ++it) {
        // For a key the sheets lack, value() gives a default TTotaux, all counts at 0, without
        // adding it to the map. A missing account is therefore reported here with zeros on the
        // sheets' side, unless the query's own totals are zero too.
        if (lu.value(it.key()) == it.value())
            continue;
        const TTotaux imprime = lu.value(it.key());
        // Both sides print in the same order: amount, pieces, documents, certificates.
        std::printf("  DIFFERENCE %s: sheets %s %lld %lld %lld, query %s %lld %lld %lld\n",
                    qPrintable(it.key()), qPrintable(imprime.montant.versTexte(2)),
                    static_cast<long long>(imprime.pieces), static_cast<long long>(imprime.documents),
                    static_cast<long long>(imprime.certificats), qPrintable(it.value().montant.versTexte(2)),
                    static_cast<long long>(it.value().pieces), static_cast<long long>(it.value().documents),
                    static_cast<long long>(it.value().certificats));
        ++ecarts;
    }
    // The loop walks the query's accounts only, so an account present on the sheets alone never
    // comes up in it; nor does it report a missing account whose totals are all zero. Comparing
    // the sizes brings out such cases, without naming the account.
    if (lu.size() != reference.size()) {
        std::printf("  DIFFERENCE: %lld accounts on the sheets, %lld in the query\n",
                    static_cast<long long>(lu.size()), static_cast<long long>(reference.size()));
        ++ecarts;
    }
    // Reached even after differences, so the printed sheets can be opened to look into them.
    if (!pdf.isEmpty()) {
        // The family's name and the establishment both enter the file name, which keeps the files
        // of one run apart in the same folder: the mandates go to feuillets-mandats-ID.pdf.
        const QString fichier = QDir(pdf).filePath(
            QStringLiteral("feuillets-%1-%2.pdf").arg(QString::fromLatin1(nom), etablissement));
        // A file that cannot be written fails the family even when all its totals agree.
        if (!TRenduPdf::ecrire(document, fichier)) {
            std::fprintf(stderr, "bench_feuillets: cannot write %s\n", qPrintable(fichier));
            return 1;
        }
    }
    // Reduced to 0 or 1 because main combines the families' results bit by bit into the exit code.
    return ecarts == 0 ? 0 : 1;
}

// The accounts' totals as the history of the payment orders printed them, on each account's last page.
TTotauxParCompte TotauxHistorique(const TDocumentRapport& document) {
    // Reads the totals back from the laid-out items instead of asking the edition for them, so the
    // check covers what is really on the page. Should an account's totals appear on several pages,
    // the last page read wins.
    TTotauxParCompte totaux;
    for (const TPageRapport& page : document.pages) {
        // The items are found by their names in the report. Renaming one there makes the lookup
        // fail on every page, and each account with non-zero totals then shows as a difference.
        const TItemPlace* montant = page.premierItem(QStringLiteral("ppDBCalcTotalMontant"));
        const TItemPlace* compte = page.premierItem(QStringLiteral("ppLCompte_Liaison"));
        const TItemPlace* pieces = page.premierItem(QStringLiteral("ppDBCalcTotalPieces"));
        const TItemPlace* ordres = page.premierItem(QStringLiteral("ppLabel2"));
        // A page without all four items carries no account total and is skipped. The account is
        // the third word of its label, "c" in "a b c d", and nothing precedes the bar in the key.
        // The counts must be printed as bare digits: toLongLong gives 0 for a text such as "1
        // 234", which would then show as a difference.
        if (montant && compte && pieces && ordres)
            totaux.insert(
                QLatin1Char('|') + compte->texte.section(u' ', 2, 2),
                {TexteEnMontant(montant->texte), pieces->texte.toLongLong(), ordres->texte.toLongLong(), 0});
    }
    return totaux;
}

// The history of the payment orders: the list, the queries of the history read into it, beside the best
// query for the accounts' totals; then its layout.
int MesurerOrdresPaiement(TSessionBench& session, const QString& etablissement, int repetitions,
                          const QString& pdf) {
    // The module and the edition live outside the timed functions, so their construction is not
    // measured and every repetition reuses them.
    TdmHistoOrdresPaiement module;
    TEditionOrdresPaiement edition;
    int listees = 0;
    int lignes = 0;
    TTotauxParCompte reference;
    TDocumentRapport document;
    // Each function writes its result into the locals it captures by reference, so the report
    // afterwards uses what the last repetition left. The layout reads the sources set by the
    // second function and could not come before it.
    const std::vector<double> medianes = MedianesAlternees(
        repetitions, {[&] {
                          module.DefinirRequeteGrilleVisuOrdres(etablissement);
                          listees = module.Grille()->rowCount();
                      },
                      [&] {
                          // Both queries are run before the edition receives them, the detail then
                          // the recap, so the time covers the two of them and their reading.
                          module.RechercheReportHistoOrdres(etablissement);
                          module.RechercheReportHistoOrdresRecap(etablissement);
                          edition.DefinirSources(module.qrHistoOrdres, module.qrHistoOrdresRecap);
                          lignes = edition.Rapport().source()->nombreEnregistrements();
                      },
                      [&] { reference = Requete(session.Connexion(), TotauxOrdresPaiement, etablissement); },
                      [&] { document = edition.Generer(); }});
    // The totals are taken from the document after the timing, so searching its pages does not
    // weigh on the layout figure.
    return Rapporter("ordres-paiement", etablissement, listees, lignes, medianes, document, reference,
                     TotauxHistorique(document), pdf);
}

// What sets one family of sheets apart, so that Mesurer can treat the four alike. The payment
// orders have another edition and another way of reading their totals, hence their own function.
struct TFamille {
    const char* nom;
    // A factory rather than a module: each one is created when its family is measured and
    // destroyed with it, instead of all four living through the whole run.
    std::function<std::unique_ptr<TdmHistoFeuillet>()> module;
    TDefinitionFeuillet feuillets;
    // The reference query with its joins already filled in; only the establishment is left to
    // bind.
    QString sql;
};

// Measures one family. The recap's totals are caught while the sheets are laid out, through a hook
// on the recap's sub-report, and compared with the query's by Rapporter.
int Mesurer(TSessionBench& session, const QString& etablissement, const TFamille& famille, int repetitions,
            const QString& pdf) {
    const std::unique_ptr<TdmHistoFeuillet> module = famille.module();
    // Used for the reference query alone. It follows the module's own answer about the imported
    // database, because totals read from another database than the sheets' could not be compared
    // with them.
    const QSqlDatabase connexion = module->BaseImportee() ? dmMain->MyDatabaseTavo() : session.Connexion();
    TEditionFeuillets edition(famille.feuillets);
    int lignes = 0;
    TTotauxParCompte reference;
    TDocumentRapport document;
    TTotauxParCompte recap;
    // The recap's totals as the sheets printed them, gathered service after service.
    auto* section = edition.Rapport().element<TSousRapport>(QStringLiteral("ppSubReportRecapService"));
    // Without the recap's sub-report there is nothing to check the totals against, so the family
    // fails before any timing.
    if (!section || !section->rapport())
        return 1;
    TRapport& rapportRecap = *section->rapport();
    // Called before the sub-report prints, when the recap holds the entries about to appear. The
    // key is built as in Requete, service then bar then account; any other form would make every
    // account differ. The hook captures edition and recap by reference, so it may only run while
    // this function is active.
    rapportRecap.avantImpression = [&edition, &recap] {
        for (const TEntreeRecap& e : edition.Recap().Entrees())
            recap.insert(e.service + QLatin1Char('|') + e.compte,
                         {e.montant, e.pieces, e.ordres, e.certificats});
    };
    int listees = 0;
    // The functions share the locals above, and the figures, totals and document reported are
    // those of the last repetition. The layout needs the source set by the second function.
    const std::vector<double> medianes =
        MedianesAlternees(repetitions, {[&] {
                                            // The same arguments as for the edition below, so that
                                            // the list and the sheets bear on the same selection
                                            // and their times can be added up.
                                            module->DefinirRequeteGrilleVisu(0, {});
                                            listees = module->Grille()->rowCount();
                                        },
                                        [&] {
                                            // The order counts: the query is defined, then opened,
                                            // then handed to the edition.
                                            module->DefinirRequeteEdition(0, {});
                                            module->OuvrirEdition();
                                            edition.DefinirSource(module->tqEdition);
                                            // The query is released as soon as the edition has its
                                            // rows. The line count just after and the later layout
                                            // both work from the edition's own source, so
                                            // DefinirSource must have read everything by then.
                                            module->tqEdition.finish();
                                            lignes = edition.Rapport().source()->nombreEnregistrements();
                                        },
                                        [&] { reference = Requete(connexion, famille.sql, etablissement); },
                                        [&] {
                                            // Generer fills the map again through the hook.
                                            // Without this, an account kept from an earlier
                                            // repetition could hide its absence from the last
                                            // document.
                                            recap.clear();
                                            document = edition.Generer();
                                        }});
    return Rapporter(famille.nom, etablissement, listees, lignes, medianes, document, reference, recap, pdf);
}

} // namespace

int main(int argc, char** argv) {
    // Created first because the arguments are read through it and the layout and PDF rendering
    // rely on Qt's fonts.
    QApplication application(argc, argv);
    // Seven repetitions, no establishment and no PDF folder unless the command line says
    // otherwise.
    TArgumentsBench options{{}, 7, {}};
    // Exit code 2 marks a command line that could not be read, apart from 1 for a failed run.
    if (!options.Lire(QApplication::arguments(),
                      "bench_feuillets [--etablissement ID] [--repetitions N] [--pdf DOSSIER]"))
        return 2;
    QString etablissement = options.etablissement;
    const QString pdf = options.pdf;
    const int repetitions = options.repetitions;
    TSessionBench session;
    // Without the test server nothing can be measured, so the run fails at once.
    if (!session.Ouverte())
        return 1;
    session.ChargerConstantes();
    // value(0) gives an empty text instead of failing when the list has no establishment.
    if (etablissement.isEmpty())
        etablissement = session.Etablissements().value(0);
    // Has to come before the measures: the family modules are given no establishment as argument,
    // whereas the reference queries bind it explicitly, so both must speak of the same one.
    session.Entrer(etablissement);
    // The names also serve as labels in the output and in the PDF file names. Each row must pair a
    // module with the sheets and the query of the same family, or the totals would be compared
    // across families.
    const TFamille familles[] = {
        {"recettes", [] { return std::make_unique<TdmHistoRecettes>(); }, TdmHistoRecettes::Feuillets(),
         SqlRecettes()},
        {"mandats", [] { return std::make_unique<TdmHistoMandats>(); }, TdmHistoMandats::Feuillets(),
         SqlMandats()},
        {"reversements", [] { return std::make_unique<TdmHistoReversements>(); },
         TdmHistoReversements::Feuillets(), SqlReversements()},
        {"reductions", [] { return std::make_unique<TdmHistoReductions>(); }, TdmHistoReductions::Feuillets(),
         SqlReductions()},
    };
    // Gathers the results with |=, which still calls each measure after a failure: one family's
    // difference does not hide the figures of the next, and the exit code is 1 if any of them
    // failed.
    int resultat = 0;
    for (const TFamille& famille : familles)
        resultat |= Mesurer(session, etablissement, famille, repetitions, pdf);
    resultat |= MesurerOrdresPaiement(session, etablissement, repetitions, pdf);
    return resultat;
}
