#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmBilan.h"
#include "support/DocumentLu.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// A balance sheet worked out by hand, on a layout of our own (the installation's is replaced for the
// suite) and a small ledger.
//
// Layout: assets "ACTIF IMMOBILISE" (page 1) and "ACTIF CIRCULANT" (page 2); liabilities "CAPITAUX
// PROPRES", "SUBVENTIONS ET PROVISIONS", "DETTES A LONG ET MOYEN TERME" (page 1: syntheses 3, 4, 5, one
// total of stable resources) and "PASSIF CIRCULANT" (page 2). The roots are in the comments of each
// category; 106 has the same sort key as 105 and must vanish.
const char* const Disposition = R"sql(
DELETE FROM AMORTISSEMENTS_BILANS; DELETE FROM CATEGORIES_BILANS_RACINES; DELETE FROM CATEGORIES_BILANS;
DELETE FROM SYNTHESES_BILANS;
INSERT INTO SYNTHESES_BILANS (SYNTHESE_BILAN_ID, PAGE, ORDRE, LIBELLE, ACTIF, PASSIF) VALUES
 (1, 1, 1, 'ACTIF IMMOBILISE', 'O', 'N'), (2, 2, 2, 'ACTIF CIRCULANT', 'O', 'N'),
 (3, 1, 3, 'CAPITAUX PROPRES', 'N', 'O'), (4, 1, 4, 'SUBVENTIONS ET PROVISIONS', 'N', 'O'),
 (5, 1, 5, 'DETTES A LONG ET MOYEN TERME', 'N', 'O'), (6, 2, 6, 'PASSIF CIRCULANT', 'N', 'O');
INSERT INTO CATEGORIES_BILANS (CATEGORIE_BILAN_ID, SYNTHESE_BILAN_ID, CAT_CATEGORIE_BILAN_ID, LIBELLE, ORDRE) VALUES
 (101, 1, NULL, 'Immobilisations incorporelles', 1),
 (102, 1, NULL, 'Immobilisations corporelles', 2),
 (103, 1, 102, 'Terrains', 1), (104, 1, 102, 'Autres immobilisations corporelles', 2),
 (105, 1, 102, 'Biens mis à disposition', 3), (106, 1, 102, 'Matériel en double', 3),
 (111, 1, NULL, 'Immobilisations financières', 3),
 (121, 2, NULL, 'Créances d''exploitation', 1), (122, 2, NULL, 'Créances diverses', 2),
 (123, 2, NULL, 'Stocks', 3), (124, 2, NULL, 'Disponibilités', 4),
 (125, 2, NULL, 'Charges constatées d''avance', 5),
 (131, 3, NULL, 'Capital', 1), (132, 3, NULL, 'Report à nouveau', 2),
 (133, 3, NULL, 'Résultat de l''exercice', 3), (141, 4, NULL, 'Subventions d''investissement', 1),
 (151, 5, NULL, 'Emprunts et dettes assimilées', 1),
 (161, 6, NULL, 'Dettes fournisseurs', 1), (162, 6, NULL, 'Dettes diverses', 2);
INSERT INTO CATEGORIES_BILANS_RACINES (CATEGORIE_BILAN_ID, RACINE) VALUES
 (101, '20'), (103, '211'), (104, '2181'), (105, '2184'), (111, '27'), (121, '409'), (121, '411'),
 (122, '18'), (122, '46'), (124, '51'), (124, '53'), (125, '486'), (131, '102'), (132, '110'),
 (132, '119'), (133, '120'), (133, '129'), (141, '131'), (141, '139'), (151, '16'), (161, '401'),
 (161, '419'), (162, '18'), (162, '46');
INSERT INTO AMORTISSEMENTS_BILANS (CATEGORIE_BILAN_ID, RACINE) VALUES
 (101, '280'), (104, '2818'), (105, '2818%bi'), (121, '491'), (123, '39');
)sql";

class BilanCalcule : public TestAvecBase {
protected:
    static void SetUpTestSuite() {
        TestAvecBase::SetUpTestSuite();
        TestDatabase::executerSql(QString::fromUtf8(Disposition));
    }

