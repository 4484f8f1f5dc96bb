/*
 * Lists the documents that go with an establishment's general schedule, lets their attachment
 * counts be edited, and prints the schedule. RemplirGrille serves the list window and MajNbPJ
 * stores a count; Initialiser reloads the list, copies it into m_documents and, for a nonzero
 * recipient, counts orders and attachments by service. Those counts are gathered by loading the
 * services first, spreading each grouped query over them with Repartir, then adding up with
 * Totaliser. The Pieces methods sum what was loaded, so they mean something only after
 * Initialiser.
 */
#include "UdmBordereauGene.h"

#include "AnnulationSurEchec.h"
#include "ChampsRequete.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <QSqlQuery>

#include <algorithm>
#include <exception>

namespace {

// The schedule's own row of PIECES_TAVO (its NUMERO is null): the piece marked printed.
constexpr int IdPieceBordereau = 2;

// Binds the one parameter shared by the counting statements; ChargerServices adds its own to it.
TParametresSql ParametresEtab() {
    return {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}};
}

// What other users committed counts for the read that follows.
void LectureFraiche() {
    // The rollback closes the transaction before the read begins, so none is left open if that
    // read fails.
    dmMain->StartTrans(true);
    dmMain->RollbackTrans();
}

// The services of the establishment, for the counts whose rows carry no establishment of their own (the
// establishment's liquidations and reversals restrict the others, and a count of another establishment's
// service finds no row of the page).
const QString ServicesEtab =
    QStringLiteral(" JOIN SERVICES S ON S.SERVICE_ID = I.SERVICE_ID"
                   " JOIN SERVICES_REFERENCES SR ON SR.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID"
                   " AND SR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID");

} // namespace

QVariant TListeBordereau::data(const QModelIndex& index, int role) const {
    // Centres the attachment counts; other roles and columns keep the base model's answer.
    if (role == Qt::TextAlignmentRole && index.column() == ColNbPJ)
        return QVariant::fromValue(Qt::AlignCenter);
    return QSqlQueryModel::data(index, role);
}

TdmBordereauGene::TdmBordereauGene(QObject* owner)
    : TdmTavoModIB(owner), qrGrilleVisu(new TListeBordereau(this)) {
    ConstruireRapport();
}

TdmBordereauGene::~TdmBordereauGene() = default;

TListeBordereau* TdmBordereauGene::RemplirGrille() {
    // Opened before the list is read, then given the key of every listed row. MajNbPJ hands this
    // same object to StartTrans, so a count is stored against the reading the user saw.
    m_lecture.Ouvrir();
    ChargerGrille();
    for (int ligne = 0; ligne < qrGrilleVisu->rowCount(); ++ligne)
        m_lecture.Noter(
            QStringLiteral("EDITES_PIECES"),
            {EtablissementCourant->Ordanel.Id(), qrGrilleVisu->index(ligne, TListeBordereau::ColId).data()});
    return qrGrilleVisu;
}

// Reloads the model in place, so a view on it follows. The join leaves out documents that have no
// EDITES_PIECES row for the current ORDANEL_ID, and BORDEREAU_GENERAL serves twice: nonzero
// selects a document, and its value gives the order.
void TdmBordereauGene::ChargerGrille() {
    LectureFraiche();
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    // NUMERO can be null, which matters for the filter added below: in SQL, null NOT IN ('15',
    // '16') is not true, so without the IS NULL test the row with no number would vanish from an
    // annex budget's list.
    QString sql = QStringLiteral(
        "SELECT P.PIECE_TAVO_ID, REPLACE(P.LIBELLE, 'en cours', 'en-cours') AS LIBELLE, E.NB_PJ, P.NUMERO"
        " FROM PIECES_TAVO P JOIN EDITES_PIECES E ON E.PIECE_TAVO_ID = P.PIECE_TAVO_ID"
        " AND E.ORDANEL_ID = :ORDANEL_ID WHERE P.BORDEREAU_GENERAL <> 0");
    // An annex budget keeps neither a cash count nor deposit accounts of its own.
    if (EtablissementCourant->TypeStructure == 3)
        sql += QStringLiteral(" AND (P.NUMERO NOT IN ('15', '16') OR P.NUMERO IS NULL)");
    sql += QStringLiteral(" ORDER BY P.BORDEREAU_GENERAL, P.PIECE_TAVO_ID");
    TdmModeleModule::Executer(requete, sql,
                              {{QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()}});
    // The model takes the query over; requete must not be used after this.
    qrGrilleVisu->setQuery(std::move(requete));
    // QSqlQueryModel may load its rows in batches, and rowCount then counts just those loaded so
    // far. Fetching to the end lets the loops over the list see every document.
    while (qrGrilleVisu->canFetchMore())
        qrGrilleVisu->fetchMore();
}

