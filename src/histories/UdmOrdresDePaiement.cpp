/*
 * Reads one manual payment for display and corrects its attachment count under a check for
 * concurrent changes. DefinirRequeteEcranDetail loads the payment into qrDetail and notes in
 * m_lecture the rows it came from; ValeurDetail then serves its fields, and
 * EnregistrerNbPiecesJointes opens its transaction on that same reading. A payment must therefore
 * be read before its count is written. Failures of the statements are logged here and rethrown, so
 * the caller still has to handle them.
 */
#include "UdmOrdresDePaiement.h"

#include "AnnulationSurEchec.h"
#include "Exceptions.h"
#include "ModeleModule.h"
#include "ServerLog.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <QSqlRecord>

namespace {

const QString ErreurDetail =
    QStringLiteral("TESMO : Erreur lors de la récupération des données du Détail des paiements manuels : ");
const QString EmplacementDetail = QStringLiteral("TdmOrdresDePaiement.DefinirRequeteEcranDetail");

} // namespace

// Without a server log it does nothing, so callers must rethrow after it, as those here do, or the
// failure would vanish.
void JournaliserEchecPaiements(const QString& texte, const std::exception& erreur,
                               const QString& emplacement) {
    if (!ServerLogGlobal)
        return;
    // The pointer form of dynamic_cast gives null for a foreign exception, whose what() is then
    // read as UTF-8.
    const auto* exception = dynamic_cast<const Exception*>(&erreur);
    ServerLogGlobal->AddMsgInfo(texte + (exception ? exception->Message() : QString::fromUtf8(erreur.what())),
                                emplacement);
}

// Calls membre for B, D and O in turn. The name it passes is an SQL expression, a column for B and
// D but a quoted literal for O, and must be inserted unquoted; the join is empty for O.
QString UnionParDestinataire(
    const std::function<QString(const QString& raisonSociale, const QString& jointure, const QString& type)>&
        membre) {
    struct TDestinataire {
        const char* type;
        const char* jointure;
        const char* raisonSociale;
    };
    // The joins refer to the payment as PM, so the SELECT written by membre must use that alias.
    static const TDestinataire destinataires[] = {
        {"B", " JOIN BENEFICIAIRES_PAIEMENTS BP ON PM.BENEFICIAIRE_PAIEMENT_ID = BP.BENEFICIAIRE_PAIEMENT_ID",
         "BP.RAISON_SOCIALE"},
        {"D", " JOIN DESTINATAIRES_PAIEMENTS DP ON PM.DESTINATAIRE_PAIEMENT_ID = DP.DESTINATAIRE_PAIEMENT_ID",
         "DP.RAISON_SOCIALE"},
        {"O", "", "'DIVERS CREANCIERS'"},
    };
    QStringList membres;
    for (const TDestinataire& d : destinataires)
        membres << membre(QString::fromLatin1(d.raisonSociale), QString::fromLatin1(d.jointure),
                          QString::fromLatin1(d.type));
    return membres.join(QStringLiteral(" UNION "));
}

TdmOrdresDePaiement::TdmOrdresDePaiement(QObject* owner) : QObject(owner) {
    // dmMain is used at once, so it must exist before an object of this class is created.
    dmMain->AttacherDataSets({&qrDetail, &qrUpdateNbPiecesJointes});
}

