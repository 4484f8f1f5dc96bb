// The budget sheets of revenue orders: the list and its selections, the correction of an attachment count
// and its carry to the later bordereaux, the detail form, the list window and the printed sheets, on a
// year written by hand in the yearly database and in the imported budget database of 0690003C.

#include "support/FeuilletsLus.h"
#include "support/FixtureFeuillets.h"

#include "../templates/support/CadreEssai.h"
#include "ApercuRapport.h"
#include "CEdit.h"
#include "DetailHistoRecettes.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmHistoRecettes.h"
#include "VisuHistoRecettes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString Principale = QStringLiteral("kelm2016");
const QString Importee = QStringLiteral("lurvtavo16a0690003c");
const QString EtablissementImporte = QStringLiteral("0690003C");

// The hand-made year: two revenue services (RA: accounts 7067 and 7442; RB: 7588) and an expense
// service; four 'RC' bordereaux numbered from `premier` (the last one not issued), an 'MD' bordereau
// after them and an 'RC' bordereau of another establishment; seven orders:
//   1 (bordereau +0, 2 attachments) entries of 100 on RA/7067 and 50 on RA/7442;
//   2 (+0, 1) 200 on RA/7067, 30 of which certificate n° 5 (15/04) moves to RB/7588;
//   3 (+1, 3) a memoir of 80 on RA/7442;   4 (+1, 1) a correction of 20 of that memoir;
//   5 (+2, 2) an external invoice of 60 on RB/7588;   6 (+2, 1) 40 on RA/7067, rejected;
//   7 (+3, 1) 999 on RA/7067, its bordereau not issued.
// The bordereaux carry 5, 8, 12 and 15 earlier attachments, the 'MD' one 3, the other establishment's 7.
struct Annee {
    int serviceA = 0, serviceB = 0;
    int bordereaux[4] = {};
    int mandats = 0, autre = 0;
    int ordres[8] = {}; // by number
};

Annee Construire(FixtureFeuillets& x, int premier) {
    Annee a;
    a.serviceA = x.Service(QStringLiteral("RA"), QStringLiteral("R"), 1);
    a.serviceB = x.Service(QStringLiteral("RB"), QStringLiteral("r"), 2);
    x.Service(QStringLiteral("DA"), QStringLiteral("D"), 1);
    const int a7067 = x.Imputation(a.serviceA, QStringLiteral("7067"));
    const int a7442 = x.Imputation(a.serviceA, QStringLiteral("7442"));
    const int b7588 = x.Imputation(a.serviceB, QStringLiteral("7588"));
    const QDate editions[] = {QDate(2016, 3, 31), QDate(2016, 4, 30), QDate(2016, 5, 31), QDate()};
    const int anterieurs[] = {5, 8, 12, 15};
    for (int i = 0; i < 4; ++i)
        a.bordereaux[i] = x.Bordereau(premier + i, i == 3 ? QStringLiteral("rc") : QStringLiteral("RC"),
                                      editions[i], anterieurs[i]);
    a.mandats = x.Bordereau(premier + 4, QStringLiteral("MD"), QDate(2016, 6, 30), 3);
    a.autre =
        x.Bordereau(premier + 5, QStringLiteral("RC"), QDate(2016, 6, 30), 7, QStringLiteral("0690002B"));

    int* o = a.ordres;
    o[1] = x.OrdreRecettes(1, a.bordereaux[0], "150", 2);
    x.Recette(o[1], {{a7067, "100"}, {a7442, "50"}});
    o[2] = x.OrdreRecettes(2, a.bordereaux[0], "200", 1);
    const auto [saisie, imputations] = x.Recette(o[2], {{a7067, "200"}});
    x.CertificatRecette(saisie, imputations.front(), b7588, "30", 5, QDate(2016, 4, 15));
    o[3] = x.OrdreRecettes(3, a.bordereaux[1], "80", 3);
    const int memoire = x.Memoire(o[3], a7442, "80");
    o[4] = x.OrdreRecettes(4, a.bordereaux[1], "20", 1);
    x.RectifMemoire(memoire, o[4], "20");
    o[5] = x.OrdreRecettes(5, a.bordereaux[2], "60", 2);
    x.FactureExt(o[5], b7588, "60");
    o[6] = x.OrdreRecettes(6, a.bordereaux[2], "40", 1, true);
    x.Recette(o[6], {{a7067, "40"}});
    o[7] = x.OrdreRecettes(7, a.bordereaux[3], "999", 1);
    x.Recette(o[7], {{a7067, "999"}});
    return a;
}

class FeuilletsRecettes : public TestFeuillets {
protected:
    // The establishment of a test and its year (in the imported database, its bordereaux numbered far
    // above the demo's).
    FixtureFeuillets Preparer(bool importee, Annee& annee) {
        FixtureFeuillets x = Entrer(importee);
        annee = Construire(x, importee ? 1010 : 10);
        return x;
    }

    // The list's rows among the year's orders: "order number/source".
    static QStringList Lignes(const TdmHistoFeuillet& module, const Annee& a) {
        QStringList lignes;
        const TModeleGrilleFeuillet* grille = module.Grille();
        for (int ligne = 0; grille && ligne < grille->rowCount(); ++ligne) {
            const int id = grille->Valeur(ligne, QStringLiteral("ORDRE_RECETTES_ID")).toInt();
            for (int numero = 1; numero <= 7; ++numero)
                if (a.ordres[numero] == id)
                    lignes << QStringLiteral("%1/%2").arg(numero).arg(
                        grille->Valeur(ligne, QStringLiteral("SOURCE")).toInt());
        }
        return lignes;
    }

