#include "support/SourceLignes.h"

#include <Rapport.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const TMetriquesFixes metriques(mm(2), mm(5));

// A document as a module prepares it: its own paper, a header with the page number that its handler
// writes, a page footer, and as many 10 mm lines as asked.
class TDocumentExemple {
public:
    TDocumentExemple(const QString& titre, QPageLayout::Orientation orientation, int lignes) {
        rapport.nomDocument = u"VZ-Piece "_s + titre;
        rapport.format.orientation = orientation;
        QList<QVariantMap> donnees;
        for (int i = 0; i < lignes; ++i)
            donnees.append({{u"N"_s, i}});
        rapport.definirSource(sourceDeLignes(donnees));
        rapport.entete().hauteur = mm(20);
        rapport.entete().ajouter<TEtiquette>(u"pplTitre"_s, 0, 0, titre);
        auto* numero = rapport.entete().ajouter<TEtiquette>(u"pplNumPage"_s, mm(150), 0, QString());
        rapport.entete().ajouter<TVariablePage>(u"ppVarPage"_s, mm(180), 0, 0, u"%1 / %2"_s);
        rapport.entete().avantImpression = [numero](const TEtatImpression& etat) {
            numero->texte = QString::number(etat.numeroPage());
        };
        rapport.detail().hauteur = mm(10);
        rapport.detail().ajouter<TTexteDonnee>(u"ppDBN"_s, 0, 0, mm(20), u"N"_s);
        rapport.piedPage().hauteur = mm(10);
        rapport.piedPage().ajouter<TEtiquette>(u"pplPied"_s, 0, 0, u"PIED "_s + titre);
        rapport.avantImpression = [this] { ++preparations; };
    }
    TRapport rapport;
    int preparations = 0;
};

QStringList textes(const TDocumentRapport& document, const QString& nom) {
    QStringList resultat;
    for (const TPageRapport& page : document.pages) {
        const TItemPlace* item = page.premierItem(nom);
        resultat.append(item ? item->texte : QString());
    }
    return resultat;
}

TEST(RapportCombine, LesSectionsGardentLeurMiseEnPageEtLesNumerosDePageSeSuivent) {
    // 25 lines of 10 mm on landscape pages (170 mm of body) take two pages; 5 lines on portrait one.
    TDocumentExemple bilan(u"7"_s, QPageLayout::Landscape, 25);
    TDocumentExemple inventaire(u"11"_s, QPageLayout::Portrait, 5);
    TRapportCombine edition;
    edition.ajouterSection(bilan.rapport);
    edition.ajouterSection(inventaire.rapport);
    const TDocumentRapport document = edition.generer(metriques);

    EXPECT_EQ(document.nomDocument, u"VZ-Edition complete"_s);
    ASSERT_EQ(document.nombrePages(), 3);
    EXPECT_EQ(textes(document, u"pplTitre"_s), (QStringList{u"7"_s, u"7"_s, u"11"_s}));
    EXPECT_EQ(textes(document, u"pplNumPage"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(textes(document, u"ppVarPage"_s), (QStringList{u"1 / 3"_s, u"2 / 3"_s, u"3 / 3"_s}));
    EXPECT_EQ(document.pages[0].format.orientation, QPageLayout::Landscape);
    EXPECT_EQ(document.pages[2].format.orientation, QPageLayout::Portrait);
    // Each section's 10 mm footer ends at the bottom margin of its own paper: 210 mm landscape, 297 mm
    // portrait.
    EXPECT_EQ(document.pages[0].premierItem(u"pplPied"_s)->y, mm(210 - 6.35 - 10));
    EXPECT_EQ(document.pages[2].premierItem(u"pplPied"_s)->y, mm(297 - 6.35 - 10));
    EXPECT_EQ(document.pages[2].premierItem(u"ppDBN"_s)->y, mm(6.35 + 20));
    EXPECT_EQ(bilan.preparations, 1);
    EXPECT_EQ(inventaire.preparations, 1);
}

TEST(RapportCombine, UneSectionQuiRedemarreLaNumerotationEtUneEditionVide) {
    TDocumentExemple bilan(u"7"_s, QPageLayout::Landscape, 25);
    TDocumentExemple inventaire(u"11"_s, QPageLayout::Portrait, 30);
    inventaire.rapport.reinitialiserNumeros = true;
    TRapportCombine edition;
    edition.ajouterSection(bilan.rapport);
    edition.ajouterSection(inventaire.rapport);
    const TDocumentRapport document = edition.generer(metriques);
    EXPECT_EQ(textes(document, u"ppVarPage"_s),
              (QStringList{u"1 / 2"_s, u"2 / 2"_s, u"1 / 2"_s, u"2 / 2"_s}));

    // Sections taken back: the edition prints nothing, and the modules' reports are untouched.
    edition.retirerSections();
    EXPECT_EQ(edition.generer(metriques).nombrePages(), 0);
    EXPECT_EQ(bilan.rapport.generer(metriques).nombrePages(), 2);
}

} // namespace
