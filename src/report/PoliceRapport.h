#pragma once

#include <QFont>
#include <QString>

// The font of a report text: family and size in points, as the layouts name them ("Arial" 10). Arial is
// resolved by fontconfig to the metric-compatible Liberation Sans, so widths match the designed layouts.
struct TPolice {
    QString famille = QStringLiteral("Arial");
    double taille = 10.0;
    bool gras = false;
    bool italique = false;
    bool souligne = false;

    QFont versQFont() const;
    // A short text that tells two fonts apart (cache key).
    QString cle() const;

    friend bool operator==(const TPolice&, const TPolice&) = default;
};

// The designed font ("Arial") at a size, bold or not, italic or not.
TPolice Police(double taille, bool gras = false, bool italique = false);
