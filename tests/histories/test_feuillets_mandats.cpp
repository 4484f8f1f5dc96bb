// The budget sheets of mandates: the liquidations of the admitted mandates by service code, the
// correction of a liquidation's count carried to its mandate and to the later mandate bordereaux, the
// sheets that count mandates once each and hold 38 line heights a page.

#include "support/FeuilletsLus.h"
#include "support/FixtureFeuillets.h"

#include "../templates/support/CadreEssai.h"
#include "CEdit.h"
#include "DetailHistoMandats.h"
#include "Exceptions.h"
#include "TestDatabase.h"
#include "UdmHistoMandats.h"
#include "VisuHistoMandats.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTableView>

#include <memory>

namespace {

// The hand-made year: expense services DA (accounts 6061, 6064) and DB (6061), and DC and DD, which carry
// no admitted mandate; mandate bordereaux numbered from `premier` (the fifth not issued), carrying 0, 2,
// 5, 9 and 12 earlier attachments, and an 'RC' bordereau numbered like the fourth:
//   mandate 5 (+0): a liquidation of 100 on DA/6061 and 150 on DB/6061; certificate n° 3 (15/02) moves
//     20 of it to DA/6064;
//   mandate 6 (+1): two liquidations on DA/6064, 40 (1 attachment) and 60 (2);
//   mandate 7 (+2): 70 on DA/6064;   mandate 8 (+2): not edited;   mandate 9 (+4): bordereau not issued;
//   mandate 10 (+3): 30 on DA/6061, rejected.
struct Annee {
    int bordereaux[5] = {};
    int recettes = 0;
    int mandat7 = 0;
    int l5 = 0, l6a = 0, l6b = 0, l7 = 0, l10 = 0;
};

Annee Construire(FixtureFeuillets& x, int premier) {
    Annee a;
    const int da = x.Service(QStringLiteral("DA"), QStringLiteral("D"), 1);
    const int db = x.Service(QStringLiteral("DB"), QStringLiteral("D"), 2);
    x.Service(QStringLiteral("DC"), QStringLiteral("D"), 3);
    const int dd = x.Service(QStringLiteral("DD"), QStringLiteral("D"), 4);
    const int da6061 = x.Imputation(da, QStringLiteral("6061"));
    const int da6064 = x.Imputation(da, QStringLiteral("6064"));
    const int db6061 = x.Imputation(db, QStringLiteral("6061"));
    const int dd6061 = x.Imputation(dd, QStringLiteral("6061"));
    const QDate editions[] = {QDate(2016, 1, 31), QDate(2016, 2, 29), QDate(2016, 3, 31), QDate(2016, 4, 30),
                              QDate()};
    const int anterieurs[] = {0, 2, 5, 9, 12};
    for (int i = 0; i < 5; ++i)
        a.bordereaux[i] = x.Bordereau(premier + i, QStringLiteral("MD"), editions[i], anterieurs[i]);
    a.recettes = x.Bordereau(premier + 3, QStringLiteral("RC"), editions[3], 4);

    const auto [l5, lignes5] =
        x.Liquidation(x.Mandat(5, a.bordereaux[0], "250", 1), {{da6061, "100"}, {db6061, "150"}}, 1);
    a.l5 = l5;
    x.CertificatLiquidation(l5, lignes5.front(), da6064, "20", 3, QDate(2016, 2, 15));
    const int mandat6 = x.Mandat(6, a.bordereaux[1], "100", 3);
    a.l6a = x.Liquidation(mandat6, {{da6064, "40"}}, 1).first;
    a.l6b = x.Liquidation(mandat6, {{da6064, "60"}}, 2).first;
    a.mandat7 = x.Mandat(7, a.bordereaux[2], "70", 1);
    a.l7 = x.Liquidation(a.mandat7, {{da6064, "70"}}, 1).first;
    x.Liquidation(x.Mandat(8, a.bordereaux[2], "80", 1, false), {{dd6061, "80"}}, 1);
    x.Liquidation(x.Mandat(9, a.bordereaux[4], "90", 1), {{da6061, "90"}}, 1);
    a.l10 = x.Liquidation(x.Mandat(10, a.bordereaux[3], "30", 1), {{da6061, "30"}}, 1, true).first;
    return a;
}

class FeuilletsMandats : public TestFeuillets {
protected:
    FixtureFeuillets Preparer(bool importee, Annee& annee) {
        FixtureFeuillets x = Entrer(importee);
        annee = Construire(x, importee ? 1001 : 1);
        return x;
    }

    // The list's rows: "mandate number:amount".
    static QStringList Lignes(const TdmHistoFeuillet& module) {
        QStringList lignes;
        const TModeleGrilleFeuillet* grille = module.Grille();
        for (int ligne = 0; grille && ligne < grille->rowCount(); ++ligne)
            lignes << grille->Valeur(ligne, QStringLiteral("MNUMERO")).toString() + QLatin1Char(':') +
                          grille->index(ligne, 4).data().toString();
        return lignes;
    }

