#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A file that cannot be read, written, copied or archived. The message is French and names the file, so
// that the layers above can show it as it stands; Fichier() gives the path alone for their own texts.
class EFichier : public std::exception {
public:
    EFichier(QString fichier, QString message);

    const QString& Fichier() const { return m_fichier; }
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    // "<action> le fichier « <path> »", followed by " : <raison>" when a reason is given.
    static EFichier Echec(const QString& action, const QString& fichier, const QString& raison = {});

private:
    QString m_fichier;
    QString m_message;
    QByteArray m_utf8;
};