    // The establishment and its year (amounts in euros):
    //   opening entries (BE): 2181 D 800, 28181 C 200, 411 D 150, 5151 D 1000 / 102 C 1200, 110 C 300,
    //   120 C 100 (last year's result), 401 C 150.
    //   the year: a) 2181 D 200 / 5151 C 200       b) 2184 D 500.0050 / 401 C 500.0050
    //             c) 6811 D 220.0040 / 28181 C 100, 2818bi C 120.0040 (depreciation)
    //             d) 411 D 900 / 7062 C 900        e) 5151 D 700 / 411 C 700
    //             f) 401 D 400 / 5151 C 400        g) 6061 D 300 / 401 C 300
    //             h) 5151 D 1000 / 1311 C 1000     i) 139 D 50 / 777 C 50
    //             j) 4671 D 80 / 5151 C 80, then 5151 D 30 / 4672 C 30
    //             k) 1851 D 60 / 5151 C 60, 5151 D 40 / 185 C 40, 181 D 25 / 5151 C 25 and back
    //                (an entry without origin)
    //             l) 120 D 100 / 110 C 100 (last year's result carried forward)
    //             m) 6817 D 45 / 491 C 45          n) 6817 D 30 / 391 C 30
    //   closing (VZ): 120 D 595.0040 / 6811 C 220.0040, 6061 C 300, 6817 C 75;
    //                 7062 D 900, 777 D 50 / 120 C 950: a result of 950 - 595.0040 = 354.9960.
    // Codes: FDRC1 on 102 and 1311, FDRC2 on 28181, BFDR1 on 411 and 4671, BFDR2 on 401, TRSRV on 5151.
    QString CreerEtablissement(int typeStructure) {
        const QString etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(etab, etab, typeStructure);
        const auto compte = [&](const char* numero, const QStringList& fonctions = {},
                                const QStringList& autorisations = {}) {
            const QString n = QString::fromLatin1(numero);
            return f.Compte(etab, n, f.CompteReference(n, fonctions, autorisations));
        };
        const QString fdrc1 = QStringLiteral("FDRC1");
        const int c102 = compte("102", {}, {fdrc1}), c110 = compte("110"), c120 = compte("120"),
                  c1311 = compte("1311", {}, {fdrc1}), c139 = compte("139"), c181 = compte("181"),
                  c185 = compte("185"), c1851 = compte("1851"), c2181 = compte("2181"),
                  c28181 = compte("28181", {}, {QStringLiteral("FDRC2")}), c2184 = compte("2184"),
                  c2818bi = compte("2818bi"), c391 = compte("391"),
                  c401 = compte("401", {}, {QStringLiteral("BFDR2")}),
                  c411 = compte("411", {}, {QStringLiteral("BFDR1")}),
                  c4671 = compte("4671", {}, {QStringLiteral("BFDR1")}), c4672 = compte("4672"),
                  c491 = compte("491"), c5151 = compte("5151", {QStringLiteral("TRSRV")}),
                  c6061 = compte("6061"), c6811 = compte("6811"), c6817 = compte("6817"),
                  c7062 = compte("7062"), c777 = compte("777");
        const Montant _ = M("0");
        const QString od = QStringLiteral("OD");
        f.Ecriture(etab, QStringLiteral("BE"),
                   {{c2181, M("800"), _},
                    {c28181, _, M("200")},
                    {c411, M("150"), _},
                    {c5151, M("1000"), _},
                    {c102, _, M("1200")},
                    {c110, _, M("300")},
                    {c120, _, M("100")},
                    {c401, _, M("150")}});
        f.Ecriture(etab, od, {{c2181, M("200"), _}, {c5151, _, M("200")}});
        f.Ecriture(etab, od, {{c2184, M("500.0050"), _}, {c401, _, M("500.0050")}});
        f.Ecriture(etab, od, {{c6811, M("220.0040"), _}, {c28181, _, M("100")}, {c2818bi, _, M("120.0040")}});
        f.Ecriture(etab, od, {{c411, M("900"), _}, {c7062, _, M("900")}});
        f.Ecriture(etab, od, {{c5151, M("700"), _}, {c411, _, M("700")}});
        f.Ecriture(etab, od, {{c401, M("400"), _}, {c5151, _, M("400")}});
        f.Ecriture(etab, od, {{c6061, M("300"), _}, {c401, _, M("300")}});
        f.Ecriture(etab, od, {{c5151, M("1000"), _}, {c1311, _, M("1000")}});
        f.Ecriture(etab, od, {{c139, M("50"), _}, {c777, _, M("50")}});
        f.Ecriture(etab, od, {{c4671, M("80"), _}, {c5151, _, M("80")}});
        f.Ecriture(etab, od, {{c5151, M("30"), _}, {c4672, _, M("30")}});
        f.Ecriture(etab, od, {{c1851, M("60"), _}, {c5151, _, M("60")}});
        f.Ecriture(etab, od, {{c5151, M("40"), _}, {c185, _, M("40")}});
        f.Ecriture(etab, QVariant(),
                   {{c181, M("25"), _}, {c5151, _, M("25")}, {c5151, M("25"), _}, {c181, _, M("25")}});
        f.Ecriture(etab, od, {{c120, M("100"), _}, {c110, _, M("100")}});
        f.Ecriture(etab, od, {{c6817, M("45"), _}, {c491, _, M("45")}});
        f.Ecriture(etab, od, {{c6817, M("30"), _}, {c391, _, M("30")}});
        f.Ecriture(
            etab, QStringLiteral("VZ"),
            {{c120, M("595.0040"), _}, {c6811, _, M("220.0040")}, {c6061, _, M("300")}, {c6817, _, M("75")}});
        f.Ecriture(etab, QStringLiteral("VZ"),
                   {{c7062, M("900"), _}, {c777, M("50"), _}, {c120, _, M("950")}});
        f.CreerOrdanel(etab);
        return etab;
    }

