/*
 * Exercises the transactions of a session against a live test database: commit, rollback, conflict
 * between two sessions, lock time-out, lost connection, failed journal routines and the purges at
 * the end of a run. The tests act through a session opened at its first use, then check the
 * outcome from outside it: an administrator connection reads the committed rows, and the recorded
 * routine calls are looked up by the session's connection number. The tests share one database, so
 * the fixture puts the test row back before each one and closes the sessions before it checks the
 * messages. Tests that replace a journal routine rebuild the database at their end.
 */
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "InstallationEssai.h"
#include "ModeleModule.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "UdmMain.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

// The row that the tests rename and count users on. Several SQL texts below repeat the identifier
// literally, so a change here must be made there too.
const QString Etablissement = QStringLiteral("0750001A");

// The journal's routines record their calls (a test hook of the database), so that each test sees which
// ones its session called, in order.
class Transactions : public TestAvecBase {
protected:
    // Runs once for the suite, after the base class has prepared the database. The two tests that
    // rebuild the database call it again themselves, so that the tests after them find these rows.
    static void SetUpTestSuite() {
        TestAvecBase::SetUpTestSuite();
        TestDatabase::executerSql(QStringLiteral(
            "INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, AGENCE_ID, PATRONYME) VALUES "
            "('0750001A', '0750001A', 'Lycée d''essai'), ('0750002B', '0750001A', 'Collège d''essai')"));
    }

    // A committed rename or a raised counter outlives the test that made it, so the row is put
    // back before each test rather than after.
    void SetUp() override {
        TestAvecBase::SetUp();
        TestDatabase::executerSql(
            QStringLiteral("UPDATE JOURNAL_ESSAIS SET TRACER_APPELS = 'O', FORCER_CONCURRENCE = NULL; "
                           "UPDATE ETABLISSEMENTS SET PATRONYME = 'Lycée d''essai', "
                           "NB_UTIL_TAVO = 0 WHERE ETABLISSEMENT_ID = '0750001A'"));
    }

    // The sessions are closed before the messages are checked, so that a message shown while a
    // session closes counts too. Recording is turned off last, so the calls made by closing
    // sessions are still written.
    void TearDown() override {
        m_autre.reset();
        m_session.reset();
        // A failed connection shows its message instead of hanging the run.
        EXPECT_TRUE(m_messages.textes().isEmpty()) << m_messages.textes().join(u'|').toStdString();
        TestDatabase::executerSql(QStringLiteral("UPDATE JOURNAL_ESSAIS SET TRACER_APPELS = 'N'"));
    }

    // The same session is given at each call until a test resets m_session; the next call then
    // opens a new one, with a new connection number and so an empty list of calls.
    TdmMain& Session() {
        if (!m_session)
            m_session = m_installation.OuvrirSession();
        return *m_session;
    }

    // The number is the server's own for this connection, and the journal files its calls under
    // it. It must be asked through the session itself, hence before the session closes when the
    // calls made at closing are wanted.
    static qint64 Connexion(TdmMain& session) {
        QSqlQuery requete(session.MyConnection());
        TdmModeleModule::Executer(requete, QStringLiteral("SELECT CONNECTION_ID()"));
        requete.next();
        return requete.value(0).toLongLong();
    }

