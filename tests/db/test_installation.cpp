// What the installation leaves on the server for the application: version and constants, documents,
// menu lines, the accounts and the installer's file of the administrative account.

#include "TestDatabase.h"
#include "support/Requetes.h"

#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

using namespace requetes;

namespace {

// SchemaRefuse inherits this fixture too, so the connection names closed here cover both the plain
// tests and the parameterized ones.
class Installation : public TestAvecBase {
protected:
    void TearDown() override {
        // Both names are closed after each test, including tests that opened one or neither. The
        // body has returned by then, so its local QSqlDatabase copies are gone. A test that opens
        // a connection under another name must add that name here.
        for (const char* nom : {"a", "compte"})
            TestDatabase::fermer(QString::fromLatin1(nom));
    }
};

TEST_F(Installation, LaBaseEstEnVersion162InitialiseeEtBasculee) {
    QSqlDatabase a = TestDatabase::session(QStringLiteral("a"));
    // The bound value carries its own wildcard, so any version starting with 16.2 matches, but
    // exactly one such row may exist.
    EXPECT_EQ(entier(a, QStringLiteral("SELECT COUNT(*) FROM VERSIONS_BASE WHERE VERSION LIKE ?"),
                     {QStringLiteral("16.2%")}),
              1);
    EXPECT_EQ(entier(a, QStringLiteral("SELECT COUNT(*) FROM VERSIONS_BASE WHERE VERSION LIKE '+%'")), 0);
    const auto constantes =
        lignes(a, QStringLiteral(
                      "SELECT EXPRESSION_EURO_ID, NOMENCLATURE_REFERENCE, CODE_METROPOLE, ANNEE_EXERCICE, "
                      "NB_DECIMALES, EXERCICE, A_BASCULER, SEPA, FORMAT_DATE FROM CONSTANTES"));
    // The SELECT has no WHERE clause, so this also requires CONSTANTES to hold a single row. It
    // must stop the test, because the next check reads constantes[0].
    ASSERT_EQ(constantes.size(), 1U);
    // Values are compared by position, in the order of the SELECT list: 2016 is ANNEE_EXERCICE and
    // 2 is NB_DECIMALES. A column added to the query needs its value at the same place here.
    EXPECT_EQ(constantes[0], (QVariantList{QStringLiteral("EUR"), QStringLiteral("O"), QStringLiteral("M"),
                                           2016, 2, QStringLiteral("A2016"), QStringLiteral("N"),
                                           QStringLiteral("O"), QStringLiteral("dd/mm/yyyy")}));
}

// Every hard-coded document id of the application names the document it means.
TEST_F(Installation, ChaqueIdentifiantDePieceDesigneSonNumero) {
    QSqlDatabase a = TestDatabase::session(QStringLiteral("a"));
    // The null QVariant stands for a piece without a number. Up to id 10 the number is the id
    // minus one; "9BIS" at id 11 shifts the rest, so id 12 carries "10" and id 26 carries "24".
    const QList<std::pair<int, QVariant>> attendus = {{2, QVariant()},
                                                      {3, QStringLiteral("2")},
                                                      {4, QStringLiteral("3")},
                                                      {5, QStringLiteral("4")},
                                                      {6, QStringLiteral("5")},
                                                      {7, QStringLiteral("6")},
                                                      {8, QStringLiteral("7")},
                                                      {9, QStringLiteral("8")},
                                                      {10, QStringLiteral("9")},
                                                      {11, QStringLiteral("9BIS")},
                                                      {12, QStringLiteral("10")},
                                                      {13, QStringLiteral("11")},
                                                      {14, QStringLiteral("12")},
                                                      {15, QStringLiteral("13")},
                                                      {16, QStringLiteral("14")},
                                                      {17, QStringLiteral("15")},
                                                      {18, QStringLiteral("16")},
                                                      {19, QStringLiteral("17")},
                                                      {20, QStringLiteral("18")},
                                                      {21, QStringLiteral("19")},
                                                      {22, QStringLiteral("20")},
                                                      {23, QStringLiteral("21")},
                                                      {24, QStringLiteral("22")},
                                                      {25, QStringLiteral("23")},
                                                      {26, QStringLiteral("24")}};
    // The rows are matched with the expected list by index, so they must come back sorted by id,
    // as that list is.
    const auto pieces = lignes(a, QStringLiteral("SELECT PIECE_TAVO_ID, NUMERO, LIBELLE, EDITION_GLOBALE "
                                                 "FROM PIECES_TAVO ORDER BY PIECE_TAVO_ID"));
    // Equal sizes make every index of the loop valid in both lists. An extra piece in the table
    // fails here as well as a missing one.
    ASSERT_EQ(pieces.size(), static_cast<std::size_t>(attendus.size()));
    for (qsizetype i = 0; i < attendus.size(); ++i) {
        const QVariantList& p = pieces[static_cast<std::size_t>(i)];
        EXPECT_EQ(p[0].toInt(), attendus[i].first);
        // NULL is checked apart from the text because a null QVariant also converts to an empty
        // string; comparing strings alone would accept an empty number where NULL is expected.
        EXPECT_EQ(p[1].isNull(), attendus[i].second.isNull()) << "id " << attendus[i].first;
        EXPECT_EQ(p[1].toString(), attendus[i].second.toString()) << "id " << attendus[i].first;
    }
    // The general schedule is recognised by its label; the upload needs pieces 2, 3 and 4 offered.
    EXPECT_TRUE(pieces[0][2].toString().startsWith(QStringLiteral("bordereau g"), Qt::CaseInsensitive));
    // Indexes 1 to 3 are ids 3 to 5, which carry the numbers 2 to 4. A NULL EDITION_GLOBALE
    // converts to 0 and fails like a stored 0.
    for (std::size_t i : {1U, 2U, 3U})
        EXPECT_NE(pieces[i][3].toInt(), 0) << pieces[i][1].toString().toStdString();
}

TEST_F(Installation, LeModule4PorteLes54ActionsDeLaFenetrePrincipale) {
    QSqlDatabase a = TestDatabase::session(QStringLiteral("a"));
    EXPECT_EQ(entier(a, QStringLiteral("SELECT COUNT(*) FROM MODULES WHERE MODULE_ID = 4")), 1);
    // Names are folded to upper case and counted once, so an action that appears on several menu
    // lines, or in another case, adds only one to the 54.
    EXPECT_EQ(
        entier(a, QStringLiteral("SELECT COUNT(DISTINCT UPPER(NAME)) FROM LIGNES_MENUS WHERE MODULE_ID = 4 "
                                 "AND NAME LIKE 'Action%'")),
        54);
    // This counts lines rather than distinct names, so a second line for one of these four actions
    // would change the total.
    EXPECT_EQ(
        entier(a, QStringLiteral("SELECT COUNT(*) FROM LIGNES_MENUS WHERE MODULE_ID = 4 AND UPPER(NAME) IN "
                                 "('ACTIONPVCAISSE', 'ACTIONBILAN', 'ACTIONQUITTER', 'ACTIONAPROPOS')")),
        4);
}

// Rules the schema keeps whatever a writer does.
struct CasRefuse {
    // Becomes the last part of the test's name, as in
    // Installation/SchemaRefuse.LeServeurRefuse/ComptaBudNiOniN. GoogleTest requires it to be
    // unique in the suite and free of spaces and punctuation.
    const char* nom;
    const char* sql;
};

class SchemaRefuse : public Installation, public ::testing::WithParamInterface<CasRefuse> {};

TEST_P(SchemaRefuse, LeServeurRefuse) {
    QSqlDatabase a = TestDatabase::session(QStringLiteral("a"));
    QSqlQuery q(a);
    // exec() returns false for any error, a misspelt column included, so each case must be a valid
    // statement except for the one rule it breaks.
    EXPECT_FALSE(q.exec(QString::fromLatin1(GetParam().sql)));
}

// Both INSERT cases put the two clashing rows in one statement, so they need no earlier row. The
// ORDANELS ids differ (1 and 2) and only the establishment repeats; the ELEMENTS_FINANCIERS rows
// differ only in VALEUR.
INSTANTIATE_TEST_SUITE_P(
    Installation, SchemaRefuse,
    ::testing::Values(
        // A blank budget-accounting mode would route the budget tables differently from one Part to the next.
        CasRefuse{"ComptaBudNiOniN",
                  "UPDATE ETABLISSEMENTS SET COMPTA_BUD = ' ' WHERE ETABLISSEMENT_ID = '0690002B'"},
        // Two first entries at the same moment must not leave two year-end accounts.
        CasRefuse{
            "DeuxOrdanelsPourUnEtablissement",
            "INSERT INTO ORDANELS (ORDANEL_ID, ETABLISSEMENT_ID) VALUES (1, '0690002B'), (2, '0690002B')"},
        CasRefuse{"DeuxElementsFinanciersDeMemeCle",
                  "INSERT INTO ELEMENTS_FINANCIERS (ANNEE, ETABLISSEMENT_ID, CODE, VALEUR) "
                  "VALUES (2016, '0690002B', 'FDR', 1), (2016, '0690002B', 'FDR', 2)"}),
    [](const ::testing::TestParamInfo<CasRefuse>& cas) { return std::string(cas.param.nom); });

// Each account of the suite, for both ways the application reaches the server.
TEST_F(Installation, ChaqueCompteExistePourLesDeuxHotes) {
    QSqlDatabase admin = TestDatabase::administrateur(QStringLiteral("compte"));
    // MySQL treats the same user name at two hosts as two separate accounts, so four names and two
    // hosts make eight checks, each expecting exactly one row.
    for (const char* compte : {"DARAVEDI2016", "DARAVEDI2017", "LURV16A0690003C", "QarInst"})
        for (const char* hote : {"127.0.0.1", "localhost"})
            EXPECT_EQ(entier(admin,
                             QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User = ? AND Host = ?"),
                             {QString::fromLatin1(compte), QString::fromLatin1(hote)}),
                      1)
                << compte << "@" << hote;
}

// Opens a connection under the fixed name "compte", which TearDown closes, so a test can hold only
// one at a time. The result of open() is not returned: callers must test isOpen() before any
// query.
QSqlDatabase connexion(const QString& base, const QString& utilisateur, const QString& motDePasse) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("compte"));
    // The numeric address makes the MySQL client use TCP and so honour the port set below. With
    // "localhost" on Unix it would take the local socket and ignore the port.
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(TestDatabase::port().toInt());
    db.setDatabaseName(base);
    db.setUserName(utilisateur);
    db.setPassword(motDePasse);
    db.open();
    return db;
}

