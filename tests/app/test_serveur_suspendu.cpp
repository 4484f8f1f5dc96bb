// A server that stops answering (a cut network, a paused server): the start-up's connection and a save in
// progress each give up within the connection's delays instead of holding the application for good; the
// save's transaction is gone, and the server, once it answers again, holds nothing of it. The server
// paused is one of this program's own.

#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "InstallationEssai.h"
#include "ParamEtab.h"
#include "TestDatabase.h"
#include "UdmMain.h"
#include "support/DemarrageEssai.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

using Horloge = std::chrono::steady_clock;

// A test server installed as scripts/test-server installs the shared one, in a folder of its own; while
// the object lives, the variables of the test run name it, so that the fixtures reach it.
class ServeurDedie {
public:
    ServeurDedie() {
        QTemporaryDir dossier(QDir::tempPath() + QStringLiteral("/ordanel-suspendu-XXXXXX"));
        dossier.setAutoRemove(false);
        m_dossier = dossier.path();
        const QString construction = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
        if (!Script({QStringLiteral("start"), m_dossier, construction}))
            return;
        QFile env(m_dossier + QStringLiteral("/env.sh"));
        if (!env.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no env.sh in " << m_dossier.toStdString();
            return;
        }
        const QRegularExpression exportation(QStringLiteral("^export (ORDANEL_TEST_\\w+)='(.*)'$"));
        for (const QString& ligne : QString::fromUtf8(env.readAll()).split(u'\n')) {
            const QRegularExpressionMatch variable = exportation.match(ligne);
            if (!variable.hasMatch())
                continue;
            const QByteArray nom = variable.captured(1).toUtf8();
            m_precedentes.insert(nom, qgetenv(nom.constData()));
            qputenv(nom.constData(), variable.captured(2).toUtf8());
        }
        m_demarre = true;
    }

    ~ServeurDedie() {
        for (auto it = m_precedentes.cbegin(); it != m_precedentes.cend(); ++it)
            qputenv(it.key().constData(), it.value());
        Script({QStringLiteral("stop"), m_dossier});
    }

    ServeurDedie(const ServeurDedie&) = delete;
    ServeurDedie& operator=(const ServeurDedie&) = delete;

    bool Demarre() const { return m_demarre; }

    // Stopped and started again on the same data and port, as an administrator restarts a server; between
    // the two, `pendantLArret` runs.
    bool Redemarrer(const std::function<void()>& pendantLArret = {}) {
        if (!Serveur({QStringLiteral("stop"), m_dossier}))
            return false;
        if (pendantLArret)
            pendantLArret();
        return Serveur({QStringLiteral("start"), m_dossier, QStringLiteral("--fast")});
    }

    pid_t Processus() const {
        QFile fichier(m_dossier + QStringLiteral("/mysqld.pid"));
        return fichier.open(QIODevice::ReadOnly) ? static_cast<pid_t>(fichier.readAll().trimmed().toInt())
                                                 : 0;
    }

private:
    static bool Script(const QStringList& arguments) {
        return Lancer(QStringLiteral("test-server"), arguments);
    }
    static bool Serveur(const QStringList& arguments) {
        return Lancer(QStringLiteral("dbserver"), arguments);
    }

    static bool Lancer(const QString& nom, const QStringList& arguments) {
        const QString racine = qEnvironmentVariable("ORDANEL_ROOT");
        if (racine.isEmpty()) {
            ADD_FAILURE() << "ORDANEL_ROOT is not set: run the tests through scripts/test";
            return false;
        }
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(racine + QStringLiteral("/scripts/") + nom, arguments);
        const bool fini = script.waitForFinished(180000);
        if (!fini || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
            ADD_FAILURE() << "scripts/" << nom.toStdString() << " " << arguments.join(u' ').toStdString()
                          << ": " << script.readAll().toStdString();
            return false;
        }
        return true;
    }

    QString m_dossier;
    bool m_demarre = false;
    QHash<QByteArray, QByteArray> m_precedentes;
};

