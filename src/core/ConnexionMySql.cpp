#include "ConnexionMySql.h"

#include "Exceptions.h"
#include "ModeleModule.h"
#include "UGlobals.h"

#include <QSqlError>
#include <QSqlQuery>

void ConfigurerConnexionMySql(QSqlDatabase& connexion, const TParametresConnexion& parametres,
                              const QString& base, const QString& utilisateur, const QString& motDePasse) {
    connexion.setHostName(ServeurBDD);
    connexion.setPort(parametres.Port);
    connexion.setDatabaseName(base);
    connexion.setUserName(utilisateur);
    connexion.setPassword(motDePasse);
    QString options = QStringLiteral("MYSQL_OPT_RECONNECT=0");
    // "localhost" means the server's socket file, which the installation may name.
    if (ServeurBDD.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 &&
        !parametres.Socket.isEmpty())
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