    // Computes the balance sheet as the complete edition does (no preview), and lays it out.
    TDocumentRapport Calculer(const QString& etab) {
        f.Entrer(etab);
        bilan.Initialiser(false);
        EXPECT_FALSE(dmMain->EnTransaction());
        return bilan.pprDocument.generer();
    }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    TdmBilan bilan;
};

struct LigneAttendue {
    const char* libelle;
    const char* marque;
    std::array<const char*, 4> montants; // gross, depreciation, net, net N-1 ("masqué": not on the line)
};

QStringList Textes(std::initializer_list<const char*> textes) {
    QStringList liste;
    for (const char* texte : textes)
        liste << QString::fromUtf8(texte);
    return liste;
}

// Every line of the four table pages, with the arithmetic of each amount.
TEST_F(BilanCalcule, ChaqueLigneChaqueTotalEtLesDeuxColonnesDuPassif) {
    const QString etab = CreerEtablissement(1);
    const TDocumentRapport document = Calculer(etab);
    const QList<LigneLue> lignes = LignesDocument(document);
    const char* const m = "masqué";

    const struct {
        int page;
        LigneAttendue ligne;
        const char* infixe; // "" a category line, "S" a sub-category line
    } attendus[] = {
        // Roots that match no account show 0; a depreciation root too.
        {1, {"Immobilisations incorporelles (20)", "", {"0.00", "0.00", "0.00", "0.00"}}, ""},
        // Its roots are its sub-categories': nothing of its own, cells empty but the previous year's.
        {1, {"Immobilisations corporelles (21)", "", {"", "", "", "0.00"}}, ""},
        {1, {"- Terrains", "", {"0.00", "", "0.00", "0.00"}}, "S"},
        // 800 + 200; root 2818 takes 28181 (200 + 100) but not 2818bi; N-1: 800 - 200.
        {1, {"- Autres immobilisations corporelles", "", {"1 000.00", "300.00", "700.00", "600.00"}}, "S"},
        // 500.0050 shows 500.01 and 120.0040 shows 120.00: the net is what the two cells say, 380.01
        // (not 380.001 rounded).
        {1, {"- Biens mis à disposition", "", {"500.01", "120.00", "380.01", "0.00"}}, "S"},
        {1, {"Immobilisations financières (27)", "", {"0.00", "", "0.00", "0.00"}}, ""},
        // 0 + 1 000 + 500.01 + 0; 0 + 300 + 120; 0 + 700 + 380.01 + 0; 600.
        {1, {"Total actif immobilise", "", {"1 500.01", "420.00", "1 080.01", "600.00"}}, "TotSynth"},
        // 411: 150 + 900 - 700; 491 credit 45 (a provision of class 4: credit balances only).
        {2, {"Créances d'exploitation (409, 411 à 418)", "", {"350.00", "45.00", "305.00", "150.00"}}, ""},
        // Debit balances only: 1851 60 and 4671 80; not 185 (credit), 4672 (credit), 181 (25 - 25).
        {2, {"Créances diverses (46 - 47 - 18 sauf 185)", "", {"140.00", "", "140.00", "0.00"}}, ""},
        // Depreciation without a gross root: the net is minus the depreciation.
        {2, {"Stocks", "", {"", "30.00", "-30.00", "0.00"}}, ""},
        // 1000 - 200 + 700 - 400 + 1000 - 80 + 30 - 60 + 40 - 25 + 25.
        {2, {"Disponibilités (51-53)", "", {"2 030.00", "", "2 030.00", "1 000.00"}}, ""},
        {2, {"Charges constatées d'avance (486)", "", {"0.00", "", "0.00", "0.00"}}, ""},
        // 350 + 140 + 2 030; 45 + 30; 305 + 140 - 30 + 2 030; 150 + 1 000.
        {2, {"Total actif circulant", "", {"2 520.00", "75.00", "2 445.00", "1 150.00"}}, "TotSynth"},
        // Pages 1 and 2: 1 500.01 + 2 520; 420 + 75; 1 080.01 + 2 445; 600 + 1 150.
        {2, {"Total Général", "", {"4 020.01", "495.00", "3 525.01", "1 750.00"}}, "TotGen"},
        // Liabilities: the year's amount and the previous year's only.
        {3, {"Capital (102)", "", {"1 200.00", m, m, "1 200.00"}}, ""},
        {3, {"Report à nouveau (110-119)", "(a)", {"400.00", m, m, "300.00"}}, ""},
        // 100 - 100 + 950 - 595.0040 = 354.9960.
        {3, {"Résultat de l'exercice (120-129)", "(b)", {"355.00", m, m, "100.00"}}, ""},
        // 1311 credit 1000 less 139 debit 50.
        {3, {"Subventions d'investissement (131 à 138 - 139)", "", {"950.00", m, m, "0.00"}}, ""},
        {3, {"Emprunts et dettes assimilées (16)", "", {"0.00", m, m, "0.00"}}, ""},
        // Syntheses 3, 4 and 5 make one total: 1 200 + 400 + 355 + 950 + 0; 1 200 + 300 + 100.
        {3, {"Total ressources stables", "", {"2 905.00", m, m, "1 600.00"}}, "TotSynth"},
        // 150 + 500.0050 - 400 + 300 = 550.0050.
        {4, {"Dettes fournisseurs (401 à 408, 419)", "", {"550.01", m, m, "150.00"}}, ""},
        // Credit balances only: 185 40 and 4672 30.
        {4, {"Dettes diverses (46 - 47 - 18 sauf 185)", "", {"70.00", m, m, "0.00"}}, ""},
        {4, {"Total passif circulant", "", {"620.01", m, m, "150.00"}}, "TotSynth"},
        // 2 905 + 620.01 = 3 525.01, the assets' net; 1 600 + 150 = 1 750, the assets' N-1.
        {4, {"Total Général", "", {"3 525.01", m, m, "1 750.00"}}, "TotGen"},
    };
    for (const auto& attendu : attendus) {
        const QString libelle = QString::fromUtf8(attendu.ligne.libelle);
        const QString infixe = QString::fromLatin1(attendu.infixe);
        const QString element = infixe.isEmpty()        ? QStringLiteral("ppDBLibCat")
                                : infixe == u"S"        ? QStringLiteral("ppDBLibSCat")
                                : infixe == u"TotSynth" ? QStringLiteral("pplLibTotalSynthese")
                                                        : QStringLiteral("pplLibTotalGeneral");
        const LigneLue ligne = LigneOu(lignes, element, libelle, attendu.page);
        ASSERT_EQ(ligne.Page, attendu.page) << libelle.toStdString();
        const auto& a = attendu.ligne.montants;
        EXPECT_EQ(ligne.Montants(infixe), Textes({a[0], a[1], a[2], a[3]})) << libelle.toStdString();
        if (infixe.isEmpty()) {
            EXPECT_EQ(ligne.Texte(QStringLiteral("pplMarque")), QString::fromLatin1(attendu.ligne.marque))
                << libelle.toStdString();
        }
    }

    // Nothing else: the sub-category that shares 105's key and the hidden totals of syntheses 3 and 4
    // are not printed.
    int categories = 0, sousCategories = 0, totaux = 0;
    for (const LigneLue& ligne : lignes) {
        categories += ligne.Montre(QStringLiteral("ppDBLibCat"));
        sousCategories += ligne.Montre(QStringLiteral("ppDBLibSCat"));
        totaux += ligne.Montre(QStringLiteral("pplLibTotalSynthese"));
    }
    EXPECT_EQ(categories, 15);
    EXPECT_EQ(sousCategories, 3);
    EXPECT_EQ(totaux, 4);
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppDBLibSCat"), QStringLiteral("- Matériel en double")).Page, 0);

    // The liabilities show their year in the depreciation column, under "Exercice N".
    const LigneLue capital = LigneOu(lignes, QStringLiteral("ppDBLibCat"), QStringLiteral("Capital (102)"));
    const LigneLue incorporelles =
        LigneOu(lignes, QStringLiteral("ppDBLibCat"), QStringLiteral("Immobilisations incorporelles (20)"));
    EXPECT_EQ(capital.Gauches.value(QStringLiteral("pplMntBrut")),
              incorporelles.Gauches.value(QStringLiteral("pplMntDepre")));
    for (int page = 1; page <= 4; ++page) {
        const bool actif = page <= 2;
        const TPageRapport& p = document.pages.at(page - 1);
        EXPECT_EQ(p.premierItem(QStringLiteral("ppDBCol1"))->texte, actif ? u"ACTIF"_s : u"PASSIF"_s);
        EXPECT_EQ(p.premierItem(QStringLiteral("pplLibExerciceN"))->texte, u"Exercice N"_s);
        EXPECT_EQ(p.premierItem(QStringLiteral("pplLibExerciceN1"))->texte, u"Exercice N-1"_s);
        for (const char* titre : {"pplLibMntBrut", "pplLibMntDepre", "pplLibMntNet"})
            EXPECT_EQ(p.premierItem(QString::fromLatin1(titre)) != nullptr, actif) << page << titre;
    }
    EXPECT_EQ(document.pages.at(0).premierItem(QStringLiteral("pplLibMntDepre"))->texte, u"Amort et prov"_s);
}

