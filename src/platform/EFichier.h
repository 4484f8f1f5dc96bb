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

    // "<action> <objet> « <path> »", followed by " : <raison>" when a reason is given.
    static EFichier Echec(const QString& action, const QString& fichier, const QString& raison = {},
                          const QString& objet = QStringLiteral("le fichier"));

    // Why `fichier` could not be created or written, in French: a full disk, a disk or a folder that does
    // not take writing, a missing folder. `taille` is what was to be written (-1 when unknown) and
    // `erreurSysteme` the system's error number of the failure (0 when unknown): the system's own texts
    // are English, and the file layer's sometimes say only "Unknown error".
    static QString RaisonEcriture(const QString& fichier, qint64 taille, int erreurSysteme);

private:
    QString m_fichier;
    QString m_message;
    QByteArray m_utf8;
};
