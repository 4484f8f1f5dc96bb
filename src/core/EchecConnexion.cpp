/*
 * Turns the error number of a failed connection into a French reason, naming the server, account
 * or database from the target when that helps the user. RaisonEchecConnexion picks the sentence,
 * and Adresse and Guillemets format the parts. The reasons start in lower case because they are
 * made to follow an introduction ending in a colon.
 */
#include "EchecConnexion.h"

#include "Exceptions.h"

namespace {

// Client library and server error numbers of a connection that fails.
enum : int {
    // An unscoped enum based on int, so that its values serve directly as case labels for
    // ErrorCode().
    AccesBaseRefuse = 1044,
    AccesRefuse = 1045,
    BaseInconnue = 1049,
    PosteNonAutorise = 1130,
    AccesRefuseSocket = 1698,
    TropDeConnexions = 1040,
    SocketInjoignable = 2002,
    ServeurInjoignable = 2003,
    HoteInconnu = 2005,
    ServeurParti = 2006,
    ServeurPerdu = 2013,
};

QString Guillemets(const QString& texte) {
    return QStringLiteral("« ") + texte + QStringLiteral(" »");
}

// Names the socket file only for the exact spelling "localhost" with a socket given. A target
// "serveur1" with port 3306 reads: à l'adresse « serveur1 », port 3306.
QString Adresse(const TCibleConnexion& cible) {
    if (cible.serveur == QLatin1String("localhost") && !cible.socket.isEmpty())
        return QStringLiteral("sur ce poste (fichier ") + Guillemets(cible.socket) + QLatin1Char(')');
    return QStringLiteral("à l'adresse ") + Guillemets(cible.serveur) + QStringLiteral(", port ") +
           QString::number(cible.port);
}

} // namespace

QString RaisonEchecConnexion(const EMyError& erreur, const TCibleConnexion& cible) {
    switch (erreur.ErrorCode()) {
    // Refused at the start or lost later, these four cases call for the same check by the user, so
    // they share one sentence.
    case SocketInjoignable:
    case ServeurInjoignable:
    case ServeurParti:
    case ServeurPerdu:
        return QStringLiteral("le serveur de base de données ne répond pas ") + Adresse(cible) +
               QStringLiteral(". Vérifiez qu'il est démarré et joignable depuis ce poste.");
    // Kept apart from a silent server: here the name itself was not resolved, so the advice is to
    // check its spelling in the settings.
    case HoteInconnu:
        return QStringLiteral("le serveur ") + Guillemets(cible.serveur) +
               QStringLiteral(" est introuvable sur le réseau. Vérifiez son nom dans le fichier "
                              "d'initialisation partagé.");
    // The sentence names the account but leaves open whether the name or the password is wrong, as
    // the server's error does not tell.
    case AccesRefuse:
    case AccesRefuseSocket:
        return QStringLiteral("le serveur refuse l'accès au compte ") + Guillemets(cible.utilisateur) +
               QStringLiteral(" : son nom ou son mot de passe n'est pas celui que le serveur connaît.");
    case AccesBaseRefuse:
        // The server answers so as well for a database that does not exist, to an account that may not
        // see every database.
        return QStringLiteral("la base ") + Guillemets(cible.base) +
               QStringLiteral(" est absente du serveur ") + Guillemets(cible.serveur) +
               QStringLiteral(", ou le compte ") + Guillemets(cible.utilisateur) +
               QStringLiteral(" n'y a pas accès.");
    case PosteNonAutorise:
        return QStringLiteral("le serveur n'accepte pas les connexions venant de ce poste.");
    // Here the server states that the database is missing, so the sentence can be firmer than for
    // AccesBaseRefuse.
    case BaseInconnue:
        return QStringLiteral("la base ") + Guillemets(cible.base) +
               QStringLiteral(" n'existe pas sur le serveur ") + Guillemets(cible.serveur) + QLatin1Char('.');
    case TropDeConnexions:
        return QStringLiteral("le serveur a atteint son nombre maximal de connexions. Réessayez plus tard.");
    // Also takes the code 0 that EMyError::depuis gives when the driver supplied no number.
    default:
        return QStringLiteral("le serveur a répondu par l'erreur n° ") + QString::number(erreur.ErrorCode()) +
               QStringLiteral(" (le détail est dans le journal de l'application).");
    }
}
