#pragma once

#include <QtGlobal>

#include <cmath>

// Every position and size of a report is an integer count of thousandths of a millimetre, the precision
// at which the layouts are designed. Pagination compares and adds them exactly; renderers convert them
// to device units once, when they paint.
using Longueur = qint32;

constexpr Longueur MilliemesParMillimetre = 1000;
constexpr Longueur MilliemesParPouce = 25400;

// Millimetres (to the thousandth) as a length: mm(53.446).
inline Longueur mm(double millimetres) {
    return static_cast<Longueur>(std::lround(millimetres * MilliemesParMillimetre));
}

// Inches as a length, for the few sizes given in inches (0.25 inch is 6.35 mm).
inline Longueur pouces(double valeur) {
    return static_cast<Longueur>(std::lround(valeur * MilliemesParPouce));
}

inline double enMillimetres(Longueur longueur) {
    return static_cast<double>(longueur) / MilliemesParMillimetre;
}
