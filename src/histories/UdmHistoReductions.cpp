/*
 * Builds the SQL texts and settings through which revenue-reduction orders are listed, detailed,
 * corrected and printed. One table of sources drives the queries: each source's joins are glued to
 * shared fragments, and the list, the service choice and the sheets unite the sources with UNION.
 * The list gives each row its source number, which the detail query reads back from the current
 * row to pick its joins. The fragments agree on the aliases O, B, I, SE, SER, CO and COREF, so
 * renaming one means changing it wherever it appears.
 */
#include "UdmHistoReductions.h"

namespace {

// Needs the alias I, so it goes after Depuis(source). SqlEdition puts an AND right behind it,
// which thereby belongs to the ON of the last join here; a join appended to this text would take
// that condition instead.
const QString Service =
    QStringLiteral(" JOIN SERVICES SE ON I.SERVICE_ID = SE.SERVICE_ID"
                   " JOIN SERVICES_REFERENCES SER ON SE.SERVICE_REFERENCE_ID = SER.SERVICE_REFERENCE_ID");
const QString Compte =
    QStringLiteral(" JOIN COMPTES CO ON I.COMPTE_ID = CO.COMPTE_ID"
                   " JOIN COMPTES_REFERENCES COREF ON CO.COMPTE_REFERENCE_ID = COREF.COMPTE_REFERENCE_ID");

// A source of the reduction orders: its rows from the source table to the order, its bordereau and the
// imputation they reduce; the table that names the order; the establishment's column in the list and
// in the sheets.
struct TSourceReduction {
    // Written into the list as the literal column SOURCE and matched again by SourceDe, where the
    // first equal number wins; it must therefore be unique in the table.
    TdmHistoReductions::TSource numero;
    // Begins with " FROM" so that it can follow a column list directly. Each entry has to supply
    // the aliases O, B and I.
    const char* depuis;
    // An alias, not a table name: SqlInfos appends ORDRE_ANNUL_RECETTE_ID to it.
    const char* ordre;
    const char* etablissementListe;
    // SER is available only where Service is joined, as SqlEdition does. The list queries do not
    // join it, hence a separate alias for them.
    const char* etablissementFeuillet;
};

// An entry added here enters the list, the service choice and the sheets by itself, since they
// loop over the table. The first entry is also the fallback of SourceDe.
const TSourceReduction Sources[] = {
    {TdmHistoReductions::SourceAnnulations,
     " FROM ANNULS_RECETTES_SAISIES A"
     " JOIN ORDRES_ANNUL_RECETTES O ON A.ORDRE_ANNUL_RECETTE_ID = O.ORDRE_ANNUL_RECETTE_ID"
     " JOIN BORDEREAUX B ON O.BORDEREAU_ID = B.BORDEREAU_ID"
     " JOIN IMPUTATIONS I ON A.IMPUTATION_ID = I.IMPUTATION_ID",
     "A", "A", "SER"},
    // A memoir correction reduces its memoir's imputation.
    {TdmHistoReductions::SourceRectifsMemoire,
     " FROM RECTIFS_MEMOIRE RM JOIN MEMOIRES M ON RM.MEMOIRE_ID = M.MEMOIRE_ID"
     " JOIN ORDRES_ANNUL_RECETTES O ON RM.ORDRE_ANNUL_RECETTE_ID = O.ORDRE_ANNUL_RECETTE_ID"
     " JOIN BORDEREAUX B ON O.BORDEREAU_ID = B.BORDEREAU_ID"
     " JOIN IMPUTATIONS I ON M.IMPUTATION_ID = I.IMPUTATION_ID",
     "RM", "RM", "SER"},
    // A credit note reduces the revenue imputation of its external invoice.
    {TdmHistoReductions::SourceAvoirsExt,
     " FROM AVOIRS_EXT AE"
     " JOIN RECETTES_IMPUTATIONS RI ON AE.RECETTE_IMPUTATION_ID = RI.RECETTE_IMPUTATION_ID"
     " JOIN FACTURES_EXT F ON RI.FACTURE_EXT_ID = F.FACTURE_EXT_ID"
     " JOIN ORDRES_ANNUL_RECETTES O ON AE.ORDRE_ANNUL_RECETTE_ID = O.ORDRE_ANNUL_RECETTE_ID"
     " JOIN BORDEREAUX B ON O.BORDEREAU_ID = B.BORDEREAU_ID"
     " JOIN IMPUTATIONS I ON RI.IMPUTATION_ID = I.IMPUTATION_ID",
     "AE", "F", "F"},
};

// A number that matches no entry, such as the 0 that toInt gives for an invalid value, falls back
// on the cancellations, so there is a valid reference to return in every case.
const TSourceReduction& SourceDe(int numero) {
    // Iterates by reference: a loop copy would be gone by the time the caller used the returned
    // reference.
    for (const TSourceReduction& source : Sources)
        if (source.numero == numero)
            return source;
    return Sources[0];
}

QString Depuis(const TSourceReduction& source) {
    return QString::fromLatin1(source.depuis);
}

// The establishment's rows of a source on an edited bordereau, in the list and the service list.
QString EditesListe(const TSourceReduction& source) {
    // Opens the WHERE, so joins must come before it and further conditions must start with AND.
    // For credit notes it reads F.ETABLISSEMENT_ID, the invoice's.
    return QStringLiteral(" WHERE %1.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND B.DATE_EDITION IS NOT NULL")
        .arg(QString::fromLatin1(source.etablissementListe));
}

// The field names given here must match the aliases of the queries below: champId and
// champNbPieces are columns of SqlGrilleVisu, and infos lists those of SqlInfos.
TDefinitionHisto DefinitionReductions() {
    TDefinitionHisto d;
    d.classe = QStringLiteral("TdmHistoReductions");
    d.erreurGrille = QStringLiteral("TAVO : Erreur lors de la recherche des ordres de réduction de recettes");
    d.erreurSelection =
        QStringLiteral("TAVO : Impossible de remplir la Combo de sélection dans VisuHistoReductions");
    d.erreurInfos = QStringLiteral("TAVO : Erreur à la lecture des infos d'un ordre de réduction de recette");
    d.colonnes = ColonnesDocuments(2, QStringLiteral("Ordre"), 19, QStringLiteral("Référence opération"));
    d.champId = QStringLiteral("ORDRE_ANNUL_RECETTE_ID");
    d.champNbPieces = QStringLiteral("NB_PIECES_MODIFIE");
    d.parametreService = QStringLiteral(":SERVICE_ID");
    d.infos = {QStringLiteral("NO_BORDEREAU"), QStringLiteral("NO_ORDRE"),
               QStringLiteral("LIBSERVICE"),   QStringLiteral("LIBCOMPTE"),
               QStringLiteral("REFERENCE"),    QStringLiteral("NB_PIECES_MODIFIE"),
               QStringLiteral("MONTANT")};
    // Filled by position. FOR UPDATE holds the order's row until the transaction ends, so the
    // count read cannot change before it is rewritten. The empty third entry is where the
    // reversals put the update of their order's total; here the count sits on the order itself.
    d.correction = {
        QStringLiteral(
            "SELECT NB_PIECES_MODIFIE FROM ORDRES_ANNUL_RECETTES WHERE ORDRE_ANNUL_RECETTE_ID = :ID"
            " FOR UPDATE"),
        QStringLiteral("UPDATE ORDRES_ANNUL_RECETTES SET NB_PIECES_MODIFIE = :NB_PIECES_MODIFIE"
                       " WHERE ORDRE_ANNUL_RECETTE_ID = :ID"),
        {},
        QStringLiteral("SELECT B.NUMERO FROM BORDEREAUX B JOIN ORDRES_ANNUL_RECETTES O ON O.BORDEREAU_ID = "
                       "B.BORDEREAU_ID WHERE O.ORDRE_ANNUL_RECETTE_ID = :ID"),
        QStringLiteral("AR")};
    return d;
}

} // namespace