// Changes the stored count alone: the list keeps the old value until it is loaded again. If no row
// matches the two keys, nothing is updated and the transaction still commits.
void TdmBordereauGene::MajNbPJ(int pieceId, int nombre) {
    dmMain->StartTrans(m_lecture);
    try {
        TdmModeleModule::ExecuterSQL(
            QStringLiteral("UPDATE EDITES_PIECES SET NB_PJ = :NB_PJ"
                           " WHERE ORDANEL_ID = :ORDANEL_ID AND PIECE_TAVO_ID = :PIECE_TAVO_ID"),
            {{QStringLiteral(":NB_PJ"), nombre},
             {QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()},
             {QStringLiteral(":PIECE_TAVO_ID"), pieceId}});
        dmMain->CommitTrans();
    } catch (...) {
        // The transaction is closed before the error goes on to the caller, so later work doesn't
        // start inside it.
        AnnulerTransactionOuverte();
        throw;
    }
}

// Reads the model, not the database, so ChargerGrille has to run first.
void TdmBordereauGene::ChargerDocuments() {
    m_documents.clear();
    for (int ligne = 0; ligne < qrGrilleVisu->rowCount(); ++ligne) {
        const auto valeur = [this, ligne](int colonne) { return qrGrilleVisu->index(ligne, colonne).data(); };
        TDonneesDocument document;
        const QVariant numero = valeur(TListeBordereau::ColNumero);
        // The document with a null NUMERO is printed as number 1.
        document.Numero = numero.isNull() ? QStringLiteral("1") : numero.toString().trimmed();
        document.Libelle = DroiteSansBlancs(valeur(TListeBordereau::ColLibelle).toString());
        // A null count becomes 0.
        document.NbPJ = valeur(TListeBordereau::ColNbPJ).toInt();
        m_documents.push_back(document);
    }
}

