#include "DossierPrive.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why the folder `infos` describes may not be used; empty when it may.
QString Refus(const struct stat& infos) {
    if (S_ISLNK(infos.st_mode))
        return QStringLiteral("c'est un lien symbolique");
    if (!S_ISDIR(infos.st_mode))
        return QStringLiteral("ce n'est pas un dossier");
    if (infos.st_uid != geteuid())
        return QStringLiteral("il appartient à un autre utilisateur");
    if ((infos.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("d'autres utilisateurs peuvent y accéder");
    return {};
}

QString RaisonSysteme(int erreur) {
    switch (erreur) {
    case EACCES:
    case EPERM:
        return QStringLiteral("droits insuffisants");
    case EROFS:
        return QStringLiteral("disque en lecture seule");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disque plein");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("un dossier du chemin manque");
    default:
        return QStringLiteral("erreur système %1").arg(erreur);
    }
}

QString Nom(const QString& chemin) {
    return QDir::toNativeSeparators(QDir::cleanPath(chemin));
}

// Opens the folder without following a link in its last name, and checks what was opened: -1 when it
// may not be used.
int OuvrirVerifie(const QByteArray& chemin) {
    const int dossier = open(chemin.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dossier < 0)
        return -1;
    struct stat infos {};
    if (fstat(dossier, &infos) != 0 || !Refus(infos).isEmpty()) {
        close(dossier);
        return -1;
    }
    return dossier;
}

} // namespace

QString TDossierPrive::Preparer(const QString& chemin) {
    const QString propre = QDir::cleanPath(chemin);
    const QString parent = QDir(propre).absolutePath().section(QLatin1Char('/'), 0, -2);
    if (!parent.isEmpty() && !QDir().mkpath(parent))
        return QStringLiteral("Impossible de créer le dossier « %1 ».").arg(Nom(parent));
    const QByteArray nom = QFile::encodeName(propre);
    // Created here, it is the user's: mkdir never follows a link in the last name, and fails when
    // anything already has that name.
    if (mkdir(nom.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QStringLiteral("Impossible de créer le dossier « %1 » : %2.")
            .arg(Nom(propre), RaisonSysteme(errno));
    struct stat infos {};
    if (lstat(nom.constData(), &infos) != 0)
        return QStringLiteral("Impossible de lire le dossier « %1 » : %2.")
            .arg(Nom(propre), RaisonSysteme(errno));
    const QString refus = Refus(infos);
    if (!refus.isEmpty())
        return QStringLiteral("Le dossier « %1 » ne peut pas servir de dossier de travail : %2. Supprimez-le "
                              "ou faites-le supprimer, puis relancez l'application.")
            .arg(Nom(propre), refus);
    return {};
}

void TDossierPrive::Vider(const QString& chemin, const QString& motif) {
    const QByteArray nom = QFile::encodeName(QDir::cleanPath(chemin));
    const int dossier = OuvrirVerifie(nom);
    if (dossier < 0)
        return;
    const QRegularExpression filtre(QRegularExpression::wildcardToRegularExpression(motif));
    // The listing reads a duplicate of the descriptor: closing it would close ours too.
    const int lecture = dup(dossier);
    DIR* entrees = lecture < 0 ? nullptr : fdopendir(lecture);
    if (entrees) {
        while (const dirent* entree = readdir(entrees)) {
            const QString fichier = QFile::decodeName(entree->d_name);
            if (!filtre.match(fichier).hasMatch())
                continue;
            struct stat infos {};
            if (fstatat(dossier, entree->d_name, &infos, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISREG(infos.st_mode) || S_ISLNK(infos.st_mode))
                unlinkat(dossier, entree->d_name, 0);
        }
        closedir(entrees);
    } else if (lecture >= 0) {
        close(lecture);
    }
    close(dossier);
    // Only when nothing else is left in it; rmdir never follows a link either.
    rmdir(nom.constData());
}
