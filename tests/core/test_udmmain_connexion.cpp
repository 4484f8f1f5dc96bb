/*
 * Checks how the central module connects and what it prepares for a run: the database states it
 * accepts, the French reason given when a connection fails, incomplete installations, the global
 * settings read from the constants, the date formats and the private working folder. Most
 * connection tests go through the fixture's Connecter(), which builds a module, runs dmMainCreate
 * and only then connects. Versions and constants are saved once for the suite and put back before
 * each test. The folder tests point TMPDIR at a temporary directory and plant files, links and
 * folders there; the last tests of each kind of text need no database.
 */
#include "DossierPrive.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "Horloge.h"
#include "InstallationEssai.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The messages are compared whole, so a changed word in the module must be changed here too.
const QString MiseAJour =
    QStringLiteral("Vous devez effectuer une mise à jour de la base dans le module Administration de Kelm");
const QString Initialiser = QStringLiteral(
    "Vous devez initialiser les paramètres de l'application dans le module Administration de Kelm");
const QString Basculer = QStringLiteral(
    "Vous devez effectuer le basculement de l'application dans le module Administration de Kelm");
const QString Incomplete = QStringLiteral(
    "L'installation de l'application \"Ordanel\" est incomplète. Impossible de lancer cette application.");

// The cases change the versions and the constants; each test starts from the installed ones.
class Connexion : public TestAvecBase {
protected:
    // The two tables are copied once, before a test touches them. Restaurer refills them from
    // these copies, so a case may empty a table outright.
    static void SetUpTestSuite() {
        TestAvecBase::SetUpTestSuite();
        TestDatabase::executerSql(
            QStringLiteral("CREATE TABLE ESSAI_VERSIONS AS SELECT * FROM VERSIONS_BASE; "
                           "CREATE TABLE ESSAI_CONSTANTES AS SELECT * FROM CONSTANTES"));
    }
    // The copies must go: the CREATE TABLE statements above would fail on a database that still
    // holds them.
    static void TearDownTestSuite() {
        TestDatabase::executerSql(QStringLiteral("DROP TABLE ESSAI_VERSIONS; DROP TABLE ESSAI_CONSTANTES"));
    }
    void SetUp() override {
        TestAvecBase::SetUp();
        Restaurer();
    }
    // Rows are deleted and inserted again rather than updated, so that rows added by a case
    // disappear as well. It is also called between the cases of one test.
    static void Restaurer() {
        TestDatabase::executerSql(QStringLiteral("DELETE FROM VERSIONS_BASE; "
                                                 "INSERT INTO VERSIONS_BASE SELECT * FROM ESSAI_VERSIONS; "
                                                 "DELETE FROM CONSTANTES; "
                                                 "INSERT INTO CONSTANTES SELECT * FROM ESSAI_CONSTANTES"));
    }

    // Creates the central module as the program does and connects it, the messages being recorded.
    bool Connecter() {
        // The new module is built before the assignment destroys the old one. A test that must not
        // have both at once resets m_session first.
        m_session = std::make_unique<TdmMain>();
        // Has to come before the connection: it is the step that prepares the connection's
        // settings.
        m_session->dmMainCreate();
        return m_session->Connecter();
    }

    InstallationEssai m_installation;
    EnregistreurMessages m_messages;
    std::unique_ptr<TdmMain> m_session;
};

// sql brings the restored tables to the state under test; message points at one of the texts
// above, so that null can mean "none expected".
struct CasBase {
    const char* nom;
    const char* sql;
    const QString* message; // nullptr: accepted without a message
};

