// Times the balance sheet (piece 7) over the large demo year for one establishment: the computation
// (everything the complete edition asks of it: layout rows, ledger sums, amounts, lines, totals and the
// working-capital figures, in its transaction) beside the best single aggregate query over the same
// ledger (the establishment's debit and credit sums by account), as a ratio, then the layout of its
// pages.
//   bench_bilan [--etablissement ID] [--repetitions N] [--pdf FILE]
// Goals: the computation under 100 ms for an establishment of about 25 000 lines, and within 1.5 times the
// query. Without --etablissement, the establishment with the most ledger lines. --pdf keeps the document
// rendered to PDF. The test server is the one the ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "SessionBench.h"

#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UdmBilan.h"
#include "UdmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The median durations of `repetitions` runs of each action, in milliseconds, after one run of each that
// warms the caches. The runs alternate, so that a load of the machine weighs on both alike.
std::vector<double> Medianes(int repetitions, const std::vector<std::function<void()>>& actions) {
    std::vector<std::vector<double>> durees(actions.size());
    for (const auto& action : actions)
        action();
    for (int i = 0; i < repetitions; ++i) {
        for (std::size_t a = 0; a < actions.size(); ++a) {
            QElapsedTimer chrono;
            chrono.start();
            actions[a]();
            durees[a].push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e6);
        }
    }
    std::vector<double> medianes;
    for (std::vector<double>& d : durees) {
        std::sort(d.begin(), d.end());
        medianes.push_back(d[d.size() / 2]);
    }
    return medianes;
}

// The ledger the balance sheet reads, in one grouped query: the sums of every account, every row fetched.
int SommesParCompte(const QSqlDatabase& connexion, const QString& etablissement) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CCG.NUMERO, SUM(LEC.DEBIT), SUM(LEC.CREDIT) FROM COMPTES_CG CCG"
                       " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                       " WHERE CCG.ETABLISSEMENT_ID = :E GROUP BY CCG.COMPTE_CG_ID, CCG.NUMERO"),
        {{QStringLiteral(":E"), etablissement}});
    int lignes = 0;
    while (requete.next())
        ++lignes;
    return lignes;
}

// The piece commits its transaction: the session goes through the server's socket, where the
// application does not journal its transactions, so that the commit asks for nothing the benchmark's
// session lacks (the journal's lock is prepared only by the application's own connection).
bool SansJournal(QSqlDatabase connexion) {
    connexion.close();
    connexion.setHostName(QStringLiteral("localhost"));
    connexion.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + qEnvironmentVariable("ORDANEL_TEST_DB_DIR") +
                                QStringLiteral("/mysqld.sock"));
    if (!connexion.open())
        return false;
    QSqlQuery(connexion).exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    return true;
}

int LignesEcritures(const QSqlDatabase& connexion, const QString& etablissement) {
    QSqlQuery requete(connexion);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT COUNT(*) FROM LIGNES_ECRITURES LEC JOIN COMPTES_CG CCG"
                       " ON CCG.COMPTE_CG_ID = LEC.COMPTE_CG_ID WHERE CCG.ETABLISSEMENT_ID = :E"),
        {{QStringLiteral(":E"), etablissement}});
    return requete.next() ? requete.value(0).toInt() : 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QString etablissement;
    QString pdf;
    int repetitions = 20;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--etablissement") && i + 1 < arguments.size())
            etablissement = arguments[++i];
        else if (arguments[i] == QStringLiteral("--repetitions") && i + 1 < arguments.size())
            repetitions = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == QStringLiteral("--pdf") && i + 1 < arguments.size())
            pdf = arguments[++i];
        else {
            std::fprintf(stderr, "usage: bench_bilan [--etablissement ID] [--repetitions N] [--pdf FILE]\n");
            return 2;
        }
    }

    TSessionBench session;
    if (!session.Ouverte())
        return 1;
    if (!SansJournal(session.Connexion())) {
        std::fprintf(stderr, "bench_bilan: no connection through the server's socket\n");
        return 1;
    }
    // The year, the decimals and the date format of the header and the amounts.
    dmMain->ChargerConstantes();
    dmMain->InitFormatDate();
    if (etablissement.isEmpty())
        etablissement = session.PlusGrand();
    session.Entrer(etablissement);
    const int lignes = LignesEcritures(session.Connexion(), etablissement);

    TdmBilan bilan;
    int comptes = 0;
    TDocumentRapport document;
    const std::vector<double> medianes =
        Medianes(repetitions, {[&bilan] { bilan.Initialiser(false); },
                               [&] { comptes = SommesParCompte(session.Connexion(), etablissement); },
                               [&] { document = bilan.pprDocument.generer(); }});
    const double calcul = medianes[0];
    const double requete = medianes[1];
    const double miseEnPage = medianes[2];

    std::printf("piece 7 of %s: %d ledger lines, %d accounts, %d pages\n", qPrintable(etablissement), lignes,
                comptes, document.nombrePages());
    std::printf("  computation  %8.1f ms  (goal: under 100 ms)\n", calcul);
    std::printf("  best query   %8.1f ms  ratio %.2f (goal: at most 1.5)\n", requete, calcul / requete);
    std::printf("  layout       %8.1f ms\n", miseEnPage);
    if (!pdf.isEmpty() && !TRenduPdf::ecrire(document, pdf)) {
        std::fprintf(stderr, "bench_bilan: cannot write %s\n", qPrintable(pdf));
        return 1;
    }
    return 0;
}
