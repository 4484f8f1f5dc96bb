// Times the prior controls over the large demo year, for the establishment with the most ledger lines:
// each control beside the best single SQL query that gives the same figures (both printed, with their
// ratio), then the whole run of the 22 controls with its progress, and the ten numbers of the stamp.
//   bench_controles [--repetitions N] [--pdf FILE]
// Goals: each control under 100 ms and within 1.5 times its query; the whole run under 5 s, the progress
// moving once per control. --pdf keeps the results list. The test server is the one the ORDANEL_TEST_DB_*
// variables name (bench/README.md).

#include "MedianeBench.h"
#include "SessionBench.h"

#include "MessageKelm.h"
#include "ModeleModule.h"
#include "RenduPdf.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmAssistControles1a5.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString Textes(const std::vector<Montant>& montants) {
    QStringList textes;
    for (const Montant& m : montants)
        textes << m.versTexte(2);
    return textes.join(QLatin1Char(' '));
}

// Every column of the first row of a query, as amounts.
std::vector<Montant> ValeursRequete(const QSqlDatabase& connexion, const QString& sql,
                                    const QString& etablissement) {
    QSqlQuery requete(connexion);
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":E"), etablissement}});
    std::vector<Montant> valeurs;
    if (requete.next())
        for (int i = 0; i < requete.record().count(); ++i)
            valeurs.push_back(Montant::depuisSql(requete.value(i)));
    return valeurs;
}

// A control, the figures its check leaves, and the single query that gives them.
struct TMesure {
    int numero;
    std::function<std::vector<Montant>(const TControles1a5&)> figures;
    QString requete;
};

// Control 1 or 2: the balance's debit and credit, the journal's (waiting entries plus printed journals).
QString RequeteBalanceJournal(const char* valeurs) {
    return QStringLiteral(
               "SELECT B.D1, B.C1, IFNULL(B.DE, 0) + IFNULL(J.T, 0), IFNULL(B.CE, 0) + IFNULL(J.T, 0) FROM"
               " (SELECT SUM(LEC.DEBIT) D1, SUM(LEC.CREDIT) C1,"
               " SUM(CASE WHEN ECR.JOURNAL_GENERAL_ID IS NULL THEN LEC.DEBIT END) DE,"
               " SUM(CASE WHEN ECR.JOURNAL_GENERAL_ID IS NULL THEN LEC.CREDIT END) CE"
               " FROM ECRITURES ECR JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
               " WHERE ECR.ETABLISSEMENT_ID = :E AND ECR.VALEURS = '%1') B,"
               " (SELECT SUM(TOTAL) T FROM JOURNAUX_GENERAUX WHERE ETABLISSEMENT_ID = :E AND VALEURS = '%1') "
               "J")
        .arg(QLatin1String(valeurs));
}

// The functions an account's reference account carries, counted.
const QString Fonctions =
    QStringLiteral(" LEFT JOIN (SELECT COMPTE_REFERENCE_ID, SUM(FONCTION_ID = 'BLOUV') BLOUV, "
                   "SUM(FONCTION_ID = 'PCHAR') PCHAR,"
                   " SUM(FONCTION_ID = 'VALIN') VALIN, SUM(FONCTION_ID IN ('VALIN', 'BLCLO', 'BLOUV')) HORS"
                   " FROM FONCTION_COMPTE GROUP BY COMPTE_REFERENCE_ID) F ON F.COMPTE_REFERENCE_ID = "
                   "CCG.COMPTE_REFERENCE_ID");
