/*
 * Drives the income statement from computation to print and keeps the previous year's amounts
 * shown beside it. Initialiser reads the balance mode, computes m_lignes, then either hands the
 * rows to its caller or previews them, marks the piece if printed, commits and copies the figures
 * to the next year. ppJITCptResultatGetFieldValue serves the report's fields from the same
 * m_lignes. Separately, OuvrirRappels loads the list of amounts and notes its rows in m_lecture,
 * with which MajRappel opens its transaction, so the list must be opened first.
 */
#include "UdmCompteResultat.h"

#include "AnnulationTransaction.h"
#include "CurseurSablier.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <exception>

using namespace UdmCompteResultat;

namespace {

const QString Localisation = QStringLiteral("TdmCompteResultat.Initialiser");
constexpr int LogImpression = 743; // "Erreur lors de l'impression du rapport du compte de résultat."
constexpr int LogMarquage = 744;   // "Erreur lors de la mise à jour du flag d'édition du rapport du ..."

// A report amount: empty for 0.
QString Texte(const Montant& montant) {
    return montant.estNul() ? QString() : FormaterMontant(montant);
}

} // namespace

TdmCompteResultat::TdmCompteResultat(QObject* owner)
    : TdmTavoModIB(owner), qrGrilleVisu(new TListeRappels(this)) {
    ConstruireRapport();
}

TdmCompteResultat::~TdmCompteResultat() = default;

bool TdmCompteResultat::Initialiser(bool apercu, QList<TDonneesReportCptRes>* lignes) {
    // Cleared before anything can fail. Rows are handed over in the mode without preview alone;
    // after a preview the list stays empty even on success.
    if (lignes)
        lignes->clear();
    TCurseurSablier sablier;
    try {
        dmMain->StartTrans(true);
        pplNumPiece->texte = QStringLiteral("6");
        // CalculerLignes reads m_mode to decide whether to compute the year's amounts and whether
        // to leave out the closing entries, so the mode comes first.
        LireModeSolde();
        CalculerLignes();
        if (!apercu) {
            AjouterLigneCAF();
            dmMain->CommitTrans();
            if (lignes)
                *lignes = m_lignes;
            return true;
        }
        // The user reads the preview with the ordinary cursor.
        sablier.Retablir();
        pprDocument.imprimer();
        TCurseurSablier marquage;
        const bool imprime = Imprime;
        if (imprime) {
            // A handler of its own, so that a failed marking is logged under 744 instead of 743;
            // returning here also keeps the figures from being copied to the next year.
            try {
                MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(),
                                   IdPieceTavo(QStringLiteral("6")));
            } catch (std::exception& erreur) {
                dmMain->GererErreur(erreur, -1, Localisation, LogMarquage);
                AnnulerTransaction(Localisation, LogImpression);
                return false;
            }
        }
        dmMain->CommitTrans();
        // The next year reads what this year keeps: only once the marking is committed.
        if (imprime) {
            // The CAF row joins m_lignes after the preview, so it is not among the rows laid out,
            // and before the copy, which sends the whole list.
            AjouterLigneCAF();
            TransfererResultats();
        }
        return true;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, Localisation, LogImpression);
        AnnulerTransaction(Localisation, LogImpression);
        if (lignes)
            lignes->clear();
        return false;
    }
}

void TdmCompteResultat::TransfererResultats() {
    // CalculerLignes skips the ledger in RG2 and leaves the year's amounts at zero; copying them
    // would pass those zeros on as previous year's figures.
    if (m_mode == TModeSolde::RG2)
        return;
    TransfertToTesmoNPlus1(QStringLiteral("CR"), m_lignes);
}

QVariant TdmCompteResultat::ppJITCptResultatGetFieldValue(int index, const QString& champ) const {
    // An index outside the rows gives an invalid QVariant, while an unknown field name gives an
    // empty string at the end.
    if (index < 0 || index >= m_lignes.size())
        return {};
    const TDonneesReportCptRes& ligne = m_lignes.at(index);
    if (champ == QLatin1String("TYPE_PAGE"))
        return ligne.Sens;
    if (champ == QLatin1String("LIB_FAMILLE"))
        return ligne.LibelleFamille;
    if (champ == QLatin1String("LIB_TYPE"))
        return ligne.LibelleType;
    if (champ == QLatin1String("LIB_SOUSTYPE"))
        return ligne.LibelleSousType;
    if (champ == QLatin1String("MNT_TYPE"))
        return Texte(ligne.Montant);
    if (champ == QLatin1String("MNT_SOUSTYPE"))
        return Texte(ligne.MontantSousType);
    if (champ == QLatin1String("MNT_TYPEN1"))
        return Texte(ligne.Rappel);
    if (champ == QLatin1String("MNT_SOUSTYPEN1"))
        return Texte(ligne.RappelSousType);
    if (champ == QLatin1String("ID_TYPE"))
        return ligne.TypeResultatId;
    if (champ == QLatin1String("ID_FAMILLE"))
        return ligne.FamilleResultatId;
    return QString();
}

// ---- The previous year's amounts -----------------------------------------------------------------------

