// Times the balance sheet (piece 7) over the large demo year for one establishment: the computation
// (everything the complete edition asks of it: layout rows, ledger sums, amounts, lines, totals and the
// working-capital figures, in its transaction) beside the best single aggregate query over the same
// ledger (the establishment's debit and credit sums by account), as a ratio, then the layout of its
// pages; then the computation and the query for every establishment of the agency (`--repetitions-agence`
// runs of each, 0 for none).
//   bench_bilan [--etablissement ID] [--repetitions N] [--repetitions-agence N] [--pdf FILE]
// Goals: the computation under 100 ms for an establishment of about 25 000 lines, and within 1.5 times the
// query, for it and for most of the agency. Without --etablissement, the establishment with the most
// ledger lines. --pdf keeps the document rendered to PDF. The test server is the one the ORDANEL_TEST_DB_*
// variables name (bench/README.md).

#include "ArgumentsBench.h"
#include "MedianeBench.h"
#include "SessionBench.h"

#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UdmBilan.h"
#include "UdmMain.h"

#include <QApplication>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The ledger the balance sheet reads, in the best single query: the sums of every account, every row
// fetched. The lines are summed as a derived table joined to the accounts afterwards, which the server
// sums account by account on the covering account index: about 60 % of the time of the join grouped by
// account, which needs a temporary table and a sort.
int SommesParCompte(const QSqlDatabase& connexion, const QString& etablissement) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CCG.NUMERO, T.D, T.C FROM COMPTES_CG CCG"
            " JOIN (SELECT LEC.COMPTE_CG_ID, SUM(LEC.DEBIT) AS D, SUM(LEC.CREDIT) AS C"
            " FROM LIGNES_ECRITURES LEC GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :E"),
        {{QStringLiteral(":E"), etablissement}});
    int lignes = 0;
    while (requete.next())
        ++lignes;
    return lignes;
}

// The computation and the query for every establishment of the agency, each the median of `repetitions`
// alternated runs: the ratio of each, how many are within the goal, and the totals of the agency.
void MesurerAgence(TSessionBench& session, int repetitions) {
    std::printf("\nagency: %d alternated runs of each establishment\n", repetitions);
    std::printf("  %-10s %7s %10s %10s %6s\n", "", "lines", "computation", "query", "ratio");
    TdmBilan bilan;
    double totalCalcul = 0;
    double totalRequete = 0;
    std::vector<double> ratios;
    for (const QString& etablissement : session.Etablissements()) {
        session.Entrer(etablissement);
        const std::vector<double> medianes =
            MedianesAlternees(repetitions, {[&bilan] { bilan.Initialiser(false); },
                                            [&] { SommesParCompte(session.Connexion(), etablissement); }});
        totalCalcul += medianes[0];
        totalRequete += medianes[1];
        ratios.push_back(medianes[0] / medianes[1]);
        std::printf("  %-10s %7d %8.1f ms %7.1f ms %6.2f\n", qPrintable(etablissement),
                    session.LignesEcritures(etablissement), medianes[0], medianes[1], ratios.back());
    }
    const auto dansLObjectif =
        std::count_if(ratios.cbegin(), ratios.cend(), [](double r) { return r <= 1.5; });
    std::sort(ratios.begin(), ratios.end());
    std::printf("  all %lld: computation %.0f ms, query %.0f ms, ratio %.2f; %lld of %lld within 1.5"
                " (median ratio %.2f, highest %.2f)\n",
                static_cast<long long>(ratios.size()), totalCalcul, totalRequete, totalCalcul / totalRequete,
                static_cast<long long>(dansLObjectif), static_cast<long long>(ratios.size()),
                ratios[ratios.size() / 2], ratios.back());
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TArgumentsBench options{{}, 20, {}};
    int repetitionsAgence = 5;
    if (!options.Lire(
            QApplication::arguments(),
            "bench_bilan [--etablissement ID] [--repetitions N] [--repetitions-agence N] [--pdf FILE]",
            {{"--repetitions-agence", &repetitionsAgence, 0}}))
        return 2;
    QString etablissement = options.etablissement;
    const QString pdf = options.pdf;
    const int repetitions = options.repetitions;

    TSessionBench session;
    if (!session.Ouverte() || !session.EntrerPourDocument(etablissement))
        return 1;
    const int lignes = session.LignesEcritures(etablissement);

    TdmBilan bilan;
    int comptes = 0;
    TDocumentRapport document;
    const std::vector<double> medianes = MedianesAlternees(
        repetitions, {[&bilan] { bilan.Initialiser(false); },
                      [&] { comptes = SommesParCompte(session.Connexion(), etablissement); },
                      [&] { document = bilan.pprDocument.generer(); }});
    const double calcul = medianes[0];
    const double requete = medianes[1];
    const double miseEnPage = medianes[2];

    std::printf("piece 7 of %s: %d ledger lines, %d accounts, %d pages\n", qPrintable(etablissement), lignes,
                comptes, document.nombrePages());
    std::printf("  computation  %8.1f ms  (goal: under 100 ms)\n", calcul);
    std::printf("  best query   %8.1f ms  ratio %.2f (goal: at most 1.5)\n", requete, calcul / requete);
    std::printf("  layout       %8.1f ms\n", miseEnPage);
    if (!pdf.isEmpty() && !TRenduPdf::ecrire(document, pdf)) {
        std::fprintf(stderr, "bench_bilan: cannot write %s\n", qPrintable(pdf));
        return 1;
    }
    if (repetitionsAgence > 0)
        MesurerAgence(session, repetitionsAgence);
    return 0;
}
