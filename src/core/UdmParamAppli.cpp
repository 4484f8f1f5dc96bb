/*
 * Checks and changes the session user's password in UTILISATEURS. LireUtilisateur notes the user's
 * row in m_lecture, and EnregistrerMotPasse hands that reading to StartTrans before MajMotPasse
 * runs the update, so the row has to be read before it is saved. Server failures come out as
 * EMyError with the server's error number and a fixed text.
 */
#include "UdmParamAppli.h"

#include "AnnulationSurEchec.h"
#include "ServerLog.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"

TdmParamAppli::TdmParamAppli(QObject* owner) : TdmTavoModIB(owner) {}

void TdmParamAppli::LireUtilisateur() {
    m_lecture.Ouvrir();
    m_lecture.Noter(QStringLiteral("UTILISATEURS"), {UtilisateurCourant->Id()});
}

bool TdmParamAppli::MotPasseReconnu(const QString& motPasse) {
    try {
        return TdmModeleModule::ExisteDonnees(
            QStringLiteral("SELECT 1 FROM UTILISATEURS WHERE UTILISATEUR_ID = :UTILISATEUR_ID AND ") +
                EgalSansCasseSql(QStringLiteral("MOT_DE_PASSE"), QStringLiteral(":MOT_DE_PASSE")),
            {{QStringLiteral(":UTILISATEUR_ID"), UtilisateurCourant->Id()},
             {QStringLiteral(":MOT_DE_PASSE"), motPasse.trimmed()}});
    } catch (const std::exception& erreur) {
        const int numero = NumeroErreurServeur(erreur);
        throw EMyError(
            numero,
            QStringLiteral("Le mot de passe n'a pas pu être vérifié (erreur %1 du serveur).").arg(numero));
    }
}

void TdmParamAppli::MajMotPasse(const QString& nouveau) {
    if (nouveau.trimmed().isEmpty())
        return;
    // Registered before the update runs, so that the log already knows the text as a secret if the
    // statement or its failure is logged.
    if (ServerLogGlobal)
        ServerLogGlobal->AjouterSecret(nouveau);
    try {
        QSqlQuery requete;
        AffecterConnexion(requete, true);
        TdmModeleModule::Executer(requete,
                                  QStringLiteral("update UTILISATEURS set MOT_DE_PASSE = :MOT_DE_PASSE where "
                                                 "UTILISATEUR_ID = :UTILISATEUR_ID"),
                                  {{QStringLiteral(":MOT_DE_PASSE"), nouveau},
                                   {QStringLiteral(":UTILISATEUR_ID"), UtilisateurCourant->Id()}});
    } catch (const std::exception& erreur) {
        const int numero = NumeroErreurServeur(erreur);
        if (ServerLogGlobal)
            ServerLogGlobal->AddMsgWarning(
                QStringLiteral("TESMO : impossible de modifier le mot de passe"),
                QStringLiteral("erreur %1 TfrmParamAppli.MajMotPasse").arg(numero));
        // Raised again after the warning so that EnregistrerMotPasse, or another caller holding
        // the transaction, can roll back.
        throw EMyError(numero, QStringLiteral("Le mot de passe n'a pas pu être enregistré."));
    }
}

void TdmParamAppli::EnregistrerMotPasse(const QString& nouveau) {
    // Only the password is written: without one, nothing to save and nothing to refuse.
    if (nouveau.trimmed().isEmpty())
        return;
    dmMain->StartTrans(m_lecture);
    try {
        MajMotPasse(nouveau);
        dmMain->CommitTrans();
    } catch (...) {
        AnnulerTransactionOuverte();
        throw;
    }
}

bool TdmParamAppli::MotPasseUtilisable(const QString& nouveau) {
    const QString sansBlancs = nouveau.trimmed();
    // "abc " differs from its trimmed form "abc" and gives false; "abc" and a text of three blanks
    // both give true.
    return sansBlancs.isEmpty() || sansBlancs == nouveau;
}
