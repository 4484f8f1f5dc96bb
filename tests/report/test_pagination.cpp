/*
 * Checks where the report engine puts things on its pages. Each test describes a TRapport (bands,
 * groups, elements, handlers), has generer lay it out with fixed character sizes, then looks up
 * placed items by element name in the resulting TDocumentRapport. Positions count from the paper's
 * edge, so an expected value is the margin plus the heights above it. The fixture builds one
 * ledger shared in form by its tests; the others build a small report for a single rule. Settings
 * and handlers must be in place before generer, since they are read during layout.
 */
#include "support/SourceLignes.h"

#include <GenerateurPages.h>
#include <Rapport.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every character 2 mm wide and every line 5 mm high: geometry computed by hand.
const TMetriquesFixes metriques(mm(2), mm(5));

// Texts of the page's items with that name, one entry per placed item; a name that was not printed
// gives an empty list, which tests compare with QStringList{}.
QStringList textes(const TPageRapport& page, const QString& nom) {
    QStringList resultat;
    for (const TItemPlace* item : page.itemsNommes(nom))
        resultat.append(item->texte);
    return resultat;
}

// Records 0 to n - 1 in their field N.
QList<QVariantMap> lignesNumerotees(int nombre) {
    QList<QVariantMap> lignes;
    // A count of zero gives an empty list, used for the case without records.
    for (int i = 0; i < nombre; ++i)
        lignes.append({{u"N"_s, i}});
    return lignes;
}

// With 10 mm margins the bands may run from 10 to 200 mm down the page and from 10 to 287 mm
// across it.
TFormatPage formatDixMillimetres() {
    TFormatPage format; // A4 landscape: 297 x 210 mm
    format.margeGauche = format.margeHaut = format.margeDroite = format.margeBas = mm(10);
    return format;
}

// A ledger-like report: a page header with the page number and the amount brought forward, a group per
// class that starts a new page numbered 1, detail lines in two alternative regions, a group total and a
// page footer that carries the amount forward ("A Reporter"), left out on the last page.
// Body of a page: from 30 mm (10 margin + 20 header) to 190 mm (210 - 10 margin - 10 footer).
class PaginationAvecGroupes : public ::testing::Test {
protected:
    // Lays the ledger out once per test; the tests then only read document. The handlers hold
    // pointers to the elements they change, so what they set on an element applies to the band
    // about to be printed.
    void SetUp() override {
        QList<QVariantMap> lignes;
        // The amounts add up to 120 for the first 15 lines and to 210 for the 20, the two figures
        // expected as carried forward.
        for (int i = 0; i < 20; ++i) // class 1: amounts 1 to 20; every fifth line is an extourne
            lignes.append({{u"CLASSE"_s, u"1"_s},
                           {u"COMPTE"_s, QString::number(1000 + i)},
                           {u"MONTANT"_s, QVariant::fromValue(Montant::depuisEntier(i + 1))},
                           {u"PART"_s, i % 5 == 4 ? 1 : 0}});
        // Class 2 totals 5 x 100 = 500, a figure that cannot be confused with class 1's 210.
        for (int i = 0; i < 5; ++i)
            lignes.append({{u"CLASSE"_s, u"2"_s},
                           {u"COMPTE"_s, QString::number(2000 + i)},
                           {u"MONTANT"_s, QVariant::fromValue(Montant::depuisEntier(100))},
                           {u"PART"_s, 0}});
        rapport.format = formatDixMillimetres();
        rapport.definirSource(sourceDeLignes(lignes));

        TBande& entete = rapport.entete();
        entete.hauteur = mm(20);
        auto* numero = entete.ajouter<TEtiquette>(u"pplNumPage"_s, mm(200), 0, QString());
        entete.ajouter<TVariablePage>(u"ppVarPage"_s, mm(230), 0, 0, u"Page %1 / %2"_s);
        auto* libReport = entete.ajouter<TEtiquette>(u"pplReport"_s, 0, mm(10), u"Report"_s);
        // The header is placed before the lines of its page, so this running sum shows what
        // earlier pages printed: 120.00 at the top of page 2.
        auto* report = entete.ajouter<TVariable>(u"ppReport"_s, mm(100), mm(10), mm(40),
                                                 TVariable::Calcul::Somme, u"MONTANT"_s);
        report->montant = true;
        entete.avantImpression = [=](const TEtatImpression& etat) {
            numero->texte = QString::number(etat.numeroPage());
            // The test uses the report's page count, not the number that restarts with each class:
            // page 3 is numbered 1 and must still show the amount brought forward.
            libReport->visible = report->visible = etat.numeroPageRapport() > 1;
        };

        TGroupe& classe = rapport.ajouterGroupe(u"CLASSE"_s, u"CLASSE"_s);
        // The first class must not cause a blank page before it: the document has three pages, not
        // four.
        classe.nouvellePage = true;
        classe.reinitialiserNumeroPage = true;
        classe.entete().hauteur = mm(10);
        classe.entete().ajouter<TTexteDonnee>(u"ppDBClasse"_s, 0, 0, mm(20), u"CLASSE"_s);
        classe.pied().hauteur = mm(10);
        classe.pied().ajouter<TEtiquette>(u"pplTotaux"_s, 0, 0, u"TOTAUX CLASSE"_s);
        auto* total = classe.pied().ajouter<TVariable>(u"ppTotalClasse"_s, mm(100), 0, mm(40),
                                                       TVariable::Calcul::Somme, u"MONTANT"_s);
        total->montant = true;
        // The reset and the group go together: the sum returns to zero when this group ends,
        // whereas the two carried amounts run through the whole document.
        total->remise = TVariable::Remise::Groupe;
        total->groupe = &classe;

        TBande& detail = rapport.detail();
        detail.hauteur = mm(10);
        // Both regions take the same place and size in the band; the handler shows one of them, so
        // a line is 10 mm high either way.
        auto* annee = detail.ajouter<TRegion>(u"ppRegDetail"_s, 0, 0, mm(277), mm(10));
        annee->ajouter<TTexteDonnee>(u"ppDBCompte"_s, 0, 0, mm(30), u"COMPTE"_s);
        auto* montant = annee->ajouter<TTexteDonnee>(u"ppDBMontant"_s, mm(100), 0, mm(40), u"MONTANT"_s);
        montant->montant = true;
        montant->alignement = Qt::AlignRight;
        auto* extourne = detail.ajouter<TRegion>(u"ppRegDetailExt"_s, 0, 0, mm(277), mm(10));
        extourne->ajouter<TEtiquette>(u"pplExtourne"_s, 0, 0, u"Extourne"_s);
        // Runs for each record. Both flags are set each time, because the elements are reused and
        // would otherwise keep the state of the line before.
        detail.avantImpression = [=](const TEtatImpression& etat) {
            const bool partExtourne = etat.valeur(u"PART"_s).toInt() == 1;
            annee->visible = !partExtourne;
            extourne->visible = partExtourne;
        };

        TBande& pied = rapport.piedPage();
        pied.hauteur = mm(10);
        pied.pasSurDernierePage = true;
        pied.ajouter<TEtiquette>(u"pplAReporter"_s, 0, 0, u"A Reporter"_s);
        // Same sum as ppReport, but read at the foot of the page, after its lines: 120.00 on page
        // 1, repeated at the top of page 2.
        auto* aReporter = pied.ajouter<TVariable>(u"ppAReporter"_s, mm(100), 0, mm(40),
                                                  TVariable::Calcul::Somme, u"MONTANT"_s);
        aReporter->montant = true;

        // Comes last, once the bands and handlers above are complete.
        document = rapport.generer(metriques);
    }

