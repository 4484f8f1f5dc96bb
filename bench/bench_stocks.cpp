// Times the stock documents over the large demo year for one establishment: the supply inventory's list
// (the accounts' sums after a fresh read and the purge of the accounts back to zero, as the list loads)
// and its conformity (the check "Editer" makes), and the stock variation's computation
// (TdmCalculVariation::CalculerVariations), each beside the best single query giving the same sums, as a
// ratio; then the layout of piece 11 and of piece 12.
//   bench_stocks [--etablissement ID] [--repetitions N] [--pdf FILE]
// Goals: each under 100 ms for an establishment of about 25 000 lines, within 1.5 times its query, and
// at least 200 pages a second laid out. Without --etablissement, the establishment with the most ledger
// lines (the agency). --pdf FILE.pdf keeps both pieces as FILE-11.pdf and FILE-12.pdf. The test server is
// the one the ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "MedianeBench.h"
#include "OptionsDocument.h"
#include "SessionBench.h"

#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UdmCalculVariation.h"
#include "UdmInventaireAppro.h"
#include "UdmVarStockEnCours.h"

#include <QApplication>
#include <QSqlQuery>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The stock accounts of the establishment with their debit and credit sums and their inventory's count
// and value: what the list shows and the conformity checks.
QString Inventaire(const QSqlDatabase& connexion, const QString& etablissement, Montant& solde,
                   Montant& inventaire) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT S.COMPTE_REFERENCE_ID, P.NUMERO, P.LIBELLE, S.D, S.C, I.N, I.V"
                       " FROM (SELECT CCG.COMPTE_REFERENCE_ID, SUM(L.DEBIT) AS D, SUM(L.CREDIT) AS C"
                       "       FROM COMPTES_CG CCG JOIN AUTORISE_COMPTE A ON A.COMPTE_REFERENCE_ID = "
                       "CCG.COMPTE_REFERENCE_ID"
                       "       AND A.AUTORISATION_ID = 'STOCK'"
                       "       JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                       "       WHERE CCG.ETABLISSEMENT_ID = :E GROUP BY CCG.COMPTE_REFERENCE_ID) S"
                       " JOIN COMPTES_REFERENCES_PLAN P ON P.COMPTE_REFERENCE_ID = S.COMPTE_REFERENCE_ID"
                       " LEFT JOIN (SELECT COMPTE_REFERENCE_CG_ID, COUNT(*) AS N, SUM(VALEUR_GLOBALE) AS V "
                       "FROM INVENTAIRES"
                       "       WHERE ETABLISSEMENT_ID = :E GROUP BY COMPTE_REFERENCE_CG_ID) I"
                       " ON I.COMPTE_REFERENCE_CG_ID = S.COMPTE_REFERENCE_ID"),
        {{QStringLiteral(":E"), etablissement}});
    solde = Montant();
    inventaire = Montant();
    int comptes = 0;
    while (requete.next()) {
        ++comptes;
        solde += Montant::depuisSql(requete.value(3)) - Montant::depuisSql(requete.value(4));
        inventaire += Montant::depuisSql(requete.value(6));
    }
    return QStringLiteral("%1 accounts").arg(comptes);
}

