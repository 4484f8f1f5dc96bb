/*
 * Checks the Fichiers helpers that hash, copy and find files, often asking for a name whose case
 * differs from the one on disk. Hashes are compared with the output of the md5sum command, and
 * copies byte for byte with their source. The copy tests share a fixture that writes the same
 * source file into a new folder for each test. Failures must arrive as EFichier and leave the
 * destination folder as it was.
 */
#include "EFichier.h"
#include "Fichiers.h"

#include "support/DossierContraint.h"
#include "support/OutilsExternes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds each byte value once, so NUL, CR, LF and the bytes above 127 would reveal a text-mode
// conversion or a read that stops at zero.
QByteArray Octets256() {
    QByteArray octets;
    for (int i = 0; i < 256; ++i)
        octets.append(static_cast<char>(i));
    return octets;
}

TEST(EmpreinteMD5, CommeMd5sumDansLesDeuxCasses) {
    QTemporaryDir dossier;
    const QByteArray contenus[] = {QByteArray(), QByteArray("abc"), QByteArray("2016|9|0330001A|\r\n"),
                                   Octets256(), OctetsAleatoires(1 << 20)};
    int n = 0;
    for (const QByteArray& contenu : contenus) {
        const QString nom = QStringLiteral("F%1.TXT").arg(n++);
        const QString chemin = dossier.filePath(nom);
        EcrireOctets(chemin, contenu);
        // md5sum prints 32 hexadecimal digits before the file name; the size check below also
        // catches a command that gave no output.
        const QString attendu =
            QString::fromLatin1(ExecuterCommande(QStringLiteral("md5sum"), {chemin}).Sortie.left(32));
        ASSERT_EQ(attendu.size(), 32);
        EXPECT_EQ(Fichiers::EmpreinteMD5(chemin, Fichiers::CasseHexa::Minuscules), attendu) << n;
        // Asks for f0.txt while the disk holds F0.TXT: the file must still be found.
        EXPECT_EQ(Fichiers::EmpreinteMD5(dossier.filePath(nom.toLower()), Fichiers::CasseHexa::Majuscules),
                  attendu.toUpper())
            << n;
    }
    EXPECT_THROW(
        Fichiers::EmpreinteMD5(dossier.filePath(QStringLiteral("ABSENT")), Fichiers::CasseHexa::Majuscules),
        EFichier);
}

class CopieSansEcraser : public ::testing::Test {
protected:
    void SetUp() override { EcrireOctets(Chemin(QStringLiteral("FVZAC1.DBF")), Octets256()); }
    QString Chemin(const QString& nom) const { return m_dossier.filePath(nom); }
    QTemporaryDir m_dossier;
};

TEST_F(CopieSansEcraser, CopieOctetPourOctet) {
    Fichiers::CopierFichierSansEcraser(Chemin(QStringLiteral("FVZAC1.dbf")),
                                       Chemin(QStringLiteral("FVZAC1.01A")));
    EXPECT_EQ(LireOctets(Chemin(QStringLiteral("FVZAC1.01A"))), Octets256());
    // The inner parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(ContenuDossier(m_dossier.path()),
              (QStringList{QStringLiteral("FVZAC1.01A"), QStringLiteral("FVZAC1.DBF")}));
}

TEST_F(CopieSansEcraser, DestinationExistanteRefuseeQuelleQueSoitSaCasse) {
    for (const QString& existante : {QStringLiteral("FVZAC1.01A"), QStringLiteral("fvzac1.01a")}) {
        // A fresh folder per round keeps the two spellings from existing side by side, so the
        // second round really tests a name that differs only in case.
        QTemporaryDir dossier;
        EcrireOctets(dossier.filePath(existante), "ancien");
        try {
            Fichiers::CopierFichierSansEcraser(Chemin(QStringLiteral("FVZAC1.DBF")),
                                               dossier.filePath(QStringLiteral("FVZAC1.01A")));
            FAIL() << existante.toStdString();
        } catch (const EFichier& erreur) {
            EXPECT_TRUE(erreur.Message().contains(QStringLiteral("FVZAC1.DBF"))) << erreur.what();
            EXPECT_TRUE(erreur.Message().contains(QStringLiteral("existe déjà"))) << erreur.what();
        }
        EXPECT_EQ(ContenuDossier(dossier.path()), QStringList{existante});
        EXPECT_EQ(LireOctets(dossier.filePath(existante)), QByteArray("ancien"));
    }
}

