/*
 * Checks the stock inventory and the stock variations of two establishments against figures worked
 * out from the demo data. Each test first enters its establishment, since the inventory and
 * calculation objects it then creates are not told which one to work on. One case follows the path
 * where the variations balance and the report list is read, the other the path where they do not
 * and the table is read instead.
 */
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmCalculVariation.h"
#include "UdmInventaireAppro.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace UdmCalculVariation;

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace
// with QString for failures to print readable text.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

// The stocks of the demo year as db/README.md tells them ("Stocks").
class StocksDemo : public TestAvecBase {
protected:
    FixtureComptable f;
};

// The agency: 321 justified, 322 not, 311 back to zero with stale lines; piece 11 refused until 322 is
// justified. Its stock variation balances: 321 +972.71 (special), 322 +1 850.40 (general).
TEST_F(StocksDemo, LAgenceEquilibreSesVariationsEtAttendLaJustificationDe322) {
    f.Entrer(u"0690001A"_s);
    TdmInventaireAPPRO inventaire;
    QStringList comptes;
    // The balance is debit less credit; a dash marks an account with no inventory amount, which is
    // different from an inventory of zero.
    for (const TCompteStock& compte : inventaire.ChargerGrille())
        comptes << compte.Numero + u' ' + FormaterMontant(compte.Debit - compte.Credit) + u' ' +
                       (compte.MontantInventaire ? FormaterMontant(*compte.MontantInventaire) : u"-"_s);
    EXPECT_EQ(comptes, (QStringList{u"321 10 699.86 10 699.86"_s, u"322 1 850.40 -"_s}));
    EXPECT_TRUE(inventaire
                    .InventaireCompteReference(f.Valeur(u"SELECT COMPTE_REFERENCE_ID FROM"
                                                        u" COMPTES_REFERENCES_PLAN WHERE NUMERO = '311'"_s)
                                                   .toInt())
                    .has_value());
    // The presence of 311's inventory is asserted just before, so the zero count below proves that
    // this call removed it.
    inventaire.PurgerInventaires(0);
    EXPECT_EQ(f.Valeur(u"SELECT COUNT(*) FROM INVENTAIRES I JOIN COMPTES_REFERENCES_PLAN P"
                       u" ON P.COMPTE_REFERENCE_ID = I.COMPTE_REFERENCE_CG_ID"
                       u" WHERE I.ETABLISSEMENT_ID = '0690001A' AND P.NUMERO = '311'"_s)
                  .toInt(),
              0);
    // The one missing inventory is 322's, and it is enough to make the control fail although no
    // inventory is in error.
    int problemes = 0;
    int manquants = 0;
    EXPECT_FALSE(inventaire.ControlerInventaires(problemes, manquants, true));
    EXPECT_EQ(problemes, 0);
    EXPECT_EQ(manquants, 1);

    TdmCalculVariation calcul;
    std::unique_ptr<TTableVariations> table;
    TListeReportC6 liste;
    ASSERT_TRUE(calcul.CalculerVariations(table, liste));
    QStringList lignes;
    for (const TDonneesReportC6& l : liste)
        lignes << QStringList{l.Numero, FormaterMontant(l.Stock1), FormaterMontant(l.ServGen),
                              FormaterMontant(l.ServSpe), FormaterMontant(l.Stock31)}
                      .join(u'|');
    // Opening stock plus both services gives the closing stock: 9 727.15 + 0.00 + 972.71 = 10
    // 699.86. The last row, without a number, stands for a section that has no stock pairs.
    EXPECT_EQ(lignes, (QStringList{u"321|9 727.15|0.00|972.71|10 699.86"_s,
                                   u"322|0.00|1 850.40|0.00|1 850.40"_s, u"|0.00|0.00|0.00|0.00"_s}));
}

// The college 0690003C: its variation does not balance against 6032's budget totals (-250.15 general,
// -583.71 special, after the certificate), and its stored entry, made before, does not either.
TEST_F(StocksDemo, LeCollegeNeSEquilibrePas) {
    f.Entrer(u"0690003C"_s);
    // Its budget accounting lives in its imported database.
    ASSERT_TRUE(f.Session().ConnecterBaseLurv());
    TdmInventaireAPPRO inventaire;
    EXPECT_TRUE(inventaire.InventairesConformes());
    TdmCalculVariation calcul;
    std::unique_ptr<TTableVariations> table;
    TListeReportC6 liste;
    // Must stop the test on failure, because the table is only filled when the calculation returns
    // false and it is dereferenced next.
    ASSERT_FALSE(calcul.CalculerVariations(table, liste));
    ASSERT_EQ(table->rowCount(), 1);
    const TLigneVariation& ligne = table->Ligne(0);
    EXPECT_EQ(ligne.Numero, u"321"_s);
    EXPECT_EQ(ligne.NumeroCompte6, u"6032"_s);
    EXPECT_EQ(ligne.S3M, M("6114.92"));
    EXPECT_EQ(ligne.ServGen, M("-250.15"));
    EXPECT_EQ(ligne.ServSpe, M("-583.71"));
    // The control also loads the stored entry into the rows, hence the new value read below:
    // -833.86 is -250.15 - 583.71, the whole variation put on the special service, whose budget
    // total is only -583.71.
    EXPECT_FALSE(calcul.ControlerVariationsSaisies(*table));
    EXPECT_EQ(table->Ligne(0).ES63M, M("-833.86"));
}

} // namespace
