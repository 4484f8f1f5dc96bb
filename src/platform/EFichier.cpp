/*
 * Builds the exception that file operations throw and works out, in French, why a write failed.
 * RaisonEcriture combines the system's error number with what the folder and its disk show at the
 * time of the call. Its text is meant to be the reason given to Echec, which assembles the whole
 * message around the path.
 */
#include "EFichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <unistd.h>

// The UTF-8 copy is made from m_message because the parameter has already been moved from; this
// relies on m_message being declared before m_utf8. what() can then return a pointer that lives as
// long as the exception.
EFichier::EFichier(QString fichier, QString message)
    : m_fichier(std::move(fichier)), m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

EFichier EFichier::Echec(const QString& action, const QString& fichier, const QString& raison,
                         const QString& objet) {
    QString message = action + QLatin1Char(' ') + objet + QStringLiteral(" « ") +
                      QDir::toNativeSeparators(fichier) + QStringLiteral(" »");
    if (!raison.isEmpty())
        message += QStringLiteral(" : ") + raison;
    return EFichier(fichier, message);
}

QString EFichier::RaisonEcriture(const QString& fichier, qint64 taille, int erreurSysteme) {
    const QString dossier = QFileInfo(fichier).absolutePath();
    const QString nomDossier =
        QStringLiteral("« ") + QDir::toNativeSeparators(dossier) + QStringLiteral(" »");
    // Tested first: the access() check below also fails on a missing folder and would blame its
    // rights.
    if (!QFileInfo(dossier).isDir())
        return QStringLiteral("le dossier %1 n'existe pas").arg(nomDossier);
    const QStorageInfo disque(dossier);
    // With a taille of -1 the free space is not compared, so only the error number can reveal a
    // full disk.
    const bool plein = erreurSysteme == ENOSPC || erreurSysteme == EDQUOT ||
                       (taille >= 0 && disque.isValid() && disque.bytesAvailable() < taille);
    if (plein)
        return QStringLiteral("le disque est plein");
    if (erreurSysteme == EROFS || (disque.isValid() && disque.isReadOnly()))
        return QStringLiteral("le disque du dossier %1 est en lecture seule").arg(nomDossier);
    if (access(QFile::encodeName(dossier).constData(), W_OK) != 0 || erreurSysteme == EACCES ||
        erreurSysteme == EPERM)
        return QStringLiteral("le dossier %1 n'est pas accessible en écriture").arg(nomDossier);
    switch (erreurSysteme) {
    case EFBIG:
        return QStringLiteral("le fichier dépasse la taille permise");
    case EIO:
        return QStringLiteral("le disque a signalé une erreur d'entrée-sortie");
    case EISDIR:
        return QStringLiteral("un dossier porte ce nom");
    default:
        return QStringLiteral("le système n'a pas pu l'écrire");
    }
}
