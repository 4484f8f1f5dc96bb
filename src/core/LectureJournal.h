#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

// What a screen read, for the server's journal: the moment of the reading and the rows it showed. A save
// started from it (`TdmMain::StartTrans(lecture)`) is refused with `EConcurrence` when another run changed
// or deleted one of those rows after the reading, however long ago, whether the save writes that row or
// not. After a save that went through, the reading stands where the save began, so that the screen can
// save again what it still shows. Without the journal (a local server) it only keeps its rows.
class TLectureJournal {
public:
    TLectureJournal() = default;
    ~TLectureJournal();
    TLectureJournal(const TLectureJournal&) = delete;
    TLectureJournal& operator=(const TLectureJournal&) = delete;

    // Before the screen reads: a new moment, and no rows yet. Made inside a transaction (a document
    // printed in another's transaction), it is no reading, and a save started from it is refused.
    void Ouvrir();
    // A row the screen shows: its table (one the journal follows) and its key's values in the order of
    // the key's columns (db/tables-journalisees.txt).
    void Noter(const QString& table, const QVariantList& cle);
    // A group of rows whose count or total the screen shows: a save that adds or removes a row of it notes
    // the group too (`NoterGroupe`), so that a reading of the group before that save is refused.
    void NoterGroupe(const QString& groupe, const QVariantList& cle);
    // The screen is closed: the server keeps nothing more for it.
    void Fermer();

    quint64 Id() const { return m_id; }
    // By table, the keys of the rows shown, as the journal writes them.
    const QMap<QString, QStringList>& Rangees() const { return m_rangees; }

    // A row key as the journal's triggers write it: the values joined by '|'.
    static QString Cle(const QVariantList& valeurs);
    // The journal's name of a group of rows (`groupe` is a name of the code, never a table's).
    static QString TableGroupe(const QString& groupe);

private:
    quint64 m_id = 0;
    QMap<QString, QStringList> m_rangees;
};