// The database is accepted only at version 16.2, initialised and switched; each refusal has its message.
TEST_F(Connexion, VersionEtConstantes) {
    // "SELECT 1" changes nothing and leaves the installed rows. 16.2.3 is accepted and 162 is not:
    // the dot counts, and a further part after 16.2 does no harm. For the switch, a lower-case 'o'
    // or a trailing blank still counts as 'O', while a year that is in lower case, empty or NULL
    // is refused.
    const CasBase cas[] = {
        {"version 16.2 parmi d'autres", "SELECT 1", nullptr},
        {"version 16.2.3", "DELETE FROM VERSIONS_BASE; INSERT INTO VERSIONS_BASE (VERSION) VALUES ('16.2.3')",
         nullptr},
        {"version 16.1", "DELETE FROM VERSIONS_BASE; INSERT INTO VERSIONS_BASE (VERSION) VALUES ('16.1')",
         &MiseAJour},
        {"version 162", "DELETE FROM VERSIONS_BASE; INSERT INTO VERSIONS_BASE (VERSION) VALUES ('162')",
         &MiseAJour},
        {"aucune version", "DELETE FROM VERSIONS_BASE", &MiseAJour},
        {"constantes absentes", "DELETE FROM CONSTANTES", &Initialiser},
        {"à basculer, en minuscule", "UPDATE CONSTANTES SET A_BASCULER = 'o'", &Basculer},
        {"à basculer, avec des blancs", "UPDATE CONSTANTES SET A_BASCULER = 'O '", &Basculer},
        {"exercice en minuscule", "UPDATE CONSTANTES SET EXERCICE = 'a2016'", &Basculer},
        {"exercice vide", "UPDATE CONSTANTES SET EXERCICE = ''", &Basculer},
        {"exercice NULL", "UPDATE CONSTANTES SET EXERCICE = NULL", &Basculer},
    };
    for (const CasBase& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each statement assumes the installed rows, so the previous case is undone first.
        Restaurer();
        TestDatabase::executerSql(QString::fromUtf8(c.sql));
        m_messages.vider();
        m_session.reset();
        const bool connecte = Connecter();
        // The result and the message must agree: the connection succeeds exactly when no message
        // is expected.
        EXPECT_EQ(connecte, c.message == nullptr);
        if (c.message) {
            const MessageAffiche message = m_messages.unique();
            EXPECT_EQ(message.texte, *c.message);
            EXPECT_EQ(message.type, mtWarning);
            // A refused database is not touched any further, not even by the exit purges.
            EXPECT_FALSE(m_session->MyConnection().isOpen());
        } else {
            EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.textes().join(u'|').toStdString();
            EXPECT_TRUE(m_session->MyConnection().isOpen());
        }
    }
}

