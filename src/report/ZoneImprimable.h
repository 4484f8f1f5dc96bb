#pragma once

#include "Longueur.h"
#include "MetriquesTexte.h"
#include "PageRapport.h"

#include <QRectF>

// Every page is printed inside the part of the sheet that its device can print on: the paper less the
// device's margins, and never less than MargeImprimableMinimale on any side (what a file, the preview and
// most office printers are given). A page whose content reaches beyond that area is scaled down just
// enough, and moved as little as possible, to fit in it: nothing is ever clipped.

inline constexpr Longueur MargeImprimableMinimale = 10 * MilliemesParMillimetre;

// Margins of a device, from each edge of the sheet as the page lies (landscape or portrait).
struct TMargesImpression {
    Longueur gauche = 0;
    Longueur haut = 0;
    Longueur droite = 0;
    Longueur bas = 0;
};

// How a page of the model lands on its device: a point (x, y) of the model goes to
// (decalageX + echelle * x, decalageY + echelle * y), in thousandths of a millimetre from the sheet's corner.
struct TCadrage {
    double echelle = 1.0;
    double decalageX = 0.0;
    double decalageY = 0.0;

    double x(double xModele) const { return decalageX + echelle * xModele; }
    double y(double yModele) const { return decalageY + echelle * yModele; }
    QRectF place(const QRectF& modele) const;
};

// What a page draws, from the sheet's corner: every text as wide as it is drawn in its box, every rule and
// shape. Empty for an empty page.
QRectF EtenduePage(const TPageRapport& page, const IMetriquesTexte& metriques = TMetriquesQt::standard());

// The printable area of the page's sheet on a device with these margins (at least the minimum margin).
QRectF ZoneImprimable(const TFormatPage& format, const TMargesImpression& marges = {});

// The frame that keeps the page's content inside the printable area: unchanged when it already fits.
TCadrage CadrageImprimable(const TPageRapport& page, const TMargesImpression& marges = {},
                           const IMetriquesTexte& metriques = TMetriquesQt::standard());
