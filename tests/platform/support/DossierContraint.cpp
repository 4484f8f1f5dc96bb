/*
 * Mounts a size-limited tmpfs over a fresh temporary folder when run as root, and keeps in one
 * flag whether that worked, since the read-only switch, its message and the clean-up all branch on
 * it.
 */
#include "DossierContraint.h"

#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

TDossierContraint::TDossierContraint(int kilooctets)
    : m_options(QStringLiteral("size=%1k,mode=0755").arg(kilooctets)) {
    if (geteuid() == 0)
        m_monte = mount("tmpfs", QFile::encodeName(Chemin()).constData(), "tmpfs", 0,
                        m_options.toLatin1().constData()) == 0;
}

// This body runs before the members are destroyed, so the mount is detached, or the owner's rights
// restored, before QTemporaryDir deletes the folder.
TDossierContraint::~TDossierContraint() {
    if (m_monte)
        umount2(QFile::encodeName(Chemin()).constData(), MNT_DETACH);
    else
        QFile::setPermissions(Chemin(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool TDossierContraint::PasserEnLectureSeule() {
    if (m_monte)
        return mount("tmpfs", QFile::encodeName(Chemin()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                     m_options.toLatin1().constData()) == 0;
    // Root bypasses permission bits, so root without a mount gets false here.
    return geteuid() != 0 && QFile::setPermissions(Chemin(), QFile::ReadOwner | QFile::ExeOwner);
}

QString TDossierContraint::RaisonLectureSeule() const {
    return (m_monte ? QStringLiteral("le disque du dossier « %1 » est en lecture seule")
                    : QStringLiteral("le dossier « %1 » n'est pas accessible en écriture"))
        .arg(Chemin());
}
