// Times the developments of balances (piece 18) and of inactive values (piece 19) over the large demo year
// for one establishment: each piece's preparation as the complete edition asks for it (piece 18: the
// accounts to justify, grouped, their developments and the check of each against its balance, then the
// document's rows from the developments' lines; piece 19: the inactive-value accounts, their developments
// and tickets, the check and the document's rows), beside the best single query giving the same balances
// (the establishment's debit and credit sums of the accounts concerned), as a ratio; then the layout of
// each document.
//   bench_developpements_soldes [--etablissement ID] [--repetitions N] [--pdf FILE]
// Goals: each preparation under 100 ms for an establishment of about 25 000 lines, within 1.5 times its
// query, and at least 200 pages a second laid out. Without --etablissement, the establishment with the most
// ledger lines. --pdf keeps piece 18 rendered to FILE and piece 19 to FILE with "-19" before ".pdf". The
// test server is the one the ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "MedianeBench.h"
#include "OptionsDocument.h"
#include "SessionBench.h"

#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UdmEtatDevSoldeCompte.h"
#include "UdmEtatDevSoldeCompteTitre.h"

#include <QApplication>
#include <QSqlQuery>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The sums of the establishment's accounts whose reference account carries one of the codes (of table
// `codes`: AUTORISE_COMPTE and its AUTORISATION_ID, or FONCTION_COMPTE and its FONCTION_ID), every row
// fetched: the lines summed by account in a derived table joined to the accounts afterwards, which the
// server sums account by account on the covering account index.
int SommesComptes(const QSqlDatabase& connexion, const QString& etablissement, const QString& codes,
                  const QString& colonne, const QString& liste) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CCG.NUMERO, T.D, T.C FROM COMPTES_CG CCG"
            " JOIN (SELECT LEC.COMPTE_CG_ID, SUM(LEC.DEBIT) AS D, SUM(LEC.CREDIT) AS C"
            " FROM LIGNES_ECRITURES LEC GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :E AND EXISTS (SELECT 1 FROM %1 X"
            " WHERE X.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND X.%2 IN (%3))")
            .arg(codes, colonne, liste),
        {{QStringLiteral(":E"), etablissement}});
    int lignes = 0;
    while (requete.next())
        ++lignes;
    return lignes;
}

void Afficher(const char* piece, int comptes, const TDocumentRapport& document, double calcul, double requete,
              double miseEnPage) {
    std::printf("piece %s: %d accounts, %d pages\n", piece, comptes, document.nombrePages());
    std::printf("  preparation  %8.1f ms  (goal: under 100 ms)\n", calcul);
    std::printf("  best query   %8.1f ms  ratio %.2f (goal: at most 1.5)\n", requete, calcul / requete);
    std::printf("  layout       %8.1f ms  %.0f pages a second (goal: at least 200)\n", miseEnPage,
                miseEnPage > 0 ? 1000.0 * document.nombrePages() / miseEnPage : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<TOptionsDocument> options = LireOptionsDocument("bench_developpements_soldes");
    if (!options)
        return 2;
    QString etablissement = options->Etablissement;
    TSessionBench session;
    if (!session.Ouverte() || !session.EntrerPourDocument(etablissement))
        return 1;
    std::printf("%s: %d ledger lines\n", qPrintable(etablissement), session.LignesEcritures(etablissement));

    TdmEtatDevSoldeCompte soldes;
    int comptes = 0;
    TDocumentRapport document18;
    const std::vector<double> medianes18 = MedianesAlternees(
        options->Repetitions,
        {[&soldes] { soldes.PreparerEditionComplete(); },
         [&] {
             comptes = SommesComptes(session.Connexion(), etablissement, QStringLiteral("AUTORISE_COMPTE"),
                                     QStringLiteral("AUTORISATION_ID"), QStringLiteral("'ZJUST', 'SJUST'"));
         },
         [&] { document18 = soldes.pprDocument.generer(); }});
    Afficher("18", comptes, document18, medianes18[0], medianes18[1], medianes18[2]);

    TdmEtatDevSoldeCompteTitre titres;
    TDocumentRapport document19;
    const std::vector<double> medianes19 = MedianesAlternees(
        options->Repetitions,
        {[&titres] { titres.PreparerEditionComplete(); },
         [&] {
             comptes = SommesComptes(session.Connexion(), etablissement, QStringLiteral("FONCTION_COMPTE"),
                                     QStringLiteral("FONCTION_ID"), QStringLiteral("'TVALP', 'TVALC'"));
         },
         [&] { document19 = titres.pprDocument.generer(); }});
    Afficher("19", comptes, document19, medianes19[0], medianes19[1], medianes19[2]);

    if (!options->Pdf.isEmpty()) {
        QString pdf19 = options->Pdf;
        pdf19.replace(QStringLiteral(".pdf"), QStringLiteral("-19.pdf"));
        if (!TRenduPdf::ecrire(document18, options->Pdf) || !TRenduPdf::ecrire(document19, pdf19)) {
            std::fprintf(stderr, "bench_developpements_soldes: cannot write the PDF files\n");
            return 1;
        }
    }
    return 0;
}