    // Reads through the administrator's connection, so it works while the session has a
    // transaction open and after it has closed. GEN_ID calls are left out so that drawing an
    // identifier does not change the expected sequences.
    static QStringList Appels(qint64 connexion) {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("essai")));
        requete.exec(QStringLiteral("SELECT ROUTINE FROM JOURNAL_APPELS WHERE CONNEXION_ID = %1 "
                                    "AND ROUTINE <> 'GEN_ID' ORDER BY APPEL_ID")
                         .arg(connexion));
        QStringList appels;
        while (requete.next())
            appels << requete.value(0).toString();
        return appels;
    }

    // Neither opens nor ends a transaction: that is left to the caller. The name is bound, not
    // pasted into the SQL, so a text with an apostrophe such as "Changé par l'autre" needs no
    // doubling.
    static void Renommer(TdmMain& session, const QString& patronyme) {
        QSqlQuery requete(session.MyConnection());
        TdmModeleModule::Executer(
            requete, QStringLiteral("UPDATE ETABLISSEMENTS SET PATRONYME = :P WHERE ETABLISSEMENT_ID = :ID"),
            {{QStringLiteral(":P"), patronyme}, {QStringLiteral(":ID"), Etablissement}});
    }

    // What another connection sees: only committed data.
    static QString PatronymeValide() {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("essai")));
        requete.exec(
            QStringLiteral("SELECT PATRONYME FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '0750001A'"));
        // A missing row gives a null string, which equals none of the names the tests expect.
        return requete.next() ? requete.value(0).toString() : QString();
    }

    static bool VerrouLibre() {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("essai")));
        requete.exec(QStringLiteral("SELECT IS_FREE_LOCK('kelm_journal')"));
        // IS_FREE_LOCK answers 1 when nobody holds the lock, 0 when someone does and NULL on an
        // error. NULL reads as 0, so an error counts as "not free" and fails the test.
        return requete.next() && requete.value(0).toInt() == 1;
    }

    // Members are destroyed in reverse order: declared first, the recorder is still there while
    // the sessions and the installation go.
    EnregistreurMessages m_messages;
    InstallationEssai m_installation;
    std::unique_ptr<TdmMain> m_session;
    // A second session, for the tests that need another run beside the first; it stays null in the
    // others.
    std::unique_ptr<TdmMain> m_autre;
};

TEST_F(Transactions, ValidationJournalisee) {
    TdmMain& session = Session();
    ASSERT_TRUE(session.AvecJournal());
    EXPECT_TRUE(session.StartTrans(true));
    Renommer(session, QStringLiteral("Lycée Élisée-Reclus"));
    // Still the old name: the change is seen by its own session only, until the commit.
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Lycée d'essai"));
    session.CommitTrans();
    EXPECT_FALSE(session.EnTransaction());
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Lycée Élisée-Reclus"));
    // The order matters: the journal closes the transaction and tests for a conflict while the
    // data can still be rolled back, and it is reset only once they are committed. The tests with
    // failing routines below rely on the same order.
    EXPECT_EQ(Appels(Connexion(session)),
              (QStringList{QStringLiteral("new_transaction"), QStringLiteral("fin_transaction"),
                           QStringLiteral("test_concurrence"), QStringLiteral("RAZ_transaction")}));
    // A lock kept after the commit would make the next commit of another session wait until it
    // times out.
    EXPECT_TRUE(VerrouLibre());
}

TEST_F(Transactions, AnnulationJournalisee) {
    TdmMain& session = Session();
    session.StartTrans(true);
    Renommer(session, QStringLiteral("Annulé"));
    session.RollbackTrans();
    EXPECT_FALSE(session.EnTransaction());
    // Without an open transaction the journal is still told.
    session.RollbackTrans();
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Lycée d'essai"));
    // One rollback with a transaction open and one without leave two rollback_transaction entries.
    // RAZ_transaction has no place on this path.
    EXPECT_EQ(Appels(Connexion(session)),
              (QStringList{QStringLiteral("new_transaction"), QStringLiteral("rollback_transaction"),
                           QStringLiteral("rollback_transaction")}));
}

