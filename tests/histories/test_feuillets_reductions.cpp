// The budget sheets of revenue reductions: the orders listed once per source (cancellations entered,
// memoir corrections, credit notes on external invoices), the correction of an order's count carried to
// the later reduction bordereaux, and the sheets that print every cancellation line, two equal ones too,
// in the yearly database and in the imported one of 0690003C.

#include "support/FeuilletsLus.h"
#include "support/FixtureFeuillets.h"

#include "../templates/support/CadreEssai.h"
#include "CEdit.h"
#include "DetailHistoReductions.h"
#include "EnregistreurMessages.h"
#include "TestDatabase.h"
#include "UdmHistoReductions.h"
#include "VisuHistoReductions.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>

namespace {

// The hand-made year: revenue services RA (accounts 7062 and 7067), RB (7588, billed by a memoir of 300
// on a revenue order) and RC (7067, an external invoice of 500); 'AR' bordereaux numbered from `premier`
// (the last one not issued) carrying 1, 3, 6 and 8 earlier attachments, an 'RC' bordereau numbered like
// the third carrying 4 and an 'AR' bordereau of another establishment carrying 2; the reduction orders:
//   1 (bordereau +0, 2 attachments, 70): cancellations of 25 and 25 on RA/7062 and of 20 on RA/7067;
//   2 (+1, 1, 15): a correction of the memoir by -15;
//   3 (+1, 3, 40): credit notes of 25 and 15 on the invoice;
//   4 (+2, 1, 12): a cancellation of 12 on RA/7062, rejected;
//   5 (+3, 1, 99): a cancellation of 99 on RA/7062, its bordereau not issued.
struct Annee {
    int serviceA = 0, serviceB = 0, serviceC = 0;
    int bordereaux[4] = {};
    int recettes = 0, autre = 0;
    int ordres[6] = {}; // by number
};

Annee Construire(FixtureFeuillets& x, int premier) {
    Annee a;
    a.serviceA = x.Service(QStringLiteral("RA"), QStringLiteral("R"), 1);
    a.serviceB = x.Service(QStringLiteral("RB"), QStringLiteral("R"), 2);
    a.serviceC = x.Service(QStringLiteral("RC"), QStringLiteral("R"), 3);
    const int a7062 = x.Imputation(a.serviceA, QStringLiteral("7062"));
    const int a7067 = x.Imputation(a.serviceA, QStringLiteral("7067"));
    const int b7588 = x.Imputation(a.serviceB, QStringLiteral("7588"));
    const int c7067 = x.Imputation(a.serviceC, QStringLiteral("7067"));
    const QDate editions[] = {QDate(2016, 3, 31), QDate(2016, 4, 30), QDate(2016, 5, 31), QDate()};
    const int anterieurs[] = {1, 3, 6, 8};
    for (int i = 0; i < 4; ++i)
        a.bordereaux[i] = x.Bordereau(premier + i, QStringLiteral("AR"), editions[i], anterieurs[i]);
    a.recettes = x.Bordereau(premier + 2, QStringLiteral("RC"), QDate(2016, 2, 29), 4);
    a.autre =
        x.Bordereau(premier + 2, QStringLiteral("AR"), QDate(2016, 6, 30), 2, QStringLiteral("0690002B"));
    const int memoire = x.Memoire(x.OrdreRecettes(1, a.recettes, "300", 1), b7588, "300");
    const int facture = x.FactureExt(x.OrdreRecettes(2, a.recettes, "500", 1), c7067, "500");

    int* o = a.ordres;
    o[1] = x.OrdreReduction(1, a.bordereaux[0], "70", 2);
    x.Annulation(o[1], a7062, "25");
    x.Annulation(o[1], a7062, "25");
    x.Annulation(o[1], a7067, "20");
    o[2] = x.OrdreReduction(2, a.bordereaux[1], "15", 1);
    x.RectifReduction(memoire, o[2], "-15");
    o[3] = x.OrdreReduction(3, a.bordereaux[1], "40", 3);
    x.Avoir(facture, o[3], "25");
    x.Avoir(facture, o[3], "15");
    o[4] = x.OrdreReduction(4, a.bordereaux[2], "12", 1, true);
    x.Annulation(o[4], a7062, "12");
    o[5] = x.OrdreReduction(5, a.bordereaux[3], "99", 1);
    x.Annulation(o[5], a7062, "99");
    return a;
}

class FeuilletsReductions : public TestFeuillets {
protected:
    FixtureFeuillets Preparer(bool importee, Annee& annee) {
        FixtureFeuillets x = Entrer(importee);
        annee = Construire(x, importee ? 1030 : 30);
        return x;
    }

