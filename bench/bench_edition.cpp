// Times the complete edition of every document for one establishment of the large demo year: each
// document prepared as the edition prepares it (its entry of the edition's table, nothing shown, nothing
// marked), the sum of the preparations, then the layout of the combined report. The general schedule
// (piece 1), built here, is set beside the best single query of its counts (every count of its service
// and payment-order pages and its bordereaux in one statement), as a ratio; the other documents' ratios to
// their own queries are those of their benchmarks (bench/README.md).
//   bench_edition [--etablissement ID] [--repetitions N] [--pdf FILE]
// Goals: each preparation under 100 ms (piece 1 within 1.5 times its query), at least 200 pages a second
// laid out. Without --etablissement, the establishment with the most ledger lines. --pdf FILE keeps the
// combined report rendered to PDF. The test server is the one the ORDANEL_TEST_DB_* variables name.

#include "MedianeBench.h"
#include "OptionsDocument.h"
#include "SessionBench.h"

#include "MessageKelm.h"
#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UGlobals.h"
#include "UdmBordereauGene.h"
#include "UdmEdition.h"
#include "UdmEditionComplete.h"
#include "UdmTavoModIB.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Every row of the schedule in one statement: the counts grouped by service (a kind of count per branch),
// the payment orders by account, the highest bordereaux, the services and the documents with their counts.
const QString RequeteBordereau = QStringLiteral(
    "SELECT 'R', I.SERVICE_ID, COUNT(DISTINCT R.REIMPUTATION_ID), 0 FROM SERVICES_REFERENCES SR"
    " JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
    " JOIN IMPUTATIONS I ON I.SERVICE_ID = S.SERVICE_ID"
    " JOIN LIQUIDATIONS_IMPUTATIONS LI ON LI.IMPUTATION_ID = I.IMPUTATION_ID"
    " JOIN REIMPUTATIONS R ON R.REIMPUTATION_ID = LI.REIMPUTATION_ID"
    " WHERE SR.ETABLISSEMENT_ID = :E AND R.LIQUIDATION_IMPUTATION_ID IS NOT NULL AND R.BUDGETAIRE <> 'O'"
    " GROUP BY I.SERVICE_ID"
    " UNION ALL SELECT 'M', X.SERVICE_ID, COUNT(*), SUM(X.NB) FROM (SELECT DISTINCT I.SERVICE_ID, M.NUMERO,"
    " COALESCE(M.NB_PIECES, 0) AS NB FROM LIQUIDATIONS L"
    " JOIN LIQUIDATIONS_IMPUTATIONS LI ON LI.LIQUIDATION_ID = L.LIQUIDATION_ID AND LI.REIMPUTATION_ID IS NULL"
    " JOIN MANDATS M ON M.MANDAT_ID = L.MANDAT_ID JOIN IMPUTATIONS I ON I.IMPUTATION_ID = LI.IMPUTATION_ID"
    " WHERE L.ETABLISSEMENT_ID = :E) X GROUP BY X.SERVICE_ID"
    " UNION ALL SELECT 'V', X.SERVICE_ID, COUNT(*), SUM(X.NB) FROM (SELECT I.SERVICE_ID,"
    " COALESCE(R.ORDRE_REVERSEMENT_ID, -R.REVERSEMENT_ID) AS O, SUM(COALESCE(R.NB_PIECES_MODIFIE, 0)) AS NB"
    " FROM REVERSEMENTS R JOIN IMPUTATIONS I ON I.IMPUTATION_ID = R.IMPUTATION_ID"
    " WHERE R.ETABLISSEMENT_ID = :E GROUP BY I.SERVICE_ID, O) X GROUP BY X.SERVICE_ID"
    " UNION ALL SELECT 'Q', I.SERVICE_ID, COUNT(DISTINCT R.REIMPUTATION_ID), 0 FROM SERVICES_REFERENCES SR"
    " JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
    " JOIN IMPUTATIONS I ON I.SERVICE_ID = S.SERVICE_ID"
    " JOIN RECETTES_IMPUTATIONS RI ON RI.IMPUTATION_ID = I.IMPUTATION_ID"
    " JOIN REIMPUTATIONS R ON R.REIMPUTATION_ID = RI.REIMPUTATION_ID"
    " WHERE SR.ETABLISSEMENT_ID = :E AND R.RECETTE_IMPUTATION_ID IS NOT NULL AND R.BUDGETAIRE <> 'O'"
    " GROUP BY I.SERVICE_ID"
    " UNION ALL SELECT 'O', X.SERVICE_ID, COUNT(*), SUM(O.NB_PIECES_MODIFIE) FROM ("
    " SELECT I.SERVICE_ID, RS.ORDRE_RECETTES_ID FROM RECETTES_SAISIES RS"
    " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_SAISIE_ID = RS.RECETTE_SAISIE_ID AND RI.REIMPUTATION_ID IS "
    "NULL"
    " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = RI.IMPUTATION_ID WHERE RS.ETABLISSEMENT_ID = :E"
    " UNION SELECT I.SERVICE_ID, MM.ORDRE_RECETTES_ID FROM MEMOIRES MM"
    " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = MM.IMPUTATION_ID WHERE MM.ETABLISSEMENT_ID = :E"
    " UNION SELECT I.SERVICE_ID, F.ORDRE_RECETTES_ID FROM FACTURES_EXT F"
    " JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = F.FACTURE_EXT_ID"
    " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = RI.IMPUTATION_ID WHERE F.ETABLISSEMENT_ID = :E"
    " UNION SELECT I.SERVICE_ID, RM.ORDRE_RECETTES_ID FROM RECTIFS_MEMOIRE RM"
    " JOIN MEMOIRES MM ON MM.MEMOIRE_ID = RM.MEMOIRE_ID JOIN IMPUTATIONS I ON I.IMPUTATION_ID = "
    "MM.IMPUTATION_ID"
    " WHERE RM.ETABLISSEMENT_ID = :E) X JOIN ORDRES_RECETTES O ON O.ORDRE_RECETTES_ID = X.ORDRE_RECETTES_ID"
    " GROUP BY X.SERVICE_ID"
    " UNION ALL SELECT 'A', X.SERVICE_ID, COUNT(*), SUM(O.NB_PIECES_MODIFIE) FROM ("
    " SELECT I.SERVICE_ID, A.ORDRE_ANNUL_RECETTE_ID FROM ANNULS_RECETTES_SAISIES A"
    " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = A.IMPUTATION_ID WHERE A.ETABLISSEMENT_ID = :E"
    " UNION SELECT I.SERVICE_ID, RM.ORDRE_ANNUL_RECETTE_ID FROM RECTIFS_MEMOIRE RM"
    " JOIN MEMOIRES MM ON MM.MEMOIRE_ID = RM.MEMOIRE_ID JOIN IMPUTATIONS I ON I.IMPUTATION_ID = "
    "MM.IMPUTATION_ID"
    " WHERE RM.ETABLISSEMENT_ID = :E"
    " UNION SELECT I.SERVICE_ID, AV.ORDRE_ANNUL_RECETTE_ID FROM AVOIRS_EXT AV"
    " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AV.RECETTE_IMPUTATION_ID"
    " JOIN FACTURES_EXT F ON F.FACTURE_EXT_ID = RI.FACTURE_EXT_ID AND F.ETABLISSEMENT_ID = :E"
    " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = RI.IMPUTATION_ID) X"
    " JOIN ORDRES_ANNUL_RECETTES O ON O.ORDRE_ANNUL_RECETTE_ID = X.ORDRE_ANNUL_RECETTE_ID GROUP BY "
    "X.SERVICE_ID"
    " UNION ALL SELECT 'P', C.COMPTE_CG_ID, COUNT(DISTINCT P.ORDRE_PAIEMENT_ID), SUM(P.NB_PIECES)"
    " FROM COMPTES_CG C JOIN PAIEMENTS_MANUELS P ON P.COMPTE_LIAISON_ID = C.COMPTE_CG_ID"
    " AND P.ORDRE_PAIEMENT_ID IS NOT NULL WHERE C.ETABLISSEMENT_ID = :E AND EXISTS (SELECT 1 FROM"
    " FONCTION_COMPTE F WHERE F.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID AND F.FONCTION_ID IN ('PMLOS', "
    "'PMLON'))"
    " GROUP BY C.COMPTE_CG_ID"
    " UNION ALL SELECT 'B', B.ORIGINE, MAX(B.NUMERO), 0 FROM BORDEREAUX B WHERE B.ETABLISSEMENT_ID = :E"
    " GROUP BY B.ORIGINE"
    " UNION ALL SELECT 'S', S.SERVICE_ID, SR.ORDRE, S.UTILISATION FROM SERVICES_REFERENCES SR"
    " JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID WHERE SR.ETABLISSEMENT_ID = :E"
    " UNION ALL SELECT 'D', P.PIECE_TAVO_ID, E.NB_PJ, P.NUMERO FROM PIECES_TAVO P"
    " JOIN EDITES_PIECES E ON E.PIECE_TAVO_ID = P.PIECE_TAVO_ID"
    " JOIN ORDANELS O ON O.ORDANEL_ID = E.ORDANEL_ID AND O.ETABLISSEMENT_ID = :E WHERE P.BORDEREAU_GENERAL "
    "<> 0");

