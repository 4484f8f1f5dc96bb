#pragma once

#include "FichierIni.h"
#include "RacineParametres.h"

#include <QString>

// The machine's registry keys (HKEY_LOCAL_MACHINE), kept in one INI file of the settings folder: each key
// is a section named by its path ("SOFTWARE\Brennor\Kelm"), each value a key of that section.
// A path that begins with a backslash starts from the root; any other is relative to the open key.
class TRegistre {
public:
    explicit TRegistre(const QString& fichier = TRacineParametres::FichierRegistre());

    // Opens a key. An existing key always opens (read-only when the file cannot be written); a missing
    // one opens only when `creer` is true and the file can be written (the key appears with its first
    // value).
    bool OuvrirCle(const QString& cle, bool creer);
    void FermerCle();
    QString CleCourante() const { return m_cle; }

    bool ValeurExiste(const QString& nom) const;
    QString LireTexte(const QString& nom) const; // empty when absent
    // False when the file cannot be written.
    bool EcrireTexte(const QString& nom, const QString& valeur);

private:
    static QString Normaliser(const QString& cle);

    TFichierIni m_fichier;
    QString m_cle; // open key, without leading or trailing backslash; empty: the root
};