    // Makes the order of that number the module's current row.
    static void Choisir(TdmHistoFeuillet& module, int id) {
        const TModeleGrilleFeuillet* grille = module.Grille();
        for (int ligne = 0; ligne < grille->rowCount(); ++ligne)
            if (grille->Valeur(ligne, QStringLiteral("ORDRE_RECETTES_ID")).toInt() == id)
                return module.DefinirLigneCourante(ligne);
        ADD_FAILURE() << "order " << id << " not listed";
    }
};

// ---- The list and its selections, in the yearly database and in the imported one

class ListeRecettes : public FeuilletsRecettes, public ::testing::WithParamInterface<bool> {};

TEST_P(ListeRecettes, ParServiceEtParBordereau) {
    Annee a;
    FixtureFeuillets x = Preparer(GetParam(), a);
    TdmHistoRecettes module;
    EXPECT_EQ(module.BaseImportee(), GetParam());

    // Every issued order once per source, by bordereau and number; the order of a bordereau not issued
    // is left out.
    module.DefinirRequeteGrilleVisu(0, {});
    EXPECT_EQ(Lignes(module, a), Textes({"1/1", "2/1", "3/2", "4/3", "5/4", "6/1"}));
    // One service: the orders imputed to it; a certificate's new imputation is no source of its own.
    module.DefinirRequeteGrilleVisu(1, QString::number(a.serviceA));
    EXPECT_EQ(Lignes(module, a), Textes({"1/1", "2/1", "3/2", "4/3", "6/1"}));
    module.DefinirRequeteGrilleVisu(1, QString::number(a.serviceB));
    EXPECT_EQ(Lignes(module, a), Textes({"5/4"}));
    module.DefinirRequeteGrilleVisu(1, QStringLiteral("-1"));
    EXPECT_EQ(module.Grille()->rowCount(), 0);
    EXPECT_EQ(module.GetIdCourant(), -1);

    // The revenue services of the establishment, whatever their case; not its expense service.
    QStringList services;
    for (const auto& [texte, objet] : module.RemplirValeursSelection(1))
        if (texte.startsWith(u'R') && texte.contains(QLatin1String(" - Service ")))
            services << texte + QLatin1Char('=') + objet.Id;
    EXPECT_EQ(services, (QStringList{QStringLiteral("RA - Service RA=%1").arg(a.serviceA),
                                     QStringLiteral("RB - Service RB=%1").arg(a.serviceB)}));
    EXPECT_TRUE(module.RemplirValeursSelection(0).isEmpty());

    // The list's texts: dates and amounts in the session's formats.
    module.DefinirRequeteGrilleVisu(1, QString::number(a.serviceB));
    const TModeleGrilleFeuillet& grille = *module.Grille();
    EXPECT_TRUE(grille.Cachee(0) && grille.Cachee(1));
    QStringList textes;
    for (int colonne = 2; colonne < grille.columnCount(); ++colonne)
        textes << grille.headerData(colonne, Qt::Horizontal).toString() + QLatin1Char('=') +
                      grille.index(0, colonne).data().toString();
    const QString bordereau = QString::number(GetParam() ? 1012 : 12);
    EXPECT_EQ(textes,
              Textes({"Date=31/05/2016", "Bordereau=", "Ordre=5", "Montant=60.00",
                      "Référence opération=Titre 5", "Nb pièces justificatives=2"})
                  .replaceInStrings(QStringLiteral("Bordereau="), QStringLiteral("Bordereau=") + bordereau));
}

INSTANTIATE_TEST_SUITE_P(Recettes, ListeRecettes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& cas) {
                             return cas.param ? std::string("BaseImportee") : std::string("BasePrincipale");
                         });

// ---- The correction of an attachment count

enum class TCas { Relevee, Abaissee, EchecAuMilieu, ModifieeEntreTemps, Disparue, ValidationRefusee };

struct CasCorrection {
    const char* nom;
    bool importee;
    TCas cas;
    int ordre;   // the order corrected, by number
    int nouveau; // the count typed
    int attendu; // the order's count afterwards
    int report;  // what the later bordereaux carry more afterwards
};

