#pragma once

#include "RacineParametres.h"

#include <QString>

// How the application reaches its databases: settings of the installation (connexion.ini in the settings
// folder, section [Base]), each with the application's default. The password has no default; it is only
// handed to the database driver, never shown or logged.
struct TParametresConnexion {
    int Port = 3306;
    QString Base = QStringLiteral("kelm2016");
    QString Utilisateur = QStringLiteral("DARAVEDI2016");
    QString MotDePasse;
    // The server's socket file, used when the server is named "localhost" (which means a local socket).
    QString Socket;
    // First letters of the imported budget databases' accounts ("LURV16A" and the establishment).
    QString PrefixeUtilisateurLurv = QStringLiteral("LURV");
    // The administrative account, whose password is derived from the installation's data.
    QString UtilisateurAdministration = QStringLiteral("QarInst");

    // A port out of range or an empty account makes the settings unusable.
    bool Valides() const;

    static TParametresConnexion Lire(const QString& fichier = TRacineParametres::FichierConnexion());
};
