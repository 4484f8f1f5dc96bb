/*
 * Builds the SQL and the descriptions by which revenue orders are listed, detailed, corrected and
 * printed on budget sheets. The constructor hands the base class a definition holding field names,
 * messages and correction statements, and the overrides supply the query texts that go with it.
 * The list tags each row with a SOURCE number, which SqlInfos reads back to choose the joins for
 * the selected row. SqlEdition merges order lines and re-imputation certificate lines into one
 * result with numbered columns, and Feuillets tells which of those columns the sheets use and what
 * each kind of line shows. Aliases and column positions are therefore shared between these parts
 * and must change together.
 */
#include "UdmHistoRecettes.h"

namespace {

// The service and account of an imputation; on the sheets, the establishment's own services, which its
// documents are imputed to: the server then reads the imputations of this establishment only.
const QString Service =
    QStringLiteral(" JOIN SERVICES S ON I.SERVICE_ID = S.SERVICE_ID"
                   " JOIN SERVICES_REFERENCES SREF ON S.SERVICE_REFERENCE_ID = SREF.SERVICE_REFERENCE_ID");
const QString Compte =
    QStringLiteral(" JOIN COMPTES CO ON I.COMPTE_ID = CO.COMPTE_ID"
                   " JOIN COMPTES_REFERENCES COREF ON CO.COMPTE_REFERENCE_ID = COREF.COMPTE_REFERENCE_ID");
// The composed strings copy Service and Compte when they are initialised, which happens in order
// of definition within the file, so they must stay below them.
const QString ServiceCompte = Service + Compte;
// The establishment test is inserted between the two fragments so that it extends the ON clause of
// the SERVICES_REFERENCES join. A query using this string must have :ETABLISSEMENT_ID bound,
// unlike one using ServiceCompte.
const QString ServiceCompteEtablissement =
    Service + QStringLiteral(" AND SREF.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") + Compte;

const QString OrdreBordereau = QStringLiteral(" JOIN BORDEREAUX B ON O.BORDEREAU_ID = B.BORDEREAU_ID");

// The bordereau, order, service and account columns of a line of the sheets.
const QString ColonnesLigne =
    QStringLiteral("B.NUMERO AS COLUMN3, O.NUMERO AS COLUMN4, SREF.CODE AS COLUMN5, SREF.LIBELLE AS COLUMN6,"
                   " COREF.NUMERO AS COLUMN7, COREF.LIBELLE AS COLUMN8");
// Holds the unaliased columns of ColonnesLigne plus the two sort columns that SqlEdition selects
// last. A column added to the selected ones has to be added here as well, or the grouped queries
// would select a column they do not group by.
const QString GroupeLigne =
    QStringLiteral("B.NUMERO, O.NUMERO, SREF.CODE, SREF.LIBELLE, COREF.NUMERO, COREF.LIBELLE,"
                   " SREF.TYPE_SERVICE, SREF.ORDRE");

// A certificate's new imputations, read by their re-imputation rather than among every imputation.
const QString DepuisCertificat =
    QStringLiteral(" FROM RECETTES_IMPUTATIONS RI_RECEP"
                   " JOIN REIMPUTATIONS REIMP ON RI_RECEP.REIMPUTATION_ID IS NOT NULL AND "
                   "RI_RECEP.REIMPUTATION_ID = REIMP.REIMPUTATION_ID"
                   " JOIN CERTIFICATS_REIMPUTATION CERTIF"
                   " ON REIMP.CERTIFICAT_REIMPUTATION_ID = CERTIF.CERTIFICAT_REIMPUTATION_ID");

// A source of the list: its rows, from the source table to the order, its bordereau and imputation.
struct TSourceListe {
    // Written into the SOURCE column of the list, so it must equal the matching TSource value that
    // SqlInfos switches on.
    int genre;
    const char* depuis;
};

// Each text stops right after WHERE or AND, so that the caller can append its first condition
// directly. Each must also define the aliases O, B and I, which the common columns and the service
// filter rely on.
const TSourceListe SourcesListe[] = {
    {1, " FROM RECETTES_IMPUTATIONS RI"
        " JOIN RECETTES_SAISIES RS ON RI.RECETTE_SAISIE_ID = RS.RECETTE_SAISIE_ID"
        " JOIN ORDRES_RECETTES O ON RS.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID"
        " JOIN BORDEREAUX B ON O.BORDEREAU_ID = B.BORDEREAU_ID"
        " JOIN IMPUTATIONS I ON RI.IMPUTATION_ID = I.IMPUTATION_ID"
        " WHERE RI.REIMPUTATION_ID IS NULL AND"},
    {2, " FROM MEMOIRES M"
        " JOIN ORDRES_RECETTES O ON M.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID"
        " JOIN BORDEREAUX B ON O.BORDEREAU_ID = B.BORDEREAU_ID"
        " JOIN IMPUTATIONS I ON M.IMPUTATION_ID = I.IMPUTATION_ID WHERE"},
    {3, " FROM RECTIFS_MEMOIRE RM"
        " JOIN MEMOIRES M ON RM.MEMOIRE_ID = M.MEMOIRE_ID"
        " JOIN ORDRES_RECETTES O ON RM.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID"
        " JOIN BORDEREAUX B ON O.BORDEREAU_ID = B.BORDEREAU_ID"
        " JOIN IMPUTATIONS I ON M.IMPUTATION_ID = I.IMPUTATION_ID WHERE"},
    {4, " FROM FACTURES_EXT FACT"
        " JOIN ORDRES_RECETTES O ON FACT.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID"
        " JOIN BORDEREAUX B ON O.BORDEREAU_ID = B.BORDEREAU_ID"
        " JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
        " JOIN IMPUTATIONS I ON RI.IMPUTATION_ID = I.IMPUTATION_ID WHERE"},
};

TDefinitionHisto DefinitionRecettes() {
    TDefinitionHisto d;
    d.classe = QStringLiteral("TdmHistoRecettes");
    d.erreurGrille = QStringLiteral("TAVO : Erreur lors de la recherche des ordres de recettes");
    d.erreurSelection =
        QStringLiteral("TAVO : Impossible de remplir la Combo de sélection dans VisuHistoRecettes");
    d.erreurInfos = QStringLiteral("TAVO : Erreur à la lecture des infos d'un ordre de recette");
    d.colonnes = ColonnesDocuments(2, QStringLiteral("Ordre"), 19, QStringLiteral("Référence opération"));
    // This name and the next one must exist as output columns of SqlGrilleVisu.
    d.champId = QStringLiteral("ORDRE_RECETTES_ID");
    d.champNbPieces = QStringLiteral("NB_PIECES_MODIFIE");
    d.parametreService = QStringLiteral(":SERVICE_ID");
    // These seven names are the output columns that each branch of SqlInfos has to return. The
    // external invoice branch therefore gives its sum the alias MONTANT.
    d.infos = {QStringLiteral("NO_BORDEREAU"), QStringLiteral("NO_ORDRE"),
               QStringLiteral("SERVICE"),      QStringLiteral("COMPTE"),
               QStringLiteral("REFERENCE"),    QStringLiteral("NB_PIECES_MODIFIE"),
               QStringLiteral("MONTANT")};
    // The members are filled by position, so their order matters. The first statement locks the
    // order's row with FOR UPDATE, a lock that lasts until the transaction ends, so the update has
    // to run in that same transaction to be protected from a concurrent correction. The third
    // member is left empty, and the last two give the order's bordereau number and the bordereau
    // code.
    d.correction = {
        QStringLiteral(
            "SELECT NB_PIECES_MODIFIE FROM ORDRES_RECETTES WHERE ORDRE_RECETTES_ID = :ID FOR UPDATE"),
        QStringLiteral("UPDATE ORDRES_RECETTES SET NB_PIECES_MODIFIE = :NB_PIECES_MODIFIE"
                       " WHERE ORDRE_RECETTES_ID = :ID"),
        {},
        QStringLiteral(
            "SELECT B.NUMERO FROM BORDEREAUX B JOIN ORDRES_RECETTES O ON O.BORDEREAU_ID = B.BORDEREAU_ID"
            " WHERE O.ORDRE_RECETTES_ID = :ID"),
        QStringLiteral("RC")};
    return d;
}

} // namespace

