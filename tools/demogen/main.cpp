// demogen: writes the demo year of the application's databases.
//   demogen --sortie DIR [--graine N] [--grand]
// DIR receives one tab-separated file per database and table, charger.sql (the statements that load
// them, for the mariadb client with --local-infile) and bases-importees.txt (the establishments whose
// budget accounting lives in an imported budget database). The same seed gives the same year.
// --grand writes the large year of the benchmarks: about forty establishments, a million ledger lines.

#include "Generateur.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

namespace {

int usage() {
    QTextStream(stderr) << "usage: demogen --sortie DIR [--graine N] [--grand]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QString dossier;
    quint64 graine = 2016;
    bool grand = false;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QStringLiteral("--sortie") && i + 1 < arguments.size()) {
            dossier = arguments[++i];
        } else if (a == QStringLiteral("--graine") && i + 1 < arguments.size()) {
            bool ok = false;
            graine = arguments[++i].toULongLong(&ok);
            if (!ok)
                return usage();
        } else if (a == QStringLiteral("--grand")) {
            grand = true;
        } else {
            return usage();
        }
    }
    if (dossier.isEmpty())
        return usage();

    try {
        const Bilan bilan = genererAnnee(dossier, graine, grand);
        QTextStream(stdout) << "demogen: " << bilan.etablissements << " establishments, "
                            << bilan.lignesEcritures << " ledger lines\n";
    } catch (const std::exception& e) {
        QTextStream(stderr) << "demogen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