QVariant TListeRappels::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == ColMontant)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == ColChargeProduit || index.column() == ColGroupe)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    const QVariant valeur = QSqlQueryModel::data(index, role);
    // The type id stays raw because OuvrirRappels reads it back through data() as part of the key
    // it notes for the row.
    if (role != Qt::DisplayRole || index.column() == ColType)
        return valeur;
    if (index.column() == ColMontant)
        return valeur.isNull() ? QString() : FormaterMontant(Montant::depuisSql(valeur));
    return valeur.toString().trimmed();
}

Montant TListeRappels::MontantLigne(int ligne) const {
    // Calls the base class directly, since this class's data() would return the formatted text
    // instead of the stored value.
    return Montant::depuisSql(QSqlQueryModel::data(index(ligne, ColMontant)));
}

TListeRappels* TdmCompteResultat::OuvrirRappels() {
    m_lecture.Ouvrir();
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    // The parent's order and id stand in for a sub-type's own: type 10 of order 2 sorts as (2, 10,
    // false) and its sub-type as (2, 10, true), hence after it. EXISTS keeps the types that have
    // at least one row in COMPTES_RESULTATS.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT RR.TYPE_RESULTAT_ID,"
            " CASE WHEN FAM.CHARGES = 'O' THEN 'CHARGES' ELSE 'PRODUITS' END AS CHARGEPRODUIT,"
            " FAM.LIBELLE AS GROUPE, TYP.LIBELLE AS LIGNE, RR.MONTANT"
            " FROM RAPPELS_RESULTATS RR"
            " JOIN TYPES_RESULTATS TYP ON TYP.TYPE_RESULTAT_ID = RR.TYPE_RESULTAT_ID"
            " JOIN FAMILLES_RESULTATS FAM ON FAM.FAMILLE_RESULTAT_ID = TYP.FAMILLE_RESULTAT_ID"
            " LEFT JOIN TYPES_RESULTATS PAR ON PAR.TYPE_RESULTAT_ID = TYP.TYP_TYPE_RESULTAT_ID"
            " WHERE RR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " AND EXISTS (SELECT 1 FROM COMPTES_RESULTATS CR WHERE CR.TYPE_RESULTAT_ID = RR.TYPE_RESULTAT_ID)"
            // A sub-type follows its type, as on the document.
            " ORDER BY CHARGEPRODUIT, FAM.ORDRE, COALESCE(PAR.ORDRE, TYP.ORDRE),"
            " COALESCE(PAR.TYPE_RESULTAT_ID, TYP.TYPE_RESULTAT_ID), PAR.TYPE_RESULTAT_ID IS NOT NULL, "
            "TYP.ORDRE,"
            " RR.TYPE_RESULTAT_ID"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
    qrGrilleVisu->setQuery(std::move(requete));
    // Every row at once: the list is short, and the dialog walks it to its end.
    while (qrGrilleVisu->canFetchMore())
        qrGrilleVisu->fetchMore();
    // Depends on the full fetch above: rowCount() may count just the rows fetched so far, and a
    // row left out here would not be part of the reading MajRappel is checked against.
    for (int ligne = 0; ligne < qrGrilleVisu->rowCount(); ++ligne)
        m_lecture.Noter(
            QStringLiteral("RAPPELS_RESULTATS"),
            {EtablissementCourant->Id, qrGrilleVisu->index(ligne, TListeRappels::ColType).data()});
    return qrGrilleVisu;
}

void TdmCompteResultat::CreerRappelsManquants() {
    // What other users committed counts.
    dmMain->StartTrans(true);
    dmMain->RollbackTrans();
    // NOT EXISTS lets the call be repeated: a type that already has a row keeps it with its
    // amount, and a second run adds nothing.
    TdmModeleModule::ExecuterSQL(
        QStringLiteral("INSERT INTO RAPPELS_RESULTATS (ETABLISSEMENT_ID, TYPE_RESULTAT_ID, MONTANT)"
                       " SELECT :ETABLISSEMENT_ID, TYP.TYPE_RESULTAT_ID, 0 FROM TYPES_RESULTATS TYP"
                       " WHERE EXISTS (SELECT 1 FROM COMPTES_RESULTATS CR"
                       " WHERE CR.TYPE_RESULTAT_ID = TYP.TYPE_RESULTAT_ID)"
                       " AND NOT EXISTS (SELECT 1 FROM RAPPELS_RESULTATS RR"
                       " WHERE RR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " AND RR.TYPE_RESULTAT_ID = TYP.TYPE_RESULTAT_ID)"
                       " ORDER BY TYP.TYPE_RESULTAT_ID"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
}

void TdmCompteResultat::MajRappel(const TResultat& resultat) {
    dmMain->StartTrans(m_lecture);
    try {
        // The UPDATE creates no row; a type without one must first get it from
        // CreerRappelsManquants.
        TdmModeleModule::ExecuterSQL(
            QStringLiteral(
                "UPDATE RAPPELS_RESULTATS SET MONTANT = :MONTANT"
                " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND TYPE_RESULTAT_ID = :TYPE_RESULTAT_ID"),
            {{QStringLiteral(":MONTANT"), resultat.Montant.versSql()},
             {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id},
             {QStringLiteral(":TYPE_RESULTAT_ID"), resultat.TypeResultatId}});
        dmMain->CommitTrans();
    } catch (...) {
        AnnulerTransactionOuverte();
        throw;
    }
}