void PrintTo(const CasCorrection& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class CorrectionRecettes : public FeuilletsRecettes, public ::testing::WithParamInterface<CasCorrection> {};

TEST_P(CorrectionRecettes, StockeeEtReporteeOuRienNeChange) {
    const CasCorrection& c = GetParam();
    Annee a;
    FixtureFeuillets x = Preparer(c.importee, a);
    const int ordre = a.ordres[c.ordre];
    TdmHistoRecettes module;
    module.DefinirRequeteGrilleVisu(0, {});
    Choisir(module, ordre);
    const QString table = QStringLiteral("ORDRES_RECETTES");
    const auto pieces = [&] {
        return x.Entier(table, QStringLiteral("NB_PIECES_MODIFIE"), QStringLiteral("ORDRE_RECETTES_ID"),
                        ordre);
    };

    TEtatRelecture attenduRelecture = TEtatRelecture::Inchange;
    switch (c.cas) {
    case TCas::EchecAuMilieu: {
        // Another user holds a later bordereau: the carry waits, then fails after the order's update.
        Bloquer(x.Base(), QStringLiteral("SELECT * FROM BORDEREAUX WHERE BORDEREAU_ID = %1 FOR UPDATE")
                              .arg(a.bordereaux[2]));
        break;
    }
    case TCas::ModifieeEntreTemps:
        x.Executer(
            QStringLiteral("UPDATE ORDRES_RECETTES SET NB_PIECES_MODIFIE = 3 WHERE ORDRE_RECETTES_ID = :ID"),
            {{QStringLiteral("ID"), ordre}});
        attenduRelecture = TEtatRelecture::Modifie;
        break;
    case TCas::Disparue:
        x.Executer(QStringLiteral("DELETE FROM ORDRES_RECETTES WHERE ORDRE_RECETTES_ID = :ID"),
                   {{QStringLiteral("ID"), ordre}});
        attenduRelecture = TEtatRelecture::Introuvable;
        break;
    case TCas::ValidationRefusee:
        f->Executer(QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = 1"));
        break;
    case TCas::Relevee:
    case TCas::Abaissee:
        break;
    }
    EXPECT_EQ(module.InfosOrdreCourantInchangees(), attenduRelecture);

    const bool echec =
        c.cas == TCas::EchecAuMilieu || c.cas == TCas::Disparue || c.cas == TCas::ValidationRefusee;
    if (c.cas == TCas::ValidationRefusee) {
        EXPECT_THROW(module.EnregistrerNbPieces(c.nouveau), EConcurrence);
    } else if (echec) {
        EXPECT_THROW(module.EnregistrerNbPieces(c.nouveau), EDBMAJImpossible);
    } else {
        EXPECT_NO_THROW(module.EnregistrerNbPieces(c.nouveau));
    }
    EXPECT_FALSE(f->Session().EnTransaction());
    Liberer();

    if (c.cas != TCas::Disparue) {
        EXPECT_EQ(pieces(), c.attendu);
    }
    // The order's own bordereau and the earlier ones keep their carry; the later ones of its origin and
    // establishment move by the difference to the count stored, whatever their case or issue; no other.
    const int numero = c.ordre <= 2 ? 0 : c.ordre <= 4 ? 1 : 2;
    const int anterieurs[] = {5, 8, 12, 15};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(x.Anterieurs(a.bordereaux[i]), anterieurs[i] + (i > numero ? c.report : 0))
            << "bordereau " << i;
    EXPECT_EQ(x.Anterieurs(a.mandats), 3);
    EXPECT_EQ(x.Anterieurs(a.autre), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Recettes, CorrectionRecettes,
    ::testing::Values(
        CasCorrection{"Relevee", false, TCas::Relevee, 2, 4, 4, 3},
        CasCorrection{"ReleveeBaseImportee", true, TCas::Relevee, 2, 4, 4, 3},
        CasCorrection{"AbaisseeBaseImportee", true, TCas::Abaissee, 3, 1, 1, -2},
        CasCorrection{"EchecAuMilieu", false, TCas::EchecAuMilieu, 2, 4, 1, 0},
        CasCorrection{"EchecAuMilieuBaseImportee", true, TCas::EchecAuMilieu, 2, 4, 1, 0},
        CasCorrection{"ModifieeEntreTemps", false, TCas::ModifieeEntreTemps, 2, 5, 5, 2},
        CasCorrection{"ModifieeEntreTempsBaseImportee", true, TCas::ModifieeEntreTemps, 2, 5, 5, 2},
        CasCorrection{"Disparue", false, TCas::Disparue, 2, 4, 0, 0},
        CasCorrection{"ValidationRefusee", false, TCas::ValidationRefusee, 2, 4, 1, 0},
        CasCorrection{"ValidationRefuseeBaseImportee", true, TCas::ValidationRefusee, 2, 4, 1, 0}),
    [](const ::testing::TestParamInfo<CasCorrection>& cas) { return std::string(cas.param.nom); });

// ---- Two runs on the same order, and the two connections of an imported database

// Another run stores a count between this run's reading and its save: the save is refused whichever
// database holds the order, nothing is overwritten nor carried; with nobody in between it is saved. The
// count the user saw is the detail's re-read, else the list's.
struct CasDeuxSessions {
    const char* nom;
    bool importee;
    bool relire; // the detail's re-read before the save
    int autre;   // the count the other run stores; -1: nobody writes
};

void PrintTo(const CasDeuxSessions& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class DeuxSessionsRecettes : public FeuilletsRecettes,
                             public ::testing::WithParamInterface<CasDeuxSessions> {};

TEST_P(DeuxSessionsRecettes, LaDeuxiemeSauvegardeEstRefusee) {
    const CasDeuxSessions& c = GetParam();
    Annee a;
    FixtureFeuillets x = Preparer(c.importee, a);
    const int ordre = a.ordres[2];
    TdmHistoRecettes module;
    module.DefinirRequeteGrilleVisu(0, {});
    Choisir(module, ordre);
    if (c.relire) {
        ASSERT_EQ(module.InfosOrdreCourantInchangees(), TEtatRelecture::Inchange);
    }
    if (c.autre >= 0)
        x.Executer(QStringLiteral(
                       "UPDATE ORDRES_RECETTES SET NB_PIECES_MODIFIE = :NB WHERE ORDRE_RECETTES_ID = :ID"),
                   {{QStringLiteral("NB"), c.autre}, {QStringLiteral("ID"), ordre}});

    if (c.autre >= 0)
        EXPECT_THROW(module.EnregistrerNbPieces(4), EConcurrence);
    else
        EXPECT_NO_THROW(module.EnregistrerNbPieces(4));
    EXPECT_FALSE(f->Session().EnTransaction());

    EXPECT_EQ(x.Entier(QStringLiteral("ORDRES_RECETTES"), QStringLiteral("NB_PIECES_MODIFIE"),
                       QStringLiteral("ORDRE_RECETTES_ID"), ordre),
              c.autre >= 0 ? c.autre : 4);
    const int report = c.autre >= 0 ? 0 : 3;
    const int anterieurs[] = {5, 8 + report, 12 + report, 15 + report};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(x.Anterieurs(a.bordereaux[i]), anterieurs[i]) << "bordereau " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Recettes, DeuxSessionsRecettes,
    ::testing::Values(CasDeuxSessions{"AutreSession", false, true, 3},
                      CasDeuxSessions{"AutreSessionBaseImportee", true, true, 3},
                      CasDeuxSessions{"AutreSessionSansRelecture", false, false, 3},
                      CasDeuxSessions{"AutreSessionSansRelectureBaseImportee", true, false, 0},
                      CasDeuxSessions{"Personne", false, true, -1},
                      CasDeuxSessions{"PersonneBaseImportee", true, true, -1}),
    [](const ::testing::TestParamInfo<CasDeuxSessions>& cas) { return std::string(cas.param.nom); });

// The save refused for another run's change is said and logged; the form stays open with the count typed.
TEST_F(FeuilletsRecettes, UneSauvegardeRefuseeGardeLaSaisie) {
    Annee a;
    FixtureFeuillets x = Preparer(true, a);
    const int ordre = a.ordres[2];
    TdmHistoRecettes module;
    module.DefinirRequeteGrilleVisu(0, {});
    Choisir(module, ordre);
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    int saisie = -1;
    bool ouvert = false;
    const auto vu = PendantLaModale<TfrmDetailHistoRecettes>([&](TfrmDetailHistoRecettes& detail) {
        detail.seNbPieces->setValue(6);
        x.Executer(
            QStringLiteral("UPDATE ORDRES_RECETTES SET NB_PIECES_MODIFIE = 3 WHERE ORDRE_RECETTES_ID = :ID"),
            {{QStringLiteral("ID"), ordre}});
        detail.btOK->click();
        ouvert = detail.isVisible() && detail.btOK->isEnabled();
        saisie = detail.seNbPieces->value();
        detail.btCancel->click();
    });
    EXPECT_EQ(OuvrirDetailHistoRecettes(&module, 1), mrCancel);
    EXPECT_TRUE(*vu);
    EXPECT_TRUE(ouvert);
    EXPECT_EQ(saisie, 6);
    const QString texte = EConcurrence().Message();
    EXPECT_EQ(messages.unique().texte, texte);
    EXPECT_EQ(journal.unique().Texte, QStringLiteral("TAVO : ") + texte);
    EXPECT_EQ(x.Entier(QStringLiteral("ORDRES_RECETTES"), QStringLiteral("NB_PIECES_MODIFIE"),
                       QStringLiteral("ORDRE_RECETTES_ID"), ordre),
              3);
    EXPECT_EQ(x.Anterieurs(a.bordereaux[1]), 8);
}

// What runs between the two commits of a correction, for one test.
class EtapeEntreValidations {
public:
    explicit EtapeEntreValidations(std::function<void()> etape) {
        InstallerEntreValidations(std::move(etape));
    }
    ~EtapeEntreValidations() { InstallerEntreValidations({}); }
};

// On an imported database the session's transaction stores nothing of the correction and is committed
// first; the imported database's commit stores it. A failure between the two leaves both databases as
// they were, both connections out of their transactions, and the correction made again is stored and
// carried once.
TEST_F(FeuilletsRecettes, UnEchecEntreLesDeuxValidationsNeStockeRien) {
    Annee a;
    FixtureFeuillets x = Preparer(true, a);
    const int ordre = a.ordres[2];
    const auto pieces = [&] {
        return x.Entier(QStringLiteral("ORDRES_RECETTES"), QStringLiteral("NB_PIECES_MODIFIE"),
                        QStringLiteral("ORDRE_RECETTES_ID"), ordre);
    };
    const auto enTransaction = [](QSqlDatabase connexion) {
        QSqlQuery requete(connexion);
        return requete.exec(QStringLiteral("SELECT @@in_transaction")) && requete.next() &&
               requete.value(0).toInt() == 1;
    };
    TdmHistoRecettes module;
    module.DefinirRequeteGrilleVisu(0, {});
    Choisir(module, ordre);
    ASSERT_EQ(module.InfosOrdreCourantInchangees(), TEtatRelecture::Inchange);

    bool vu = false;
    {
        const EtapeEntreValidations echec([&] {
            vu = true;
            EXPECT_FALSE(f->Session().EnTransaction());
            EXPECT_TRUE(enTransaction(f->Session().MyDatabaseTavo()));
            EXPECT_EQ(pieces(), 1);
            throw Exception(QStringLiteral("Connexion perdue"));
        });
        EXPECT_THROW(module.EnregistrerNbPieces(4), Exception);
    }
    EXPECT_TRUE(vu);
    EXPECT_FALSE(f->Session().EnTransaction());
    EXPECT_FALSE(enTransaction(f->Session().MyDatabaseTavo()));
    EXPECT_EQ(pieces(), 1);
    const int anterieurs[] = {5, 8, 12, 15};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(x.Anterieurs(a.bordereaux[i]), anterieurs[i]) << "bordereau " << i;

    EXPECT_NO_THROW(module.EnregistrerNbPieces(4));
    EXPECT_EQ(pieces(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(x.Anterieurs(a.bordereaux[i]), anterieurs[i] + (i > 0 ? 3 : 0)) << "bordereau " << i;
}

// ---- The sheets

TEST_F(FeuilletsRecettes, UnFeuilletParServiceEtComptePuisLeRecapitulatif) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TdmHistoRecettes module;
    TEditionFeuillets edition(TdmHistoRecettes::Feuillets());
    module.DefinirRequeteEdition(0, {});
    module.OuvrirEdition();
    edition.DefinirSource(module.tqEdition);
    const TDocumentRapport document = edition.Generer();
    EXPECT_EQ(document.nomDocument, QStringLiteral("VZ-Feuillets bud recettes"));
    const QList<LigneLue> lignes = LignesDocument(document);
    ASSERT_EQ(document.nombrePages(), 5);

    // Service RA, account 7067: the entries of orders 1 and 2, the certificate's amount leaving the
    // account (no date, numbers nor attachments), the rejected order 6 and its "REJET" line. The total
    // leaves the rejected order out; its attachments and the order still count.
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("ppdbService")), QStringLiteral("RA"));
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("ppdbCompte")), QStringLiteral("7067"));
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("pplNumPage")), QStringLiteral("1"));
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("ppmTitre")),
              QStringLiteral("FEUILLET BUDGETAIRE DES ORDRES DE RECETTES"));
    EXPECT_EQ(
        LignesTableau(lignes, 1),
        Textes({"31/03/2016|1|10|100.00|2|Titre 1", "31/03/2016|2|10|200.00|1|Titre 2",
                "-|-|-|-30.00|-|CERT. REIMPUTATION N°5", "31/05/2016|6|12|40.00|1|Titre 6", "REJET|-40.00"}));
    EXPECT_EQ(Totaux(lignes, 1), QStringLiteral("TOTAUX DU COMPTE|270.00|4|3|0"));

    // Account 7442: the other entry of order 1, the memoir of order 3 and its correction, order 4.
    EXPECT_EQ(Entete(lignes, 2, QStringLiteral("ppdbCompte")), QStringLiteral("7442"));
    EXPECT_EQ(Entete(lignes, 2, QStringLiteral("pplNumPage")), QStringLiteral("2"));
    EXPECT_EQ(LignesTableau(lignes, 2),
              Textes({"31/03/2016|1|10|50.00|2|Titre 1", "30/04/2016|3|11|80.00|3|Titre 3",
                      "30/04/2016|4|11|20.00|1|Titre 4"}));
    EXPECT_EQ(Totaux(lignes, 2), QStringLiteral("TOTAUX DU COMPTE|150.00|6|3|0"));

    // The service's recap goes on with the page numbers.
    EXPECT_EQ(Entete(lignes, 3, QStringLiteral("pplNumPage")), QStringLiteral("3"));
    EXPECT_EQ(Entete(lignes, 3, QStringLiteral("pplServiceRecap")), QStringLiteral("RA"));
    EXPECT_EQ(Entete(lignes, 3, QStringLiteral("pplSousTitreRecap")), QStringLiteral("(ORDRES DE RECETTES)"));
    const QString libelle7067 =
        f->Valeur(QStringLiteral("SELECT LIBELLE FROM COMPTES_REFERENCES WHERE NUMERO = '7067'")).toString();
    EXPECT_EQ(LignesTableau(lignes, 3).size(), 2);
    EXPECT_TRUE(LignesTableau(lignes, 3).value(0).startsWith(QStringLiteral("7067|") + libelle7067 +
                                                             QStringLiteral("|270.00|4|3|0")));
    EXPECT_TRUE(LignesTableau(lignes, 3).value(1).endsWith(QStringLiteral("|150.00|6|3|0")));
    EXPECT_EQ(Totaux(lignes, 3), QStringLiteral("TOTAL DU SERVICE|RA|420.00|10|6|0"));

    // Service RB restarts the page numbers: the certificate's amount reaching 7588 (dated by the
    // certificate, counted as a certificate) and the external invoice of order 5.
    EXPECT_EQ(Entete(lignes, 4, QStringLiteral("ppdbService")), QStringLiteral("RB"));
    EXPECT_EQ(Entete(lignes, 4, QStringLiteral("pplNumPage")), QStringLiteral("1"));
    EXPECT_EQ(LignesTableau(lignes, 4),
              Textes({"15/04/2016|-|-|30.00|0|CERT. REIMPUTATION N°5", "31/05/2016|5|12|60.00|2|Titre 5"}));
    EXPECT_EQ(Totaux(lignes, 4), QStringLiteral("TOTAUX DU COMPTE|90.00|2|1|1"));
    EXPECT_EQ(Entete(lignes, 5, QStringLiteral("pplNumPage")), QStringLiteral("2"));
    EXPECT_EQ(Totaux(lignes, 5), QStringLiteral("TOTAL DU SERVICE|RB|90.00|2|1|1"));

    // One service: its sheets and its recap only.
    module.DefinirRequeteEdition(1, QString::number(a.serviceB));
    module.OuvrirEdition();
    edition.DefinirSource(module.tqEdition);
    const QList<LigneLue> service = LignesDocument(edition.Generer());
    EXPECT_EQ(Entete(service, 1, QStringLiteral("ppdbService")), QStringLiteral("RB"));
    EXPECT_EQ(Totaux(service, 2), QStringLiteral("TOTAL DU SERVICE|RB|90.00|2|1|1"));
    EXPECT_EQ(Entete(service, 3, QStringLiteral("ppdbService")), QStringLiteral("-"));
}

