#include "Aide.h"
#include "MessageKelm.h"
#include "support/OuverturesEssai.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString Pages = QStringLiteral(ORDANEL_PAGES_AIDE);

// The help that the build ships beside the program: a page for each help context of the landed screens
// (login, establishment choice, main window, the three tabs of the application settings, the
// establishment settings, the academic upload and its wizard's pages, the exit balances), every link of
// every page leading to a page that exists, French and UTF-8.
TEST(AideLivree, UnePageParEcranEtDesLiensQuiAboutissent) {
    for (const int contexte :
         {1,   2,   3,   11,  17,  24,  25,  27,  29,  50,   51,   52,   102,  111,  112, 181,
          182, 191, 192, 241, 245, 261, 271, 292, 293, 294,  296,  297,  300,  321,  322, 375,
          376, 401, 411, 446, 447, 911, 912, 913, 921, 1021, 1811, 1812, 1821, 1911, 1912})
        EXPECT_TRUE(QFile::exists(Pages + QString::number(contexte) + QStringLiteral(".html"))) << contexte;
    const QStringList pages = QDir(Pages).entryList({QStringLiteral("*.html")});
    ASSERT_TRUE(pages.contains(QStringLiteral("index.html")));
    ASSERT_TRUE(pages.contains(QStringLiteral("pieces.html")));
    static const QRegularExpression lien(QStringLiteral("href=\"([^\"#]+)"));
    for (const QString& page : pages) {
        QFile fichier(Pages + page);
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString texte = QString::fromUtf8(fichier.readAll());
        EXPECT_TRUE(texte.contains(QStringLiteral("lang=\"fr\""))) << page.toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("charset=\"utf-8\""))) << page.toStdString();
        for (auto it = lien.globalMatch(texte); it.hasNext();) {
            const QString cible = it.next().captured(1);
            EXPECT_TRUE(QFile::exists(Pages + cible)) << page.toStdString() << " -> " << cible.toStdString();
        }
    }
    // The documents' list names every piece of the year-end account.
    QFile liste(Pages + QStringLiteral("pieces.html"));
    ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
    const QString pieces = QString::fromUtf8(liste.readAll());
    for (const char* piece :
         {"Bilan", "Compte de résultat", "Rapport de l'agent comptable", "Feuillet des signatures"})
        EXPECT_TRUE(pieces.contains(QString::fromUtf8(piece))) << piece;
}

// A context opens its own page, or the contents when it has none; without the pages nothing opens.
TEST(AideLivree, ChaqueContexteOuvreSaPageOuLeSommaire) {
    QTemporaryDir vide;
    ASSERT_TRUE(vide.isValid());
    struct Cas {
        QString dossier;
        int contexte;
        QStringList ouvert;
    };
    const Cas cas[] = {
        {Pages, 921, {QStringLiteral("921.html")}},
        {Pages, 4242, {QStringLiteral("index.html")}},
        {Pages, 0, {QStringLiteral("index.html")}},
        {vide.path(), 921, {}},
    };
    for (const Cas& c : cas) {
        TOuverturesEssai bureau;
        DefinirDossierPagesAide(c.dossier);
        EXPECT_EQ(AideLivree(), !c.ouvert.isEmpty());
        AfficherAide(c.contexte);
        EXPECT_EQ(bureau.fichiers, c.ouvert) << c.contexte;
    }
    DefinirDossierPagesAide({});
}

} // namespace
