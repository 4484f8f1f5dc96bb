// Times the class 6 and 7 closing over the large demo year, for the establishment with the most ledger
// lines whose classes 6 and 7 are not balanced yet (or the one given): the computation of the proposals (the
// balances of classes 6 and 7 and the result account) beside the best single SQL query of the class 6 and 7
// balances per account, with their ratio; then the writes of the preparation (the earlier proposals purged,
// the new ones written) and of the validation (the ledger entries copied from them, the Ordanel marked); then
// the coherence check and the distribution of the result, which read the budget tables. Every run is rolled
// back.
//   bench_solde67 [--repetitions N] [--etablissement ID] [--pdf FILE]
// Goals: the computation under 100 ms and within 1.5 times the query. The test server is the one the
// ORDANEL_TEST_DB_* variables name (bench/README.md). --pdf keeps the report of the proposals and of the
// distribution, "VZ-Ecritures solde 6-7".

#include "MedianeBench.h"
#include "OptionsDocument.h"
#include "SessionBench.h"

#include "MessageKelm.h"
#include "ModeleModule.h"
#include "RenduPdf.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmAssistSolde67.h"
#include "UdmMain.h"
#include "UdmValidSolde67.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The balances of the establishment's class 6 and 7 accounts that have lines, by account number: the
// lines summed by account in a derived table on the covering account index, joined to the accounts.
const QString RequeteSoldes = QStringLiteral(
    "SELECT CCG.COMPTE_CG_ID, CCG.NUMERO, CAST(T.C - T.D AS DECIMAL(19,5)) FROM COMPTES_CG CCG"
    " JOIN (SELECT LEC.COMPTE_CG_ID, IFNULL(SUM(LEC.DEBIT), 0) D, IFNULL(SUM(LEC.CREDIT), 0) C"
    " FROM LIGNES_ECRITURES LEC GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
    " WHERE CCG.ETABLISSEMENT_ID = :E AND CCG.CLASSE IN ('6', '7') ORDER BY CCG.NUMERO");

double Mediane(std::vector<double> durees) {
    std::sort(durees.begin(), durees.end());
    return durees.empty() ? 0.0 : durees[durees.size() / 2];
}

double Chrono(const std::function<void()>& action) {
    QElapsedTimer chrono;
    chrono.start();
    action();
    return static_cast<double>(chrono.nsecsElapsed()) / 1e6;
}

// The establishment with the most ledger lines among those whose classes 6 and 7 are not balanced yet (the
// agency balances them in its general accounting).
QString PlusGrandNonSolde(const QSqlDatabase& connexion) {
    QSqlQuery requete(connexion);
    requete.exec(QStringLiteral(
        "SELECT CCG.ETABLISSEMENT_ID FROM LIGNES_ECRITURES LEC JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = "
        "LEC.COMPTE_CG_ID"
        " WHERE EXISTS (SELECT 1 FROM COMPTES_CG C JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = C.COMPTE_CG_ID"
        " WHERE C.ETABLISSEMENT_ID = CCG.ETABLISSEMENT_ID AND C.CLASSE IN ('6', '7') GROUP BY C.COMPTE_CG_ID"
        " HAVING IFNULL(SUM(L.DEBIT), 0) <> IFNULL(SUM(L.CREDIT), 0))"
        " GROUP BY CCG.ETABLISSEMENT_ID ORDER BY COUNT(*) DESC LIMIT 1"));
    return requete.next() ? requete.value(0).toString() : QString();
}

