#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>

// The options of the benchmarks of one document: the establishment (empty: the largest), the number of
// runs, and where to write the document in PDF. Nothing when an option is unknown (the usage is printed).
struct TArgumentsBench {
    QString Etablissement;
    int Repetitions = 20;
    QString Pdf;

    static std::optional<TArgumentsBench> Lire(const QStringList& arguments, const char* usage) {
        TArgumentsBench lus;
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const bool valeur = i + 1 < arguments.size();
            if (arguments[i] == QStringLiteral("--etablissement") && valeur)
                lus.Etablissement = arguments[++i];
            else if (arguments[i] == QStringLiteral("--repetitions") && valeur)
                lus.Repetitions = std::max(1, arguments[++i].toInt());
            else if (arguments[i] == QStringLiteral("--pdf") && valeur)
                lus.Pdf = arguments[++i];
            else {
                std::fprintf(stderr, "usage: %s\n", usage);
                return std::nullopt;
            }
        }
        return lus;
    }
};