// The sums of the stock variation: for each class 3 account of the stock pairs, its opening and closing
// balances; the budget operations passed on the class 3 accounts by kind and service type; the refunds and
// the liquidated charges of the variation accounts by service type, summed by imputation first.
QString Variation(const QSqlDatabase& connexion, const QString& etablissement, Montant& stocks,
                  Montant& variations, Montant& budget) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT 'S', SUM(IF(E.ORIGINE = 'BE', L.DEBIT, 0) - IF(E.ORIGINE = 'BE', L.CREDIT, 0)),"
            " SUM(COALESCE(L.DEBIT, 0) - COALESCE(L.CREDIT, 0)), CCG.COMPTE_CG_ID"
            " FROM (SELECT DISTINCT CRP.COMPTE_REFERENCE_ID FROM STOCKS_ENCOURS SEC"
            "       JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.NUMERO = SEC.NUMERO_CPT_REF_PLAN) R"
            " JOIN COMPTES_CG CCG ON CCG.COMPTE_REFERENCE_ID = R.COMPTE_REFERENCE_ID AND "
            "CCG.ETABLISSEMENT_ID = :E"
            " JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " JOIN ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID GROUP BY CCG.COMPTE_CG_ID"
            " UNION ALL"
            " SELECT 'O', SUM(IF(OB.ECRCOD = 'MD', -OB.MONTANT, OB.MONTANT)), 0, SR.TYPE_SERVICE"
            " FROM OPERATIONS_BUDGETAIRES OB"
            " JOIN COMPTES_CG C3 ON C3.COMPTE_CG_ID = IF(OB.ECRCOD = 'MD', OB.COMPTE_PAIEMENT_ID, "
            "OB.COMPTE_LIAISON_ID)"
            " AND C3.CLASSE = '3'"
            " JOIN SERVICES_REFERENCES SR ON SR.CODE = OB.SERVCODE AND SR.ETABLISSEMENT_ID = :E"
            " AND SR.TYPE_SERVICE IN ('G', 'S')"
            " WHERE OB.ETSNUM = :E AND OB.ECRCOD IN ('MD', 'RV', 'MX') AND OB.REJET = '' AND OB.NCMPTE LIKE "
            "'603%'"
            " GROUP BY SR.TYPE_SERVICE"
            " UNION ALL"
            " SELECT 'B', SUM(X.M), 0, SR.TYPE_SERVICE FROM ("
            "   SELECT LQI.IMPUTATION_ID, -SUM(LQI.MONTANT - COALESCE(LQI.MONTANT_REIMPUTE, 0)) AS M"
            "   FROM LIQUIDATIONS LQD JOIN LIQUIDATIONS_IMPUTATIONS LQI ON LQI.LIQUIDATION_ID = "
            "LQD.LIQUIDATION_ID"
            "   WHERE LQD.ETABLISSEMENT_ID = :E AND LQD.REJET_ID IS NULL AND LQD.MANDAT_ID IS NOT NULL"
            "   GROUP BY LQI.IMPUTATION_ID"
            "   UNION ALL SELECT REV.IMPUTATION_ID, SUM(REV.MONTANT) FROM REVERSEMENTS REV"
            "   JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID"
            "   AND ORV.REJET_ID IS NULL WHERE REV.ETABLISSEMENT_ID = :E GROUP BY REV.IMPUTATION_ID) X"
            " JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = X.IMPUTATION_ID"
            " JOIN COMPTES C ON C.COMPTE_ID = IMP.COMPTE_ID"
            " JOIN COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID AND CR.NUMERO "
            "LIKE '603%'"
            " JOIN SERVICES SER ON SER.SERVICE_ID = IMP.SERVICE_ID"
            " JOIN SERVICES_REFERENCES SR ON SR.SERVICE_REFERENCE_ID = SER.SERVICE_REFERENCE_ID"
            " AND SR.TYPE_SERVICE IN ('G', 'S') GROUP BY SR.TYPE_SERVICE"),
        {{QStringLiteral(":E"), etablissement}});
    stocks = Montant();
    variations = Montant();
    budget = Montant();
    int lignes = 0;
    while (requete.next()) {
        ++lignes;
        const QString genre = requete.value(0).toString();
        if (genre == QLatin1String("S"))
            stocks += Montant::depuisSql(requete.value(2));
        else if (genre == QLatin1String("O"))
            variations += Montant::depuisSql(requete.value(1));
        else
            budget += Montant::depuisSql(requete.value(1));
    }
    return QStringLiteral("%1 rows").arg(lignes);
}

void Afficher(const char* piece, double calcul, double requete, double miseEnPage, int pages) {
    std::printf("%s\n", piece);
    std::printf("  computation  %8.1f ms  (goal: under 100 ms)\n", calcul);
    std::printf("  best query   %8.1f ms  ratio %.2f (goal: at most 1.5)\n", requete, calcul / requete);
    std::printf("  layout       %8.1f ms  %d pages, %.0f pages a second (goal: at least 200)\n", miseEnPage,
                pages, miseEnPage > 0 ? 1000.0 * pages / miseEnPage : 0.0);
}

