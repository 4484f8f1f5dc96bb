/*
 * Measures what a page really draws and works out the scale and shift that bring it inside the
 * printable area. EtendueItem gives the extent of one item, EtenduePage unites them, and
 * CadrageImprimable compares the result with ZoneImprimable. Content that already fits gets the
 * default frame, with scale 1 and no shift.
 */
#include "ZoneImprimable.h"

#include <algorithm>

namespace {

// A null rectangle means that the item draws nothing, such as an empty text without a background;
// EtenduePage leaves it out.
QRectF EtendueItem(const TItemPlace& item, const IMetriquesTexte& metriques) {
    switch (item.type) {
    case TItemPlace::Type::Texte: {
        QRectF cadre(item.x, item.y, item.largeur, item.hauteur);
        if (item.texte.isEmpty())
            return item.fond.isValid() ? cadre : QRectF();
        // Texts are drawn unclipped, aligned in their box: one wider than its box overflows it.
        const double largeur = metriques.largeur(item.police, item.texte);
        // In a box at x 1000 and 5000 wide, a text 7000 wide starts at -1000 when right-aligned
        // (1000 + 5000 - 7000) and at 0 when centred (1000 - 2000 / 2).
        double gauche = item.x;
        if (item.alignement & Qt::AlignRight)
            gauche = item.x + item.largeur - largeur;
        else if (item.alignement & Qt::AlignHCenter)
            gauche = item.x + (item.largeur - largeur) / 2.0;
        const QRectF texte(gauche, item.y, largeur, std::max<double>(item.hauteur, 1));
        return item.fond.isValid() ? cadre.united(texte) : texte;
    }
    case TItemPlace::Type::Trait: {
        // A rule as thick as it is drawn, about its line.
        const double demi = std::max<double>(item.epaisseur, 1) / 2.0;
        // The ends are sorted because a rule may run leftwards or upwards, and a rectangle with
        // negative sides would spoil the union.
        return QRectF(QPointF(std::min(item.x, item.droite()), std::min(item.y, item.bas())),
                      QPointF(std::max(item.x, item.droite()), std::max(item.y, item.bas())))
            .adjusted(-demi, -demi, demi, demi);
    }
    case TItemPlace::Type::Rectangle:
    case TItemPlace::Type::Ellipse: {
        const double demi = item.epaisseur / 2.0;
        return QRectF(item.x, item.y, item.largeur, item.hauteur).adjusted(-demi, -demi, demi, demi);
    }
    }
    return {};
}

} // namespace

QRectF TCadrage::place(const QRectF& modele) const {
    return {x(modele.left()), y(modele.top()), echelle * modele.width(), echelle * modele.height()};
}

QRectF EtenduePage(const TPageRapport& page, const IMetriquesTexte& metriques) {
    QRectF etendue;
    for (const TItemPlace& item : page.items) {
        const QRectF extent = EtendueItem(item, metriques);
        // isNull, not isEmpty: only an extent with both sides zero is skipped, and the first one
        // kept starts the union.
        if (!extent.isNull())
            etendue = etendue.isNull() ? extent : etendue.united(extent);
    }
    return etendue;
}

QRectF ZoneImprimable(const TFormatPage& format, const TMargesImpression& marges) {
    const double gauche = std::max(marges.gauche, MargeImprimableMinimale);
    const double haut = std::max(marges.haut, MargeImprimableMinimale);
    const double droite = std::max(marges.droite, MargeImprimableMinimale);
    const double bas = std::max(marges.bas, MargeImprimableMinimale);
    return QRectF(QPointF(gauche, haut),
                  QPointF(format.largeurPapier() - droite, format.hauteurPapier() - bas));
}

TCadrage CadrageImprimable(const TPageRapport& page, const TMargesImpression& marges,
                           const IMetriquesTexte& metriques) {
    const QRectF contenu = EtenduePage(page, metriques);
    const QRectF zone = ZoneImprimable(page.format, marges);
    TCadrage cadrage;
    if (contenu.isNull() || zone.contains(contenu))
        return cadrage;
    // With an area from 10000 to 200000 across and content from 5000 to 205000, the scale is
    // 190000 / 200000 = 0.95 if the height allows it. The 1.0 in the list prevents enlarging, and
    // the floor of 1 avoids dividing by zero.
    cadrage.echelle = std::min({1.0, zone.width() / std::max(contenu.width(), 1.0),
                                zone.height() / std::max(contenu.height(), 1.0)});
    // Shrunk about the content's centre, then moved into the area as little as possible.
    const double largeur = cadrage.echelle * contenu.width();
    const double hauteur = cadrage.echelle * contenu.height();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when rounding makes the content a hair wider than the area.
    const double gauche = std::clamp(contenu.center().x() - largeur / 2.0, zone.left(),
                                     std::max(zone.left(), zone.right() - largeur));
    const double haut = std::clamp(contenu.center().y() - hauteur / 2.0, zone.top(),
                                   std::max(zone.top(), zone.bottom() - hauteur));
    // Solves decalageX + echelle * left = gauche. In the example above, 10000 - 0.95 * 5000 =
    // 5250, and the right edge lands on 5250 + 0.95 * 205000 = 200000.
    cadrage.decalageX = gauche - cadrage.echelle * contenu.left();
    cadrage.decalageY = haut - cadrage.echelle * contenu.top();
    return cadrage;
}
