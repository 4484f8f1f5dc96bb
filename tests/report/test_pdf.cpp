#include <Rapport.h>
#include <RenduPdf.h>

#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString lancer(const QString& programme, const QStringList& arguments) {
    QProcess processus;
    processus.start(programme, arguments);
    EXPECT_TRUE(processus.waitForFinished(30000)) << programme.toStdString();
    EXPECT_EQ(processus.exitCode(), 0) << processus.readAllStandardError().toStdString();
    return QString::fromUtf8(processus.readAllStandardOutput());
}

// A page with the common header's texts and a right-aligned amount, rendered with the real fonts.
class RenduPdf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        // Margins within the printable area: every text prints where it was placed.
        rapport.format.margeGauche = rapport.format.margeHaut = mm(10);
        TBande& entete = rapport.entete();
        entete.hauteur = mm(30);
        auto* ministere = entete.ajouter<TEtiquette>(u"pplLibMinistere"_s, mm(102.659), mm(1.588),
                                                     u"Ministère : "_s, mm(21.961));
        ministere->alignement = Qt::AlignRight;
        entete.ajouter<TEtiquette>(u"pplLibAcademie"_s, mm(1.588), mm(7.938), u"Académie :"_s);
        entete.ajouter<TEtiquette>(u"pplLibPiece"_s, mm(207.698), mm(12.965), u"Pièce n° 7"_s);
        entete.ajouter<TEtiquette>(u"pplLibDateEdition"_s, mm(207.698), mm(17.992),
                                   u"Edité le : 31/12/2016"_s);
        entete.ajouter<TVariablePage>(u"ppVarPage"_s, mm(207.434), mm(23.019), 0, u"Page : %1"_s);
        rapport.detail().hauteur = mm(10);
        auto* montant =
            rapport.detail().ajouter<TEtiquette>(u"ppMontant"_s, mm(100), 0, u"1234567.89"_s, mm(50));
        montant->alignement = Qt::AlignRight;
        rapport.detail().ajouter<TEtiquette>(u"ppLibelle"_s, mm(20), 0, u"Créances à recouvrer — élèves"_s);
        document = rapport.generer();
        chemin = dossier.filePath(u"bilan.pdf"_s);
        ASSERT_TRUE(TRenduPdf::ecrire(document, chemin));
    }

    QTemporaryDir dossier;
    TRapport rapport;
    TDocumentRapport document;
    QString chemin;
};

TEST_F(RenduPdf, LesAccentsSurviventAuRendu) {
    const QString texte = lancer(u"pdftotext"_s, {u"-layout"_s, chemin, u"-"_s});
    for (const QString& attendu :
         {u"Ministère :"_s, u"Académie :"_s, u"Pièce n° 7"_s, u"Edité le : 31/12/2016"_s, u"Page : 1"_s,
          u"Créances à recouvrer — élèves"_s})
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << " missing in:\n"
                                             << texte.toStdString();
}

