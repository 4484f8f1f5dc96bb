#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmCompteResultat.h"
#include "support/DocumentLu.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TEtatOrdre = FixtureComptable::TEtatOrdre;
using UdmCompteResultat::TModeSolde;

// An income statement worked out by hand, on a layout of our own (the installation's is replaced for the
// suite), a small ledger, the previous year's amounts and a small budget.
//
// Layout, families and types (roots; deductions; CAF code):
//   charges:  1 "CHARGES D'EXPLOITATION": 10 Achats (60; less 601 and 603) with the sub-types 11 (601)
//             and 12 (603; 'P'), 14 Dotations (68; 'P');
//             2 "CHARGES EXCEPTIONNELLES": 30 (67; less 675), 31 (675; 'P');
//   products: 4 "PRODUITS D'EXPLOITATION": 40 Ventes (70), 41 Production stockée (no root), 42
//             Subventions (74; less 741 and 744; 'M') with the sub-types 43 (741) and 44 (744), 46
//             Reprises (78; 'M');
//             5 "PRODUITS EXCEPTIONNELS": 60 (77; less 775), 61 (775; 'M').
const char* const Disposition = R"sql(
DELETE FROM DEDUCTIONS_RESULTATS; DELETE FROM COMPTES_RESULTATS; DELETE FROM TYPES_RESULTATS;
DELETE FROM FAMILLES_RESULTATS;
INSERT INTO FAMILLES_RESULTATS (FAMILLE_RESULTAT_ID, LIBELLE, ORDRE, CHARGES, PRODUITS) VALUES
 (1, 'CHARGES D''EXPLOITATION', 1, 'O', 'N'), (2, 'CHARGES EXCEPTIONNELLES  ', 2, 'O', 'N'),
 (4, 'PRODUITS D''EXPLOITATION', 1, 'N', 'O'), (5, 'PRODUITS EXCEPTIONNELS', 2, 'N', 'O');
INSERT INTO TYPES_RESULTATS (TYPE_RESULTAT_ID, FAMILLE_RESULTAT_ID, TYP_TYPE_RESULTAT_ID, LIBELLE, ORDRE, CAF) VALUES
 (10, 1, NULL, 'Achats  ', 1, NULL), (11, 1, 10, 'Achats de matières', 1, NULL),
 (12, 1, 10, 'Variation des stocks', 2, 'P'), (14, 1, NULL, 'Dotations', 2, 'P'),
 (30, 2, NULL, 'Charges exceptionnelles', 1, NULL), (31, 2, NULL, 'Valeurs des actifs cédés', 2, 'P'),
 (40, 4, NULL, 'Ventes', 1, NULL), (41, 4, NULL, 'Production stockée', 2, NULL),
 (42, 4, NULL, 'Subventions', 3, 'M'), (43, 4, 42, 'Subventions de l''Etat', 1, NULL),
 (44, 4, 42, 'Autres subventions', 2, NULL), (46, 4, NULL, 'Reprises', 4, 'M'),
 (60, 5, NULL, 'Produits exceptionnels', 1, NULL), (61, 5, NULL, 'Produits des cessions', 2, 'M');
INSERT INTO COMPTES_RESULTATS (TYPE_RESULTAT_ID, RACINE) VALUES
 (10, '60'), (11, '601'), (12, '603'), (14, '68'), (30, '67'), (31, '675'), (40, '70'), (42, '74'),
 (43, '741'), (44, '744'), (46, '78'), (60, '77'), (61, '775');
INSERT INTO DEDUCTIONS_RESULTATS (TYPE_RESULTAT_ID, RACINE) VALUES
 (10, '601'), (10, '603'), (30, '675'), (42, '741'), (42, '744'), (60, '775');
)sql";

// The labels that end with dots up to their length.
QString Pointilles(const char* texte, int longueur) {
    const QString libelle = QString::fromUtf8(texte);
    return libelle + QString(longueur - libelle.size(), u'.');
}

class ResultatCalcule : public TestAvecBase {
protected:
    static void SetUpTestSuite() {
        TestAvecBase::SetUpTestSuite();
        TestDatabase::executerSql(QString::fromUtf8(Disposition));
    }

