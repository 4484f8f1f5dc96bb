// Times the fixed-asset table (piece 10) over the large demo year for one establishment, prepared as the
// complete edition asks (computed, the report ready, nothing shown): the accounts with their amortisation
// and depreciation roots, the budget amounts of the budgeted fixed-asset accounts, the transfers from
// 237/238 and the distribution, beside the best single query giving the same sums by account, as a
// ratio; then its layout.
//   bench_immobilisations [--etablissement ID] [--repetitions N] [--pdf FILE]
// Goals: under 100 ms for an establishment of about 25 000 lines, within 1.5 times the query, and at
// least 200 pages a second laid out. Without --etablissement, the establishment with the most ledger
// lines (the agency). --pdf FILE keeps the piece rendered to PDF. The test server is the one the
// ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "MedianeBench.h"
#include "MesuresDocument.h"
#include "OptionsDocument.h"
#include "SessionBench.h"

#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UdmAssistTableauImmo.h"

#include <QApplication>
#include <QSqlQuery>

#include <cstdio>
#include <optional>

namespace {

// In one round trip: each fixed-asset account of the establishment (reference number, its amortisation
// and depreciation roots), its sums over every entry and over the opening ones, and what its lines took
// from or gave to 237/238 within their entries (each line once); then the net expenses and receipts of
// each budget account of class 2 of the establishment.
int Requete(const QSqlDatabase& connexion, const QString& etablissement) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CRP.NUMERO, DA.AMORTISSEMENT, DA.DEPRECIATION, N.DEBIT, N.CREDIT, BE.DEBIT, BE.CREDIT,"
            " T.HAUSSES, T.BAISSES"
            " FROM COMPTES_CG CCG"
            " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " JOIN DEPRECIATIONS_AMORTISSEMENTS DA"
            " ON LEFT(CRP.NUMERO, CHAR_LENGTH(DA.VALEUR_INITIALE)) = DA.VALEUR_INITIALE"
            " LEFT JOIN (SELECT L.COMPTE_CG_ID, SUM(L.DEBIT) AS DEBIT, SUM(L.CREDIT) AS CREDIT"
            "  FROM LIGNES_ECRITURES L GROUP BY L.COMPTE_CG_ID) N ON N.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " LEFT JOIN (SELECT L.COMPTE_CG_ID, SUM(L.DEBIT) AS DEBIT, SUM(L.CREDIT) AS CREDIT"
            "  FROM ECRITURES E JOIN LIGNES_ECRITURES L ON L.ECRITURE_ID = E.ECRITURE_ID"
            "  WHERE E.ETABLISSEMENT_ID = :E AND E.ORIGINE = 'BE' GROUP BY L.COMPTE_CG_ID) BE"
            " ON BE.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " LEFT JOIN (SELECT P.COMPTE_CG_ID, SUM(IF(P.HAUSSE, P.DEBIT, 0)) AS HAUSSES,"
            "  SUM(IF(P.BAISSE, P.CREDIT, 0)) AS BAISSES FROM (SELECT L0.COMPTE_CG_ID, L0.DEBIT, L0.CREDIT,"
            "  MAX(COALESCE(L0.DEBIT, 0) <> 0 AND COALESCE(L.CREDIT, 0) <> 0"
            "  AND (C.NUMERO LIKE '237%' OR C.NUMERO LIKE '238%')) AS HAUSSE,"
            "  MAX(COALESCE(L0.DEBIT, 0) = 0 AND COALESCE(L.DEBIT, 0) <> 0 AND C.NUMERO LIKE '2%') AS BAISSE"
            "  FROM COMPTES_CG C0 JOIN LIGNES_ECRITURES L0 ON L0.COMPTE_CG_ID = C0.COMPTE_CG_ID"
            "  JOIN LIGNES_ECRITURES L ON L.ECRITURE_ID = L0.ECRITURE_ID"
            "  JOIN COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID"
            "  WHERE C0.ETABLISSEMENT_ID = :E AND C0.NUMERO LIKE '2%'"
            "  GROUP BY L0.LIGNE_ECRITURE_ID) P GROUP BY P.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = "
            "CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :E AND CCG.NUMERO LIKE '2%'"
            " UNION ALL SELECT CR.NUMERO, 'D', NULL, SUM(X.M), NULL, NULL, NULL, NULL, NULL"
            " FROM (SELECT LI.IMPUTATION_ID, SUM(LI.MONTANT - LI.MONTANT_REIMPUTE) AS M FROM LIQUIDATIONS Q"
            "  JOIN LIQUIDATIONS_IMPUTATIONS LI ON LI.LIQUIDATION_ID = Q.LIQUIDATION_ID"
            "  WHERE Q.ETABLISSEMENT_ID = :E AND Q.MANDAT_ID IS NOT NULL AND Q.REJET_ID IS NULL"
            "  GROUP BY LI.IMPUTATION_ID) X"
            " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = X.IMPUTATION_ID JOIN COMPTES CO ON CO.COMPTE_ID = "
            "I.COMPTE_ID"
            " JOIN COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = CO.COMPTE_REFERENCE_ID AND CR.NUMERO "
            "LIKE '2%'"
            " GROUP BY CR.NUMERO"
            " UNION ALL SELECT CR.NUMERO, 'R', NULL, SUM(X.M), NULL, NULL, NULL, NULL, NULL"
            " FROM (SELECT RI.IMPUTATION_ID, SUM(RI.MONTANT - RI.MONTANT_REIMPUTE) AS M FROM "
            "RECETTES_SAISIES RS"
            "  JOIN ORDRES_RECETTES O ON O.ORDRE_RECETTES_ID = RS.ORDRE_RECETTES_ID"
            "  AND O.BORDEREAU_ID IS NOT NULL AND O.REJET_ID IS NULL"
            "  JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_SAISIE_ID = RS.RECETTE_SAISIE_ID"
            "  WHERE RS.ETABLISSEMENT_ID = :E GROUP BY RI.IMPUTATION_ID) X"
            " JOIN IMPUTATIONS I ON I.IMPUTATION_ID = X.IMPUTATION_ID JOIN COMPTES CO ON CO.COMPTE_ID = "
            "I.COMPTE_ID"
            " JOIN COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = CO.COMPTE_REFERENCE_ID AND CR.NUMERO "
            "LIKE '2%'"
            " GROUP BY CR.NUMERO"),
        {{QStringLiteral(":E"), etablissement}});
    int lignes = 0;
    while (requete.next())
        ++lignes;
    return lignes;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<TOptionsDocument> options = LireOptionsDocument("bench_immobilisations");
    if (!options)
        return 2;
    QString etablissement = options->Etablissement;
    TSessionBench session;
    if (!session.Ouverte() || !session.EntrerPourDocument(etablissement))
        return 1;
    const int lignes = session.LignesEcritures(etablissement);
    const QSqlDatabase connexion = session.Connexion();

    TdmAssistTableauImmo module;
    module.ChargerRepartition();
    int lignesRequete = 0;
    TDocumentRapport document;
    const std::vector<double> medianes =
        MedianesAlternees(options->Repetitions, {[&] { module.Imprimer(true); },
                                                 [&] { lignesRequete = Requete(connexion, etablissement); },
                                                 [&] { document = module.pprDocument.generer(); }});

    std::printf("fixed-asset table of %s: %d ledger lines, %lld accounts kept (%d rows by the query)\n",
                qPrintable(etablissement), lignes, static_cast<long long>(module.NombreComptesRetenus()),
                lignesRequete);
    AfficherMesures(medianes[0], medianes[1], medianes[2], document.nombrePages());
    if (!options->Pdf.isEmpty() && !TRenduPdf::ecrire(document, options->Pdf)) {
        std::fprintf(stderr, "bench_immobilisations: cannot write %s\n", qPrintable(options->Pdf));
        return 1;
    }
    return 0;
}