// The working-capital page and the figures of the shared computations, for both years.
TEST_F(BilanCalcule, LaPageDuFondsDeRoulement) {
    const QString etab = CreerEtablissement(2);
    const TDocumentRapport document = Calculer(etab);
    ASSERT_EQ(document.nombrePages(), 5);
    const TPageRapport& page = document.pages.at(4);
    const auto montants = [&page](const char* bloc) {
        QStringList textes;
        for (const char* colonne : {"N1", "N", "Variation"}) {
            const TItemPlace* item = page.premierItem(QStringLiteral("ppl") + QString::fromLatin1(bloc) +
                                                      QString::fromLatin1(colonne));
            textes << (item ? item->texte : QStringLiteral("masqué"));
        }
        return textes;
    };
    // FDRC1 (credit - debit) less FDRC2 (credit - debit): N-1 1 200 - 200; N (1 200 + 1 000) - 300.
    EXPECT_EQ(montants("FondsDeRoulement"), Textes({"1 000.00", "1 900.00", "900.00"}));
    // Debit balances of BFDR1 less credit balances of BFDR2: N-1 150 - 150; N (350 + 80) - 550.0050.
    EXPECT_EQ(montants("BesoinFondsDeRoulement"), Textes({"0.00", "-120.01", "-120.01"}));
    // Working capital less requirement: 1 000 - 0; 1 900 + 120.0050 = 2 020.0050.
    EXPECT_EQ(montants("Tresorerie"), Textes({"1 000.00", "2 020.01", "1 020.01"}));
    // Plus the treasury accounts whatever their sense: 1 000 + 1 000; 2 020.0050 + 2 030.
    EXPECT_EQ(montants("TresorerieTotale"), Textes({"2 000.00", "4 050.01", "2 050.01"}));
    EXPECT_TRUE(page.contientTexte(QStringLiteral("TRESORERIE totale (inclus les budgets annexes)")));
    EXPECT_TRUE(page.contientTexte(QStringLiteral("Année antérieure")));
}

