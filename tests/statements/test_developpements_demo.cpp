#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmEtatDevSoldeCompte.h"
#include "UdmEtatDevSoldeCompteTitre.h"
#include "UdmEtatMenus.h"

#include <gtest/gtest.h>

#include <QStandardItemModel>

using namespace Qt::StringLiterals;
using namespace UdmEtatDevSoldeCompte;
using namespace UdmEtatDevSoldeCompteTitre;

namespace {

// The developments of the demo year (db/README.md, "The developments of pieces 18 and 19").
class DeveloppementsDemo : public TestAvecBase {
protected:
    void TearDown() override {
        if (dmMain && dmMain->EnTransaction())
            dmMain->RollbackTrans();
    }

    // "number state" of each account of the page; the state "OUI" or nothing.
    static std::string Comptes(TdmEtatDevSoldeCompte& module, TdmEtatDevSoldeCompte::TPage page) {
        module.ChargerComptes(page);
        QStringList comptes;
        for (int i = 0; i < module.Comptes.size(); ++i)
            comptes << (module.Comptes.at(i).Numero + u' ' + module.TexteEtat(page, i)).trimmed();
        return comptes.join(u", ").toStdString();
    }
    static std::string Tickets(TdmEtatDevSoldeCompteTitre& module, const QString& mode) {
        const QStandardItemModel* liste = module.ChargerGrille(EtablissementCourant->Id, mode);
        QStringList lignes;
        for (int ligne = 0; ligne < liste->rowCount(); ++ligne)
            lignes << (liste->index(ligne, 1).data().toString() + u' ' +
                       liste->index(ligne, 5).data().toString())
                          .trimmed();
        return lignes.join(u", ").toStdString();
    }

    FixtureComptable f;
};

// The college: its customers grouped under 411, developments printed, one matching and not printed, one a
// cent short and one missing; its canteen tickets match the debit balance of 861.
TEST_F(DeveloppementsDemo, LeCollege) {
    f.Entrer(u"0690003C"_s);
    TdmEtatDevSoldeCompte module;
    EXPECT_EQ(Comptes(module, TdmEtatDevSoldeCompte::Saisie),
              "401, 411, 419, 4411, 4671 OUI, 4672, 4678, 486 OUI");
    EXPECT_TRUE(module.Comptes.at(1).Regroupe);
    EXPECT_EQ(Comptes(module, TdmEtatDevSoldeCompte::Document),
              "401 OUI, 411 OUI, 419 OUI, 4411, 4672 OUI, 4678 OUI");
    TdmEtatDevSoldeCompteTitre titres;
    EXPECT_EQ(Tickets(titres, u"saisie"_s), "861");
    EXPECT_EQ(Tickets(titres, u"document"_s), "861");
    EXPECT_FALSE(TEtatMenus::DeveloppementsComplets());
}

// The annex budget before and after the demo's work: the complete edition waits for the development of
// 4672, the missing cent of 4671 and the tickets of 862 (ten of them were used); once these are entered it
// is available.
TEST_F(DeveloppementsDemo, LeBudgetAnnexeAvantEtApres) {
    f.Entrer(u"0690004D"_s);
    TdmEtatDevSoldeCompte module;
    EXPECT_EQ(Comptes(module, TdmEtatDevSoldeCompte::Saisie), "401, 411, 419, 4411, 4671 OUI, 4672 OUI");
    TdmEtatDevSoldeCompteTitre titres;
    EXPECT_EQ(Tickets(titres, u"saisie"_s), "862 Oui");
    EXPECT_EQ(Tickets(titres, u"document"_s), "");
    EXPECT_FALSE(TEtatMenus::DeveloppementsComplets());

    module.ChargerComptes(TdmEtatDevSoldeCompte::Saisie);
    module.IndexCourant = module.IndexCompte(u"4671"_s);
    QList<TOperationDev> lignes = module.LireDeveloppement();
    lignes.last().Debit += Montant::depuisDixMilliemes(100);
    MarquerModifiee(lignes.last());
    module.EnregistrerDeveloppement(lignes, Montant(), Montant());
    module.IndexCourant = module.IndexCompte(u"4672"_s);
    EXPECT_TRUE(module.LireDeveloppement().isEmpty());
    QList<TOperationDev> nouvelles = {
        {-1, 2016, u"Avance du GIP à reverser"_s, {}, M("1500"), -1, elNouvelle}};
    module.EnregistrerDeveloppement(nouvelles, Montant(), Montant());
    titres.ChargerGrille(u"0690004D"_s, u"saisie"_s);
    titres.IdCourant = titres.Liste().first().Id;
    QList<TOperationDevTitre> tickets = titres.LireTickets();
    tickets.first().Nombre = 150;
    MarquerModifiee(tickets.first());
    titres.EnregistrerDeveloppement(tickets);

    EXPECT_EQ(Comptes(module, TdmEtatDevSoldeCompte::Saisie), "401, 411, 419, 4411, 4671, 4672");
    EXPECT_EQ(Tickets(titres, u"document"_s), "862");
    EXPECT_TRUE(TEtatMenus::DeveloppementsComplets());
}

// The agency: every account to justify developed and printed, its tickets matching their balance; its
// complete edition opens at once.
TEST_F(DeveloppementsDemo, LAgenceEstDeveloppee) {
    f.Entrer(u"0690001A"_s);
    TdmEtatDevSoldeCompte module;
    EXPECT_EQ(Comptes(module, TdmEtatDevSoldeCompte::Saisie), "401, 411, 4411, 4671, 4678, 486");
    EXPECT_TRUE(module.Comptes.at(1).Regroupe);
    EXPECT_EQ(Comptes(module, TdmEtatDevSoldeCompte::Document),
              "401 OUI, 411 OUI, 4411 OUI, 4671 OUI, 4678 OUI, 486 OUI");
    TdmEtatDevSoldeCompteTitre titres;
    EXPECT_EQ(Tickets(titres, u"saisie"_s), "861");
    EXPECT_EQ(Tickets(titres, u"document"_s), "861");
    EXPECT_TRUE(TEtatMenus::DeveloppementsComplets());
}

} // namespace