    static void Choisir(TdmHistoFeuillet& module, int liquidation) {
        const TModeleGrilleFeuillet* grille = module.Grille();
        for (int ligne = 0; ligne < grille->rowCount(); ++ligne)
            if (grille->Valeur(ligne, QStringLiteral("LIQUIDATION_ID")).toInt() == liquidation)
                return module.DefinirLigneCourante(ligne);
        ADD_FAILURE() << "liquidation " << liquidation << " not listed";
    }

    static QList<LigneLue> Feuillets(TdmHistoFeuillet& module, int genre, const QString& cle) {
        TEditionFeuillets edition(TdmHistoMandats::Feuillets());
        module.DefinirRequeteEdition(genre, cle);
        module.OuvrirEdition();
        edition.DefinirSource(module.tqEdition);
        return LignesDocument(edition.Generer());
    }
};

// A liquidation listed once with all its imputations, or under each of its services with that service's
// part; the services offered are those with a listed liquidation. Mandates not edited or on a bordereau
// not issued are left out.
TEST_F(FeuilletsMandats, ListeParServiceDuCode) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TdmHistoMandats module;
    module.DefinirRequeteGrilleVisu(0, {});
    EXPECT_EQ(Lignes(module), Textes({"5:250.00", "6:40.00", "6:60.00", "7:70.00", "10:30.00"}));
    module.DefinirRequeteGrilleVisu(1, QStringLiteral("DA"));
    EXPECT_EQ(Lignes(module), Textes({"5:100.00", "6:40.00", "6:60.00", "7:70.00", "10:30.00"}));
    module.DefinirRequeteGrilleVisu(1, QStringLiteral("DB"));
    EXPECT_EQ(Lignes(module), Textes({"5:150.00"}));
    QStringList services;
    for (const auto& [texte, objet] : module.RemplirValeursSelection(1))
        services << texte + QLatin1Char('=') + objet.Id;
    EXPECT_EQ(services, Textes({"DA - Service DA=DA", "DB - Service DB=DB"}));
}

// Raised from 1 to 4, the liquidation of mandate 7 moves its mandate and the later mandate bordereaux by
// 3, in the yearly database as in the imported one.
class CorrectionMandats : public FeuilletsMandats, public ::testing::WithParamInterface<bool> {};

TEST_P(CorrectionMandats, LaLiquidationSonMandatEtLesBordereauxSuivants) {
    Annee a;
    FixtureFeuillets x = Preparer(GetParam(), a);
    TdmHistoMandats module;
    module.DefinirRequeteGrilleVisu(0, {});
    Choisir(module, a.l7);
    ASSERT_EQ(module.InfosOrdreCourantInchangees(), TEtatRelecture::Inchange);
    EXPECT_EQ(module.ValeurInfos(QStringLiteral("MONTANTLIQUIDATION")).toString().toDouble(), 70.0);
    module.EnregistrerNbPieces(4);
    EXPECT_EQ(x.Entier(QStringLiteral("LIQUIDATIONS"), QStringLiteral("NB_PIECES_MODIFIE"),
                       QStringLiteral("LIQUIDATION_ID"), a.l7),
              4);
    EXPECT_EQ(x.Entier(QStringLiteral("MANDATS"), QStringLiteral("NB_PIECES"), QStringLiteral("MANDAT_ID"),
                       a.mandat7),
              4);
    const int attendus[] = {0, 2, 5, 9 + 3, 12 + 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(x.Anterieurs(a.bordereaux[i]), attendus[i]) << "bordereau " << i;
    EXPECT_EQ(x.Anterieurs(a.recettes), 4);
}

INSTANTIATE_TEST_SUITE_P(Mandats, CorrectionMandats, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& cas) {
                             return cas.param ? std::string("BaseImportee") : std::string("BasePrincipale");
                         });

// The sheets count a mandate once however many of its liquidations an account holds, a certificate's
// destination line as a certificate only; only liquidation lines show their numbers.
TEST_F(FeuilletsMandats, LesMandatsComptesUneFois) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TdmHistoMandats module;
    const QList<LigneLue> lignes = Feuillets(module, 0, {});
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("ppmTitre")),
              QStringLiteral("FEUILLET BUDGETAIRE DES MANDATS ADMIS"));
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("pplTitreOrdre")), QStringLiteral("MANDAT"));
    EXPECT_EQ(LignesTableau(lignes, 1),
              Textes({"31/01/2016|5|1|100.00|1|Facture", "-|-|-|-20.00|-|CERT. REIMPUTATION N°3",
                      "30/04/2016|10|4|30.00|1|Facture", "REJET|-30.00"}));
    EXPECT_EQ(Totaux(lignes, 1), QStringLiteral("TOTAUX DU COMPTE|80.00|2|2|0"));
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("pplNombreOrdres")), QStringLiteral("NOMBRE MANDATS"));
    EXPECT_EQ(LignesTableau(lignes, 2),
              Textes({"15/02/2016|-|-|20.00|0|CERT. REIMPUTATION N°3", "29/02/2016|6|2|40.00|1|Facture",
                      "29/02/2016|6|2|60.00|2|Facture", "31/03/2016|7|3|70.00|1|Facture"}));
    EXPECT_EQ(Totaux(lignes, 2), QStringLiteral("TOTAUX DU COMPTE|190.00|4|2|1"));
    EXPECT_EQ(Entete(lignes, 3, QStringLiteral("pplSousTitreRecap")), QStringLiteral("(MANDATS ADMIS)"));
    EXPECT_EQ(Entete(lignes, 3, QStringLiteral("pplRecapTitreOrdres")), QStringLiteral("MANDATS"));
    EXPECT_EQ(Totaux(lignes, 3), QStringLiteral("TOTAL DU SERVICE|DA|270.00|6|4|1"));
    EXPECT_EQ(LignesTableau(lignes, 4), Textes({"31/01/2016|5|1|150.00|1|Facture"}));
    EXPECT_EQ(Totaux(lignes, 5), QStringLiteral("TOTAL DU SERVICE|DB|150.00|1|1|0"));

    const QList<LigneLue> service = Feuillets(module, 1, QStringLiteral("DB"));
    EXPECT_EQ(LignesTableau(service, 1), Textes({"31/01/2016|5|1|150.00|1|Facture"}));
}