// Header and numbering of the five pages for an ordinary establishment, then for an annex budget: its
// support in the header, no financial fixed assets, no total treasury; its totals are unchanged since
// the hidden category holds nothing.
TEST_F(BilanCalcule, EnteteEtPagesDUnEtablissementPuisDUnBudgetAnnexe) {
    const struct {
        int typeStructure;
        const char* libelleEtab;
        bool support;
    } cas[] = {{1, "Etablissement : ", false}, {3, "Budget annexe : ", true}};
    for (const auto& c : cas) {
        const QString etab = CreerEtablissement(c.typeStructure);
        if (c.support)
            f.Inserer(QStringLiteral("SACD_SUPPORTS"),
                      {{QStringLiteral("SACD_ID"), etab},
                       {QStringLiteral("SUPPORT_ID"), QStringLiteral("0690001A")}});
        const TDocumentRapport document = Calculer(etab);
        EXPECT_EQ(document.nomDocument, QStringLiteral("VZ-Piece 7"));
        ASSERT_EQ(document.nombrePages(), 5) << c.typeStructure;
        const QStringList titres = Textes({"BILAN", "BILAN", "BILAN", "BILAN", "FONDS DE ROULEMENT"});
        const QStringList numeros = Textes({"", "", "1", "2", "3"});
        for (int i = 0; i < 5; ++i) {
            const TPageRapport& page = document.pages.at(i);
            const auto texte = [&page](const char* nom) {
                const TItemPlace* item = page.premierItem(QString::fromLatin1(nom));
                return item ? item->texte : QStringLiteral("masqué");
            };
            EXPECT_EQ(texte("ppmTitre"), titres.at(i)) << i;
            EXPECT_EQ(texte("pplNumPiece"), QStringLiteral("7"));
            EXPECT_EQ(texte("pplLibEtab"), QString::fromLatin1(c.libelleEtab));
            EXPECT_EQ(texte("pplNumEtab"), etab);
            EXPECT_EQ(texte("pplPatronymeEtab"), QStringLiteral("Établissement ") + etab);
            EXPECT_EQ(texte("pplLibNumPage"), i < 2 ? QStringLiteral("masqué") : QStringLiteral("Page : "))
                << i;
            EXPECT_EQ(texte("pplNumPage"), numeros.at(i)) << i;
            EXPECT_EQ(texte("pplNumEtabSupport"),
                      c.support ? QStringLiteral("0690001A") : QStringLiteral("masqué"));
            // The notes of the markers on the page of the markers.
            EXPECT_EQ(page.contientTexte(QStringLiteral("(b) résultat précédé du signe - si négatif")),
                      i == 2)
                << i;
        }
        const QList<LigneLue> lignes = LignesDocument(document);
        const LigneLue financieres =
            LigneOu(lignes, QStringLiteral("ppDBLibCat"), QStringLiteral("Immobilisations financières (27)"));
        EXPECT_EQ(financieres.Page, c.support ? 0 : 1);
        EXPECT_EQ(LigneOu(lignes, QStringLiteral("pplLibTotalGeneral"), QStringLiteral("Total Général"))
                      .Montants(QStringLiteral("TotGen")),
                  Textes({"4 020.01", "495.00", "3 525.01", "1 750.00"}));
        EXPECT_EQ(document.pages.at(4).contientTexte(
                      QStringLiteral("TRESORERIE totale (inclus les budgets annexes)")),
                  !c.support);
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// The module kept by its owner computes again from what the ledger holds now.
TEST_F(BilanCalcule, UnSecondCalculRepartDuGrandLivre) {
    const QString etab = CreerEtablissement(1);
    const auto disponibilites = [this](const TDocumentRapport& document) {
        return LigneOu(LignesDocument(document), QStringLiteral("ppDBLibCat"),
                       QStringLiteral("Disponibilités (51-53)"))
            .Montants();
    };
    EXPECT_EQ(disponibilites(Calculer(etab)), Textes({"2 030.00", "", "2 030.00", "1 000.00"}));
    const int c5311 = f.Compte(etab, QStringLiteral("5311"), f.CompteReference(QStringLiteral("5311")));
    const int c7588 = f.Compte(etab, QStringLiteral("7588"), f.CompteReference(QStringLiteral("7588")));
    f.Ecriture(etab, QStringLiteral("OD"), {{c5311, M("12.50"), M("0")}, {c7588, M("0"), M("12.50")}});
    EXPECT_EQ(disponibilites(Calculer(etab)), Textes({"2 042.50", "", "2 042.50", "1 000.00"}));
}

} // namespace
