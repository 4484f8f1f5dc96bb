#pragma once

#include "PageRapport.h"
#include "ZoneImprimable.h"

#include <QFont>
#include <QHash>

class QPainter;

// Paints pages of the model on any device (printer, PDF, preview). Lengths become device pixels here,
// once: the painter is never scaled, so fonts are sized for the device and not scaled a second time.
// Each page lands inside the printable area of the device (ZoneImprimable.h), scaled down when its content
// reaches beyond it.
class TPeintrePage {
public:
    // pixelsParMillimetre: the device's resolution (a printer's or a PDF's) or the preview's zoom; marges:
    // the device's own margins (none: the minimum margin applies).
    TPeintrePage(QPainter& peintre, double pixelsParMillimetre, const TMargesImpression& marges = {});
    void peindre(const TPageRapport& page);
    // The device's margins for the pages painted from now on (a printer's depend on the orientation).
    void setMarges(const TMargesImpression& marges) { m_marges = marges; }

    // The resolution of a printer, PDF writer or image, in pixels per millimetre.
    static double resolution(int pointsParPouce) { return pointsParPouce / 25.4; }

private:
    // A length, and a position from the sheet's corner, of the model in device pixels.
    double pixels(Longueur longueur) const { return m_cadrage.echelle * longueur * m_pixelsParMillieme; }
    double pixelsX(Longueur x) const { return m_cadrage.x(x) * m_pixelsParMillieme; }
    double pixelsY(Longueur y) const { return m_cadrage.y(y) * m_pixelsParMillieme; }
    const QFont& police(const TPolice& police);
    void peindreTexte(const TItemPlace& item);

    QPainter& m_peintre;
    double m_pixelsParMillieme;
    TMargesImpression m_marges;
    TCadrage m_cadrage;     // of the page being painted
    double m_facteurPolice; // from the device's own resolution to the resolution painted at
    QHash<QString, QFont> m_polices;
};
