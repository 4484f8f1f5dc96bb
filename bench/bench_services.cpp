// Times the budget reports by service over the large demo year: for one establishment, the developments
// of charges and of products by service and the statement of budget modifications, each beside the best
// single query giving the same sums per service, as a ratio, and the figures of both compared; then the
// layout of the three documents in pages a second.
//   bench_services [--etablissement ID] [--repetitions N] [--pdf FOLDER]
// Goals: each extraction under 100 ms and within 1.5 times its query; the layout at least 200 pages a
// second. Without --etablissement, the establishment with the most ledger lines. --pdf writes the three
// documents (charges.pdf, produits.pdf, modifications.pdf, by DBM and operation code). The reference queries
// read the yearly database: for an establishment whose budget is imported, only the times and the PDF count.

#include "ArgumentsBench.h"
#include "MedianeBench.h"
#include "RequetesDeveloppementsBench.h"
#include "SessionBench.h"

#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UdmChargesParChapitres.h"
#include "UdmEtatModifications.h"
#include "UdmMain.h"
#include "UdmProduitsParChapitres.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>

#include <cstdio>
#include <vector>

namespace {

// Charges per service: mandated charges less re-imputed amounts (an extourne for its overrun only) and
// refunds, grouped by imputation first; charges on extourne, the extourne budget of the imputations with
// an account and its reference account, and the credits of the services of use D.
const QString ChargesParService =
    QStringLiteral(
        "SELECT S.SERVICE_ID, S.UTILISATION, %1, %2, %3, %4, CAST(MAX(S.CREDITS) AS DECIMAL(19,5))"
        " FROM SERVICES_REFERENCES SR JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
        " LEFT JOIN IMPUTATIONS IMP ON IMP.SERVICE_ID = S.SERVICE_ID"
        " LEFT JOIN COMPTES C ON C.COMPTE_ID = IMP.COMPTE_ID"
        " LEFT JOIN COMPTES_REFERENCES CRP ON CRP.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
        " LEFT JOIN (SELECT LQI.IMPUTATION_ID, SUM(CASE WHEN LQD.ORIGINE IS NULL OR LQD.ORIGINE <> 'X'"
        "  OR LQI.DEPASSEMENT = 'O' THEN LQI.MONTANT - LQI.MONTANT_REIMPUTE END) AS MANDATS"
        "  FROM LIQUIDATIONS LQD JOIN LIQUIDATIONS_IMPUTATIONS LQI ON LQI.LIQUIDATION_ID = LQD.LIQUIDATION_ID"
        "  LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = LQI.REIMPUTATION_ID AND RIP.REJET_ID IS NULL"
        "  WHERE LQD.ETABLISSEMENT_ID = :E AND LQD.MANDAT_ID IS NOT NULL AND LQD.REJET_ID IS NULL"
        "  AND (LQI.REIMPUTATION_ID IS NULL OR RIP.REIMPUTATION_ID IS NOT NULL)"
        "  GROUP BY LQI.IMPUTATION_ID) LQ ON LQ.IMPUTATION_ID = IMP.IMPUTATION_ID"
        " LEFT JOIN (SELECT REV.IMPUTATION_ID, SUM(REV.MONTANT) AS REVERSEMENT FROM REVERSEMENTS REV"
        "  JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID"
        "  AND ORV.REJET_ID IS NULL WHERE REV.ETABLISSEMENT_ID = :E GROUP BY REV.IMPUTATION_ID) RV"
        "  ON RV.IMPUTATION_ID = IMP.IMPUTATION_ID"
        " WHERE SR.ETABLISSEMENT_ID = :E GROUP BY S.SERVICE_ID, S.UTILISATION")
        .arg(Somme(QStringLiteral("LQ.MANDATS")), Somme(QStringLiteral("RV.REVERSEMENT")),
             Somme(QStringLiteral("IMP.CHARGES_BRUTES_EXTOURNE")),
             Somme(QStringLiteral(
                 "CASE WHEN CRP.COMPTE_REFERENCE_ID IS NOT NULL THEN IMP.BUDGETISE_EXTOURNE END")));

// The modifications per service: the initial budget and the validated DBMs' lines (a decrease negative),
// expenses and receipts, over the operation lines of the establishment's valid imputations, the initial
// budget's operation code left out.
const QString ModificationsParService = QStringLiteral(
    "SELECT SR.CODE,"
    " CAST(SUM(CASE WHEN O.ORIGINE = 'I' AND S.UTILISATION = 'D' THEN LO.MONTANT END) AS DECIMAL(19,5)),"
    " CAST(SUM(CASE WHEN O.ORIGINE = 'I' AND S.UTILISATION <> 'D' THEN LO.MONTANT END) AS DECIMAL(19,5)),"
    " CAST(SUM(CASE WHEN O.ORIGINE IN ('M', 'O') AND D.DATE_VALIDATION IS NOT NULL THEN"
    "  CASE WHEN LO.SENS = 'E' AND CO.EMETTEUR_PLUS_MOINS = 'M' THEN -LO.MONTANT ELSE LO.MONTANT END END)"
    "  AS DECIMAL(19,5))"
    " FROM SERVICES_REFERENCES SR"
    " JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
    " JOIN IMPUTATIONS IMP ON IMP.SERVICE_ID = S.SERVICE_ID"
    " JOIN LIGNES_OPERATIONS LO ON LO.IMPUTATION_ID = IMP.IMPUTATION_ID"
    " JOIN OPERATIONS O ON O.OPERATION_ID = LO.OPERATION_ID"
    " LEFT JOIN OPERATIONS_DBM OD ON OD.OPERATION_ID = O.OPERATION_ID"
    " LEFT JOIN DBM D ON D.DBM_ID = OD.DBM_ID"
    " LEFT JOIN CODES_OPERATIONS CO ON CO.CODE_OPERATION_ID = OD.CODE_OPERATION_ID"
    " WHERE SR.ETABLISSEMENT_ID = :E AND (OD.CODE_OPERATION_ID IS NULL OR OD.CODE_OPERATION_ID <> 11)"
    " AND (IMP.VALIDE = 'O' OR IMP.BUDGETISE <> 0 OR IMP.CHARGES_BRUTES <> 0 OR IMP.REVERSEMENTS <> 0"
    " OR IMP.ENGAGEMENTS_EN_COURS <> 0 OR IMP.ENGAGEMENTS_EXERCICE <> 0 OR IMP.LIQUIDATIONS_EN_COURS <> 0"
    " OR IMP.RECETTES_BRUTES <> 0 OR IMP.ANNULATIONS_RECETTES <> 0)"
    " GROUP BY SR.CODE");

struct TChargesRequete {
    Montant Mandats, Reversements, ChargesExtourne, CreditsExtourne, Credits;
};

TChargesRequete LireCharges(const QString& etablissement) {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, ChargesParService, {{QStringLiteral(":E"), etablissement}});
    TChargesRequete t;
    while (requete.next()) {
        t.Mandats += Montant::depuisSql(requete.value(2));
        t.Reversements += Montant::depuisSql(requete.value(3));
        if (requete.value(1).toString() != QLatin1String("D"))
            continue;
        t.ChargesExtourne += Montant::depuisSql(requete.value(4));
        t.CreditsExtourne += Montant::depuisSql(requete.value(5));
        t.Credits += Montant::depuisSql(requete.value(6));
    }
    return t;
}

