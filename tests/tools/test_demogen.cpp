// The demo-year generator: the same seed writes the same year, and what it writes reads back through
// LOAD DATA exactly as it was meant.

#include "Generateur.h"
#include "Sortie.h"
#include "TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Every file of a generated year, by its path below the folder; the folder's own path, which the
// loading statements name, is taken out.
QMap<QString, QByteArray> contenu(const QString& dossier) {
    QMap<QString, QByteArray> fichiers;
    QDirIterator it(dossier, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << chemin.toStdString();
        fichiers.insert(QDir(dossier).relativeFilePath(chemin),
                        f.readAll().replace(dossier.toUtf8(), "DOSSIER"));
    }
    return fichiers;
}

TEST(Generateur, LaMemeGraineDonneLaMemeAnneeUneAutreGraineUneAutre) {
    QTemporaryDir premier, second, autre;
    ASSERT_TRUE(premier.isValid() && second.isValid() && autre.isValid());
    const Bilan bilan = genererAnnee(premier.path(), 7, false);
    genererAnnee(second.path(), 7, false);
    genererAnnee(autre.path(), 8, false);
    EXPECT_EQ(bilan.etablissements, 4);
    EXPECT_GT(bilan.lignesEcritures, 1000);

    const auto a = contenu(premier.path());
    EXPECT_EQ(a, contenu(second.path()));
    const auto c = contenu(autre.path());
    EXPECT_EQ(a.keys(), c.keys());
    const QString lignes = QStringLiteral("kelm2016/LIGNES_ECRITURES.tsv");
    EXPECT_NE(a.value(lignes), c.value(lignes));
    EXPECT_EQ(a.value(QStringLiteral("bases-importees.txt")), QByteArray("0690003C\n"));
}

class Chargement : public TestAvecBase {
protected:
    void TearDown() override { TestDatabase::fermer(QStringLiteral("admin")); }
};

// Texts with the characters that the file format escapes, accents, NULL, amounts and dates.
TEST_F(Chargement, LesValeursSeRelisentTellesQuelles) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QStringList textes{QStringLiteral("Collège Les Érables"), QStringLiteral("tab\tulation"),
                             QStringLiteral("deux\nlignes"), QStringLiteral("barre \\ oblique \\N"),
                             QStringLiteral("l'apostrophe")};
    {
        Sortie sortie(dossier.path());
        Table& t = sortie.table(QStringLiteral("kelm2016"), QStringLiteral("ESSAI_CHARGEMENT"),
                                {QStringLiteral("ID"), QStringLiteral("TEXTE"), QStringLiteral("MONTANT"),
                                 QStringLiteral("JOUR")});
        int id = 0;
        for (const QString& texte : textes)
            t.ligne({++id, texte, Montant::depuisDixMilliemes(-1234567), QDate(2016, 2, 29)});
        t.ligne({++id, std::nullopt, std::nullopt, std::nullopt});
        sortie.terminer({});
    }
    QSqlDatabase admin = TestDatabase::administrateur(QStringLiteral("admin"));
    QSqlQuery q(admin);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TEMPORARY TABLE ESSAI_CHARGEMENT (ID INT, TEXTE VARCHAR(60), "
                                      "MONTANT DECIMAL(19,4), JOUR DATE) CHARACTER SET latin1")));
    // The loading statement as the generator writes it, read by the server from the file itself.
    QFile charger(dossier.filePath(QStringLiteral("charger.sql")));
    ASSERT_TRUE(charger.open(QIODevice::ReadOnly));
    const QString chargement = QString::fromUtf8(charger.readAll())
                                   .replace(QStringLiteral("LOCAL INFILE"), QStringLiteral("INFILE"))
                                   .replace(QStringLiteral("`kelm2016`."), QString());
    ASSERT_TRUE(q.exec(chargement)) << q.lastError().text().toStdString();

    ASSERT_TRUE(q.exec(QStringLiteral("SELECT TEXTE, MONTANT, JOUR FROM ESSAI_CHARGEMENT ORDER BY ID")));
    for (const QString& texte : textes) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), texte);
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("-123.4567"));
        EXPECT_EQ(q.value(2).toDate(), QDate(2016, 2, 29));
    }
    ASSERT_TRUE(q.next());
    for (int colonne = 0; colonne < 3; ++colonne)
        EXPECT_TRUE(q.value(colonne).isNull()) << colonne;
}

} // namespace