// A transaction left open is rolled back, with a warning, before the next one starts.
TEST_F(Transactions, DeuxiemeDebutSansFin) {
    TdmMain& session = Session();
    session.StartTrans(true);
    Renommer(session, QStringLiteral("Oublié"));
    session.StartTrans(true);
    // This commit ends the second transaction, which changed nothing. "Oublié" belonged to the
    // first one and went with its rollback.
    session.CommitTrans();
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Lycée d'essai"));
    EXPECT_EQ(Appels(Connexion(session)),
              (QStringList{QStringLiteral("new_transaction"), QStringLiteral("rollback_transaction"),
                           QStringLiteral("new_transaction"), QStringLiteral("fin_transaction"),
                           QStringLiteral("test_concurrence"), QStringLiteral("RAZ_transaction")}));
    // The checks inside the loop run only on a matching line, so a log without the warning would
    // pass them; the count makes it required, and exactly once.
    int avertissements = 0;
    for (const LigneJournal& ligne : m_installation.LignesJournal()) {
        if (ligne.Texte == QStringLiteral("TESMO : Transaction déjà ouverte.")) {
            ++avertissements;
            EXPECT_EQ(ligne.Niveau, TServerLog::NiveauAvertissement);
            EXPECT_EQ(ligne.Emplacement, QStringLiteral(" TdmMain.StartTrans"));
        }
    }
    EXPECT_EQ(avertissements, 1);
}

// Only the server named "localhost" (in any case) works without the journal: no lock, no concurrency test.
TEST_F(Transactions, ServeurLocalSansJournal) {
    for (const QString& serveur : {QStringLiteral("localhost"), QStringLiteral("LocalHost")}) {
        SCOPED_TRACE(serveur.toStdString());
        // The session goes before the server's name changes, so that Session() opens a new one
        // under the new name.
        m_session.reset();
        m_installation.DefinirServeur(serveur);
        TdmMain& session = Session();
        EXPECT_FALSE(session.AvecJournal());
        session.StartTrans(true);
        Renommer(session, QStringLiteral("Local ") + serveur);
        session.CommitTrans();
        EXPECT_EQ(PatronymeValide(), QStringLiteral("Local ") + serveur);
        session.StartTrans(true);
        session.RollbackTrans();
        // One entry comes from the commit and one from the rollback. Each turn has its own
        // connection number, so the calls of the first server name do not appear under the second.
        EXPECT_EQ(Appels(Connexion(session)),
                  (QStringList{QStringLiteral("RAZ_transaction"), QStringLiteral("RAZ_transaction")}));
    }
}

// Two sessions change the same row: the second to commit is refused and keeps nothing of its change.
TEST_F(Transactions, ConflitEntreDeuxSessions) {
    TdmMain& premiere = Session();
    m_autre = m_installation.OuvrirSession(QStringLiteral("Autre"));
    TdmMain& seconde = *m_autre;

    // Both transactions are open before either one writes, so both start from the same state. The
    // second session then commits before the first one writes: otherwise one update would wait for
    // the other's lock on the row instead of reaching the conflict test.
    premiere.StartTrans(true);
    seconde.StartTrans(true);
    Renommer(seconde, QStringLiteral("Changé par l'autre"));
    seconde.CommitTrans();
    Renommer(premiere, QStringLiteral("Changé par moi"));
    try {
        premiere.CommitTrans();
        FAIL() << "the conflict was not detected";
    } catch (const EConcurrence& erreur) {
        EXPECT_EQ(erreur.Message(),
                  QStringLiteral("Les informations que vous manipulez ont été modifiées par un "
                                 "autre utilisateur.\nVeuillez re-essayer"));
    }
    // The refused commit has already rolled back, so the caller has nothing left to undo. After a
    // lock time-out or a failed journal routine, by contrast, the transaction stays open.
    EXPECT_FALSE(premiere.EnTransaction());
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Changé par l'autre"));
    EXPECT_TRUE(VerrouLibre());
    const QStringList appels = Appels(Connexion(premiere));
    // Only the last four calls are compared, those of the refused transaction.
    // rollback_transaction stands where a successful commit has RAZ_transaction.
    EXPECT_EQ(appels.mid(appels.size() - 4),
              (QStringList{QStringLiteral("new_transaction"), QStringLiteral("fin_transaction"),
                           QStringLiteral("test_concurrence"), QStringLiteral("rollback_transaction")}));

    // The next transaction of the refused session starts afresh.
    premiere.StartTrans(true);
    Renommer(premiere, QStringLiteral("Changé par moi"));
    premiere.CommitTrans();
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Changé par moi"));
}