// Another session holds a row that the save writes, on a thread of its own; once the save waits for it,
// the server is paused (SIGSTOP) until Reprendre(), then resumed and the row released. The thread's
// connections are made, used and closed on it.
class Suspension {
public:
    Suspension(pid_t serveur, qint64 connexionSauvegarde, int ordanel) : m_serveur(serveur) {
        std::promise<bool> pret;
        std::future<bool> verrouille = pret.get_future();
        m_fil = std::thread([this, connexionSauvegarde, ordanel, pret = std::move(pret)]() mutable {
            Suspendre(connexionSauvegarde, ordanel, pret);
        });
        m_pret = verrouille.get();
    }

    ~Suspension() {
        Reprendre();
        m_fil.join();
    }

    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;

    bool Pret() const { return m_pret; }
    // When the server was paused; none when the save never waited for the row.
    std::optional<Horloge::time_point> Pause() { return m_pause.get(); }

    void Reprendre() {
        if (!m_reprise) {
            m_reprise = true;
            m_reprendre.set_value();
        }
    }

private:
    void Suspendre(qint64 connexionSauvegarde, int ordanel, std::promise<bool>& pret) {
        {
            QSqlQuery verrou(TestDatabase::administrateur(QStringLiteral("suspension-verrou")));
            bool tenu = verrou.exec(QStringLiteral("START TRANSACTION")) &&
                        verrou.prepare(QStringLiteral("SELECT ORDANEL_ID FROM ORDANELS WHERE ORDANEL_ID = ? "
                                                      "FOR UPDATE"));
            verrou.addBindValue(ordanel);
            tenu = tenu && verrou.exec();
            pret.set_value(tenu);
            QSqlQuery vue(TestDatabase::administrateur(QStringLiteral("suspension-vue")));
            vue.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX "
                                       "WHERE trx_mysql_thread_id = ? AND trx_state = 'LOCK WAIT'"));
            std::optional<Horloge::time_point> pause;
            // The server refreshes its table of transactions only when nobody read it for 100 ms.
            for (int essai = 0; tenu && !pause && essai < 60; ++essai) {
                QThread::msleep(150);
                vue.addBindValue(connexionSauvegarde);
                if (vue.exec() && vue.next() && vue.value(0).toInt() > 0 && kill(m_serveur, SIGSTOP) == 0)
                    pause = Horloge::now();
            }
            m_pauseConnue.set_value(pause);
            // A save that never gives up would leave the server paused for good: it resumes after a
            // minute in any case, and the test then fails on the delay.
            m_repris.wait_for(std::chrono::minutes(1));
            if (pause)
                kill(m_serveur, SIGCONT);
            verrou.exec(QStringLiteral("ROLLBACK"));
        }
        TestDatabase::fermer(QStringLiteral("suspension-verrou"));
        TestDatabase::fermer(QStringLiteral("suspension-vue"));
    }

    pid_t m_serveur;
    std::thread m_fil;
    bool m_pret = false;
    std::promise<std::optional<Horloge::time_point>> m_pauseConnue;
    std::future<std::optional<Horloge::time_point>> m_pause = m_pauseConnue.get_future();
    std::promise<void> m_reprendre;
    std::future<void> m_repris = m_reprendre.get_future();
    bool m_reprise = false;
};

// The server paused while the object lives.
class ServeurEnPause {
public:
    explicit ServeurEnPause(pid_t serveur) : m_serveur(serveur) { m_faite = kill(m_serveur, SIGSTOP) == 0; }
    ~ServeurEnPause() {
        if (m_faite)
            kill(m_serveur, SIGCONT);
    }
    ServeurEnPause(const ServeurEnPause&) = delete;
    ServeurEnPause& operator=(const ServeurEnPause&) = delete;

    bool Faite() const { return m_faite; }

private:
    pid_t m_serveur;
    bool m_faite = false;
};

qint64 Connexion(const QSqlDatabase& db) {
    QSqlQuery requete(db);
    requete.exec(QStringLiteral("SELECT CONNECTION_ID()"));
    return requete.next() ? requete.value(0).toLongLong() : 0;
}