// Replaces the rows with one per service of the given use, "D" for expenditure or "R" for
// receipts. Services are listed even if nothing is counted for them later, because the counts are
// spread over these rows and add none.
void TdmBordereauGene::ChargerServices(const QString& utilisation, std::vector<TDonneesReport>& lignes) {
    lignes.clear();
    TParametresSql parametres = ParametresEtab();
    parametres.insert(QStringLiteral(":UTILISATION"), utilisation);
    const auto requete = OuvrirRequeteBudget(
        QStringLiteral("SELECT S.SERVICE_ID, SR.CODE, SR.LIBELLE, SR.TYPE_SERVICE, SR.ORDRE"
                       " FROM SERVICES S JOIN SERVICES_REFERENCES SR"
                       " ON SR.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID"
                       " WHERE S.UTILISATION = :UTILISATION AND SR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " ORDER BY SR.TYPE_SERVICE, SR.ORDRE, SR.CODE"),
        parametres);
    while (TdmModeleModule::Suivant(*requete)) {
        TDonneesReport ligne;
        ligne.ServiceId = EntierChamp(*requete, "SERVICE_ID", 0);
        ligne.Code = DroiteSansBlancs(TexteChamp(*requete, "CODE"));
        ligne.Libelle = DroiteSansBlancs(TexteChamp(*requete, "LIBELLE"));
        ligne.TypeService = DroiteSansBlancs(TexteChamp(*requete, "TYPE_SERVICE"));
        ligne.Ordre = DroiteSansBlancs(TexteChamp(*requete, "ORDRE"));
        // The letters serve as sort keys: "A" puts operating services ahead of the capital ones,
        // marked "Z".
        ligne.Section =
            ServiceDeFonctionnement(ligne.TypeService) ? QStringLiteral("A") : QStringLiteral("Z");
        lignes.push_back(ligne);
    }
    // The printing order: the operating section, then the capital one (a service of any other type than
    // 'G' and 'S' is a capital one, even where its type sorts between them, so that each section is one
    // group under one heading); in a section, type, order and code as one text ("10" before "2").
    std::stable_sort(lignes.begin(), lignes.end(), [](const TDonneesReport& a, const TDonneesReport& b) {
        if (a.Section != b.Section)
            return a.Section < b.Section;
        // The three parts are compared as one text, without regard to case. Order "1" with code
        // "20" and order "12" with code "0" both give "120" after the same type; such ties keep
        // the order of the query, since the sort is stable.
        return QString::compare(a.TypeService + a.Ordre + a.Code, b.TypeService + b.Ordre + b.Code,
                                Qt::CaseInsensitive) < 0;
    });
}

namespace {

// Runs a count grouped by service (SERVICE_ID, then one or two counts) into the rows' columns.
void Repartir(const TdmTavoModIB& module, const QString& sql, std::vector<TDonneesReport>& lignes,
              int colonneNombre, int colonneSomme) {
    // Binds the establishment alone, so a statement passed here has to use that parameter and no
    // other.
    const auto requete = module.OuvrirRequeteBudget(sql, ParametresEtab());
    while (TdmModeleModule::Suivant(*requete)) {
        const int service = requete->value(0).toInt();
        // A service absent from the rows is skipped, and a row whose service has no result keeps
        // its figures as they were.
        for (TDonneesReport& ligne : lignes) {
            if (ligne.ServiceId != service)
                continue;
            ligne.Nombres[colonneNombre] = requete->value(1).toInt();
            // A negative column means the statement returns a single count, so the third value is
            // not read.
            if (colonneSomme >= 0)
                ligne.Nombres[colonneSomme] = requete->value(2).toInt();
        }
    }
}

// Adds up each row once its counts are in. With 12 orders, 3 reimputations and 40 attachments,
// Total1 is 55; Total2 does the same for the second kind of order, without reimputations.
void Totaliser(std::vector<TDonneesReport>& lignes) {
    for (TDonneesReport& l : lignes) {
        auto& n = l.Nombres;
        n[TDonneesReport::Total1] =
            n[TDonneesReport::Ordres] + n[TDonneesReport::Reimputations] + n[TDonneesReport::PiecesOrdres];
        n[TDonneesReport::Total2] = n[TDonneesReport::Ordres2] + n[TDonneesReport::Pieces2];
    }
}

} // namespace

void TdmBordereauGene::CompterDepenses() {
    ChargerServices(QStringLiteral("D"), m_depenses);
    // DISTINCT is needed because one reimputation can join several lines of the same service. The
    // test on LIQUIDATION_IMPUTATION_ID keeps the expenditure ones, and a null BUDGETAIRE is left
    // out along with 'O'.
    Repartir(*this,
             QStringLiteral("SELECT I.SERVICE_ID, COUNT(DISTINCT R.REIMPUTATION_ID) FROM REIMPUTATIONS R"
                            " JOIN LIQUIDATIONS_IMPUTATIONS LI ON LI.REIMPUTATION_ID = R.REIMPUTATION_ID"
                            " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = LI.IMPUTATION_ID") +
                 ServicesEtab +
                 QStringLiteral(" WHERE R.LIQUIDATION_IMPUTATION_ID IS NOT NULL AND R.BUDGETAIRE <> 'O'"
                                " GROUP BY I.SERVICE_ID"),
             m_depenses, TDonneesReport::Reimputations, -1);
    // A mandate counts once per service, whatever its lines there.
    Repartir(*this,
             QStringLiteral("SELECT X.SERVICE_ID, COUNT(*), COALESCE(SUM(X.NB_PIECES), 0) FROM ("
                            "SELECT DISTINCT I.SERVICE_ID, M.NUMERO, COALESCE(M.NB_PIECES, 0) AS NB_PIECES"
                            " FROM LIQUIDATIONS_IMPUTATIONS LI"
                            " JOIN LIQUIDATIONS L ON L.LIQUIDATION_ID = LI.LIQUIDATION_ID"
                            " AND L.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                            " JOIN MANDATS M ON M.MANDAT_ID = L.MANDAT_ID"
                            " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = LI.IMPUTATION_ID"
                            " WHERE LI.REIMPUTATION_ID IS NULL) X GROUP BY X.SERVICE_ID"),
             m_depenses, TDonneesReport::Ordres, TDonneesReport::PiecesOrdres);
    // A reversal order counts once however many lines it has in the service, with the attachments of all
    // its lines; a line not yet ordered counts by itself.
    Repartir(*this,
             QStringLiteral("SELECT X.SERVICE_ID, COUNT(*), COALESCE(SUM(X.NB_PIECES), 0) FROM ("
                            "SELECT I.SERVICE_ID,"
                            " COALESCE(R.ORDRE_REVERSEMENT_ID, -R.REVERSEMENT_ID) AS ORDRE,"
                            " SUM(COALESCE(R.NB_PIECES_MODIFIE, 0)) AS NB_PIECES"
                            " FROM REVERSEMENTS R JOIN IMPUTATIONS I ON I.IMPUTATION_ID = R.IMPUTATION_ID"
                            " WHERE R.ETABLISSEMENT_ID = :ETABLISSEMENT_ID GROUP BY I.SERVICE_ID, ORDRE) X"
                            " GROUP BY X.SERVICE_ID"),
             m_depenses, TDonneesReport::Ordres2, TDonneesReport::Pieces2);
    // Has to come after the three counts, since it adds what they stored.
    Totaliser(m_depenses);
}

// Same course as for expenditure, but an order can be reached from several tables. UNION, unlike
// UNION ALL, drops repeated pairs of service and order before anything is summed.
void TdmBordereauGene::CompterRecettes() {
    ChargerServices(QStringLiteral("R"), m_recettes);
    // The mirror of the expenditure count: the test on RECETTE_IMPUTATION_ID keeps the
    // reimputations of receipts.
    Repartir(*this,
             QStringLiteral("SELECT I.SERVICE_ID, COUNT(DISTINCT R.REIMPUTATION_ID) FROM REIMPUTATIONS R"
                            " JOIN RECETTES_IMPUTATIONS RI ON RI.REIMPUTATION_ID = R.REIMPUTATION_ID"
                            " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = RI.IMPUTATION_ID") +
                 ServicesEtab +
                 QStringLiteral(" WHERE R.RECETTE_IMPUTATION_ID IS NOT NULL AND R.BUDGETAIRE <> 'O'"
                                " GROUP BY I.SERVICE_ID"),
             m_recettes, TDonneesReport::Reimputations, -1);
    // A receipt order counts once per service, whichever of its paths reach it there.
    Repartir(
        *this,
        QStringLiteral(
            "SELECT X.SERVICE_ID, COUNT(*), COALESCE(SUM(O.NB_PIECES_MODIFIE), 0) FROM ("
            "SELECT I.SERVICE_ID, RS.ORDRE_RECETTES_ID FROM RECETTES_SAISIES RS"
            " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_SAISIE_ID = RS.RECETTE_SAISIE_ID"
            " AND RI.REIMPUTATION_ID IS NULL"
            " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = RI.IMPUTATION_ID"
            " WHERE RS.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " UNION SELECT I.SERVICE_ID, MM.ORDRE_RECETTES_ID FROM MEMOIRES MM"
            " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = MM.IMPUTATION_ID"
            " WHERE MM.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " UNION SELECT I.SERVICE_ID, F.ORDRE_RECETTES_ID FROM FACTURES_EXT F"
            " JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = F.FACTURE_EXT_ID"
            " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = RI.IMPUTATION_ID"
            " WHERE F.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " UNION SELECT I.SERVICE_ID, RM.ORDRE_RECETTES_ID FROM RECTIFS_MEMOIRE RM"
            " JOIN MEMOIRES MM ON MM.MEMOIRE_ID = RM.MEMOIRE_ID"
            " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = MM.IMPUTATION_ID"
            " WHERE RM.ETABLISSEMENT_ID = :ETABLISSEMENT_ID) X"
            " JOIN ORDRES_RECETTES O ON O.ORDRE_RECETTES_ID = X.ORDRE_RECETTES_ID GROUP BY X.SERVICE_ID"),
        m_recettes, TDonneesReport::Ordres, TDonneesReport::PiecesOrdres);
    // Cancellation orders, reached from cancelled entries, corrections or credit notes. An order
    // with 4 attachments found by two of these paths in one service counts as 1 order and 4
    // attachments. Lines with no order yet have a null id, which the final join drops.
    Repartir(
        *this,
        QStringLiteral("SELECT X.SERVICE_ID, COUNT(*), COALESCE(SUM(O.NB_PIECES_MODIFIE), 0) FROM ("
                       "SELECT I.SERVICE_ID, A.ORDRE_ANNUL_RECETTE_ID FROM ANNULS_RECETTES_SAISIES A"
                       " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = A.IMPUTATION_ID"
                       " WHERE A.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " UNION SELECT I.SERVICE_ID, RM.ORDRE_ANNUL_RECETTE_ID FROM RECTIFS_MEMOIRE RM"
                       " JOIN MEMOIRES MM ON MM.MEMOIRE_ID = RM.MEMOIRE_ID"
                       " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = MM.IMPUTATION_ID"
                       " WHERE RM.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " UNION SELECT I.SERVICE_ID, AV.ORDRE_ANNUL_RECETTE_ID FROM AVOIRS_EXT AV"
                       " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AV.RECETTE_IMPUTATION_ID"
                       " JOIN FACTURES_EXT F ON F.FACTURE_EXT_ID = RI.FACTURE_EXT_ID"
                       " AND F.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = RI.IMPUTATION_ID) X"
                       " JOIN ORDRES_ANNUL_RECETTES O ON O.ORDRE_ANNUL_RECETTE_ID = X.ORDRE_ANNUL_RECETTE_ID"
                       " GROUP BY X.SERVICE_ID"),
        m_recettes, TDonneesReport::Ordres2, TDonneesReport::Pieces2);
    Totaliser(m_recettes);
}

// Counts payment orders by link account, on the main connection and not through the budget query.
// Orders are counted once each while attachments are summed over payments: one order of three
// payments with 2 attachments each gives 1 and 6. EXISTS tests the account's function without
// multiplying its payments, as a join on two functions would. Accounts with no ordered payment
// don't appear.
void TdmBordereauGene::ChargerOrdresPaiement() {
    m_ordresPaiement.clear();
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    // An account of both link functions is one account.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT C.NUMERO, C.LIBELLE, COUNT(DISTINCT P.ORDRE_PAIEMENT_ID) AS ORDRES,"
            " COALESCE(SUM(P.NB_PIECES), 0) AS PIECES"
            " FROM COMPTES_CG C JOIN PAIEMENTS_MANUELS P ON P.COMPTE_LIAISON_ID = C.COMPTE_CG_ID"
            " AND P.ORDRE_PAIEMENT_ID IS NOT NULL"
            " WHERE C.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND EXISTS (SELECT 1 FROM FONCTION_COMPTE F"
            " WHERE F.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID AND F.FONCTION_ID IN ('PMLOS', 'PMLON'))"
            " GROUP BY C.COMPTE_CG_ID, C.NUMERO, C.LIBELLE ORDER BY C.NUMERO"),
        ParametresEtab());
    while (TdmModeleModule::Suivant(requete)) {
        TDonneesOrdresPaiement ligne;
        ligne.Numero = DroiteSansBlancs(TexteChamp(requete, "NUMERO"));
        ligne.Libelle = DroiteSansBlancs(TexteChamp(requete, "LIBELLE"));
        ligne.Ordres = EntierChamp(requete, "ORDRES", 0);
        ligne.Pieces = EntierChamp(requete, "PIECES", 0);
        m_ordresPaiement.push_back(ligne);
    }
}