    TRapport rapport;
    TDocumentRapport document;
};

TEST_F(PaginationAvecGroupes, ChaqueClasseCommenceUnePageNumeroteeDepuisUn) {
    // Class 1 needs two pages for its 20 lines and class 2 opens a third. Fatal, as the checks
    // below index that page.
    ASSERT_EQ(document.nombrePages(), 3);
    EXPECT_EQ(textes(document.pages[0], u"ppDBClasse"_s), QStringList{u"1"_s});
    // Page 2 continues class 1 without its header, since repeating it was not asked for.
    EXPECT_EQ(textes(document.pages[1], u"ppDBClasse"_s), QStringList{});
    EXPECT_EQ(textes(document.pages[2], u"ppDBClasse"_s), QStringList{u"2"_s});
    // The number the handler wrote while laying out, and the count filled once the document is complete.
    const QStringList numeros{textes(document.pages[0], u"pplNumPage"_s).join(u""_s),
                              textes(document.pages[1], u"pplNumPage"_s).join(u""_s),
                              textes(document.pages[2], u"pplNumPage"_s).join(u""_s)};
    EXPECT_EQ(numeros, (QStringList{u"1"_s, u"2"_s, u"1"_s}));
    // The count is that of the class, not of the document: 2 for class 1 and 1 for class 2.
    EXPECT_EQ(textes(document.pages[0], u"ppVarPage"_s), QStringList{u"Page 1 / 2"_s});
    EXPECT_EQ(textes(document.pages[1], u"ppVarPage"_s), QStringList{u"Page 2 / 2"_s});
    EXPECT_EQ(textes(document.pages[2], u"ppVarPage"_s), QStringList{u"Page 1 / 1"_s});
    // The absolute number ignores the restart: third sheet, though numbered 1.
    EXPECT_EQ(document.pages[2].numeroAbsolu, 3);
}