// The products' forecasts: the credits of the services of use R that have imputations.
Montant LirePrevisions(const QString& etablissement) {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CAST(SUM(S.CREDITS) AS DECIMAL(19,5)) FROM SERVICES_REFERENCES SR"
                       " JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
                       " WHERE SR.ETABLISSEMENT_ID = :E AND S.UTILISATION = 'R'"
                       " AND EXISTS (SELECT 1 FROM IMPUTATIONS IMP WHERE IMP.SERVICE_ID = S.SERVICE_ID)"),
        {{QStringLiteral(":E"), etablissement}});
    return requete.next() ? Montant::depuisSql(requete.value(0)) : Montant();
}

struct TModificationsRequete {
    Montant BudgetDepenses, BudgetRecettes, Modifications;
};

TModificationsRequete LireModifications(const QString& etablissement) {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, ModificationsParService, {{QStringLiteral(":E"), etablissement}});
    TModificationsRequete t;
    while (requete.next()) {
        t.BudgetDepenses += Montant::depuisSql(requete.value(1));
        t.BudgetRecettes += Montant::depuisSql(requete.value(2));
        t.Modifications += Montant::depuisSql(requete.value(3));
    }
    return t;
}

template <class TDev> TDev Totaliser(const QList<TDev>& lignes) {
    TDev total;
    for (const TDev& l : lignes)
        for (Montant TDev::*m : TDev::Montants)
            total.*m += l.*m;
    return total;
}

void Afficher(const char* document, double extraction, double requete) {
    std::printf("%-14s extraction %8.1f ms (goal: under 100 ms), query %8.1f ms, ratio %.2f (goal: at most "
                "1.5)\n",
                document, extraction, requete, extraction / requete);
}