class ServeurSuspendu : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (TestDatabase::disponible())
            serveur = std::make_unique<ServeurDedie>();
    }
    static void TearDownTestSuite() { serveur.reset(); }
    void SetUp() override {
        ASSERT_TRUE(TestDatabase::disponible())
            << "no test database server: run the tests through scripts/test";
        ASSERT_TRUE(serveur && serveur->Demarre());
        ASSERT_GT(serveur->Processus(), 0);
    }

    static std::unique_ptr<ServeurDedie> serveur;
};

std::unique_ptr<ServeurDedie> ServeurSuspendu::serveur;

// Starting the application while the server does not answer: the start-up's connection error, told
// within the delay of a connection (10 s), instead of a window that never comes.
TEST_F(ServeurSuspendu, LaConnexionEchoueDansLeDelai) {
    InstallationEssai installation;
    EnregistreurMessages messages;
    TdmMain session;
    session.dmMainCreate();
    bool connecte = true;
    Horloge::duration duree{};
    {
        const ServeurEnPause pause(serveur->Processus());
        ASSERT_TRUE(pause.Faite());
        const Horloge::time_point debut = Horloge::now();
        connecte = session.Connecter();
        duree = Horloge::now() - debut;
    }
    EXPECT_FALSE(connecte);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(duree).count(), 15);
    EXPECT_TRUE(messages.unique().texte.startsWith(
        QStringLiteral("Connexion à la BD impossible : le serveur de base de données ne répond pas")))
        << messages.textes().join(u'|').toStdString();
}

