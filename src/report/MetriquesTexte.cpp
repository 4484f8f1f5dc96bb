/*
 * Measures text with Qt's fonts on a one-pixel image that serves only to carry the resolution.
 * Both public measures go through mesuree(), which builds a font's metrics once; largeur() also
 * caches each width. The caches fill inside const methods without a lock, so one instance must
 * stay on one thread.
 */
#include "MetriquesTexte.h"

#include <cmath>

TMetriquesQt::TMetriquesQt(int pointsParPouce)
    : m_pointsParPouce(pointsParPouce), m_surface(1, 1, QImage::Format_Mono) {
    const int pointsParMetre = static_cast<int>(std::lround(pointsParPouce / 0.0254));
    m_surface.setDotsPerMeterX(pointsParMetre);
    m_surface.setDotsPerMeterY(pointsParMetre);
}

const TMetriquesQt& TMetriquesQt::standard() {
    static const TMetriquesQt metriques;
    return metriques;
}

Longueur TMetriquesQt::versLongueur(double pixels) const {
    // Rounded up so that a box is not narrower than its text: at 1200 dots per inch one pixel is
    // 21.17 thousandths and becomes 22.
    return static_cast<Longueur>(std::ceil(pixels * MilliemesParPouce / m_pointsParPouce));
}

const TMetriquesQt::TPoliceMesuree& TMetriquesQt::mesuree(const TPolice& police) const {
    const QString cle = police.cle();
    auto trouvee = m_polices.find(cle);
    if (trouvee != m_polices.end())
        return trouvee->second;
    QFontMetricsF metriques(police.versQFont(), &m_surface);
    const Longueur hauteur = versLongueur(metriques.height());
    return m_polices.emplace(cle, TPoliceMesuree{metriques, hauteur}).first->second;
}

Longueur TMetriquesQt::largeur(const TPolice& police, const QString& texte) const {
    if (texte.isEmpty())
        return 0;
    const TPoliceMesuree& mesure = mesuree(police);
    QString cle = police.cle();
    // The separator keeps the end of the font key apart from the start of the text.
    cle += u'\x1f';
    cle += texte;
    auto trouvee = m_largeurs.constFind(cle);
    if (trouvee != m_largeurs.constEnd())
        return *trouvee;
    const Longueur largeur = versLongueur(mesure.metriques.horizontalAdvance(texte));
    m_largeurs.insert(cle, largeur);
    return largeur;
}

Longueur TMetriquesQt::hauteurLigne(const TPolice& police) const {
    return mesuree(police).hauteurLigne;
}
