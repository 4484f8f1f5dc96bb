#pragma once

#include <QString>
#include <QStringList>

// A zip archive of whole files, each stored under its bare name and deflated at level 9. The archive is
// built under a temporary name of its folder and takes its own name only once complete, replacing the
// previous archive: a failure (missing file, full disk, folder that cannot be written) raises EFichier and
// never leaves a truncated archive where the user expects a good one.
class TArchiveZip {
public:
    explicit TArchiveZip(QString chemin) : m_chemin(std::move(chemin)) {}

    const QString& Chemin() const { return m_chemin; }

    // Two files of the same name cannot share the archive.
    void AjouterFichier(const QString& chemin);
    void Ecrire() const;

private:
    QString m_chemin;
    QStringList m_fichiers;
};
