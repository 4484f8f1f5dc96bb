/*
 * Checks TFichierPipe, which takes rows of text fields through AjouterLigne and writes them as
 * pipe-separated text when Enregistrer is called. Each test works in its own temporary folder and
 * compares the raw bytes on disk, the folder's listing or the error text with exact expectations.
 * A refused value or a failed write must surface as EFichier and leave the earlier rows or the
 * earlier file intact.
 */
#include "EFichier.h"
#include "FichierPipe.h"

#include "support/DossierContraint.h"
#include "support/OutilsExternes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString T(const char* texte) {
    return QString::fromUtf8(texte);
}

TEST(FichierPipe, OctetsExacts) {
    QTemporaryDir dossier;
    TFichierPipe fichier(dossier.filePath(QStringLiteral("BALANCE")));
    fichier.AjouterLigne({QStringLiteral("2016"), QStringLiteral("9"), QStringLiteral("0330001A"),
                          T("Œuvres – élèves à 5 €"), QStringLiteral("-12.50"), QString()});
    fichier.AjouterLigne({QStringLiteral("x")});
    fichier.AjouterLigne({});
    EXPECT_EQ(fichier.NombreLignes(), 3);
    fichier.Enregistrer();

    // The output is Windows-1252, one byte per character: Œ is 8C, the dash 96 and € 80. A pipe
    // follows each field, the last included, so the empty sixth field shows as a second pipe, and
    // a row without fields is a bare CRLF.
    EXPECT_EQ(LireOctets(dossier.filePath(QStringLiteral("BALANCE"))),
              QByteArray("2016|9|0330001A|\x8C"
                         "uvres \x96 \xE9l\xE8ves \xE0 5 \x80|-12.50||\r\n"
                         "x|\r\n"
                         "\r\n"));
}

TEST(FichierPipe, SansLigneLeFichierEstVideEtRemplaceLAncien) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("CHARGES"));
    EcrireOctets(chemin, "ancien|\r\n");
    TFichierPipe(chemin).Enregistrer();
    EXPECT_EQ(LireOctets(chemin), QByteArray());
    EXPECT_EQ(ContenuDossier(dossier.path()), QStringList{QStringLiteral("CHARGES")});
}

TEST(FichierPipe, ValeurQuiCasseraitLaStructureRefusee) {
    QTemporaryDir dossier;
    TFichierPipe fichier(dossier.filePath(QStringLiteral("PRODUITS")));
    fichier.AjouterLigne({QStringLiteral("2016")});
    for (const char* valeur : {"a|b", "a\r\nb", "a\nb", "a\rb"}) {
        try {
            fichier.AjouterLigne({QStringLiteral("2016"), QStringLiteral("9"), T(valeur)});
            FAIL() << valeur;
        } catch (const EFichier& erreur) {
            EXPECT_TRUE(erreur.Message().contains(QStringLiteral("PRODUITS"))) << erreur.what();
            // Both numbers start at 1: one row is already accepted, and the bad value is the third
            // of the next.
            EXPECT_TRUE(erreur.Message().contains(QStringLiteral("ligne 2, champ 3"))) << erreur.what();
        }
    }
    EXPECT_EQ(fichier.NombreLignes(), 1);
}

TEST(FichierPipe, DossierEnLectureSeuleLaisseLAncienFichier) {
    TDossierContraint dossier;
    const QString chemin = dossier.Fichier(QStringLiteral("UAI"));
    EcrireOctets(chemin, "ancien|\r\n");
    if (!dossier.PasserEnLectureSeule())
        GTEST_SKIP() << "dossier impossible à protéger en écriture";
    TFichierPipe fichier(chemin);
    fichier.AjouterLigne({QStringLiteral("2016")});
    try {
        fichier.Enregistrer();
        FAIL() << "le fichier est écrit dans un dossier en lecture seule";
    } catch (const EFichier& erreur) {
        EXPECT_EQ(erreur.Message(), QStringLiteral("Impossible de créer le fichier « %1 » : %2")
                                        .arg(chemin, dossier.RaisonLectureSeule()));
    }
    // The listing would also betray a temporary file left behind by the failed write.
    EXPECT_EQ(ContenuDossier(dossier.Chemin()), QStringList{QStringLiteral("UAI")});
    EXPECT_EQ(LireOctets(chemin), QByteArray("ancien|\r\n"));
}

} // namespace
