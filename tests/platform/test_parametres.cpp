/*
 * Checks how settings are stored and read back, from the INI file up to the database connection.
 * TFichierIni reads and writes values by section and key, TRegistre offers registry-like key paths
 * kept in a file, TParametresConnexion loads the connection settings with their defaults, and
 * TRacineParametres decides which folder holds the settings. Most tests write files into the
 * fixture's temporary folder, then read them through these classes. Several reread with a new
 * object, so that the file is tested and not the memory of the writer.
 */
#include "FichierIni.h"
#include "ParametresConnexion.h"
#include "RacineParametres.h"
#include "Registre.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class Parametres : public ::testing::Test {
protected:
    QString Chemin(const QString& nom) const { return m_dossier.filePath(nom); }

    // ASSERT_TRUE leaves only this helper, not the calling test. The destructor of QFile closes
    // the file, so the content is on disk before anything reads it; an existing file is truncated,
    // which lets a test rewrite the same name.
    void Ecrire(const QString& nom, const QByteArray& contenu) const {
        QFile fichier(Chemin(nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(contenu);
    }

    QTemporaryDir m_dossier;
};

// Files written by hand or by the installer, read as the original read its INI files.
TEST_F(Parametres, FichierIniEcritALaMain) {
    Ecrire(QStringLiteral("Qar_Inst.ini"),
           "[GENERAL]\nSOURCEMDP=1234567X\n\n"
           "[TAVO2016]\nSRV=serveur-bdd\nTMP=/srv/ziruzu/kelm, 2016/transfert\n");
    const TFichierIni ini(Chemin(QStringLiteral("Qar_Inst.ini")));
    // Qt keeps [General] as the file's top level: the section must still be found by its name.
    EXPECT_EQ(ini.LireTexte(QStringLiteral("GENERAL"), QStringLiteral("SOURCEMDP"), QStringLiteral("ERREUR")),
              QStringLiteral("1234567X"));
    EXPECT_TRUE(ini.SectionExiste(QStringLiteral("GENERAL")));
    EXPECT_EQ(ini.LireTexte(QStringLiteral("TAVO2016"), QStringLiteral("SRV")),
              QStringLiteral("serveur-bdd"));
    // An unquoted comma does not lose the rest of the value.
    EXPECT_EQ(ini.LireTexte(QStringLiteral("TAVO2016"), QStringLiteral("TMP")),
              QStringLiteral("/srv/ziruzu/kelm, 2016/transfert"));
    EXPECT_FALSE(ini.ValeurExiste(QStringLiteral("TAVO2016"), QStringLiteral("ABSENT")));
    EXPECT_EQ(ini.LireTexte(QStringLiteral("TAVO2016"), QStringLiteral("ABSENT"), QStringLiteral("défaut")),
              QStringLiteral("défaut"));
    EXPECT_FALSE(ini.SectionExiste(QStringLiteral("TAVO2017")));
}

// A settings file the application creates is its owner's alone, whatever the process's file-creation
// mask, in a folder it creates if need be; one the installation prepared keeps its rights when written.
TEST_F(Parametres, UnFichierCreeNEstLisibleQueParSonProprietaire) {
    // With a mask of 0 the system removes no permission, so the owner-only rights checked below
    // can come only from the code under test. The mask belongs to the whole process, hence the
    // restore before the checks.
    const mode_t masque = umask(0);
    const QString nouveau = Chemin(QStringLiteral("dossier/Ordanel.ini"));
    TFichierIni ini(nouveau);
    EXPECT_TRUE(
        ini.EcrireTexte(QStringLiteral("Kelm\\USER"), QStringLiteral("USER"), QStringLiteral("DUPONT")));
    TRegistre registre(Chemin(QStringLiteral("registre.ini")));
    ASSERT_TRUE(registre.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm"), true));
    EXPECT_TRUE(registre.EcrireTexte(QStringLiteral("INI_TAVO"), QStringLiteral("/etc/kelm/tavo.ini")));
    Ecrire(QStringLiteral("partage.ini"), "[TAVO2016]\nSRV=serveur\n");
    ASSERT_TRUE(
        QFile::setPermissions(Chemin(QStringLiteral("partage.ini")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    TFichierIni partage(Chemin(QStringLiteral("partage.ini")));
    EXPECT_TRUE(
        partage.EcrireTexte(QStringLiteral("TAVO2016"), QStringLiteral("TMP"), QStringLiteral("/srv")));
    umask(masque);
    // Qt reports the rights of the owner and of the current user separately; the user running the
    // test owns these files, so both pairs of flags are expected.
    const auto proprietaire = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    EXPECT_EQ(QFile::permissions(nouveau), proprietaire);
    EXPECT_EQ(QFile::permissions(Chemin(QStringLiteral("registre.ini"))), proprietaire);
    EXPECT_TRUE(QFile::permissions(Chemin(QStringLiteral("partage.ini"))) & QFile::ReadOther);
    EXPECT_EQ(TFichierIni(nouveau).LireTexte(QStringLiteral("Kelm\\USER"), QStringLiteral("USER")),
              QStringLiteral("DUPONT"));
    EXPECT_EQ(partage.LireTexte(QStringLiteral("TAVO2016"), QStringLiteral("SRV")),
              QStringLiteral("serveur"));
}

TEST_F(Parametres, FichierIniSectionAvecBarreOblique) {
    {
        // The inner scope destroys the writer first, so the checks below read what was saved. The
        // backslash in the section name, and the comma and accents in the value, must survive the
        // round trip.
        TFichierIni ini(Chemin(QStringLiteral("Ordanel.ini")));
        ASSERT_TRUE(ini.EcrireTexte(QStringLiteral("Kelm\\USER"), QStringLiteral("USER"),
                                    QStringLiteral("Dupont, Jérôme")));
    }
    const TFichierIni relu(Chemin(QStringLiteral("Ordanel.ini")));
    EXPECT_TRUE(relu.SectionExiste(QStringLiteral("Kelm\\USER")));
    EXPECT_EQ(relu.LireTexte(QStringLiteral("Kelm\\USER"), QStringLiteral("USER")),
              QStringLiteral("Dupont, Jérôme"));
}

// A settings file that cannot be written (here, under a path that can never be a folder).
TEST(ParametresNonModifiables, EcrituresRefusees) {
    // /dev/null is a device, so nothing can be created beneath it even by root, which a read-only
    // folder would not guarantee.
    const QString fichier = QStringLiteral("/dev/null/ordanel/registre.ini");
    TFichierIni ini(fichier);
    EXPECT_FALSE(ini.EcrireTexte(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    TRegistre registre(fichier);
    EXPECT_FALSE(registre.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm"), true));
    // No key is open after the refused OuvrirCle, and the write reports false instead of throwing.
    EXPECT_FALSE(registre.EcrireTexte(QStringLiteral("INI_TAVO"), QStringLiteral("/x.ini")));
}

TEST_F(Parametres, RegistreClesAbsoluesEtRelatives) {
    const QString fichier = Chemin(QStringLiteral("registre.ini"));
    {
        TRegistre registre(fichier);
        // The second argument allows creation: with false a missing key is refused, with true it
        // is created.
        EXPECT_FALSE(registre.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm"), false));
        ASSERT_TRUE(registre.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm"), true));
        EXPECT_FALSE(registre.ValeurExiste(QStringLiteral("INI_TAVO")));
        ASSERT_TRUE(registre.EcrireTexte(QStringLiteral("INI_TAVO"), QStringLiteral("/etc/kelm/tavo.ini")));
        // A path without a leading backslash continues from the open key.
        ASSERT_TRUE(registre.OuvrirCle(QStringLiteral("VZAL\\Ordanel\\"), true));
        // CleCourante gives the full path from the root, without the leading or trailing backslash
        // that was passed in.
        EXPECT_EQ(registre.CleCourante(), QStringLiteral("SOFTWARE\\Brennor\\Kelm\\VZAL\\Ordanel"));
        ASSERT_TRUE(registre.EcrireTexte(QStringLiteral("Fichier ini"), QStringLiteral("/a b/Ordanel.ini")));
        registre.FermerCle();
        // After closing, a relative path starts from the root.
        ASSERT_TRUE(registre.OuvrirCle(QStringLiteral("SoftWare\\Borland\\Table create"), true));
        EXPECT_EQ(registre.CleCourante(), QStringLiteral("SoftWare\\Borland\\Table create"));
    }
    // A second object reads the file afresh, so the keys and values must have been saved.
    TRegistre relu(fichier);
    ASSERT_TRUE(relu.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm\\VZAL\\Ordanel"), false));
    EXPECT_TRUE(relu.ValeurExiste(QStringLiteral("Fichier ini")));
    EXPECT_EQ(relu.LireTexte(QStringLiteral("Fichier ini")), QStringLiteral("/a b/Ordanel.ini"));
    // The leading backslash goes back to the root although a deeper key is open.
    ASSERT_TRUE(relu.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm"), false));
    EXPECT_EQ(relu.LireTexte(QStringLiteral("INI_TAVO")), QStringLiteral("/etc/kelm/tavo.ini"));
    // This value was written under VZAL\Ordanel, and a key does not show the values of its
    // subkeys.
    EXPECT_EQ(relu.LireTexte(QStringLiteral("Fichier ini")), QString());
}

TEST_F(Parametres, ConnexionDefautsEtValeurs) {
    // A missing file is not an error: the settings take their defaults, and an empty password
    // still counts as valid.
    const TParametresConnexion defauts = TParametresConnexion::Lire(Chemin(QStringLiteral("absent.ini")));
    EXPECT_EQ(defauts.Port, 3306);
    EXPECT_EQ(defauts.Base, QStringLiteral("kelm2016"));
    EXPECT_EQ(defauts.Utilisateur, QStringLiteral("DARAVEDI2016"));
    EXPECT_EQ(defauts.UtilisateurAdministration, QStringLiteral("QarInst"));
    EXPECT_EQ(defauts.PrefixeUtilisateurLurv, QStringLiteral("LURV"));
    EXPECT_TRUE(defauts.MotDePasse.isEmpty());
    EXPECT_TRUE(defauts.Valides());

    // A value holding ';' (which would start a comment) or ',' is written between double quotes.
    Ecrire(QStringLiteral("connexion.ini"),
           "[Base]\nPort=3307\nUtilisateur=AUTRE\nMotDePasse=\"s3cr=t;x,y\"\n");
    const TParametresConnexion lus = TParametresConnexion::Lire(Chemin(QStringLiteral("connexion.ini")));
    EXPECT_EQ(lus.Port, 3307);
    EXPECT_EQ(lus.Utilisateur, QStringLiteral("AUTRE"));
    EXPECT_EQ(lus.MotDePasse, QStringLiteral("s3cr=t;x,y"));
    EXPECT_EQ(lus.Base, QStringLiteral("kelm2016"));

    // Text that is not a number, 0, and 70000, beyond the highest TCP port 65535, must make
    // Valides false; Lire itself does not throw.
    for (const QByteArray& port : {QByteArray("abc"), QByteArray("0"), QByteArray("70000")}) {
        Ecrire(QStringLiteral("connexion.ini"), "[Base]\nPort=" + port + "\n");
        EXPECT_FALSE(TParametresConnexion::Lire(Chemin(QStringLiteral("connexion.ini"))).Valides())
            << port.constData();
    }
}

TEST_F(Parametres, RacineDuDossier) {
    // Kept so that the variable can be put back at the end: it belongs to the process and would
    // influence later tests.
    const QByteArray avant = qgetenv("ORDANEL_SETTINGS_ROOT");
    qputenv("ORDANEL_SETTINGS_ROOT", m_dossier.path().toUtf8());
    EXPECT_EQ(TRacineParametres::FichierRegistre(), m_dossier.filePath(QStringLiteral("registre.ini")));
    // A folder set in code takes precedence over the environment variable, which is still set
    // here.
    TRacineParametres::Definir(m_dossier.filePath(QStringLiteral("fixe")));
    EXPECT_EQ(TRacineParametres::Dossier(), m_dossier.filePath(QStringLiteral("fixe")));
    // An empty argument cancels the fixed folder; with the variable removed as well, the default
    // applies.
    TRacineParametres::Definir({});
    qunsetenv("ORDANEL_SETTINGS_ROOT");
    EXPECT_EQ(TRacineParametres::Dossier(), TRacineParametres::DossierParDefaut());
    if (!avant.isEmpty())
        qputenv("ORDANEL_SETTINGS_ROOT", avant);
}

} // namespace
