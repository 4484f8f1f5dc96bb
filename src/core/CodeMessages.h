#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The message table: numbered entries (1 to NbMessages), each with its kind and its French text, shared
// with the sibling products. The kind decides what GetMessage shows and how GetLog logs (GestionMessages).
// The table is the data file messages/CodeMessages.tsv built into the application.

constexpr int NbMessages = 891;

// The kinds of entries: shown in a dialog, logged, or read only as texts.
extern const QStringList GenresMessages;

struct TEntreeMessage {
    QString Genre;
    QString Texte; // empty when the number is used but its text is not known
};

class TTableMessages {
public:
    // Reads the data file's content: "numero<TAB>genre<TAB>origine<TAB>texte" per line, '#' comments,
    // "\n" for a line break and "\\" for a backslash in the text. A line that is not a valid entry is
    // left out and noted in Erreurs().
    static TTableMessages Lire(const QString& contenu);
    // The data file built into the application (TableMessages() reads it once).
    static TTableMessages LireIntegree();

    // The entry of that number; nullptr when the table has none.
    const TEntreeMessage* Entree(int numero) const;
    QList<int> Numeros() const { return m_entrees.keys(); }
    const QStringList& Erreurs() const { return m_erreurs; }

private:
    QMap<int, TEntreeMessage> m_entrees;
    QStringList m_erreurs;
};

// The application's table: the built-in data file, read once, unless another table was installed.
const TTableMessages& TableMessages();

// Puts another table in place of the built-in one (tests with a small table of their own) and returns the
// previous one; nullptr goes back to the built-in table. The caller keeps ownership.
const TTableMessages* InstallerTableMessages(const TTableMessages* table);
