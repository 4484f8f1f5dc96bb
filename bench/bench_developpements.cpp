// Times the extraction of the developments of charges (piece 3) and of products (piece 4) over the large
// demo year: for one establishment, each extraction beside the best single grouped query of the same sums
// per service and account (two forms are measured, the faster counts), as a ratio, and the figures of
// both compared; then both extractions for every establishment of the agency in turn.
//   bench_developpements [--etablissement ID] [--repetitions N] [--pdf FOLDER]
// Goals: each extraction under 100 ms and within 1.5 times its query. Without --etablissement, the
// establishment with the most ledger lines. --pdf writes the two documents (piece3.pdf, piece4.pdf).

#include "ArgumentsBench.h"
#include "MedianeBench.h"
#include "RequetesDeveloppementsBench.h"
#include "SessionBench.h"

#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UdmAssistCharges.h"
#include "UdmAssistProduits.h"
#include "UdmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Charges per service and account: mandated charges less re-imputed amounts (an extourne for its
// overrun only), refunds, charges and credits on extourne of the services of use D.
// Form 1: the lines grouped by imputation first, then by service and account.
const QString ChargesGroupees =
    QStringLiteral(
        "SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, %1, %2, %3, %4"
        " FROM SERVICES_REFERENCES SR JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
        " JOIN IMPUTATIONS IMP ON IMP.SERVICE_ID = S.SERVICE_ID"
        " LEFT JOIN (SELECT LQI.IMPUTATION_ID, SUM(CASE WHEN LQD.ORIGINE IS NULL OR LQD.ORIGINE <> 'X'"
        "  OR LQI.DEPASSEMENT = 'O' THEN LQI.MONTANT - LQI.MONTANT_REIMPUTE END) AS MANDATS"
        "  FROM LIQUIDATIONS LQD JOIN LIQUIDATIONS_IMPUTATIONS LQI ON LQI.LIQUIDATION_ID = LQD.LIQUIDATION_ID"
        "  LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = LQI.REIMPUTATION_ID AND RIP.REJET_ID IS NULL"
        "  WHERE LQD.ETABLISSEMENT_ID = :E AND LQD.MANDAT_ID IS NOT NULL AND LQD.REJET_ID IS NULL"
        "  AND (LQI.REIMPUTATION_ID IS NULL OR RIP.REIMPUTATION_ID IS NOT NULL)"
        "  GROUP BY LQI.IMPUTATION_ID) LQ ON LQ.IMPUTATION_ID = IMP.IMPUTATION_ID"
        " LEFT JOIN (SELECT REV.IMPUTATION_ID, SUM(REV.MONTANT) AS REVERSEMENT FROM REVERSEMENTS REV"
        "  JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID AND "
        "ORV.REJET_ID IS NULL"
        "  WHERE REV.ETABLISSEMENT_ID = :E GROUP BY REV.IMPUTATION_ID) RV ON RV.IMPUTATION_ID = "
        "IMP.IMPUTATION_ID"
        " WHERE SR.ETABLISSEMENT_ID = :E GROUP BY IMP.SERVICE_ID, IMP.COMPTE_ID")
        .arg(Somme(QStringLiteral("LQ.MANDATS")), Somme(QStringLiteral("RV.REVERSEMENT")),
             Somme(QStringLiteral("CASE WHEN S.UTILISATION = 'D' THEN"
                                  " IMP.CHARGES_BRUTES_EXTOURNE END")),
             Somme(QStringLiteral("CASE WHEN S.UTILISATION = 'D' THEN"
                                  " IMP.BUDGETISE_EXTOURNE END")));

// Form 2: every source row in one union, grouped by service and account.
const QString ChargesUnion =
    QStringLiteral(
        "SELECT SERVICE_ID, COMPTE_ID, %1, %2, %3, %4 FROM ("
        " SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, LQI.MONTANT - LQI.MONTANT_REIMPUTE AS M, 0 AS R, 0 AS C, 0 "
        "AS B"
        "  FROM LIQUIDATIONS LQD JOIN LIQUIDATIONS_IMPUTATIONS LQI ON LQI.LIQUIDATION_ID = LQD.LIQUIDATION_ID"
        "  JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = LQI.IMPUTATION_ID"
        "  LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = LQI.REIMPUTATION_ID AND RIP.REJET_ID IS NULL"
        "  WHERE LQD.ETABLISSEMENT_ID = :E AND LQD.MANDAT_ID IS NOT NULL AND LQD.REJET_ID IS NULL"
        "  AND (LQI.REIMPUTATION_ID IS NULL OR RIP.REIMPUTATION_ID IS NOT NULL)"
        "  AND (LQD.ORIGINE IS NULL OR LQD.ORIGINE <> 'X' OR LQI.DEPASSEMENT = 'O')"
        " UNION ALL SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, 0, REV.MONTANT, 0, 0 FROM REVERSEMENTS REV"
        "  JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID AND "
        "ORV.REJET_ID IS NULL"
        "  JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = REV.IMPUTATION_ID WHERE REV.ETABLISSEMENT_ID = :E"
        " UNION ALL SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, 0, 0, IMP.CHARGES_BRUTES_EXTOURNE, "
        "IMP.BUDGETISE_EXTOURNE"
        "  FROM SERVICES_REFERENCES SR JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
        "  AND S.UTILISATION = 'D' JOIN IMPUTATIONS IMP ON IMP.SERVICE_ID = S.SERVICE_ID"
        "  WHERE SR.ETABLISSEMENT_ID = :E) X GROUP BY SERVICE_ID, COMPTE_ID")
        .arg(Somme(QStringLiteral("M")), Somme(QStringLiteral("R")), Somme(QStringLiteral("C")),
             Somme(QStringLiteral("B")));