TdmHistoRecettes::TdmHistoRecettes(QObject* owner) : TdmHistoFeuillet(DefinitionRecettes(), owner) {}

// Makes one SELECT per source and joins them with UNION. DISTINCT folds the several imputations of
// an order into one row: an order imputed to three accounts through its entries appears once with
// SOURCE 1. If it also has an external invoice, it appears a second time with SOURCE 4, since the
// differing number keeps UNION from merging the two.
QString TdmHistoRecettes::SqlGrilleVisu(int genre) const {
    QStringList selects;
    for (const TSourceListe& source : SourcesListe)
        selects << QStringLiteral("SELECT DISTINCT O.ORDRE_RECETTES_ID, %1 AS SOURCE, B.DATE_EDITION,"
                                  " B.NUMERO AS NO_BORDEREAU, O.NUMERO AS NO_ORDRE, O.MONTANT, O.REFERENCE,"
                                  " O.NB_PIECES_MODIFIE")
                           .arg(source.genre) +
                       QString::fromLatin1(source.depuis) +
                       QStringLiteral(
                           " B.DATE_EDITION IS NOT NULL AND B.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
                       AjouterFiltreService(genre, QStringLiteral(" AND I.SERVICE_ID = "));
    // The sort is added once, after the last member, and so applies to the whole union through its
    // output names.
    return selects.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY NO_BORDEREAU, NO_ORDRE");
}

// Starts from IMPUTATIONS, so a service to which nothing is imputed is not offered. The identifier
// returned is S.SERVICE_ID, the same key the queries compare with I.SERVICE_ID. SREF.CODE is
// selected by itself as well because a DISTINCT query should sort on a selected column.
QString TdmHistoRecettes::SqlValeursSelection() const {
    return QStringLiteral(
        "SELECT DISTINCT S.SERVICE_ID, CONCAT(SREF.CODE, ' - ', SREF.LIBELLE), SREF.CODE"
        " FROM IMPUTATIONS I JOIN SERVICES S ON I.SERVICE_ID = S.SERVICE_ID"
        " JOIN SERVICES_REFERENCES SREF ON S.SERVICE_REFERENCE_ID = SREF.SERVICE_REFERENCE_ID"
        " WHERE SREF.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND UPPER(S.UTILISATION) = 'R'"
        " ORDER BY SREF.CODE");
}

// Binds only :ID, which is why the joins use ServiceCompte, without the establishment test.
// Outside the external invoice branch DISTINCT works on service and account too, so an order
// imputed to two accounts returns two rows.
QString TdmHistoRecettes::SqlInfos() const {
    // The text ends with a comma because each branch begins with its own MONTANT expression.
    const QString colonnes = QStringLiteral(
        "SELECT DISTINCT B.NUMERO AS NO_BORDEREAU, O.NUMERO AS NO_ORDRE,"
        " CONCAT(SREF.CODE, ' - ', SREF.LIBELLE) AS SERVICE,"
        " CONCAT(COREF.NUMERO, \" - \", COREF.LIBELLE) AS COMPTE, O.REFERENCE, O.NB_PIECES_MODIFIE,");
    switch (ValeurCourante(QStringLiteral("SOURCE")).toInt()) {
    case SourceMemoires:
        return colonnes + QStringLiteral(" O.MONTANT FROM MEMOIRES M") +
               QStringLiteral(" JOIN ORDRES_RECETTES O ON M.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID") +
               OrdreBordereau + QStringLiteral(" JOIN IMPUTATIONS I ON M.IMPUTATION_ID = I.IMPUTATION_ID") +
               ServiceCompte + QStringLiteral(" WHERE M.ORDRE_RECETTES_ID = :ID");
    // The order is the correction's own, but the service and account come from the memoir it
    // corrects, since the imputation is read through M.
    case SourceRectifsMemoire:
        return colonnes + QStringLiteral(" O.MONTANT FROM RECTIFS_MEMOIRE RM") +
               QStringLiteral(" JOIN MEMOIRES M ON RM.MEMOIRE_ID = M.MEMOIRE_ID"
                              " JOIN ORDRES_RECETTES O ON RM.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID") +
               OrdreBordereau + QStringLiteral(" JOIN IMPUTATIONS I ON M.IMPUTATION_ID = I.IMPUTATION_ID") +
               ServiceCompte + QStringLiteral(" WHERE RM.ORDRE_RECETTES_ID = :ID");
    // The amount is added up from the invoice's imputations instead of being read from the order:
    // imputations of 100 and 50 give 150. Those created by a re-imputation are excluded, otherwise
    // a moved amount would be counted again.
    case SourceFacturesExt:
        return colonnes + QStringLiteral(" SUM(RI.MONTANT) AS MONTANT FROM FACTURES_EXT FACT") +
               QStringLiteral(" JOIN ORDRES_RECETTES O ON FACT.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID") +
               OrdreBordereau +
               QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
                              " JOIN IMPUTATIONS I ON RI.IMPUTATION_ID = I.IMPUTATION_ID") +
               ServiceCompte +
               QStringLiteral(" WHERE O.ORDRE_RECETTES_ID = :ID AND RI.REIMPUTATION_ID IS NULL"
                              " GROUP BY O.ORDRE_RECETTES_ID");
    // Serves SourceRecettes and also a SOURCE that does not convert to a number, for which toInt()
    // gives 0.
    default:
        return colonnes + QStringLiteral(" O.MONTANT FROM RECETTES_IMPUTATIONS RI") +
               QStringLiteral(" JOIN RECETTES_SAISIES RS ON RI.RECETTE_SAISIE_ID = RS.RECETTE_SAISIE_ID"
                              " JOIN ORDRES_RECETTES O ON RS.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID") +
               OrdreBordereau + QStringLiteral(" JOIN IMPUTATIONS I ON RI.IMPUTATION_ID = I.IMPUTATION_ID") +
               ServiceCompte +
               QStringLiteral(" WHERE RS.ORDRE_RECETTES_ID = :ID AND RI.REIMPUTATION_ID IS NULL");
    }
}

