/*
 * Checks how the administrative password is derived, from the source value in the installer's ini
 * file up to a real login. The first test works on source strings alone, the second compares
 * MotDePasseAdmin with what the external qarinst tool prints for the same installation, and the
 * third writes ini files of its own. The last opens a database connection with the derived
 * password. Two results must stay distinct: ERREUR when the source or the alphabets cannot be
 * obtained, and an empty string when the source is read but is not valid.
 */
#include "TestDatabase.h"
#include "UPassword.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>

namespace {

const TAlphabetsMdp Alphabets{QStringLiteral("KQXBTRNZHDWCMGLPVFYJSAE"), QStringLiteral("7hR2kM9xQ4tWp3Z")};

// An installation root holding the installer's file with the given content.
void EcrireInstallateur(const QString& racine, const QByteArray& contenu) {
    QDir().mkpath(racine + QStringLiteral("/RavOvazi/QAR_Inst/Param"));
    QFile fichier(racine + QStringLiteral("/RavOvazi/QAR_Inst/Param/Qar_Inst.ini"));
    // A failed ASSERT leaves only this helper, and the calling test goes on. The file is flushed
    // and closed when fichier is destroyed on return, before the caller reads it.
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(contenu);
}

TEST(UPassword, SourceValide) {
    // 1234567 modulo 23 is 19: the twentieth check letter, 'J'.
    EXPECT_EQ(CaractereControle(1234567, Alphabets), QLatin1Char('J'));
    // A valid value is seven digits and their check letter, and more characters may follow.
    // 0000000 modulo 23 is 0, which gives the first letter, 'K'.
    const std::pair<const char*, bool> cas[] = {
        {"1234567J", true},  {"1234567JAB9", true}, {"1234567K", false}, {"1234567", false},
        {"12a4567J", false}, {"-234567J", false},   {"", false},         {"0000000K", true}};
    for (const auto& [valeur, valide] : cas)
        EXPECT_EQ(SourceValide(QString::fromLatin1(valeur), Alphabets), valide) << valeur;
    EXPECT_EQ(ConvertirSource(QStringLiteral("1234567K"), Alphabets), QString());
    EXPECT_EQ(ConvertirSource(QStringLiteral("1234567JAB9"), Alphabets).size(), 11);
}

// The installer's own tool derives the same password from the same file.
TEST(UPassword, MemeDerivationQueLInstallateur) {
    QTemporaryDir dossier;
    // With ORDANEL_ROOT unset the path becomes /db/qarinst, and the next check then names the file
    // it looked for.
    const QString outil = qEnvironmentVariable("ORDANEL_ROOT") + QStringLiteral("/db/qarinst");
    ASSERT_TRUE(QFile::exists(outil)) << outil.toStdString();
    for (int essai = 0; essai < 5; ++essai) {
        const QString racine = dossier.filePath(QStringLiteral("racine%1").arg(essai));
        QDir().mkpath(racine);
        ASSERT_EQ(QProcess::execute(outil, {QStringLiteral("preparer"), racine}), 0);
        QProcess motDePasse;
        motDePasse.start(outil, {QStringLiteral("mot-de-passe"), racine});
        ASSERT_TRUE(motDePasse.waitForFinished());
        const QString attendu = QString::fromLatin1(motDePasse.readAllStandardOutput());
        ASSERT_FALSE(attendu.isEmpty());
        // The root is found by the ziruzu component of the path, whatever its case, and the
        // folders after it play no part.
        EXPECT_EQ(MotDePasseAdmin(racine + QStringLiteral("/ZiRuZu/kelm/transfert")), attendu);
    }
}

TEST(UPassword, Erreurs) {
    QTemporaryDir dossier;
    const QString racine = dossier.path();
    // Three ways to find no installer file: no ziruzu component in the path, a root that does not
    // exist, and a root that holds no ini file yet.
    EXPECT_EQ(MotDePasseAdmin(racine + QStringLiteral("/transfert")), QStringLiteral("ERREUR"));
    EXPECT_EQ(MotDePasseAdmin(racine + QStringLiteral("/absent/ziruzu/transfert")), QStringLiteral("ERREUR"));
    EXPECT_EQ(MotDePasseAdmin(racine + QStringLiteral("/ziruzu/transfert")), QStringLiteral("ERREUR"));
    EXPECT_EQ(LireSourceMdp(racine), QStringLiteral("ERREUR"));

    const QByteArray alphabets =
        "[ALPHABETS]\r\nCONTROLE=KQXBTRNZHDWCMGLPVFYJSAE\r\nSORTIE=7hR2kM9xQ4tWp3Z\r\n";
    const struct {
        const char* nom;
        QByteArray fichier;
        QString attendu;
    } cas[] = {
        {"sans alphabets", "[GENERAL]\r\nSOURCEMDP=1234567jab9\r\n", QStringLiteral("ERREUR")},
        {"alphabet trop court",
         "[GENERAL]\r\nSOURCEMDP=1234567jab9\r\n[ALPHABETS]\r\nCONTROLE=KQXBTRNZHDWCMGLPVFYJSAE\r\nSORTIE="
         "7hR2\r\n",
         QStringLiteral("ERREUR")},
        {"valeur valide", "[GENERAL]\r\nSOURCEMDP=1234567jab9\r\n" + alphabets,
         ConvertirSource(QStringLiteral("1234567JAB9"), Alphabets)},
        // A value the installer did not validly write derives no password.
        {"valeur invalide", "[GENERAL]\r\nSOURCEMDP=1234567KAB9\r\n" + alphabets, QString()},
    };
    int numero = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case gets its own root, numbered from 1, so no case reads the ini file of another.
        const QString installation = dossier.filePath(QString::number(++numero));
        EcrireInstallateur(installation, c.fichier);
        EXPECT_EQ(MotDePasseAdmin(installation + QStringLiteral("/ziruzu/transfert")), c.attendu);
    }
    // Root 1 is the case without alphabets: the source can still be read there, and it comes back
    // in upper case.
    EXPECT_EQ(LireSourceMdp(dossier.filePath(QStringLiteral("1"))), QStringLiteral("1234567JAB9"));
}

// The administrative account of the test server opens with the derived password.
TEST_F(TestAvecBase, ConnexionDuCompteAdministratif) {
    const QString motDePasse =
        MotDePasseAdmin(TestDatabase::dossierServeur() + QStringLiteral("/installation/ziruzu"));
    ASSERT_NE(motDePasse, QStringLiteral("ERREUR"));
    QSqlDatabase connexion =
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("administration"));
    // The MySQL client may use a local socket for "localhost" and ignore the port; the numeric
    // address forces TCP.
    connexion.setHostName(QStringLiteral("127.0.0.1"));
    connexion.setPort(TestDatabase::port().toInt());
    connexion.setDatabaseName(QStringLiteral("information_schema"));
    connexion.setUserName(QStringLiteral("QarInst"));
    connexion.setPassword(motDePasse);
    EXPECT_TRUE(connexion.open()) << connexion.lastError().text().toStdString();
    connexion.close();
    TestDatabase::fermer(QStringLiteral("administration"));
}

} // namespace