// Only the member of the payment's own type can return a row. A payment of another type returns
// none and gives false, just like a missing one.
bool TdmOrdresDePaiement::DefinirRequeteEcranDetail(int paiement) {
    // The liaison account is known by a function of its reference account.
    const QString sql =
        UnionParDestinataire([](const QString& raisonSociale, const QString& jointure, const QString& type) {
            // FC supplies no column: it requires the account to have a function, and UNION removes
            // the equal rows it may cause. The test on B.ORIGINE sits in the ON clause so that a
            // payment without such a bordereau stays, with null bordereau fields; in the WHERE it
            // would drop the payment.
            return QStringLiteral(
                       "SELECT PM.PAIEMENT_ID, E.ETABLISSEMENT_ID, E.PATRONYME,"
                       " B.NUMERO AS NUMERO_BORDEREAU, B.DATE_EDITION, PM.MONTANT,"
                       " OP.NUMERO AS NUMERO_ORDRE, CCGL.NUMERO AS NUMERO_COMPTE,"
                       " CCGL.LIBELLE AS LIBELLE_COMPTE, %1 AS RAISON_SOCIALE, PM.REFERENCE,"
                       " PM.NB_PIECES, PM.ORDRE_PAIEMENT_ID, B.BORDEREAU_ID"
                       " FROM PAIEMENTS_MANUELS PM JOIN PAIEMENTS P ON PM.PAIEMENT_ID = P.PAIEMENT_ID"
                       " JOIN COMPTES_CG CCGL ON PM.COMPTE_LIAISON_ID = CCGL.COMPTE_CG_ID"
                       " JOIN FONCTION_COMPTE FC ON CCGL.COMPTE_REFERENCE_ID = FC.COMPTE_REFERENCE_ID"
                       " JOIN ETABLISSEMENTS E ON P.ETABLISSEMENT_ID = E.ETABLISSEMENT_ID%2"
                       " LEFT JOIN ORDRES_PAIEMENTS OP ON PM.ORDRE_PAIEMENT_ID = OP.ORDRE_PAIEMENT_ID"
                       " LEFT JOIN BORDEREAUX B ON OP.BORDEREAU_ID = B.BORDEREAU_ID AND B.ORIGINE = 'OP'"
                       " WHERE PM.PAIEMENT_ID = :PAIEMENT_ID AND PM.TYPE_DESTINATAIRE_ID = '%3'")
                .arg(raisonSociale, jointure, type);
        });
    try {
        // Opening a transaction and ending it at once drops an older snapshot, so the SELECT sees
        // what others have committed since.
        dmMain->StartTrans(true);
        dmMain->RollbackTrans();
        m_lecture.Ouvrir();
        TdmModeleModule::Executer(qrDetail, sql, {{QStringLiteral(":PAIEMENT_ID"), paiement}});
        if (!TdmModeleModule::Suivant(qrDetail))
            return false;
        m_lecture.Noter(QStringLiteral("PAIEMENTS_MANUELS"), {paiement});
        // The bordereau comes from a LEFT JOIN and may be null, in which case there is no row of
        // it to note.
        if (const QVariant bordereau = ValeurDetail(QStringLiteral("BORDEREAU_ID")); !bordereau.isNull())
            m_lecture.Noter(QStringLiteral("BORDEREAUX"), {bordereau});
        return true;
    } catch (const std::exception& erreur) {
        JournaliserEchecPaiements(ErreurDetail, erreur, EmplacementDetail);
        throw;
    }
}

// Gives an invalid QVariant for an unknown column or when the query is not on a row, so callers
// can simply test isNull.
QVariant TdmOrdresDePaiement::ValeurDetail(const QString& champ) const {
    const int colonne = qrDetail.record().indexOf(champ);
    return colonne < 0 || !qrDetail.isValid() ? QVariant() : qrDetail.value(colonne);
}

void TdmOrdresDePaiement::EnregistrerNbPiecesJointes(int paiement, int nombre) {
    // Stands outside the try: if it refuses, no transaction of this method is there to undo.
    dmMain->StartTrans(m_lecture);
    try {
        MajNbPiecesJointes(paiement, nombre);
        dmMain->CommitTrans();
    } catch (...) {
        // A refused commit leaves the transaction open: nothing of it is kept.
        AnnulerTransactionOuverte();
        throw;
    }
}

// Must run inside the caller's transaction, since the FOR UPDATE lock lasts only until its commit
// or rollback. The missing payment is raised after the try, so it is not logged as a failed
// statement.
void TdmOrdresDePaiement::MajNbPiecesJointes(int paiement, int nombre) {
    const TParametresSql cle{{QStringLiteral(":PAIEMENT_ID"), paiement}};
    bool present = false;
    try {
        // Locked for the correction, and a payment gone meanwhile is not said saved.
        TdmModeleModule::Executer(
            qrUpdateNbPiecesJointes,
            QStringLiteral(
                "SELECT PAIEMENT_ID FROM PAIEMENTS_MANUELS WHERE PAIEMENT_ID = :PAIEMENT_ID FOR UPDATE"),
            cle);
        present = TdmModeleModule::Suivant(qrUpdateNbPiecesJointes);
        if (present) {
            TParametresSql valeurs = cle;
            valeurs.insert(QStringLiteral(":NB_PIECESJOINTES"), nombre);
            TdmModeleModule::Executer(
                qrUpdateNbPiecesJointes,
                QStringLiteral("UPDATE PAIEMENTS_MANUELS SET NB_PIECES = :NB_PIECESJOINTES"
                               " WHERE PAIEMENT_ID = :PAIEMENT_ID"),
                valeurs);
        }
    } catch (const std::exception& erreur) {
        // Releases the result before the caller rolls back; the normal path does the same before
        // the caller commits.
        qrUpdateNbPiecesJointes.finish();
        JournaliserEchecPaiements(ErreurDetail, erreur, EmplacementDetail);
        throw;
    }
    qrUpdateNbPiecesJointes.finish();
    if (!present)
        throw Exception(QStringLiteral("Le paiement n'existe plus.\nVeuillez rafraîchir votre affichage."));
}
