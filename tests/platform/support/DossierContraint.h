#pragma once

#include <QString>
#include <QTemporaryDir>

// A small folder where writing can be made to fail, to check that a failed write leaves nothing behind.
// As root it is a tmpfs of the given size (a full disk past it) that can be switched to read-only; for
// another user it is a plain folder made read-only by its permissions, and a full disk is not available.
class TDossierContraint {
public:
    explicit TDossierContraint(int kilooctets = 256);
    ~TDossierContraint();
    TDossierContraint(const TDossierContraint&) = delete;
    TDossierContraint& operator=(const TDossierContraint&) = delete;

    bool DisquePleinPossible() const { return m_monte; }
    QString Chemin() const { return m_racine.path(); }
    QString Fichier(const QString& nom) const { return m_racine.filePath(nom); }

    // Returns false when the folder could not be made read-only.
    bool PasserEnLectureSeule();
    // Why a write into the read-only folder fails, as the file layer says it: a read-only disk (root) or a
    // folder closed to writing.
    QString RaisonLectureSeule() const;

private:
    QTemporaryDir m_racine;
    QString m_options;
    bool m_monte = false;
};