TEST_F(ServeurSuspendu, LEnregistrementEchoueDansLeDelaiSansRienEcrire) {

    // An establishment of the test's own, every document marked printed.
    auto f = std::make_unique<FixtureComptable>();
    const QString etab = FixtureComptable::NouvelEtablissement();
    f->Etablissement(etab, etab);
    f->Executer(
        QStringLiteral("UPDATE ETABLISSEMENTS SET SIRET = '19690003400014' WHERE ETABLISSEMENT_ID = :E"),
        {{QStringLiteral("E"), etab}});
    const int ordanel = f->CreerOrdanel(etab);
    const QVariantMap cle{{QStringLiteral("O"), ordanel}};
    f->Executer(QStringLiteral("UPDATE ORDANELS SET DATE_INVENTAIRE = '2016-12-31', CAUTIONNEMENT = 1500.5 "
                               "WHERE ORDANEL_ID = :O"),
                cle);
    f->Executer(QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = 'O' WHERE ORDANEL_ID = :O"), cle);
    f->Entrer(etab);

    // The new inventory date marks the inventory's piece not printed, then writes the Ordanel, whose row
    // another session holds: the server is paused while the save waits for it.
    TfrmParamEtab form;
    form.dtpJustifInventaire->setDate(QDate(2016, 10, 15));
    const qint64 connexion = Connexion(dmMain->MyConnection());
    Suspension suspension(serveur->Processus(), connexion, ordanel);
    ASSERT_TRUE(suspension.Pret());
    EnregistreurMessages messages;
    form.btOk->click();
    const Horloge::time_point rendu = Horloge::now();
    const std::optional<Horloge::time_point> pause = suspension.Pause();
    ASSERT_TRUE(pause.has_value()) << "the save never waited for the row: "
                                   << messages.textes().join(u'|').toStdString();

    // Given up within the delay of an answer (20 s), reported, the transaction gone, the screen open.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(rendu - *pause).count(), 30);
    ASSERT_EQ(messages.messages().size(), 1) << messages.textes().join(u'|').toStdString();
    EXPECT_EQ(messages.messages().first().type, mtWarning);
    EXPECT_TRUE(messages.messages().first().texte.startsWith(
        QStringLiteral("Connexion à la BD impossible : le serveur de base de données ne répond pas à "
                       "l'adresse « 127.0.0.1 »")))
        << messages.messages().first().texte.toStdString();
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(form.ModalResult(), mrNone);

    // Once the server answers again, the save's connection ends without anything of it.
    suspension.Reprendre();
    const QVariantMap valeurs{{QStringLiteral("O"), ordanel}, {QStringLiteral("C"), connexion}};
    bool terminee = false;
    for (int essai = 0; !terminee && essai < 300; ++essai) {
        terminee =
            f->Valeur(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :C"),
                      valeurs)
                .toInt() == 0;
        if (!terminee)
            QThread::msleep(100);
    }
    EXPECT_TRUE(terminee) << "the server kept the save's connection";
    EXPECT_EQ(f->Valeur(QStringLiteral("SELECT DATE_INVENTAIRE FROM ORDANELS WHERE ORDANEL_ID = :O"), valeurs)
                  .toDate(),
              QDate(2016, 12, 31));
    EXPECT_EQ(f->Valeur(QStringLiteral(
                            "SELECT COUNT(*) FROM EDITES_PIECES WHERE ORDANEL_ID = :O AND EDITEE <> 'O'"),
                        valeurs)
                  .toInt(),
              0)
        << "a document's mark was written";
}

// The server restarted under the running application. The next action opens the connection again: the
// run takes back its lock on its establishment and its usage counter, which the busy test of another run
// brought down while the server was away, and the save goes through. "Quitter" then ends the run at once.
class Redemarrage : public ServeurSuspendu {
protected:
    void SetUp() override {
        ServeurSuspendu::SetUp();
        TestDatabase::executerSql(
            QStringLiteral("DELETE P FROM EDITES_PIECES P JOIN ORDANELS O ON O.ORDANEL_ID = P.ORDANEL_ID "
                           "WHERE O.ETABLISSEMENT_ID = '0690002B'; DELETE FROM ORDANELS WHERE "
                           "ETABLISSEMENT_ID = '0690002B'; "
                           "UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0"));
        m_messages.repondre({mrNo, mrYes}); // the first entry's questions
        DemarrerEnAdmin(m_central, m_fenetre, College);
        m_messages.vider();
    }
    void TearDown() override {
        m_fenetre.reset();
        m_central.reset();
        TestDatabase::fermer(QStringLiteral("redemarrage"));
    }

    // The connection that holds the run's lock on the college (0: none), and the college's usage counter.
    static std::pair<qint64, int> Occupation() {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("redemarrage")));
        requete.exec(
            QStringLiteral("SELECT IS_USED_LOCK('ordanel_entree:kelm2016:0690002B'), "
                           "(SELECT NB_UTIL_TAVO FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '0690002B')"));
        return requete.next() ? std::pair(requete.value(0).toLongLong(), requete.value(1).toInt())
                              : std::pair(qint64(-1), -1);
    }

    // Answers the confirmation and times the end of the run: the main window's close, then the central
    // module's destruction.
    Horloge::duration Quitter() {
        m_messages.repondre({mrOk});
        const Horloge::time_point debut = Horloge::now();
        m_fenetre->Action(QStringLiteral("ActionQuitter"))->trigger();
        m_fenetre.reset();
        m_central.reset();
        return Horloge::now() - debut;
    }

    static inline const QString College = QStringLiteral("0690002B");
    EnregistreurMessages m_messages;
    InstallationEssai m_installation;
    std::unique_ptr<TdmMain> m_central;
    std::unique_ptr<TMainForm> m_fenetre;
};