QString Texte(const Montant& montant) {
    return montant.versTexte(2);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<TOptionsDocument> options = LireOptionsDocument("bench_stocks");
    if (!options)
        return 2;
    QString etablissement = options->Etablissement;
    TSessionBench session;
    if (!session.Ouverte() || !session.EntrerPourDocument(etablissement))
        return 1;
    const int lignes = session.LignesEcritures(etablissement);
    const QSqlDatabase connexion = session.Connexion();

    TdmInventaireAPPRO inventaire;
    TdmCalculVariation calcul;
    TdmVarStockEnCours piece12;
    QList<TCompteStock> comptes;
    bool conforme = false;
    std::unique_ptr<TTableVariations> table;
    TListeReportC6 liste;
    bool equilibre = false;
    QString lu[2];
    Montant solde;
    Montant valeur;
    Montant stocks;
    Montant variations;
    Montant budget;
    TDocumentRapport documents[2];
    int problemes = 0;
    int manquants = 0;
    inventaire.Imprimer(true);
    const std::vector<double> medianes =
        MedianesAlternees(options->Repetitions,
                          {[&] {
                               comptes = inventaire.ChargerGrille();
                               inventaire.PurgerInventaires(0);
                           },
                           [&] { lu[0] = Inventaire(connexion, etablissement, solde, valeur); },
                           [&] { conforme = inventaire.ControlerInventaires(problemes, manquants, true); },
                           [&] { documents[0] = inventaire.pprDocument.generer(); },
                           [&] { equilibre = calcul.CalculerVariations(table, liste); },
                           [&] { lu[1] = Variation(connexion, etablissement, stocks, variations, budget); },
                           [&] {
                               piece12.Initialiser(false, liste);
                               documents[1] = piece12.pprDocument.generer();
                           }});

    // What the modules found, beside the queries' sums.
    Montant soldeModule;
    Montant valeurModule;
    for (const TCompteStock& compte : comptes) {
        soldeModule += compte.Debit - compte.Credit;
        valeurModule += compte.MontantInventaire.value_or(Montant());
    }
    Montant stocksModule;
    Montant variationsModule;
    for (const UdmCalculVariation::TDonneesReportC6& ligne : liste)
        if (ligne.Nature == UdmCalculVariation::NatureMatieres) {
            stocksModule += ligne.Stock31;
            variationsModule += ligne.ServGen + ligne.ServSpe;
        }
    std::printf("stocks of %s: %d ledger lines\n", qPrintable(etablissement), lignes);
    Afficher(
        qPrintable(QStringLiteral("piece 11: %1 accounts with a balance (%2 by the query), balances %3 (%4),"
                                  " inventories %5 (%6), %7 inventory lines")
                       .arg(comptes.size())
                       .arg(lu[0], Texte(soldeModule), Texte(solde), Texte(valeurModule), Texte(valeur))
                       .arg(inventaire.Lignes().size())),
        medianes[0], medianes[1], medianes[3], documents[0].nombrePages());
    std::printf("  conformity   %8.1f ms  ratio %.2f to the query: %s (%d with a problem, %d missing)\n",
                medianes[2], medianes[2] / medianes[1], conforme ? "conforming" : "not conforming", problemes,
                manquants);
    Afficher(qPrintable(QStringLiteral("piece 12: %1 rows (%2 by the query), closing stocks %3 (%4),"
                                       " variations %5 (%6), %7")
                            .arg(liste.size())
                            .arg(lu[1], Texte(stocksModule), Texte(stocks), Texte(variationsModule),
                                 Texte(variations),
                                 equilibre ? QStringLiteral("balanced") : QStringLiteral("not balanced"))),
             medianes[4], medianes[5], medianes[6], documents[1].nombrePages());
    std::printf("  (budget totals of the 603x accounts by the query: %s)\n", qPrintable(Texte(budget)));
    // FILE.pdf becomes FILE-11.pdf and FILE-12.pdf.
    const char* const pieces[] = {"11", "12"};
    for (int i = 0; i < 2 && !options->Pdf.isEmpty(); ++i) {
        QString fichier = options->Pdf;
        fichier.insert(fichier.endsWith(QStringLiteral(".pdf")) ? fichier.size() - 4 : fichier.size(),
                       QLatin1Char('-') + QLatin1String(pieces[i]));
        if (!TRenduPdf::ecrire(documents[i], fichier)) {
            std::fprintf(stderr, "bench_stocks: cannot write %s\n", qPrintable(fichier));
            return 1;
        }
    }
    return 0;
}