// The imported budget database's account reads and corrects counts of attachments; it creates nothing.
TEST_F(Installation, LeCompteDeLaBaseImporteeLitEtCorrigeSeulement) {
    QSqlDatabase lurv = connexion(QStringLiteral("lurvtavo16a0690003c"), QStringLiteral("LURV16A0690003C"),
                                  TestDatabase::motDePasse());
    ASSERT_TRUE(lurv.isOpen()) << lurv.lastError().text().toStdString();
    EXPECT_GT(entier(lurv, QStringLiteral("SELECT COUNT(*) FROM MANDATS")), 0);
    // Assigning the column to itself exercises the UPDATE privilege while leaving every count as
    // it was.
    EXPECT_TRUE(executer(lurv, QStringLiteral("UPDATE MANDATS SET NB_PIECES = NB_PIECES")));
    QSqlQuery q(lurv);
    EXPECT_FALSE(q.exec(QStringLiteral("DELETE FROM MANDATS")));
}

// Runs the qarinst command on the test installation and takes its whole standard output as the
// password. Nothing is trimmed, so even a final newline would become part of it. Both environment
// variables must be set.
QString motDePasseAdministratif() {
    QProcess qarinst;
    qarinst.start(qEnvironmentVariable("ORDANEL_ROOT") + QStringLiteral("/db/qarinst"),
                  {QStringLiteral("mot-de-passe"), qEnvironmentVariable("ORDANEL_TEST_INSTALLATION")});
    // Blocks until the process ends, for at most Qt's default of 30 seconds; the exit code and the
    // output are read after that.
    qarinst.waitForFinished();
    // An ASSERT cannot be used in a function that returns a value. After a failure the caller
    // still receives whatever was printed, and its own isOpen() check then decides whether the
    // test goes on.
    EXPECT_EQ(qarinst.exitCode(), 0) << qarinst.readAllStandardError().toStdString();
    return QString::fromLatin1(qarinst.readAllStandardOutput());
}

