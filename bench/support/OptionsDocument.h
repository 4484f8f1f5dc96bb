#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>

// The options of the benchmarks of one document: [--etablissement ID] [--repetitions N] [--pdf FILE].
struct TOptionsDocument {
    QString Etablissement; // empty: the establishment with the most ledger lines
    QString Pdf;           // empty: no PDF kept
    int Repetitions = 20;
};

// The options of the running program; nothing (and its usage on stderr) when they do not read.
inline std::optional<TOptionsDocument> LireOptionsDocument(const char* programme) {
    TOptionsDocument options;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--etablissement") && i + 1 < arguments.size())
            options.Etablissement = arguments[++i];
        else if (arguments[i] == QStringLiteral("--repetitions") && i + 1 < arguments.size())
            options.Repetitions = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == QStringLiteral("--pdf") && i + 1 < arguments.size())
            options.Pdf = arguments[++i];
        else {
            std::fprintf(stderr, "usage: %s [--etablissement ID] [--repetitions N] [--pdf FILE]\n",
                         programme);
            return std::nullopt;
        }
    }
    return options;
}
