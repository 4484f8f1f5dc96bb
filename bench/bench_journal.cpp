// The journal under load: N users at once (N = 1, 2, 4, 8, 16 by default), each on its own connection,
// running for a fixed time transactions that read two of a few shared rows of EDITES_PIECES (or, with
// --disjointes, two rows of its own) and write the value read plus one, and leaving every few transactions
// (the exit purge, then a new connection). The journalled transactions follow the application's protocol
// (new_transaction, START TRANSACTION, the statements, then the commit in one call of
// valider_transaction(), which under the lock 'kelm_journal' runs fin_transaction, test_concurrence(),
// COMMIT and RAZ_transaction, or on a conflict ROLLBACK and rollback_transaction). Beside them, the same
// commit in five round trips under the lock (GET_LOCK, fin_transaction, test_concurrence(), COMMIT,
// RAZ_transaction, RELEASE_LOCK), and the same load in plain InnoDB transactions: with plain reads (what
// the journal is there for: such transactions lose updates) and with locking reads (SELECT … FOR UPDATE:
// the best exact way without the journal, each writer waiting for the rows instead of being refused).
//   bench_journal [--duree SECONDS] [--utilisateurs 1,2,4,8,16] [--rangees N] [--disjointes] [--tours N]
// Prints, per N and per way, the median commits per second of --tours rounds (each round runs every way
// once, one after the other), the conflicts (journal refusals), deadlocks, time-outs of the journal's lock
// and lost updates (increments committed but missing from the rows, or a value committed twice) over the
// rounds, and the median of the rounds' ratios of the application's commits per second to each other
// way's. Goals: no lost update and no time-out with the journal. The test server is the one the
// ORDANEL_TEST_DB_* variables name (bench/README.md); the rows are those of the first Ordanel of the year.

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

using Horloge = std::chrono::steady_clock;

enum class Maniere { Journal, JournalCinqAllers, LecturesSimples, LecturesVerrouillees };

bool Journalisee(Maniere maniere) {
    return maniere == Maniere::Journal || maniere == Maniere::JournalCinqAllers;
}

const char* Nom(Maniere maniere) {
    switch (maniere) {
    case Maniere::Journal:
        return "journal, one call";
    case Maniere::JournalCinqAllers:
        return "journal, 5 trips";
    case Maniere::LecturesSimples:
        return "InnoDB, plain reads";
    case Maniere::LecturesVerrouillees:
        return "InnoDB, FOR UPDATE";
    }
    return "";
}

// A user leaves the application (and, with the journal, runs its exit purge) every so many transactions.
constexpr int TransactionsParSession = 50;

QSqlDatabase Ouvrir(const QString& nom) {
    QSqlDatabase connexion = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nom);
    connexion.setHostName(QStringLiteral("127.0.0.1"));
    connexion.setPort(qEnvironmentVariableIntValue("ORDANEL_TEST_DB_PORT"));
    connexion.setDatabaseName(QStringLiteral("kelm2016"));
    connexion.setUserName(qEnvironmentVariable("ORDANEL_TEST_DB_USER"));
    connexion.setPassword(qEnvironmentVariable("ORDANEL_TEST_DB_PASSWORD"));
    connexion.setConnectOptions(QStringLiteral("MYSQL_OPT_RECONNECT=0"));
    if (connexion.open())
        QSqlQuery(connexion).exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    else
        std::fprintf(stderr, "bench_journal: %s\n", qPrintable(connexion.lastError().text()));
    return connexion;
}

void Fermer(const QString& nom) {
    QSqlDatabase::database(nom, false).close();
    QSqlDatabase::removeDatabase(nom);
}

// What one user did.
struct Bilan {
    long tentatives = 0;
    long validees = 0;
    long conflits = 0;
    long interblocages = 0;
    long delais = 0;                            // the journal's lock not obtained within its 5 s
    long autres = 0;                            // any other failure
    std::vector<std::pair<int, int>> ecritures; // (piece, value) of the committed transactions
};

