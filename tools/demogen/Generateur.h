#pragma once

#include <QString>

#include <cstdint>

// What one generation wrote.
struct Bilan {
    int etablissements = 0;
    qint64 lignesEcritures = 0;
};

// Writes the demo year into the folder (see main.cpp); the same seed always writes the same files.
// Throws std::exception on a failure.
Bilan genererAnnee(const QString& dossier, std::uint64_t graine, bool grand);
