/*
 * Keeps a current key as a path and turns each read or write of a value into one on the INI
 * section of that name; with no key open, reads are empty and writes fail.
 */
#include "Registre.h"

#include <QStringList>

TRegistre::TRegistre(const QString& fichier) : m_fichier(fichier) {}

QString TRegistre::Normaliser(const QString& cle) {
    return cle.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

bool TRegistre::OuvrirCle(const QString& cle, bool creer) {
    QString chemin = Normaliser(cle);
    // With "A\B" open, "C" becomes "A\B\C" but "\C" becomes "C".
    if (!cle.startsWith(QLatin1Char('\\')) && !m_cle.isEmpty() && !chemin.isEmpty())
        chemin = m_cle + QLatin1Char('\\') + chemin;
    if (!chemin.isEmpty() && !m_fichier.SectionExiste(chemin) && !(creer && m_fichier.Modifiable()))
        return false;
    // Set only on success: a refused key leaves the former one open.
    m_cle = chemin;
    return true;
}

void TRegistre::FermerCle() {
    m_cle.clear();
}

bool TRegistre::ValeurExiste(const QString& nom) const {
    return !m_cle.isEmpty() && m_fichier.ValeurExiste(m_cle, nom);
}

QString TRegistre::LireTexte(const QString& nom) const {
    return m_cle.isEmpty() ? QString() : m_fichier.LireTexte(m_cle, nom);
}

bool TRegistre::EcrireTexte(const QString& nom, const QString& valeur) {
    return !m_cle.isEmpty() && m_fichier.EcrireTexte(m_cle, nom, valeur);
}
