// The budget sheets of reversal orders: one list row per reversal line with its order's amount, the
// correction of a line's count carried to its order and to the later reversal bordereaux, and the sheets
// that print every line with its own amount, in the yearly database and in the imported one of 0690003C.

#include "support/FeuilletsLus.h"
#include "support/FixtureFeuillets.h"

#include "../templates/support/CadreEssai.h"
#include "CEdit.h"
#include "DetailHistoReversements.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "TestDatabase.h"
#include "UdmHistoReversements.h"
#include "VisuHistoReversements.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSet>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>

namespace {

// The hand-made year: expense services DA (accounts 6061 and 6064), DB (6061) and DC, which has no
// reversal; four 'RV' bordereaux numbered from `premier` (the last one not issued) carrying 2, 4, 7 and 9
// earlier attachments, an 'MD' bordereau numbered like the fourth carrying 5 and an 'RV' bordereau of
// another establishment carrying 3; the reversal orders (lines: account, amount, attachments, entry date):
//   1 (bordereau +0, 4 attachments, 125): DA/6061 60 (1, 10/03), DA/6061 40 (2, 20/05), DB/6061 25 (1,
//   11/03); 2 (+1, 2, 80): DA/6064 80 (2, 05/04); 3 (+2, rejected, 1, 30): DA/6061 30 (1, 02/05); 5 (+2, 0,
//   15): DA/6064 15 (no count, 20/05); 4 (+3, 1, 999): DA/6061 999, its bordereau not issued.
struct Annee {
    int serviceA = 0, serviceB = 0;
    int bordereaux[4] = {};
    int mandats = 0, autre = 0;
    int ordres[6] = {}; // by number
    int l60 = 0, l40 = 0, l25 = 0, l80 = 0, l30 = 0, l15 = 0;
};

Annee Construire(FixtureFeuillets& x, int premier) {
    Annee a;
    a.serviceA = x.Service(QStringLiteral("DA"), QStringLiteral("D"), 1);
    a.serviceB = x.Service(QStringLiteral("DB"), QStringLiteral("D"), 2);
    const int serviceC = x.Service(QStringLiteral("DC"), QStringLiteral("D"), 3);
    const int a6061 = x.Imputation(a.serviceA, QStringLiteral("6061"));
    const int a6064 = x.Imputation(a.serviceA, QStringLiteral("6064"));
    const int b6061 = x.Imputation(a.serviceB, QStringLiteral("6061"));
    x.Imputation(serviceC, QStringLiteral("6061"));
    const QDate editions[] = {QDate(2016, 3, 31), QDate(2016, 4, 30), QDate(2016, 5, 31), QDate()};
    const int anterieurs[] = {2, 4, 7, 9};
    for (int i = 0; i < 4; ++i)
        a.bordereaux[i] = x.Bordereau(premier + i, QStringLiteral("RV"), editions[i], anterieurs[i]);
    a.mandats = x.Bordereau(premier + 3, QStringLiteral("MD"), QDate(2016, 6, 30), 5);
    a.autre =
        x.Bordereau(premier + 3, QStringLiteral("rv"), QDate(2016, 6, 30), 3, QStringLiteral("0690002B"));

    int* o = a.ordres;
    o[1] = x.OrdreReversement(1, a.bordereaux[0], "125", 4);
    a.l60 = x.Reversement(o[1], a6061, "60", 1, QDate(2016, 3, 10), QStringLiteral("Avoir EDF"));
    a.l40 = x.Reversement(o[1], a6061, "40", 2, QDate(2016, 5, 20), QStringLiteral("Avoir GDF"));
    a.l25 = x.Reversement(o[1], b6061, "25", 1, QDate(2016, 3, 11), QStringLiteral("Avoir EDF"));
    o[2] = x.OrdreReversement(2, a.bordereaux[1], "80", 2);
    a.l80 = x.Reversement(o[2], a6064, "80", 2, QDate(2016, 4, 5), QStringLiteral("Avoir papeterie"));
    o[3] = x.OrdreReversement(3, a.bordereaux[2], "30", 1, true);
    a.l30 = x.Reversement(o[3], a6061, "30", 1, QDate(2016, 5, 2), QStringLiteral("Avoir eau"));
    o[5] = x.OrdreReversement(5, a.bordereaux[2], "15", 0);
    a.l15 = x.Reversement(o[5], a6064, "15", -1, QDate(2016, 5, 20), QStringLiteral("Avoir encre"));
    o[4] = x.OrdreReversement(4, a.bordereaux[3], "999", 1);
    x.Reversement(o[4], a6061, "999", 1, QDate(2016, 6, 1));
    return a;
}

class FeuilletsReversements : public TestFeuillets {
protected:
    FixtureFeuillets Preparer(bool importee, Annee& annee) {
        FixtureFeuillets x = Entrer(importee);
        annee = Construire(x, importee ? 1020 : 20);
        return x;
    }

