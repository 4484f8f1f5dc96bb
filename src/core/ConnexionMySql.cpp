#include "ConnexionMySql.h"

#include "Exceptions.h"
#include "ModeleModule.h"
#include "UGlobals.h"

#include <QSqlError>
#include <QSqlQuery>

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
    QString options = QStringLiteral("MYSQL_OPT_RECONNECT=0");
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
}
