#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

// A count option of one benchmark of its own (e.g. --repetitions-agence N), at least `minimum`.
struct TOptionNombreBench {
    const char* nom;
    int* valeur;
    int minimum;
};

// The options of the benchmarks of one establishment: --etablissement ID, --repetitions N, --pdf PATH,
// and the count options a benchmark adds.
struct TArgumentsBench {
    QString etablissement;
    int repetitions = 0;
    QString pdf;

    // Reads the program's arguments; false, with the usage line on stderr, for anything else.
    bool Lire(const QStringList& arguments, const char* usage,
              std::initializer_list<TOptionNombreBench> nombres = {}) {
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const bool suivi = i + 1 < arguments.size();
            const auto nombre =
                std::find_if(nombres.begin(), nombres.end(), [&](const TOptionNombreBench& o) {
                    return arguments[i] == QLatin1String(o.nom);
                });
            if (arguments[i] == QStringLiteral("--etablissement") && suivi) {
                etablissement = arguments[++i];
            } else if (arguments[i] == QStringLiteral("--repetitions") && suivi) {
                repetitions = std::max(1, arguments[++i].toInt());
            } else if (arguments[i] == QStringLiteral("--pdf") && suivi) {
                pdf = arguments[++i];
            } else if (nombre != nombres.end() && suivi) {
                *nombre->valeur = std::max(nombre->minimum, arguments[++i].toInt());
            } else {
                std::fprintf(stderr, "usage: %s\n", usage);
                return false;
            }
        }
        return true;
    }
};