// Another run holds the journal's lock: after five seconds the commit fails, nothing is committed and the
// transaction waits for its caller's rollback.
TEST_F(Transactions, VerrouNonObtenu) {
    TdmMain& session = Session();
    // A named lock belongs to the connection that took it, so it is held through a separate
    // administrator connection, apart from the one used by the helpers.
    QSqlQuery autreRun(TestDatabase::administrateur(QStringLiteral("verrou")));
    // With a wait of 0, GET_LOCK answers at once: 1 when the lock is taken, 0 when someone else
    // has it.
    ASSERT_TRUE(autreRun.exec(QStringLiteral("SELECT GET_LOCK('kelm_journal', 0)")) && autreRun.next());
    ASSERT_EQ(autreRun.value(0).toInt(), 1);

    session.StartTrans(true);
    Renommer(session, QStringLiteral("Jamais validé"));
    try {
        session.CommitTrans();
        FAIL() << "the commit went through without the lock";
    } catch (const EConcurrence&) {
        // Caught on its own so that a conflict fails the test here instead of reaching the handler
        // that checks the time-out's text.
        FAIL() << "a lock time-out is not a conflict";
    } catch (const Exception& erreur) {
        EXPECT_EQ(erreur.Message(),
                  QStringLiteral("Validation de la transaction impossible : délai d'attente dépassé"));
    }
    EXPECT_TRUE(session.EnTransaction());
    session.RollbackTrans();
    // Released only after the rollback, which therefore has to work while another run still holds
    // the lock.
    autreRun.exec(QStringLiteral("SELECT RELEASE_LOCK('kelm_journal')"));
    TestDatabase::fermer(QStringLiteral("verrou"));
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Lycée d'essai"));
    // The time-out comes before the journal is told of the end, so no fin_transaction is recorded.
    EXPECT_FALSE(Appels(Connexion(session)).contains(QStringLiteral("fin_transaction")));
}

// The session's connection ends under a transaction (the server killed it, as a restart does): the commit
// tells a connection lost, not a lock not obtained; the rollback neither hangs nor fails again; the next
// transaction opens the connection again, with the run's lock on its establishment taken back.
TEST_F(Transactions, ConnexionPerdueSousUneTransaction) {
    TdmMain& session = Session();
    session.StartTrans(true);
    ASSERT_TRUE(session.MajNbUtilisateurs(Etablissement, 1));
    session.CommitTrans();
    // Gives the connection that holds the establishment's lock, and the user counter. IS_USED_LOCK
    // answers NULL for a free lock, which reads as 0: (0, 0) means free and unused, (perdue, 1)
    // held by the first connection, and (-1, -1) that the query gave no row.
    const auto tenuPar = [] {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("essai")));
        requete.exec(
            QStringLiteral("SELECT IS_USED_LOCK(CONCAT('ordanel_entree:kelm2016:', '0750001A')), "
                           "(SELECT NB_UTIL_TAVO FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '0750001A')"));
        return requete.next() ? std::pair(requete.value(0).toLongLong(), requete.value(1).toInt())
                              : std::pair(qint64(-1), -1);
    };
    const qint64 perdue = Connexion(session);
    ASSERT_EQ(tenuPar(), std::pair(perdue, 1));

    session.StartTrans(true);
    Renommer(session, QStringLiteral("Jamais validé"));
    QSqlQuery administrateur(TestDatabase::administrateur(QStringLiteral("essai")));
    // The server rolls back the transaction of a killed connection and frees its named locks. The
    // session learns of it only at its next statement, which is the commit below.
    ASSERT_TRUE(administrateur.exec(QStringLiteral("KILL CONNECTION %1").arg(perdue)));
    try {
        session.CommitTrans();
        FAIL() << "the commit went through without its connection";
    } catch (const EMyError& erreur) {
        EXPECT_TRUE(erreur.ConnexionPerdue()) << erreur.ErrorCode() << " " << erreur.Message().toStdString();
    }
    EXPECT_NO_THROW(session.RollbackTrans());
    EXPECT_FALSE(session.EnTransaction());
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Lycée d'essai"));
    EXPECT_TRUE(VerrouLibre());
    // Meanwhile the busy test of another run finds the establishment free and lowers the counter.
    m_autre = m_installation.OuvrirSession(QStringLiteral("Autre"));
    EXPECT_FALSE(m_autre->EtablissementOccupe(Etablissement, false));
    EXPECT_EQ(tenuPar(), std::pair(qint64(0), 0));

    session.StartTrans(true);
    Renommer(session, QStringLiteral("Validé après la reconnexion"));
    session.CommitTrans();
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Validé après la reconnexion"));
    const qint64 nouvelle = Connexion(session);
    EXPECT_NE(nouvelle, perdue);
    // The counter is back at 1 although the test did not raise it again: it was lowered to 0
    // above, so the reconnection restores the count together with the lock.
    EXPECT_EQ(tenuPar(), std::pair(nouvelle, 1));
    EXPECT_TRUE(m_autre->EtablissementOccupe(Etablissement, false));
    EXPECT_GT(session.NouvelIdentifiant(), 0);
    session.StartTrans(true);
    EXPECT_TRUE(session.MajNbUtilisateurs(Etablissement, -1));
    session.CommitTrans();
    // Lowering the counter also gives the lock back: nobody holds it and the count is 0.
    EXPECT_EQ(tenuPar(), std::pair(qint64(0), 0));
}