    // The list's rows among the year's lines: "order number:amount:reference".
    static QStringList Lignes(const TdmHistoFeuillet& module, const Annee& a) {
        const QSet<int> annee{a.l60, a.l40, a.l25, a.l80, a.l30, a.l15};
        QStringList lignes;
        const TModeleGrilleFeuillet* grille = module.Grille();
        for (int ligne = 0; grille && ligne < grille->rowCount(); ++ligne)
            if (annee.contains(grille->Valeur(ligne, QStringLiteral("REVERSEMENT_ID")).toInt()))
                lignes << grille->Valeur(ligne, QStringLiteral("NO_ORDRE")).toString() + QLatin1Char(':') +
                              grille->index(ligne, 4).data().toString() + QLatin1Char(':') +
                              grille->Valeur(ligne, QStringLiteral("REFERENCE")).toString();
        return lignes;
    }

    static void Choisir(TdmHistoFeuillet& module, int reversement) {
        ChoisirLigne(module, QStringLiteral("REVERSEMENT_ID"), reversement);
    }
};

// ---- The list and its selections

class ListeReversements : public FeuilletsReversements, public ::testing::WithParamInterface<bool> {};

// One row per line of an edited order, each with its order's amount, by bordereau and order; one service
// keeps its own lines; the services offered are those with an edited line.
TEST_P(ListeReversements, UneLigneParReversementAvecLeMontantDeLOrdre) {
    Annee a;
    FixtureFeuillets x = Preparer(GetParam(), a);
    TdmHistoReversements module;
    EXPECT_EQ(module.BaseImportee(), GetParam());
    module.DefinirRequeteGrilleVisu(0, {});
    EXPECT_EQ(Lignes(module, a),
              Textes({"1:125.00:Avoir EDF", "1:125.00:Avoir GDF", "1:125.00:Avoir EDF",
                      "2:80.00:Avoir papeterie", "3:30.00:Avoir eau", "5:15.00:Avoir encre"}));
    module.DefinirRequeteGrilleVisu(1, QString::number(a.serviceB));
    EXPECT_EQ(Lignes(module, a), Textes({"1:125.00:Avoir EDF"}));
    module.DefinirRequeteGrilleVisu(1, QStringLiteral("-1"));
    EXPECT_EQ(module.Grille()->rowCount(), 0);

    QStringList services;
    for (const auto& [texte, objet] : module.RemplirValeursSelection(1))
        if (texte.contains(QLatin1String(" - Service ")))
            services << texte + QLatin1Char('=') + objet.Id;
    EXPECT_EQ(services, (QStringList{QStringLiteral("DA - Service DA=%1").arg(a.serviceA),
                                     QStringLiteral("DB - Service DB=%1").arg(a.serviceB)}));

    // The detail reads the line: its own amount, not the order's.
    module.DefinirRequeteGrilleVisu(0, {});
    Choisir(module, a.l40);
    ASSERT_EQ(module.InfosOrdreCourantInchangees(), TEtatRelecture::Inchange);
    EXPECT_EQ(Montant::depuisSql(module.ValeurInfos(QStringLiteral("MONTANT"))), M("40"));
    EXPECT_EQ(module.ValeurInfos(QStringLiteral("LIBELLE_COMPTE")).toString().section(u' ', 0, 0),
              QStringLiteral("6061"));
}

INSTANTIATE_TEST_SUITE_P(Reversements, ListeReversements, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& cas) {
                             return cas.param ? std::string("BaseImportee") : std::string("BasePrincipale");
                         });

// ---- The correction of a line's count

struct CasCorrection {
    const char* nom;
    bool importee;
    int Annee::*ligne;
    int ordre;      // its order, by number
    int bordereau;  // the index of the order's bordereau
    int nouveau;    // the count typed
    int ordreApres; // the order's count afterwards
    bool echec;     // another user holds a later bordereau: the correction fails
};