TdmHistoReductions::TdmHistoReductions(QObject* owner) : TdmHistoFeuillet(DefinitionReductions(), owner) {}

// DISTINCT folds the lines of an order into one row per source, and the literal SOURCE stops UNION
// from merging further: an order with two cancellations and one credit note gives two rows, with
// SOURCE 1 and 3. The service filter is repeated in each member because a WHERE covers only its
// own SELECT.
QString TdmHistoReductions::SqlGrilleVisu(int genre) const {
    QStringList membres;
    for (const TSourceReduction& source : Sources)
        membres << QStringLiteral("SELECT DISTINCT O.ORDRE_ANNUL_RECETTE_ID, %1 AS SOURCE, B.DATE_EDITION,"
                                  " B.NUMERO AS NO_BORDEREAU, O.NUMERO AS NO_ORDRE, O.MONTANT, O.REFERENCE,"
                                  " O.NB_PIECES_MODIFIE AS NB_PIECES_MODIFIE")
                           .arg(static_cast<int>(source.numero)) +
                       Depuis(source) + EditesListe(source) +
                       AjouterFiltreService(genre, QStringLiteral(" AND I.SERVICE_ID = "));
    // This ORDER BY sorts the whole union, so it must name result columns and not table aliases
    // such as O.NUMERO.
    return membres.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY NO_ORDRE, SOURCE");
}