// The header names the establishment; an annex budget names itself so and its support.
TEST_F(FeuilletsRecettes, LEnteteNommeLEtablissement) {
    TEditionFeuillets edition(TdmHistoRecettes::Feuillets());
    for (const auto& [etablissement, libelle, support] :
         {std::tuple{QStringLiteral("0690001A"), QStringLiteral("Etablissement : "), QStringLiteral("-")},
          std::tuple{QStringLiteral("0690004D"), QStringLiteral("Budget annexe : "),
                     QStringLiteral("0690001A")}}) {
        f->Entrer(etablissement);
        TdmHistoRecettes module;
        module.DefinirRequeteEdition(0, {});
        module.OuvrirEdition();
        edition.DefinirSource(module.tqEdition);
        const QList<LigneLue> lignes = LignesDocument(edition.Generer());
        EXPECT_EQ(Entete(lignes, 1, QStringLiteral("pplLibEtab")), libelle);
        EXPECT_EQ(Entete(lignes, 1, QStringLiteral("pplNumEtab")), etablissement);
        EXPECT_EQ(Entete(lignes, 1, QStringLiteral("pplNumEtabSupport")), support);
        EXPECT_EQ(Entete(lignes, 1, QStringLiteral("pplExercice")), QString::number(AnneeExercice));
    }
}

