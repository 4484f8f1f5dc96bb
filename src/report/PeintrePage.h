#pragma once

#include "PageRapport.h"

#include <QFont>
#include <QHash>

class QPainter;

// Paints pages of the model on any device (printer, PDF, preview). Lengths become device pixels here,
// once: the painter is never scaled, so fonts are sized for the device and not scaled a second time.
class TPeintrePage {
public:
    // pixelsParMillimetre: the device's resolution (a printer's or a PDF's) or the preview's zoom.
    TPeintrePage(QPainter& peintre, double pixelsParMillimetre);
    void peindre(const TPageRapport& page);

    // The resolution of a printer, PDF writer or image, in pixels per millimetre.
    static double resolution(int pointsParPouce) { return pointsParPouce / 25.4; }

private:
    double pixels(Longueur longueur) const { return longueur * m_pixelsParMillieme; }
    const QFont& police(const TPolice& police);
    void peindreTexte(const TItemPlace& item);

    QPainter& m_peintre;
    double m_pixelsParMillieme;
    double m_facteurPolice; // from the device's own resolution to the resolution painted at
    QHash<QString, QFont> m_polices;
};
