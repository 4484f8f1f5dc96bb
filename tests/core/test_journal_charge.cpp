// The journal under load: several runs of the application at once (child processes of this program),
// each reading rows of EDITES_PIECES and writing the value read plus one in journalled transactions,
// leaving the application with its exit purges every few transactions while the others commit. Whatever
// the interleaving, every committed increment stays (no lost update), and a commit fails only on a
// conflict or a deadlock, with its French message, while a transaction on the same rows was open.

#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "GestionMessages.h"
#include "InstallationEssai.h"
#include "ModeleModule.h"
#include "ProcessusEnfant.h"
#include "TestDatabase.h"
#include "UdmMain.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

const QString EtablissementDemo = QStringLiteral("0690004D");

// Microseconds on the machine's monotonic clock, one time line for every process of the test.
qint64 Maintenant() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- The child: one user of the application ------------------------------------------------------------

struct Consigne {
    QString fichier;     // where each transaction is written, one JSON object a line
    unsigned graine = 0; // of the rows chosen and of the pauses
    int transactions = 0;
    int parSession = 0; // transactions between two exits of the application
    int ordanel = 0;
    QList<int> pieces; // the EDITES_PIECES rows of this child (PIECE_TAVO_ID)
    int parTransaction = 0;

    QStringList arguments() const {
        QStringList textes;
        for (const int piece : pieces)
            textes << QString::number(piece);
        return {fichier,
                QString::number(graine),
                QString::number(transactions),
                QString::number(parSession),
                QString::number(ordanel),
                textes.join(u','),
                QString::number(parTransaction)};
    }

    static std::optional<Consigne> depuis(const QStringList& arguments) {
        if (arguments.size() != 7)
            return std::nullopt;
        Consigne consigne{arguments[0],         arguments[1].toUInt(), arguments[2].toInt(),
                          arguments[3].toInt(), arguments[4].toInt(),  {},
                          arguments[6].toInt()};
        for (const QString& piece : arguments[5].split(u','))
            consigne.pieces << piece.toInt();
        return consigne;
    }
};

// One transaction as the application's screens write: journalled start, each row read then written
// plus one, commit; a failure goes to the central handler (whose message is recorded) and is rolled back.
QJsonObject Incrementer(TdmMain& session, EnregistreurMessages& messages, std::mt19937& alea,
                        const Consigne& consigne) {
    QList<int> pieces = consigne.pieces;
    std::shuffle(pieces.begin(), pieces.end(), alea);
    pieces.resize(consigne.parTransaction);
    QJsonArray rangees;
    for (const int piece : pieces)
        rangees.append(piece);
    QJsonObject transaction{{QStringLiteral("debut"), Maintenant()}, {QStringLiteral("rangees"), rangees}};
    QJsonArray ecritures;
    try {
        session.StartTrans(true);
        for (const int piece : pieces) {
            const TParametresSql cle{{QStringLiteral(":O"), consigne.ordanel}, {QStringLiteral(":P"), piece}};
            QSqlQuery requete(session.MyConnection());
            TdmModeleModule::Executer(
                requete,
                QStringLiteral(
                    "SELECT NB_PJ FROM EDITES_PIECES WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID = :P"),
                cle);
            if (!TdmModeleModule::Suivant(requete))
                throw Exception(QStringLiteral("ligne absente"));
            const int valeur = requete.value(0).toInt() + 1;
            // The moment a screen leaves between what it shows and what it saves: others commit meanwhile.
            QThread::usleep(std::uniform_int_distribution<unsigned>(0, 2000)(alea));
            TParametresSql ecriture = cle;
            ecriture.insert(QStringLiteral(":V"), valeur);
            TdmModeleModule::Executer(
                requete,
                QStringLiteral(
                    "UPDATE EDITES_PIECES SET NB_PJ = :V WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID = :P"),
                ecriture);
            ecritures.append(QJsonArray{piece, valeur});
        }
        transaction.insert(QStringLiteral("validation"), Maintenant());
        session.CommitTrans();
        transaction.insert(QStringLiteral("validee"), true);
    } catch (std::exception& erreur) {
        messages.vider();
        session.GererErreur(erreur, -1, QStringLiteral("ChargeJournal"), -1);
        QString message = messages.textes().join(QStringLiteral(" | "));
        try {
            session.RollbackTrans();
        } catch (const Exception& annulation) {
            message += QStringLiteral(" | annulation : ") + annulation.Message();
        }
        transaction.insert(QStringLiteral("validee"), false);
        transaction.insert(QStringLiteral("message"), message);
    }
    transaction.insert(QStringLiteral("fin"), Maintenant());
    transaction.insert(QStringLiteral("ecritures"), ecritures);
    return transaction;
}