template <class TModule> int Pages(TModule& module, qsizetype lignes) {
    module.ppJITPipeline.RecordCount = static_cast<int>(lignes);
    module.LierPipeline();
    return static_cast<int>(module.pprDocument.generer().pages.size());
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TArgumentsBench options{{}, 20, {}};
    if (!options.Lire(QApplication::arguments(),
                      "bench_services [--etablissement ID] [--repetitions N] [--pdf FOLDER]"))
        return 2;
    QString etablissement = options.etablissement;
    const int repetitions = options.repetitions;

    TSessionBench session;
    if (!session.Ouverte())
        return 1;
    dmMain->ChargerConstantes();
    dmMain->InitFormatDate();
    if (etablissement.isEmpty())
        etablissement = session.PlusGrand();
    session.Entrer(etablissement);
    std::printf(
        "%s: %d ledger lines, %d liquidation lines, %d budget operation lines\n", qPrintable(etablissement),
        session.LignesEcritures(etablissement),
        Compter(QStringLiteral("SELECT COUNT(*) FROM LIQUIDATIONS LQD JOIN LIQUIDATIONS_IMPUTATIONS LQI"
                               " ON LQI.LIQUIDATION_ID = LQD.LIQUIDATION_ID WHERE LQD.ETABLISSEMENT_ID = :E"),
                etablissement),
        Compter(QStringLiteral("SELECT COUNT(*) FROM LIGNES_OPERATIONS LO JOIN OPERATIONS O"
                               " ON O.OPERATION_ID = LO.OPERATION_ID WHERE O.ETABLISSEMENT_ID = :E"),
                etablissement));

    TdmChargesParChapitres charges;
    TdmProduitsParChapitres produits;
    TdmEtatModifications modifications;
    modifications.ParTypeOperation = true;
    TChargesRequete requeteCharges;
    TTotaux requeteProduits;
    TModificationsRequete requeteModifications;
    const QString sqlProduits = RequeteProduitsParSource(false, true);
    const std::vector<double> medianes =
        MedianesAlternees(repetitions, {[&charges] { charges.ExtractionDonnees(); },
                                        [&] { requeteCharges = LireCharges(etablissement); },
                                        [&produits] { produits.ExtractionDonnees(); },
                                        [&] { requeteProduits = LireProduits(sqlProduits, etablissement); },
                                        [&modifications] { modifications.Construire(); },
                                        [&] { requeteModifications = LireModifications(etablissement); }});
    Afficher("charges", medianes[0], medianes[1]);
    Afficher("products", medianes[2], medianes[3]);
    Afficher("modifications", medianes[4], medianes[5]);

    const TDevCharges c = Totaliser(charges.Lignes);
    Comparer("charges", "CDMDT", c.CDMDT, requeteCharges.Mandats);
    Comparer("charges", "CDRV", c.CDRV, requeteCharges.Reversements);
    Comparer("charges", "CDLIQEXT", c.CDLIQEXT, requeteCharges.ChargesExtourne);
    Comparer("charges", "CDMDEXT", c.CDMDEXT, requeteCharges.CreditsExtourne);
    Comparer("charges", "CDBUD", c.CDBUD, requeteCharges.Credits);
    const TDevProduits p = Totaliser(produits.Lignes);
    Comparer("products", "CDORC", p.CDORC, requeteProduits.a);
    Comparer("products", "CDARC", p.CDARC, requeteProduits.b);
    Comparer("products", "CDORCEXT", p.CDORCEXT, requeteProduits.c);
    Comparer("products", "CDREXT", p.CDREXT, requeteProduits.d);
    Comparer("products", "CDBUD", p.CDBUD, LirePrevisions(etablissement));
    Montant depenses, recettes;
    for (const TLigneEtatModif& l : modifications.Lignes)
        if (l.SCODE[3] == QLatin1String("TOTAUX")) {
            depenses += *l.CREDIT[3];
            recettes += *l.RECETTE[3];
        }
    Comparer("modifications", "total", depenses + recettes,
             requeteModifications.BudgetDepenses + requeteModifications.BudgetRecettes +
                 requeteModifications.Modifications);

    // The layout of the three documents, once extracted.
    modifications.Preparer();
    int pages = 0;
    const double mise = MedianeMs(repetitions, [&] {
        pages = Pages(charges, charges.Lignes.size()) + Pages(produits, produits.Lignes.size()) +
                static_cast<int>(modifications.pprDocument.generer().pages.size());
    });
    std::printf("layout: %d pages in %.1f ms, %.0f pages a second (goal: at least 200)\n", pages, mise,
                pages * 1000.0 / mise);

    if (!options.pdf.isEmpty()) {
        QDir().mkpath(options.pdf);
        const auto ecrire = [&options](const TDocumentRapport& document, const char* nom) {
            const QString fichier = QDir(options.pdf).filePath(QString::fromLatin1(nom));
            if (TRenduPdf::ecrire(document, fichier))
                return true;
            std::fprintf(stderr, "bench_services: cannot write %s\n", qPrintable(fichier));
            return false;
        };
        Pages(charges, charges.Lignes.size());
        Pages(produits, produits.Lignes.size());
        if (!ecrire(charges.pprDocument.generer(), "charges.pdf") ||
            !ecrire(produits.pprDocument.generer(), "produits.pdf") ||
            !ecrire(modifications.pprDocument.generer(), "modifications.pdf"))
            return 1;
    }
    return 0;
}