void PrintTo(const CasCorrection& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class CorrectionReversements : public FeuilletsReversements,
                               public ::testing::WithParamInterface<CasCorrection> {};

// The line takes the count typed, its order and every later 'RV' bordereau of the establishment the
// difference to the count stored (an empty one read as 0); the order's own bordereau, the earlier ones and
// the other origins and establishments stay. A correction that fails half-way leaves all three tables as
// they were.
TEST_P(CorrectionReversements, LaLigneSonOrdreEtLesBordereauxSuivants) {
    const CasCorrection& c = GetParam();
    Annee a;
    FixtureFeuillets x = Preparer(c.importee, a);
    const int ligne = a.*(c.ligne);
    const auto piecesLigne = [&] {
        return x.Entier(QStringLiteral("REVERSEMENTS"), QStringLiteral("NB_PIECES_MODIFIE"),
                        QStringLiteral("REVERSEMENT_ID"), ligne);
    };
    const auto piecesOrdre = [&] {
        return x.Entier(QStringLiteral("ORDRES_REVERSEMENT"), QStringLiteral("NB_PIECES"),
                        QStringLiteral("ORDRE_REVERSEMENT_ID"), a.ordres[c.ordre]);
    };
    const int ligneAvant = piecesLigne();
    const int ordreAvant = piecesOrdre();
    TdmHistoReversements module;
    module.DefinirRequeteGrilleVisu(0, {});
    Choisir(module, ligne);
    if (c.echec) {
        Bloquer(x.Base(), QStringLiteral("SELECT * FROM BORDEREAUX WHERE BORDEREAU_ID = %1 FOR UPDATE")
                              .arg(a.bordereaux[3]));
        EXPECT_THROW(module.EnregistrerNbPieces(c.nouveau), EDBMAJImpossible);
        Liberer();
    } else {
        EXPECT_NO_THROW(module.EnregistrerNbPieces(c.nouveau));
    }
    EXPECT_FALSE(f->Session().EnTransaction());

    const int difference = c.echec ? 0 : c.nouveau - std::max(ligneAvant, 0);
    EXPECT_EQ(piecesLigne(), c.echec ? ligneAvant : c.nouveau);
    EXPECT_EQ(piecesOrdre(), c.echec ? ordreAvant : c.ordreApres);
    const int anterieurs[] = {2, 4, 7, 9};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(x.Anterieurs(a.bordereaux[i]), anterieurs[i] + (i > c.bordereau ? difference : 0))
            << "bordereau " << i;
    EXPECT_EQ(x.Anterieurs(a.mandats), 5);
    EXPECT_EQ(x.Anterieurs(a.autre), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Reversements, CorrectionReversements,
    ::testing::Values(CasCorrection{"Relevee", false, &Annee::l60, 1, 0, 4, 7, false},
                      CasCorrection{"ReleveeBaseImportee", true, &Annee::l60, 1, 0, 4, 7, false},
                      CasCorrection{"AbaisseeBaseImportee", true, &Annee::l80, 2, 1, 0, 0, false},
                      CasCorrection{"NombreVide", false, &Annee::l15, 5, 2, 3, 3, false},
                      CasCorrection{"EchecAuMilieuBaseImportee", true, &Annee::l40, 1, 0, 6, 0, true}),
    [](const ::testing::TestParamInfo<CasCorrection>& cas) { return std::string(cas.param.nom); });

// ---- The sheets

// Every line prints with its own amount and date of its bordereau, in the order of the lines' entry dates
// within an account; a rejected order's line prints its "REJET" line with its amount, counts in the
// attachments and orders but not in the amounts. Two lines of one order in one account are two orders.
TEST_F(FeuilletsReversements, ChaqueLigneAvecSonMontantPuisLeRecapitulatif) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TdmHistoReversements module;
    const TDocumentRapport document = GenererFeuillets(module, TdmHistoReversements::Feuillets());
    EXPECT_EQ(document.nomDocument, QStringLiteral("VZ-Feuillets bud reversements"));
    const QList<LigneLue> lignes = LignesDocument(document);
    ASSERT_EQ(document.nombrePages(), 5);
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("ppmTitre")),
              QStringLiteral("FEUILLET BUDGETAIRE DES ORDRES DE REVERSEMENTS"));
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("ppdbCompte")), QStringLiteral("6061"));
    EXPECT_EQ(LignesTableau(lignes, 1),
              Textes({"31/03/2016|1|20|60.00|1|Avoir EDF", "31/05/2016|3|22|30.00|1|Avoir eau", "REJET|30.00",
                      "31/03/2016|1|20|40.00|2|Avoir GDF"}));
    EXPECT_EQ(Totaux(lignes, 1), QStringLiteral("TOTAUX DU COMPTE|100.00|4|3"));
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("pplNombreOrdres")), QStringLiteral("NOMBRE ORDRES"));
    EXPECT_EQ(LignesTableau(lignes, 2),
              Textes({"30/04/2016|2|21|80.00|2|Avoir papeterie", "31/05/2016|5|22|15.00|0|Avoir encre"}));
    EXPECT_EQ(Totaux(lignes, 2), QStringLiteral("TOTAUX DU COMPTE|95.00|2|2"));
    // The recap: no certificate column.
    EXPECT_EQ(Entete(lignes, 3, QStringLiteral("pplSousTitreRecap")),
              QStringLiteral("(ORDRES DE REVERSEMENTS)"));
    EXPECT_EQ(SansLibelle(LignesTableau(lignes, 3)), Textes({"6061|100.00|4|3", "6064|95.00|2|2"}));
    EXPECT_EQ(Totaux(lignes, 3), QStringLiteral("TOTAL DU SERVICE|DA|195.00|6|5"));
    EXPECT_EQ(LignesTableau(lignes, 4), Textes({"31/03/2016|1|20|25.00|1|Avoir EDF"}));
    EXPECT_EQ(Entete(lignes, 4, QStringLiteral("pplNumPage")), QStringLiteral("1"));
    EXPECT_EQ(Totaux(lignes, 5), QStringLiteral("TOTAL DU SERVICE|DB|25.00|1|1"));

    // One service: its sheets only.
    EXPECT_EQ(LignesTableau(LignesDocument(GenererFeuillets(module, TdmHistoReversements::Feuillets(), 1,
                                                            QString::number(a.serviceB))),
                            1),
              Textes({"31/03/2016|1|20|25.00|1|Avoir EDF"}));
}