TEST_F(PaginationAvecGroupes, LesLignesRemplissentLeCorpsDeLaPageSansDeborderSurLePied) {
    // 15 lines of 10 mm fit between the class header (30-40 mm) and the footer (190 mm).
    const auto lignesPage = [this](int page) {
        // An extourne line prints no account, so both kinds of item are counted to get the number
        // of lines.
        return document.pages[page].itemsNommes(u"ppDBCompte"_s).size() +
               document.pages[page].itemsNommes(u"pplExtourne"_s).size();
    };
    EXPECT_EQ(lignesPage(0), 15);
    // The 5 lines left of class 1; the page ends there because class 2 starts a new one.
    EXPECT_EQ(lignesPage(1), 5);
    EXPECT_EQ(lignesPage(2), 5);
    const auto comptes = document.pages[0].itemsNommes(u"ppDBCompte"_s);
    EXPECT_EQ(comptes.front()->y, mm(40));
    EXPECT_EQ(comptes.back()->y, mm(170)); // line 14: line 15 (account 1014) is an extourne
    EXPECT_EQ(comptes.back()->texte, u"1013"_s);
    EXPECT_EQ(comptes.front()->x, mm(10)); // the left margin
    // The class total follows the last line of its class.
    EXPECT_EQ(document.pages[1].premierItem(u"ppTotalClasse"_s)->y, mm(80));
}

TEST_F(PaginationAvecGroupes, LeMontantReporteEstCeluiDesLignesImprimeesAvantLaRupture) {
    // Page 1 holds the amounts 1 to 15: the first line of page 2 must not count in what page 1 carries.
    EXPECT_EQ(textes(document.pages[0], u"ppAReporter"_s), QStringList{u"120.00"_s});
    EXPECT_EQ(textes(document.pages[1], u"ppReport"_s), QStringList{u"120.00"_s});
    // 1 + 2 + ... + 20 = 210: the sum goes on from page 1 and does not restart with the page.
    EXPECT_EQ(textes(document.pages[1], u"ppAReporter"_s), QStringList{u"210.00"_s});
    // The change of class resets the page number but not the amount carried.
    EXPECT_EQ(textes(document.pages[2], u"ppReport"_s), QStringList{u"210.00"_s});
    // The footer of page 1 reads "A Reporter", so this holds only if contientTexte compares an
    // item's whole text and not a part of it.
    EXPECT_FALSE(document.pages[0].contientTexte(u"Report"_s));
}

TEST_F(PaginationAvecGroupes, LeTotalDeClasseRepartDeZero) {
    EXPECT_EQ(textes(document.pages[1], u"ppTotalClasse"_s), QStringList{u"210.00"_s});
    // Without the reset at the end of class 1 this would read 710.00.
    EXPECT_EQ(textes(document.pages[2], u"ppTotalClasse"_s), QStringList{u"500.00"_s});
}

TEST_F(PaginationAvecGroupes, LePiedDePageFinitALaMargeBasEtManqueSurLaDernierePage) {
    for (int page : {0, 1}) {
        const TItemPlace* aReporter = document.pages[page].premierItem(u"pplAReporter"_s);
        // Fatal, because the pointer is read just below; premierItem gives null when no item has
        // the name.
        ASSERT_NE(aReporter, nullptr) << "page " << page + 1;
        EXPECT_EQ(aReporter->y, mm(190)) << "page " << page + 1; // 210 - 10 margin - 10 footer
        // The item is as high as its line of text, 5 mm, not as the 10 mm band: 190 + 5.
        EXPECT_EQ(aReporter->bas(), mm(195));
    }
    EXPECT_EQ(document.pages[2].premierItem(u"pplAReporter"_s), nullptr);
}

TEST_F(PaginationAvecGroupes, UneRegionMasqueeNImprimeRienDeSesElements) {
    // Lines 5, 10 and 15 of page 1 are extournes: their year region, account included, is hidden.
    const TPageRapport& page = document.pages[0];
    EXPECT_EQ(page.itemsNommes(u"pplExtourne"_s).size(), 3);
    // 15 lines less the 3 extournes.
    EXPECT_EQ(page.itemsNommes(u"ppDBCompte"_s).size(), 12);
    EXPECT_EQ(page.itemsNommes(u"ppDBMontant"_s).size(), 12);
    // Account 1004 belongs to the fifth line, the first extourne.
    EXPECT_FALSE(page.contientTexte(u"1004"_s));
    EXPECT_EQ(page.itemsNommes(u"pplExtourne"_s).front()->y, mm(80)); // fifth line: 40 + 4 x 10 mm
}