TEST_F(Redemarrage, LaSessionSeReconnecteALActionSuivante) {
    const qint64 avant = Connexion(dmMain->MyConnection());
    ASSERT_EQ(Occupation(), std::pair(avant, 1));
    TestDatabase::fermer(QStringLiteral("redemarrage"));
    ASSERT_TRUE(serveur->Redemarrer());
    // Found free, the college's counter is brought down by another run's busy test.
    EXPECT_FALSE(
        m_installation.OuvrirSession(QStringLiteral("AutreRun"))->EtablissementOccupe(College, false));
    EXPECT_EQ(Occupation(), std::pair(qint64(0), 0));

    // The menus' own warnings may come; no failure of the connection.
    m_fenetre->Action(QStringLiteral("ActionActualiserMenus"))->trigger();
    for (const QString& texte : m_messages.textes())
        EXPECT_FALSE(texte.startsWith(QStringLiteral("Connexion à la BD")) ||
                     texte.startsWith(QStringLiteral("Une erreur imprévue")))
            << texte.toStdString();
    m_messages.vider();
    const qint64 apres = Connexion(dmMain->MyConnection());
    EXPECT_NE(apres, avant);
    EXPECT_EQ(Occupation(), std::pair(apres, 1));

    {
        TfrmParamEtab form;
        form.dtpJustifInventaire->setDate(QDate(2016, 10, 15));
        form.btOk->click();
        EXPECT_TRUE(m_messages.textes().isEmpty()) << m_messages.textes().join(u'|').toStdString();
    }
    QSqlQuery inventaire(TestDatabase::administrateur(QStringLiteral("redemarrage")));
    inventaire.exec(
        QStringLiteral("SELECT DATE_INVENTAIRE FROM ORDANELS WHERE ETABLISSEMENT_ID = '0690002B'"));
    ASSERT_TRUE(inventaire.next());
    EXPECT_EQ(inventaire.value(0).toDate(), QDate(2016, 10, 15));

    // A guard against a hang, not a speed goal.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(Quitter()).count(), 3);
    EXPECT_EQ(m_messages.textes(), QStringList{QStringLiteral("Quitter le Ordanel\u00a0?")});
    EXPECT_EQ(Occupation(), std::pair(qint64(0), 0));
}

// A transaction open when the server went: its next statement fails, the rollback neither hangs nor fails
// again, nothing of it is written; "Quitter" while the server is still down tells the connection lost and
// ends the run at once.
TEST_F(Redemarrage, LaTransactionOuverteEstPerdueEtQuitterNAttendPas) {
    dmMain->StartTrans(true);
    QSqlQuery ecriture(dmMain->MyConnection());
    TdmModeleModule::Executer(
        ecriture, QStringLiteral("UPDATE ORDANELS SET CAUTIONNEMENT = 99 WHERE ETABLISSEMENT_ID = :E"),
        {{QStringLiteral(":E"), College}});
    TestDatabase::fermer(QStringLiteral("redemarrage"));
    Horloge::duration duree{};
    ASSERT_TRUE(serveur->Redemarrer([&] {
        try {
            TdmModeleModule::Executer(
                ecriture,
                QStringLiteral("UPDATE ORDANELS SET CAUTIONNEMENT = 98 WHERE ETABLISSEMENT_ID = :E"),
                {{QStringLiteral(":E"), College}});
            ADD_FAILURE() << "a statement went through without its server";
        } catch (const EMyError& erreur) {
            EXPECT_TRUE(erreur.ConnexionPerdue()) << erreur.ErrorCode();
        }
        EXPECT_NO_THROW(dmMain->RollbackTrans());
        EXPECT_FALSE(dmMain->EnTransaction());
        duree = Quitter();
    }));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(duree).count(), 3);
    ASSERT_EQ(m_messages.messages().size(), 2) << m_messages.textes().join(u'|').toStdString();
    EXPECT_TRUE(m_messages.messages().at(1).texte.startsWith(
        QStringLiteral("Connexion à la BD impossible : le serveur de base de données ne répond pas")))
        << m_messages.messages().at(1).texte.toStdString();
    QSqlQuery caution(TestDatabase::administrateur(QStringLiteral("redemarrage")));
    caution.exec(QStringLiteral("SELECT COUNT(*) FROM ORDANELS WHERE ETABLISSEMENT_ID = '0690002B' "
                                "AND CAUTIONNEMENT IN (98, 99)"));
    ASSERT_TRUE(caution.next());
    EXPECT_EQ(caution.value(0).toInt(), 0);
}

} // namespace