// Finds the highest slip number of each kind, which the totals below then add as the number of
// slips. A kind with no slip gives a null maximum, read as 0.
void TdmBordereauGene::ChargerBordereaux() {
    const auto budget = OuvrirRequeteBudget(
        QStringLiteral(
            "SELECT (SELECT MAX(B.NUMERO) FROM BORDEREAUX B JOIN MANDATS M ON M.BORDEREAU_ID = B.BORDEREAU_ID"
            " JOIN LIQUIDATIONS L ON L.MANDAT_ID = M.MANDAT_ID"
            " WHERE L.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND UPPER(B.ORIGINE) = 'MD'),"
            " (SELECT MAX(B.NUMERO) FROM BORDEREAUX B"
            " JOIN ORDRES_REVERSEMENT O ON O.BORDEREAU_ID = B.BORDEREAU_ID"
            " JOIN REVERSEMENTS R ON R.ORDRE_REVERSEMENT_ID = O.ORDRE_REVERSEMENT_ID"
            " WHERE R.ETABLISSEMENT_ID = :ETABLISSEMENT_ID),"
            " (SELECT MAX(NUMERO) FROM BORDEREAUX WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " AND UPPER(ORIGINE) = 'RC'),"
            " (SELECT MAX(NUMERO) FROM BORDEREAUX WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " AND UPPER(ORIGINE) = 'AR')"),
        ParametresEtab());
    // Reset first, so no number from an earlier run survives if a query returns nothing.
    m_bordereaux = TBordereaux();
    // Four scalar subqueries make a single row, whose values are read by position; their order in
    // the statement has to match the lines below.
    if (TdmModeleModule::Suivant(*budget)) {
        m_bordereaux.Mandats = budget->value(0).toInt();
        m_bordereaux.Reversements = budget->value(1).toInt();
        m_bordereaux.Recettes = budget->value(2).toInt();
        m_bordereaux.Reductions = budget->value(3).toInt();
    }
    // Payment order slips are read separately because they are reached through the accounts on the
    // main connection.
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT MAX(B.NUMERO) FROM COMPTES_CG C"
            " JOIN PAIEMENTS_MANUELS P ON P.COMPTE_LIAISON_ID = C.COMPTE_CG_ID"
            " JOIN ORDRES_PAIEMENTS O ON O.ORDRE_PAIEMENT_ID = P.ORDRE_PAIEMENT_ID"
            " JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND UPPER(B.ORIGINE) = 'OP'"
            " WHERE C.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND EXISTS (SELECT 1 FROM FONCTION_COMPTE F"
            " WHERE F.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID AND F.FONCTION_ID IN ('PMLOS', 'PMLON'))"),
        ParametresEtab());
    if (TdmModeleModule::Suivant(requete))
        m_bordereaux.OrdresPaiement = requete.value(0).toInt();
}

