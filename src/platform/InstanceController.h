#pragma once

#include <QLockFile>
#include <QString>

// One copy of the application per user session: the first copy holds a lock file named after the
// instance identifier in the user's runtime folder until it ends. A lock left by a copy that crashed
// belongs to no running process and does not block the next start.
class TInstanceController {
public:
    explicit TInstanceController(const QString& identifiant, const QString& dossier = DossierParDefaut());

    // True, and the lock is held until this object goes, when no other copy holds it.
    bool PeutDemarrer();
    QString FichierVerrou() const { return m_fichier; }

    static QString DossierParDefaut();

private:
    QString m_fichier;
    QLockFile m_verrou;
};