class Utilisateur {
public:
    Utilisateur(Maniere maniere, int ordanel, const std::vector<int>& pieces, unsigned graine, QString nom)
        : m_maniere(maniere), m_ordanel(ordanel), m_pieces(pieces), m_alea(graine), m_nom(std::move(nom)) {}

    Bilan Travailler(Horloge::time_point fin) {
        while (Horloge::now() < fin) {
            QSqlDatabase connexion = Ouvrir(m_nom);
            if (!connexion.isOpen()) {
                ++m_bilan.autres;
                break;
            }
            {
                Requetes requetes(connexion, m_maniere);
                for (int i = 0; i < TransactionsParSession && Horloge::now() < fin; ++i)
                    Transaction(connexion, requetes);
                if (Journalisee(m_maniere))
                    QSqlQuery(connexion).exec(QStringLiteral("CALL vide_journal()"));
            }
            connexion = QSqlDatabase();
            Fermer(m_nom);
        }
        return m_bilan;
    }

private:
    // The read and the write of a row, prepared once per connection, the values bound at each run.
    struct Requetes {
        Requetes(const QSqlDatabase& connexion, Maniere maniere) : lire(connexion), ecrire(connexion) {
            lire.prepare(
                QStringLiteral("SELECT NB_PJ FROM EDITES_PIECES WHERE ORDANEL_ID = ? AND PIECE_TAVO_ID = ?") +
                (maniere == Maniere::LecturesVerrouillees ? QStringLiteral(" FOR UPDATE") : QString()));
            ecrire.prepare(QStringLiteral(
                "UPDATE EDITES_PIECES SET NB_PJ = ? WHERE ORDANEL_ID = ? AND PIECE_TAVO_ID = ?"));
        }
        QSqlQuery lire;
        QSqlQuery ecrire;
    };

    bool Compter(const QSqlQuery& requete) {
        if (requete.lastError().nativeErrorCode().toInt() == 1213)
            ++m_bilan.interblocages;
        else
            ++m_bilan.autres;
        return false;
    }

    bool Executer(QSqlQuery& requete, const QString& sql) { return requete.exec(sql) || Compter(requete); }

    bool ExecuterAvec(QSqlQuery& requete, const QVariantList& valeurs) {
        for (int i = 0; i < valeurs.size(); ++i)
            requete.bindValue(i, valeurs[i]);
        return requete.exec() || Compter(requete);
    }

    void Annuler(QSqlDatabase& connexion) {
        connexion.rollback();
        if (Journalisee(m_maniere))
            QSqlQuery(connexion).exec(QStringLiteral("CALL rollback_transaction()"));
    }

    void Transaction(QSqlDatabase& connexion, Requetes& requetes) {
        ++m_bilan.tentatives;
        std::vector<int> pieces = m_pieces;
        std::shuffle(pieces.begin(), pieces.end(), m_alea);
        pieces.resize(2);
        QSqlQuery requete(connexion);
        if (Journalisee(m_maniere))
            requete.exec(QStringLiteral("CALL new_transaction()"));
        connexion.transaction();
        std::vector<std::pair<int, int>> ecrites;
        for (const int piece : pieces) {
            if (!ExecuterAvec(requetes.lire, {m_ordanel, piece}) || !requetes.lire.next()) {
                Annuler(connexion);
                return;
            }
            const int valeur = requetes.lire.value(0).toInt() + 1;
            requetes.lire.finish();
            if (!ExecuterAvec(requetes.ecrire, {valeur, m_ordanel, piece})) {
                Annuler(connexion);
                return;
            }
            ecrites.emplace_back(piece, valeur);
        }
        if (m_maniere == Maniere::Journal && !ValiderEnUnAppel(connexion))
            return;
        if (m_maniere == Maniere::JournalCinqAllers && !ValiderEnCinqAllers(connexion, requete))
            return;
        if (!Journalisee(m_maniere) && !connexion.commit()) {
            ++m_bilan.autres;
            Annuler(connexion);
            return;
        }
        ++m_bilan.validees;
        m_bilan.ecritures.insert(m_bilan.ecritures.end(), ecrites.begin(), ecrites.end());
    }