// ---- The window

// The window of the reversals: its texts, "Un Service", and the detail of a line, whose correction
// refreshes the list.
TEST_F(FeuilletsReversements, LaFenetreEtLeDetail) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TCadreEssai cadre;
    cadre.show();
    auto* fenetre = OuvrirVisu<TfrmVisuHistoReversements>(
        QStringLiteral("Feuillets budgétaires des reversements"), fmReadWrite, voSelectionner, true);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->mmSelection->title(), QStringLiteral("Feuillets budgétaires des reversements"));
    EXPECT_EQ(fenetre->cbSelection->itemText(1), QStringLiteral("Un Service"));
    const QAbstractItemModel* modele = fenetre->DBGrid_VisuListe->model();
    EXPECT_EQ(modele->rowCount(), 6);
    QStringList titres;
    for (int colonne = 0; colonne < modele->columnCount(); ++colonne)
        if (!fenetre->DBGrid_VisuListe->isColumnHidden(colonne))
            titres << modele->headerData(colonne, Qt::Horizontal).toString();
    EXPECT_EQ(titres,
              Textes({"Date", "Bordereau", "Ordre", "Montant", "Référence", "Nb pièces justificatives"}));
    EXPECT_EQ(fenetre->ColumnToResize(), 5);

    fenetre->dsGrilleVisu->AllerA(1); // order 1, its line of 40
    QStringList champs;
    const auto vu =
        PendantLaModale<TfrmDetailHistoReversements>([&champs](TfrmDetailHistoReversements& detail) {
            champs << detail.windowTitle() << detail.edNoOrdre->text() << detail.edService->text()
                   << detail.edMontant->text() << QString::number(detail.seNbPieces->value());
            detail.seNbPieces->setValue(5);
            detail.btOK->click();
        });
    fenetre->ActionModifierExecute();
    EXPECT_TRUE(*vu);
    EXPECT_EQ(champs,
              Textes({"Modification d'un feuillet de reversement", "1", "DA - Service DA", "40.00", "2"}));
    EXPECT_EQ(fenetre->GetIdCourant(), a.l40);
    EXPECT_EQ(fenetre->Module()->ValeurCourante(QStringLiteral("NB_PIECES_MODIFIE")).toInt(), 5);
    EXPECT_EQ(x.Entier(QStringLiteral("ORDRES_REVERSEMENT"), QStringLiteral("NB_PIECES"),
                       QStringLiteral("ORDRE_REVERSEMENT_ID"), a.ordres[1]),
              7);
    cadre.ZoneMdi()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A line gone since the list was read opens no form and says so.
TEST_F(FeuilletsReversements, UneLigneDisparueNEstPasMontree) {
    Annee a;
    FixtureFeuillets x = Preparer(true, a);
    TdmHistoReversements module;
    module.DefinirRequeteGrilleVisu(0, {});
    Choisir(module, a.l25);
    x.Executer(QStringLiteral("DELETE FROM REVERSEMENTS WHERE REVERSEMENT_ID = :ID"),
               {{QStringLiteral("ID"), a.l25}});
    EnregistreurMessages messages;
    EXPECT_EQ(OuvrirDetailHistoReversements(&module, 1), mrCancel);
    EXPECT_EQ(messages.unique().texte, QStringLiteral("La ligne de l'ordre de reversement n'existe plus.\n"
                                                      "Veuillez rafraîchir votre affichage."));
    EXPECT_THROW(module.EnregistrerNbPieces(3), EDBMAJImpossible);
    EXPECT_EQ(x.Entier(QStringLiteral("ORDRES_REVERSEMENT"), QStringLiteral("NB_PIECES"),
                       QStringLiteral("ORDRE_REVERSEMENT_ID"), a.ordres[1]),
              4);
}

} // namespace
