#pragma once

#include "ParametresConnexion.h"

#include <QSqlDatabase>
#include <QString>

// How every connection of the application reaches a database of the server: the server of the shared
// INI file, the installation's port (or socket file for "localhost"), the given account and password,
// amounts read exactly, no silent reconnection (it would lose the open transaction), and delays after
// which a server that no longer answers gives the connection error.
void ConfigurerConnexionMySql(QSqlDatabase& connexion, const TParametresConnexion& parametres,
                              const QString& base, const QString& utilisateur, const QString& motDePasse);

// Opens a configured connection at the isolation level of the application's transactions, with a row lock
// wait shorter than the delay of an answer; raises EMyError.
void OuvrirConnexionMySql(QSqlDatabase connexion);