TEST(Pagination, LignesParPageEtLimiteDePages) {
    struct Cas {
        int lignes;
        // Zero sets no limit, and the page's height alone decides; otherwise the smaller of the
        // two limits wins.
        int lignesParPage;
        // Zero means no limit. Once the limit is reached, the remaining records are left out: 40
        // records on 2 pages print 34.
        int limitePages;
        QList<int> lignesAttendues; // detail lines on each page
    };
    // Without a page footer the body runs from 30 to 200 mm, hence 17 lines of 10 mm at most. 40
    // records give 17 + 17 + 6.
    const QList<Cas> cas{
        {10, 0, 0, {10}},          // 10 lines of 10 mm fit in 170 mm
        {40, 0, 0, {17, 17, 6}},   // the page's height decides
        {50, 23, 0, {17, 17, 16}}, // 23 allowed but only 17 fit
        {27, 4, 0, {4, 4, 4, 4, 4, 4, 3}},
        {40, 0, 2, {17, 17}}, // stops after its page limit
        {0, 5, 0, {0}},       // no record: one page with the header
    };
    // A new report for each case, so no setting or counter carries over to the next.
    for (const Cas& c : cas) {
        TRapport rapport;
        rapport.format = formatDixMillimetres();
        rapport.limitePages = c.limitePages;
        rapport.definirSource(sourceDeLignes(lignesNumerotees(c.lignes)));
        rapport.entete().hauteur = mm(20);
        rapport.entete().ajouter<TEtiquette>(u"pplTitre"_s, 0, 0, u"TITRE"_s);
        rapport.detail().hauteur = mm(10);
        rapport.detail().lignesParPage = c.lignesParPage;
        rapport.detail().ajouter<TTexteDonnee>(u"ppDBN"_s, 0, 0, mm(20), u"N"_s);
        const TDocumentRapport document = rapport.generer(metriques);
        // One count per page, so comparing the lists checks the number of pages as well.
        QList<int> obtenues;
        for (const TPageRapport& page : document.pages)
            obtenues.append(static_cast<int>(page.itemsNommes(u"ppDBN"_s).size()));
        EXPECT_EQ(obtenues, c.lignesAttendues) << c.lignes << " lines, " << c.lignesParPage << " per page";
        // The header is expected on each page, even the single page printed for no record.
        for (const TPageRapport& page : document.pages)
            EXPECT_TRUE(page.contientTexte(u"TITRE"_s));
    }
}

// Groups of given sizes, 10 mm lines, 10 mm group header and footer, on pages with 170 mm of body.
TDocumentRapport groupes(const QList<int>& tailles, bool garderEnsemble, bool repeterEntete) {
    QList<QVariantMap> lignes;
    // Group g gets tailles[g] rows that share the value g in field G; the change of that value
    // separates the groups. N starts again at 0 in each.
    for (int g = 0; g < tailles.size(); ++g) {
        for (int i = 0; i < tailles[g]; ++i)
            lignes.append({{u"G"_s, g}, {u"N"_s, i}});
    }
    TRapport rapport;
    rapport.format = formatDixMillimetres();
    rapport.definirSource(sourceDeLignes(lignes));
    rapport.entete().hauteur = mm(20);
    TGroupe& groupe = rapport.ajouterGroupe(u"G"_s, u"G"_s);
    groupe.garderEnsemble = garderEnsemble;
    groupe.repeterEntete = repeterEntete;
    groupe.entete().hauteur = mm(10);
    groupe.entete().ajouter<TTexteDonnee>(u"ppDBG"_s, 0, 0, mm(20), u"G"_s);
    groupe.pied().hauteur = mm(10);
    groupe.pied().ajouter<TEtiquette>(u"pplFin"_s, 0, 0, u"FIN"_s);
    rapport.detail().hauteur = mm(10);
    rapport.detail().ajouter<TTexteDonnee>(u"ppDBN"_s, 0, 0, mm(20), u"N"_s);
    // The report ends with this function, and callers work from the returned document alone.
    return rapport.generer(metriques);
}

TEST(Pagination, UnGroupeGardeEnsembleQuiTientSurUnePageNeSeCoupePas) {
    // 10 lines, then a group of 6: header + 6 + footer = 80 mm, only 50 mm left: it moves to page 2.
    const TDocumentRapport garde = groupes({10, 6}, true, false);
    // Group 0 takes header, ten lines and footer, from 30 to 150 mm. Group 1 would end at 150 + 80
    // = 230 mm, past the 200 mm limit.
    ASSERT_EQ(garde.nombrePages(), 2);
    EXPECT_EQ(textes(garde.pages[1], u"ppDBG"_s), QStringList{u"1"_s});
    EXPECT_EQ(garde.pages[1].itemsNommes(u"ppDBN"_s).size(), 6);
    // Without the option it is split where the page ends.
    const TDocumentRapport coupe = groupes({10, 6}, false, false);
    ASSERT_EQ(coupe.nombrePages(), 2);
    // Ten lines of group 0, then group 1's header at 150 mm and four of its lines up to 200 mm.
    EXPECT_EQ(coupe.pages[0].itemsNommes(u"ppDBN"_s).size(), 14);
    // A group taller than a page flows from where it is.
    const TDocumentRapport long_ = groupes({3, 30}, true, false);
    // Group 1 needs 320 mm, which no page can give, so moving it would gain nothing: it starts at
    // 80 mm on page 1, right after group 0.
    EXPECT_EQ(textes(long_.pages[0], u"ppDBG"_s), (QStringList{u"0"_s, u"1"_s}));
}

