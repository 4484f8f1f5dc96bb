#pragma once

#include <QString>

// The folder that holds the installation's settings: the file that stands for the machine's registry keys,
// the connection settings, and the INI files whose default place is the system folder. Machine-wide by
// default; the environment variable ORDANEL_SETTINGS_ROOT moves it (tests, the demo), and a program may
// fix it at start-up.
class TRacineParametres {
public:
    static QString Dossier(); // absolute, without a trailing '/'
    // Fixes the folder for the rest of the run; an empty text goes back to the variable or the default.
    static void Definir(const QString& dossier);

    static QString FichierRegistre();  // the machine's registry keys
    static QString FichierConnexion(); // database accounts, port, password
    static QString Fichier(const QString& nom);

    static QString VariableEnvironnement() { return QStringLiteral("ORDANEL_SETTINGS_ROOT"); }
    static QString DossierParDefaut() { return QStringLiteral("/etc/ordanel"); }
};