// An establishment entered for the first time has no Ordanel yet: one for the run's transaction.
void OrdanelDuRun() {
    TOrdanel& ordanel = EtablissementCourant->Ordanel;
    if (ordanel.Id() != 0 &&
        TdmModeleModule::ExisteDonnees(QStringLiteral("SELECT 1 FROM ORDANELS WHERE ORDANEL_ID = :O"),
                                       {{QStringLiteral(":O"), ordanel.Id()}}))
        return;
    const int id = dmMain->NouvelIdentifiant();
    TdmModeleModule::ExecuterSQL(
        QStringLiteral("INSERT INTO ORDANELS (ORDANEL_ID, ETABLISSEMENT_ID) VALUES (:O, :E)"),
        {{QStringLiteral(":O"), id}, {QStringLiteral(":E"), EtablissementCourant->Id}});
    ordanel.SetId(id);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const auto options = LireOptionsDocument("bench_solde67");
    if (!options)
        return 2;
    const int repetitions = options->Repetitions;
    QString etablissement = options->Etablissement;
    const QString pdf = options->Pdf;

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TMessagesMuets messages;
    InstallerAfficheurMessages(&messages);
    TSessionBench session;
    if (!session.Ouverte())
        return 1;
    if (etablissement.isEmpty())
        etablissement = PlusGrandNonSolde(session.Connexion());
    session.Entrer(etablissement);
    std::printf("Établissement %s : %d lignes d'écritures ; médianes de %d exécutions\n\n",
                qPrintable(etablissement), session.LignesEcritures(etablissement), repetitions);

    TdmAssistSolde67 preparation;
    TdmValidSolde67 validation;
    std::vector<double> calculs, requetes, ecritures, controles, validations;
    TPropositionsSolde67 propositions;
    Montant resultatRequete;
    int comptesRequete = 0;
    int lignes = 0;
    // The computation, the query and the writes alternate, so that a load of the machine weighs on all alike;
    // the first round warms the caches.
    for (int tour = 0; tour <= repetitions; ++tour) {
        dmMain->StartTrans(true);
        OrdanelDuRun();
        const double calcul = Chrono([&] { propositions = preparation.CalculerPropositions(); });
        const double requete = Chrono([&] {
            QSqlQuery soldes(session.Connexion());
            TdmModeleModule::Executer(soldes, RequeteSoldes, {{QStringLiteral(":E"), etablissement}});
            resultatRequete = Montant();
            comptesRequete = 0;
            while (soldes.next()) {
                resultatRequete += Montant::depuisSql(soldes.value(2));
                ++comptesRequete;
            }
        });
        const double ecriture = Chrono([&] {
            preparation.SupprimerPropositions();
            preparation.EcrirePropositions(propositions);
        });
        bool soldent = false;
        const double controle = Chrono([&] { soldent = validation.PropositionsSoldentClasses67(); });
        if (!soldent)
            std::printf("les propositions ne soldent pas les classes 6 et 7\n");
        const double copie = Chrono([&] { validation.ValiderEcritures(); });
        lignes = 0;
        for (const auto& ecritureProposee : propositions.Ecritures)
            lignes += static_cast<int>(ecritureProposee.size());
        dmMain->RollbackTrans();
        if (tour == 0)
            continue;
        calculs.push_back(calcul);
        requetes.push_back(requete);
        ecritures.push_back(ecriture);
        controles.push_back(controle);
        validations.push_back(copie);
    }
    const double calcul = Mediane(calculs);
    const double requete = Mediane(requetes);
    std::printf("%-44s %9s %9s %7s\n", "", "ms", "requête", "ratio");
    std::printf("%-44s %9.1f %9.1f %7.2f\n", "calcul des propositions (soldes, compte)", calcul, requete,
                calcul / requete);
    std::printf("  résultat %s (requête %s), %d comptes de classes 6 et 7 (requête %d)%s\n",
                qPrintable(propositions.Resultat.versTexte(2)), qPrintable(resultatRequete.versTexte(2)),
                lignes - static_cast<int>(propositions.Ecritures.size()), comptesRequete,
                propositions.Resultat != resultatRequete ? "  ÉCART" : "");
    std::printf("%-44s %9.1f\n", "écriture des propositions (purge comprise)", Mediane(ecritures));
    std::printf("%-44s %9.1f\n", "calcul et écriture de la préparation",
                Mediane(calculs) + Mediane(ecritures));
    std::printf("%-44s %9.1f\n", "les propositions soldent-elles les classes ?", Mediane(controles));
    std::printf("%-44s %9.1f  (%d lignes en %lld écritures)\n", "validation (copie, drapeaux)",
                Mediane(validations), lignes, static_cast<long long>(propositions.Ecritures.size()));

    Montant general, budgetaire;
    bool incoherence = false;
    const double coherence =
        MedianeMs(repetitions, [&] { preparation.ControlerCoherence(general, budgetaire, incoherence); });
    std::printf("%-44s %9.1f  (général %s, budgétaire %s%s)\n", "contrôle de cohérence", coherence,
                qPrintable(general.versTexte(2)), qPrintable(budgetaire.versTexte(2)),
                incoherence ? ", incohérence" : "");
    const double ventilation = MedianeMs(repetitions, [&] { preparation.CalculerVentilation(); });
    std::printf("%-44s %9.1f  (%lld services spéciaux, service général %s / %s)\n", "ventilation du résultat",
                ventilation, static_cast<long long>(preparation.Services().size()),
                qPrintable(preparation.Totaux().SGE.versTexte(2)),
                qPrintable(preparation.Totaux().SGD.versTexte(2)));

    if (!pdf.isEmpty()) {
        dmMain->StartTrans(true);
        OrdanelDuRun();
        preparation.SupprimerPropositions();
        preparation.PreparerEcritures();
        preparation.SelectPropositions();
        preparation.CalculerVentilation();
        preparation.PreparerEdition();
        const TDocumentRapport document = preparation.pprDocument.generer();
        dmMain->RollbackTrans();
        if (!TRenduPdf::ecrire(document, pdf)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
            return 1;
        }
        std::printf("propositions et ventilation : %s (%d pages)\n", qPrintable(pdf), document.nombrePages());
    }
    return 0;
}
