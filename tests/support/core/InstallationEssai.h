#pragma once

#include "JournalFichier.h"
#include "UdmMain.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// An installation of the application for one test, pointing at the test database server: a temporary
// settings folder, made the settings root while the object lives, with the registry file (the shared INI
// file's path, the INI file of the last user name, the log file), the shared INI file (SRV 127.0.0.1, TMP the
// test server's transfer folder) and the connection settings (port, password, socket). A test changes what it
// needs before opening a session.
class InstallationEssai {
public:
    InstallationEssai();
    ~InstallationEssai();
    InstallationEssai(const InstallationEssai&) = delete;
    InstallationEssai& operator=(const InstallationEssai&) = delete;

    QString Dossier() const { return m_dossier.path(); }
    QString Fichier(const QString& nom) const { return m_dossier.filePath(nom); }
    QString FichierIniPartage() const { return Fichier(QStringLiteral("tavo.ini")); }
    QString FichierIniLocal() const { return Fichier(QStringLiteral("Ordanel.ini")); }

    // The lines the application logged.
    QList<LigneJournal> LignesJournal() const {
        return TJournalFichier(Fichier(QStringLiteral("ordanel.log"))).Lire();
    }

    // The database server named in the shared INI file ("localhost": the server's socket).
    void DefinirServeur(const QString& serveur);
    void EcrireFichier(const QString& nom, const QByteArray& contenu) const;
    // Writes the registry file anew with these values (an empty one is left out) and the log file.
    void EcrireRegistre(const QString& iniTavo, const QString& fichierIni) const;

    // A central module created and connected as the program does it; fails the test when it cannot.
    std::unique_ptr<TdmMain>
    OuvrirSession(const QString& nomConnexion = QStringLiteral("MyConnection")) const;

private:
    QTemporaryDir m_dossier;
};