int TravaillerSurLeJournal(const QStringList& arguments) {
    const std::optional<Consigne> consigne = Consigne::depuis(arguments);
    if (!consigne)
        return 2;
    QFile sortie(consigne->fichier);
    if (!sortie.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 3;
    EnregistreurMessages messages;
    std::mt19937 alea(consigne->graine);
    int faites = 0;
    while (faites < consigne->transactions) {
        InstallationEssai installation;
        std::unique_ptr<TdmMain> session = installation.OuvrirSession();
        if (!session->MyConnection().isOpen())
            return 4;
        for (int i = 0; i < consigne->parSession && faites < consigne->transactions; ++i, ++faites) {
            sortie.write(QJsonDocument(Incrementer(*session, messages, alea, *consigne))
                             .toJson(QJsonDocument::Compact) +
                         '\n');
            sortie.flush();
        }
        // The user leaves the application: its exit purges run while the others commit.
    }
    return 0;
}

const ProcessusEnfant Travailleur("journal-charge", &TravaillerSurLeJournal);

// ---- The test: several children, then what the server holds against what they did ---------------------

struct Transaction {
    int processus = 0;
    qint64 debut = 0;
    qint64 validation = 0; // before the commit was asked for (transactions that got that far)
    qint64 fin = 0;
    bool validee = false;
    QString message;
    QSet<int> rangees;
    QList<std::pair<int, int>> ecritures; // (piece, value written)

    bool chevauche(const Transaction& autre) const { return autre.debut < fin && debut < autre.fin; }
    bool partageUneRangee(const Transaction& autre) const { return rangees.intersects(autre.rangees); }
};

struct CasCharge {
    const char* nom;
    int processus;
    int transactions; // per process
    int parSession;
    bool rangeesPartagees; // else each process has rows of its own
};

class ChargeJournal : public TestAvecBase, public ::testing::WithParamInterface<CasCharge> {
protected:
    static QSqlDatabase Admin() { return TestDatabase::administrateur(QStringLiteral("charge")); }

    static int Ordanel() {
        QSqlQuery requete(Admin());
        requete.prepare(QStringLiteral("SELECT ORDANEL_ID FROM ORDANELS WHERE ETABLISSEMENT_ID = ?"));
        requete.addBindValue(EtablissementDemo);
        EXPECT_TRUE(requete.exec() && requete.next());
        return requete.value(0).toInt();
    }

    static QMap<int, int> Compteurs(int ordanel) {
        QSqlQuery requete(Admin());
        requete.prepare(
            QStringLiteral("SELECT PIECE_TAVO_ID, NB_PJ FROM EDITES_PIECES WHERE ORDANEL_ID = ?"));
        requete.addBindValue(ordanel);
        EXPECT_TRUE(requete.exec());
        QMap<int, int> compteurs;
        while (requete.next())
            compteurs.insert(requete.value(0).toInt(), requete.value(1).toInt());
        return compteurs;
    }

    static QList<Transaction> Lire(const QString& fichier, int processus) {
        QFile entree(fichier);
        EXPECT_TRUE(entree.open(QIODevice::ReadOnly)) << fichier.toStdString();
        QList<Transaction> transactions;
        while (!entree.atEnd()) {
            const QJsonObject objet = QJsonDocument::fromJson(entree.readLine()).object();
            Transaction t;
            t.processus = processus;
            t.debut = objet.value(QStringLiteral("debut")).toInteger();
            t.validation = objet.value(QStringLiteral("validation")).toInteger();
            t.fin = objet.value(QStringLiteral("fin")).toInteger();
            t.validee = objet.value(QStringLiteral("validee")).toBool();
            t.message = objet.value(QStringLiteral("message")).toString();
            for (const QJsonValue piece : objet.value(QStringLiteral("rangees")).toArray())
                t.rangees.insert(piece.toInt());
            for (const QJsonValue ecriture : objet.value(QStringLiteral("ecritures")).toArray())
                t.ecritures.append({ecriture.toArray().at(0).toInt(), ecriture.toArray().at(1).toInt()});
            transactions.append(t);
        }
        return transactions;
    }
};

TEST_P(ChargeJournal, AucuneMiseAJourPerdueEtAucunEchecSansConcurrent) {
    const CasCharge& cas = GetParam();
    const int ordanel = Ordanel();
    TestDatabase::executerSql(
        QStringLiteral("UPDATE EDITES_PIECES SET NB_PJ = 0 WHERE ORDANEL_ID = %1").arg(ordanel));
    const QList<int> partagees{2, 3, 4, 5, 6, 7};

    QTemporaryDir dossier;
    std::vector<std::unique_ptr<QProcess>> enfants;
    for (int p = 0; p < cas.processus; ++p) {
        Consigne consigne;
        consigne.fichier = dossier.filePath(QStringLiteral("processus-%1.jsonl").arg(p));
        consigne.graine = 1000u + static_cast<unsigned>(p);
        consigne.transactions = cas.transactions;
        consigne.parSession = cas.parSession;
        consigne.ordanel = ordanel;
        consigne.pieces = cas.rangeesPartagees ? partagees : QList<int>{2 + 2 * p, 3 + 2 * p};
        consigne.parTransaction = 2;
        enfants.push_back(ProcessusEnfant::Lancer(QStringLiteral("journal-charge"), consigne.arguments()));
    }
    QList<Transaction> transactions;
    for (int p = 0; p < cas.processus; ++p) {
        QProcess& enfant = *enfants[static_cast<size_t>(p)];
        if (!enfant.waitForFinished(120000))
            enfant.kill();
        enfant.waitForFinished();
        EXPECT_EQ(enfant.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(enfant.exitCode(), 0) << enfant.readAll().toStdString();
        transactions += Lire(dossier.filePath(QStringLiteral("processus-%1.jsonl").arg(p)), p);
    }
    ASSERT_EQ(transactions.size(), cas.processus * cas.transactions);

    // Every committed increment is in the rows, each value written once: nothing was lost.
    QMap<int, int> attendus;
    QSet<std::pair<int, int>> ecrites;
    int validees = 0;
    for (const Transaction& t : std::as_const(transactions)) {
        if (!t.validee)
            continue;
        ++validees;
        for (const auto& ecriture : t.ecritures) {
            ++attendus[ecriture.first];
            EXPECT_FALSE(ecrites.contains(ecriture))
                << "piece " << ecriture.first << ": value " << ecriture.second << " committed twice";
            ecrites.insert(ecriture);
        }
    }
    const QMap<int, int> compteurs = Compteurs(ordanel);
    int perdues = 0;
    for (auto it = attendus.cbegin(); it != attendus.cend(); ++it)
        perdues += it.value() - compteurs.value(it.key());
    EXPECT_EQ(perdues, 0) << "increments lost out of " << validees << " commits";
    for (auto it = attendus.cbegin(); it != attendus.cend(); ++it)
        EXPECT_EQ(compteurs.value(it.key()), it.value()) << "piece " << it.key();

    // A failure is a conflict or a deadlock, told in French, while another transaction on its rows ran.
    const QString conflit = EConcurrence().Message();
    const QString interblocage = GetTexteMessage(872);
    int conflits = 0;
    int interblocages = 0;
    for (const Transaction& t : std::as_const(transactions)) {
        if (t.validee)
            continue;
        if (!cas.rangeesPartagees) {
            ADD_FAILURE() << "a commit failed with no other user on its rows: " << t.message.toStdString();
            continue;
        }
        const bool estConflit = t.message == conflit;
        EXPECT_TRUE(estConflit || t.message == interblocage) << t.message.toStdString();
        (estConflit ? conflits : interblocages) += 1;
        const bool concurrent =
            std::any_of(transactions.cbegin(), transactions.cend(), [&](const Transaction& g) {
                return g.processus != t.processus && g.partageUneRangee(t) && g.chevauche(t) &&
                       (!estConflit || g.validee);
            });
        EXPECT_TRUE(concurrent) << "a commit failed while no transaction on its rows was open: "
                                << t.message.toStdString();
    }
    RecordProperty("validees", validees);
    RecordProperty("conflits", conflits);
    RecordProperty("interblocages", interblocages);
    EXPECT_GT(validees, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Journal, ChargeJournal,
    ::testing::Values(CasCharge{"DeuxUtilisateursSurLesMemesLignes", 2, 60, 10, true},
                      CasCharge{"DeuxUtilisateursSurDesLignesDistinctes", 2, 60, 10, false},
                      CasCharge{"HuitUtilisateursQuiQuittentEnCours", 8, 100, 2, true}),
    [](const ::testing::TestParamInfo<CasCharge>& cas) { return std::string(cas.param.nom); });

} // namespace
