#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// One line of the application's log file: moment, level, user, location and text, separated by tabs.
// Tabs, line breaks and backslashes inside a field are written as \t, \n, \r and \\, so that every message
// stays on one line.
struct LigneJournal {
    QDateTime Moment;
    QString Niveau;
    QString Utilisateur;
    QString Emplacement;
    QString Texte;

    QString versTexte() const;
    // The line read back; nothing for a line that is not of this form.
    static std::optional<LigneJournal> depuisTexte(QStringView ligne);
};

// Appends lines to one log file, opened for each line so that a crash loses nothing and the file can be
// moved away while the application runs. Never throws: a failure is only reported by the result.
class TJournalFichier {
public:
    explicit TJournalFichier(QString chemin) : m_chemin(std::move(chemin)) {}

    const QString& Chemin() const { return m_chemin; }

    // Creates the file's folder when missing and checks that the file opens for appending.
    bool Preparer() const noexcept;
    bool Ecrire(const LigneJournal& ligne) const noexcept;
    // Every well-formed line of the file, oldest first.
    QList<LigneJournal> Lire() const;

    // "ordanel.log" in the user's data folder of the application.
    static QString CheminParDefaut();

private:
    QString m_chemin;
};