// 38 line heights a page: 38 plain lines, or 36 when two of them are rejected and take two each; the
// table of a full page is closed under its last line.
TEST_F(FeuilletsMandats, TrenteHuitLignesParPage) {
    FixtureFeuillets x = Entrer(false);
    const int service = x.Service(QStringLiteral("PX"), QStringLiteral("D"), 1);
    const int imputation = x.Imputation(service, QStringLiteral("6067"));
    const int bordereau = x.Bordereau(1, QStringLiteral("MD"), QDate(2016, 9, 30));
    for (int numero = 1; numero <= 80; ++numero)
        x.Liquidation(x.Mandat(numero, bordereau, "10", 1), {{imputation, "10"}}, 1,
                      numero == 3 || numero == 10, QStringLiteral("Fournitures %1").arg(numero));
    TdmHistoMandats module;
    TEditionFeuillets edition(TdmHistoMandats::Feuillets());
    module.DefinirRequeteEdition(0, {});
    module.OuvrirEdition();
    edition.DefinirSource(module.tqEdition);
    const TDocumentRapport document = edition.Generer();
    const QList<LigneLue> lignes = LignesDocument(document);
    const auto fermetures = [&document](int page) {
        return document.pages[page - 1].itemsNommes(QStringLiteral("ppTraitFermeture")).size();
    };
    EXPECT_EQ(LignesTableau(lignes, 1).size(), 36 + 2);
    EXPECT_EQ(LignesTableau(lignes, 1).filter(QStringLiteral("REJET|")).size(), 2);
    EXPECT_TRUE(LignesTableau(lignes, 1).last().startsWith(QStringLiteral("30/09/2016|36|")));
    EXPECT_EQ(fermetures(1), 1);
    EXPECT_EQ(LignesTableau(lignes, 2).size(), 38);
    EXPECT_EQ(fermetures(2), 1);
    EXPECT_EQ(LignesTableau(lignes, 3).size(), 80 - 36 - 38);
    EXPECT_EQ(fermetures(3), 0);
    EXPECT_EQ(Totaux(lignes, 3), QStringLiteral("TOTAUX DU COMPTE|780.00|80|80|0"));
    EXPECT_EQ(Entete(lignes, 3, QStringLiteral("pplNumPage")), QStringLiteral("3"));
}

// The window of the mandates: its texts, its selection by service code, its detail.
TEST_F(FeuilletsMandats, LaFenetreEtLeDetail) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TCadreEssai cadre;
    cadre.show();
    auto* fenetre = OuvrirVisu<TfrmVisuHistoMandats>(QStringLiteral("Feuillets budgétaires des mandats"),
                                                     fmReadWrite, voSelectionner, true);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->mmSelection->title(), QStringLiteral("Feuillets budgétaires des mandats"));
    EXPECT_EQ(fenetre->DBGrid_VisuListe->model()->rowCount(), 5);
    EXPECT_EQ(fenetre->ColumnToResize(), 5);
    fenetre->cbSelection->setCurrentIndex(1);
    EXPECT_EQ(fenetre->CleService(), QStringLiteral("DA"));
    fenetre->cbSearch->setCurrentIndex(1);
    EXPECT_EQ(fenetre->DBGrid_VisuListe->model()->rowCount(), 1);

    QStringList champs;
    const auto vu = PendantLaModale<TfrmDetailHistoMandats>([&champs](TfrmDetailHistoMandats& detail) {
        champs << detail.windowTitle() << detail.findChild<QLineEdit*>(QStringLiteral("edNoMandat"))->text()
               << detail.edService->text() << detail.edMontant->text();
        detail.btCancel->click();
    });
    fenetre->ActionModifierExecute();
    EXPECT_TRUE(*vu);
    // A liquidation of two services shows the first of them, as the re-read gives it.
    EXPECT_EQ(champs, Textes({"Modification d'un feuillet de mandat", "5", "DA - Service DA", "100.00"}));
    cadre.ZoneMdi()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