TEST(Pagination, LEnteteDeGroupeSeRepeteEnHautDesPagesSuivantes) {
    const TDocumentRapport document = groupes({40}, false, true);
    // The repeated header takes 10 mm of each page, leaving room for 16 lines: 16 + 16 + 8.
    ASSERT_EQ(document.nombrePages(), 3);
    for (const TPageRapport& page : document.pages) {
        ASSERT_EQ(textes(page, u"ppDBG"_s), QStringList{u"0"_s}) << "page " << page.numero;
        EXPECT_EQ(page.premierItem(u"ppDBG"_s)->y, mm(30)); // right under the page header
    }
    // Without the option, page 2 goes on with the lines of the same group and no header.
    EXPECT_EQ(groupes({40}, false, false).pages[1].itemsNommes(u"ppDBG"_s).size(), 0);
}

TEST(Pagination, UnMemoEtireRepousseLElementPlaceSousLui) {
    TRapport rapport;
    rapport.format = formatDixMillimetres();
    // "aaa bbb" is 7 characters; adding " ccc" would make 11, or 22 mm, over the 20 mm width, so
    // the line breaks there. The last word is 24 mm wide and is still printed whole.
    auto* memo =
        rapport.titre().ajouter<TMemo>(u"ppmTitre"_s, 0, 0, mm(20), mm(5), u"aaa bbb ccc ddd eeeeeeeeeeee"_s);
    memo->etirer = true;
    auto* suite = rapport.titre().ajouter<TEtiquette>(u"pplSuite"_s, 0, mm(7), u"SUITE"_s);
    // Ties the label to the memo's bottom edge. Designed at 7 mm under a memo ending at 5 mm, it
    // must move down as the memo grows to 15 mm.
    suite->sous = memo;
    rapport.titre().hauteur = mm(12);
    const TDocumentRapport document = rapport.generer(metriques);
    ASSERT_EQ(document.nombrePages(), 1);
    // 20 mm hold ten characters: words are never cut, a longer word stands alone.
    EXPECT_EQ(textes(document.pages[0], u"ppmTitre"_s),
              (QStringList{u"aaa bbb"_s, u"ccc ddd"_s, u"eeeeeeeeeeee"_s}));
    // Three lines of 5 mm: the label keeps its 2 mm gap below the memo.
    EXPECT_EQ(document.pages[0].premierItem(u"pplSuite"_s)->y, mm(10) + mm(15) + mm(2));

    memo->etirer = false; // a memo that does not stretch shows the lines its height holds
    // The same report is laid out a second time and takes the changed setting into account; 5 mm
    // hold a single line.
    EXPECT_EQ(textes(rapport.generer(metriques).pages[0], u"ppmTitre"_s), QStringList{u"aaa bbb"_s});
}

TEST(Pagination, UneEtiquetteAutoAjusteeGardeLeBordQueSonAlignementFixe) {
    // The box starts at 10 + 100 = 110 mm on the page. Text aligned right ends with the box, so it
    // starts at 110 + 40 - 10 = 140 mm; centred text starts at 110 + (40 - 10) / 2 = 125 mm.
    struct Cas {
        Qt::Alignment alignement;
        Longueur x; // from the left margin of 10 mm
    };
    // The label's box is 40 mm wide at 100 mm; "ABCDE" is 10 mm wide.
    for (const Cas& c :
         {Cas{Qt::AlignLeft, mm(110)}, Cas{Qt::AlignRight, mm(140)}, Cas{Qt::AlignHCenter, mm(125)}}) {
        TRapport rapport;
        rapport.format = formatDixMillimetres();
        auto* etiquette = rapport.titre().ajouter<TEtiquette>(u"pplTexte"_s, mm(100), 0, u"ABCDE"_s);
        etiquette->largeur = mm(40);
        etiquette->alignement = c.alignement;
        const TItemPlace* item = rapport.generer(metriques).pages[0].premierItem(u"pplTexte"_s);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->x, c.x) << int(c.alignement);
        EXPECT_EQ(item->largeur, mm(10));
    }
}

TEST(Pagination, LeNumeroDePageAjusteRecalculeSaPlaceUneFoisLeTotalConnu) {
    // "Page 1 / 12" is wider than the provisional text: a right-aligned number keeps its right edge.
    TRapport rapport;
    rapport.format = formatDixMillimetres();
    // Under a 10 mm header a page holds 18 lines, so 200 records need 12 pages: 11 x 18 = 198, and
    // two more. The total thus has two digits, wider than a one-digit figure.
    rapport.definirSource(sourceDeLignes(lignesNumerotees(200)));
    auto* page = rapport.entete().ajouter<TVariablePage>(u"ppVarPage"_s, mm(200), 0, 0, u"Page %1 / %2"_s);
    page->largeur = mm(60);
    page->alignement = Qt::AlignRight;
    rapport.entete().hauteur = mm(10);
    rapport.detail().hauteur = mm(10);
    const TDocumentRapport document = rapport.generer(metriques);
    ASSERT_EQ(document.nombrePages(), 12);
    const TItemPlace* premiere = document.pages[0].premierItem(u"ppVarPage"_s);
    EXPECT_EQ(premiere->texte, u"Page 1 / 12"_s);
    // Margin 10 + position 200 + width 60: the right edge of the box.
    EXPECT_EQ(premiere->droite(), mm(270));
    // Eleven characters of 2 mm; the item therefore starts at 248 mm.
    EXPECT_EQ(premiere->largeur, mm(22));
    EXPECT_EQ(document.pages[11].premierItem(u"ppVarPage"_s)->texte, u"Page 12 / 12"_s);
}

