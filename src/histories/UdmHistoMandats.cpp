/*
 * Supplies the shared module with the SQL, list columns and sheet labels for liquidations and
 * their mandates. The statements are assembled from fragments of joins, conditions and columns
 * that rely on each other's table aliases, so the order in which they are joined matters. The
 * list, the service list and the sheet apply the same admission condition, whereas the re-read
 * selects by key alone. The sheet query is a union of three kinds of lines with numbered columns,
 * and Feuillets says which numbered column feeds which part of the printed document.
 */
#include "UdmHistoMandats.h"

namespace {

const QString Service =
    QStringLiteral(" JOIN SERVICES S ON I.SERVICE_ID = S.SERVICE_ID"
                   " JOIN SERVICES_REFERENCES SR ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID");
// The establishment's own services, which its documents are imputed to: the server then reads the
// imputations of this establishment only, not those of every establishment of the database.
const QString ServiceEtablissement = Service + QStringLiteral(" AND SR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
// This also builds on the alias I, and it adds the CO and COREF aliases that the account columns
// need.
const QString Compte =
    QStringLiteral(" JOIN COMPTES CO ON I.COMPTE_ID = CO.COMPTE_ID"
                   " JOIN COMPTES_REFERENCES COREF ON CO.COMPTE_REFERENCE_ID = COREF.COMPTE_REFERENCE_ID");
// This needs the alias L. In the sheet query L is the liquidation giving the amount in one branch
// and the one receiving it in another, and the same joins serve both.
const QString MandatBordereau = QStringLiteral(" JOIN MANDATS M ON L.MANDAT_ID = M.MANDAT_ID"
                                               " JOIN BORDEREAUX B ON M.BORDEREAU_ID = B.BORDEREAU_ID");

// The liquidations' imputations, their mandates and bordereaux; with the establishment's services.
const QString Imputations = QStringLiteral(" FROM LIQUIDATIONS_IMPUTATIONS LI"
                                           " JOIN LIQUIDATIONS L ON LI.LIQUIDATION_ID = L.LIQUIDATION_ID") +
                            MandatBordereau +
                            QStringLiteral(" JOIN IMPUTATIONS I ON LI.IMPUTATION_ID = I.IMPUTATION_ID");
// Composed fragments are initialised in the order in which they are defined, so each must stay
// below the ones it uses.
const QString Liquidations = Imputations + ServiceEtablissement;

// A liquidation belongs to the history once its mandate is edited and its bordereau issued.
const QString Admis = QStringLiteral(" L.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND UPPER(M.EDITE) = 'O'"
                                     " AND B.DATE_EDITION IS NOT NULL");

// These fill COLUMN3 to COLUMN8 in each branch of the sheet query. The text has no comma at either
// end; the surrounding pieces provide them.
const QString ColonnesLigne =
    QStringLiteral("B.NUMERO AS COLUMN3, M.NUMERO AS COLUMN4, SR.CODE AS COLUMN5, SR.LIBELLE AS COLUMN6,"
                   " COREF.NUMERO AS COLUMN7, COREF.LIBELLE AS COLUMN8");
// Repeats the plain columns of ColonnesLigne and FinLigne without their aliases. A column added to
// either must be added here too, since the branches also select sums.
const QString GroupeLigne =
    QStringLiteral("B.NUMERO, M.NUMERO, SR.CODE, SR.LIBELLE, COREF.NUMERO, COREF.LIBELLE,"
                   " SR.TYPE_SERVICE, SR.ORDRE");
// The service's type and order are selected because the final ORDER BY of the union can only sort
// on columns of its result.
const QString FinLigne = QStringLiteral(" SR.TYPE_SERVICE AS COLUMN20, SR.ORDRE AS COLUMN21");
// A certificate's new imputations, read by their re-imputation rather than among every imputation.
const QString DepuisCertificat =
    QStringLiteral(" FROM LIQUIDATIONS_IMPUTATIONS LI_RECEP"
                   " JOIN REIMPUTATIONS REIMP ON LI_RECEP.REIMPUTATION_ID IS NOT NULL AND "
                   "LI_RECEP.REIMPUTATION_ID = REIMP.REIMPUTATION_ID"
                   " JOIN CERTIFICATS_REIMPUTATION CERTIF"
                   " ON REIMP.CERTIFICAT_REIMPUTATION_ID = CERTIF.CERTIFICAT_REIMPUTATION_ID");

TDefinitionHisto DefinitionMandats() {
    TDefinitionHisto d;
    d.classe = QStringLiteral("TdmHistoMandats");
    d.erreurGrille = QStringLiteral("TAVO : Erreur lors de la recherche des liquidations mandatées");
    d.erreurSelection =
        QStringLiteral("LURV : Impossible de remplir la Combo de sélection dans VisuHistoMandats");
    d.erreurInfos = QStringLiteral("LURV : Erreur à la lecture des infos d'un mandat");
    d.colonnes = ColonnesDocuments(1, QStringLiteral("Mandat"), 19, QStringLiteral("Référence opération"));
    // ColonnesDocuments gives 7 columns, one key and six visible ones. This eighth, hidden one
    // covers SR.CODE, the last field of SqlGrilleVisu, which would otherwise be displayed.
    d.colonnes << TColonneGrille{{}, TColonneGrille::TAffichage::Cachee};
    // This name and the next are looked up in the list, so they must match field names of
    // SqlGrilleVisu.
    d.champId = QStringLiteral("LIQUIDATION_ID");
    d.champNbPieces = QStringLiteral("NB_PIECES_MODIFIE");
    // Services are selected by their code, which is also the key that SqlValeursSelection returns
    // for each of them.
    d.parametreService = QStringLiteral(":SRCODE");
    // The values follow the field order of TChampsInfos, and each must be a column name of
    // SqlInfos. The amount is the liquidation's own sum, not M.MONTANT, which is the whole
    // mandate's.
    d.infos = {QStringLiteral("BNUMERO"),           QStringLiteral("MNUMERO"),
               QStringLiteral("SERVICE"),           QStringLiteral("COMPTE"),
               QStringLiteral("REFERENCE"),         QStringLiteral("NB_PIECES_MODIFIE"),
               QStringLiteral("MONTANTLIQUIDATION")};
    // The entries follow the field order of TCorrectionPieces. The third moves the mandate's total
    // by the difference: if a liquidation goes from 3 to 5 documents, a mandate at 12 goes to 14.
    // The fourth finds the bordereau after which the difference is carried.
    d.correction = {
        QStringLiteral("SELECT NB_PIECES_MODIFIE FROM LIQUIDATIONS WHERE LIQUIDATION_ID = :ID FOR UPDATE"),
        QStringLiteral(
            "UPDATE LIQUIDATIONS SET NB_PIECES_MODIFIE = :NB_PIECES_MODIFIE WHERE LIQUIDATION_ID = :ID"),
        QStringLiteral(
            "UPDATE MANDATS M JOIN LIQUIDATIONS L ON L.MANDAT_ID = M.MANDAT_ID"
            " SET M.NB_PIECES = M.NB_PIECES + :NBPIECES - :OLDNBPIECES WHERE L.LIQUIDATION_ID = :ID"),
        QStringLiteral("SELECT B.NUMERO FROM LIQUIDATIONS L") + MandatBordereau +
            QStringLiteral(" WHERE L.LIQUIDATION_ID = :ID"),
        QStringLiteral("MD")};
    return d;
}

} // namespace

// The base constructor stores the definition and attaches the queries without calling the SQL
// methods, which this class could not yet answer at that point.
TdmHistoMandats::TdmHistoMandats(QObject* owner) : TdmHistoFeuillet(DefinitionMandats(), owner) {}

// Imputations that come from a re-imputation are left out, so the sum is that of the original
// ones. A liquidation of 100 split 60 and 40 between two services shows 100 in the full list, and
// 60 when the first service is selected.
QString TdmHistoMandats::SqlGrilleVisu(int genre) const {
    // Under one service a liquidation shows that service's part of its amount.
    return QStringLiteral("SELECT DISTINCT L.LIQUIDATION_ID, B.DATE_MANDATEMENT, B.NUMERO AS BNUMERO,"
                          " M.NUMERO AS MNUMERO, SUM(LI.MONTANT) AS SOMME, L.REFERENCE, L.NB_PIECES_MODIFIE,"
                          " SR.CODE") +
           Liquidations + QStringLiteral(" WHERE LI.REIMPUTATION_ID IS NULL AND") + Admis +
           AjouterFiltreService(genre, QStringLiteral(" AND SR.CODE = ")) +
           QStringLiteral(" GROUP BY L.LIQUIDATION_ID, B.DATE_MANDATEMENT, B.NUMERO, M.NUMERO, L.REFERENCE,"
                          " L.NB_PIECES_MODIFIE ORDER BY M.NUMERO, L.LIQUIDATION_ID");
}

QString TdmHistoMandats::SqlValeursSelection() const {
    // The code comes first and the text second, the positions that RemplirValeursSelection reads.
    // The conditions are those of the list, so that a service is offered when it has a liquidation
    // to show.
    return QStringLiteral("SELECT MIN(SR.CODE) AS SRCODE, CONCAT(SR.CODE, ' - ' , SR.LIBELLE) AS LIBELLE") +
           Liquidations + QStringLiteral(" WHERE LI.REIMPUTATION_ID IS NULL AND") + Admis +
           QStringLiteral(" GROUP BY LIBELLE ORDER BY LIBELLE");
}

QString TdmHistoMandats::SqlInfos() const {
    // Only :ID is bound for this statement, which is why it joins Service and not
    // ServiceEtablissement with its establishment parameter. A liquidation spread over several
    // services or accounts gives a row for each, all with the same attachment count, so the first
    // row is enough for the check.
    return QStringLiteral("SELECT DISTINCT B.NUMERO AS BNUMERO, M.NUMERO AS MNUMERO,"
                          " CONCAT(SR.CODE, \" - \", SR.LIBELLE) AS SERVICE,"
                          " CONCAT(COREF.NUMERO, \" - \", COREF.LIBELLE) AS COMPTE, L.REFERENCE,"
                          " L.NB_PIECES_MODIFIE, M.MONTANT, SUM(LI.MONTANT) AS MONTANTLIQUIDATION") +
           Imputations + Service + Compte +
           QStringLiteral(" WHERE L.LIQUIDATION_ID = :ID AND LI.REIMPUTATION_ID IS NULL"
                          " GROUP BY B.NUMERO, M.NUMERO, SERVICE, COMPTE, L.REFERENCE, L.NB_PIECES_MODIFIE,"
                          " M.MONTANT");
}

// Three SELECTs are joined: the liquidations, the amounts that certificates take from an account,
// and those they bring to another. UNION pairs columns by position, so a column added to one
// branch must be added to the others at the same place. COLUMN16 tells the branches apart with 1,
// 2 and 3.
QString TdmHistoMandats::SqlEdition(int genre) const {
    // The certificate branches print this text where a liquidation prints its own reference, in
    // COLUMN10.
    const QString certificat = CertificatReimputation(QStringLiteral("CERTIF.NUMERO"));
    // The same text goes into each branch, so the establishment, admission and service conditions
    // apply equally to all three. They test the liquidation that the branch calls L.
    const QString conditions =
        QStringLiteral(" WHERE") + Admis + AjouterFiltreService(genre, QStringLiteral(" AND SR.CODE = "));
    // COLUMN19 is COLUMN9 with the opposite sign: a liquidation of 100 gives 100 and -100. A
    // certificate moving 40 gives -40 and 40 on the account it leaves, then 40 and -40 on the one
    // it reaches, so its two lines cancel out over the whole sheet.
    const QString liquidations =
        QStringLiteral("SELECT L.LIQUIDATION_ID AS COLUMN1, B.DATE_MANDATEMENT AS COLUMN2, ") +
        ColonnesLigne +
        QStringLiteral(
            ", SUM(LI.MONTANT) AS COLUMN9, L.REFERENCE AS COLUMN10, L.NB_PIECES_MODIFIE AS COLUMN11,"
            " L.REJET_ID AS COLUMN12, 1 AS COLUMN16, 1 AS COLUMN17, 0 AS COLUMN18,"
            " -SUM(LI.MONTANT) AS COLUMN19,") +
        FinLigne + Liquidations + Compte + conditions + QStringLiteral(" AND LI.REIMPUTATION_ID IS NULL") +
        QStringLiteral(" GROUP BY L.LIQUIDATION_ID, B.DATE_MANDATEMENT, ") + GroupeLigne +
        QStringLiteral(", L.REFERENCE, L.NB_PIECES_MODIFIE, L.REJET_ID");
    // A certificate's amount leaving the account it was imputed to.
    const QString emetteur =
        QStringLiteral(
            "SELECT LI_EMET.LIQUIDATION_IMPUTATION_ID AS COLUMN1, CERTIF.DATE_EDITION AS COLUMN2, ") +
        ColonnesLigne + QStringLiteral(", -SUM(LI_RECEP.MONTANT) AS COLUMN9, ") + certificat +
        QStringLiteral(
            " AS COLUMN10, 0 AS COLUMN11, REIMP.REJET_ID AS COLUMN12, 2 AS COLUMN16, 0 AS COLUMN17,"
            " 0 AS COLUMN18, SUM(LI_RECEP.MONTANT) AS COLUMN19,") +
        FinLigne + DepuisCertificat +
        QStringLiteral(" JOIN LIQUIDATIONS_IMPUTATIONS LI_EMET"
                       " ON REIMP.LIQUIDATION_IMPUTATION_ID = LI_EMET.LIQUIDATION_IMPUTATION_ID"
                       " JOIN LIQUIDATIONS L ON LI_EMET.LIQUIDATION_ID = L.LIQUIDATION_ID") +
        MandatBordereau + QStringLiteral(" JOIN IMPUTATIONS I ON LI_EMET.IMPUTATION_ID = I.IMPUTATION_ID") +
        ServiceEtablissement + Compte + conditions +
        QStringLiteral(" AND REIMP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL AND REIMP.REJET_ID IS NULL"
                       " GROUP BY LI_EMET.LIQUIDATION_IMPUTATION_ID, CERTIF.DATE_EDITION, CERTIF.NUMERO, ") +
        GroupeLigne + QStringLiteral(", REIMP.REJET_ID");
    // A certificate's amount reaching its new account.
    const QString recepteur =
        QStringLiteral("SELECT MIN(LI_RECEP.LIQUIDATION_IMPUTATION_ID) - 1 AS COLUMN1,"
                       " CERTIF.DATE_EDITION AS COLUMN2, ") +
        ColonnesLigne + QStringLiteral(", SUM(LI_RECEP.MONTANT) AS COLUMN9, ") + certificat +
        QStringLiteral(
            " AS COLUMN10, 0 AS COLUMN11, REIMP.REJET_ID AS COLUMN12, 3 AS COLUMN16, 0 AS COLUMN17,"
            " 1 AS COLUMN18, -SUM(LI_RECEP.MONTANT) AS COLUMN19,") +
        FinLigne + DepuisCertificat +
        QStringLiteral(" JOIN LIQUIDATIONS L ON LI_RECEP.LIQUIDATION_ID = L.LIQUIDATION_ID") +
        MandatBordereau + QStringLiteral(" JOIN IMPUTATIONS I ON LI_RECEP.IMPUTATION_ID = I.IMPUTATION_ID") +
        ServiceEtablissement + Compte + conditions +
        QStringLiteral(" AND REIMP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL"
                       " GROUP BY CERTIF.DATE_EDITION, CERTIF.NUMERO, ") +
        GroupeLigne + QStringLiteral(", REIMP.REJET_ID");
    // UNION removes identical rows, but COLUMN16 differs between branches, so lines of different
    // kinds are not merged. The order is service type, service order, service code, account,
    // mandate and finally COLUMN1. The receiving branch uses its smallest imputation key minus 1
    // there: key 501 sorts as 500.
    return QStringList{liquidations, emetteur, recepteur}.join(QStringLiteral(" UNION ")) +
           QStringLiteral(" ORDER BY COLUMN20, COLUMN21, COLUMN5, COLUMN7, COLUMN4, COLUMN1");
}

TDefinitionFeuillet TdmHistoMandats::Feuillets() {
    TDefinitionFeuillet d;
    d.nomDocument = QStringLiteral("VZ-Feuillets bud mandats");
    d.legendeApercu = QStringLiteral("Aperçu avant impression des feuillets budgétaires des mandats");
    d.titre = QStringLiteral("FEUILLET BUDGETAIRE DES MANDATS ADMIS");
    d.colonneNumero = QStringLiteral("MANDAT");
    d.libelleNombre = QStringLiteral("NOMBRE MANDATS");
    d.sousTitreRecap = QStringLiteral("(MANDATS ADMIS)");
    d.colonneNombreRecap = QStringLiteral("MANDATS");
    d.champNombreRecap = QStringLiteral("NB_MANDATS");
    // c(4) gives "COLUMN4". The list below follows the order of the structure it fills and not
    // that of the SELECT, hence the mandate's COLUMN4 before the bordereau's COLUMN3. COLUMN1,
    // COLUMN20 and COLUMN21 are absent because they only sort the rows.
    const auto c = [](int n) { return QStringLiteral("COLUMN%1").arg(n); };
    // Mandates counted once each, by their numbers on the liquidation lines.
    d.champs = {c(2), c(4), c(3), c(5), c(6), c(7), c(8), c(9), c(10), c(11), c(12), c(19), c(16), {}, c(18)};
    // Mandate and bordereau numbers appear on liquidation lines only. The date, the attachment
    // count and the rejection are left off the line of the account that a certificate takes from,
    // and shown on the other kinds.
    d.visibilite = [](int genre) {
        TVisibiliteLigne v;
        v.numeros = genre == LigneLiquidation;
        v.date = v.pieces = v.rejet = genre != LigneCertificatEmetteur;
        return v;
    };
    return d;
}