TEST_F(CopieSansEcraser, SourceAbsenteOuDossierAbsent) {
    try {
        Fichiers::CopierFichierSansEcraser(Chemin(QStringLiteral("FVZAC3.DBF")),
                                           Chemin(QStringLiteral("FVZAC3.01A")));
        FAIL();
    } catch (const EFichier& erreur) {
        EXPECT_EQ(erreur.Fichier(), Chemin(QStringLiteral("FVZAC3.DBF")));
    }
    // A missing destination folder is an error; the listing below shows that it is not created
    // either.
    EXPECT_THROW(Fichiers::CopierFichierSansEcraser(Chemin(QStringLiteral("FVZAC1.DBF")),
                                                    Chemin(QStringLiteral("absent/FVZAC1.01A"))),
                 EFichier);
    EXPECT_EQ(ContenuDossier(m_dossier.path()), QStringList{QStringLiteral("FVZAC1.DBF")});
}

TEST_F(CopieSansEcraser, DisquePleinNeLaisseRien) {
    TDossierContraint dossier;
    if (!dossier.DisquePleinPossible())
        GTEST_SKIP() << "disque plein simulé seulement en root (tmpfs)";
    EcrireOctets(Chemin(QStringLiteral("GROS.DBF")), OctetsAleatoires(1 << 20));
    try {
        Fichiers::CopierFichierSansEcraser(Chemin(QStringLiteral("GROS.DBF")),
                                           dossier.Fichier(QStringLiteral("GROS.01A")));
        FAIL() << "la copie dépasse le disque";
    } catch (const EFichier& erreur) {
        EXPECT_EQ(erreur.Message(),
                  QStringLiteral("Impossible d'écrire le fichier « %1 » : le disque est plein")
                      .arg(dossier.Fichier(QStringLiteral("GROS.01A"))));
    }
    // A copy cut short by lack of space must be removed, since a truncated file would block the
    // next attempt as an existing destination.
    EXPECT_TRUE(ContenuDossier(dossier.Chemin()).isEmpty());
}

TEST(TrouverFichier, LeNomExactPuisUneAutreCasse) {
    QTemporaryDir dossier;
    // FVZAC1 has one spelling on disk and fvzac2 has two, which needs a case-sensitive file
    // system; where the exact name exists, it must win.
    EcrireOctets(dossier.filePath(QStringLiteral("FVZAC1.DBF")), "a");
    EcrireOctets(dossier.filePath(QStringLiteral("fvzac2.dbf")), "b");
    EcrireOctets(dossier.filePath(QStringLiteral("FVZAC2.DBF")), "c");
    EXPECT_EQ(Fichiers::TrouverFichier(dossier.path(), QStringLiteral("FVZAC1.dbf")),
              dossier.filePath(QStringLiteral("FVZAC1.DBF")));
    EXPECT_EQ(Fichiers::TrouverFichier(dossier.path(), QStringLiteral("fvzac2.dbf")),
              dossier.filePath(QStringLiteral("fvzac2.dbf")));
    // Not found is an empty string, not an exception, even when the folder itself is missing.
    EXPECT_EQ(Fichiers::TrouverFichier(dossier.path(), QStringLiteral("FVZAC3.dbf")), QString());
    EXPECT_EQ(
        Fichiers::TrouverFichier(dossier.filePath(QStringLiteral("absent")), QStringLiteral("FVZAC1.dbf")),
        QString());
}

} // namespace