    // The application's journalled commit; false when the transaction was refused and rolled back. The
    // call is sent unprepared: a prepared CALL that returns rows yields none in Qt 6.4.
    bool ValiderEnUnAppel(QSqlDatabase& connexion) {
        QSqlQuery validation(connexion);
        if (!Executer(validation, QStringLiteral("CALL valider_transaction()"))) {
            Annuler(connexion);
            return false;
        }
        if (!validation.next() || validation.value(0).toInt() != 1) {
            ++m_bilan.delais;
            Annuler(connexion);
            return false;
        }
        if (validation.value(1).toInt() > 0) {
            ++m_bilan.conflits;
            return false;
        }
        return true;
    }

    // The same commit as the client drove it before, five round trips under the lock.
    bool ValiderEnCinqAllers(QSqlDatabase& connexion, QSqlQuery& requete) {
        if (!requete.exec(QStringLiteral("SELECT GET_LOCK('kelm_journal', 5)")) || !requete.next() ||
            requete.value(0).toInt() != 1) {
            ++m_bilan.delais;
            Annuler(connexion);
            return false;
        }
        bool validee = false;
        if (Executer(requete, QStringLiteral("CALL fin_transaction()")) &&
            Executer(requete, QStringLiteral("SELECT test_concurrence()")) && requete.next()) {
            if (requete.value(0).toInt() > 0) {
                ++m_bilan.conflits;
            } else if (connexion.commit()) {
                validee = true;
                requete.exec(QStringLiteral("CALL RAZ_transaction()"));
            } else {
                ++m_bilan.autres;
            }
        }
        if (!validee)
            Annuler(connexion);
        requete.exec(QStringLiteral("SELECT RELEASE_LOCK('kelm_journal')"));
        return validee;
    }

    Maniere m_maniere;
    int m_ordanel;
    std::vector<int> m_pieces;
    std::mt19937 m_alea;
    QString m_nom;
    Bilan m_bilan;
};

struct Resultat {
    double validationsParSeconde = 0;
    Bilan total;
    long perdues = 0;
};

std::map<int, int> Compteurs(const QSqlDatabase& admin, int ordanel, const std::vector<int>& pieces) {
    std::map<int, int> compteurs;
    QSqlQuery requete(admin);
    requete.prepare(
        QStringLiteral("SELECT NB_PJ FROM EDITES_PIECES WHERE ORDANEL_ID = ? AND PIECE_TAVO_ID = ?"));
    for (const int piece : pieces) {
        requete.bindValue(0, ordanel);
        requete.bindValue(1, piece);
        compteurs[piece] = requete.exec() && requete.next() ? requete.value(0).toInt() : -1;
    }
    return compteurs;
}