    // The establishment and its year (amounts in euros):
    //   opening entries (BE): 6061 D 50 / 110 C 50 (left out in every mode);
    //   the year (OD): 6011 D 1000; 6031 D 200, then C 50; 6061 D 300; 6811 D 400; 671 D 80; 6751 D 120;
    //                  7061 C 1500; 7411 C 600; 748 C 100; 7441 C 45; 7811 C 90; 771 C 40; 775 C 500;
    //                  an entry without origin: 6061 D 10 (an ordinary entry);
    //   closing (VZ), balancing 6011 and 7061 only: 120 D 1000 / 6011 C 1000, 7061 D 1500 / 120 C 1500;
    //   the previous year's amounts: 10: 20, 11: 900, 12: 100, 14: 350, 30: 60, 31: 110, 40: 1400, 41: 30,
    //   42: 80, 43: 550, 44: 40, 46: 70, 60: 25, 61: 450;
    //   the budget: a receipt of 1000 on a general service, a liquidation of 600 on another: CAF 400.
    QString CreerEtablissement() {
        const QString etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(etab, etab);
        const auto compte = [&](const char* numero) {
            const QString n = QString::fromLatin1(numero);
            return f.Compte(etab, n, f.CompteReference(n));
        };
        const int c110 = compte("110"), c120 = compte("120"), c2181 = compte("2181"), c2818 = compte("2818"),
                  c401 = compte("401"), c411 = compte("411"), c491 = compte("491"), c5151 = compte("5151"),
                  c6011 = compte("6011"), c6031 = compte("6031"), c6061 = compte("6061"),
                  c671 = compte("671"), c6751 = compte("6751"), c6811 = compte("6811"),
                  c7061 = compte("7061"), c7411 = compte("7411"), c7441 = compte("7441"),
                  c748 = compte("748"), c771 = compte("771"), c775 = compte("775"), c7811 = compte("7811");
        const Montant _ = M("0");
        const QString od = QStringLiteral("OD");
        f.Ecriture(etab, QStringLiteral("BE"), {{c6061, M("50"), _}, {c110, _, M("50")}});
        f.Ecriture(etab, od, {{c6011, M("1000"), _}, {c401, _, M("1000")}});
        f.Ecriture(etab, od, {{c6031, M("200"), _}, {c401, _, M("200")}});
        f.Ecriture(etab, od, {{c401, M("50"), _}, {c6031, _, M("50")}});
        f.Ecriture(etab, od, {{c6061, M("300"), _}, {c401, _, M("300")}});
        f.Ecriture(etab, od, {{c6811, M("400"), _}, {c2818, _, M("400")}});
        f.Ecriture(etab, od, {{c671, M("80"), _}, {c5151, _, M("80")}});
        f.Ecriture(etab, od, {{c6751, M("120"), _}, {c2181, _, M("120")}});
        f.Ecriture(etab, od, {{c411, M("1500"), _}, {c7061, _, M("1500")}});
        f.Ecriture(etab, od,
                   {{c5151, M("785"), _},
                    {c7411, _, M("600")},
                    {c748, _, M("100")},
                    {c7441, _, M("45")},
                    {c771, _, M("40")}});
        f.Ecriture(etab, od, {{c491, M("90"), _}, {c7811, _, M("90")}});
        f.Ecriture(etab, od, {{c5151, M("500"), _}, {c775, _, M("500")}});
        f.Ecriture(etab, QVariant(), {{c6061, M("10"), _}, {c5151, _, M("10")}});
        f.Ecriture(etab, QStringLiteral("VZ"), {{c120, M("1000"), _}, {c6011, _, M("1000")}});
        f.Ecriture(etab, QStringLiteral("VZ"), {{c7061, M("1500"), _}, {c120, _, M("1500")}});
        for (const auto& [type, montant] : {std::pair{10, "20"},
                                            {11, "900"},
                                            {12, "100"},
                                            {14, "350"},
                                            {30, "60"},
                                            {31, "110"},
                                            {40, "1400"},
                                            {41, "30"},
                                            {42, "80"},
                                            {43, "550"},
                                            {44, "40"},
                                            {46, "70"},
                                            {60, "25"},
                                            {61, "450"}})
            f.Inserer(QStringLiteral("RAPPELS_RESULTATS"),
                      {{QStringLiteral("ETABLISSEMENT_ID"), etab},
                       {QStringLiteral("TYPE_RESULTAT_ID"), type},
                       {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}});
        Budget(etab);
        f.CreerOrdanel(etab);
        return etab;
    }

