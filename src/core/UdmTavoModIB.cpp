#include "UdmTavoModIB.h"

#include "Dbf.h"
#include "ServerLog.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

using namespace CalculsSql;

const QString MsgSiret =
    QStringLiteral("Vous devez renseigner le numéro SIRET dans les paramètres établissement.");
const QString MsgSolde67 = QStringLiteral("Vous devez effectuer le solde des classes 6 et 7.");
const QString MsgSaisieNonEffectuee = QStringLiteral("Saisie non effectuée. Edition vide possible.");
const QString MsgInegalitesStocks =
    QStringLiteral("Inégalités constatées. Vous pouvez saisir manuellement les variations de stock.");
const QString MsgAnneesAnterieures = QStringLiteral(
    "Saisie des informations des années antérieures non effectuée ou incomplète. Edition vide ou "
    "contenant les saisies incomplètes possible.");
const QString MsgPVCaisse = QStringLiteral("Vous devez saisir le PV de caisse.");
const QString MsgDeveloppementNonEffectue =
    QStringLiteral("Développement non effectué. Saisie facultative. Edition possible.");
const QString MsgConcordanceIncoherente = QStringLiteral("Etat de concordance non cohérent");
const QString MsgEtatConso = QStringLiteral("Vous devez saisir l'état des consommations.");
const QString MsgVousDevezSaisir = QStringLiteral("Vous devez saisir");
const QString MsgDateDeliberation = QStringLiteral(" la date de délibération");
const QString MsgCautionnement = QStringLiteral(" le montant du cautionnement si son montant est nul");
const QString MsgPresidentCA = QStringLiteral(" le nom du président du CA");
const QString MsgDateNomination =
    QStringLiteral("Vous devez renseigner la date de nomination de l'agent comptable.");

namespace {

QString OuiNon(bool valeur) {
    return valeur ? QStringLiteral("O") : QStringLiteral("N");
}

} // namespace

TdmTavoModIB::TdmTavoModIB(QObject* owner) : TCDataModule(owner) {}

TdmTavoModIB::~TdmTavoModIB() = default;

// ---- Pieces and the Ordanel's flags ------------------------------------------------------------------

int TdmTavoModIB::IdPieceTavo(const QString& numero) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete, QStringLiteral("SELECT PIECE_TAVO_ID FROM PIECES_TAVO WHERE (NUMERO = :NUMERO)"),
        {{QStringLiteral(":NUMERO"), numero}});
    return PremierEntier(requete);
}

void TdmTavoModIB::MarquerPieceEditee(bool editee, int ordanelId, int pieceId) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = :EDITEE"
                       " WHERE ORDANEL_ID = :ORDANEL_ID AND PIECE_TAVO_ID = :PIECE_TAVO_ID"),
        {{QStringLiteral(":EDITEE"), OuiNon(editee)},
         {QStringLiteral(":ORDANEL_ID"), ordanelId},
         {QStringLiteral(":PIECE_TAVO_ID"), pieceId}});
    if (requete.numRowsAffected() > 0 || ordanelId == 0)
        return;
    // A piece the table does not know is a mistake of the caller, which would otherwise go unseen.
    QSqlQuery piece;
    AffecterConnexion(piece, true);
    TdmModeleModule::Executer(
        piece, QStringLiteral("SELECT 1 FROM PIECES_TAVO WHERE PIECE_TAVO_ID = :PIECE_TAVO_ID"),
        {{QStringLiteral(":PIECE_TAVO_ID"), pieceId}});
    if (!piece.next())
        JournaliserErreur(
            QStringLiteral("VZAL : Pièce inconnue lors de la mise à jour du flag d'édition : %1")
                .arg(pieceId),
            QStringLiteral("TdmTavoModIB.MarquerPieceEditee"));
}

bool TdmTavoModIB::PieceEditee(int ordanelId, const QString& numero) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT EP.EDITEE FROM EDITES_PIECES EP"
                       " JOIN PIECES_TAVO PVZ ON PVZ.PIECE_TAVO_ID = EP.PIECE_TAVO_ID"
                       " AND PVZ.NUMERO = :NUMERO"
                       " WHERE EP.ORDANEL_ID = :ORDANEL_ID"),
        {{QStringLiteral(":NUMERO"), numero}, {QStringLiteral(":ORDANEL_ID"), ordanelId}});
    return requete.next() && requete.value(0).toString().trimmed() == QLatin1String("O");
}

void TdmTavoModIB::MajSolde67(int ordanelId, TModeSolde67 mode) {
    const bool solde = mode != TModeSolde67::NonSolde;
    const bool manuel = mode == TModeSolde67::Manuel;
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("UPDATE ORDANELS SET SOLDE6_7 = :SOLDE6_7, SOLDE_MANUEL = :SOLDE_MANUEL"
                       " WHERE ORDANEL_ID = :ORDANEL_ID"),
        {{QStringLiteral(":SOLDE6_7"), OuiNon(solde)},
         {QStringLiteral(":SOLDE_MANUEL"), OuiNon(manuel)},
         {QStringLiteral(":ORDANEL_ID"), ordanelId}});
}

void TdmTavoModIB::MajControle(int ordanelId, bool controle) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete, QStringLiteral("UPDATE ORDANELS SET CONTROLE = :CONTROLE WHERE ORDANEL_ID = :ORDANEL_ID"),
        {{QStringLiteral(":CONTROLE"), OuiNon(controle)}, {QStringLiteral(":ORDANEL_ID"), ordanelId}});
}

void TdmTavoModIB::MajRemonteeFaite(int ordanelId, bool remonteeFaite) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("UPDATE ORDANELS SET REMONTEE_FAITE = :REMONTEE_FAITE WHERE ORDANEL_ID = :ORDANEL_ID"),
        {{QStringLiteral(":REMONTEE_FAITE"), OuiNon(remonteeFaite)},
         {QStringLiteral(":ORDANEL_ID"), ordanelId}});
}

// ---- Connections and transactions ----------------------------------------------------------------------

void TdmTavoModIB::AffecterConnexion(QSqlQuery& requete, bool forcer) const {
    requete.finish();
    if (forcer || !EtablissementCourant || EtablissementCourant->ComptaBud != QLatin1Char('N'))
        dmMain->AttacherConnexion(requete);
    else
        dmMain->AttacherConnexionLurv(requete);
}

std::unique_ptr<QSqlQuery> TdmTavoModIB::OuvrirRequeteBudget(const QString& sql,
                                                             const TParametresSql& parametres) const {
    auto requete = std::make_unique<QSqlQuery>();
    AffecterConnexion(*requete, false);
    TdmModeleModule::Executer(*requete, sql, parametres);
    return requete;
}

void TdmTavoModIB::ReinitialiserTransaction(bool nouvelle) {
    if (!dmMain->EnTransaction())
        dmMain->StartTrans(true);
    dmMain->RollbackTrans();
    if (nouvelle)
        dmMain->StartTrans(true);
}

void TdmTavoModIB::CreerChampNumDBF(TStructureDbf& structure, const QString& nom, int decimales,
                                    int largeur) {
    try {
        structure.AjouterNumerique(nom, largeur, decimales);
    } catch (const std::exception& erreur) {
        JournaliserErreur(QStringLiteral("VZAL : Erreur lors de la création d'un nouveau champ."),
                          TexteErreur(erreur) + QStringLiteral(" TdmTavoModIB.CreerChampNumDBF"));
        throw;
    }
}
