#pragma once

#include <cstdio>

// The three measures of a document's benchmark against their goals: its computation, the best single
// query for the same figures (and the ratio of the two), and its layout in pages a second.
inline void AfficherMesures(double calcul, double requete, double miseEnPage, int pages) {
    std::printf("  computation  %8.1f ms  (goal: under 100 ms)\n", calcul);
    std::printf("  best query   %8.1f ms  ratio %.2f (goal: at most 1.5)\n", requete, calcul / requete);
    std::printf("  layout       %8.1f ms  %d pages, %.0f pages a second (goal: at least 200)\n", miseEnPage,
                pages, miseEnPage > 0 ? 1000.0 * pages / miseEnPage : 0.0);
}
