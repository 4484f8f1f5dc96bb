/*
 * Reads and writes INI text values through one QSettings object, translating a section and a key
 * into the slash-separated path it expects. Lookups call sync() first, so changes another process
 * made to the file are seen. Writing prepares the file if needed, sets the value, then syncs and
 * reports the resulting status.
 */
#include "FichierIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TFichierIni::TFichierIni(const QString& fichier)
    : m_fichier(fichier), m_settings(fichier, QSettings::IniFormat) {}

bool TFichierIni::Existe() const {
    return QFileInfo(m_fichier).isFile();
}

bool TFichierIni::Modifiable() const {
    return m_settings.isWritable();
}

bool TFichierIni::EstSectionGenerale(const QString& section) {
    return section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
}

// "Kelm\USER" becomes "Kelm/USER" and "\Kelm\" becomes "Kelm". A section made only of separators
// ends up empty, which the callers treat as the file's top level.
QString TFichierIni::Groupe(const QString& section) {
    QString groupe = section;
    groupe.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (groupe.startsWith(QLatin1Char('/')))
        groupe.remove(0, 1);
    while (groupe.endsWith(QLatin1Char('/')))
        groupe.chop(1);
    return groupe;
}

QString TFichierIni::Chemin(const QString& section, const QString& cle) const {
    if (EstSectionGenerale(section) || Groupe(section).isEmpty())
        return cle;
    return Groupe(section) + QLatin1Char('/') + cle;
}

bool TFichierIni::SectionExiste(const QString& section) const {
    m_settings.sync();
    // Only keys count at the top level: its child groups are the other sections, which say nothing
    // about this one.
    if (EstSectionGenerale(section) || Groupe(section).isEmpty())
        return !m_settings.childKeys().isEmpty();
    m_settings.beginGroup(Groupe(section));
    const bool existe = !m_settings.childKeys().isEmpty() || !m_settings.childGroups().isEmpty();
    // Must match the beginGroup above, or later lookups on the shared m_settings would be relative
    // to this section.
    m_settings.endGroup();
    return existe;
}

bool TFichierIni::ValeurExiste(const QString& section, const QString& cle) const {
    m_settings.sync();
    return m_settings.contains(Chemin(section, cle));
}

QString TFichierIni::LireTexte(const QString& section, const QString& cle, const QString& defaut) const {
    m_settings.sync();
    const QVariant valeur = m_settings.value(Chemin(section, cle));
    if (!valeur.isValid())
        return defaut;
    // QSettings splits an unquoted value at its commas: a,b arrives as a list of two and is
    // returned as "a, b".
    if (valeur.typeId() == QMetaType::QStringList)
        return valeur.toStringList().join(QLatin1String(", "));
    return valeur.toString();
}

bool TFichierIni::EcrireTexte(const QString& section, const QString& cle, const QString& valeur) {
    if (!m_settings.isWritable())
        return false;
    // Created readable by its owner only (settings may hold accounts and paths nobody else needs); an
    // existing file keeps its rights, which the writing of the settings preserves.
    if (!QFileInfo::exists(m_fichier)) {
        QDir().mkpath(QFileInfo(m_fichier).absolutePath());
        QFile nouveau(m_fichier);
        // NewOnly makes the open fail if the file has appeared since the test above, so existing
        // content is never truncated here.
        if (!nouveau.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            return false;
    }
    m_settings.setValue(Chemin(section, cle), valeur);
    // setValue only changes the value in memory; sync() writes the file, and status() is
    // meaningful only after it.
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}