// ---- The detail form

TEST_F(FeuilletsRecettes, LeDetailEnVisualisationMontreSansRienChanger) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TdmHistoRecettes module;
    module.DefinirRequeteGrilleVisu(0, {});
    Choisir(module, a.ordres[2]);
    QStringList champs;
    const auto vu = PendantLaModale<TfrmDetailHistoRecettes>([&champs](TfrmDetailHistoRecettes& detail) {
        champs << detail.windowTitle() << detail.EdNoBordereau->text() << detail.edNoOrdre->text()
               << detail.edService->text() << detail.edCompte->text().section(u' ', 0, 0)
               << detail.edNatureOperation->text() << detail.edMontant->text()
               << QString::number(detail.seNbPieces->value());
        EXPECT_FALSE(detail.seNbPieces->isEnabled());
        EXPECT_TRUE(detail.btOK->isHidden());
        EXPECT_EQ(detail.btCancel->text(), QStringLiteral("Fermer"));
        QTest::keyClick(&detail, Qt::Key_Escape);
    });
    EXPECT_EQ(OuvrirDetailHistoRecettes(&module, 2), mrCancel);
    EXPECT_TRUE(*vu);
    EXPECT_EQ(champs, Textes({"Visualisation d'un feuillet de recette", "10", "2", "RA - Service RA", "7067",
                              "Titre 2", "200.00", "1"}));
    EXPECT_EQ(OuvrirDetailHistoRecettes(&module, 3), mrCancel);
    EXPECT_EQ(OuvrirDetailHistoRecettes(nullptr, 1), mrCancel);
}

