/*
 * Checks the archives written by TArchiveZip by reading them back with unzip and with Python's
 * zipfile. The fixture gives each test a temporary folder holding four source files, and Archiver
 * runs the full path there: a new TArchiveZip, one AjouterFichier per name, then Ecrire. The tests
 * cover a good archive, the replacement of an older one, and failures (missing file, clashing
 * names, full disk, read-only folder) that must arrive as EFichier. Where an older archive is at
 * stake, its bytes must come through the failure unchanged.
 */
#include "EFichier.h"
#include "Zip.h"

#include "support/DossierContraint.h"
#include "support/OutilsExternes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// For each member: name, compression method, compressed size, size, the size zlib gives the same bytes at
// level 9 (raw deflate, both memory levels), and whether the bytes equal the file of that name in the
// folder given.
const QString ScriptZipfile = QStringLiteral(R"(
import json, os, sys, zipfile, zlib
def deflate9(donnees, memoire):
    z = zlib.compressobj(9, zlib.DEFLATED, -15, memoire)
    return len(z.compress(donnees) + z.flush())
with zipfile.ZipFile(sys.argv[1]) as archive:
    membres = []
    for info in archive.infolist():
        donnees = archive.read(info)
        with open(os.path.join(sys.argv[2], info.filename), 'rb') as f:
            identique = f.read() == donnees
        membres.append([info.filename, info.compress_type, info.compress_size, info.file_size,
                        [deflate9(donnees, 8), deflate9(donnees, 9)], identique])
print(json.dumps(membres))
)");

// 500 lines of 49 bytes, alike but for the account number (4000 to 4499), give 24500 bytes that
// deflate shrinks well.
QByteArray LignesBalance() {
    QByteArray texte;
    for (int i = 0; i < 500; ++i)
        texte += "2016|9|0330001A|" + QByteArray::number(4000 + i) + "|Fournisseurs|1500.25|0.00|\r\n";
    return texte;
}

class ArchiveZip : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must exist before files are written in it; a failed ASSERT in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(QDir(m_dossier.path()).mkdir(QStringLiteral("sources")));
        EcrireOctets(Source(QStringLiteral("BALANCE")), LignesBalance());
        EcrireOctets(Source(QStringLiteral("UAI")), "2016|9|0330001A|0330001A|0330009Z|BP|\r\n");
        // A file without bytes must be archived and read back like the others.
        EcrireOctets(Source(QStringLiteral("CHARGES")), QByteArray());
        // Random bytes hardly compress, so this member stays near 100000 bytes in the archive.
        EcrireOctets(Source(QStringLiteral("ALEATOIRE.BIN")), OctetsAleatoires(100000));
    }

    QString Source(const QString& nom) const { return m_dossier.filePath(QStringLiteral("sources/") + nom); }
    QString Archive() const { return m_dossier.filePath(QStringLiteral("0330001A.zip")); }

    // Lets exceptions from either step reach the caller, so a test sees the same EFichier whether
    // adding or writing failed.
    void Archiver(const QString& archive, const QStringList& noms) const {
        TArchiveZip zip(archive);
        for (const QString& nom : noms)
            zip.AjouterFichier(Source(nom));
        zip.Ecrire();
    }

    // Removes the folder and its files when the fixture is destroyed, so no test sees another's
    // archive.
    QTemporaryDir m_dossier;
};

TEST_F(ArchiveZip, ArchiveRelueParUnzipEtZipfile) {
    Archiver(Archive(), {QStringLiteral("BALANCE"), QStringLiteral("UAI"), QStringLiteral("CHARGES"),
                         QStringLiteral("ALEATOIRE.BIN")});

    // The -t option decompresses the members and checks their CRC without extracting them to disk.
    const TResultatCommande test =
        ExecuterCommande(QStringLiteral("unzip"), {QStringLiteral("-t"), Archive()});
    EXPECT_EQ(test.Code, 0) << test.Sortie.toStdString();
    EXPECT_TRUE(test.Sortie.contains("No errors detected")) << test.Sortie.toStdString();

    // The script opens each source by the name stored in the archive, so a wrong name makes it
    // fail as surely as wrong bytes do.
    const TResultatCommande lu =
        ExecuterPython(ScriptZipfile, {Archive(), m_dossier.filePath(QStringLiteral("sources"))});
    ASSERT_EQ(lu.Code, 0) << lu.Erreurs.toStdString();
    const QJsonArray membres = QJsonDocument::fromJson(lu.Sortie).array();
    // Fatal on purpose: the loop below indexes four members.
    ASSERT_EQ(membres.size(), 4);
    const char* noms[] = {"BALANCE", "UAI", "CHARGES", "ALEATOIRE.BIN"};
    for (int i = 0; i < 4; ++i) {
        const QJsonArray membre = membres[i].toArray();
        SCOPED_TRACE(noms[i]);
        EXPECT_EQ(membre[0].toString(), QString::fromLatin1(noms[i])); // bare name, no folder
        EXPECT_TRUE(membre[5].toBool());
    }
    const QJsonArray balance = membres[0].toArray();
    EXPECT_EQ(balance[1].toInt(), 8); // deflate
    // The stored size must equal one of the two sizes that the script computed at level 9.
    EXPECT_TRUE(balance[4].toArray().contains(balance[2])) << "pas au niveau 9 : " << balance[2].toInt();
    // 24500 bytes must come down to less than 2450.
    EXPECT_LT(balance[2].toInt(), balance[3].toInt() / 10);
    // Nothing else may remain beside the archive, such as a working file.
    EXPECT_EQ(ContenuDossier(m_dossier.path()),
              (QStringList{QStringLiteral("0330001A.zip"), QStringLiteral("sources")}));
}

