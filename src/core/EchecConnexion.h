#pragma once

#include <QString>

class EMyError;

// What the user is told when a connection to the database server fails: the common causes in French
// (the server does not answer at its address and port, the account is refused, the database is not on
// the server), any other one by its error number. The driver's own text, in English, is for the log.
struct TCibleConnexion {
    QString serveur; // host name, or "localhost" for the server's socket file
    int port = 0;
    QString socket; // the socket file, for "localhost"
    QString base;
    QString utilisateur; // the account; its password is never part of a message
};

QString RaisonEchecConnexion(const EMyError& erreur, const TCibleConnexion& cible);
