/*
 * Paints the items of a page in their order, so later ones cover earlier ones. peindre() first
 * works out the page's framing, which the pixel conversions and the font sizes then read. Fonts
 * are cached by definition and scale, so one painter object can serve pages that are scaled
 * differently.
 */
#include "PeintrePage.h"

#include <QPaintDevice>
#include <QPainter>

// The painter must already be active, since its device is read here. Qt turns points into pixels
// at the device's own resolution, and the factor corrects for it: at 4 pixels per millimetre on a
// 96 dpi device it is 101.6 / 96, so 12 points become 12.7.
TPeintrePage::TPeintrePage(QPainter& peintre, double pixelsParMillimetre, const TMargesImpression& marges)
    : m_peintre(peintre), m_pixelsParMillieme(pixelsParMillimetre / MilliemesParMillimetre), m_marges(marges),
      m_facteurPolice(pixelsParMillimetre * 25.4 / peintre.device()->logicalDpiY()) {}

// The reference points into the hash and a later insertion may invalidate it, so it must be used
// at once.
const QFont& TPeintrePage::police(const TPolice& definition) {
    // The scale of the page is part of the font's size.
    const QString cle = definition.cle() + u'\x1f' + QString::number(m_cadrage.echelle);
    auto trouvee = m_polices.constFind(cle);
    if (trouvee != m_polices.constEnd())
        return *trouvee;
    QFont qpolice = definition.versQFont();
    qpolice.setPointSizeF(definition.taille * m_facteurPolice * m_cadrage.echelle);
    return *m_polices.insert(cle, qpolice);
}

void TPeintrePage::peindreTexte(const TItemPlace& item) {
    // An empty text with a background still paints its box.
    if (item.texte.isEmpty() && !item.fond.isValid())
        return;
    const QRectF cadre(pixelsX(item.x), pixelsY(item.y), pixels(item.largeur), pixels(item.hauteur));
    if (item.fond.isValid())
        m_peintre.fillRect(cadre, item.fond);
    if (item.texte.isEmpty())
        return;
    m_peintre.setFont(police(item.police));
    m_peintre.setPen(item.couleur);
    const Qt::Alignment horizontal = item.alignement & Qt::AlignHorizontal_Mask;
    // Only the horizontal alignment is kept; the line starts at the top of its box and may run
    // past its edges without being cut.
    m_peintre.drawText(cadre,
                       static_cast<int>(horizontal | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip,
                       item.texte);
}

void TPeintrePage::peindre(const TPageRapport& page) {
    m_cadrage = CadrageImprimable(page, m_marges);
    for (const TItemPlace& item : page.items) {
        switch (item.type) {
        case TItemPlace::Type::Texte:
            peindreTexte(item);
            break;
        case TItemPlace::Type::Trait: {
            QPen stylo(item.couleur);
            // A rule is at least one pixel wide, even with a thickness of 0.
            stylo.setWidthF(std::max(pixels(item.epaisseur), 1.0));
            m_peintre.setPen(stylo);
            m_peintre.drawLine(QPointF(pixelsX(item.x), pixelsY(item.y)),
                               QPointF(pixelsX(item.droite()), pixelsY(item.bas())));
            break;
        }
        case TItemPlace::Type::Rectangle:
        case TItemPlace::Type::Ellipse: {
            QPen stylo(item.couleur);
            stylo.setWidthF(std::max(pixels(item.epaisseur), 1.0));
            // Unlike a rule, a shape of thickness 0 has no outline. Pen and brush are both set for
            // each shape because the painter keeps those of the previous item.
            m_peintre.setPen(item.epaisseur > 0 ? stylo : QPen(Qt::NoPen));
            m_peintre.setBrush(item.fond.isValid() ? QBrush(item.fond) : QBrush(Qt::NoBrush));
            const QRectF cadre(pixelsX(item.x), pixelsY(item.y), pixels(item.largeur), pixels(item.hauteur));
            if (item.type == TItemPlace::Type::Ellipse)
                m_peintre.drawEllipse(cadre);
            else
                m_peintre.drawRect(cadre);
            break;
        }
        }
    }
}