    // The list's rows among the year's orders: "order number/source:amount".
    static QStringList Lignes(const TdmHistoFeuillet& module, const Annee& a) {
        QStringList lignes;
        const TModeleGrilleFeuillet* grille = module.Grille();
        for (int ligne = 0; grille && ligne < grille->rowCount(); ++ligne) {
            const int id = grille->Valeur(ligne, QStringLiteral("ORDRE_ANNUL_RECETTE_ID")).toInt();
            for (int numero = 1; numero <= 5; ++numero)
                if (a.ordres[numero] == id)
                    lignes << QStringLiteral("%1/%2:%3")
                                  .arg(numero)
                                  .arg(grille->Valeur(ligne, QStringLiteral("SOURCE")).toInt())
                                  .arg(grille->index(ligne, 5).data().toString());
        }
        return lignes;
    }

    static QList<LigneLue> Feuillets(TdmHistoFeuillet& module, int genre, const QString& cle) {
        return LignesDocument(GenererFeuillets(module, TdmHistoReductions::Feuillets(), genre, cle));
    }
};

// ---- The list and its selections

class ListeReductions : public FeuilletsReductions, public ::testing::WithParamInterface<bool> {};

// Every edited order once per source, by number; one service keeps the orders of its own lines, a service
// reduced only by credit notes included; the detail reads the order in its source.
TEST_P(ListeReductions, UnOrdreParSource) {
    Annee a;
    FixtureFeuillets x = Preparer(GetParam(), a);
    TdmHistoReductions module;
    EXPECT_EQ(module.BaseImportee(), GetParam());
    module.DefinirRequeteGrilleVisu(0, {});
    EXPECT_EQ(Lignes(module, a), Textes({"1/1:70.00", "2/2:15.00", "3/3:40.00", "4/1:12.00"}));
    module.DefinirRequeteGrilleVisu(1, QString::number(a.serviceC));
    EXPECT_EQ(Lignes(module, a), Textes({"3/3:40.00"}));
    module.DefinirRequeteGrilleVisu(1, QString::number(a.serviceB));
    EXPECT_EQ(Lignes(module, a), Textes({"2/2:15.00"}));

    QStringList services;
    for (const auto& [texte, objet] : module.RemplirValeursSelection(1))
        if (texte.startsWith(QLatin1String("R")) && texte.contains(QLatin1String(" - Service R")))
            services << texte + QLatin1Char('=') + objet.Id;
    EXPECT_EQ(services, (QStringList{QStringLiteral("RA - Service RA=%1").arg(a.serviceA),
                                     QStringLiteral("RB - Service RB=%1").arg(a.serviceB),
                                     QStringLiteral("RC - Service RC=%1").arg(a.serviceC)}));

    module.DefinirRequeteGrilleVisu(0, {});
    ChoisirLigne(module, QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), a.ordres[3]);
    ASSERT_EQ(module.InfosOrdreCourantInchangees(), TEtatRelecture::Inchange);
    EXPECT_EQ(module.ValeurInfos(QStringLiteral("LIBSERVICE")).toString(), QStringLiteral("RC - Service RC"));
    EXPECT_EQ(Montant::depuisSql(module.ValeurInfos(QStringLiteral("MONTANT"))), M("40"));
}

INSTANTIATE_TEST_SUITE_P(Reductions, ListeReductions, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& cas) {
                             return cas.param ? std::string("BaseImportee") : std::string("BasePrincipale");
                         });

// ---- The correction of an order's count

struct CasCorrection {
    const char* nom;
    bool importee;
    int ordre;     // by number
    int bordereau; // the index of its bordereau
    int nouveau;
    int difference;
};

void PrintTo(const CasCorrection& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class CorrectionReductions : public FeuilletsReductions,
                             public ::testing::WithParamInterface<CasCorrection> {};

// The order takes the count typed and every later 'AR' bordereau of the establishment the difference;
// the order's own bordereau, the earlier ones, the revenue bordereaux and another establishment's stay.
TEST_P(CorrectionReductions, LOrdreEtLesBordereauxSuivants) {
    const CasCorrection& c = GetParam();
    Annee a;
    FixtureFeuillets x = Preparer(c.importee, a);
    TdmHistoReductions module;
    module.DefinirRequeteGrilleVisu(0, {});
    ChoisirLigne(module, QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), a.ordres[c.ordre]);
    module.EnregistrerNbPieces(c.nouveau);
    EXPECT_FALSE(f->Session().EnTransaction());
    EXPECT_EQ(x.Entier(QStringLiteral("ORDRES_ANNUL_RECETTES"), QStringLiteral("NB_PIECES_MODIFIE"),
                       QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), a.ordres[c.ordre]),
              c.nouveau);
    const int anterieurs[] = {1, 3, 6, 8};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(x.Anterieurs(a.bordereaux[i]), anterieurs[i] + (i > c.bordereau ? c.difference : 0))
            << "bordereau " << i;
    EXPECT_EQ(x.Anterieurs(a.recettes), 4);
    EXPECT_EQ(x.Anterieurs(a.autre), 2);
}

