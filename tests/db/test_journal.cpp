// The server journal as the application drives it: two sessions on the application's account, each
// starting its transactions with new_transaction and committing with valider_transaction(), which runs
// fin_transaction, test_concurrence(), COMMIT and RAZ_transaction under the lock "kelm_journal".

#include "TestDatabase.h"
#include "support/Requetes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>

using namespace requetes;

namespace {

// A session of the application on the main connection, with the journalled transaction protocol.
class Session {
public:
    explicit Session(const QString& nom) : m_nom(nom), m_db(TestDatabase::session(nom)) {}
    ~Session() {
        m_db = QSqlDatabase();
        TestDatabase::fermer(m_nom);
    }

    QSqlDatabase& db() { return m_db; }
    qint64 connexion() { return entier(m_db, QStringLiteral("SELECT CONNECTION_ID()")); }

    void commencer() {
        executer(m_db, QStringLiteral("CALL new_transaction()"));
        EXPECT_TRUE(m_db.transaction()) << m_db.lastError().text().toStdString();
    }

    // The journalled commit, in the application's one call: the answer of test_concurrence(); a positive
    // answer rolled back.
    qint64 valider() {
        const std::vector<QVariantList> issue = lignes(m_db, QStringLiteral("CALL valider_transaction()"));
        if (issue.size() != 1) {
            ADD_FAILURE() << "valider_transaction() answers one row";
            return -1;
        }
        EXPECT_EQ(issue[0][0].toInt(), 1) << "the journal's lock";
        EXPECT_TRUE(issue[0][2].isNull()) << issue[0][2].toString().toStdString();
        return issue[0][1].toLongLong();
    }

    void annuler() {
        m_db.rollback();
        executer(m_db, QStringLiteral("CALL rollback_transaction()"));
    }

    bool modifierTelephone(const QString& etablissement, const QString& telephone) {
        return executer(m_db,
                        QStringLiteral("UPDATE ETABLISSEMENTS SET TELEPHONE = ? WHERE ETABLISSEMENT_ID = ?"),
                        {telephone, etablissement});
    }

    // A row lock that another session holds must not keep a failing test waiting for the server's 50 s.
    void attendreAuPlus(int secondes) {
        executer(m_db, QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(secondes));
    }

private:
    QString m_nom;
    QSqlDatabase m_db;
};

// A session whose work runs on a thread of its own, so that it can wait for a row lock while the test
// goes on; its connection is made, used and closed on that thread. The work answers a number.
class SessionParallele {
public:
    SessionParallele(const QString& nom, std::function<qint64(Session&)> travail) {
        std::promise<qint64> connexion;
        m_connexion = connexion.get_future().share();
        m_resultat = std::async(std::launch::async, [nom, travail = std::move(travail),
                                                     connexion = std::move(connexion)]() mutable {
            Session session(nom);
            session.attendreAuPlus(20);
            connexion.set_value(session.connexion());
            return travail(session);
        });
    }

    qint64 connexion() const { return m_connexion.get(); }
    bool enCours() const {
        return m_resultat.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
    }
    qint64 resultat() { return m_resultat.get(); }

private:
    std::shared_future<qint64> m_connexion;
    std::future<qint64> m_resultat;
};

const QString Tilleuls = QStringLiteral("0690001A");
const QString Parc = QStringLiteral("0690002B");
const QString Erables = QStringLiteral("0690003C");

QString telephone(const QString& etablissement) {
    return valeur(TestDatabase::session(QStringLiteral("lecture")),
                  QStringLiteral("SELECT TELEPHONE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"),
                  {etablissement})
        .toString();
}

qint64 lignesJournal(const QString& table) {
    return entier(TestDatabase::administrateur(QStringLiteral("admin")),
                  QStringLiteral("SELECT COUNT(*) FROM ") + table);
}

// The server's view of a connection's transaction: whether it waits for a row lock, and how many rows
// it changed so far.
bool attendUnVerrou(qint64 connexion) {
    return entier(TestDatabase::administrateur(QStringLiteral("admin")),
                  QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX "
                                 "WHERE trx_mysql_thread_id = ? AND trx_state = 'LOCK WAIT'"),
                  {connexion}) > 0;
}