// Assembles seven SELECTs with the same 18 columns, COLUMN1 to COLUMN12 and COLUMN15 to COLUMN20.
// UNION matches them by position, so they must all keep this order. For an entry of 500 from which
// a certificate moves 200, the lines carry 500 and -200 on the old account and 200 on the new one
// in COLUMN9, with the opposite signs in COLUMN18. COLUMN16 is 1 on order lines and 0 on
// certificate lines, so adding it up counts no certificate; COLUMN17 is 1 only on the receiving
// line.
QString TdmHistoRecettes::SqlEdition(int genre) const {
    const QString certificat = CertificatReimputation(QStringLiteral("CERTIF.NUMERO"));
    // The filter works on the alias I, which in a certificate line is the imputation left or the
    // one reached. When a certificate moves 200 from service A to service B, filtering on A keeps
    // the -200 line and filtering on B the 200 line.
    const QString service = AjouterFiltreService(genre, QStringLiteral(" AND I.SERVICE_ID = "));
    // Begins with AND, so it can only follow a condition already present in a WHERE clause. B is
    // the bordereau of the revenue order, for certificate lines too.
    const QString emis = QStringLiteral(" AND B.DATE_EDITION IS NOT NULL") + service;
    // Has no leading comma, so the text placed before it must end with one.
    const QString fin = QStringLiteral(" SREF.TYPE_SERVICE AS COLUMN19, SREF.ORDRE AS COLUMN20");
    // Revenue entries: one line per entry, service and account.
    const QString recettes =
        QStringLiteral("SELECT RS.RECETTE_SAISIE_ID AS COLUMN1, B.DATE_EDITION AS COLUMN2, ") +
        ColonnesLigne +
        QStringLiteral(
            ", CAST(SUM(RI.MONTANT) AS DECIMAL(19, 5)) AS COLUMN9, O.REFERENCE AS COLUMN10,"
            " O.NB_PIECES_MODIFIE AS COLUMN11, O.REJET_ID AS COLUMN12, 1 AS COLUMN15, 1 AS COLUMN16,"
            " 0 AS COLUMN17, -CAST(SUM(RI.MONTANT) AS DECIMAL(19, 5)) AS COLUMN18,") +
        fin +
        QStringLiteral(" FROM RECETTES_IMPUTATIONS RI"
                       " JOIN RECETTES_SAISIES RS ON RI.RECETTE_SAISIE_ID = RS.RECETTE_SAISIE_ID"
                       " JOIN ORDRES_RECETTES O ON RS.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID") +
        OrdreBordereau + QStringLiteral(" JOIN IMPUTATIONS I ON RI.IMPUTATION_ID = I.IMPUTATION_ID") +
        ServiceCompteEtablissement +
        QStringLiteral(" WHERE RS.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND RI.REIMPUTATION_ID IS NULL") +
        emis + QStringLiteral(" GROUP BY RS.RECETTE_SAISIE_ID, B.DATE_EDITION, ") + GroupeLigne +
        QStringLiteral(", O.REFERENCE, O.NB_PIECES_MODIFIE, O.REJET_ID");
    // A certificate's amount leaving the account it was imputed to: from the original imputation (part
    // one), or from an imputation that a certificate made itself and passed on (part two).
    const QString emetteur = QStringLiteral(
        "SELECT RI_EMET.RECETTE_IMPUTATION_ID AS COLUMN1, %1 AS COLUMN2, %2, %3 AS COLUMN9, %4 AS COLUMN10,"
        " 0 AS COLUMN11, REIMP.REJET_ID AS COLUMN12, 2 AS COLUMN15, 0 AS COLUMN16, 0 AS COLUMN17,"
        " %5 AS COLUMN18,%6%7"
        " JOIN RECETTES_IMPUTATIONS RI_EMET ON REIMP.RECETTE_IMPUTATION_ID = RI_EMET.RECETTE_IMPUTATION_ID"
        " JOIN RECETTES_SAISIES RS ON RI_EMET.RECETTE_SAISIE_ID = RS.RECETTE_SAISIE_ID"
        " JOIN ORDRES_RECETTES O ON RS.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID%8"
        " JOIN IMPUTATIONS I ON RI_EMET.IMPUTATION_ID = I.IMPUTATION_ID%9"
        " WHERE RS.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND REIMP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL"
        " AND REIMP.REJET_ID IS NULL AND %10%11"
        " GROUP BY RI_EMET.RECETTE_IMPUTATION_ID, %1, ");
    // The first call passes nine strings, which replace %1 to %9 together, both occurrences of %1
    // included, and leave %10 and %11 to the second call. Amounts are summed per original
    // imputation and certificate: 120 and 80 sent to two accounts by one certificate give a single
    // line of -200. COLUMN2 is the bordereau's date, so the line sorts next to the entry it
    // reduces.
    const QString emetteurOriginal =
        emetteur
            .arg(QStringLiteral("B.DATE_EDITION"), ColonnesLigne,
                 QStringLiteral("-CAST(SUM(RI_RECEP.MONTANT) AS DECIMAL(19, 5))"), certificat,
                 QStringLiteral("CAST(SUM(RI_RECEP.MONTANT) AS DECIMAL(19, 5))"), fin, DepuisCertificat,
                 OrdreBordereau, ServiceCompteEtablissement)
            .arg(QStringLiteral("(RI_EMET.REIMPUTATION_ID IS NULL OR RI_EMET.MONTANT_REIMPUTE = 0)"), emis) +
        GroupeLigne + QStringLiteral(", CERTIF.NUMERO, REIMP.REJET_ID");
    // Its test on REIMPUTATION_ID and MONTANT_REIMPUTE excludes the one of the previous query, so
    // an imputation cannot yield a line in both. The date comes from the certificate here, because
    // the amount reached this account by a re-imputation and not by the bordereau.
    const QString emetteurReimpute =
        emetteur
            .arg(QStringLiteral("CERTIF1.DATE_EDITION"), ColonnesLigne,
                 QStringLiteral("-SUM(RI_RECEP.MONTANT)"), certificat,
                 QStringLiteral("SUM(RI_RECEP.MONTANT)"), fin,
                 DepuisCertificat +
                     QStringLiteral(
                         " JOIN REIMPUTATIONS REIMP1 ON RI_RECEP.REIMPUTATION_ID = REIMP1.REIMPUTATION_ID"
                         " JOIN CERTIFICATS_REIMPUTATION CERTIF1"
                         " ON REIMP1.CERTIFICAT_REIMPUTATION_ID = CERTIF1.CERTIFICAT_REIMPUTATION_ID"),
                 OrdreBordereau, ServiceCompteEtablissement)
            .arg(QStringLiteral("RI_EMET.REIMPUTATION_ID IS NOT NULL AND RI_EMET.MONTANT_REIMPUTE <> 0"
                                " AND REIMP1.CERTIFICAT_REIMPUTATION_ID IS NOT NULL"),
                 emis) +
        GroupeLigne + QStringLiteral(", CERTIF.NUMERO, REIMP.REJET_ID");
    // A certificate's amount reaching its new account.
    const QString recepteur =
        QStringLiteral(
            "SELECT MIN(RI_RECEP.RECETTE_IMPUTATION_ID) - 1 AS COLUMN1, CERTIF.DATE_EDITION AS COLUMN2, ") +
        ColonnesLigne + QStringLiteral(", CAST(SUM(RI_RECEP.MONTANT) AS DECIMAL(19, 5)) AS COLUMN9, ") +
        certificat +
        QStringLiteral(
            " AS COLUMN10, 0 AS COLUMN11, REIMP.REJET_ID AS COLUMN12, 3 AS COLUMN15, 0 AS COLUMN16,"
            " 1 AS COLUMN17, -CAST(SUM(RI_RECEP.MONTANT) AS DECIMAL(19, 5)) AS COLUMN18,") +
        fin + DepuisCertificat +
        QStringLiteral(" JOIN RECETTES_SAISIES RS ON RI_RECEP.RECETTE_SAISIE_ID = RS.RECETTE_SAISIE_ID"
                       " JOIN ORDRES_RECETTES O ON RS.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID") +
        OrdreBordereau + QStringLiteral(" JOIN IMPUTATIONS I ON RI_RECEP.IMPUTATION_ID = I.IMPUTATION_ID") +
        ServiceCompteEtablissement +
        QStringLiteral(" WHERE RS.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " AND REIMP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL") +
        emis + QStringLiteral(" GROUP BY CERTIF.DATE_EDITION, CERTIF.NUMERO, ") + GroupeLigne +
        QStringLiteral(", REIMP.REJET_ID");
    // Orders of memoirs, memoir corrections and external invoices: one line per order, service and account,
    // with the order's amount.
    const QString ordre =
        QStringLiteral("SELECT DISTINCT O.ORDRE_RECETTES_ID AS COLUMN1, B.DATE_EDITION AS COLUMN2, ") +
        ColonnesLigne +
        QStringLiteral(", O.MONTANT AS COLUMN9, O.REFERENCE AS COLUMN10, O.NB_PIECES_MODIFIE AS COLUMN11,"
                       " O.REJET_ID AS COLUMN12, %1 AS COLUMN15, 1 AS COLUMN16, 0 AS COLUMN17,"
                       " -O.MONTANT AS COLUMN18,") +
        fin + QStringLiteral(" %2 WHERE %3.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") + emis;
    // Calling arg returns a new string, so the same template serves three times, with the kind of
    // line, the joins and the alias whose establishment is tested. Two memoirs of one order on the
    // same service and account merge under DISTINCT into one line.
    const QString memoires = ordre.arg(
        QString::number(LigneMemoire),
        QStringLiteral(
            "FROM MEMOIRES M JOIN ORDRES_RECETTES O ON M.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID") +
            OrdreBordereau + QStringLiteral(" JOIN IMPUTATIONS I ON M.IMPUTATION_ID = I.IMPUTATION_ID") +
            ServiceCompteEtablissement,
        QStringLiteral("M"));
    // The establishment is tested on the correction RM, while the imputation is still the
    // memoir's. O is the order that carries the correction, so COLUMN9 shows that order's amount.
    const QString rectifs = ordre.arg(
        QString::number(LigneRectifMemoire),
        QStringLiteral("FROM RECTIFS_MEMOIRE RM JOIN MEMOIRES M ON RM.MEMOIRE_ID = M.MEMOIRE_ID"
                       " JOIN ORDRES_RECETTES O ON RM.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID") +
            OrdreBordereau + QStringLiteral(" JOIN IMPUTATIONS I ON M.IMPUTATION_ID = I.IMPUTATION_ID") +
            ServiceCompteEtablissement,
        QStringLiteral("RM"));
    // The join on FACTURE_EXT_ID may return several imputations per invoice. None of their own
    // columns is selected, so those sharing a service and account collapse into one line.
    const QString factures = ordre.arg(
        QString::number(LigneFactureExt),
        QStringLiteral(
            "FROM FACTURES_EXT FACT JOIN ORDRES_RECETTES O ON FACT.ORDRE_RECETTES_ID = O.ORDRE_RECETTES_ID") +
            OrdreBordereau +
            QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
                           " JOIN IMPUTATIONS I ON RI.IMPUTATION_ID = I.IMPUTATION_ID") +
            ServiceCompteEtablissement,
        QStringLiteral("FACT"));
    // Service and account come before the date, which keeps the lines of one account together.
    // COLUMN15 breaks ties after the order number, so an entry (1) comes ahead of a certificate
    // line (2) that has the same date, bordereau and order.
    return QStringList{recettes, emetteurOriginal, emetteurReimpute, recepteur, memoires, rectifs, factures}
               .join(QStringLiteral(" UNION ")) +
           QStringLiteral(
               " ORDER BY COLUMN19, COLUMN20, COLUMN5, COLUMN7, COLUMN2, COLUMN3, COLUMN4, COLUMN15,"
               " COLUMN10");
}

