#pragma once

#include "JournalFichier.h"
#include "ServerLog.h"

#include <QList>
#include <QTemporaryDir>

// While it lives, the session's log client (ServerLogGlobal) writes to a log file of its own in a
// throwaway folder, so that tests can read back every line that was logged. The previous client comes
// back at destruction.
class EnregistreurJournal {
public:
    explicit EnregistreurJournal(const QString& utilisateur = QStringLiteral("TESTEUR"));
    ~EnregistreurJournal();
    EnregistreurJournal(const EnregistreurJournal&) = delete;
    EnregistreurJournal& operator=(const EnregistreurJournal&) = delete;

    TServerLog& client() { return m_client; }
    QList<LigneJournal> lignes() const;
    // The only line logged; fails the current test when there is not exactly one.
    LigneJournal unique() const;

private:
    QTemporaryDir m_dossier;
    TServerLog m_client;
    TServerLog* m_precedent;
};