// A connection that fails keeps the French message and says why in French; the driver's English text
// goes to the log only, and the password nowhere.
TEST_F(Connexion, UnEchecDeConnexionDitSaRaisonEnFrancais) {
    // Nothing listens on port 1 of this machine.
    const QByteArray portFerme = "1";
    // raison is the end of the message shown to the user; pilote is a piece of the driver's own
    // text, looked for in the log.
    struct Cas {
        const char* nom;
        QByteArray connexion;
        QString raison;
        const char* pilote; // in the log line
    };
    const QByteArray port = TestDatabase::port().toUtf8();
    const QByteArray motDePasse = TestDatabase::motDePasse().toUtf8();
    // The first case has the right port, so a server answers and refuses the password. In the
    // second nothing answers, so the password is not even tested. The third has the right port and
    // password, which leaves the name of the database as the only cause.
    const Cas cas[] = {
        {"mot de passe refusé", "[Base]\nPort=" + port + "\nMotDePasse=\"pas-le-bon-42\"\n",
         QStringLiteral("le serveur refuse l'accès au compte « DARAVEDI2016 » : son nom ou son mot de passe "
                        "n'est pas celui que le serveur connaît."),
         "Access denied"},
        {"serveur absent", "[Base]\nPort=" + portFerme + "\nMotDePasse=\"pas-le-bon-42\"\n",
         QStringLiteral("le serveur de base de données ne répond pas à l'adresse « 127.0.0.1 », port ") +
             QString::fromLatin1(portFerme) +
             QStringLiteral(". Vérifiez qu'il est démarré et joignable depuis ce poste."),
         "Can't connect"},
        {"base inconnue", "[Base]\nPort=" + port + "\nBase=kelm2099\nMotDePasse=\"" + motDePasse + "\"\n",
         // The account sees only its own databases: the server answers as for a database refused to it.
         QStringLiteral("la base « kelm2099 » est absente du serveur « 127.0.0.1 », ou le compte "
                        "« DARAVEDI2016 » n'y a pas accès."),
         "kelm2099"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        m_messages.vider();
        // Written before Connecter(), because the module created there reads its connection
        // settings from this file.
        m_installation.EcrireFichier(QStringLiteral("connexion.ini"), c.connexion);
        EXPECT_FALSE(Connecter());
        const MessageAffiche message = m_messages.unique();
        EXPECT_EQ(message.type, mtError);
        // Compared as std::string so that a failure prints the two texts in readable form.
        EXPECT_EQ(message.texte.toStdString(),
                  (QStringLiteral("Connexion à la BD impossible : ") + c.raison).toStdString());
        EXPECT_FALSE(message.texte.contains(QStringLiteral("pas-le-bon-42")));
        // The module is closed before the log is read, and the last line must still be the
        // failure: closing adds nothing after it.
        m_session.reset();
        const QList<LigneJournal> lignes = m_installation.LignesJournal();
        ASSERT_FALSE(lignes.isEmpty());
        const LigneJournal& ligne = lignes.constLast();
        EXPECT_TRUE(ligne.Texte.startsWith(QStringLiteral("VZAL : Connexion à la BD impossible : ")))
            << ligne.Texte.toStdString();
        EXPECT_TRUE(ligne.Texte.contains(QString::fromLatin1(c.pilote))) << ligne.Texte.toStdString();
        EXPECT_EQ(ligne.Emplacement, QStringLiteral("TdmMain.Connecter"));
        EXPECT_FALSE(ligne.Texte.contains(QStringLiteral("pas-le-bon-42")));
    }
}

// An incomplete installation: one warning, no connection attempt, and the end of the run is requested.
TEST_F(Connexion, InstallationIncomplete) {
    // preparer spoils one thing in an installation that is otherwise complete.
    struct Cas {
        const char* nom;
        std::function<void(InstallationEssai&)> preparer;
    };
    // Four ways of leaving the server unknown: no key naming the shared file, a key naming a file
    // that does not exist, a file without SRV, and an SRV made of blanks only.
    const Cas cas[] = {
        {"pas de clef INI_TAVO",
         [](InstallationEssai& i) { i.EcrireRegistre(QString(), i.FichierIniLocal()); }},
        {"fichier partagé absent",
         [](InstallationEssai& i) {
             i.EcrireRegistre(i.Fichier(QStringLiteral("absent.ini")), i.FichierIniLocal());
         }},
        {"pas de SRV",
         [](InstallationEssai& i) { i.EcrireFichier(QStringLiteral("tavo.ini"), "[TAVO2016]\nTMP=/x\n"); }},
        {"SRV vide", [](InstallationEssai& i) { i.DefinirServeur(QStringLiteral("  ")); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case has its own installation, apart from the fixture's, so the damage of one does
        // not reach the next.
        InstallationEssai installation;
        c.preparer(installation);
        EnregistreurMessages messages;
        TdmMain session;
        session.dmMainCreate();
        // dmMainCreate has not asked for the end, and no request is left from the previous case,
        // so the one checked below comes from Connecter.
        ASSERT_FALSE(TFinApplication::Demandee());
        EXPECT_EQ(session.ParamBDD(), 0);
        EXPECT_FALSE(session.Connecter());
        EXPECT_TRUE(TFinApplication::Demandee());
        // The warning is the second of the two messages; the first is covered by the count only.
        ASSERT_EQ(messages.messages().size(), 2);
        EXPECT_EQ(messages.messages().at(1).texte, Incomplete);
        EXPECT_EQ(messages.messages().at(1).type, mtWarning);
    }
}

TEST_F(Connexion, ParametresDeConnexionInutilisables) {
    // The port is not a number, so the settings cannot be used. The run is asked to end, as for an
    // incomplete installation, but with an error that speaks of the parameters.
    m_installation.EcrireFichier(QStringLiteral("connexion.ini"), "[Base]\nPort=trois-mille\n");
    EXPECT_FALSE(Connecter());
    EXPECT_TRUE(TFinApplication::Demandee());
    const MessageAffiche message = m_messages.unique();
    EXPECT_EQ(message.texte,
              QStringLiteral("Création de la connexion à la base impossible !\nVérifiez les paramètres."));
    EXPECT_EQ(message.type, mtError);
}

TEST_F(Connexion, ConstantesDeLaSession) {
    // The clock is fixed so that the working date has a known value, checked at the end.
    THorloge::Fixer(QDateTime(QDate(2017, 3, 14), QTime(9, 30)));
    // Each value is one that has to be converted: 'EURO' becomes "EUR", a NULL code becomes a
    // blank, 0 decimals give a mask without a decimal part, and a lower-case 'n' turns SEPA off.
    TestDatabase::executerSql(QStringLiteral("UPDATE CONSTANTES SET EXPRESSION_EURO_ID = 'EURO', "
                                             "CODE_METROPOLE = NULL, NB_DECIMALES = 0, SEPA = 'n'"));
    ASSERT_TRUE(Connecter());
    EXPECT_EQ(ServeurBDD, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(DossierTransfert, TestDatabase::dossierServeur() + QStringLiteral("/installation/ziruzu"));
    EXPECT_EQ(FichierIniPartage, m_installation.FichierIniPartage());
    EXPECT_EQ(AnneeExercice, 2016);
    EXPECT_EQ(ExpressionEuroId, QStringLiteral("EUR"));
    EXPECT_TRUE(NomenclatureReference);
    EXPECT_EQ(CodeMetropole, QLatin1Char(' '));
    EXPECT_EQ(NbDecimales, 0);
    EXPECT_EQ(MasqueMontant, QStringLiteral("0,."));
    EXPECT_FALSE(AvecSEPA);
    EXPECT_FALSE(NonBasculee);
    EXPECT_EQ(DateTravail, QDate(2017, 3, 14));

    TestDatabase::executerSql(QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = 2, CODE_METROPOLE = 'E'"));
    // The constants are read again on the same connection, and the mask follows NB_DECIMALES:
    // "0,." for 0, "0,.00" for 2.
    m_session->ChargerConstantes();
    EXPECT_EQ(MasqueMontant, QStringLiteral("0,.00"));
    EXPECT_EQ(CodeMetropole, QLatin1Char('E'));
}

TEST_F(Connexion, CodeReseau) {
    ASSERT_TRUE(Connecter());
    // Only the exact texts "+Sunda" and "+Polvo" give 0 and 1. No such row, another case, a
    // trailing blank or another name all give 2.
    const std::pair<const char*, int> cas[] = {{"", 2},       {"+Sunda", 0},  {"+Polvo", 1},
                                               {"+sunda", 2}, {"+Sunda ", 2}, {"+Autre", 2}};
    for (const auto& [version, code] : cas) {
        SCOPED_TRACE(version);
        // Only the rows beginning with "+" are removed, so the version that the database was
        // accepted for stays in place.
        TestDatabase::executerSql(QStringLiteral("DELETE FROM VERSIONS_BASE WHERE VERSION LIKE '+%'"));
        // The empty text stands for a table without such a row, so nothing is inserted for it.
        if (*version)
            TestDatabase::executerSql(QStringLiteral("INSERT INTO VERSIONS_BASE (VERSION) VALUES ('%1')")
                                          .arg(QString::fromUtf8(version)));
        m_session->ChargerConstantes();
        EXPECT_EQ(CodeReseau, code);
    }
}

TEST_F(Connexion, FormatDesDates) {
    ASSERT_TRUE(Connecter());
    // The stored text, the Qt format expected from it and the separator, which is the third
    // character: '/' in "dd/mm/yyyy", '.' in "dd.mm.yy" and 'y' in "yyyy-mm-dd". The second case
    // also shows that trailing blanks are dropped.
    const std::tuple<const char*, const char*, char> cas[] = {{"dd/mm/yyyy", "dd/MM/yyyy", '/'},
                                                              {"dd.mm.yy  ", "dd.MM.yy", '.'},
                                                              {"yyyy-mm-dd", "yyyy-MM-dd", 'y'}};
    for (const auto& [format, qt, separateur] : cas) {
        SCOPED_TRACE(format);
        TestDatabase::executerSql(
            QStringLiteral("UPDATE CONSTANTES SET FORMAT_DATE = '%1'").arg(QString::fromUtf8(format)));
        m_session->InitFormatDate();
        EXPECT_EQ(FormatDateCourt, QString::fromUtf8(qt));
        EXPECT_EQ(SeparateurDate, QLatin1Char(separateur));
        // The expected text is made from the format itself: "dd.MM.yy" gives "31.12.16". "yyyy"
        // has to be replaced before "yy", or 2016 would come out as "1616".
        EXPECT_EQ(QDate(2016, 12, 31).toString(FormatDateCourt),
                  QString::fromUtf8(qt)
                      .replace(QStringLiteral("dd"), QStringLiteral("31"))
                      .replace(QStringLiteral("MM"), QStringLiteral("12"))
                      .replace(QStringLiteral("yyyy"), QStringLiteral("2016"))
                      .replace(QStringLiteral("yy"), QStringLiteral("16")));
    }
    // Too short to hold a separator: refused, and the format in force stays.
    TestDatabase::executerSql(QStringLiteral("UPDATE CONSTANTES SET FORMAT_DATE = 'dd'"));
    EXPECT_THROW(m_session->InitFormatDate(), Exception);
    // This is the format of the last case in the loop above.
    EXPECT_EQ(FormatDateCourt, QStringLiteral("yyyy-MM-dd"));
}

TEST(ConvertirFormatDate, LettresDeLOriginal) {
    // In a Qt format a lower-case m means minutes and an upper-case M the month, so the month
    // letters have to change case while d and y stay.
    EXPECT_EQ(ConvertirFormatDate(QStringLiteral("d/m/yy")), QStringLiteral("d/M/yy"));
    EXPECT_EQ(ConvertirFormatDate(QStringLiteral("dd-mmm-yyyy")), QStringLiteral("dd-MMM-yyyy"));
    // Letters that mean nothing in a date stay as they are written.
    EXPECT_EQ(QDate(2016, 5, 4).toString(ConvertirFormatDate(QStringLiteral("dd h mm"))),
              QStringLiteral("04 h 05"));
}

// An establishment whose imported budget database does not exist: no message, no end of the run.
TEST_F(Connexion, BaseLurvAbsente) {
    ASSERT_TRUE(Connecter());
    TEtablissement etablissement;
    // Only the identifier is set and nothing is loaded: it is enough to build the database's name,
    // "lurvtavo16a" followed by "0999999Z".
    etablissement.Id = QStringLiteral("0999999Z");
    EtablissementCourant = &etablissement;
    EXPECT_EQ(m_session->NomBaseLurv(), QStringLiteral("lurvtavo16a0999999Z"));
    EXPECT_FALSE(m_session->ConnecterBaseLurv());
    // The global points at a local object and is cleared before that object goes. The checks
    // before it are EXPECT, so a failed one does not skip this line.
    EtablissementCourant = nullptr;
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.textes().join(u'|').toStdString();
    EXPECT_FALSE(TFinApplication::Demandee());
}

// ---- The run's working folder

// A temporary folder shared by every user of the machine, as /tmp is: the test's TMPDIR while it lives.
class DossierTemporaire : public ::testing::Test {
protected:
    // Both names end in ".tmp", the pattern that the clean-up removes, so a clean-up that strayed
    // into the outside folder would take them.
    inline static const QString Gardes[] = {QStringLiteral("a garder.tmp"),
                                            QStringLiteral("TAVO2016/a garder.tmp")};

    void SetUp() override {
        // Kept for TearDown, since the environment belongs to the whole process and not to the
        // test alone.
        m_avant = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temporaire.path().toUtf8());
        ASSERT_TRUE(m_exterieur.isValid());
        // A folder of the user outside the working folder, with files the clean-up must not touch, one
        // where a link planted in the user's folder's place would lead it.
        ASSERT_TRUE(QDir(m_exterieur.path()).mkdir(QStringLiteral("TAVO2016")));
        for (const QString& nom : Gardes)
            Ecrire(m_exterieur.filePath(nom));
    }
    void TearDown() override {
        // The folder's name and the request to end are global too; left in place, they would
        // change the start of the next test.
        RepertoireTravail.clear();
        TFinApplication::Oublier();
        if (m_avant.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_avant);
    }

    // The path the program has to choose by itself: under TMPDIR, "kelm-" and the number of the
    // effective user, for example "kelm-1000" for user 1000. The working folder lies one level
    // below it.
    QString Personnel() const { return m_temporaire.filePath(QStringLiteral("kelm-%1").arg(geteuid())); }
    QString Travail() const { return Personnel() + QStringLiteral("/TAVO2016"); }
    bool ExterieurIntact() const {
        return QFile::exists(m_exterieur.filePath(QStringLiteral("a garder.tmp")));
    }

    // Creates an empty file. A failed ASSERT leaves this function only: the failure is recorded,
    // but the caller goes on.
    static void Ecrire(const QString& chemin) {
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly)) << chemin.toStdString();
    }
    // lstat reads the entry itself, so a link does not pass for the folder it names. The mask
    // keeps the set-user, set-group and sticky bits beside the permissions, so a result of 0700
    // excludes those as well. A missing path gives 0.
    static mode_t Mode(const QString& chemin) {
        struct stat infos {};
        return lstat(QFile::encodeName(chemin).constData(), &infos) == 0 ? infos.st_mode & 07777 : 0;
    }

    // Both directories are created with the fixture, before SetUp changes TMPDIR, so the outside
    // one does not lie inside the shared one.
    QTemporaryDir m_temporaire;
    QTemporaryDir m_exterieur;
    QByteArray m_avant;
};

// The folder is the user's own, closed to others; its "*.tmp" files go at the end of the run, links among
// them without what they name, and the folder with them unless something else is left in it.
TEST_F(DossierTemporaire, PriveEtVideSansSuivreLesLiens) {
    // An empty text means that the folder is ready; otherwise the text gives the reason for the
    // refusal.
    ASSERT_EQ(InitRepertoireTravail(), QString());
    // The global ends with a slash, so a file name can be added to it directly, as is done below.
    EXPECT_EQ(RepertoireTravail, Travail() + u'/');
    EXPECT_EQ(Mode(Personnel()), 0700u);
    EXPECT_EQ(Mode(Travail()), 0700u);
    // ".b.tmp" is a hidden file that the clean-up must find as well; "garde.txt" does not match
    // the pattern and so keeps the folder from being removed.
    for (const char* nom : {"a.tmp", ".b.tmp", "garde.txt"})
        Ecrire(RepertoireTravail + QString::fromLatin1(nom));
    ASSERT_TRUE(QFile::link(m_exterieur.filePath(QStringLiteral("a garder.tmp")),
                            RepertoireTravail + QStringLiteral("lien.tmp")));
    // This link leads to a folder that holds ".tmp" files of its own: the link has to go without
    // the clean-up entering what it names.
    ASSERT_TRUE(QFile::link(m_exterieur.path(), RepertoireTravail + QStringLiteral("dossier.tmp")));
    ViderRepertoireTravail();
    // Hidden and System bring in hidden files and links that lead nowhere. Without these filters
    // such a leftover would be missing from the list and the test would pass.
    EXPECT_EQ(QDir(RepertoireTravail)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("garde.txt")});
    EXPECT_TRUE(ExterieurIntact());
    QFile::remove(RepertoireTravail + QStringLiteral("garde.txt"));
    // Nothing is left in the folder now, so this second clean-up removes the folder itself.
    ViderRepertoireTravail();
    EXPECT_FALSE(QDir(Travail()).exists());
    // A second run finds its folder as it left it.
    EXPECT_EQ(InitRepertoireTravail(), QString());
}

// What another user may have planted under the shared folder is refused, with the reason, and the
// clean-up then touches nothing.
TEST_F(DossierTemporaire, CeQuUnAutreAPlanteEstRefuse) {
    // planter puts something in the folder's place before the program looks there; raison is the
    // piece of the refusal that names the cause.
    struct Cas {
        const char* nom;
        std::function<void()> planter;
        const char* raison;
        bool administrateurSeulement;
    };
    const Cas cas[] = {
        {"a link in the user's folder's place",
         [this] { ASSERT_TRUE(QFile::link(m_exterieur.path(), Personnel())); }, "c'est un lien symbolique",
         false},
        {"a link in the working folder's place",
         [this] {
             // The user's own folder is correct here, private and not a link, so the refusal can
             // come only from the link one level below.
             ASSERT_TRUE(QDir().mkdir(Personnel(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
             ASSERT_TRUE(QFile::link(m_exterieur.path(), Travail()));
         },
         "c'est un lien symbolique", false},
        {"a folder others may enter",
         [this] {
             ASSERT_TRUE(QDir().mkdir(Personnel()));
             // The mode is set explicitly, because what mkdir leaves depends on the process's
             // umask: with 077 the folder would be private and rightly accepted.
             ASSERT_EQ(chmod(QFile::encodeName(Personnel()).constData(), 0755), 0);
         },
         "d'autres utilisateurs peuvent y accéder", false},
        {"a file", [this] { Ecrire(Personnel()); }, "ce n'est pas un dossier", false},
        {"another user's folder",
         [this] {
             // Created with private permissions, so that the owner is the only thing wrong once
             // the folder has been given away.
             ASSERT_TRUE(QDir().mkdir(Personnel(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
             ASSERT_EQ(chown(QFile::encodeName(Personnel()).constData(), 65534, 65534), 0);
         },
         "il appartient à un autre utilisateur", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.administrateurSeulement && geteuid() != 0)
            continue; // only the administrator can give a folder to another user
        // Removes what the previous case left. QFile::remove deletes a link and not what it names,
        // so it has to come before removeRecursively, which takes care of a true folder: in the
        // other order it would start from the link and empty the outside folder.
        QFile::remove(Travail());
        QFile::remove(Personnel());
        QDir(Personnel()).removeRecursively();
        c.planter();
        const QString refus = InitRepertoireTravail();
        EXPECT_TRUE(refus.contains(QString::fromUtf8(c.raison))) << refus.toStdString();
        // The refusal also has to name the path, so that the user knows which folder to look at.
        EXPECT_TRUE(refus.contains(QStringLiteral("« ") + m_temporaire.path())) << refus.toStdString();
        EXPECT_EQ(RepertoireTravail, QString());
        // After a refusal the global is empty, so this clean-up has no folder to work on. The next
        // call goes past that and hands over the planted path directly, with a pattern that
        // matches every name.
        ViderRepertoireTravail();
        // What the link names, or the foreign folder, is left as it was.
        TDossierPrive::Vider(Travail(), QStringLiteral("*"));
        EXPECT_TRUE(ExterieurIntact());
        EXPECT_TRUE(QFileInfo::exists(Personnel()));
    }
}

// A start-up whose working folder is refused says why and ends before anything else.
TEST_F(DossierTemporaire, DemarrageRefuse) {
    // Planted before the module exists, since the working folder is prepared as early as
    // dmMainCreate; the test does not call Connecter at all.
    ASSERT_TRUE(QFile::link(m_exterieur.path(), Personnel()));
    InstallationEssai installation;
    EnregistreurMessages messages;
    TdmMain session;
    session.dmMainCreate();
    EXPECT_TRUE(TFinApplication::Demandee());
    const MessageAffiche message = messages.unique();
    EXPECT_TRUE(message.texte.startsWith(QStringLiteral("Le dossier « ") + Personnel()))
        << message.texte.toStdString();
    EXPECT_EQ(message.type, mtError);
    const QList<LigneJournal> lignes = installation.LignesJournal();
    // A single line in the log shows that nothing else was begun after the refusal. It is the
    // message shown to the user, with a prefix.
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_EQ(lignes.at(0).Texte, QStringLiteral("VZAL : ") + message.texte);
    EXPECT_TRUE(ExterieurIntact());
}

// Display texts of result fields: a NULL shows nothing, not a zero or a default date.
TEST(TextesDeChamps, NulEtValeurs) {
    // GetTexteDate writes with the global format. No session has loaded it in this test, so it is
    // set by hand.
    FormatDateCourt = QStringLiteral("dd/MM/yyyy");
    EXPECT_EQ(TdmMain::GetTexteDate(QVariant(QMetaType::fromType<QDate>())), QString());
    EXPECT_EQ(TdmMain::GetTexteDate(QDate(2016, 12, 31)), QStringLiteral("31/12/2016"));
    EXPECT_EQ(TdmMain::GetTexteMontant(QVariant(QMetaType::fromType<QString>())), QString());
    // An amount arrives as a text with four decimals. A stored zero is shown as an amount of zero,
    // unlike the NULL above, which shows nothing.
    EXPECT_EQ(TdmMain::GetTexteMontant(QStringLiteral("0.0000")), FormaterMontant(Montant()));
    // The amount is counted in ten-thousandths: -1234.5000 times 10000 gives -12345000. The
    // expected text goes through the same formatting function, so the test does not depend on the
    // mask in force.
    EXPECT_EQ(TdmMain::GetTexteMontant(QStringLiteral("-1234.5000")),
              FormaterMontant(Montant::depuisDixMilliemes(-12345000)));
}

} // namespace
