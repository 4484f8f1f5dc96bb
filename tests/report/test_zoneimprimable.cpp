#include <ZoneImprimable.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every character 2 mm wide and every line 4 mm high: the extent of a text is computed by hand.
const TMetriquesFixes Metriques(mm(2), mm(4));

TItemPlace Texte(double x, double y, double largeur, const QString& texte,
                 Qt::Alignment alignement = Qt::AlignLeft) {
    TItemPlace item;
    item.x = mm(x);
    item.y = mm(y);
    item.largeur = mm(largeur);
    item.hauteur = mm(4);
    item.texte = texte;
    item.alignement = alignement;
    return item;
}

TItemPlace Trait(double x1, double y1, double x2, double y2) {
    TItemPlace item;
    item.type = TItemPlace::Type::Trait;
    item.x = mm(x1);
    item.y = mm(y1);
    item.largeur = mm(x2 - x1);
    item.hauteur = mm(y2 - y1);
    item.epaisseur = mm(0.2);
    return item;
}

struct CasCadrage {
    const char* nom;
    QPageLayout::Orientation orientation;
    QVector<TItemPlace> items;
    TMargesImpression marges;
    double echelle;    // expected
    double gaucheEnMm; // where the content's left edge lands
    double hautEnMm;   // and its top
};

// The content lands inside the printable area (the sheet less at least 10 mm, more where the printer
// needs more), scaled only when it does not fit, and moved as little as possible.
TEST(ZoneImprimable, LeContenuDeChaquePageTientDansLaZoneImprimable) {
    const CasCadrage cas[] = {
        {"already inside: unchanged",
         QPageLayout::Landscape,
         {Texte(20, 20, 50, u"Actif"_s), Trait(20, 30, 270, 30)},
         {},
         1.0,
         19.9,
         20},
        {"6.35 mm margins: moved, not scaled",
         QPageLayout::Landscape,
         {Texte(6.35, 6.35, 50, u"Bilan"_s), Trait(6.35, 12, 200, 12)},
         {},
         1.0,
         10,
         10},
        {"rules from edge to edge: scaled down",
         QPageLayout::Landscape,
         {Trait(5, 5, 292, 5), Trait(5, 5, 5, 205), Texte(200, 200, 50, u"Page 1/2"_s, Qt::AlignRight)},
         {},
         190.0 / 200.2,
         12.22,
         10},
        {"a text wider than its box overflows it",
         QPageLayout::Landscape,
         {Texte(30, 50, 10, u"Créances à recouvrer"_s, Qt::AlignRight), Texte(30, 60, 100, u"x"_s)},
         {},
         1.0,
         10,
         50},
        {"a printer's wider bottom margin",
         QPageLayout::Landscape,
         {Texte(20, 20, 50, u"Actif"_s), Trait(20, 199, 270, 199)},
         {mm(4), mm(4), mm(4), mm(16.7)},
         1.0,
         19.9,
         14.2},
        {"portrait sheet", QPageLayout::Portrait, {Trait(2, 2, 208, 295)}, {}, 190.0 / 206.2, 10, 13.42},
    };
    for (const CasCadrage& c : cas) {
        TPageRapport page;
        page.format.orientation = c.orientation;
        page.items = c.items;
        const QRectF contenu = EtenduePage(page, Metriques);
        const QRectF zone = ZoneImprimable(page.format, c.marges);
        const TCadrage cadrage = CadrageImprimable(page, c.marges, Metriques);
        const QRectF place = cadrage.place(contenu);
        EXPECT_NEAR(cadrage.echelle, c.echelle, 0.002) << c.nom;
        EXPECT_TRUE(zone.adjusted(-0.5, -0.5, 0.5, 0.5).contains(place))
            << c.nom << ": " << place.left() << ", " << place.top() << " - " << place.right() << ", "
            << place.bottom();
        EXPECT_NEAR(place.left() / 1000, c.gaucheEnMm, 0.2) << c.nom;
        EXPECT_NEAR(place.top() / 1000, c.hautEnMm, 0.2) << c.nom;
        // The whole content is kept, only smaller: its proportions do not change.
        EXPECT_NEAR(place.width() / place.height(), contenu.width() / contenu.height(), 1e-9) << c.nom;
    }
}

TEST(ZoneImprimable, UnePageVideResteTelleQuelle) {
    const TCadrage cadrage = CadrageImprimable(TPageRapport{}, {}, Metriques);
    EXPECT_EQ(cadrage.echelle, 1.0);
    EXPECT_EQ(cadrage.decalageX, 0.0);
    EXPECT_EQ(cadrage.decalageY, 0.0);
}

} // namespace