// Runs one of the two charge statements and adds its groups into a single set of totals for the
// establishment, to be set against the extraction's total line. Both statements return service,
// account and then the four sums in the same order, so one reader serves both. It fetches each
// row, so the time measured includes reading the result and not just executing the statement.
TTotaux LireCharges(const QString& sql, const QString& etablissement) {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    // Rows are read once, in order, so Qt need not keep those already passed; this has to be set
    // before the statement is executed.
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":E"), etablissement}});
    TTotaux t;
    while (requete.next()) {
        // Columns 0 and 1 are the service and the account, which serve only to group. The sums
        // start at 2: mandated charges, refunds, then the charges and the credits on extourne.
        t.a += Montant::depuisSql(requete.value(2));
        t.b += Montant::depuisSql(requete.value(3));
        t.c += Montant::depuisSql(requete.value(4));
        t.d += Montant::depuisSql(requete.value(5));
        // Counts service and account groups, not liquidation lines: ten lines on one account of
        // one service add 1.
        ++t.lignes;
    }
    return t;
}

// Prints the figures of one piece. A second query time of 0 means that the piece has a single
// query form, which changes both the reference time and the line printed.
void Afficher(const char* piece, double extraction, double formeUne, double formeDeux) {
    // The extraction is held to the faster form: with 60 ms against forms of 50 and 40 ms, the
    // ratio is 60 / 40 = 1.50. The test on 0 keeps an absent second form from winning the minimum
    // and becoming the divisor.
    const double requete = formeDeux > 0 ? std::min(formeUne, formeDeux) : formeUne;
    std::printf("piece %s: extraction %8.1f ms (goal: under 100 ms)\n", piece, extraction);
    if (formeDeux > 0)
        std::printf("         queries    %8.1f ms grouped by imputation, %8.1f ms one union\n", formeUne,
                    formeDeux);
    else
        std::printf("         query      %8.1f ms\n", formeUne);
    std::printf("         ratio %.2f to the best query (goal: at most 1.5)\n", extraction / requete);
}

} // namespace

