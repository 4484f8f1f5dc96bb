// Times the short fixed-text documents of one establishment of the large demo year, each prepared as the
// complete edition asks (in its transaction, the report ready, nothing shown): the covers of the reports
// (pieces 9 and 9BIS), the signatures sheet (piece 24, after its one read of the year-end account) and the
// service hand-over forms (pieces 21 and 22), each beside the single query that reads the rows they print
// (the establishment's identity with its year-end account's signature columns), as a ratio; then the
// layout of 1 000 of them chained as the sections of one report.
//   bench_couvertures [--etablissement ID] [--repetitions N] [--pdf FILE]
// Goals: each preparation under 100 ms and within 1.5 times the query, at least 200 pages a second laid
// out. Without --etablissement, the establishment with the most ledger lines. --pdf FILE.pdf keeps the
// documents rendered to PDF as FILE-9.pdf, FILE-9bis.pdf, FILE-24.pdf and FILE-21.pdf (the hand-over
// forms). The test server is the one the ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "MedianeBench.h"
#include "OptionsDocument.h"
#include "SessionBench.h"

#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UdmFeuilletSignatures.h"
#include "UdmPVRemiseService.h"
#include "UdmRapportChefEtablis.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// What the four documents print of the database, in one query: the establishment's identity with its
// academy and collectivity, and the signature columns of its year-end account.
int Identite(const QSqlDatabase& connexion, const QString& etablissement) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT E.PATRONYME, E.VILLE, E.CHEF_ETABLISSEMENT, E.COMPTABLE, E.TYPE_STRUCTURE,"
            " A.LIBELLE, C.COLLECTIVITE, C.LIBELLE, O.ORDANEL_ID, O.CAUTIONNEMENT, O.DELIBERATION_CA,"
            " O.NOM_PRESIDENT_CA, O.DATE_NOMINATION_COMPTABLE"
            " FROM ETABLISSEMENTS E LEFT JOIN ACADEMIES A ON A.ACADEMIE_ID = E.ACADEMIE_ID"
            " LEFT JOIN COLLECTIVITES C ON C.COLLECTIVITE_ID = E.COLLECTIVITE_ID"
            " LEFT JOIN ORDANELS O ON O.ETABLISSEMENT_ID = E.ETABLISSEMENT_ID"
            " WHERE E.ETABLISSEMENT_ID = :E"),
        {{QStringLiteral(":E"), etablissement}});
    int lignes = 0;
    while (requete.next())
        ++lignes;
    return lignes;
}

void Afficher(const char* document, bool ok, double preparation, double requete) {
    std::printf("%-32s %s %7.2f ms (goal: under 100 ms)  query %6.2f ms  ratio %.2f (goal: at most 1.5)\n",
                document, ok ? "ok    " : "FAILED", preparation, requete, preparation / requete);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<TOptionsDocument> options = LireOptionsDocument("bench_couvertures");
    if (!options)
        return 2;
    QString etablissement = options->Etablissement;
    TSessionBench session;
    if (!session.Ouverte() || !session.EntrerPourDocument(etablissement))
        return 1;
    const QSqlDatabase connexion = session.Connexion();

    TdmRapportChefEtablis chef;
    TdmRapportChefEtablis comptable;
    comptable.ChefEtablissement = false;
    TdmFeuilletSignatures signatures;
    TdmPVRemiseService remise;
    bool ok[4] = {true, true, true, true};
    int lignes = 0;
    const auto feuillet = [&] {
        const TSignaturesOrdanel lues = signatures.OuvrirOrdanel();
        ok[2] = signatures.Initialiser(false, lues.Cautionnement.value_or(Montant()), lues.DeliberationCA,
                                       lues.DateNominationComptable, lues.NomPresidentCA) &&
                ok[2];
    };
    const std::vector<double> medianes =
        MedianesAlternees(options->Repetitions, {[&] { ok[0] = chef.Initialiser(false) && ok[0]; },
                                                 [&] { ok[1] = comptable.Initialiser(false) && ok[1]; },
                                                 feuillet, [&] { ok[3] = remise.Initialiser() && ok[3]; },
                                                 [&] { lignes = Identite(connexion, etablissement); }});

    std::printf("covers, signatures and hand-over forms of %s (%d row read by the query)\n",
                qPrintable(etablissement), lignes);
    const char* const noms[] = {"piece 9 (head's report)", "piece 9BIS (agent's report)",
                                "piece 24 (signatures, one read)", "pieces 21-22 (hand-over forms)"};
    for (int i = 0; i < 4; ++i)
        Afficher(noms[i], ok[i], medianes[static_cast<std::size_t>(i)], medianes[4]);

    // 1 000 documents in one job, as the complete edition chains its sections.
    TRapport* const rapports[] = {&chef.pprDocument, &comptable.pprDocument, &signatures.pprDocument,
                                  &remise.ppRptRemiseService};
    TRapportCombine edition;
    for (int i = 0; i < 250; ++i)
        for (TRapport* rapport : rapports)
            edition.ajouterSection(*rapport);
    QElapsedTimer chrono;
    chrono.start();
    const TDocumentRapport document = edition.generer();
    const double miseEnPage = static_cast<double>(chrono.nsecsElapsed()) / 1e6;
    edition.retirerSections();
    std::printf("layout of 1 000 documents: %.0f ms, %d pages, %.0f pages a second (goal: at least 200)\n",
                miseEnPage, document.nombrePages(),
                miseEnPage > 0 ? 1000.0 * document.nombrePages() / miseEnPage : 0.0);

    // FILE.pdf becomes FILE-9.pdf, FILE-9bis.pdf, FILE-24.pdf and FILE-21.pdf.
    const char* const suffixes[] = {"9", "9bis", "24", "21"};
    for (int i = 0; i < 4 && !options->Pdf.isEmpty(); ++i) {
        QString fichier = options->Pdf;
        fichier.insert(fichier.endsWith(QStringLiteral(".pdf")) ? fichier.size() - 4 : fichier.size(),
                       QLatin1Char('-') + QLatin1String(suffixes[i]));
        if (!TRenduPdf::ecrire(rapports[i]->generer(), fichier)) {
            std::fprintf(stderr, "bench_couvertures: cannot write %s\n", qPrintable(fichier));
            return 1;
        }
    }
    return ok[0] && ok[1] && ok[2] && ok[3] ? 0 : 1;
}