    // A receipt of 1000 on an issued revenue order and a liquidation of 600 on an issued mandate, both on
    // general services.
    void Budget(const QString& etab) {
        const int ordre = FixtureComptable::NouvelId();
        QVariantMap colonnes = f.Ordre(etab, TEtatOrdre::Emis);
        colonnes.insert(QStringLiteral("ORDRE_RECETTES_ID"), ordre);
        colonnes.insert(QStringLiteral("NUMERO"), ordre);
        f.Inserer(QStringLiteral("ORDRES_RECETTES"), colonnes);
        const int saisie = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("RECETTES_SAISIES"), {{QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                                                       {QStringLiteral("ETABLISSEMENT_ID"), etab},
                                                       {QStringLiteral("ORDRE_RECETTES_ID"), ordre},
                                                       {QStringLiteral("MONTANT"), QStringLiteral("1000")}});
        f.Inserer(QStringLiteral("RECETTES_IMPUTATIONS"),
                  {{QStringLiteral("RECETTE_IMPUTATION_ID"), FixtureComptable::NouvelId()},
                   {QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                   {QStringLiteral("IMPUTATION_ID"),
                    f.Imputation(etab, f.Service(etab, QStringLiteral("G"), QStringLiteral("R")),
                                 QStringLiteral("7061"))},
                   {QStringLiteral("MONTANT"), QStringLiteral("1000")},
                   {QStringLiteral("MONTANT_REIMPUTE"), QStringLiteral("0")}});
        const int mandat = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("MANDATS"),
                  {{QStringLiteral("MANDAT_ID"), mandat},
                   {QStringLiteral("BORDEREAU_ID"),
                    f.Ordre(etab, TEtatOrdre::Emis)[QStringLiteral("BORDEREAU_ID")]},
                   {QStringLiteral("NUMERO"), mandat},
                   {QStringLiteral("MONTANT"), QStringLiteral("600")}});
        const int liquidation = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("LIQUIDATIONS"), {{QStringLiteral("LIQUIDATION_ID"), liquidation},
                                                   {QStringLiteral("ETABLISSEMENT_ID"), etab},
                                                   {QStringLiteral("MANDAT_ID"), mandat}});
        f.Inserer(QStringLiteral("LIQUIDATIONS_IMPUTATIONS"),
                  {{QStringLiteral("LIQUIDATION_IMPUTATION_ID"), FixtureComptable::NouvelId()},
                   {QStringLiteral("LIQUIDATION_ID"), liquidation},
                   {QStringLiteral("IMPUTATION_ID"),
                    f.Imputation(etab, f.Service(etab, QStringLiteral("G"), QStringLiteral("D")),
                                 QStringLiteral("6061"))},
                   {QStringLiteral("MONTANT"), QStringLiteral("600")},
                   {QStringLiteral("MONTANT_REIMPUTE"), QStringLiteral("0")}});
    }

    // The session's year-end account in the balance mode.
    void Mode(TModeSolde mode) {
        TOrdanel& ordanel = EtablissementCourant->Ordanel;
        ordanel.SetSolde67(mode != TModeSolde::RG1);
        ordanel.SetSoldeManuel(mode == TModeSolde::RG2);
    }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
};

// One printed line: its label and its two amounts.
enum class TGenre { Type, SousType, TotalFamille, TotalPage, Resultat, Caf };

struct LigneAttendue {
    int page;
    TGenre genre;
    const char* libelle;          // the label, or its beginning for the dotted ones
    std::array<const char*, 3> n; // RG1, RG2, RG3
    const char* n1;
};

// The elements of a line: label, amount N, amount N-1.
std::array<QString, 3> Elements(TGenre genre) {
    switch (genre) {
    case TGenre::Type:
        return {u"ppDBLibType"_s, u"ppDBMntType"_s, u"ppDBMntTypeN1"_s};
    case TGenre::SousType:
        return {u"ppDBLibSousType"_s, u"ppDBMntSousType"_s, u"ppDBMntSousTypeN1"_s};
    case TGenre::TotalFamille:
        return {u"pplLibTotalFamille"_s, u"pplTotalFamilleN"_s, u"pplTotalFamilleN1"_s};
    case TGenre::TotalPage:
        return {u"pplLibTotalPage"_s, u"pplTotalPageN"_s, u"pplTotalPageN1"_s};
    case TGenre::Resultat:
        return {u"pplLibResultat"_s, u"pplResultatN"_s, u"pplResultatN1"_s};
    case TGenre::Caf:
        return {u"pplLibCaf"_s, u"pplCafN"_s, u"pplCafN1"_s};
    }
    return {};
}