// Returns 2 for arguments it cannot use, 1 when the session does not open or a PDF cannot be
// written, and 0 at the end. A missed time goal shows only in the printed ratios and times, not in
// the exit code.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Twenty repetitions unless the command line says otherwise; an empty establishment or folder
    // means the option was not given.
    TArgumentsBench options{{}, 20, {}};
    if (!options.Lire(QApplication::arguments(),
                      "bench_developpements [--etablissement ID] [--repetitions N] [--pdf FOLDER]"))
        return 2;
    // A copy, unlike the folder below, because the default establishment may be put in it once the
    // session is open.
    QString etablissement = options.etablissement;
    const QString& pdf = options.pdf;
    const int repetitions = options.repetitions;

    TSessionBench session;
    if (!session.Ouverte())
        return 1;
    // Loaded once before the measurements, so this cost stays out of the medians.
    dmMain->ChargerConstantes();
    dmMain->InitFormatDate();
    if (etablissement.isEmpty())
        etablissement = session.PlusGrand();
    // The extractions take no establishment argument and work on the one entered here, while the
    // queries receive it as :E. Both must name the same one for the comparisons to mean anything.
    session.Entrer(etablissement);
    // Gives the volume behind the times. These counts are per imputation, so a liquidation split
    // over three imputations counts for three, and they include lines the charge queries leave
    // out, such as those not mandated or rejected.
    std::printf(
        "%s: %d liquidation lines, %d receipt lines\n", qPrintable(etablissement),
        Compter(QStringLiteral("SELECT COUNT(*) FROM LIQUIDATIONS LQD JOIN LIQUIDATIONS_IMPUTATIONS LQI"
                               " ON LQI.LIQUIDATION_ID = LQD.LIQUIDATION_ID WHERE LQD.ETABLISSEMENT_ID = :E"),
                etablissement),
        Compter(QStringLiteral("SELECT COUNT(*) FROM RECETTES_SAISIES RES JOIN RECETTES_IMPUTATIONS RCI"
                               " ON RCI.RECETTE_SAISIE_ID = RES.RECETTE_SAISIE_ID"
                               " WHERE RES.ETABLISSEMENT_ID = :E"),
                etablissement));

    // These two modules serve every repetition and keep the lines of the last one, which the
    // comparisons and the PDF files use further down.
    TdmAssistCharges charges;
    TdmAssistProduits produits;
    TTotaux groupees, unies, recettes;
    // The order of this list fixes the indexes read below: 0 is the charges extraction, 1 and 2
    // its two queries, 3 the products extraction and 4 its query. A measure inserted in the middle
    // shifts those after it.
    const std::vector<double> medianes = MedianesAlternees(
        repetitions,
        {[&charges] { charges.ExtractionDonnees(); },
         [&] { groupees = LireCharges(ChargesGroupees, etablissement); },
         [&] { unies = LireCharges(ChargesUnion, etablissement); },
         [&produits] { produits.ExtractionDonnees(); },
         [&] { recettes = LireProduits(RequeteProduitsParSource(true, false), etablissement); }});
    Afficher("3", medianes[0], medianes[1], medianes[2]);
    Afficher("4", medianes[3], medianes[4], 0);

    // The last development line is taken as the grand total, hence its comparison with sums over
    // all groups. last() needs a list that is not empty.
    const TDevCharges& c = charges.LignesDev.last().Ligne;
    // Both forms are checked, so the faster one cannot set the reference time with different sums
    // unnoticed.
    for (const TTotaux& t : {groupees, unies}) {
        Comparer("piece 3", "CDMDT", c.CDMDT, t.a);
        Comparer("piece 3", "CDRV", c.CDRV, t.b);
        Comparer("piece 3", "CDLIQEXT", c.CDLIQEXT, t.c);
        Comparer("piece 3", "CDMDEXT", c.CDMDEXT, t.d);
    }
    const TDevProduits& p = produits.LignesDev.last().Ligne;
    Comparer("piece 4", "CDORC", p.CDORC, recettes.a);
    Comparer("piece 4", "CDARC", p.CDARC, recettes.b);
    Comparer("piece 4", "CDORCEXT", p.CDORCEXT, recettes.c);
    Comparer("piece 4", "CDREXT", p.CDREXT, recettes.d);

    // The whole agency, every establishment entered in turn.
    const QStringList etablissements = session.Etablissements();
    // One pass covers all the establishments, so fewer are made: 20 repetitions give 4, and 3 give
    // 0, raised to 1.
    const double agence = MedianeMs(std::max(1, repetitions / 5), [&] {
        for (const QString& id : etablissements) {
            // Entering the establishment is part of the time measured, as is building the two
            // fresh modules for it.
            session.Entrer(id);
            TdmAssistCharges c3;
            TdmAssistProduits c4;
            c3.ExtractionDonnees();
            c4.ExtractionDonnees();
        }
    });
    // The list size is a qsizetype, whose width depends on the platform; the cast matches it to
    // %lld.
    std::printf("agency: pieces 3 and 4 of %lld establishments in %.0f ms\n",
                static_cast<long long>(etablissements.size()), agence);

    if (!pdf.isEmpty()) {
        // The agency pass leaves its last establishment entered, whereas the modules still hold
        // the lines of the one measured, so that one is entered again before layout.
        session.Entrer(etablissement);
        QDir().mkpath(pdf);
        // Works through the base class common to both modules; the caller passes the number of
        // edition lines, which sizes the pipeline before it is bound and the document generated.
        const auto ecrire = [&pdf](TdmAssistChargesProduitsExe& module, qsizetype lignes, const char* nom) {
            module.ppJITPipeline.RecordCount = static_cast<int>(lignes);
            module.LierPipeline();
            const QString fichier = QDir(pdf).filePath(QString::fromLatin1(nom));
            if (TRenduPdf::ecrire(module.pprDocument.generer(), fichier))
                return true;
            std::fprintf(stderr, "bench_developpements: cannot write %s\n", qPrintable(fichier));
            return false;
        };
        // Stops at the first failure: if piece3.pdf cannot be written, piece4.pdf is not
        // attempted.
        if (!ecrire(charges, charges.LignesEdition.size(), "piece3.pdf") ||
            !ecrire(produits, produits.LignesEdition.size(), "piece4.pdf"))
            return 1;
    }
    return 0;
}
