#pragma once

#include <QSettings>
#include <QString>

// An INI file read and written as the original's INI files were: sections and keys, text values. Section
// names may hold backslashes ("Kelm\USER"), which become nested groups of the file. A section named
// "GENERAL" (in any case) is the file's top level: that is where Qt keeps the [General] section.
// A value written by hand with unquoted commas reads back with ", " between its parts.
class TFichierIni {
public:
    explicit TFichierIni(const QString& fichier);
    TFichierIni(const TFichierIni&) = delete;
    TFichierIni& operator=(const TFichierIni&) = delete;

    QString NomFichier() const { return m_fichier; }
    bool Existe() const;
    bool Modifiable() const;

    bool SectionExiste(const QString& section) const;
    bool ValeurExiste(const QString& section, const QString& cle) const;
    QString LireTexte(const QString& section, const QString& cle, const QString& defaut = {}) const;
    // False when the file cannot be written.
    bool EcrireTexte(const QString& section, const QString& cle, const QString& valeur);

private:
    static bool EstSectionGenerale(const QString& section);
    static QString Groupe(const QString& section);
    QString Chemin(const QString& section, const QString& cle) const;

    QString m_fichier;
    mutable QSettings m_settings;
};