TDefinitionFeuillet TdmHistoRecettes::Feuillets() {
    TDefinitionFeuillet d;
    d.nomDocument = QStringLiteral("VZ-Feuillets bud recettes");
    d.legendeApercu = QStringLiteral("Aperçu avant impression des feuillets budgétaires des recettes");
    d.titre = QStringLiteral("FEUILLET BUDGETAIRE DES ORDRES DE RECETTES");
    d.colonneNumero = QStringLiteral("ORDRE");
    d.libelleNombre = QStringLiteral("NOMBRE ORDRES");
    d.sousTitreRecap = QStringLiteral("(ORDRES DE RECETTES)");
    d.colonneNombreRecap = QStringLiteral("ORDRES");
    d.champNombreRecap = QStringLiteral("NB_ORDRES");
    const auto c = [](int n) { return QStringLiteral("COLUMN%1").arg(n); };
    // The list goes by position and not by column number: order number before bordereau, and
    // COLUMN18 before the kind of line in COLUMN15. COLUMN1, COLUMN19 and COLUMN20 are left out,
    // the last two being there for the sort.
    d.champs = {c(2),  c(4),  c(3),  c(5),  c(6),  c(7),  c(8), c(9),
                c(10), c(11), c(12), c(18), c(15), c(16), c(17)};
    // Receives the value of COLUMN15. Kinds other than the two certificate ones keep the defaults
    // of TVisibiliteLigne.
    d.visibilite = [](int genre) {
        TVisibiliteLigne v;
        if (genre == LigneCertificatEmetteur) {
            // The issuing queries fill COLUMN3, COLUMN4 and often COLUMN2 from the original order,
            // whose own line already shows them, and set the count in COLUMN11 to 0.
            v.date = v.numeros = v.pieces = false;
            // Such a line never carries a rejection of its own.
            v.rejet = false;
        } else if (genre == LigneCertificatRecepteur) {
            // The date stays visible because COLUMN2 is the certificate's own date here. The
            // rejection stays too, since the receiving query does not filter on REIMP.REJET_ID as
            // the issuing ones do.
            v.numeros = false;
        }
        return v;
    };
    return d;
}
