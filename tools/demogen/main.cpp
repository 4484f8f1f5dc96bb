// demogen: writes the demo year of the application's databases.
//   demogen --sortie DIR [--graine N] [--grand]
// DIR receives one tab-separated file per database and table, charger.sql (the statements that load
// them, for the mariadb client with --local-infile) and bases-importees.txt (the establishments whose
// budget accounting lives in an imported budget database). The same seed gives the same year.
// --grand writes the large year of the benchmarks: about forty establishments, a million ledger lines.

#include "Annee.h"
#include "Familles.h"
#include "Sortie.h"

#include <QCoreApplication>
#include <QDir>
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
        if (!QDir().mkpath(dossier))
            throw std::runtime_error("cannot create " + dossier.toStdString());
        Sortie sortie(dossier);
        Annee annee(sortie, graine, grand);
        genererEtablissements(annee);
        genererUtilisateurs(annee);
        genererReferentiel(annee);
        genererLiaisonsSacd(annee);
        genererBudget(annee);
        genererOuverture(annee);
        genererExecution(annee);
        genererHistorique(annee);
        annee.grandLivre.terminer();

        // GEN_ID() goes on after the highest identifier of the demo.
        sortie.table(Annee::baseAnnuelle(), QStringLiteral("gen_identifiant"), {QStringLiteral("ID")})
            .ligne({annee.dernierId()});
        sortie.table(Annee::baseAnnuelle(), QStringLiteral("gen_numero_debiteur"), {QStringLiteral("ID")})
            .ligne({1});

        QStringList importes;
        for (const Etablissement& e : annee.etablissements)
            if (e.budgetImporte)
                importes << e.id;
        sortie.terminer(importes);
        QTextStream(stdout) << "demogen: " << annee.etablissements.size() << " establishments, "
                            << sortie.nombreLignes(Annee::baseAnnuelle(), QStringLiteral("LIGNES_ECRITURES"))
                            << " ledger lines\n";
    } catch (const std::exception& e) {
        QTextStream(stderr) << "demogen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