// Each run counts on from the values the previous one left: what it committed is what the rows gained.
// With `disjointes`, user u works on pieces 2u and 2u + 1 only.
Resultat Mesurer(const QSqlDatabase& admin, Maniere maniere, int utilisateurs, double secondes, int ordanel,
                 const std::vector<int>& pieces, bool disjointes) {
    const std::map<int, int> avant = Compteurs(admin, ordanel, pieces);
    const Horloge::time_point debut = Horloge::now();
    const Horloge::time_point fin =
        debut + std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(secondes));
    std::vector<Bilan> bilans(static_cast<size_t>(utilisateurs));
    std::vector<std::thread> fils;
    for (int u = 0; u < utilisateurs; ++u)
        fils.emplace_back([&, u] {
            const std::vector<int> siennes = disjointes
                                                 ? std::vector<int>{pieces[2 * static_cast<size_t>(u)],
                                                                    pieces[2 * static_cast<size_t>(u) + 1]}
                                                 : pieces;
            Utilisateur utilisateur(maniere, ordanel, siennes, 1000u + static_cast<unsigned>(u),
                                    QStringLiteral("bench-journal-%1").arg(u));
            bilans[static_cast<size_t>(u)] = utilisateur.Travailler(fin);
        });
    for (std::thread& fil : fils)
        fil.join();
    const double duree = std::chrono::duration<double>(Horloge::now() - debut).count();

    Resultat resultat;
    std::map<int, int> attendus;
    std::set<std::pair<int, int>> ecrites;
    for (const Bilan& bilan : bilans) {
        resultat.total.tentatives += bilan.tentatives;
        resultat.total.validees += bilan.validees;
        resultat.total.conflits += bilan.conflits;
        resultat.total.interblocages += bilan.interblocages;
        resultat.total.delais += bilan.delais;
        resultat.total.autres += bilan.autres;
        for (const auto& ecriture : bilan.ecritures) {
            ++attendus[ecriture.first];
            if (!ecrites.insert(ecriture).second)
                ++resultat.perdues;
        }
    }
    for (const auto& [piece, valeur] : Compteurs(admin, ordanel, pieces))
        resultat.perdues += std::max(0, attendus[piece] - (valeur - avant.at(piece)));
    resultat.validationsParSeconde = static_cast<double>(resultat.total.validees) / duree;
    return resultat;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    double secondes = 5;
    std::vector<int> utilisateurs{1, 2, 4, 8, 16};
    int rangees = 6;
    bool disjointes = false;
    int tours = 1;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--duree") && i + 1 < arguments.size()) {
            secondes = std::max(1.0, arguments[++i].toDouble());
        } else if (arguments[i] == QStringLiteral("--utilisateurs") && i + 1 < arguments.size()) {
            utilisateurs.clear();
            for (const QString& n : arguments[++i].split(u','))
                utilisateurs.push_back(std::max(1, n.toInt()));
        } else if (arguments[i] == QStringLiteral("--rangees") && i + 1 < arguments.size()) {
            rangees = std::max(2, arguments[++i].toInt());
        } else if (arguments[i] == QStringLiteral("--disjointes")) {
            disjointes = true;
        } else if (arguments[i] == QStringLiteral("--tours") && i + 1 < arguments.size()) {
            tours = std::max(1, arguments[++i].toInt());
        } else {
            std::fprintf(stderr, "usage: bench_journal [--duree SECONDS] [--utilisateurs 1,2,4,8,16] "
                                 "[--rangees N] [--disjointes] [--tours N]\n");
            return 2;
        }
    }
    if (disjointes)
        rangees = std::max(rangees, 2 * *std::max_element(utilisateurs.begin(), utilisateurs.end()));
    if (qEnvironmentVariableIsEmpty("ORDANEL_TEST_DB_PORT")) {
        std::fprintf(stderr, "aucun serveur d'essai : source DIR/env.sh (bench/README.md)\n");
        return 1;
    }

    QSqlDatabase admin = Ouvrir(QStringLiteral("bench-journal-admin"));
    if (!admin.isOpen())
        return 1;
    QSqlQuery requete(admin);
    requete.prepare(QStringLiteral("SELECT ORDANEL_ID FROM EDITES_PIECES GROUP BY ORDANEL_ID "
                                   "HAVING COUNT(*) >= ? ORDER BY ORDANEL_ID LIMIT 1"));
    requete.addBindValue(rangees);
    if (!requete.exec() || !requete.next()) {
        std::fprintf(stderr, "bench_journal: no Ordanel with %d documents in EDITES_PIECES\n", rangees);
        return 1;
    }
    const int ordanel = requete.value(0).toInt();
    std::vector<int> pieces;
    requete.prepare(QStringLiteral("SELECT PIECE_TAVO_ID FROM EDITES_PIECES WHERE ORDANEL_ID = ? "
                                   "ORDER BY PIECE_TAVO_ID LIMIT ?"));
    requete.addBindValue(ordanel);
    requete.addBindValue(rangees);
    requete.exec();
    while (requete.next())
        pieces.push_back(requete.value(0).toInt());
    const std::map<int, int> initiaux = Compteurs(admin, ordanel, pieces);

    std::printf(
        "journal under load: Ordanel %d, %d rows, 2 per transaction%s, %.0f s per run, %d round(s), a "
        "user leaving every %d transactions\n",
        ordanel, rangees, disjointes ? " (each user its own)" : "", secondes, tours, TransactionsParSession);
    std::printf("%4s  %-20s %10s %10s %9s %10s %9s %5s %6s  %s\n", "N", "way", "commits/s", "attempts",
                "conflicts", "deadlocks", "time-outs", "lost", "other", "journal, one call / this");
    const std::vector<Maniere> manieres{Maniere::Journal, Maniere::JournalCinqAllers,
                                        Maniere::LecturesSimples, Maniere::LecturesVerrouillees};
    const auto mediane = [](std::vector<double> valeurs) {
        std::sort(valeurs.begin(), valeurs.end());
        const size_t milieu = valeurs.size() / 2;
        return valeurs.size() % 2 ? valeurs[milieu] : (valeurs[milieu - 1] + valeurs[milieu]) / 2;
    };
    bool exact = true;
    for (const int n : utilisateurs) {
        // Every way once per round, so that a load of the machine weighs on all of them alike.
        std::map<Maniere, std::vector<Resultat>> resultats;
        for (int tour = 0; tour < tours; ++tour)
            for (const Maniere maniere : manieres)
                resultats[maniere].push_back(
                    Mesurer(admin, maniere, n, secondes, ordanel, pieces, disjointes));
        for (const Maniere maniere : manieres) {
            Resultat total;
            std::vector<double> debits;
            std::vector<double> rapports;
            for (int tour = 0; tour < tours; ++tour) {
                const Resultat& r = resultats[maniere][static_cast<size_t>(tour)];
                total.total.tentatives += r.total.tentatives;
                total.total.conflits += r.total.conflits;
                total.total.interblocages += r.total.interblocages;
                total.total.delais += r.total.delais;
                total.total.autres += r.total.autres;
                total.perdues += r.perdues;
                debits.push_back(r.validationsParSeconde);
                if (r.validationsParSeconde > 0)
                    rapports.push_back(
                        resultats[Maniere::Journal][static_cast<size_t>(tour)].validationsParSeconde /
                        r.validationsParSeconde);
            }
            std::printf("%4d  %-20s %10.1f %10ld %9ld %10ld %9ld %5ld %6ld", n, Nom(maniere), mediane(debits),
                        total.total.tentatives, total.total.conflits, total.total.interblocages,
                        total.total.delais, total.perdues, total.total.autres);
            if (maniere != Maniere::Journal && !rapports.empty())
                std::printf("  %.2f", mediane(rapports));
            std::printf("\n");
            if (Journalisee(maniere))
                exact = exact && total.perdues == 0 && total.total.delais == 0;
        }
    }
    // The rows get their values back.
    QSqlQuery remise(admin);
    remise.prepare(
        QStringLiteral("UPDATE EDITES_PIECES SET NB_PJ = ? WHERE ORDANEL_ID = ? AND PIECE_TAVO_ID = ?"));
    for (const auto& [piece, valeur] : initiaux) {
        remise.addBindValue(valeur);
        remise.addBindValue(ordanel);
        remise.addBindValue(piece);
        remise.exec();
    }
    if (!exact)
        std::printf("FAILED: the journal lost updates or timed out\n");
    return exact ? 0 : 1;
}