int LignesRequete(const QSqlDatabase& connexion, const QString& etablissement) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, RequeteBordereau, {{QStringLiteral(":E"), etablissement}});
    int lignes = 0;
    while (requete.next())
        ++lignes;
    return lignes;
}

QString Nom(const TDocumentEdition& document) {
    const QString numero = document.Numeros.join(QLatin1Char('-'));
    return numero.isEmpty() ? QStringLiteral("1 (general schedule)") : numero;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<TOptionsDocument> options = LireOptionsDocument("bench_edition");
    if (!options)
        return 2;
    QString etablissement = options->Etablissement;
    TSessionBench session;
    if (!session.Ouverte() || !session.EntrerPourDocument(etablissement))
        return 1;
    TMessagesMuets messages;
    IAfficheurMessages* const precedent = InstallerAfficheurMessages(&messages);
    const QSqlDatabase connexion = session.Connexion();
    std::printf("complete edition of %s (%d ledger lines)\n", qPrintable(etablissement),
                session.LignesEcritures(etablissement));

    // Piece 1 beside its query.
    TdmBordereauGene bordereau;
    int lignes = 0;
    const std::vector<double> piece1 =
        MedianesAlternees(options->Repetitions, {[&] { bordereau.Initialiser(1, true); },
                                                 [&] { lignes = LignesRequete(connexion, etablissement); }});
    std::printf(
        "%-24s %8.2f ms (goal: under 100 ms)  query %6.2f ms (%d rows)  ratio %.2f (goal: at most 1.5)\n",
        "1 (general schedule)", piece1[0], piece1[1], lignes, piece1[0] / piece1[1]);

    // Every document of the edition's table, prepared as the edition prepares it; the sections kept for the
    // layout.
    TContexteEdition contexte;
    contexte.Choix = {1, true};
    std::vector<TSectionEdition> sections;
    double somme = 0;
    for (const TDocumentEdition& document : DocumentsEdition()) {
        if (!document.Preparer)
            continue;
        TSectionEdition section;
        const double duree = MedianeMs(options->Repetitions, [&] { section = document.Preparer(contexte); });
        somme += duree;
        std::printf("%-24s %8.2f ms%s\n", qPrintable(Nom(document)), duree,
                    section.Rapport ? "" : "  (no section: nothing to print here)");
        if (section.Rapport)
            sections.push_back(std::move(section));
    }
    std::printf("%-24s %8.2f ms\n", "sum of the preparations", somme);

    TRapportCombine edition;
    for (TSectionEdition& section : sections) {
        section.Module->pprDocumentBeforePrint();
        edition.ajouterSection(*section.Rapport);
    }
    TDocumentRapport document;
    const double miseEnPage =
        MedianeMs(std::max(1, options->Repetitions / 5), [&] { document = edition.generer(); });
    std::printf(
        "layout of the combined report: %.0f ms, %d sections, %d pages, %.0f pages a second (goal: at "
        "least 200)\n",
        miseEnPage, edition.nombreSections(), document.nombrePages(),
        miseEnPage > 0 ? 1000.0 * document.nombrePages() / miseEnPage : 0.0);
    const bool ecrit = options->Pdf.isEmpty() || TRenduPdf::ecrire(document, options->Pdf);
    edition.retirerSections();
    InstallerAfficheurMessages(precedent);
    if (!ecrit) {
        std::fprintf(stderr, "bench_edition: cannot write %s\n", qPrintable(options->Pdf));
        return 1;
    }
    return 0;
}
