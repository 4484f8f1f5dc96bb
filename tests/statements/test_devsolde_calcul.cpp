#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmEtatDevSoldeCompte.h"
#include "support/FixtureDeveloppements.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace UdmEtatDevSoldeCompte;

namespace {

// A hand-computed year of an establishment of the test's own: the accounts to justify and their saved
// developments.
//   411 (SJUST), kept in 4111 (debit 120.00) and 4112 (debit 180.00), grouped: 300.00, justified by two
//     operations of 120.00 and 180.00 (the reference account's development);
//   4411 (SJUST) debit 1 500.00: an attached statement of 1 000.00 and one operation of 500.00;
//   4671 (SJUST) debit 100.00 (250.00 debit, 150.00 credit): one operation of 100.00, printed;
//   4672 (ZJUST) credit 250.00: one operation of 249.99, one cent short, printed;
//   4686 (SJUST) credit 80.00: no development;
//   401 (SJUST) 75.00 in debit and in credit: nothing to justify, its stale development goes.
class DeveloppementsSoldes : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        clients = d.Reference("411", {}, {u"SJUST"_s});
        const int c4111 = d.Compte("4111", clients, true);
        const int c4112 = d.Compte("4112", clients, true);
        d.Mouvement(c4111, "120", "0");
        d.Mouvement(c4112, "180", "0");
        c4411 = d.Compte("4411", d.Reference("4411", {}, {u"SJUST"_s}));
        d.Mouvement(c4411, "1500", "0");
        c4671 = d.Compte("4671", d.Reference("4671", {}, {u"SJUST"_s}));
        d.Mouvement(c4671, "250", "0");
        d.Mouvement(c4671, "0", "150");
        c4672 = d.Compte("4672", d.Reference("4672", {}, {u"ZJUST"_s}));
        d.Mouvement(c4672, "0", "250");
        const int c4686 = d.Compte("4686", d.Reference("4686", {}, {u"SJUST"_s}));
        d.Mouvement(c4686, "0", "80");
        c401 = d.Compte("401", d.Reference("401", {}, {u"SJUST"_s}));
        d.Mouvement(c401, "75", "0");
        d.Mouvement(c401, "0", "75");

        devClients = d.Developpement(0, clients, false,
                                     {{2016, "Usagers", "120", "0"}, {2016, "Familles", "180", "0"}});
        dev4411 = d.Developpement(c4411, 0, false, {{2016, "Solde de la subvention", "500", "0"}}, "1000");
        dev4671 = d.Developpement(c4671, 0, true, {{2015, "Avance", "100", "0"}});
        dev4672 = d.Developpement(c4672, 0, true, {{2016, "Reste dû", "0", "249.99"}});
        dev401 = d.Developpement(c401, 0, true, {{2016, "Facture", "0", "75"}});
        d.MarquerPiece("18", true);
        d.Entrer();
    }

    static QStringList Lignes(const TdmEtatDevSoldeCompte& module, TdmEtatDevSoldeCompte::TPage page) {
        QStringList lignes;
        for (int i = 0; i < module.Comptes.size(); ++i)
            lignes << module.LigneGrille(page, i).join(u'|');
        return lignes;
    }

    FixtureDeveloppements d;
    int clients = 0;
    int c4411 = 0, c4671 = 0, c4672 = 0, c401 = 0;
    int devClients = 0, dev4411 = 0, dev4671 = 0, dev4672 = 0, dev401 = 0;
};

