#include "ConnexionMySql.h"

#include "Exceptions.h"
#include "ModeleModule.h"
#include "UGlobals.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A server that stops answering (a cut network, a paused server) gives the connection error within these
// delays, in seconds, instead of holding the application for good; the transaction in progress is then
// lost with the connection, and the server rolls it back. Each is above the longest wait a statement can
// meet on a live server: the journal's lock (5 s) and a row lock (below), so that a wait on a server that
// answers ends with its own error, never as a lost connection.
constexpr int DelaiConnexion = 10;
constexpr int DelaiReponse = 20;
constexpr int AttenteVerrouLigne = 15;

} // namespace

void ConfigurerConnexionMySql(QSqlDatabase& connexion, const TParametresConnexion& parametres,
                              const QString& base, const QString& utilisateur, const QString& motDePasse) {
    // "localhost", in any case, means the server's socket file, which the installation may name; the client
    // library only takes the exact lower-case name for it (any other spelling would be looked up as a host).
    const bool local = ServeurBDD.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    connexion.setHostName(local ? QStringLiteral("localhost") : ServeurBDD);
    connexion.setPort(parametres.Port);
    connexion.setDatabaseName(base);
    connexion.setUserName(utilisateur);
    connexion.setPassword(motDePasse);
    QString options = QStringLiteral("MYSQL_OPT_RECONNECT=0;MYSQL_OPT_CONNECT_TIMEOUT=%1;"
                                     "MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
                          .arg(DelaiConnexion)
                          .arg(DelaiReponse);
    if (local && !parametres.Socket.isEmpty())
        options += QStringLiteral(";UNIX_SOCKET=") + parametres.Socket;
    connexion.setConnectOptions(options);
    // Amounts are DECIMAL columns: read as text and parsed exactly, never through double.
    connexion.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

void OuvrirConnexionMySql(QSqlDatabase connexion) {
    if (!connexion.open())
        throw EMyError::depuis(connexion.lastError());
    QSqlQuery isolation(connexion);
    TdmModeleModule::Executer(isolation,
                              QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    TdmModeleModule::Executer(
        isolation, QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(AttenteVerrouLigne));
}