LigneLue LigneCommencant(const QList<LigneLue>& lignes, const QString& element, const QString& debut,
                         int page) {
    for (const LigneLue& ligne : lignes)
        if (ligne.Page == page && ligne.Montre(element) && ligne.Texte(element).startsWith(debut))
            return ligne;
    return {};
}

// Every amount of both pages in the three balance modes, with its arithmetic:
// - RG1 reads every entry but the opening ones (the closing entries balance 6011 and 7061 to 0);
// - RG3 leaves the closing entries out as well (6011 1000 and 7061 1500 count);
// - RG2 computes no year's amount: the column N is empty but for nothing, and the year's capacity is not
//   shown; the previous year's column is the same in every mode.
TEST_F(ResultatCalcule, ChaqueMontantChaqueTotalLeResultatEtLesCapacitesDansLesTroisModes) {
    const QString etab = CreerEtablissement();
    f.Entrer(etab);
    const LigneAttendue attendus[] = {
        // 60 (6011 + 6031 + 6061) less 601 and 603: 6061 300 + 10 (its opening 50 left out).
        {1, TGenre::Type, "Achats", {"310.00", "", "310.00"}, "20.00"},
        // 6011: 1000 balanced by the closing entry in RG1.
        {1, TGenre::SousType, "Achats de matières", {"", "", "1 000.00"}, "900.00"},
        {1, TGenre::SousType, "Variation des stocks", {"150.00", "", "150.00"}, "100.00"},
        {1, TGenre::Type, "Dotations", {"400.00", "", "400.00"}, "350.00"},
        // 310 + 0 + 150 + 400; RG3 310 + 1000 + 150 + 400; 20 + 900 + 100 + 350.
        {1, TGenre::TotalFamille, "TOTAL CHARGES D'EXPLOITATION ", {"860.00", "", "1 860.00"}, "1 370.00"},
        // 67 (80 + 120) less 675.
        {1, TGenre::Type, "Charges exceptionnelles", {"80.00", "", "80.00"}, "60.00"},
        {1, TGenre::Type, "Valeurs des actifs cédés", {"120.00", "", "120.00"}, "110.00"},
        // The second family of the page, whatever its name.
        {1, TGenre::TotalFamille, "TOTAL CHARGES FINANCIERES ", {"200.00", "", "200.00"}, "170.00"},
        {1, TGenre::TotalPage, "TOTAL GENERAL DES CHARGES ", {"1 060.00", "", "2 060.00"}, "1 540.00"},
        // Products 1375 (RG3 2875) less charges; N-1 2645 - 1540.
        {1, TGenre::Resultat, "RESULTAT DE L'EXERCICE (EXCEDENT) ", {"315.00", "", "815.00"}, "1 105.00"},
        // The budget: 1000 - 600. N-1: 1105 + (100 + 350 + 110) - (80 + 550 + 70 + 450): the sub-type 12
        // enters by its own code, 44 (a later sub-type without one) not, 42 and 43 by the type's.
        {1, TGenre::Caf, "CAF ", {"400.00", "", "400.00"}, "515.00"},
        // 7061: 1500 balanced by the closing entry in RG1.
        {2, TGenre::Type, "Ventes", {"", "", "1 500.00"}, "1 400.00"},
        {2, TGenre::Type, "Production stockée", {"", "", ""}, "30.00"},
        // 74 (600 + 100 + 45) less 741 and 744.
        {2, TGenre::Type, "Subventions", {"100.00", "", "100.00"}, "80.00"},
        {2, TGenre::SousType, "Subventions de l'Etat", {"600.00", "", "600.00"}, "550.00"},
        {2, TGenre::SousType, "Autres subventions", {"45.00", "", "45.00"}, "40.00"},
        {2, TGenre::Type, "Reprises", {"90.00", "", "90.00"}, "70.00"},
        {2, TGenre::TotalFamille, "TOTAL PRODUITS D'EXPLOITATION ", {"835.00", "", "2 335.00"}, "2 170.00"},
        // 77 (40 + 500) less 775.
        {2, TGenre::Type, "Produits exceptionnels", {"40.00", "", "40.00"}, "25.00"},
        {2, TGenre::Type, "Produits des cessions", {"500.00", "", "500.00"}, "450.00"},
        {2, TGenre::TotalFamille, "TOTAL PRODUITS FINANCIERS ", {"540.00", "", "540.00"}, "475.00"},
        {2, TGenre::TotalPage, "TOTAL GENERAL DES PRODUITS ", {"1 375.00", "", "2 875.00"}, "2 645.00"},
        // A surplus and a positive capacity show on the charges page only.
        {2, TGenre::Resultat, "RESULTAT DE L'EXERCICE (DEFICIT) ", {"", "", ""}, ""},
        {2, TGenre::Caf, "IAF ", {"", "", ""}, ""},
    };
    const TModeSolde modes[] = {TModeSolde::RG1, TModeSolde::RG2, TModeSolde::RG3};
    for (int m = 0; m < 3; ++m) {
        Mode(modes[m]);
        TdmCompteResultat resultat;
        ASSERT_TRUE(resultat.Initialiser(false));
        EXPECT_FALSE(dmMain->EnTransaction());
        const TDocumentRapport document = resultat.pprDocument.generer();
        ASSERT_EQ(document.nombrePages(), 2) << m;
        const QList<LigneLue> lignes = LignesDocument(document);
        for (const LigneAttendue& a : attendus) {
            const auto [libelle, n, n1] = Elements(a.genre);
            const LigneLue ligne = LigneCommencant(lignes, libelle, QString::fromUtf8(a.libelle), a.page);
            ASSERT_EQ(ligne.Page, a.page) << m << " " << a.libelle;
            EXPECT_EQ(ligne.Texte(n).toStdString(), a.n[m]) << m << " " << a.libelle;
            EXPECT_EQ(ligne.Texte(n1).toStdString(), a.n1) << m << " " << a.libelle;
        }
        // Nothing else: 14 types and sub-types, 4 families with their totals.
        int types = 0, familles = 0;
        for (const LigneLue& ligne : lignes) {
            types += ligne.Montre(u"ppDBLibType"_s) + ligne.Montre(u"ppDBLibSousType"_s);
            familles += ligne.Montre(u"ppDBLibFamille"_s);
        }
        EXPECT_EQ(types, 14) << m;
        EXPECT_EQ(familles, 4) << m;
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// The texts of the two pages: titles, columns, the families' and the types' labels (trailing blanks
// removed), the dotted labels at their lengths and the notes.
TEST_F(ResultatCalcule, LesTextesDesDeuxPages) {
    const QString etab = CreerEtablissement();
    f.Entrer(etab);
    const int codeReseau = CodeReseau;
    const struct {
        int codeReseau;
        bool note;
    } cas[] = {{2, true}, {0, false}};
    for (const auto& c : cas) {
        CodeReseau = c.codeReseau;
        TdmCompteResultat resultat;
        ASSERT_TRUE(resultat.Initialiser(false));
        const TDocumentRapport document = resultat.pprDocument.generer();
        EXPECT_EQ(document.nomDocument, u"VZ-Piece 6"_s);
        ASSERT_EQ(document.nombrePages(), 2);
        const QStringList titres{u"COMPTE DE RESULTAT - CHARGES"_s, u"COMPTE DE RESULTAT - PRODUITS"_s};
        const QStringList colonnes{u"CHARGES"_s, u"PRODUITS"_s};
        for (int i = 0; i < 2; ++i) {
            const TPageRapport& page = document.pages.at(i);
            const auto texte = [&page](const char* nom) {
                const TItemPlace* item = page.premierItem(QString::fromLatin1(nom));
                return item ? item->texte : u"masqué"_s;
            };
            EXPECT_EQ(texte("ppmTitre"), titres.at(i));
            EXPECT_EQ(texte("pplNumPiece"), u"6"_s);
            EXPECT_EQ(texte("pplNumPage"), QString::number(i + 1));
            EXPECT_EQ(texte("pplColonne"), colonnes.at(i));
            for (const char* colonne :
                 {"MONTANT N", "RAPPEL N-1", "TOTAUX PARTIELS N", "TOTAUX PARTIELS N-1"})
                EXPECT_TRUE(page.contientTexte(QString::fromLatin1(colonne))) << colonne;
            const bool charges = i == 0;
            EXPECT_EQ(texte("pplRenvoi"),
                      charges ? Pointilles("(1) Dont charges afférentes à des exercices antérieurs ", 191)
                              : Pointilles("(1) Dont produits afférents à des exercices antérieurs ", 192));
            EXPECT_EQ(texte("pplYComprisTitre") == u"* Y compris :"_s, charges && c.note) << i;
            EXPECT_EQ(page.contientTexte(Pointilles("- redevances de crédit-bail immobilier ", 100)),
                      charges && c.note);
        }
        const QList<LigneLue> lignes = LignesDocument(document);
        const auto libelles = [&lignes](const char* element) {
            QStringList textes;
            for (const LigneLue& ligne : lignes)
                if (ligne.Montre(QString::fromLatin1(element)))
                    textes << ligne.Texte(QString::fromLatin1(element));
            return textes;
        };
        EXPECT_EQ(libelles("ppDBLibFamille"),
                  (QStringList{u"CHARGES D'EXPLOITATION"_s, u"CHARGES EXCEPTIONNELLES"_s,
                               u"PRODUITS D'EXPLOITATION"_s, u"PRODUITS EXCEPTIONNELS"_s}));
        EXPECT_EQ(libelles("ppDBLibType").first(), u"Achats"_s);
        EXPECT_EQ(libelles("pplLibTotalFamille"),
                  (QStringList{Pointilles("TOTAL CHARGES D'EXPLOITATION ", 100),
                               Pointilles("TOTAL CHARGES FINANCIERES ", 102),
                               Pointilles("TOTAL PRODUITS D'EXPLOITATION ", 100),
                               Pointilles("TOTAL PRODUITS FINANCIERS ", 104)}));
        EXPECT_EQ(libelles("pplLibTotalPage"), (QStringList{Pointilles("TOTAL GENERAL DES CHARGES ", 100),
                                                            Pointilles("TOTAL GENERAL DES PRODUITS ", 100)}));
        EXPECT_EQ(libelles("pplLibResultat"),
                  (QStringList{Pointilles("RESULTAT DE L'EXERCICE (EXCEDENT) ", 95),
                               Pointilles("RESULTAT DE L'EXERCICE (DEFICIT) ", 100)}));
        EXPECT_EQ(libelles("pplLibCaf"), (QStringList{Pointilles("CAF ", 128), Pointilles("IAF ", 129)}));
    }
    CodeReseau = codeReseau;
}

// The third family of a page is told as the exceptional one, and the cycle starts again with the fourth.
TEST_F(ResultatCalcule, LesLibellesDesTotauxSuiventLaPlaceDeLaFamille) {
    struct TFamillesEnPlus {
        TFamillesEnPlus() {
            TestDatabase::executerSql(QStringLiteral(
                "INSERT INTO FAMILLES_RESULTATS (FAMILLE_RESULTAT_ID, LIBELLE, ORDRE, CHARGES, PRODUITS) "
                "VALUES"
                " (7, 'AUTRES CHARGES', 3, 'O', 'N'), (8, 'ENCORE D''AUTRES CHARGES', 4, 'O', 'N');"
                "INSERT INTO TYPES_RESULTATS (TYPE_RESULTAT_ID, FAMILLE_RESULTAT_ID, LIBELLE, ORDRE) VALUES"
                " (70, 7, 'Autre', 1), (80, 8, 'Encore une autre', 1);"));
        }
        ~TFamillesEnPlus() {
            TestDatabase::executerSql(
                QStringLiteral("DELETE FROM TYPES_RESULTATS WHERE TYPE_RESULTAT_ID IN (70, 80);"
                               "DELETE FROM FAMILLES_RESULTATS WHERE FAMILLE_RESULTAT_ID IN (7, 8);"));
        }
    } enPlus;
    const QString etab = CreerEtablissement();
    f.Entrer(etab);
    TdmCompteResultat resultat;
    ASSERT_TRUE(resultat.Initialiser(false));
    QStringList libelles;
    for (const LigneLue& ligne : LignesDocument(resultat.pprDocument.generer()))
        if (ligne.Page == 1 && ligne.Montre(u"pplLibTotalFamille"_s))
            libelles << ligne.Texte(u"pplLibTotalFamille"_s).section(u' ', 0, 2);
    EXPECT_EQ(libelles, (QStringList{u"TOTAL CHARGES D'EXPLOITATION"_s, u"TOTAL CHARGES FINANCIERES"_s,
                                     u"TOTAL CHARGES EXCEPTIONNELLES"_s, u"TOTAL CHARGES D'EXPLOITATION"_s}));
}

// The rows the complete edition receives, then copies to the next year: one per pair type / sub-type
// in the document's order, the type's amount on its first row only, the roots flag there only (never on
// a type without roots, never in RG2), and the CAF row at the end (never printed).
TEST_F(ResultatCalcule, LesLignesRemisesAuComplet) {
    const QString etab = CreerEtablissement();
    f.Entrer(etab);
    // Page, type/sub-type, amounts N, previous year's amount of the type, roots flag.
    const struct {
        TModeSolde mode;
        QStringList lignes;
    } cas[] = {
        {TModeSolde::RG3,
         {u"1 10/11 310.00 1000.00 20 R"_s, u"1 10/12 0.00 150.00 0"_s, u"1 14/0 400.00 0.00 350 R"_s,
          u"1 30/0 80.00 0.00 60 R"_s, u"1 31/0 120.00 0.00 110 R"_s, u"2 40/0 1500.00 0.00 1400 R"_s,
          u"2 41/0 0.00 0.00 30"_s, u"2 42/43 100.00 600.00 80 R"_s, u"2 42/44 0.00 45.00 0"_s,
          u"2 46/0 90.00 0.00 70 R"_s, u"2 60/0 40.00 0.00 25 R"_s, u"2 61/0 500.00 0.00 450 R"_s,
          u" 999/0 400.00 0.00 0 R"_s}},
        {TModeSolde::RG2,
         {u"1 10/11 0.00 0.00 20"_s, u"1 10/12 0.00 0.00 0"_s, u"1 14/0 0.00 0.00 350"_s,
          u"1 30/0 0.00 0.00 60"_s, u"1 31/0 0.00 0.00 110"_s, u"2 40/0 0.00 0.00 1400"_s,
          u"2 41/0 0.00 0.00 30"_s, u"2 42/43 0.00 0.00 80"_s, u"2 42/44 0.00 0.00 0"_s,
          u"2 46/0 0.00 0.00 70"_s, u"2 60/0 0.00 0.00 25"_s, u"2 61/0 0.00 0.00 450"_s,
          u" 999/0 400.00 0.00 0 R"_s}},
    };
    for (const auto& c : cas) {
        Mode(c.mode);
        TdmCompteResultat resultat;
        QList<TDonneesReportCptRes> lignes{TDonneesReportCptRes()};
        ASSERT_TRUE(resultat.Initialiser(false, &lignes));
        QStringList lues;
        for (const TDonneesReportCptRes& l : lignes)
            lues << QStringLiteral("%1 %2/%3 %4 %5 %6%7")
                        .arg(l.Sens)
                        .arg(l.TypeResultatId)
                        .arg(l.SousTypeResultatId)
                        .arg(l.Montant.versTexte(2), l.MontantSousType.versTexte(2), l.Rappel.versTexte(0),
                             l.AvecComptes ? u" R"_s : QString());
        EXPECT_EQ(lues.join(u'|').toStdString(), c.lignes.join(u'|').toStdString())
            << static_cast<int>(c.mode);
        // The document prints every row but the CAF one.
        EXPECT_EQ(resultat.pprDocument.source()->nombreEnregistrements(), 12);
        EXPECT_EQ(resultat.CafN1(), M("515"));
    }
}

// A failure while computing is reported with its own message and rolled back; the caller gets no rows
// and a failure it can test.
TEST_F(ResultatCalcule, UnEchecSansApercuRendUneListeVide) {
    const QString etab = CreerEtablissement();
    f.Entrer(etab);
    TestDatabase::executerSql(QStringLiteral("RENAME TABLE RAPPELS_RESULTATS TO RAPPELS_RESULTATS_ESSAI"));
    TdmCompteResultat resultat;
    QList<TDonneesReportCptRes> lignes{TDonneesReportCptRes()};
    const bool reussi = resultat.Initialiser(false, &lignes);
    TestDatabase::executerSql(QStringLiteral("RENAME TABLE RAPPELS_RESULTATS_ESSAI TO RAPPELS_RESULTATS"));
    EXPECT_FALSE(reussi);
    EXPECT_TRUE(lignes.isEmpty());
    EXPECT_FALSE(dmMain->EnTransaction());
    const MessageAffiche message = messages.unique();
    EXPECT_EQ(message.type, mtWarning);
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Texte,
              u"VZAL : Erreur lors de l'impression du rapport du compte de résultat. : "_s + message.texte);
    EXPECT_EQ(ligne.Emplacement, u"TdmCompteResultat.Initialiser"_s);
}

} // namespace
