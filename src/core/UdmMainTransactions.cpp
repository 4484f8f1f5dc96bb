#include "UdmMain.h"

#include "Exceptions.h"
#include "LectureJournal.h"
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
    OuvrirTransaction(journal, nullptr);
    return EnTransaction();
}

bool TdmMain::StartTrans(const TLectureJournal& lecture) {
    OuvrirTransaction(true, &lecture);
    return EnTransaction();
}

void TdmMain::OuvrirTransaction(bool journal, const TLectureJournal* lecture) {
    if (EnTransaction()) {
        ServerLog.AddMsgWarning(QStringLiteral("TESMO : Transaction déjà ouverte."),
                                QStringLiteral(" TdmMain.StartTrans"));
        RollbackTrans();
    }
    const bool journalise = journal && AvecJournal();
    if (journalise && lecture && lecture->Id() == 0)
        throw EConcurrence();
    const QString debut = journalise ? QStringLiteral("new_transaction") : QStringLiteral("RAZ_transaction");
    // No transaction is open: a connection lost since the last one (a server restarted) is opened again
    // here. Its first statement tells, so that a live connection costs no round trip more.
    if (m_connexionPerdue)
        VerifierConnexion();
    try {
        AppelerProcedure(debut);
    } catch (const EMyError& erreur) {
        if (!erreur.ConnexionPerdue())
            throw;
        Reconnecter();
        AppelerProcedure(debut);
    }
    if (journalise && lecture)
        LierLecture(*lecture);
    QSqlDatabase connexion = MyConnection();
    if (!connexion.transaction())
        throw EMyError::depuis(connexion.lastError());
    m_enTransaction = true;
    if (journalise && lecture)
        NoterLues(*lecture);
}

void TdmMain::LierLecture(const TLectureJournal& lecture) {
    bool liee = false;
    try {
        QSqlQuery lien = Requete();
        Executer(lien, QStringLiteral("CALL journal_depuis_lecture(:LECTURE)"),
                 {{QStringLiteral(":LECTURE"), lecture.Id()}});
        Executer(lien, QStringLiteral("SELECT @kelm_lecture_liee"));
        liee = Suivant(lien) && lien.value(0).toInt() == 1;
    } catch (...) {
        AnnulerInscription();
        throw;
    }
    // A reading of a connection that was lost went with it: what the screen showed can no longer be
    // checked, so it must be read again.
    if (!liee) {
        AnnulerInscription();
        throw EConcurrence();
    }
}

void TdmMain::NoterLues(const TLectureJournal& lecture) {
    try {
        const QMap<QString, QStringList>& rangees = lecture.Rangees();
        for (auto it = rangees.cbegin(); it != rangees.cend(); ++it) {
            QStringList cles = it.value();
            // Always in the same order, so that two saves of the same rows wait for each other rather than
            // deadlock.
            cles.sort();
            QSqlQuery noter = Requete();
            Executer(noter, QStringLiteral("CALL journal_noter_lues(:TABLE, :CLES)"),
                     {{QStringLiteral(":TABLE"), it.key()},
                      {QStringLiteral(":CLES"), cles.join(QLatin1Char('\n'))}});
        }
    } catch (...) {
        try {
            RollbackTrans();
        } catch (const std::exception&) {
            // The failure that stopped the noting is the one to report.
        }
        throw;
    }
}

void TdmMain::AnnulerInscription() {
    try {
        AppelerProcedure(QStringLiteral("rollback_transaction"));
    } catch (const std::exception&) {
        // The registration goes with the connection; the failure before is the one to report.
    }
}

quint64 TdmMain::OuvrirLecture() {
    if (!AvecJournal())
        return 0;
    // What a transaction reads belongs to it (a document printed in the complete edition): no reading,
    // and a save started from it would be refused.
    if (EnTransaction())
        return 0;
    QSqlQuery lecture = Requete();
    Executer(lecture, QStringLiteral("CALL nouvelle_lecture()"));
    Executer(lecture, QStringLiteral("SELECT @kelm_lecture"));
    if (!Suivant(lecture) || lecture.isNull(0))
        throw Exception(QStringLiteral("Lecture du journal impossible."));
    return lecture.value(0).toULongLong();
}

void TdmMain::FermerLecture(quint64 lecture) {
    if (lecture == 0 || !MyConnection().isOpen())
        return;
    try {
        QSqlQuery fin = Requete();
        Executer(fin, QStringLiteral("CALL fin_lecture(:LECTURE)"), {{QStringLiteral(":LECTURE"), lecture}});
    } catch (const std::exception&) {
        // A reading left behind keeps journal lines until the run ends; closing a screen never fails.
    }
}

void TdmMain::CommitTrans() {
    ValiderTransaction(std::make_exception_ptr(EConcurrence()));
}

void TdmMain::ValiderTransaction(const std::exception_ptr& conflit) {
    if (!AvecJournal()) {
        if (EnTransaction()) {
            QSqlDatabase connexion = MyConnection();
            if (!connexion.commit())
                throw EMyError::depuis(connexion.lastError());
            m_enTransaction = false;
        }
        return;
    }
    // The lock, the test, the commit or the rollback, the reset and the release in one round trip: the
    // lock that serialises every run's commits is held for no round trip of ours.
    QVariant verrou;
    bool refusee = false;
    QVariant echecRaz;
    try {
        QSqlQuery validation = Requete();
        Executer(validation, QStringLiteral("CALL valider_transaction()"));
        if (Suivant(validation)) {
            verrou = validation.value(0);
            refusee = validation.value(1).toInt() > 0;
            echecRaz = validation.value(2);
        }
    } catch (...) {
        // The server released it; a call stopped on its way (a query killed) may have left it held.
        LibererVerrou();
        throw;
    }
    // NULL (an error on the server) and 0 (five seconds went by) are no lock: nothing is committed, the
    // transaction stays open for the caller to roll back.
    if (verrou.isNull() || verrou.toInt() != 1)
        throw Exception(DelaiDepasse);
    m_enTransaction = false;
    if (refusee)
        std::rethrow_exception(conflit);
    // The data are committed: a failure to reset the journal is logged, not reported as a failed commit.
    if (!echecRaz.isNull())
        ServerLog.AddMsgError(
            QStringLiteral("VZAL : Remise à zéro du journal impossible après la validation : ") +
                echecRaz.toString(),
            QStringLiteral("TdmMain.ValiderTransaction"));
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
    m_qrVerrouOFF = std::make_unique<QSqlQuery>(MyConnection());
    if (!m_qrVerrouOFF->prepare(QStringLiteral("SELECT RELEASE_LOCK('kelm_journal')")))
        throw EMyError::depuis(m_qrVerrouOFF->lastError());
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