const QString LignesEtablissement =
    QStringLiteral(" FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                   " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID");

std::vector<TMesure> Mesures() {
    return {
        {1,
         [](const TControles1a5& c) {
             const auto& t = c.TotauxC1();
             return std::vector<Montant>{t.D1, t.C1, t.D2, t.C2};
         },
         RequeteBalanceJournal("G")},
        {2,
         [](const TControles1a5& c) {
             const auto& t = c.TotauxC2();
             return std::vector<Montant>{t.D1, t.C1, t.D2, t.C2};
         },
         RequeteBalanceJournal("I")},
        // The accounts whose balance differs from their last card plus their lines not yet on a card: how
        // many, and the sums of the debit and credit differences.
        {3,
         [](const TControles1a5& c) {
             Montant debit, credit;
             for (const TDonneesReportC9& l : c.ComptesC9()) {
                 debit += l.DifferenceDebit;
                 credit += l.DifferenceCredit;
             }
             return std::vector<Montant>{Montant::depuisEntier(c.ComptesC9().size()), debit, credit};
         },
         QStringLiteral(
             "SELECT COUNT(*), SUM(ABS(D - FD)), SUM(ABS(C - FC)) FROM (SELECT IFNULL(SUM(LEC.DEBIT), 0) D,"
             " IFNULL(SUM(LEC.CREDIT), 0) C,"
             " IFNULL(MAX(FDC.TOTAL_DEBITEUR), 0) + IFNULL(SUM(CASE WHEN LEC.FICHE_DE_COMPTE_ID IS NULL THEN "
             "LEC.DEBIT END), 0) FD,"
             " IFNULL(MAX(FDC.TOTAL_CREDITEUR), 0) + IFNULL(SUM(CASE WHEN LEC.FICHE_DE_COMPTE_ID IS NULL "
             "THEN LEC.CREDIT END), 0) FC"
             " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
             " LEFT JOIN FICHES_DE_COMPTE FDC ON FDC.COMPTE_CG_ID = CCG.COMPTE_CG_ID AND FDC.NUMERO_FICHE ="
             " (SELECT MAX(NUMERO_FICHE) FROM FICHES_DE_COMPTE WHERE COMPTE_CG_ID = CCG.COMPTE_CG_ID)"
             " WHERE CCG.ETABLISSEMENT_ID = :E GROUP BY CCG.COMPTE_CG_ID) T WHERE D <> FD OR C <> FC")},
        {4,
         [](const TControles1a5& c) {
             const auto t = c.TotauxC4();
             return std::vector<Montant>(t.begin(), t.end());
         },
         QStringLiteral(
             "SELECT IFNULL(SUM(CASE WHEN F.BLOUV > 0 THEN LEC.DEBIT * F.BLOUV END), 0),"
             " IFNULL(SUM(CASE WHEN F.BLOUV > 0 THEN LEC.CREDIT * F.BLOUV END), 0),"
             " IFNULL(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.DEBIT * (1 - IFNULL(F.HORS, 0)) END), 0),"
             " IFNULL(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.CREDIT * (1 - IFNULL(F.HORS, 0)) END), 0)") +
             LignesEtablissement + Fonctions + QStringLiteral(" WHERE CCG.ETABLISSEMENT_ID = :E")},
        {5,
         [](const TControles1a5& c) {
             const auto t = c.TotauxC5();
             return std::vector<Montant>(t.begin(), t.end());
         },
         QStringLiteral("SELECT IFNULL(SUM(LEC.DEBIT * F.PCHAR), 0), IFNULL(SUM(LEC.CREDIT * F.PCHAR), 0),"
                        " IFNULL(SUM(CASE WHEN F.PCHAR = 0 THEN LEC.DEBIT * F.VALIN END), 0),"
                        " IFNULL(SUM(CASE WHEN F.PCHAR = 0 THEN LEC.CREDIT * F.VALIN END), 0)") +
             LignesEtablissement + Fonctions +
             QStringLiteral(" WHERE CCG.ETABLISSEMENT_ID = :E AND ECR.ORIGINE = 'BE' AND F.VALIN > 0")},
    };
}

// The ten numbers of the stamp in one query (the establishment's budget tables in this database).
const QString RequeteNumeros = QStringLiteral(
    "SELECT (SELECT MAX(NUMERO_ECRITURE) FROM ECRITURES WHERE ETABLISSEMENT_ID = :E AND VALEURS = 'G'"
    " AND (ORIGINE IS NULL OR ORIGINE <> 'VZ')),"
    " (SELECT MAX(NUMERO_ECRITURE) FROM ECRITURES WHERE ETABLISSEMENT_ID = :E AND VALEURS = 'I'"
    " AND (ORIGINE IS NULL OR ORIGINE <> 'VZ')),"
    " (SELECT MAX(O.NUMERO) FROM MANDATS O JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND "
    "B.ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(O.NUMERO) FROM ORDRES_REVERSEMENT O JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID "
    "AND B.ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(O.NUMERO) FROM ORDRES_RECETTES O JOIN BORDEREAUX B ON B.BORDEREAU_ID = O.BORDEREAU_ID AND "
    "B.ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(O.NUMERO) FROM ORDRES_ANNUL_RECETTES O JOIN BORDEREAUX B ON B.BORDEREAU_ID = "
    "O.BORDEREAU_ID AND B.ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(NUMERO) FROM CERTIFICATS_REIMPUTATION WHERE ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(R.REJET_ID) FROM REJETS R JOIN RECEPTIONS P ON P.RECEPTION_ID = R.RECEPTION_ID AND "
    "P.ETABLISSEMENT_ID = :E),"
    " (SELECT MAX(NUMERO) FROM DBM WHERE ETABLISSEMENT_ID = :E AND TYPE <> 'D'),"
    " (SELECT MAX(NUMERO) FROM DBM WHERE ETABLISSEMENT_ID = :E AND TYPE = 'D')");

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int repetitions = 7;
    QString pdf;
    const QStringList arguments = application.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--repetitions"))
            repetitions = std::max(1, arguments.at(i + 1).toInt());
        else if (arguments.at(i) == QLatin1String("--pdf"))
            pdf = arguments.at(i + 1);
    }

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TMessagesMuets messages;
    InstallerAfficheurMessages(&messages);

    TSessionBench session;
    if (!session.Ouverte())
        return 1;
    const QString plusGrand = session.PlusGrand();
    session.Entrer(plusGrand);
    std::printf("Établissement %s : %d lignes d'écritures ; médiane de %d exécutions\n\n",
                qPrintable(plusGrand), session.LignesEcritures(plusGrand), repetitions);
    std::printf("%-10s %9s %9s %7s  %s\n", "contrôle", "ms", "requête", "ratio", "résultat, cas, chiffres");

    TdmAssistControles module;
    int avancees = 0;
    module.AffecterBarreProgression([&avancees](int, int) { ++avancees; });
    const TControles1a5& groupe = *module.Groupe<TControles1a5>();
    for (const TMesure& mesure : Mesures()) {
        int cas = 0;
        quint8 resultat = 0;
        const double duree = MedianeMs(repetitions, [&] {
            cas = 0;
            resultat = module.ExecuterControle(mesure.numero, cas);
        });
        std::vector<Montant> valeurRequete;
        const double dureeRequete = MedianeMs(repetitions, [&] {
            valeurRequete = ValeursRequete(session.Connexion(), mesure.requete, plusGrand);
        });
        const std::vector<Montant> figures = mesure.figures(groupe);
        const bool ecart = figures != valeurRequete;
        std::printf(
            "%-10d %9.1f %9.1f %7.2f  %d, %d, %s%s\n", mesure.numero, duree, dureeRequete,
            duree / dureeRequete, resultat, cas, qPrintable(Textes(figures)),
            ecart ? qPrintable(QStringLiteral("  (requête : ") + Textes(valeurRequete) + QLatin1Char(')'))
                  : "");
    }

    QElapsedTimer chrono;
    chrono.start();
    module.ExecuterControles();
    const double dureeRun = static_cast<double>(chrono.nsecsElapsed()) / 1e6;
    std::printf("\nles %d contrôles : %.1f ms, la barre de progression avancée %d fois, verdict %d",
                TdmAssistControles::NombreControles, dureeRun, avancees, module.ResultatGlobal());
    const QList<int> manquants = module.ControlesManquants();
    if (!manquants.isEmpty())
        std::printf(" (%lld contrôles pas encore dans la table)", static_cast<long long>(manquants.size()));
    std::printf("\n");

    TdmAssistControles::TDerniersNumeros n;
    const double dureeNumeros = MedianeMs(repetitions, [&] { n = module.DerniersNumeros(); });
    std::vector<Montant> numerosRequete;
    const double dureeNumerosRequete = MedianeMs(repetitions, [&] {
        numerosRequete = ValeursRequete(session.Connexion(), RequeteNumeros, plusGrand);
    });
    const std::vector<Montant> numeros{Montant::depuisEntier(n.EcritureGenerale),
                                       Montant::depuisEntier(n.EcritureInactive),
                                       Montant::depuisEntier(n.Mandat),
                                       Montant::depuisEntier(n.OrdreReversement),
                                       Montant::depuisEntier(n.OrdreRecette),
                                       Montant::depuisEntier(n.OrdreAnnulRecette),
                                       Montant::depuisEntier(n.CertifReimp),
                                       Montant::depuisEntier(n.Rejet),
                                       Montant::depuisEntier(n.DBM),
                                       Montant::depuisEntier(n.DO)};
    std::printf("les dix numéros du tampon : %.1f ms, requête %.1f ms, ratio %.2f  %s%s\n", dureeNumeros,
                dureeNumerosRequete, dureeNumeros / dureeNumerosRequete, qPrintable(Textes(numeros)),
                numeros != numerosRequete
                    ? qPrintable(QStringLiteral("  (requête : ") + Textes(numerosRequete) + QLatin1Char(')'))
                    : "");

    if (!pdf.isEmpty()) {
        module.PreparerEdition();
        const TDocumentRapport document = module.pprDocument.generer();
        if (!TRenduPdf::ecrire(document, pdf)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf));
            return 1;
        }
        std::printf("liste des résultats : %s (%d pages)\n", qPrintable(pdf), document.nombrePages());
    }
    return 0;
}