INSTANTIATE_TEST_SUITE_P(Reductions, CorrectionReductions,
                         ::testing::Values(CasCorrection{"Relevee", false, 1, 0, 5, 3},
                                           CasCorrection{"AbaisseeBaseImportee", true, 3, 1, 1, -2},
                                           CasCorrection{"AvoirBaseImportee", true, 2, 1, 4, 3}),
                         [](const ::testing::TestParamInfo<CasCorrection>& cas) {
                             return std::string(cas.param.nom);
                         });

// ---- The sheets

// Each cancellation line prints with its own amount, two equal lines of one order in one account both
// printed and counted; an order of two accounts counts once in each; memoir corrections and credit notes
// print once per account with the order's amount; a rejected order prints its "REJET" line and counts in
// the attachments and orders only.
TEST_F(FeuilletsReductions, ChaqueAnnulationEstUneLigne) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TdmHistoReductions module;
    const QList<LigneLue> lignes = Feuillets(module, 0, {});
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("ppmTitre")),
              QStringLiteral("FEUILLET BUDGETAIRE DES REDUCTIONS DE RECETTES"));
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("ppdbCompte")), QStringLiteral("7062"));
    EXPECT_EQ(LignesTableau(lignes, 1),
              Textes({"31/03/2016|1|30|25.00|2|Réduction 1", "31/03/2016|1|30|25.00|2|Réduction 1",
                      "31/05/2016|4|32|12.00|1|Réduction 4", "REJET|-12.00"}));
    EXPECT_EQ(Totaux(lignes, 1), QStringLiteral("TOTAUX DU COMPTE|50.00|5|3"));
    EXPECT_EQ(LignesTableau(lignes, 2), Textes({"31/03/2016|1|30|20.00|2|Réduction 1"}));
    EXPECT_EQ(Totaux(lignes, 2), QStringLiteral("TOTAUX DU COMPTE|20.00|2|1"));
    EXPECT_EQ(Entete(lignes, 3, QStringLiteral("pplSousTitreRecap")),
              QStringLiteral("(REDUCTIONS DE RECETTES)"));
    EXPECT_EQ(SansLibelle(LignesTableau(lignes, 3)), Textes({"7062|50.00|5|3", "7067|20.00|2|1"}));
    EXPECT_EQ(Totaux(lignes, 3), QStringLiteral("TOTAL DU SERVICE|RA|70.00|7|4"));
    EXPECT_EQ(LignesTableau(lignes, 4), Textes({"30/04/2016|2|31|15.00|1|Réduction 2"}));
    EXPECT_EQ(Totaux(lignes, 5), QStringLiteral("TOTAL DU SERVICE|RB|15.00|1|1"));
    EXPECT_EQ(LignesTableau(lignes, 6), Textes({"30/04/2016|3|31|40.00|3|Réduction 3"}));
    EXPECT_EQ(Totaux(lignes, 7), QStringLiteral("TOTAL DU SERVICE|RC|40.00|3|1"));
    EXPECT_EQ(LignesTableau(lignes, 8), QStringList());

    EXPECT_EQ(LignesTableau(Feuillets(module, 1, QString::number(a.serviceC)), 1),
              Textes({"30/04/2016|3|31|40.00|3|Réduction 3"}));
}

// ---- The window

TEST_F(FeuilletsReductions, LaFenetreEtLeDetail) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TCadreEssai cadre;
    cadre.show();
    auto* fenetre = OuvrirVisu<TfrmVisuHistoReductions>(
        QStringLiteral("Feuillets budgétaires des réductions de recettes"), fmReadWrite, voSelectionner,
        true);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->mmSelection->title(),
              QStringLiteral("Feuillets budgétaires des réductions de recettes"));
    EXPECT_EQ(fenetre->DBGrid_VisuListe->model()->rowCount(), 4);
    EXPECT_EQ(fenetre->ColumnToResize(), 6);
    fenetre->cbSelection->setCurrentIndex(1);
    fenetre->cbSearch->setCurrentIndex(2);
    EXPECT_EQ(fenetre->CleService(), QString::number(a.serviceC));
    EXPECT_EQ(fenetre->DBGrid_VisuListe->model()->rowCount(), 1);

    QStringList champs;
    const auto vu = PendantLaModale<TfrmDetailHistoReductions>([&champs](TfrmDetailHistoReductions& detail) {
        champs << detail.windowTitle() << detail.edNoOrdre->text()
               << detail.edCompte->text().section(u' ', 0, 0) << detail.edMontant->text()
               << QString::number(detail.seNbPieces->value());
        detail.btCancel->click();
    });
    fenetre->ActionVisualiserExecute();
    EXPECT_TRUE(*vu);
    EXPECT_EQ(champs,
              Textes({"Visualisation d'un feuillet de réduction de recette", "3", "7067", "40.00", "3"}));
    cadre.ZoneMdi()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