// A count changed since the list was read is shown only when the user wants it; the correction then
// carries the difference to the stored count.
TEST_F(FeuilletsRecettes, LeDetailDemandeAvantDeMontrerUnNombreChange) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TdmHistoRecettes module;
    module.DefinirRequeteGrilleVisu(0, {});
    Choisir(module, a.ordres[2]);
    x.Executer(
        QStringLiteral("UPDATE ORDRES_RECETTES SET NB_PIECES_MODIFIE = 3 WHERE ORDRE_RECETTES_ID = :ID"),
        {{QStringLiteral("ID"), a.ordres[2]}});
    EnregistreurMessages messages;
    messages.repondre({mrNo});
    EXPECT_EQ(OuvrirDetailHistoRecettes(&module, 1), mrCancel);
    const MessageAffiche question = messages.unique();
    EXPECT_EQ(question.texte, QStringLiteral("L'ordre de recette a été modifié !\nVoulez-vous éditer ses "
                                             "nouvelles valeurs\u00a0?"));
    EXPECT_EQ(question.type, mtWarning);
    EXPECT_EQ(question.boutons, mbYes | mbNo);

    messages.vider();
    messages.repondre({mrYes});
    int affiche = -1;
    const auto vu = PendantLaModale<TfrmDetailHistoRecettes>([&affiche](TfrmDetailHistoRecettes& detail) {
        affiche = detail.seNbPieces->value();
        EXPECT_EQ(detail.windowTitle(), QStringLiteral("Modification d'un feuillet de recette"));
        detail.seNbPieces->setValue(6);
        detail.btOK->click();
    });
    EXPECT_EQ(OuvrirDetailHistoRecettes(&module, 1), mrOk);
    EXPECT_TRUE(*vu);
    EXPECT_EQ(affiche, 3);
    EXPECT_EQ(x.Entier(QStringLiteral("ORDRES_RECETTES"), QStringLiteral("NB_PIECES_MODIFIE"),
                       QStringLiteral("ORDRE_RECETTES_ID"), a.ordres[2]),
              6);
    EXPECT_EQ(x.Anterieurs(a.bordereaux[1]), 8 + 3);
}

// An order gone since the list was read opens no form; one gone while the form is open is not saved, and
// the form then only lets the user cancel.
TEST_F(FeuilletsRecettes, UnOrdreDisparuNEstNiMontreNiEnregistre) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TdmHistoRecettes module;
    module.DefinirRequeteGrilleVisu(0, {});
    const auto supprimer = [&x](int ordre) {
        x.Executer(QStringLiteral("DELETE FROM ORDRES_RECETTES WHERE ORDRE_RECETTES_ID = :ID"),
                   {{QStringLiteral("ID"), ordre}});
    };
    EnregistreurMessages messages;
    Choisir(module, a.ordres[3]);
    supprimer(a.ordres[3]);
    EXPECT_EQ(OuvrirDetailHistoRecettes(&module, 1), mrCancel);
    EXPECT_EQ(messages.unique().texte,
              QStringLiteral("L'ordre de recette n'existe plus.\nVeuillez rafraîchir votre affichage."));

    messages.vider();
    Choisir(module, a.ordres[2]);
    bool okActif = true;
    const auto vu = PendantLaModale<TfrmDetailHistoRecettes>([&](TfrmDetailHistoRecettes& detail) {
        supprimer(a.ordres[2]);
        detail.seNbPieces->setValue(4);
        detail.btOK->click();
        okActif = detail.btOK->isEnabled();
        EXPECT_TRUE(detail.isVisible());
        detail.btCancel->click();
    });
    EXPECT_EQ(OuvrirDetailHistoRecettes(&module, 1), mrCancel);
    EXPECT_TRUE(*vu);
    EXPECT_FALSE(okActif);
    EXPECT_EQ(
        messages.unique().texte,
        QStringLiteral("Les informations que vous manipulez ont été modifiées par un autre utilisateur et "
                       "ne peuvent pas être sauvegardées.Veuillez annuler votre saisie et rafraîchir votre "
                       "affichage"));
    EXPECT_EQ(x.Anterieurs(a.bordereaux[1]), 8);
    EXPECT_FALSE(f->Session().EnTransaction());
}