// The column is an index into Nombres, such as Total1; an empty list gives 0.
int TdmBordereauGene::Somme(const std::vector<TDonneesReport>& lignes, int colonne) {
    int total = 0;
    for (const TDonneesReport& ligne : lignes)
        total += ligne.Nombres[colonne];
    return total;
}

int TdmBordereauGene::PiecesGenerales() const {
    int total = 0;
    for (const TDonneesDocument& document : m_documents)
        total += document.NbPJ;
    return total;
}

// The slips themselves count as pieces: totals of 55 and 10 with mandate slips up to 6 and
// reversal slips up to 2 make 73.
int TdmBordereauGene::PiecesDepenses() const {
    return Somme(m_depenses, TDonneesReport::Total1) + Somme(m_depenses, TDonneesReport::Total2) +
           m_bordereaux.Mandats + m_bordereaux.Reversements;
}

int TdmBordereauGene::PiecesRecettes() const {
    return Somme(m_recettes, TDonneesReport::Total1) + Somme(m_recettes, TDonneesReport::Total2) +
           m_bordereaux.Recettes + m_bordereaux.Reductions;
}

// Orders, their attachments and the slips all count. Accounts with 3 orders and 5 attachments,
// then 1 order and none, with slips up to 4, give 4 + 8 + 1 = 13.
int TdmBordereauGene::PiecesOrdresPaiement() const {
    int total = m_bordereaux.OrdresPaiement;
    for (const TDonneesOrdresPaiement& ligne : m_ordresPaiement)
        total += ligne.Ordres + ligne.Pieces;
    return total;
}