TEST_F(RenduPdf, LesPositionsEnMillimetresSeRetrouventSurLaFeuille) {
    // Word boxes in PDF points (1/72 inch) from the top-left corner of the landscape A4 sheet.
    const QString boites = lancer(u"pdftotext"_s, {u"-bbox"_s, chemin, u"-"_s});
    const auto boite = [&boites](const QString& mot) {
        static const QRegularExpression modele(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                           "yMax=\"([\\d.]+)\">([^<]*)</word>"));
        for (auto it = modele.globalMatch(boites); it.hasNext();) {
            const auto trouve = it.next();
            if (trouve.captured(5) == mot)
                return QRectF(QPointF(trouve.captured(1).toDouble(), trouve.captured(2).toDouble()),
                              QPointF(trouve.captured(3).toDouble(), trouve.captured(4).toDouble()));
        }
        ADD_FAILURE() << mot.toStdString() << " not found";
        return QRectF();
    };
    const auto millimetres = [](double points) { return points * 25.4 / 72.0; };
    const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    const auto taille = page.match(boites);
    EXPECT_NEAR(millimetres(taille.captured(1).toDouble()), 297.0, 0.5);
    EXPECT_NEAR(millimetres(taille.captured(2).toDouble()), 210.0, 0.5);

    // The amount is right-aligned in a box that ends at 10 + 100 + 50 mm.
    EXPECT_NEAR(millimetres(boite(u"1234567.89"_s).right()), 160, 0.4);
    // A left-aligned label starts where it was placed, and the right-aligned caption ends at its box's edge.
    EXPECT_NEAR(millimetres(boite(u"Académie"_s).left()), 10 + 1.588, 0.4);
    EXPECT_NEAR(millimetres(boite(u":"_s).right()), 10 + 102.659 + 21.961, 1.5);
    // Texts hang from their top: the detail line starts right under the 30 mm header.
    const QRectF libelle = boite(u"Créances"_s);
    EXPECT_NEAR(millimetres(libelle.top()), 10 + 30, 0.5);
    EXPECT_LT(millimetres(libelle.bottom()), 10 + 30 + 6);
}

// A page drawn from one edge of the sheet to the other prints scaled down inside the printable area of a
// file (10 mm on every side of the A4 sheet), with every word of it.
TEST(RenduPdfImprimable, UnePageQuiDebordeEstReduiteSansRienPerdre) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    TRapport rapport;
    rapport.format.margeGauche = rapport.format.margeHaut = 0;
    rapport.format.margeDroite = rapport.format.margeBas = 0;
    TBande& detail = rapport.detail();
    detail.hauteur = mm(210);
    detail.ajouter<TEtiquette>(u"ppGauche"_s, mm(1), mm(1), u"Coin-gauche"_s);
    detail.ajouter<TEtiquette>(u"ppDroite"_s, mm(240), mm(1), u"Coin-droit"_s, mm(56))->alignement =
        Qt::AlignRight;
    detail.ajouter<TEtiquette>(u"ppBas"_s, mm(1), mm(203), u"Bas-de-page"_s);
    detail.ajouter<TTrait>(u"ppRegle"_s, mm(0.5), mm(100), mm(296), mm(1));
    const QString chemin = dossier.filePath(u"bord.pdf"_s);
    ASSERT_TRUE(TRenduPdf::ecrire(rapport.generer(), chemin));

    const QString boites = lancer(u"pdftotext"_s, {u"-bbox"_s, chemin, u"-"_s});
    static const QRegularExpression mot(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                       "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QStringList mots;
    for (auto it = mot.globalMatch(boites); it.hasNext();) {
        const auto trouve = it.next();
        mots << trouve.captured(5);
        const auto mm = [&trouve](int i) { return trouve.captured(i).toDouble() * 25.4 / 72.0; };
        EXPECT_GE(mm(1), 9.9) << trouve.captured(5).toStdString();
        EXPECT_GE(mm(2), 9.9) << trouve.captured(5).toStdString();
        EXPECT_LE(mm(3), 287.1) << trouve.captured(5).toStdString();
        EXPECT_LE(mm(4), 200.1) << trouve.captured(5).toStdString();
    }
    mots.sort();
    EXPECT_EQ(mots, (QStringList{u"Bas-de-page"_s, u"Coin-droit"_s, u"Coin-gauche"_s}));
}

TEST(Polices, ArialEstServieParUnePoliceAuxMemesMetriques) {
    const QFontInfo police(TPolice{}.versQFont());
    EXPECT_EQ(police.family(), u"Liberation Sans"_s);
    // Liberation Sans has Arial's widths: "Etablissement : " at 10 points is about 26 mm wide.
    const TMetriquesQt& metriques = TMetriquesQt::standard();
    EXPECT_NEAR(enMillimetres(metriques.largeur(TPolice{}, u"Etablissement : "_s)), 25.7, 1.0);
    EXPECT_NEAR(enMillimetres(metriques.hauteurLigne(TPolice{})), 4.0, 0.5);
}

} // namespace