TEST(Pagination, UnEnteteDynamiqueRaccourcitQuandSesLignesDuBasSontMasquees) {
    for (bool adresse : {true, false}) {
        TRapport rapport;
        rapport.format = formatDixMillimetres();
        rapport.entete().hauteur = mm(30);
        // The header ends at its lowest visible element instead of its set 30 mm. With the address
        // that is 20 + 5 = 25 mm, without it the 5 mm of the name; adding the 10 mm margin puts
        // the next band at 35 or 15 mm.
        rapport.entete().hauteurDynamique = true;
        rapport.entete().ajouter<TEtiquette>(u"pplNom"_s, 0, 0, u"NOM"_s);
        rapport.entete().ajouter<TEtiquette>(u"pplAdresse"_s, 0, mm(20), u"ADRESSE"_s)->visible = adresse;
        // No source is set on this report, and the detail band is still expected in print; a
        // source with no record, by contrast, prints none.
        rapport.detail().ajouter<TEtiquette>(u"pplLigne"_s, 0, 0, u"LIGNE"_s);
        const TItemPlace* ligne = rapport.generer(metriques).pages[0].premierItem(u"pplLigne"_s);
        ASSERT_NE(ligne, nullptr);
        EXPECT_EQ(ligne->y, adresse ? mm(35) : mm(15)) << adresse;
    }
}

TEST(Pagination, UneBandeScindableSePartageEntreDeuxPagesEntreSesRegions) {
    // 15 regions of 20 mm in one band (the prior-controls report chains its sections so).
    TRapport rapport;
    rapport.format = formatDixMillimetres();
    // The 14 visible regions need 280 mm, more than any page offers, so the band has to be cut;
    // the cut falls between two regions and never through one.
    rapport.detail().scindable = true;
    TElement* precedente = nullptr;
    for (int i = 0; i < 15; ++i) {
        auto* region = rapport.detail().ajouter<TRegion>(QStringLiteral("ppRegion%1").arg(i), 0, i * mm(20),
                                                         mm(100), mm(20));
        region->ajouter<TEtiquette>(QStringLiteral("pplRegion%1").arg(i), 0, mm(5),
                                    QStringLiteral("R%1").arg(i));
        // Each region hangs below the one before it, the first below nothing. This link lets a
        // region move up when one above it is hidden.
        region->sous = precedente;
        region->visible = i != 3; // a hidden region leaves no hole: the next one moves up
        // A hidden region stays in the chain: R4 hangs below R3 and takes its place at 60 mm from
        // the top of the band.
        precedente = region;
    }
    const TDocumentRapport document = rapport.generer(metriques);
    ASSERT_EQ(document.nombrePages(), 2);
    // 190 mm of body hold 9 regions of 20 mm (R0 to R9 without R3); R10 starts page 2 at its top.
    EXPECT_EQ(document.pages[0].premierItem(u"pplRegion9"_s)->y, mm(10) + 8 * mm(20) + mm(5));
    // Region at the 10 mm margin, with its label 5 mm lower inside it.
    EXPECT_EQ(document.pages[1].premierItem(u"pplRegion10"_s)->y, mm(15));
    EXPECT_EQ(document.pages[0].premierItem(u"pplRegion3"_s), nullptr);
    // Exactly one: the end of the band is neither lost nor printed twice by the cut.
    EXPECT_EQ(document.pages[1].itemsNommes(u"pplRegion14"_s).size(), 1);
}

TEST(Pagination, UnTexteRichePrendLesChampsDeLEnregistrement) {
    TRapport rapport;
    rapport.format = formatDixMillimetres();
    // A single record. VIDE exists but holds a null string, unlike INCONNU in the text below,
    // which names no field at all.
    rapport.definirSource(sourceDeLignes({{{u"VILLE"_s, u"Dijon"_s},
                                           {u"DATE"_s, u"31/12/2016"_s},
                                           {u"VIDE"_s, QVariant(QMetaType::fromType<QString>())}}}));
    rapport.detail().ajouter<TTexteRiche>(u"ppRichTexte"_s, 0, 0, mm(200), mm(5),
                                          u"A <VILLE>, le <DATE>.<VIDE>\nL'Agent comptable, <INCONNU>"_s);
    // A null field prints as nothing, while an unknown name stays as written, brackets included.
    // The line break starts a second line, printed although the box is only 5 mm high.
    EXPECT_EQ(textes(rapport.generer(metriques).pages[0], u"ppRichTexte"_s),
              (QStringList{u"A Dijon, le 31/12/2016."_s, u"L'Agent comptable, <INCONNU>"_s}));
}