qint64 rangeesModifiees(qint64 connexion) {
    return entier(TestDatabase::administrateur(QStringLiteral("admin")),
                  QStringLiteral("SELECT trx_rows_modified FROM information_schema.INNODB_TRX "
                                 "WHERE trx_mysql_thread_id = ?"),
                  {connexion});
}

// Gives the other thread the time to reach its lock wait (a few milliseconds, but a loaded machine may
// take longer). The server refreshes its table of transactions only when nobody read it for 100 ms.
bool finitParAttendre(qint64 connexion) {
    for (int essai = 0; essai < 100; ++essai) {
        QThread::msleep(150);
        if (attendUnVerrou(connexion))
            return true;
    }
    return false;
}

class Journal : public TestAvecBase {
protected:
    void TearDown() override {
        TestDatabase::executerSql(
            QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = NULL, TRACER_APPELS = 'N';"));
        TestDatabase::fermer(QStringLiteral("lecture"));
        TestDatabase::fermer(QStringLiteral("admin"));
    }
};

// How the other session writes: in a journalled transaction as the application does, in a transaction
// that is not journalled (a sibling application), or in an autocommitted statement.
enum class Ecriture { Journalisee, HorsJournal, Autocommit };

// What the second committer's test answers, by what the first session did to the row meanwhile.
struct CasConcurrence {
    const char* nom;
    Ecriture ecriture;
    const char* rangeeAutre; // row the other session changes
    bool autreValide;        // the other session commits (else rolls back; an autocommit always commits)
    bool autreAvant;         // the other session's work is over before this transaction begins
    bool conflit;
};

class Concurrence : public Journal, public ::testing::WithParamInterface<CasConcurrence> {};

TEST_P(Concurrence, LeSecondValideurApprendCeQueLAutreAModifie) {
    const CasConcurrence& cas = GetParam();
    Session a(QStringLiteral("a"));
    Session b(QStringLiteral("b"));
    const QString rangeeAutre = QString::fromLatin1(cas.rangeeAutre);

    auto travailDeB = [&] {
        if (cas.ecriture == Ecriture::Autocommit) {
            ASSERT_TRUE(b.modifierTelephone(rangeeAutre, QStringLiteral("04 00 00 00 02")));
            return;
        }
        if (cas.ecriture == Ecriture::Journalisee) {
            b.commencer();
        } else {
            executer(b.db(), QStringLiteral("CALL RAZ_transaction()"));
            ASSERT_TRUE(b.db().transaction());
        }
        ASSERT_TRUE(b.modifierTelephone(rangeeAutre, QStringLiteral("04 00 00 00 02")));
        if (cas.ecriture == Ecriture::HorsJournal)
            ASSERT_TRUE(cas.autreValide ? b.db().commit() : b.db().rollback());
        else if (cas.autreValide)
            EXPECT_EQ(b.valider(), 0) << "the first committer never conflicts";
        else
            b.annuler();
    };
    if (cas.autreAvant)
        travailDeB();
    a.commencer();
    // The snapshot is taken before the other session works.
    EXPECT_FALSE(telephone(Parc).isEmpty());
    if (!cas.autreAvant)
        travailDeB();
    ASSERT_TRUE(a.modifierTelephone(Parc, QStringLiteral("04 00 00 00 01")));
    const qint64 conflits = a.valider();

    if (cas.conflit) {
        EXPECT_GT(conflits, 0);
        EXPECT_NE(telephone(Parc), QStringLiteral("04 00 00 00 01"))
            << "a conflicting transaction is rolled back";
    } else {
        EXPECT_EQ(conflits, 0);
        EXPECT_EQ(telephone(Parc), QStringLiteral("04 00 00 00 01"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Journal, Concurrence,
    ::testing::Values(
        CasConcurrence{"MemeRangee", Ecriture::Journalisee, "0690002B", true, false, true},
        CasConcurrence{"AutreRangee", Ecriture::Journalisee, "0690003C", true, false, false},
        CasConcurrence{"ValideeAvantLeDebut", Ecriture::Journalisee, "0690002B", true, true, false},
        CasConcurrence{"AnnuleeParLAutre", Ecriture::Journalisee, "0690002B", false, false, false},
        CasConcurrence{"HorsJournalValidee", Ecriture::HorsJournal, "0690002B", true, false, true},
        CasConcurrence{"HorsJournalAnnulee", Ecriture::HorsJournal, "0690002B", false, false, false},
        CasConcurrence{"AutocommitPendant", Ecriture::Autocommit, "0690002B", true, false, true},
        CasConcurrence{"AutocommitAvant", Ecriture::Autocommit, "0690002B", true, true, false}),
    [](const ::testing::TestParamInfo<CasConcurrence>& cas) { return std::string(cas.param.nom); });

// A write outside any journalled transaction (an autocommitted statement, or a sibling application
// that does not journal) never fails and counts as a committed change.
TEST_F(Journal, UneEcritureHorsTransactionJournaliseeCompteCommeValidee) {
    Session a(QStringLiteral("a"));
    Session b(QStringLiteral("b"));
    a.commencer();
    EXPECT_FALSE(telephone(Parc).isEmpty());
    ASSERT_TRUE(b.modifierTelephone(Parc, QStringLiteral("04 00 00 00 09"))) << "autocommit";
    executer(b.db(), QStringLiteral("CALL RAZ_transaction()"));
    ASSERT_TRUE(b.db().transaction());
    ASSERT_TRUE(b.modifierTelephone(Erables, QStringLiteral("04 00 00 00 08")));
    ASSERT_TRUE(b.db().commit());

    ASSERT_TRUE(a.modifierTelephone(Parc, QStringLiteral("04 00 00 00 01")));
    ASSERT_TRUE(a.modifierTelephone(Erables, QStringLiteral("04 00 00 00 01")));
    EXPECT_EQ(a.valider(), 2);
    EXPECT_EQ(telephone(Parc), QStringLiteral("04 00 00 00 09"));
}

// A transaction that waits for a row lock holds up nobody else: while B waits for the row A holds, C
// commits a whole journalled transaction on another row, and writes outside any transaction.
TEST_F(Journal, UneAttenteDeVerrouNeRetientPasLesAutresSessions) {
    Session a(QStringLiteral("a"));
    a.commencer();
    ASSERT_TRUE(a.modifierTelephone(Parc, QStringLiteral("04 00 00 00 01")));

    bool bAModifie = false;
    SessionParallele b(QStringLiteral("b"), [&bAModifie](Session& session) {
        session.commencer();
        bAModifie = session.modifierTelephone(Parc, QStringLiteral("04 00 00 00 02"));
        return bAModifie ? session.valider() : -1;
    });
    ASSERT_TRUE(finitParAttendre(b.connexion())) << "B waits for the row A holds";

    Session c(QStringLiteral("c"));
    c.commencer();
    ASSERT_TRUE(c.modifierTelephone(Erables, QStringLiteral("04 00 00 00 03")));
    EXPECT_EQ(c.valider(), 0);
    EXPECT_TRUE(c.modifierTelephone(Tilleuls, QStringLiteral("04 00 00 00 03"))) << "autocommit";
    EXPECT_EQ(telephone(Erables), QStringLiteral("04 00 00 00 03"));
    EXPECT_EQ(telephone(Tilleuls), QStringLiteral("04 00 00 00 03"));
    EXPECT_TRUE(b.enCours()) << "C finished while B was still waiting";

    a.annuler();
    EXPECT_EQ(b.resultat(), 0) << "a change rolled back is no concurrent change";
    EXPECT_TRUE(bAModifie);
    EXPECT_EQ(telephone(Parc), QStringLiteral("04 00 00 00 02"));
}

// An autocommitted statement that changed a row and then waited for another row's lock commits after
// this transaction began, even though it wrote that row before: it counts, also after others purged
// the journal meanwhile.
TEST_F(Journal, UneEcritureEnCoursAuDebutCompteQuandElleEstValideeApres) {
    Session x(QStringLiteral("x"));
    x.commencer();
    ASSERT_TRUE(x.modifierTelephone(Erables, QStringLiteral("04 00 00 00 09")));

    SessionParallele w(QStringLiteral("w"), [](Session& session) {
        // Rows in key order: Parc is changed, then the statement waits for Erables.
        return qint64{session.modifierTelephone(Parc, QStringLiteral("04 00 00 00 02")) &&
                      executer(session.db(),
                               QStringLiteral("UPDATE ETABLISSEMENTS SET TELEPHONE = ? "
                                              "WHERE ETABLISSEMENT_ID IN (?, ?)"),
                               {QStringLiteral("04 00 00 00 03"), Parc, Erables})};
    });
    ASSERT_TRUE(finitParAttendre(w.connexion()));
    ASSERT_GT(rangeesModifiees(w.connexion()), 0) << "the waiting statement changed Parc already";

    Session a(QStringLiteral("a"));
    a.commencer();
    EXPECT_EQ(valeur(a.db(),
                     QStringLiteral("SELECT TELEPHONE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"),
                     {Parc})
                  .toString(),
              QStringLiteral("04 00 00 00 02"))
        << "the snapshot does not see the waiting statement's change";
    x.annuler();
    EXPECT_EQ(w.resultat(), 1);

    Session c(QStringLiteral("c"));
    c.commencer();
    ASSERT_TRUE(c.modifierTelephone(Erables, QStringLiteral("04 00 00 00 04")));
    EXPECT_EQ(c.valider(), 0);

    ASSERT_TRUE(a.modifierTelephone(Parc, QStringLiteral("04 00 00 00 01")));
    EXPECT_EQ(a.valider(), 1);
    EXPECT_EQ(telephone(Parc), QStringLiteral("04 00 00 00 03"));
}

// A purge never waits for a transaction still open, neither at the end of a run nor after a commit,
// when the committer still holds the journal's lock (a transaction waiting for that lock to commit
// would otherwise wait for the purge, and the purge for it): here the row's last committed change is
// one to forget, while an open transaction is changing the row again.
TEST_F(Journal, LaPurgeNAttendJamaisUneTransactionOuverte) {
    Session z(QStringLiteral("z"));
    z.commencer();
    Session c(QStringLiteral("c"));
    c.commencer();
    ASSERT_TRUE(c.modifierTelephone(Erables, QStringLiteral("04 00 00 00 03")));
    EXPECT_EQ(c.valider(), 0) << "kept for z, which began before";
    Session a(QStringLiteral("a"));
    a.commencer();
    ASSERT_TRUE(a.modifierTelephone(Erables, QStringLiteral("04 00 00 00 01")));
    z.annuler();

    Session p(QStringLiteral("p"));
    p.attendreAuPlus(1);
    EXPECT_TRUE(executer(p.db(), QStringLiteral("CALL vide_journal()")));
    EXPECT_TRUE(executer(p.db(), QStringLiteral("SELECT GET_LOCK('kelm_journal', 5)")));
    EXPECT_TRUE(executer(p.db(), QStringLiteral("CALL RAZ_transaction()")));
    EXPECT_TRUE(executer(p.db(), QStringLiteral("SELECT RELEASE_LOCK('kelm_journal')")));
    EXPECT_EQ(a.valider(), 0);
    EXPECT_EQ(telephone(Erables), QStringLiteral("04 00 00 00 01"));
}

// A change committed after this transaction began counts, whatever another connection purged
// meanwhile, also while other transactions were open.
TEST_F(Journal, UnConflitValideResteVuApresUnePurge) {
    Session d(QStringLiteral("d"));
    Session a(QStringLiteral("a"));
    Session t(QStringLiteral("t"));
    executer(d.db(), QStringLiteral("CALL RAZ_transaction()"));
    ASSERT_TRUE(d.db().transaction()) << "a transaction that does not journal";
    ASSERT_TRUE(d.modifierTelephone(Parc, QStringLiteral("04 00 00 00 02")));
    a.commencer();
    ASSERT_TRUE(a.modifierTelephone(Erables, QStringLiteral("04 00 00 00 03")));
    t.commencer();
    EXPECT_FALSE(telephone(Parc).isEmpty());
    ASSERT_TRUE(d.db().commit());

    Session p(QStringLiteral("p"));
    p.attendreAuPlus(1);
    EXPECT_TRUE(executer(p.db(), QStringLiteral("CALL vide_journal()")));
    ASSERT_TRUE(t.modifierTelephone(Parc, QStringLiteral("04 00 00 00 01")));
    EXPECT_GT(t.valider(), 0);
    EXPECT_EQ(telephone(Parc), QStringLiteral("04 00 00 00 02"));
    a.annuler();
}

// Rows of a table keyed on several columns, deleted and inserted again: the same key.
TEST_F(Journal, UneLigneSupprimeeEtRecreeEstLaMemeLigne) {
    Session a(QStringLiteral("a"));
    Session b(QStringLiteral("b"));
    const QVariantList cle{Parc, 10};
    a.commencer();
    b.commencer();
    ASSERT_TRUE(executer(
        b.db(),
        QStringLiteral(
            "UPDATE RAPPELS_RESULTATS SET MONTANT = 1 WHERE ETABLISSEMENT_ID = ? AND TYPE_RESULTAT_ID = ?"),
        cle));
    EXPECT_EQ(b.valider(), 0);
    ASSERT_TRUE(
        executer(a.db(), QStringLiteral("DELETE FROM RAPPELS_RESULTATS WHERE ETABLISSEMENT_ID = ?"), {Parc}));
    ASSERT_TRUE(executer(
        a.db(),
        QStringLiteral(
            "INSERT INTO RAPPELS_RESULTATS (ETABLISSEMENT_ID, TYPE_RESULTAT_ID, MONTANT) VALUES (?, ?, 2)"),
        cle));
    EXPECT_EQ(a.valider(), 1);
}

// A transaction's own rows wait until its commit: another transaction that began before that commit
// sees them as changed after it began, one that begins after does not.
TEST_F(Journal, LesLignesDUneTransactionNeComptentQuApresSaValidation) {
    Session a(QStringLiteral("a"));
    Session b(QStringLiteral("b"));
    Session c(QStringLiteral("c"));
    a.commencer();
    ASSERT_TRUE(a.modifierTelephone(Parc, QStringLiteral("04 00 00 00 01")));
    b.commencer();
    EXPECT_EQ(a.valider(), 0);
    c.commencer();
    ASSERT_TRUE(b.modifierTelephone(Parc, QStringLiteral("04 00 00 00 02")));
    EXPECT_GT(b.valider(), 0);
    ASSERT_TRUE(c.modifierTelephone(Parc, QStringLiteral("04 00 00 00 03")));
    EXPECT_EQ(c.valider(), 0);
}

// Nothing is left behind once every session has ended its transactions and run: the journal does
// not grow over a year of commits.
TEST_F(Journal, RienNeResteQuandToutesLesTransactionsSontFinies) {
    qint64 partie = 0;
    {
        Session a(QStringLiteral("a"));
        Session b(QStringLiteral("b"));
        for (int i = 0; i < 3; ++i) {
            a.commencer();
            ASSERT_TRUE(a.modifierTelephone(Parc, QStringLiteral("04 00 00 00 %1").arg(i)));
            EXPECT_EQ(a.valider(), 0);
            b.commencer();
            ASSERT_TRUE(b.modifierTelephone(Erables, QStringLiteral("04 00 00 00 %1").arg(i)));
            b.annuler();
        }
        // A session that ends with its transaction open leaves pending rows behind.
        Session c(QStringLiteral("c"));
        c.commencer();
        ASSERT_TRUE(c.modifierTelephone(Erables, QStringLiteral("04 00 00 00 07")));
        c.annuler();
        c.commencer();
        partie = c.connexion();
        executer(a.db(), QStringLiteral("CALL vide_journal()"));
        executer(b.db(), QStringLiteral("CALL vide_journal()"));
    }
    // The server forgets a closed connection a moment after the client closed it.
    QSqlDatabase admin = TestDatabase::administrateur(QStringLiteral("admin"));
    for (int essai = 0; essai < 100; ++essai) {
        if (entier(admin, QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"),
                   {partie}) == 0)
            break;
        QThread::msleep(50);
    }
    Session d(QStringLiteral("d"));
    executer(d.db(), QStringLiteral("CALL vide_journal()"));
    EXPECT_EQ(lignesJournal(QStringLiteral("JOURNAL_TRANSACTIONS")), 0);
    EXPECT_EQ(lignesJournal(QStringLiteral("JOURNAL_RANGEES")), 0);
}

// The commit purges what nobody needs any more, once it has released the journal's lock; a reset that
// does not commit (a start without the journal) still purges on its own.
TEST_F(Journal, LaValidationPurgeApresAvoirRelacheLeVerrou) {
    Session a(QStringLiteral("a"));
    executer(a.db(), QStringLiteral("CALL vide_journal()"));
    a.commencer();
    ASSERT_TRUE(a.modifierTelephone(Parc, QStringLiteral("04 00 00 00 01")));
    EXPECT_EQ(a.valider(), 0);
    EXPECT_EQ(lignesJournal(QStringLiteral("JOURNAL_RANGEES")), 0);
    EXPECT_TRUE(valeur(a.db(), QStringLiteral("SELECT @kelm_purge_apres_verrou")).isNull());

    ASSERT_TRUE(a.modifierTelephone(Parc, QStringLiteral("04 00 00 00 02")));
    EXPECT_EQ(lignesJournal(QStringLiteral("JOURNAL_RANGEES")), 1);
    executer(a.db(), QStringLiteral("CALL RAZ_transaction()"));
    EXPECT_EQ(lignesJournal(QStringLiteral("JOURNAL_RANGEES")), 0);
}

// Without a journalled transaction the test answers 0, and RAZ_transaction and rollback_transaction
// (called at a start that does not journal, or after a rollback with nothing open) do no harm.
TEST_F(Journal, SansTransactionJournaliseeLesRoutinesNeFontRien) {
    Session a(QStringLiteral("a"));
    EXPECT_EQ(entier(a.db(), QStringLiteral("SELECT test_concurrence()")), 0);
    EXPECT_TRUE(executer(a.db(), QStringLiteral("CALL rollback_transaction()")));
    EXPECT_TRUE(executer(a.db(), QStringLiteral("CALL RAZ_transaction()")));
    EXPECT_TRUE(executer(a.db(), QStringLiteral("CALL fin_transaction()")));
    EXPECT_TRUE(executer(a.db(), QStringLiteral("CALL vide_journal()")));
}

TEST_F(Journal, LesCrochetsDEssaiForcentLaReponseEtTracentLesAppels) {
    Session a(QStringLiteral("a"));
    a.commencer();
    ASSERT_TRUE(a.modifierTelephone(Parc, QStringLiteral("04 00 00 00 01")));
    EXPECT_EQ(a.valider(), 0) << "both hooks are off after a reload";

    TestDatabase::executerSql(
        QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = 1, TRACER_APPELS = 'O';"));
    a.commencer();
    ASSERT_TRUE(a.modifierTelephone(Parc, QStringLiteral("04 00 00 00 02")));
    EXPECT_EQ(a.valider(), 1);
    EXPECT_EQ(telephone(Parc), QStringLiteral("04 00 00 00 01"));
    a.commencer();
    entier(a.db(), QStringLiteral("SELECT GEN_ID()"));
    a.annuler();
    executer(a.db(), QStringLiteral("CALL vide_journal()"));

    QStringList appels;
    for (const QVariantList& l :
         lignes(TestDatabase::administrateur(QStringLiteral("admin")),
                QStringLiteral("SELECT ROUTINE FROM JOURNAL_APPELS WHERE CONNEXION_ID = ? ORDER BY APPEL_ID"),
                {a.connexion()}))
        appels << l[0].toString();
    EXPECT_EQ(appels, (QStringList{QStringLiteral("new_transaction"), QStringLiteral("fin_transaction"),
                                   QStringLiteral("test_concurrence"), QStringLiteral("rollback_transaction"),
                                   QStringLiteral("new_transaction"), QStringLiteral("GEN_ID"),
                                   QStringLiteral("rollback_transaction"), QStringLiteral("vide_journal")}));
}

// The lock of the journalled commit: a second committer waits 5 seconds, then gives up with 0.
TEST_F(Journal, LeVerrouDuJournalFaitAttendrePuisEchouer) {
    Session a(QStringLiteral("a"));
    Session b(QStringLiteral("b"));
    ASSERT_EQ(entier(a.db(), QStringLiteral("SELECT GET_LOCK('kelm_journal', 5)")), 1);
    EXPECT_EQ(entier(b.db(), QStringLiteral("SELECT IS_USED_LOCK('kelm_journal')")), a.connexion());
    EXPECT_EQ(entier(b.db(), QStringLiteral("SELECT GET_LOCK('kelm_journal', 5)")), 0);
    EXPECT_EQ(entier(a.db(), QStringLiteral("SELECT RELEASE_LOCK('kelm_journal')")), 1);
    EXPECT_EQ(entier(b.db(), QStringLiteral("SELECT GET_LOCK('kelm_journal', 5)")), 1);
    EXPECT_EQ(entier(b.db(), QStringLiteral("SELECT RELEASE_LOCK('kelm_journal')")), 1);
}

} // namespace