// The administrative account, with the password derived from the installer's file, sees the next
// year's database and its tables in information_schema, and nothing of the current year.
TEST_F(Installation, LeCompteAdministratifVoitLaBaseDeLAnneeSuivante) {
    // With information_schema as the default database, SCHEMATA and TABLES need no prefix below.
    QSqlDatabase admin =
        connexion(QStringLiteral("information_schema"), QStringLiteral("QarInst"), motDePasseAdministratif());
    ASSERT_TRUE(admin.isOpen()) << admin.lastError().text().toStdString();
    // The server lists only the databases on which the account holds some privilege, so these
    // counts measure its rights. UPPER() keeps the comparison independent of the case in which the
    // server stores names.
    EXPECT_EQ(entier(admin, QStringLiteral("SELECT COUNT(*) FROM SCHEMATA WHERE UPPER(SCHEMA_NAME) = ?"),
                     {QStringLiteral("KELM2017")}),
              1);
    EXPECT_EQ(
        entier(admin, QStringLiteral("SELECT COUNT(*) FROM SCHEMATA WHERE UPPER(SCHEMA_NAME) = 'KELM2016'")),
        0);
    // Three table names are listed, so a result of 3 means the account sees each of them.
    EXPECT_EQ(
        entier(admin, QStringLiteral("SELECT COUNT(*) FROM TABLES WHERE UPPER(TABLE_SCHEMA) = 'KELM2017' AND "
                                     "UPPER(TABLE_NAME) IN ('ELEMENTS_FINANCIERS', 'RAPPELS_RESULTATS', "
                                     "'ETABLISSEMENTS')")),
        3);
}

