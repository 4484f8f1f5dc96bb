#pragma once

#include "Montant.h"

#include <cstdint>
#include <random>

// The demo's only source of chance: one generator seeded once, so that a seed always gives the same
// year. The draws avoid the standard distributions, whose results differ between library versions.
class Hasard {
public:
    explicit Hasard(std::uint64_t graine) : m_moteur(graine) {}

    // A whole number from min to max, both included.
    std::int64_t entier(std::int64_t min, std::int64_t max) {
        const auto etendue = static_cast<std::uint64_t>(max - min) + 1U;
        return min + static_cast<std::int64_t>(m_moteur() % etendue);
    }

    // An amount in cents from min to max cents.
    Montant centimes(std::int64_t min, std::int64_t max) {
        return Montant::depuisDixMilliemes(entier(min, max) * 100);
    }

    // True with the given chance in percent.
    bool pourcent(int chance) { return entier(1, 100) <= chance; }

private:
    std::mt19937_64 m_moteur;
};