TEST_F(ArchiveZip, RemplaceLArchivePrecedente) {
    // The large archive comes first, so any remainder of it under the small one would be noticed.
    Archiver(Archive(), {QStringLiteral("ALEATOIRE.BIN")});
    Archiver(Archive(), {QStringLiteral("UAI")});

    // The -Z1 option prints the member names alone, one per line.
    const TResultatCommande liste =
        ExecuterCommande(QStringLiteral("unzip"), {QStringLiteral("-Z1"), Archive()});
    EXPECT_EQ(liste.Sortie, QByteArray("UAI\n"));
    EXPECT_EQ(ContenuDossier(m_dossier.path()),
              (QStringList{QStringLiteral("0330001A.zip"), QStringLiteral("sources")}));
}

TEST_F(ArchiveZip, FichierAbsentLaisseLArchivePrecedente) {
    Archiver(Archive(), {QStringLiteral("UAI")});
    const QByteArray ancienne = LireOctets(Archive());
    try {
        // The missing file comes second, after one that can be added, so the failure strikes an
        // archive already begun.
        Archiver(Archive(), {QStringLiteral("UAI"), QStringLiteral("PRODACT")});
        FAIL();
    } catch (const EFichier& erreur) {
        EXPECT_TRUE(erreur.Message().contains(QStringLiteral("PRODACT"))) << erreur.what();
    }
    EXPECT_EQ(LireOctets(Archive()), ancienne);
    EXPECT_EQ(ContenuDossier(m_dossier.path()),
              (QStringList{QStringLiteral("0330001A.zip"), QStringLiteral("sources")}));
}

TEST_F(ArchiveZip, DeuxFichiersDeMemeNomRefuses) {
    ASSERT_TRUE(QDir(m_dossier.path()).mkdir(QStringLiteral("autre")));
    // Same name in another folder and another case: members carry bare names, and the clash must
    // be seen without regard to case.
    EcrireOctets(m_dossier.filePath(QStringLiteral("autre/balance")), "x");
    TArchiveZip zip(Archive());
    zip.AjouterFichier(Source(QStringLiteral("BALANCE")));
    // The refusal comes from AjouterFichier itself, before anything is written.
    EXPECT_THROW(zip.AjouterFichier(m_dossier.filePath(QStringLiteral("autre/balance"))), EFichier);
}

TEST_F(ArchiveZip, DisquePleinNeLaissePasDArchiveTronquee) {
    TDossierContraint dossier;
    if (!dossier.DisquePleinPossible())
        GTEST_SKIP() << "disque plein simulé seulement en root (tmpfs)";
    const QString archive = dossier.Fichier(QStringLiteral("BILANSRT_0330001A_2016.zip"));
    Archiver(archive, {QStringLiteral("UAI")});
    const QByteArray ancienne = LireOctets(archive);
    // Random content again, so that compression cannot make 400000 bytes fit on the small disk.
    EcrireOctets(Source(QStringLiteral("GROS.BIN")), OctetsAleatoires(400000));

    try {
        Archiver(archive, {QStringLiteral("UAI"), QStringLiteral("GROS.BIN")});
        FAIL() << "l'archive dépasse le disque";
    } catch (const EFichier& erreur) {
        EXPECT_EQ(erreur.Message(),
                  QStringLiteral("Impossible de créer l'archive « %1 » : le disque est plein").arg(archive));
    }
    // The truncated attempt must leave no file behind.
    EXPECT_EQ(ContenuDossier(dossier.Chemin()), QStringList{QStringLiteral("BILANSRT_0330001A_2016.zip")});
    EXPECT_EQ(LireOctets(archive), ancienne);
}

TEST_F(ArchiveZip, DossierEnLectureSeule) {
    TDossierContraint dossier;
    if (!dossier.PasserEnLectureSeule())
        GTEST_SKIP() << "dossier impossible à protéger en écriture";
    const QString archive = dossier.Fichier(QStringLiteral("0330001A.zip"));
    try {
        Archiver(archive, {QStringLiteral("UAI")});
        FAIL() << "l'archive est écrite dans un dossier en lecture seule";
    } catch (const EFichier& erreur) {
        // The reason is asked of the folder helper, not fixed here. Passing both texts to one arg
        // call keeps a percent sign in the path from being taken for a placeholder.
        EXPECT_EQ(erreur.Message(), QStringLiteral("Impossible de créer l'archive « %1 » : %2")
                                        .arg(archive, dossier.RaisonLectureSeule()));
    }
    EXPECT_TRUE(ContenuDossier(dossier.Chemin()).isEmpty());
}

} // namespace
