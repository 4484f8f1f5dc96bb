#include "UdmMain.h"

#include "Exceptions.h"
#include "UGlobals.h"
#include "UUtils.h"

#include <QSqlError>

namespace {

const QString DelaiDepasse =
    QStringLiteral("Validation de la transaction impossible : délai d'attente dépassé");

} // namespace

bool TdmMain::AvecJournal() const {
    return MyConnection().hostName().toLower() != QLatin1String("localhost");
}

void TdmMain::AppelerProcedure(const QString& procedure) {
    QSqlQuery appel = Requete();
    Executer(appel, QStringLiteral("CALL ") + procedure + QStringLiteral("()"));
}

bool TdmMain::StartTrans(bool journal) {
    if (EnTransaction()) {
        ServerLog.AddMsgWarning(QStringLiteral("TESMO : Transaction déjà ouverte."),
                                QStringLiteral(" TdmMain.StartTrans"));
        RollbackTrans();
    }
    VerifierConnexion();
    AppelerProcedure(journal && AvecJournal() ? QStringLiteral("new_transaction")
                                              : QStringLiteral("RAZ_transaction"));
    QSqlDatabase connexion = MyConnection();
    if (!connexion.transaction())
        throw EMyError::depuis(connexion.lastError());
    m_enTransaction = true;
    return EnTransaction();
}

void TdmMain::CommitTrans() {
    ValiderTransaction(std::make_exception_ptr(EConcurrence()));
}

void TdmMain::ValiderTransaction(const std::exception_ptr& conflit) {
    const auto valider = [this] {
        QSqlDatabase connexion = MyConnection();
        if (!connexion.commit())
            throw EMyError::depuis(connexion.lastError());
        m_enTransaction = false;
    };
    if (!AvecJournal()) {
        if (EnTransaction())
            valider();
        return;
    }
    try {
        // Not locked: nothing is committed, the transaction stays open for the caller to roll back.
        if (!PrendreVerrou())
            throw Exception(DelaiDepasse);
        AppelerProcedure(QStringLiteral("fin_transaction"));
        QSqlQuery qrCommit = Requete();
        Executer(qrCommit, QStringLiteral("SELECT test_concurrence()"));
        if (Suivant(qrCommit) && qrCommit.value(0).toInt() > 0) {
            RollbackTrans();
            std::rethrow_exception(conflit);
        }
        if (EnTransaction())
            valider();
        // The data are committed: a failure to reset the journal is logged, not reported as a failed commit.
        try {
            AppelerProcedure(QStringLiteral("RAZ_transaction"));
        } catch (const Exception& erreur) {
            ServerLog.AddMsgError(
                QStringLiteral("VZAL : Remise à zéro du journal impossible après la validation : ") +
                    erreur.Message(),
                QStringLiteral("TdmMain.ValiderTransaction"));
        }
    } catch (...) {
        LibererVerrou();
        throw;
    }
    LibererVerrou();
}

void TdmMain::RollbackTrans() {
    if (EnTransaction()) {
        m_enTransaction = false;
        QSqlDatabase connexion = MyConnection();
        if (!connexion.rollback()) {
            const EMyError erreur = EMyError::depuis(connexion.lastError());
            // The transaction went with the connection: the server rolls it back, and the caller has
            // already reported the failure that lost the connection.
            if (erreur.ConnexionPerdue())
                return;
            throw erreur;
        }
    }
    if (AvecJournal())
        AppelerProcedure(QStringLiteral("rollback_transaction"));
}

void TdmMain::PreparerVerrou() {
    m_qrVerrouON = std::make_unique<QSqlQuery>(MyConnection());
    m_qrVerrouOFF = std::make_unique<QSqlQuery>(MyConnection());
    if (!m_qrVerrouON->prepare(QStringLiteral("SELECT GET_LOCK('kelm_journal', 5)")))
        throw EMyError::depuis(m_qrVerrouON->lastError());
    if (!m_qrVerrouOFF->prepare(QStringLiteral("SELECT RELEASE_LOCK('kelm_journal')")))
        throw EMyError::depuis(m_qrVerrouOFF->lastError());
}

bool TdmMain::PrendreVerrou() {
    if (!m_qrVerrouON)
        return false;
    m_qrVerrouON->finish();
    // A statement that fails (a connection lost) is no wait that expired: its own error goes to the caller.
    if (!m_qrVerrouON->exec())
        throw EMyError::depuis(m_qrVerrouON->lastError());
    const bool lu = Suivant(*m_qrVerrouON);
    const QVariant obtenu = lu ? m_qrVerrouON->value(0) : QVariant();
    m_qrVerrouON->finish();
    // NULL (an error on the server) and 0 (five seconds went by) both mean not obtained.
    return !obtenu.isNull() && obtenu.toInt() == 1;
}

void TdmMain::LibererVerrou() {
    if (!m_qrVerrouOFF)
        return;
    m_qrVerrouOFF->finish();
    m_qrVerrouOFF->exec();
    m_qrVerrouOFF->finish();
}

void TdmMain::PreparerNouvelIdentifiant() {
    m_queryGetId = std::make_unique<QSqlQuery>(MyConnection());
    m_queryGetId->setForwardOnly(true);
    if (!m_queryGetId->prepare(QStringLiteral("SELECT GEN_ID()")))
        throw EMyError::depuis(m_queryGetId->lastError());
}