// The entry page lists every account to justify with its balance, "OUI" while the development is missing
// or does not match to the cent (the attached statement counting with the operations, the grouped
// account's development standing for its subdivisions); the document page only the matching ones, "OUI"
// once printed. The check resets the development one cent off, and the piece, to unprinted, and deletes
// the development of an account that no longer has a balance.
TEST_F(DeveloppementsSoldes, LaCoherenceAuCentimeEtLesDeuxPages) {
    TdmEtatDevSoldeCompte module;
    const QString groupe = d.f.NumeroReference(clients);
    ASSERT_TRUE(module.ChargerComptes(TdmEtatDevSoldeCompte::Saisie));
    EXPECT_EQ(module.NombreAJustifier, 5);
    EXPECT_EQ(Lignes(module, TdmEtatDevSoldeCompte::Saisie).join(u'\n').toStdString(),
              (QStringList{groupe + u"|Compte 411|300.00|0.00|"_s, u"4411|Compte 4411|1 500.00|0.00|"_s,
                           u"4671|Compte 4671|100.00|0.00|"_s, u"4672|Compte 4672|0.00|250.00|OUI"_s,
                           u"4686|Compte 4686|0.00|80.00|OUI"_s})
                  .join(u'\n')
                  .toStdString());
    EXPECT_EQ(d.Edite(dev4672), u"N"_s);
    EXPECT_EQ(d.Edite(dev4671), u"O"_s);
    EXPECT_EQ(d.PieceEditee("18"), u"N"_s);
    EXPECT_EQ(d.Nombre(u"SELECT COUNT(*) FROM DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID = %1"_s.arg(dev401)), 0);
    EXPECT_EQ(module.IndexCompte(u"4672"_s), 3);
    EXPECT_EQ(module.IndexCompte(u"999"_s), 0);

    ASSERT_TRUE(module.ChargerComptes(TdmEtatDevSoldeCompte::Document));
    EXPECT_EQ(module.NombreAJustifier, 5);
    EXPECT_EQ(Lignes(module, TdmEtatDevSoldeCompte::Document).join(u'\n').toStdString(),
              (QStringList{groupe + u"|Compte 411|300.00|0.00|"_s, u"4411|Compte 4411|1 500.00|0.00|"_s,
                           u"4671|Compte 4671|100.00|0.00|OUI"_s})
                  .join(u'\n')
                  .toStdString());
}

// Saving what the form read, in a transaction of its own: a new account's development with its operations (a
// number left out is NULL), then a change, a deletion and an addition on a saved one; each save makes the
// development unprinted and the piece with it. A grouped account's development belongs to its reference
// account.
TEST_F(DeveloppementsSoldes, LEnregistrementSuitLEtatDesLignes) {
    TdmEtatDevSoldeCompte module;
    ASSERT_TRUE(module.ChargerComptes(TdmEtatDevSoldeCompte::Saisie));
    const int i4686 = module.IndexCompte(u"4686"_s);
    module.IndexCourant = i4686;
    EXPECT_TRUE(module.LireDeveloppement().isEmpty());
    QList<TOperationDev> lignes = {{-1, 2016, u"Charges de décembre"_s, {}, M("50"), 12, elNouvelle},
                                   {-1, 2015, u"Reliquat"_s, {}, M("30"), -1, elNouvelle}};
    const int id = module.EnregistrerDeveloppement(lignes, Montant(), Montant());
    ASSERT_GT(id, 0);
    EXPECT_EQ(d.Edite(id), u"N"_s);
    EXPECT_EQ(
        d.f.Valeur(
               u"SELECT CONCAT(ETABLISSEMENT_ID, '|', COMPTE_CG_ID, '|', IFNULL(COMPTE_REFERENCE_ID, 'NULL'))"
               u" FROM DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID = :ID"_s,
               {{u"ID"_s, id}})
            .toString(),
        d.etab + u"|%1|NULL"_s.arg(module.Comptes.at(i4686).CompteCgId));
    ASSERT_EQ(lignes.size(), 2);
    for (const TOperationDev& ligne : lignes) {
        EXPECT_EQ(ligne.Etat, elEnregistree);
        EXPECT_GT(ligne.Identifiant, 0);
    }
    QList<TOperationDev> relues = module.ChargerOperations(id);
    ASSERT_EQ(relues.size(), 2);
    // By year, then number.
    EXPECT_EQ(relues.at(0).AnneeExercice, 2015);
    EXPECT_EQ(relues.at(0).Numero, -1);
    EXPECT_EQ(relues.at(1).Numero, 12);
    EXPECT_EQ(relues.at(1).Credit, M("50"));

    // The grouped account's printed development: one operation changed, one deleted, one added.
    d.MarquerPiece("18", true);
    module.IndexCourant = 0;
    QList<TOperationDev> groupe = module.LireDeveloppement();
    ASSERT_EQ(groupe.size(), 2);
    groupe[0].Debit = M("100");
    MarquerModifiee(groupe[0]);
    groupe[1].Etat = elSupprimee;
    groupe << TOperationDev{-1, 2016, u"Nouvelle"_s, M("200"), {}, -1, elNouvelle};
    groupe << TOperationDev{-1, 2016, u"Ajoutée puis supprimée"_s, M("9"), {}, -1, elSupprimee};
    EXPECT_EQ(module.EnregistrerDeveloppement(groupe, M("12.5"), Montant()), devClients);
    EXPECT_EQ(groupe.size(), 2); // the deleted rows are gone
    EXPECT_EQ(d.PieceEditee("18"), u"N"_s);
    EXPECT_EQ(d.f.Valeur(u"SELECT CONCAT(IFNULL(COMPTE_CG_ID, 'NULL'), '|', COMPTE_REFERENCE_ID, '|',"
                         u" ETAT_JOINT_DEBIT) FROM DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID = :ID"_s,
                         {{u"ID"_s, devClients}})
                  .toString(),
              u"NULL|%1|12.5000"_s.arg(clients));
    QStringList operations;
    for (const TOperationDev& ligne : module.ChargerOperations(devClients))
        operations << ligne.Libelle + u' ' + ligne.Debit.versTexte(2);
    // Same year, no number: by identifier (the server's identifiers are below the fixture's).
    EXPECT_EQ(operations.join(u", ").toStdString(), "Nouvelle 200.00, Usagers 100.00");
}