// The inner union gathers the services imputed by the listed orders, under the same condition as
// the list, so a service with nothing to show is not offered. SER.CODE is selected as well because
// the DISTINCT result is sorted on it.
QString TdmHistoReductions::SqlValeursSelection() const {
    QStringList services;
    for (const TSourceReduction& source : Sources)
        services << QStringLiteral("SELECT DISTINCT I.SERVICE_ID") + Depuis(source) + EditesListe(source);
    return QStringLiteral(
               "SELECT DISTINCT SE.SERVICE_ID, CONCAT(SER.CODE, ' - ', SER.LIBELLE), SER.CODE"
               " FROM SERVICES SE"
               " JOIN SERVICES_REFERENCES SER ON SE.SERVICE_REFERENCE_ID = SER.SERVICE_REFERENCE_ID"
               " WHERE SE.SERVICE_ID IN (") +
           services.join(QStringLiteral(" UNION ")) + QStringLiteral(") ORDER BY SER.CODE");
}

// Depends on the current row twice: its SOURCE picks the joins, and :ID must be its order. An
// order spread over several accounts gives several rows, as DISTINCT merges only equal ones.
QString TdmHistoReductions::SqlInfos() const {
    // The current row's source alone: the first of its lines gives the service and account shown.
    const TSourceReduction& source = SourceDe(ValeurCourante(QStringLiteral("SOURCE")).toInt());
    // Double quotes delimit strings here, whereas standard SQL keeps them for identifiers; the
    // text relies on a server that accepts this, as MySQL does outside its ANSI_QUOTES mode.
    return QStringLiteral("SELECT DISTINCT B.NUMERO AS NO_BORDEREAU, O.NUMERO AS NO_ORDRE,"
                          " CONCAT(SER.CODE, \" - \", SER.LIBELLE) AS LIBSERVICE,"
                          " CONCAT(COREF.NUMERO, \" - \", COREF.LIBELLE) AS LIBCOMPTE, O.REFERENCE,"
                          " O.NB_PIECES_MODIFIE, O.MONTANT") +
           Depuis(source) + Service + Compte +
           QStringLiteral(" WHERE %1.ORDRE_ANNUL_RECETTE_ID = :ID").arg(QString::fromLatin1(source.ordre));
}

