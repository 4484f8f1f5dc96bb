/*
 * Gives tests their access to the database server whose location and account come from environment
 * variables. Two routes lead there: Qt connections, kept by name and reused, and the mariadb
 * command-line client, which runs whole SQL texts as root through the server's socket. The suite
 * base class reloads the template by the second route before its first test, so the tests of one
 * suite share whatever rows they leave behind.
 */
#include "TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString env(const char* nom) {
    return qEnvironmentVariable(nom);
}

QString socket() {
    return TestDatabase::dossierServeur() + QStringLiteral("/mysqld.sock");
}

bool lancerClient(const QStringList& arguments, const QByteArray& entree, QString* erreur) {
    QProcess client;
    client.setProgram(QStringLiteral("mariadb"));
    // The client accepts --no-defaults only as its first argument; it keeps the option files of
    // the machine from changing the connection.
    client.setArguments(QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket(),
                                    QStringLiteral("-uroot"),
                                    QStringLiteral("--default-character-set=utf8mb4")} +
                        arguments);
    client.start();
    if (!client.waitForStarted()) {
        *erreur = QStringLiteral("mariadb client could not start");
        return false;
    }
    client.write(entree);
    // Closing the channel gives the client its end of input; without it the client would wait for
    // more SQL and the wait below, which has no time limit, would not return.
    client.closeWriteChannel();
    client.waitForFinished(-1);
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        *erreur = QString::fromUtf8(client.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace

bool TestDatabase::disponible() {
    return !env("ORDANEL_TEST_DB_DIR").isEmpty();
}
QString TestDatabase::port() {
    return env("ORDANEL_TEST_DB_PORT");
}
QString TestDatabase::utilisateur() {
    return env("ORDANEL_TEST_DB_USER");
}
QString TestDatabase::motDePasse() {
    return env("ORDANEL_TEST_DB_PASSWORD");
}
QString TestDatabase::dossierServeur() {
    return env("ORDANEL_TEST_DB_DIR");
}

void TestDatabase::reinitialiser() {
    QFile modele(env("ORDANEL_TEST_TEMPLATE"));
    ASSERT_TRUE(modele.open(QIODevice::ReadOnly))
        << "template dump missing: " << modele.fileName().toStdString();
    QString erreur;
    ASSERT_TRUE(lancerClient({}, modele.readAll(), &erreur)) << erreur.toStdString();
}

QSqlDatabase TestDatabase::session(const QString& nom, const QString& base) {
    // Passing false stops database() from opening the connection before the settings below are
    // applied. An existing name is looked up because addDatabase() would replace the connection
    // that bears it.
    QSqlDatabase db = QSqlDatabase::contains(nom) ? QSqlDatabase::database(nom, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nom);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(port().toInt());
    db.setDatabaseName(base);
    db.setUserName(utilisateur());
    db.setPassword(motDePasse());
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_RECONNECT=0"));
    // Settings count only at the next opening: a connection already open stays on its current
    // database, so call fermer() before asking for another base under the same name.
    if (!db.isOpen()) {
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    return db;
}

QSqlDatabase TestDatabase::administrateur(const QString& nom, const QString& base) {
    QSqlDatabase db = QSqlDatabase::contains(nom) ? QSqlDatabase::database(nom, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nom);
    db.setDatabaseName(base);
    db.setUserName(QStringLiteral("root"));
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket());
    if (!db.isOpen()) {
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    return db;
}

void TestDatabase::executerSql(const QString& sql, const QString& base) {
    QString erreur;
    EXPECT_TRUE(lancerClient({base}, sql.toUtf8(), &erreur)) << erreur.toStdString();
}

void TestDatabase::fermer(const QString& nom) {
    if (!QSqlDatabase::contains(nom))
        return;
    // The handle is a temporary that dies with this statement, so none is held here when
    // removeDatabase() runs; Qt warns when a connection is removed while still in use.
    QSqlDatabase::database(nom, false).close();
    QSqlDatabase::removeDatabase(nom);
}

void TestAvecBase::SetUpTestSuite() {
    // Without a server nothing is reloaded, and SetUp() then fails each test with an explanation.
    if (TestDatabase::disponible())
        TestDatabase::reinitialiser();
}

void TestAvecBase::SetUp() {
    // The test command always provides a server: a missing one is a broken run, never a silent skip.
    ASSERT_TRUE(TestDatabase::disponible()) << "no test database server: run the tests through scripts/test";
}

ColonneIllisible::ColonneIllisible(QSqlDatabase connexion, const QString& table, const QString& colonne)
    : m_connexion(std::move(connexion)), m_table(table) {
    // The SELECT still reads the real table, since the temporary one does not exist yet.
    // Afterwards the name means the copy on this connection, so the next two statements leave the
    // real rows alone.
    Executer(QStringLiteral("CREATE TEMPORARY TABLE %1 SELECT * FROM %1").arg(table));
    Executer(QStringLiteral("UPDATE %1 SET %2 = '-999.99'").arg(table, colonne));
    // The value has five digits, two of them decimals, so DOUBLE(5,2) accepts it, yet its text
    // takes seven characters with the sign and the point.
    Executer(QStringLiteral("ALTER TABLE %1 MODIFY %2 DOUBLE(5,2)").arg(table, colonne));
}

ColonneIllisible::~ColonneIllisible() {
    // The word TEMPORARY keeps this from ever dropping the real table.
    Executer(QStringLiteral("DROP TEMPORARY TABLE %1").arg(m_table));
}

void ColonneIllisible::Executer(const QString& sql) {
    QSqlQuery requete(m_connexion);
    EXPECT_TRUE(requete.exec(sql)) << requete.lastError().text().toStdString();
}