// A commit the journal refuses is said with its own text and logged; the form stays open to try again.
TEST_F(FeuilletsRecettes, UneValidationRefuseeLaisseLeDetailOuvert) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TdmHistoRecettes module;
    module.DefinirRequeteGrilleVisu(0, {});
    Choisir(module, a.ordres[2]);
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    f->Executer(QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = 1"));
    bool ouvert = false;
    const auto vu = PendantLaModale<TfrmDetailHistoRecettes>([&](TfrmDetailHistoRecettes& detail) {
        detail.seNbPieces->setValue(4);
        detail.btOK->click();
        ouvert = detail.isVisible() && detail.btOK->isEnabled();
        detail.btCancel->click();
    });
    EXPECT_EQ(OuvrirDetailHistoRecettes(&module, 1), mrCancel);
    f->Executer(QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = NULL"));
    EXPECT_TRUE(*vu);
    EXPECT_TRUE(ouvert);
    const QString texte = EConcurrence().Message();
    EXPECT_EQ(messages.unique().texte, texte);
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Texte, QStringLiteral("TAVO : ") + texte);
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TfrmDetailHistoRecettes.btOKClick"));
    EXPECT_EQ(x.Entier(QStringLiteral("ORDRES_RECETTES"), QStringLiteral("NB_PIECES_MODIFIE"),
                       QStringLiteral("ORDRE_RECETTES_ID"), a.ordres[2]),
              1);
}

// ---- The list window

class FenetreRecettes : public FeuilletsRecettes {
protected:
    void SetUp() override {
        FeuilletsRecettes::SetUp();
        cadre = std::make_unique<TCadreEssai>();
        cadre->show();
    }

    void TearDown() override {
        cadre->ZoneMdi()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cadre.reset();
        FeuilletsRecettes::TearDown();
    }

    static TfrmVisuHistoRecettes* Ouvrir(TFormMode niveau) {
        return OuvrirVisu<TfrmVisuHistoRecettes>(QStringLiteral("Feuillets budgétaires des recettes"), niveau,
                                                 voSelectionner, true);
    }

    static int Lignes(const TfrmVisuHistoRecettes& fenetre) {
        return fenetre.DBGrid_VisuListe->model()->rowCount();
    }

    std::unique_ptr<TCadreEssai> cadre;
};

TEST_F(FenetreRecettes, UneFenetreQueLeNiveauGouverne) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TfrmVisuHistoRecettes* fenetre = Ouvrir(fmReadOnly);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Feuillets budgétaires des recettes"));
    EXPECT_EQ(Lignes(*fenetre), 6);
    // Read-only: no correction, but viewing and printing.
    EXPECT_FALSE(fenetre->ActionModifier->isVisible());
    EXPECT_TRUE(fenetre->ActionVisualiser->isEnabled());
    EXPECT_TRUE(fenetre->ActionImprimer->isEnabled());
    // Nothing is added or deleted here.
    EXPECT_EQ(fenetre->sbtnAjouter, nullptr);
    EXPECT_FALSE(fenetre->mmSelection->actions().contains(fenetre->ActionAjouter));
    EXPECT_FALSE(fenetre->PopupMenu->actions().contains(fenetre->ActionSupprimer));
    EXPECT_EQ(fenetre->mmSelection->title(), QStringLiteral("Feuillets budgétaires des recettes"));
    EXPECT_EQ(Ouvrir(fmReadWrite), fenetre);
    EXPECT_EQ(cadre->ZoneMdi()->subWindowList().size(), 1);

    cadre->ZoneMdi()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_TRUE(fenetre->ActionModifier->isVisible() && fenetre->ActionModifier->isEnabled());
    // The headers of the list, the hidden keys and the reference that takes the free width.
    const QAbstractItemModel* modele = fenetre->DBGrid_VisuListe->model();
    QStringList titres;
    for (int colonne = 0; colonne < modele->columnCount(); ++colonne)
        if (!fenetre->DBGrid_VisuListe->isColumnHidden(colonne))
            titres << modele->headerData(colonne, Qt::Horizontal).toString();
    EXPECT_EQ(titres, Textes({"Date", "Bordereau", "Ordre", "Montant", "Référence opération",
                              "Nb pièces justificatives"}));
    EXPECT_EQ(fenetre->ColumnToResize(), 6);
}

TEST_F(FenetreRecettes, ToutOuUnService) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TfrmVisuHistoRecettes* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->cbSelection->count(), 2);
    EXPECT_EQ(fenetre->cbSelection->itemText(1), QStringLiteral("Un service"));
    fenetre->cbSelection->setCurrentIndex(1);
    EXPECT_TRUE(fenetre->cbSearch->isVisibleTo(fenetre));
    EXPECT_FALSE(fenetre->cbSearch->isEditable());
    EXPECT_EQ(fenetre->cbSearch->currentText(), QStringLiteral("RA - Service RA"));
    EXPECT_EQ(Lignes(*fenetre), 5);
    fenetre->cbSearch->setCurrentIndex(1);
    EXPECT_EQ(fenetre->CleService(), QString::number(a.serviceB));
    EXPECT_EQ(Lignes(*fenetre), 1);
    fenetre->cbSelection->setCurrentIndex(0);
    EXPECT_FALSE(fenetre->cbSearch->isVisibleTo(fenetre));
    EXPECT_EQ(fenetre->cbSearch->count(), 0);
    EXPECT_EQ(Lignes(*fenetre), 6);
}