// The data are committed: a journal that cannot be reset afterwards is logged, not reported as a failure.
TEST_F(Transactions, RemiseAZeroEnEchecApresValidation) {
    TdmMain& session = Session();
    session.StartTrans(true);
    Renommer(session, QStringLiteral("Validé quand même"));
    // The replacement raises an error at each call, with a text that the log is searched for
    // below. RAZ_transaction runs after the data are committed, so the commit itself must still
    // succeed.
    TestDatabase::executerSql(
        QStringLiteral("DROP PROCEDURE RAZ_transaction; "
                       "CREATE PROCEDURE RAZ_transaction() "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'journal indisponible'"));
    EXPECT_NO_THROW(session.CommitTrans());
    EXPECT_FALSE(session.EnTransaction());
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Validé quand même"));
    EXPECT_TRUE(VerrouLibre());
    bool journalise = false;
    for (const LigneJournal& ligne : m_installation.LignesJournal())
        journalise = journalise || (ligne.Niveau == TServerLog::NiveauErreur &&
                                    ligne.Texte.contains(QStringLiteral("journal indisponible")));
    EXPECT_TRUE(journalise);
    // The routine was replaced for the whole database, so the database is rebuilt and the suite's
    // rows are inserted again. The checks above are EXPECT, which go on after a failure, so a
    // failed check still gets here.
    TestDatabase::reinitialiser();
    SetUpTestSuite();
}

// A routine of the journal fails under the lock: the caller gets the server's error, not a time-out nor a
// conflict, with its transaction still open for the rollback, which keeps nothing; the lock is free.
TEST_F(Transactions, EchecDuJournalPendantLaValidation) {
    TdmMain& session = Session();
    session.StartTrans(true);
    Renommer(session, QStringLiteral("Jamais validé"));
    // fin_transaction runs before the data are committed, so here the same error stops the commit,
    // unlike in the previous test.
    TestDatabase::executerSql(
        QStringLiteral("DROP PROCEDURE fin_transaction; "
                       "CREATE PROCEDURE fin_transaction() "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'journal indisponible'"));
    try {
        session.CommitTrans();
        FAIL() << "the commit went through a failed journal";
    } catch (const EConcurrence&) {
        FAIL() << "a failure of the journal is not a conflict";
    } catch (const EMyError& erreur) {
        EXPECT_TRUE(erreur.Message().contains(QStringLiteral("journal indisponible")))
            << erreur.Message().toStdString();
    }
    EXPECT_TRUE(session.EnTransaction());
    EXPECT_TRUE(VerrouLibre());
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Lycée d'essai"));
    session.RollbackTrans();
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Lycée d'essai"));
    // The replaced fin_transaction only raises its error and records nothing, so its absence from
    // the list does not mean that it was not called.
    EXPECT_EQ(Appels(Connexion(session)),
              (QStringList{QStringLiteral("new_transaction"), QStringLiteral("rollback_transaction")}));
    TestDatabase::reinitialiser();
    SetUpTestSuite();
}

TEST_F(Transactions, IdentifiantsDuServeur) {
    TdmMain& session = Session();
    const int premier = session.NouvelIdentifiant();
    const int second = session.NouvelIdentifiant();
    EXPECT_GT(premier, 0);
    // Only the order is checked, not exact values, since these depend on the identifiers drawn
    // before.
    EXPECT_GT(second, premier);
}

// At the end of the run: the open transaction is rolled back, the identifier tables keep only their
// highest identifier, and the journal forgets the run.
TEST_F(Transactions, PurgesDeFin) {
    TestDatabase::executerSql(
        QStringLiteral("DELETE FROM gen_identifiant; INSERT INTO gen_identifiant (ID) VALUES (5), (9), (12); "
                       "DELETE FROM gen_numero_debiteur; "
                       "INSERT INTO gen_numero_debiteur (ID) VALUES (3), (7)"));
    TdmMain& session = Session();
    // Read now, because once the session is destroyed nothing is left to ask for its number.
    const qint64 connexion = Connexion(session);
    session.StartTrans(true);
    Renommer(session, QStringLiteral("Pas validé à la sortie"));
    // Destroying the session is the end of the run: the rollback and the purges happen here.
    m_session.reset();

    QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("essai")));
    // GROUP_CONCAT shows all that is left in one text: without the purge the first would read
    // "5,9,12" instead of "12".
    requete.exec(QStringLiteral("SELECT (SELECT GROUP_CONCAT(ID ORDER BY ID) FROM gen_identifiant), "
                                "(SELECT GROUP_CONCAT(ID ORDER BY ID) FROM gen_numero_debiteur)"));
    ASSERT_TRUE(requete.next());
    EXPECT_EQ(requete.value(0).toString(), QStringLiteral("12"));
    EXPECT_EQ(requete.value(1).toString(), QStringLiteral("7"));
    EXPECT_EQ(PatronymeValide(), QStringLiteral("Lycée d'essai"));
    // vide_journal comes last, after the open transaction is rolled back. It leaves the recorded
    // calls themselves, so they can still be read here.
    EXPECT_EQ(Appels(connexion),
              (QStringList{QStringLiteral("new_transaction"), QStringLiteral("rollback_transaction"),
                           QStringLiteral("vide_journal")}));
}

// The counter goes 0, 1, 0, and a further decrease is refused with false. The test opens no
// transaction, so each change must be visible to the administrator at once.
TEST_F(Transactions, CompteurDUtilisation) {
    TdmMain& session = Session();
    const auto compteur = [] {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("essai")));
        requete.exec(
            QStringLiteral("SELECT NB_UTIL_TAVO FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '0750001A'"));
        return requete.next() ? requete.value(0).toInt() : -1;
    };
    EXPECT_TRUE(session.MajNbUtilisateurs(Etablissement, 1));
    EXPECT_EQ(compteur(), 1);
    EXPECT_TRUE(session.MajNbUtilisateurs(Etablissement, -1));
    EXPECT_EQ(compteur(), 0);
    // Never below zero.
    EXPECT_FALSE(session.MajNbUtilisateurs(Etablissement, -1));
    EXPECT_EQ(compteur(), 0);
    // A null identifier names no establishment; the call answers true all the same, unlike the
    // refused decrease above.
    EXPECT_TRUE(session.MajNbUtilisateurs(QString(), -1));
}

} // namespace
