// Identifiers from the server: GEN_ID() and the purge of the identifier tables at exit.

#include "TestDatabase.h"
#include "support/Requetes.h"

#include <set>

using namespace requetes;

namespace {

class Identifiants : public TestAvecBase {
protected:
    void TearDown() override {
        for (const char* nom : {"a", "b"})
            TestDatabase::fermer(QString::fromLatin1(nom));
    }
};

TEST_F(Identifiants, DeuxSessionsNeRecoiventJamaisLeMemeIdentifiant) {
    QSqlDatabase a = TestDatabase::session(QStringLiteral("a"));
    QSqlDatabase b = TestDatabase::session(QStringLiteral("b"));
    // The demo's own identifiers come before any handed out.
    const qint64 plusGrandDeLaDemo =
        entier(a, QStringLiteral("SELECT MAX(LIGNE_ECRITURE_ID) FROM LIGNES_ECRITURES"));
    ASSERT_TRUE(a.transaction()) << "inside a transaction, as the application asks for them";
    std::set<qint64> vus;
    for (int i = 0; i < 300; ++i) {
        for (QSqlDatabase* s : {&a, &b}) {
            const qint64 id = entier(*s, QStringLiteral("SELECT GEN_ID()"));
            EXPECT_GT(id, plusGrandDeLaDemo);
            EXPECT_TRUE(vus.insert(id).second) << "identifier " << id << " handed out twice";
        }
    }
    // An identifier of a transaction that rolls back is never handed out again.
    a.rollback();
    const qint64 apres = entier(a, QStringLiteral("SELECT GEN_ID()"));
    EXPECT_GT(apres, *vus.rbegin());
}

// The purge the application sends at exit, one batch per table: only the highest identifier stays,
// and the next one still comes after it.
TEST_F(Identifiants, LaPurgeDeSortieNeGardeQueLePlusGrand) {
    for (const char* table : {"gen_identifiant", "gen_numero_debiteur"}) {
        const QString t = QString::fromLatin1(table);
        TestDatabase::executerSql(
            QStringLiteral("DELETE FROM %1; INSERT INTO %1 (ID) VALUES (5), (9), (12);").arg(t));
    }
    QSqlDatabase a = TestDatabase::session(QStringLiteral("a"));
    a.close();
    a.setConnectOptions(QStringLiteral("MYSQL_OPT_RECONNECT=0;CLIENT_MULTI_STATEMENTS"));
    ASSERT_TRUE(a.open());
    EXPECT_TRUE(executer(a, QStringLiteral("SELECT MAX(ID) FROM gen_identifiant INTO @IDG;"
                                           "DELETE FROM gen_identifiant where ID < @IDG")));
    EXPECT_TRUE(executer(a, QStringLiteral("SELECT MAX(ID) FROM gen_numero_debiteur INTO @IDF;"
                                           "DELETE FROM gen_numero_debiteur where ID < @IDF")));
    a.close();
    a.setConnectOptions(QStringLiteral("MYSQL_OPT_RECONNECT=0"));
    ASSERT_TRUE(a.open());
    for (const char* table : {"gen_identifiant", "gen_numero_debiteur"}) {
        const auto reste = lignes(a, QStringLiteral("SELECT ID FROM %1").arg(QString::fromLatin1(table)));
        ASSERT_EQ(reste.size(), 1U) << table;
        EXPECT_EQ(reste[0][0].toLongLong(), 12) << table;
    }
    EXPECT_GT(entier(a, QStringLiteral("SELECT GEN_ID()")), 12);
}

// One user's exit purge never waits on another user's open transaction that took identifiers.
TEST_F(Identifiants, LaPurgeNAttendPasLesTransactionsDesAutres) {
    QSqlDatabase a = TestDatabase::session(QStringLiteral("a"));
    QSqlDatabase b = TestDatabase::session(QStringLiteral("b"));
    ASSERT_TRUE(a.transaction());
    entier(a, QStringLiteral("SELECT GEN_ID()"));
    entier(a, QStringLiteral("SELECT GEN_ID()"));
    // Were the purge to wait, it would fail after one second instead of succeeding.
    executer(b, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1, lock_wait_timeout = 1"));
    EXPECT_TRUE(executer(b, QStringLiteral("SELECT MAX(ID) INTO @IDG FROM gen_identifiant")));
    EXPECT_TRUE(executer(b, QStringLiteral("DELETE FROM gen_identifiant WHERE ID < @IDG")));
    a.rollback();
    EXPECT_EQ(entier(b, QStringLiteral("SELECT COUNT(*) FROM gen_identifiant")), 1);
}

} // namespace
