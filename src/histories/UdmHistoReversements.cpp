/*
 * Builds the SQL texts and settings for listing, detailing, correcting and printing reversal
 * lines. The list, service choice, detail and sheets start from the same joins of a line to its
 * order, bordereau and imputation, and add the service and account joins where their labels or
 * codes are needed. REVERSEMENT_ID identifies a row from the list to the detail and the
 * correction. The settings go to the base class through the constructor, and their field names
 * must follow the aliases of the queries.
 */
#include "UdmHistoReversements.h"

namespace {

// A reversal line, its order and the order's bordereau.
const QString Lignes =
    QStringLiteral(" FROM REVERSEMENTS R"
                   " JOIN ORDRES_REVERSEMENT O ON R.ORDRE_REVERSEMENT_ID = O.ORDRE_REVERSEMENT_ID"
                   " JOIN BORDEREAUX B ON O.BORDEREAU_ID = B.BORDEREAU_ID"
                   " JOIN IMPUTATIONS I ON R.IMPUTATION_ID = I.IMPUTATION_ID");
// Like Compte, it must come before Edites, which opens the WHERE, and after Lignes, which supplies
// the alias I.
const QString Service =
    QStringLiteral(" JOIN SERVICES SE ON I.SERVICE_ID = SE.SERVICE_ID"
                   " JOIN SERVICES_REFERENCES SER ON SE.SERVICE_REFERENCE_ID = SER.SERVICE_REFERENCE_ID");
// Used by the detail and the sheets, the two queries that show an account. These are inner joins,
// so a line whose imputation had no matching account would drop out of both.
const QString Compte =
    QStringLiteral(" JOIN COMPTES CO ON I.COMPTE_ID = CO.COMPTE_ID"
                   " JOIN COMPTES_REFERENCES COREF ON CO.COMPTE_REFERENCE_ID = COREF.COMPTE_REFERENCE_ID");
// The establishment's edited lines.
const QString Edites =
    QStringLiteral(" WHERE R.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND B.DATE_EDITION IS NOT NULL");

TDefinitionHisto DefinitionReversements() {
    TDefinitionHisto d;
    d.classe = QStringLiteral("TdmHistoReversements");
    d.erreurGrille = QStringLiteral("LURV : Erreur lors de la recherche des ordres de reversement");
    d.erreurSelection =
        QStringLiteral("LURV : Impossible de remplir la Combo de sélection dans VisubordereauReversement");
    d.emplacementSelection = QStringLiteral("TdmvisubordereauReversement.RemplirValeursSelection");
    d.erreurLectureSelection =
        QStringLiteral("LURV : Impossible de remplir la Combo de sélection dans VisuRecInt");
    d.emplacementLectureSelection = QStringLiteral("TdmRecettes.RemplirValeursSelection");
    d.erreurInfos = QStringLiteral("LURV : Erreur à la lecture des infos d'un ordre de reversement");
    d.colonnes = ColonnesDocuments(1, QStringLiteral("Ordre"), 20, QStringLiteral("Référence"));
    // The key of the line, not of the order: the :ID of the correction and of SqlInfos is compared
    // with it.
    d.champId = QStringLiteral("REVERSEMENT_ID");
    d.champNbPieces = QStringLiteral("NB_PIECES_MODIFIE");
    d.parametreService = QStringLiteral(":SERVICE_ID");
    d.infos = {QStringLiteral("NO_BORDEREAU"),    QStringLiteral("NO_ORDRE"),
               QStringLiteral("LIBELLE_SERVICE"), QStringLiteral("LIBELLE_COMPTE"),
               QStringLiteral("REFERENCE"),       QStringLiteral("NB_PIECES_MODIFIE"),
               QStringLiteral("MONTANT")};
    // Filled by position. The order's total is moved by the difference and not summed again: with
    // a total of 10, a line going from 3 to 5 makes it 10 + 5 - 3 = 12. This holds only if
    // :OLDNBPIECES is the line's count as it stands in the table, hence the FOR UPDATE on the
    // first reading. A null total stays null.
    d.correction = {
        QStringLiteral("SELECT NB_PIECES_MODIFIE FROM REVERSEMENTS WHERE REVERSEMENT_ID = :ID FOR UPDATE"),
        QStringLiteral(
            "UPDATE REVERSEMENTS SET NB_PIECES_MODIFIE = :NB_PIECES_MODIFIE WHERE REVERSEMENT_ID = :ID"),
        // The order's count is the total of its lines'.
        QStringLiteral(
            "UPDATE ORDRES_REVERSEMENT O JOIN REVERSEMENTS R ON R.ORDRE_REVERSEMENT_ID = "
            "O.ORDRE_REVERSEMENT_ID"
            " SET O.NB_PIECES = O.NB_PIECES + :NBPIECES - :OLDNBPIECES WHERE R.REVERSEMENT_ID = :ID"),
        QStringLiteral("SELECT B.NUMERO FROM REVERSEMENTS R"
                       " JOIN ORDRES_REVERSEMENT O ON R.ORDRE_REVERSEMENT_ID = O.ORDRE_REVERSEMENT_ID"
                       " JOIN BORDEREAUX B ON O.BORDEREAU_ID = B.BORDEREAU_ID WHERE R.REVERSEMENT_ID = :ID"),
        QStringLiteral("RV")};
    return d;
}

} // namespace

TdmHistoReversements::TdmHistoReversements(QObject* owner)
    : TdmHistoFeuillet(DefinitionReversements(), owner) {}