// An order of 300 with cancellations of 100 and 200 gives two rows, 100 and 200; with two credit
// notes on one service and account it gives a single row of 300.
QString TdmHistoReductions::SqlEdition(int genre) const {
    // Every cancellation line is a line of the sheets with its own amount, however like another it is:
    // its key keeps it apart in the union. The orders of memoir corrections and credit notes print once
    // per service and account, with the order's amount.
    const QString service = AjouterFiltreService(genre, QStringLiteral(" AND I.SERVICE_ID = "));
    QStringList membres;
    for (const TSourceReduction& source : Sources) {
        // Governs the DISTINCT, the amount and LIGNE together. Leaving out DISTINCT would not be
        // enough to keep equal cancellations, since UNION also removes duplicates inside a member.
        const bool lignes = source.numero == SourceAnnulations;
        const QString montant = lignes ? QStringLiteral("A.MONTANT") : QStringLiteral("O.MONTANT");
        // %2 occurs twice, so one argument fills both the amount and its opposite: 150 also yields
        // a MONTANT_REJET of -150.
        membres
            << QStringLiteral(
                   "SELECT %1 B.DATE_EDITION AS DATE_EDITION, B.NUMERO AS NO_BORDEREAU, O.NUMERO AS NO_ORDRE,"
                   " SER.CODE AS CODESERVICE, SER.LIBELLE AS LIBSERVICE, COREF.NUMERO AS COMPTE,"
                   " COREF.LIBELLE AS LIBCOMPTE, %2 AS MONTANT, O.REFERENCE AS REFERENCE,"
                   " O.NB_PIECES_MODIFIE AS NB_PIECES_MODIFIE, O.REJET_ID AS REJET_ID,"
                   " -%2 AS MONTANT_REJET, 1 AS NB_ORDRE, SER.TYPE_SERVICE AS TYPESERVICE,"
                   " SER.ORDRE AS ORDRESERVICE, %3 AS LIGNE")
                       .arg(lignes ? QString() : QStringLiteral("DISTINCT"), montant,
                            lignes ? QStringLiteral("A.ANNUL_RECETTE_SAISIE_ID") : QStringLiteral("0")) +
                   Depuis(source) + Service +
                   // The establishment's own services: the server reads its imputations only.
                   QStringLiteral(" AND SER.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") + Compte +
                   QStringLiteral(
                       " WHERE %1.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND B.DATE_EDITION IS NOT NULL")
                       .arg(QString::fromLatin1(source.etablissementFeuillet)) +
                   service;
    }
    // TYPESERVICE, ORDRESERVICE and LIGNE are not among the fields of Feuillets; this sort needs
    // them in the result.
    return membres.join(QStringLiteral(" UNION ")) +
           QStringLiteral(
               " ORDER BY TYPESERVICE, ORDRESERVICE, CODESERVICE, COMPTE, NO_BORDEREAU, NO_ORDRE, LIGNE");
}

// The fields of champs are given by position and name the aliases of SqlEdition, so a renamed
// alias has to be changed at the same place here. The empty entry before NB_ORDRE keeps that one
// in its place.
TDefinitionFeuillet TdmHistoReductions::Feuillets() {
    TDefinitionFeuillet d;
    d.nomDocument = QStringLiteral("VZ-Feuillets bud reductions de recette");
    d.legendeApercu =
        QStringLiteral("Aperçu avant impression des feuillets budgétaires des réductions de recettes");
    d.titre = QStringLiteral("FEUILLET BUDGETAIRE DES REDUCTIONS DE RECETTES");
    d.colonneNumero = QStringLiteral("ORDRE");
    d.libelleNombre = QStringLiteral("NOMBRE ORDRES");
    d.sousTitreRecap = QStringLiteral("(REDUCTIONS DE RECETTES)");
    d.colonneNombreRecap = QStringLiteral("ORDRES");
    // Not a column of SqlEdition, whose counter of 1 per row is NB_ORDRE, without the final S.
    d.champNombreRecap = QStringLiteral("NB_ORDRES");
    // No kinds of line; every line counts as an order, rejected or not.
    d.champs = {QStringLiteral("DATE_EDITION"),
                QStringLiteral("NO_ORDRE"),
                QStringLiteral("NO_BORDEREAU"),
                QStringLiteral("CODESERVICE"),
                QStringLiteral("LIBSERVICE"),
                QStringLiteral("COMPTE"),
                QStringLiteral("LIBCOMPTE"),
                QStringLiteral("MONTANT"),
                QStringLiteral("REFERENCE"),
                QStringLiteral("NB_PIECES_MODIFIE"),
                QStringLiteral("REJET_ID"),
                QStringLiteral("MONTANT_REJET"),
                {},
                QStringLiteral("NB_ORDRE"),
                {}};
    return d;
}
