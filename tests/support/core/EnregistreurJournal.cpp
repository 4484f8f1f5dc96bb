/*
 * Points the global log client at a temporary file and reads that file back for the test. Each
 * object restores the client it found, so nested ones must be destroyed in reverse order of
 * creation.
 */
#include "EnregistreurJournal.h"

#include "UGlobals.h"

#include <gtest/gtest.h>

EnregistreurJournal::EnregistreurJournal(const QString& utilisateur) : m_precedent(ServerLogGlobal) {
    EXPECT_TRUE(m_dossier.isValid());
    m_client.SetFileName(m_dossier.filePath(QStringLiteral("ordanel.log")));
    m_client.User = utilisateur;
    m_client.SetActive(true);
    ServerLogGlobal = &m_client;
}

EnregistreurJournal::~EnregistreurJournal() {
    ServerLogGlobal = m_precedent;
}

QList<LigneJournal> EnregistreurJournal::lignes() const {
    return TJournalFichier(m_client.FichierJournal()).Lire();
}

LigneJournal EnregistreurJournal::unique() const {
    const QList<LigneJournal> lues = lignes();
    if (lues.size() != 1) {
        QStringList textes;
        for (const LigneJournal& ligne : lues)
            textes << ligne.versTexte();
        ADD_FAILURE() << lues.size() << " log lines instead of one: " << textes.join(u'\n').toStdString();
    }
    // After the failure is recorded a value is still returned, the first line or a default one, so
    // the calling test can go on.
    return lues.isEmpty() ? LigneJournal() : lues.first();
}