int TdmMain::NouvelIdentifiant() {
    if (!m_queryGetId)
        PreparerNouvelIdentifiant();
    m_queryGetId->finish();
    if (!m_queryGetId->exec() || !m_queryGetId->next())
        throw EMyError::depuis(m_queryGetId->lastError());
    const int identifiant = m_queryGetId->value(0).toInt();
    m_queryGetId->finish();
    return identifiant;
}

void TdmMain::AttacherConnexion(QSqlQuery& requete) const {
    requete = QSqlQuery(MyConnection());
}

void TdmMain::AttacherConnexionLurv(QSqlQuery& requete) const {
    requete = QSqlQuery(MyDatabaseTavo());
}

void TdmMain::AttacherDataSets(std::initializer_list<QSqlQuery*> requetes) const {
    for (QSqlQuery* requete : requetes)
        AttacherConnexion(*requete);
}

void TdmMain::ViderIdentifiants() {
    try {
        if (EnTransaction())
            RollbackTrans();
    } catch (const Exception&) {
        // The exit purge goes on whatever happens.
    }
    if (!MyConnection().isOpen())
        return;
    const QList<std::pair<QString, QString>> tables = {
        {QStringLiteral("gen_identifiant"), QStringLiteral("@IDG")},
        {QStringLiteral("gen_numero_debiteur"), QStringLiteral("@IDF")}};
    for (const auto& [table, variable] : tables) {
        // The highest identifier stays: the server's counter goes on from it.
        QSqlQuery purge = Requete();
        if (purge.exec(QStringLiteral("SELECT MAX(ID) FROM %1 INTO %2").arg(table, variable)))
            purge.exec(QStringLiteral("DELETE FROM %1 WHERE ID < %2").arg(table, variable));
    }
}

void TdmMain::ViderJournal() {
    if (!MyConnection().isOpen() || !AvecJournal())
        return;
    try {
        AppelerProcedure(QStringLiteral("vide_journal"));
    } catch (const Exception&) {
        // The exit purge never fails the end of the run.
    }
}

QString TdmMain::GetTexteDate(const QVariant& valeur) {
    if (valeur.isNull() || !valeur.isValid())
        return {};
    return valeur.toDate().toString(FormatDateCourt);
}

QString TdmMain::GetTexteMontant(const QVariant& valeur) {
    if (valeur.isNull() || !valeur.isValid())
        return {};
    return FormaterMontant(Montant::depuisSql(valeur));
}

bool TdmMain::MajNbUtilisateurs(const QString& etablissementId, int delta) {
    if (etablissementId.isEmpty())
        return true;
    // A counter this run raises is always backed by its lock on the establishment: the busy test brings
    // back the counters of runs that ended without releasing them.
    if (delta > 0)
        TenirEtablissement(etablissementId);
    QSqlQuery requete = Requete();
    try {
        Executer(requete,
                 delta > 0 ? QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = NB_UTIL_TAVO + 1 "
                                            "WHERE ETABLISSEMENT_ID = :ID")
                           : QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = NB_UTIL_TAVO - 1 "
                                            "WHERE ETABLISSEMENT_ID = :ID AND NB_UTIL_TAVO > 0"),
                 {{QStringLiteral(":ID"), etablissementId}});
    } catch (const std::exception&) {
        if (delta > 0)
            RelacherEtablissement(etablissementId);
        throw;
    }
    // Released once the counter is down: a busy test between the two finds the lock still held and the
    // counter already lowered, which it leaves as it is.
    if (delta <= 0)
        RelacherEtablissement(etablissementId);
    return requete.numRowsAffected() > 0;
}

QString TdmMain::VerrouEntreeSql(const QString& etablissement) {
    return QStringLiteral("CONCAT('ordanel_entree:', DATABASE(), ':', %1)").arg(etablissement);
}

int TdmMain::AppelVerrouEntree(const QString& fonction, const QString& etablissementId,
                               const QString& suite) {
    QSqlQuery appel = Requete();
    Executer(appel,
             QStringLiteral("SELECT %1(%2%3)").arg(fonction, VerrouEntreeSql(QStringLiteral(":ID")), suite),
             {{QStringLiteral(":ID"), etablissementId}});
    return Suivant(appel) && !appel.isNull(0) ? appel.value(0).toInt() : -1;
}

void TdmMain::TenirEtablissement(const QString& etablissementId) {
    if (m_etablissementsTenus.contains(etablissementId))
        return;
    // Taken by another live run: the busy test that comes first refuses such an establishment.
    if (AppelVerrouEntree(QStringLiteral("GET_LOCK"), etablissementId, QStringLiteral(", 0")) != 1)
        throw Exception(QStringLiteral("L'établissement %1 est tenu par une autre session du Ordanel.")
                            .arg(etablissementId));
    m_etablissementsTenus.insert(etablissementId);
}

void TdmMain::RelacherEtablissement(const QString& etablissementId) {
    if (m_etablissementsTenus.remove(etablissementId))
        AppelVerrouEntree(QStringLiteral("RELEASE_LOCK"), etablissementId, QString());
}