// The form reads its development again when it opens: what another user saved or deleted since the list
// was read is what it shows, and its save goes through (a deleted development is made again).
TEST_F(DeveloppementsSoldes, LeFormulaireRelitLeDeveloppement) {
    TdmEtatDevSoldeCompte module;
    ASSERT_TRUE(module.ChargerComptes(TdmEtatDevSoldeCompte::Saisie));
    module.IndexCourant = module.IndexCompte(u"4411"_s);
    d.f.Executer(u"UPDATE DEVELOPPEMENTS SET ETAT_JOINT_DEBIT = 600 WHERE DEVELOPPEMENT_ID = :ID"_s,
                 {{u"ID"_s, dev4411}});
    QList<TOperationDev> lignes = module.LireDeveloppement();
    EXPECT_EQ(module.CompteCourant().EtatJointDebit, M("600"));
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_EQ(module.EnregistrerDeveloppement(lignes, M("600"), Montant()), dev4411);

    module.IndexCourant = module.IndexCompte(u"4672"_s);
    d.f.Executer(u"DELETE FROM LIGNES_DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID = :ID"_s, {{u"ID"_s, dev4672}});
    d.f.Executer(u"DELETE FROM DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID = :ID"_s, {{u"ID"_s, dev4672}});
    EXPECT_TRUE(module.LireDeveloppement().isEmpty());
    EXPECT_EQ(module.CompteCourant().DeveloppementId, 0);
    QList<TOperationDev> nouvelles = {{-1, 2016, u"Reste dû"_s, {}, M("249.99"), -1, elNouvelle}};
    const int id = module.EnregistrerDeveloppement(nouvelles, Montant(), Montant());
    EXPECT_NE(id, dev4672);
    EXPECT_EQ(d.Nombre(u"SELECT COUNT(*) FROM LIGNES_DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID = %1"_s.arg(id)),
              1);
}

// The number of the previous year's account of a reference account, when the plan names one.
TEST_F(DeveloppementsSoldes, LeCompteDeLExerciceAnterieur) {
    const int ancien = d.Reference("4670");
    const int nouveau = d.Reference("4671");
    d.f.Executer(u"UPDATE COMPTES_REFERENCES_PLAN SET COMPTE_EX_ANT = :A WHERE COMPTE_REFERENCE_ID = :N"_s,
                 {{u"A"_s, ancien}, {u"N"_s, nouveau}});
    TdmEtatDevSoldeCompte module;
    EXPECT_EQ(module.NumeroCompteExAnt(nouveau), d.f.NumeroReference(ancien));
    EXPECT_EQ(module.NumeroCompteExAnt(ancien), QString());
}

} // namespace