// The line's key is among the columns, so DISTINCT never merges two lines of an order. MONTANT is
// the order's: an order of 300 with two lines shows 300 on both rows, and adding up the column
// would count it twice. The key at the end of the sort keeps the lines of an order in a fixed
// sequence.
QString TdmHistoReversements::SqlGrilleVisu(int genre) const {
    return QStringLiteral("SELECT DISTINCT R.REVERSEMENT_ID, B.DATE_EDITION, B.NUMERO AS NO_BORDEREAU,"
                          " O.NUMERO AS NO_ORDRE, O.MONTANT, R.REFERENCE, R.NB_PIECES_MODIFIE") +
           Lignes + Edites + AjouterFiltreService(genre, QStringLiteral(" AND I.SERVICE_ID = ")) +
           QStringLiteral(" ORDER BY NO_BORDEREAU, NO_ORDRE, R.REVERSEMENT_ID");
}

// Uses the joins and the condition of the list, so a service is offered only when it has a line to
// show.
QString TdmHistoReversements::SqlValeursSelection() const {
    return QStringLiteral("SELECT DISTINCT SE.SERVICE_ID, CONCAT(SER.CODE, ' - ', SER.LIBELLE), SER.CODE") +
           Lignes + Service + Edites + QStringLiteral(" ORDER BY SER.CODE");
}

// MONTANT is the line's own here, so a row listed with its order's 300 may show 100. The line's
// key is the only condition: neither the establishment nor the edition date is checked again.
QString TdmHistoReversements::SqlInfos() const {
    return QStringLiteral("SELECT DISTINCT B.NUMERO AS NO_BORDEREAU, O.NUMERO AS NO_ORDRE,"
                          " CONCAT(SER.CODE, \" - \", SER.LIBELLE) AS LIBELLE_SERVICE,"
                          " CONCAT(COREF.NUMERO, \" - \", COREF.LIBELLE) AS LIBELLE_COMPTE, R.REFERENCE,"
                          " R.NB_PIECES_MODIFIE, R.MONTANT") +
           Lignes + Service + Compte + QStringLiteral(" WHERE R.REVERSEMENT_ID = :ID");
}

// There is no DISTINCT, so two identical lines both print. With no union either, the sort can use
// table columns that are not selected. R.DATE_SAISIE must keep its prefix: the bare name is the
// alias given above to the bordereau's date, and the lines would no longer follow their entry
// dates.
QString TdmHistoReversements::SqlEdition(int genre) const {
    // The establishment's own services, which its lines are imputed to: the server then reads this
    // establishment's imputations only. The date printed is the bordereau's; the lines of an account
    // follow their own entry dates.
    return QStringLiteral(
               "SELECT B.DATE_EDITION AS DATE_SAISIE, B.NUMERO AS NO_BORDEREAU, O.NUMERO AS NO_ORDRE,"
               " SER.CODE AS CODESERVICE, SER.LIBELLE AS LIB_SERVICE, COREF.NUMERO AS COMPTE,"
               " COREF.LIBELLE AS LIB_COMPTE, R.MONTANT AS MONTANT, R.REFERENCE AS REFERENCE,"
               " R.NB_PIECES_MODIFIE AS NB_PIECES, O.REJET_ID AS REJET, R.MONTANT AS MONTANT_REJET,"
               " 1 AS COMPTEUR") +
           Lignes + Service + QStringLiteral(" AND SER.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") + Compte +
           Edites + AjouterFiltreService(genre, QStringLiteral(" AND I.SERVICE_ID = ")) +
           QStringLiteral(" ORDER BY SER.TYPE_SERVICE, SER.ORDRE, SER.CODE, COREF.NUMERO, R.DATE_SAISIE,"
                          " B.NUMERO, O.NUMERO, R.REVERSEMENT_ID");
}

// The fields of champs are given by position and name the aliases of SqlEdition, which differ from
// those of the reductions: LIB_SERVICE, NB_PIECES, REJET and COMPTEUR, for instance. The two
// definitions cannot be swapped.
TDefinitionFeuillet TdmHistoReversements::Feuillets() {
    TDefinitionFeuillet d;
    d.nomDocument = QStringLiteral("VZ-Feuillets bud reversements");
    d.legendeApercu = QStringLiteral("Aperçu avant impression des feuillets budgétaires des reversements");
    d.titre = QStringLiteral("FEUILLET BUDGETAIRE DES ORDRES DE REVERSEMENTS");
    d.colonneNumero = QStringLiteral("ORDRE");
    d.libelleNombre = QStringLiteral("NOMBRE ORDRES");
    d.sousTitreRecap = QStringLiteral("(ORDRES DE REVERSEMENTS)");
    d.colonneNombreRecap = QStringLiteral("ORDRES");
    // Not a column of SqlEdition, whose counter of 1 per line is COMPTEUR.
    d.champNombreRecap = QStringLiteral("NB_ORDRES");
    // No kinds of line; every line counts as an order, rejected or not.
    d.champs = {QStringLiteral("DATE_SAISIE"),
                QStringLiteral("NO_ORDRE"),
                QStringLiteral("NO_BORDEREAU"),
                QStringLiteral("CODESERVICE"),
                QStringLiteral("LIB_SERVICE"),
                QStringLiteral("COMPTE"),
                QStringLiteral("LIB_COMPTE"),
                QStringLiteral("MONTANT"),
                QStringLiteral("REFERENCE"),
                QStringLiteral("NB_PIECES"),
                QStringLiteral("REJET"),
                QStringLiteral("MONTANT_REJET"),
                {},
                QStringLiteral("COMPTEUR"),
                {}};
    return d;
}
