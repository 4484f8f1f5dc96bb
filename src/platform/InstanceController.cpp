#include "InstanceController.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TInstanceController::TInstanceController(const QString& identifiant, const QString& dossier)
    : m_fichier(QDir(dossier).filePath(identifiant + QStringLiteral(".lock"))), m_verrou(m_fichier) {
    // A running copy's lock never ages into a stale one: only a lock whose process is gone is stale.
    m_verrou.setStaleLockTime(0);
}

bool TInstanceController::PeutDemarrer() {
    if (m_verrou.isLocked())
        return true;
    QDir().mkpath(QFileInfo(m_fichier).absolutePath());
    return m_verrou.tryLock(0);
}

QString TInstanceController::DossierParDefaut() {
    QString dossier = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dossier.isEmpty())
        dossier = QDir::tempPath();
    return dossier;
}