TEST(Pagination, UnSousRapportEnLigneSuitLaBandeQuiLeContient) {
    TRapport rapport;
    rapport.format = formatDixMillimetres();
    rapport.entete().hauteur = mm(10);
    rapport.entete().ajouter<TEtiquette>(u"pplEntete"_s, 0, 0, u"ENTETE"_s);
    rapport.sommaire().hauteur = mm(10);
    rapport.sommaire().ajouter<TEtiquette>(u"pplRecap"_s, 0, 0, u"RECAPITULATIF"_s);
    // The sub-report starts 10 mm down in the summary band, right under its label, with no height
    // of its own: its records decide how far it runs, over several pages if needed.
    auto* sousRapport = rapport.sommaire().ajouter<TSousRapport>(u"ppSRRecap"_s, 0, mm(10), mm(100), 0,
                                                                 TSousRapport::Mode::EnLigne);
    TRapport& recap = sousRapport->creerRapport();
    QList<QVariantMap> lignes;
    for (int i = 0; i < 20; ++i)
        lignes.append({{u"COMPTE"_s, QString::number(500 + i)}, {u"MONTANT"_s, 2}});
    recap.definirSource(sourceDeLignes(lignes));
    recap.detail().hauteur = mm(10);
    recap.detail().ajouter<TTexteDonnee>(u"ppDBCompteRecap"_s, 0, 0, mm(20), u"COMPTE"_s);
    recap.sommaire().hauteur = mm(10);
    // 20 records of 2 give 40. The montant flag is not set here, so the figure prints without the
    // two decimals seen in the ledger.
    recap.sommaire().ajouter<TVariable>(u"ppTotalRecap"_s, 0, 0, mm(20), TVariable::Calcul::Somme,
                                        u"MONTANT"_s);

    const TDocumentRapport document = rapport.generer(metriques);
    // 10 mm margin, 10 mm header, 10 mm summary: 17 lines fit above 190 mm, the rest on page 2 under the
    // header of the report that holds the sub-report.
    ASSERT_EQ(document.nombrePages(), 2);
    // From 30 mm, 17 lines of 10 mm reach exactly 200 mm, where the bottom margin begins.
    EXPECT_EQ(document.pages[0].itemsNommes(u"ppDBCompteRecap"_s).size(), 17);
    EXPECT_EQ(document.pages[0].premierItem(u"ppDBCompteRecap"_s)->y, mm(30));
    EXPECT_TRUE(document.pages[1].contientTexte(u"ENTETE"_s));
    // The total comes after the three remaining lines, and covers the lines of both pages.
    EXPECT_EQ(textes(document.pages[1], u"ppTotalRecap"_s), QStringList{u"40"_s});
}

TEST(Pagination, UneVariableSautantDesLignesEtUneVariableCalculeeParLeDocument) {
    QList<QVariantMap> lignes;
    // Odd records are marked TOT and even ones CPT, so three of the six count in the sum.
    for (int i = 1; i <= 6; ++i)
        lignes.append({{u"MONTANT"_s, QVariant(QStringLiteral("%1.10").arg(i))},
                       {u"RUPTURE"_s, i % 2 ? u"TOT"_s : u"CPT"_s}});
    TRapport rapport;
    rapport.definirSource(sourceDeLignes(lignes));
    auto* somme = rapport.sommaire().ajouter<TVariable>(u"ppSomme"_s, 0, 0, mm(40), TVariable::Calcul::Somme,
                                                        u"MONTANT"_s);
    // Returning true leaves the record out of this variable only; the count below still sees the
    // six records.
    somme->ignorer = [](const TEtatImpression& etat) { return etat.valeur(u"RUPTURE"_s) == u"TOT"_s; };
    auto* compte =
        rapport.sommaire().ajouter<TVariable>(u"ppCompte"_s, mm(50), 0, mm(20), TVariable::Calcul::Compte);
    auto* maximum =
        rapport.sommaire().ajouter<TVariable>(u"ppMax"_s, mm(80), 0, mm(40), TVariable::Calcul::Personnalise);
    // Receives the value so far and returns the new one for each record. Records are numbered from
    // 0, so the highest of six is 5.
    maximum->surCalcul = [](const QVariant& courante, const TEtatImpression& etat) {
        return std::max(courante.toInt(), etat.enregistrement());
    };
    const TDocumentRapport document = rapport.generer(metriques);
    // The element keeps its result after the layout, where it can be read as an exact amount and
    // not only as printed text.
    EXPECT_EQ(somme->somme(), Montant::depuisTexte(u"12.3")); // 2.10 + 4.10 + 6.10, exactly
    EXPECT_EQ(textes(document.pages[0], u"ppSomme"_s), QStringList{u"12.3"_s});
    EXPECT_EQ(textes(document.pages[0], u"ppCompte"_s), QStringList{u"6"_s});
    EXPECT_EQ(compte->compte(), 6);
    EXPECT_EQ(textes(document.pages[0], u"ppMax"_s), QStringList{u"5"_s});
}

