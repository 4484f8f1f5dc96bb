// Times the income statement (piece 6) over the large demo year for one establishment: the computation
// (everything the complete edition asks of it: layout rows, the year's sums by account under the result
// roots, the previous year's amounts, the lines and totals, the result and both self-financing
// capacities, in its transaction) beside the best single query of the same figures (the year's debit and
// credit sums by result root, the opening entries left out, and the budgetary self-financing capacity), as
// a ratio, then the layout of its pages.
//   bench_resultat [--etablissement ID] [--repetitions N] [--pdf FILE]
// Goals: the computation under 100 ms for an establishment of about 25 000 lines, within 1.5 times the
// query, and at least 200 pages a second laid out. Without --etablissement, the establishment with the most
// ledger lines, computed as before its classes 6 and 7 are balanced (mode RG1, whatever its year-end
// account says). --pdf keeps the document rendered to PDF. The test server is the one the
// ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "MedianeBench.h"
#include "OptionsDocument.h"
#include "RequetesBudget.h"
#include "SessionBench.h"

#include "ModeleModule.h"
#include "RenduPdf.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmCompteResultat.h"
#include "UdmMain.h"

#include <QApplication>
#include <QSqlQuery>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The figures of the piece in one statement: for each result root (of the types and of their deductions)
// the sums of the year's lines of the establishment's accounts under it, the opening entries left out (the
// accounts' sums from their lines alone on the covering index of the lines; the opening entries' lines,
// few, from their entries, taken off); then the year's budgetary self-financing capacity, which the piece
// takes from the budget execution (the query of bench_calculs, each budget source summed by imputation).
const QString SommesParRacine = QStringLiteral(
    "SELECT R.TYPE_RESULTAT_ID, R.RACINE, SUM(S.DEBIT), SUM(S.CREDIT)"
    " FROM (SELECT TYPE_RESULTAT_ID, RACINE FROM COMPTES_RESULTATS"
    "       UNION ALL SELECT TYPE_RESULTAT_ID, RACINE FROM DEDUCTIONS_RESULTATS) R"
    " JOIN (SELECT CCG.NUMERO, SUM(LEC.DEBIT) AS DEBIT, SUM(LEC.CREDIT) AS CREDIT"
    "       FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
    "       WHERE CCG.ETABLISSEMENT_ID = :E AND (CCG.NUMERO LIKE '6%' OR CCG.NUMERO LIKE '7%')"
    "       GROUP BY CCG.COMPTE_CG_ID, CCG.NUMERO"
    "       UNION ALL"
    "       SELECT CCG.NUMERO, -SUM(LEC.DEBIT), -SUM(LEC.CREDIT)"
    "       FROM ECRITURES ECR JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
    "       JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = LEC.COMPTE_CG_ID AND CCG.ETABLISSEMENT_ID = :E"
    "       WHERE ECR.ETABLISSEMENT_ID = :E AND ECR.ORIGINE = 'BE'"
    "       GROUP BY CCG.COMPTE_CG_ID, CCG.NUMERO) S ON S.NUMERO LIKE CONCAT(R.RACINE, '%')"
    " GROUP BY R.TYPE_RESULTAT_ID, R.RACINE");

// The rows of a query and the capacity it gives (the third column of the row without a type).
int Lire(const QSqlDatabase& connexion, const QString& sql, const QString& etablissement, Montant* caf) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":E"), etablissement}});
    int lignes = 0;
    while (requete.next()) {
        if (caf && requete.isNull(0))
            *caf = Montant::depuisSql(requete.value(2));
        ++lignes;
    }
    return lignes;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<TOptionsDocument> options = LireOptionsDocument("bench_resultat");
    if (!options)
        return 2;
    QString etablissement = options->Etablissement;
    const bool plusGrand = etablissement.isEmpty();

    TSessionBench session;
    if (!session.Ouverte() || !session.EntrerPourDocument(etablissement))
        return 1;
    if (plusGrand) {
        // The year's amounts are read from the ledger.
        EtablissementCourant->Ordanel.SetSolde67(false);
        EtablissementCourant->Ordanel.SetSoldeManuel(false);
    }
    const int lignes = session.LignesEcritures(etablissement);

    TdmCompteResultat resultat;
    int racines = 0;
    TDocumentRapport document;
    // The best query of the piece's figures: the ledger's sums by root and the budgetary capacity in one
    // statement; the ledger's alone, and the capacity's computation alone, for the shares.
    const QString requeteComplete = SommesParRacine + QStringLiteral(" UNION ALL SELECT NULL, NULL, (") +
                                    RequetesBudget::CAFBudgetaire() + QStringLiteral("), NULL");
    Montant resultatBudgetaire;
    Montant cafRequete;
    const std::vector<double> medianes = MedianesAlternees(
        options->Repetitions,
        {[&resultat] { resultat.Initialiser(false); },
         [&] { racines = Lire(session.Connexion(), requeteComplete, etablissement, &cafRequete) - 1; },
         [&] { document = resultat.pprDocument.generer(); },
         [&] { resultat.CalculerCAFBudgetaire(resultatBudgetaire); },
         [&] { Lire(session.Connexion(), SommesParRacine, etablissement, nullptr); }});
    const double calcul = medianes[0];
    const double requete = medianes[1];
    const double miseEnPage = medianes[2];
    const double caf = medianes[3];
    const double grandLivre = medianes[4];

    static const char* const Modes[] = {"RG1", "RG2", "RG3"};
    std::printf("piece 6 of %s (mode %s): %d ledger lines, %d result roots, %d pages\n",
                qPrintable(etablissement), Modes[static_cast<int>(resultat.ModeSolde())], lignes, racines,
                document.nombrePages());
    std::printf("  computation  %8.1f ms  (goal: under 100 ms)\n", calcul);
    std::printf("  best query   %8.1f ms  ratio %.2f (goal: at most 1.5)\n", requete, calcul / requete);
    std::printf("  ledger query %8.1f ms  alone (the sums by root)\n", grandLivre);
    std::printf("  budgetary CAF%8.1f ms  alone (the shared computation the piece calls once)\n", caf);
    if (resultat.CafN() != cafRequete)
        std::printf("  DIFFERENCE capacity %s, query %s\n", qPrintable(resultat.CafN().versTexte(2)),
                    qPrintable(cafRequete.versTexte(2)));
    std::printf("  layout       %8.1f ms  %.0f pages a second (goal: at least 200)\n", miseEnPage,
                miseEnPage > 0 ? 1000.0 * document.nombrePages() / miseEnPage : 0.0);
    if (!options->Pdf.isEmpty() && !TRenduPdf::ecrire(document, options->Pdf)) {
        std::fprintf(stderr, "bench_resultat: cannot write %s\n", qPrintable(options->Pdf));
        return 1;
    }
    return 0;
}