// Loads the data, binds it and prints. Any nonzero recipient gets the counts by service as well;
// zero gets the list of documents alone. With preparer set, the document is left ready, neither
// printed nor marked.
void TdmBordereauGene::Initialiser(int destinataire, bool preparer) {
    // The document prints what is stored now, also when the list window has been open a while; the fresh
    // read of the list serves the counts that follow, each a statement outside any transaction.
    ChargerGrille();
    ChargerDocuments();
    m_juge = destinataire != 0;
    // Cleared even when the counts are not wanted, so that figures from an earlier run for another
    // recipient don't remain in the totals.
    m_depenses.clear();
    m_recettes.clear();
    m_ordresPaiement.clear();
    m_bordereaux = TBordereaux();
    if (m_juge) {
        CompterDepenses();
        CompterRecettes();
        ChargerOrdresPaiement();
        ChargerBordereaux();
    }
    // Comes once the lists are filled, and before the early return, so a document that is only
    // prepared gets the same setup as a printed one.
    pprDocumentBeforePrint();
    LierSections();
    pprDocument.peripherique = TPeripherique::Ecran;
    if (preparer)
        return;
    pprDocument.imprimer();
    // Marking follows printing: if imprimer throws, the schedule is not recorded as printed. It
    // also depends on this check of the named action.
    if (ImprimeAPleinsDroits(QStringLiteral("ActionBordereauGeneral"))) {
        dmMain->StartTrans(true);
        try {
            // Marks the schedule's own row for the current ORDANEL_ID; the documents it lists are
            // not touched.
            MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(), IdPieceBordereau);
            dmMain->CommitTrans();
        } catch (...) {
            // As in MajNbPJ, the open transaction is undone before the error is passed on; by then
            // the document has already gone through imprimer.
            AnnulerTransactionOuverte();
            throw;
        }
    }
}
