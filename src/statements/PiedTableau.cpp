/*
 * Stretches the page footer over the space left under the body just before it prints, so that its
 * rule closes the table.
 */
#include "PiedTableau.h"

#include "Rapport.h"

#include <algorithm>

namespace {

const Longueur HauteurRepos = pouces(0.01);

} // namespace

void TPiedTableau::Installer(TRapport& rapport, Longueur gauche, Longueur largeur) {
    TBande& pied = rapport.piedPage();
    pied.hauteur = HauteurRepos;
    m_trait = pied.ajouter<TTrait>(QStringLiteral("ppLignePied"), gauche, 0, largeur, 0);
    pied.avantImpression = [this, &rapport, &pied](const TEtatImpression& etat) {
        const TFormatPage& format = rapport.format;
        // With paper 297 high, a bottom margin of 10 and a body ending at 200, the footer takes
        // 87; a full page keeps HauteurRepos.
        pied.hauteur =
            std::max(HauteurRepos, format.hauteurPapier() - format.margeBas - etat.positionCourante());
        m_trait->visible = m_apresLigne;
    };
    pied.apresImpression = [&pied](const TEtatImpression&) { pied.hauteur = HauteurRepos; };
}
