#include "EFichier.h"

#include <QDir>

EFichier::EFichier(QString fichier, QString message)
    : m_fichier(std::move(fichier)), m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

EFichier EFichier::Echec(const QString& action, const QString& fichier, const QString& raison) {
    QString message =
        action + QStringLiteral(" le fichier « ") + QDir::toNativeSeparators(fichier) + QStringLiteral(" »");
    if (!raison.isEmpty())
        message += QStringLiteral(" : ") + raison;
    return EFichier(fichier, message);
}
