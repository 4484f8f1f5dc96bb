// Times the academic upload and the exit balances over the large demo year, for the establishment with the
// most ledger lines (or the one given).
// The upload: the document files of pieces 2, 3 and 4 are written first as their printing writes them
// (FVZAC1, FVZAC2/21, FVZAC3/31), then each step of the package, shown as it goes: the stamps of the five
// files, their copies, the text files with their MD5 digests and CONTROLE and the zip, and the whole
// generation with its transaction (each run into a folder of its own, as a real upload needs).
// The exit balances: the computation (the balances of classes 1 to 4 and 8 without the links 185, read as
// the transfer reads them) beside the best single grouped SQL query of the same balances, with their ratio;
// then the whole transfer (the two dBase files and the zip).
//   bench_remontee [--etablissement ID] [--repetitions N]
// Goals: the exit balances' computation under 100 ms and within 1.5 times the query. The test server is the
// one the ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "MedianeBench.h"
#include "OptionsDocument.h"
#include "SessionBench.h"

#include "Dbf.h"
#include "ModeleModule.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmAssistBalanceValGen.h"
#include "UdmAssistCharges.h"
#include "UdmAssistProduits.h"
#include "UdmBilanSortie.h"
#include "UdmMain.h"
#include "UdmRemonteeAcademique.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// The balances of the establishment's accounts of classes 1 to 4 and 8 but the links (185...), by account
// number: the lines summed by account in a derived table on the covering account index, joined to the
// accounts, the balanced ones left out.
const QString RequeteSoldes = QStringLiteral(
    "SELECT CCG.NUMERO, CAST(T.D - T.C AS DECIMAL(19,5)) FROM COMPTES_CG CCG"
    " JOIN (SELECT LEC.COMPTE_CG_ID, IFNULL(SUM(LEC.DEBIT), 0) D, IFNULL(SUM(LEC.CREDIT), 0) C"
    " FROM LIGNES_ECRITURES LEC GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
    " WHERE CCG.ETABLISSEMENT_ID = :E AND CCG.CLASSE IN ('1', '2', '3', '4', '8') AND CCG.NUMERO NOT LIKE "
    "'185%'"
    " AND T.D <> T.C ORDER BY CCG.NUMERO");

// A label padded to its column by characters, not bytes: the accents take two bytes each.
QByteArray Libelle(const QString& texte) {
    return texte.leftJustified(52).toUtf8();
}

double Chrono(const std::function<void()>& action) {
    QElapsedTimer chrono;
    chrono.start();
    action();
    return static_cast<double>(chrono.nsecsElapsed()) / 1e6;
}

// A new folder for each run: a package's copies never go over an earlier one's.
class TDossiers {
public:
    QString Nouveau() {
        const QString dossier = m_racine.filePath(QString::number(++m_numero)) + u'/';
        QDir().mkpath(dossier);
        return dossier;
    }

private:
    QTemporaryDir m_racine;
    int m_numero = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const auto options = LireOptionsDocument("bench_remontee");
    if (!options)
        return 2;
    const int repetitions = options->Repetitions;
    QString etablissement = options->Etablissement;

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TMessagesMuets messages;
    InstallerAfficheurMessages(&messages);
    TSessionBench session;
    if (!session.Ouverte() || !session.EntrerPourDocument(etablissement))
        return 1;
    // The document files go to an export root of the run's own; ADMIN's full rights write them.
    QTemporaryDir exports;
    DossierTransfert = exports.path();
    TUser admin(1, QStringLiteral("ADMIN"), QString());
    admin.ChargerDroits();
    UtilisateurCourant = &admin;
    std::printf("Établissement %s : %d lignes d'écritures ; médianes de %d exécutions\n\n",
                qPrintable(etablissement), session.LignesEcritures(etablissement), repetitions);

    const double pieces = Chrono([] {
        TdmAssistBalanceValGen().ImprimerPiece2(1);
        dmMain->StartTrans(true);
        TdmAssistCharges().ImprimerPiece3(false);
        TdmAssistProduits().ImprimerPiece4(false);
        dmMain->RollbackTrans();
    });
    TdmRemonteeAcademique remontee;
    std::printf("fichiers des pièces 2 à 4 (écrits en %.0f ms) :", pieces);
    for (const QString& fichier : TdmRemonteeAcademique::FichiersSources())
        std::printf(" %s %d", qPrintable(fichier), remontee.CountNbEnregs(fichier));
    std::printf(" enregistrements\n\n");