// The installer's file holds a source whose eighth character checks its first seven, and the two
// alphabets of the derivation.
TEST_F(Installation, LeFichierDeLInstallateurPorteUneSourceValide) {
    QSettings ini(qEnvironmentVariable("ORDANEL_TEST_INSTALLATION") +
                      QStringLiteral("/RavOvazi/QAR_Inst/Param/Qar_Inst.ini"),
                  QSettings::IniFormat);
    // QSettings reads the keys of a section named "General", in any case, at the top level.
    const QString source = ini.value(QStringLiteral("SOURCEMDP")).toString();
    const QString controle = ini.value(QStringLiteral("ALPHABETS/CONTROLE")).toString();
    const QString sortie = ini.value(QStringLiteral("ALPHABETS/SORTIE")).toString();
    // Stops the test because this alphabet is indexed with n % 23 below; the other alphabet is
    // only measured, so its check lets the test continue. A key absent from the file reads as an
    // empty string and fails on size.
    ASSERT_EQ(controle.size(), 23);
    EXPECT_EQ(sortie.size(), 15);
    ASSERT_GE(source.size(), 8);
    bool nombre = false;
    // Seven digits are at most 9999999, which fits an int. The flag tells a real number from text,
    // for which toInt() would return 0.
    const int n = source.left(7).toInt(&nombre);
    ASSERT_TRUE(nombre);
    // For example, a source starting with 0000100 gives n = 100, and 100 % 23 = 8, so its eighth
    // character must equal controle[8], the ninth of that alphabet.
    EXPECT_EQ(source[7], controle[n % 23]);
}

} // namespace