TEST(Pagination, UnDocumentSansEnregistrementImprimeUnePageAvecSonEnteteEtSonSommaire) {
    TRapport rapport;
    rapport.format = formatDixMillimetres();
    // A source is set but has no record: the detail band must not print, while the header and the
    // summary still do.
    rapport.definirSource(sourceDeLignes({}));
    rapport.entete().hauteur = mm(20);
    rapport.entete().ajouter<TEtiquette>(u"pplTitre"_s, 0, 0, u"INVENTAIRE  -  ETAT NEANT"_s);
    rapport.detail().ajouter<TEtiquette>(u"pplLigne"_s, 0, 0, u"LIGNE"_s);
    rapport.sommaire().ajouter<TEtiquette>(u"pplTotal"_s, 0, 0, u"Total Général"_s);
    const TDocumentRapport document = rapport.generer(metriques);
    ASSERT_EQ(document.nombrePages(), 1);
    // The full list of the page's texts is compared, so this also proves that "LIGNE" was not
    // printed.
    EXPECT_EQ(document.pages[0].textes(), (QStringList{u"INVENTAIRE  -  ETAT NEANT"_s, u"Total Général"_s}));
}

TEST(Pagination, LesEvenementsDePageEncadrentChaquePage) {
    TRapport rapport;
    rapport.format = formatDixMillimetres();
    // With no header a page holds 19 lines, from 10 to 200 mm: 40 records make pages of 19, 19 and
    // 2.
    rapport.definirSource(sourceDeLignes(lignesNumerotees(40)));
    rapport.detail().hauteur = mm(10);
    QStringList journal;
    int avantImpression = 0;
    rapport.avantImpression = [&] { ++avantImpression; };
    rapport.debutPage = [&](const TEtatImpression& etat) {
        journal.append(QStringLiteral("debut %1").arg(etat.numeroPage()));
    };
    // By the time a page ends, the layout knows whether it is the last one; the mark is expected
    // on page 3 alone.
    rapport.finPage = [&](const TEtatImpression& etat) {
        journal.append(QStringLiteral("fin %1%2")
                           .arg(etat.numeroPage())
                           .arg(etat.dernierePage() ? u" derniere"_s : u""_s));
    };
    rapport.generer(metriques);
    // Called once for the whole layout, not once per page.
    EXPECT_EQ(avantImpression, 1);
    EXPECT_EQ(journal, (QStringList{u"debut 1"_s, u"fin 1"_s, u"debut 2"_s, u"fin 2"_s, u"debut 3"_s,
                                    u"fin 3 derniere"_s}));
}

TEST(Pagination, UneBandeAPositionFixeSePlaceAuPiedDuCorpsOuSurLaPageSuivante) {
    // Three lines end at 40 mm and 14 end at exactly 150 mm, so the total fits on their page. The
    // fifteenth ends at 160 mm, past the fixed position, so the total moves to the next page, at
    // the same height.
    struct Cas {
        int lignes;
        int pageDuTotal;
        Longueur yDuTotal;
        Longueur yDuSommaire;
    };
    // 10 mm lines from 10 mm; the total line is printed at 150 mm, the summary on a page of its own.
    for (const Cas& c :
         {Cas{3, 0, mm(150), mm(10)}, Cas{14, 0, mm(150), mm(10)}, Cas{15, 1, mm(150), mm(10)}}) {
        TRapport rapport;
        rapport.format = formatDixMillimetres();
        rapport.definirSource(sourceDeLignes(lignesNumerotees(c.lignes)));
        rapport.detail().hauteur = mm(10);
        rapport.detail().ajouter<TTexteDonnee>(u"ppDBN"_s, 0, 0, mm(20), u"N"_s);
        TGroupe& groupe = rapport.ajouterGroupe(u"TOUT"_s, QString());
        // Measured from the top of the paper, margin included: the expected place is 150 mm, not
        // 160.
        groupe.pied().positionImpression = mm(150);
        groupe.pied().ajouter<TEtiquette>(u"pplTotal"_s, 0, 0, u"Total"_s);
        rapport.sommaire().nouvellePage = true;
        rapport.sommaire().ajouter<TEtiquette>(u"pplRecap"_s, 0, 0, u"RECAPITULATIF"_s);
        const TDocumentRapport document = rapport.generer(metriques);
        // pageDuTotal counts from 0, so one is added to get a number of pages and one more for the
        // summary's own page.
        ASSERT_EQ(document.nombrePages(), c.pageDuTotal + 2) << c.lignes;
        const TItemPlace* total = document.pages[c.pageDuTotal].premierItem(u"pplTotal"_s);
        ASSERT_NE(total, nullptr) << c.lignes;
        EXPECT_EQ(total->y, c.yDuTotal) << c.lignes;
        // There is no page header, so the summary starts right at the 10 mm margin.
        EXPECT_EQ(document.pages.back().premierItem(u"pplRecap"_s)->y, c.yDuSommaire) << c.lignes;
    }
}

} // namespace
