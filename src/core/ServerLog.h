#pragma once

#include "JournalFichier.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The log client: five kinds of log lines (user, information, error, system, warning), each with a
// message and a second text (the location, or a detail), written with the user's name to the log file.
// The central data module switches it on at its creation and off at its destruction; lines sent while it
// is off are lost without notice. Logging never fails the caller: a line that cannot be written is lost.
class TServerLog : public QObject {
public:
    explicit TServerLog(QObject* parent = nullptr);
    ~TServerLog() override;

    // The user name written on every line (set after the login).
    QString User;

    bool Active() const { return m_active; }
    void SetActive(bool active);

    // The log file; empty means the default one (FichierJournal).
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName);
    // The file lines go to: FileName, or "ordanel.log" in the user's data folder.
    QString FichierJournal() const;

    // Connects to the log file: when it cannot be written, says so once and stays off.
    void Ouvrir();
    void Fermer();
    // Takes the file named by FileName from now on; says so when it cannot be written.
    void OuvrirFichier();

    // A text that must never reach the log (a password): it is masked wherever it would appear.
    void AjouterSecret(const QString& secret);

    void AddMsgUser(const QString& message, const QString& detail) noexcept;
    void AddMsgInfo(const QString& message, const QString& detail) noexcept;
    void AddMsgError(const QString& message, const QString& detail) noexcept;
    void AddMsgSystem(const QString& message, const QString& detail) noexcept;
    void AddMsgWarning(const QString& message, const QString& detail) noexcept;

    // The level words of the lines.
    static const QString NiveauUtilisateur;
    static const QString NiveauInformation;
    static const QString NiveauErreur;
    static const QString NiveauSysteme;
    static const QString NiveauAvertissement;

private:
    void Ajouter(const QString& niveau, const QString& message, const QString& detail) noexcept;
    QString Masquer(QString texte) const;

    bool m_active = false;
    QString m_fileName;
    std::optional<TJournalFichier> m_journal;
    QStringList m_secrets;
};