// After a refresh the current order stays current; an establishment without any order disables
// everything but the refresh.
TEST_F(FenetreRecettes, LaLigneCouranteResteEtUneListeVideNOffreRien) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TfrmVisuHistoRecettes* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    fenetre->dsGrilleVisu->AllerA(3);
    const int id = fenetre->GetIdCourant();
    EXPECT_EQ(fenetre->Module()->GetIdCourant(), id);
    fenetre->Actualiser();
    EXPECT_EQ(fenetre->GetIdCourant(), id);
    cadre->ZoneMdi()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QString vide = FixtureComptable::NouvelEtablissement();
    f->Etablissement(vide, QStringLiteral("0690001A"));
    f->Entrer(vide);
    fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(Lignes(*fenetre), 0);
    for (QAction* action : {fenetre->ActionModifier, fenetre->ActionVisualiser, fenetre->ActionImprimer})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
}

// A list that cannot be read is logged once and opens no window: its failure goes to the creator.
TEST_F(FenetreRecettes, UneListeIllisibleNOuvrePasDeFenetre) {
    f->Entrer(EtablissementImporte); // its imported budget database is not connected
    EnregistreurJournal journal;
    EXPECT_THROW(Ouvrir(fmReadWrite), EMyError);
    EXPECT_TRUE(cadre->ZoneMdi()->subWindowList().isEmpty());
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Texte, QStringLiteral("TAVO : Erreur lors de la recherche des ordres de recettes"));
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TdmHistoRecettes.DefinirRequeteGrilleVisu"));
}

// When the imported budget database goes away after the window opened: the list still shows its rows; a
// refresh, a detail and a print each fail with one report to the user and their log lines, and nothing is
// left in a transaction.
TEST_F(FenetreRecettes, LesEchecsSontSignalesUneFois) {
    Annee a;
    FixtureFeuillets x = Preparer(true, a);
    TfrmVisuHistoRecettes* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    fenetre->dsGrilleVisu->AllerA(2);
    const int lignesAffichees = Lignes(*fenetre);
    const int id = fenetre->GetIdCourant();
    f->Session().FermerBaseLurv();
    ASSERT_GT(lignesAffichees, 2);
    EXPECT_EQ(Lignes(*fenetre), lignesAffichees);
    EXPECT_EQ(fenetre->GetIdCourant(), id);
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    const auto lignes = [&journal] {
        QStringList textes;
        for (const LigneJournal& ligne : journal.lignes())
            textes << ligne.Texte.section(QStringLiteral(" : "), 0, 1) + QStringLiteral(" @ ") +
                          ligne.Emplacement;
        return textes;
    };

    // The detail: the re-read fails, the form does not open.
    fenetre->ActionVisualiserExecute();
    EXPECT_EQ(lignes().mid(0, 2),
              Textes({"TAVO : Erreur à la lecture des infos d'un ordre de recette @ "
                      "TdmHistoRecettes.InfosOrdreCourantInchangees",
                      "TAVO : Erreur lors de l'affichage de la fiche détail d'un ordre de recette @ "
                      "TfrmVisuHistoRecettes.VisuModif"}));
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_FALSE(f->Session().EnTransaction());

    // The print: its own warning and error line.
    messages.vider();
    const qsizetype avant = journal.lignes().size();
    fenetre->ActionImprimerExecute();
    EXPECT_EQ(messages.unique().texte,
              QStringLiteral("Impossible d'imprimer les feuillets budgétaires des ordres de recettes."));
    const LigneJournal impression = journal.lignes().value(avant);
    EXPECT_EQ(
        impression.Texte,
        QStringLiteral("TAVO : Erreur lors de l'édition des feuillets budgétaires des ordres de recettes"));
    EXPECT_EQ(impression.Emplacement, QStringLiteral("TfrmVisuHistoRecettes.Print"));

    // The refresh: its line, then one message; the list is closed, nothing to view or print.
    messages.vider();
    fenetre->ActionActualiserExecute();
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(
        lignes().contains(QStringLiteral("TAVO : Erreur lors de la recherche des ordres de recettes @ "
                                         "TdmHistoRecettes.DefinirRequeteGrilleVisu")));
    EXPECT_FALSE(fenetre->ActionVisualiser->isEnabled());
    EXPECT_FALSE(fenetre->ActionImprimer->isEnabled());
}

// Imprimer previews the sheets of the selection; Modifier saves and refreshes the list.
TEST_F(FenetreRecettes, ImprimerEtModifier) {
    Annee a;
    FixtureFeuillets x = Preparer(false, a);
    TfrmVisuHistoRecettes* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    QString legende;
    const auto apercu = PendantLApercu([&legende](TfrmApercuRapport& vue) { legende = vue.windowTitle(); });
    fenetre->ActionImprimerExecute();
    EXPECT_TRUE(*apercu);
    EXPECT_EQ(legende, QStringLiteral("Aperçu avant impression des feuillets budgétaires des recettes"));

    fenetre->dsGrilleVisu->AllerA(1); // order 2
    const auto vu = PendantLaModale<TfrmDetailHistoRecettes>([](TfrmDetailHistoRecettes& detail) {
        detail.seNbPieces->setValue(7);
        detail.btOK->click();
    });
    fenetre->ActionModifierExecute();
    EXPECT_TRUE(*vu);
    EXPECT_EQ(fenetre->Module()->ValeurCourante(QStringLiteral("NB_PIECES_MODIFIE")).toInt(), 7);
    EXPECT_EQ(fenetre->GetIdCourant(), a.ordres[2]);
}

} // namespace