    // One generation shown step by step, as the wizard shows it.
    TDossiers dossiers;
    QElapsedTimer pas;
    QString etape;
    const auto afficher = [&] {
        if (!etape.isEmpty())
            std::printf("  %s %9.1f ms\n", Libelle(etape).constData(),
                        static_cast<double>(pas.nsecsElapsed()) / 1e6);
    };
    std::printf("une génération, étape par étape :\n");
    pas.start();
    remontee.GenererFichiers(dossiers.Nouveau(), [&](const QString& suivante) {
        afficher();
        etape = suivante;
        pas.restart();
    });
    afficher();
    qint64 octets = 0;
    for (const QString& fichier : QDir(QFileInfo(remontee.CheminZip).path()).entryList(QDir::Files))
        if (!fichier.endsWith(QStringLiteral(".zip")) && !fichier.startsWith(QStringLiteral("FVZAC")))
            octets += QFileInfo(QFileInfo(remontee.CheminZip).path() + u'/' + fichier).size();
    std::printf("  fichiers texte : %lld octets ; archive : %lld octets\n\n", static_cast<long long>(octets),
                static_cast<long long>(QFileInfo(remontee.CheminZip).size()));

    const int numero = remontee.DernierNumeroRemontee(etablissement) + 1;
    std::printf("%s %9s\n", Libelle(QString()).constData(), "ms");
    std::printf("%s %9.1f\n", Libelle(QStringLiteral("marquage des cinq fichiers")).constData(),
                MedianeMs(repetitions, [&] {
                    for (const QString& fichier : TdmRemonteeAcademique::FichiersSources())
                        remontee.CompleterFichierDBF(fichier, numero);
                }));
    std::printf("%s %9.1f\n", Libelle(QStringLiteral("copie des cinq fichiers")).constData(),
                MedianeMs(repetitions, [&] { remontee.CopierFichiersDBF(dossiers.Nouveau()); }));
    std::printf("%s %9.1f\n", Libelle(QStringLiteral("fichiers texte, MD5, CONTROLE et archive")).constData(),
                MedianeMs(repetitions, [&] { remontee.GenererFichiersTexte(dossiers.Nouveau(), numero); }));
    std::printf("%s %9.1f\n",
                Libelle(QStringLiteral("génération entière (numéro de remontée compris)")).constData(),
                MedianeMs(repetitions, [&] { remontee.GenererFichiers(dossiers.Nouveau()); }));

    TdmBilanSortie bilans;
    int comptesRequete = 0;
    Montant sommeRequete;
    const std::vector<double> medianes = MedianesAlternees(
        repetitions,
        {[&] { bilans.ChargerSoldes(); },
         [&] {
             QSqlQuery soldes(session.Connexion());
             TdmModeleModule::Executer(soldes, RequeteSoldes, {{QStringLiteral(":E"), etablissement}});
             comptesRequete = 0;
             sommeRequete = Montant();
             while (soldes.next()) {
                 sommeRequete += Montant::depuisSql(soldes.value(1)).valeurAbsolue();
                 ++comptesRequete;
             }
         }});
    Montant somme;
    for (const TSoldeCompte& solde : bilans.Soldes)
        somme += solde.Valeur;
    std::printf("\n%s %9s  %s %7s\n", Libelle(QString()).constData(), "ms", " requête", "ratio");
    std::printf("%s %9.1f %9.1f %7.2f\n", Libelle(QStringLiteral("soldes des bilans de sortie")).constData(),
                medianes[0], medianes[1], medianes[0] / medianes[1]);
    std::printf("  %lld soldes, %s (requête %d, %s)%s\n", static_cast<long long>(bilans.Soldes.size()),
                qPrintable(somme.versTexte(2)), comptesRequete, qPrintable(sommeRequete.versTexte(2)),
                bilans.Soldes.size() != comptesRequete || somme != sommeRequete ? "  ÉCART" : "");
    QTemporaryDir paquets;
    std::printf("%s %9.1f\n",
                Libelle(QStringLiteral("transfert entier (fichiers dBase et archive)")).constData(),
                MedianeMs(repetitions, [&] {
                    TdmBilanSortie().Transferer(TdmBilanSortie::CheminPaquet(paquets.path()));
                }));
    UtilisateurCourant = nullptr;
    return 0;
}
