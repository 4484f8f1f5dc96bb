/*
 * Builds small establishments row by row through FixtureComptable, then asks TdmTavoModIB whether
 * their annexes agree with the ledger: lodgings against the number declared, inventories against
 * stock balances, the cash count against the cash balance, deposit developments against debit
 * balances. SetUp gives a test a fresh establishment with its Ordanel; the test adds accounts,
 * entries and annex rows, calls f->Entrer, and then questions the module. Calls that take no
 * establishment answer for the one entered. Rows added after Entrer are still seen, which the cash
 * and deposit tests rely on.
 */
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UdmTavoModIB.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The checks of the annexes against the ledger, for establishments built by hand.
class CalculAnnexes : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        etab = FixtureComptable::NouvelEtablissement();
        // The second argument is the agency that keeps the establishment; the same id twice makes
        // it its own agency.
        f->Etablissement(etab, etab);
        ordanel = f->CreerOrdanel(etab);
    }

    // Gives the account a reference account requested under the same number. A test that needs the
    // reference id afterwards, as inventories do, calls CompteReference itself instead.
    int Compte(const QString& etablissement, const char* numero, const QStringList& fonctions = {},
               const QStringList& autorisations = {}) {
        const QString n = QString::fromLatin1(numero);
        return f->Compte(etablissement, n, f->CompteReference(n, fonctions, autorisations));
    }
    // A movement of the account against a suspense account of its establishment.
    void Mouvement(const QString& etablissement, int compte, const char* debit, const char* credit) {
        // A new suspense account is made for every movement, its number completed by a fresh id so
        // that two never clash. Its reference has no function or authorisation code, which keeps
        // it out of the stock, cash and deposit figures. The entry balances because the amounts
        // are swapped: 700 / 0 on the account puts 0 / 700 here.
        const int attente =
            f->Compte(etablissement, QStringLiteral("471%1").arg(FixtureComptable::NouvelId()),
                      f->CompteReference(QStringLiteral("471")));
        f->Ecriture(etablissement, QStringLiteral("OR"),
                    {{compte, M(debit), M(credit)}, {attente, M(credit), M(debit)}});
    }
    // The inventory hangs on the reference account and on the current value of etab, so a test
    // that changes etab must do so before calling this.
    void Inventaire(int reference, const char* valeur) {
        f->Inserer(QStringLiteral("INVENTAIRES"),
                   {{QStringLiteral("INVENTAIRE_ID"), FixtureComptable::NouvelId()},
                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("COMPTE_REFERENCE_CG_ID"), reference},
                    {QStringLiteral("VALEUR_GLOBALE"), QString::fromLatin1(valeur)}});
    }
    // The number of notes or coins of a denomination counted for the establishment.
    void Compter(const QString& etablissement, const char* valeurUnitaire, const char* billetPiece,
                 int nombre) {
        // The denomination is looked up, not created: it must already stand in NUMERAIRES with
        // this value, this kind ('B' or 'P') and the expression 'EUR'.
        const int numeraire =
            f->Valeur(QStringLiteral("SELECT NUMERAIRE_ID FROM NUMERAIRES WHERE VALEUR_UNITAIRE = :V"
                                     " AND BILLET_PIECE = :B AND EXPRESSION = 'EUR'"),
                      {{QStringLiteral("V"), QString::fromLatin1(valeurUnitaire)},
                       {QStringLiteral("B"), QString::fromLatin1(billetPiece)}})
                .toInt();
        // The same id fills both columns, so a count is recorded for an establishment as its own
        // agency.
        f->Inserer(QStringLiteral("PVCAISSE"), {{QStringLiteral("ETABLISSEMENT_ID"), etablissement},
                                                {QStringLiteral("AGENCE_ID"), etablissement},
                                                {QStringLiteral("NUMERAIRE_ID"), numeraire},
                                                {QStringLiteral("NOMBRE"), nombre}});
    }

    std::unique_ptr<FixtureComptable> f;
    QString etab;
    int ordanel = 0;
    TdmTavoModIB module;
};

TEST_F(CalculAnnexes, LesLogementsSontCompletsQuandChaqueLogementDeclareEstSaisi) {
    struct Cas {
        const char* nom;
        QVariant declares;
        QList<int> numeros;
        bool complets;
    };
    // What counts is the number of distinct lodging numbers, and it must equal the number
    // declared. Entries 1, 2, 2, 3 make three and fit 3; entries 1, 2, 2 make two and do not. One
    // too many fails as well: three entered for 2 declared. A declared number left null asks for
    // nothing, even with lodging 4 entered.
    const Cas cas[] = {
        {"aucun declare", 0, {}, true},
        {"nombre non renseigne", QVariant(), {4}, true},
        {"trois numeros distincts", 3, {1, 2, 2, 3}, true},
        {"un logement manque", 3, {1, 2, 2}, false},
        {"un de trop", 2, {1, 2, 3}, false},
    };
    for (const Cas& c : cas) {
        // The cases share one Ordanel, so the lodgings of the case before must go first or they
        // would be counted again.
        f->Executer(QStringLiteral("DELETE FROM LOGEMENTS WHERE ORDANEL_ID = :O"),
                    {{QStringLiteral("O"), ordanel}});
        f->Executer(QStringLiteral("UPDATE ORDANELS SET LOGEMENTS_OCCUPES = :N WHERE ORDANEL_ID = :O"),
                    {{QStringLiteral("N"), c.declares}, {QStringLiteral("O"), ordanel}});
        for (const int numero : c.numeros)
            f->Inserer(QStringLiteral("LOGEMENTS"),
                       {{QStringLiteral("LOGEMENT_ID"), FixtureComptable::NouvelId()},
                        {QStringLiteral("ORDANEL_ID"), ordanel},
                        {QStringLiteral("NUMERO"), numero}});
        f->Entrer(etab);
        EXPECT_EQ(module.LogementsComplets(), c.complets) << c.nom;
    }
    // These two checks use the number left by the last case of the table; a case added after it
    // would change what they should expect.
    EXPECT_TRUE(module.ControlerNbLogements(2)); // 2 declared
    EXPECT_FALSE(module.ControlerNbLogements(3));
}

// Two stock accounts with a balance: 31 of 500 (700 bought, 200 used) and 32 of 200; 33 is balanced.
TEST_F(CalculAnnexes, LesInventairesJustifientTousLesComptesDeStocksOuAucun) {
    struct Cas {
        const char* nom;
        // An empty optional means no inventory row at all, which is not the same as a row holding
        // 0.
        std::optional<const char*> inventaire31;
        std::optional<const char*> inventaire32;
        bool conformes;
        int problemes;
        int manquants;
    };
    // With no inventory at all the result is accepted, although two are reported missing; as soon
    // as one is entered, the other is required. A wrong amount counts as a problem, an absent one
    // as missing. An inventory of 0 against the balance of 200 is therefore a problem, not a
    // missing one. Account 33, balanced, adds to neither count.
    const Cas cas[] = {
        {"aucun inventaire", {}, {}, true, 0, 2},       {"tous justifies", "500", "200", true, 0, 0},
        {"un seul saisi", "500", {}, false, 0, 1},      {"un montant faux", "450", "200", false, 1, 0},
        {"un inventaire nul", "500", "0", false, 1, 0}, {"deux montants faux", "1", "2", false, 2, 0},
    };
    for (const Cas& c : cas) {
        // A new establishment for every case keeps the stocks of the earlier cases out of its
        // balances. The member itself is reassigned because Inventaire reads it.
        etab = FixtureComptable::NouvelEtablissement();
        f->Etablissement(etab, etab);
        const int r31 = f->CompteReference(QStringLiteral("31"), {}, {QStringLiteral("STOCK")});
        const int r32 = f->CompteReference(QStringLiteral("32"), {}, {QStringLiteral("STOCK")});
        const int r33 = f->CompteReference(QStringLiteral("33"), {}, {QStringLiteral("STOCK")});
        const int c31 = f->Compte(etab, QStringLiteral("31"), r31);
        Mouvement(etab, c31, "700", "0");
        Mouvement(etab, c31, "0", "200");
        Mouvement(etab, f->Compte(etab, QStringLiteral("32"), r32), "200", "0");
        // Movements of 90 on both sides give the account lines but no balance, so it needs no
        // inventory.
        Mouvement(etab, f->Compte(etab, QStringLiteral("33"), r33), "90", "90");
        if (c.inventaire31)
            Inventaire(r31, *c.inventaire31);
        if (c.inventaire32)
            Inventaire(r32, *c.inventaire32);
        f->Entrer(etab);

        // Starting at −1, which no count can give, shows that the call writes both results even
        // when they are 0.
        int problemes = -1;
        int manquants = -1;
        EXPECT_EQ(module.ControlerInventaires(problemes, manquants, true), c.conformes) << c.nom;
        EXPECT_EQ(problemes, c.problemes) << c.nom;
        EXPECT_EQ(manquants, c.manquants) << c.nom;
        EXPECT_EQ(module.InventairesConformes(), c.conformes) << c.nom;
        EXPECT_EQ(module.InventaireCompteReference(r33), std::nullopt) << c.nom;
    }
    // Without checking all, the scan stops at the first problem.
    int problemes = 0;
    int manquants = 0;
    // The establishment of the last case is still the one entered. Its inventories, 1 against 500
    // and 2 against 200, are both wrong: the full scan counted two problems, this one gives up
    // after the first.
    EXPECT_FALSE(module.ControlerInventaires(problemes, manquants, false));
    EXPECT_EQ(problemes, 1);
    EXPECT_EQ(module.TotalInventaires(), M("3")); // 1 + 2
}

// Class 3 accounts back to a zero balance lose their inventory; the others keep theirs.
TEST_F(CalculAnnexes, LaPurgeRetireLesInventairesDesComptesSoldes) {
    const int r31 = f->CompteReference(QStringLiteral("31"), {}, {QStringLiteral("STOCK")});
    const int r32 = f->CompteReference(QStringLiteral("32"), {}, {QStringLiteral("STOCK")});
    const int r37 = f->CompteReference(QStringLiteral("37"), {}, {QStringLiteral("STOCK")});
    // Balances: 31 has 100 − 100 = 0, 32 has 100 − 40 = 60, 37 has 25 − 25 = 0. Two accounts can
    // lose their inventory and one must keep it.
    Mouvement(etab, f->Compte(etab, QStringLiteral("31"), r31), "100", "100");
    Mouvement(etab, f->Compte(etab, QStringLiteral("32"), r32), "100", "40");
    Mouvement(etab, f->Compte(etab, QStringLiteral("37"), r37), "25", "25");
    Inventaire(r31, "100");
    Inventaire(r32, "60");
    Inventaire(r37, "25");
    f->Entrer(etab);

    // Given a reference account, the purge touches that one alone: 31 is balanced too, yet its 100
    // stays.
    module.PurgerInventaires(r37);
    EXPECT_EQ(module.InventaireCompteReference(r37), std::nullopt);
    EXPECT_EQ(module.InventaireCompteReference(r31), M("100"));
    // With 0 the purge covers every class 3 account, so 31 now loses its inventory while 32, with
    // its balance of 60, does not.
    module.PurgerInventaires(0);
    EXPECT_EQ(module.InventaireCompteReference(r31), std::nullopt);
    EXPECT_EQ(module.InventaireCompteReference(r32), M("60"));
}

// A cash count never entered is not entered, whatever the cash balance: a balance of −1 (a credit of
// 1) matches nothing.
TEST_F(CalculAnnexes, UnPVDeCaisseNonSaisiNEstJamaisConforme) {
    Mouvement(etab, Compte(etab, "531", {QStringLiteral("CAISS")}), "0", "1");
    f->Entrer(etab);
    EXPECT_EQ(module.SoldeCaisse(true, etab), M("-1"));
    // No count row gives an empty optional rather than an amount, so an absent count cannot be
    // mistaken for a figure that happens to equal the balance.
    EXPECT_EQ(module.TotalPVCaisse({}), std::nullopt);
    EXPECT_FALSE(module.PVCaisseConforme());
}

// The agency keeps its own cash (100), that of an establishment it keeps (6) and of an annex budget
// (1000, left out); an establishment of another agency (50) is not its own. Counted at the agency: two
// notes of 50 and three coins of 2.
TEST_F(CalculAnnexes, LeSoldeDeCaisseDeLAgenceEtLeComptageDuPV) {
    const QString lycee = FixtureComptable::NouvelEtablissement();
    const QString annexe = FixtureComptable::NouvelEtablissement();
    const QString ailleurs = FixtureComptable::NouvelEtablissement();
    // The third argument sets the kind of establishment: here 2 is one whose cash the agency
    // keeps, 3 an annex budget.
    f->Etablissement(lycee, etab, 2);
    f->Etablissement(annexe, etab, 3);
    f->Etablissement(ailleurs, ailleurs);
    const auto caisse = [this](const QString& e, const char* debit) {
        Mouvement(e, Compte(e, "531", {QStringLiteral("CAISS")}), debit, "0");
    };
    caisse(etab, "100");
    caisse(lycee, "6");
    caisse(annexe, "1000");
    caisse(ailleurs, "50");
    Compter(etab, "50", "B", 2);
    Compter(etab, "2", "P", 3);
    f->Entrer(etab);

    // The flag widens the sum to the establishments the agency keeps: 100 + 6 with it, 100
    // without. With the flag set, the annex budget gives 0 even when asked for by its own id,
    // despite its 1000.
    EXPECT_EQ(module.SoldeCaisse(true, etab), M("106"));
    EXPECT_EQ(module.SoldeCaisse(false, etab), M("100"));
    EXPECT_EQ(module.SoldeCaisse(true, lycee), M("6"));
    EXPECT_EQ(module.SoldeCaisse(true, annexe), M("0"));
    // An empty kind adds notes and coins: 2 × 50 + 3 × 2 = 106. That equals the agency's cash
    // including what it keeps for the other establishment, and this wider balance is the one the
    // count has to match.
    EXPECT_EQ(module.TotalPVCaisse({}), M("106"));
    EXPECT_EQ(module.TotalPVCaisse(QStringLiteral("B")), M("100"));
    EXPECT_EQ(module.TotalPVCaisse(QStringLiteral("P")), M("6"));
    EXPECT_TRUE(module.PVCaisseConforme());
    // One coin of 0.01 is enough to break the agreement: the comparison allows no tolerance.
    Compter(etab, "0.01", "P", 1);
    EXPECT_FALSE(module.PVCaisseConforme()); // 106.01 counted
}

// A deposit account in debit must be developed: the observation shows until a development of the
// establishment's own deposit account is entered; another establishment's developments do not count.
TEST_F(CalculAnnexes, LObservationDuDeveloppementDesComptesDeDepot) {
    const QString autre = FixtureComptable::NouvelEtablissement();
    f->Etablissement(autre, autre);
    // A deposit development names no establishment, only a deposit account. The two establishments
    // therefore need different ids here, or the rows of one would pass for those of the other.
    f->Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET COMPTE_DEPOT_ID = :D WHERE ETABLISSEMENT_ID = :E"),
                {{QStringLiteral("D"), 9101}, {QStringLiteral("E"), etab}});
    f->Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET COMPTE_DEPOT_ID = :D WHERE ETABLISSEMENT_ID = :E"),
                {{QStringLiteral("D"), 9102}, {QStringLiteral("E"), autre}});
    const int tresor = Compte(etab, "5151", {QStringLiteral("DEPTR")});
    const int tresor2 = Compte(etab, "5152", {QStringLiteral("DEPTR")});
    // One 'DEPTR' account is in debit by 30 and the other in credit by 10, while the 'DEPCC'
    // account is in credit by 25: only the first calls for a development.
    Mouvement(etab, tresor, "30", "0");
    Mouvement(etab, tresor2, "0", "10");
    Mouvement(etab, Compte(etab, "5171", {QStringLiteral("DEPCC")}), "0", "25");
    // The row carries T in CCP_TRESOR, so it bears on the Trésor observation and not on the CCP
    // one.
    const auto developpement = [this](int depot) {
        f->Inserer(QStringLiteral("DEVELOPPEMENTS_CCP_TRESOR_FARPI"),
                   {{QStringLiteral("DEV_CCP_TRESOR_FARPI_ID"), FixtureComptable::NouvelId()},
                    {QStringLiteral("CCP_TRESOR"), QStringLiteral("T")},
                    {QStringLiteral("TYPE_OPERATION"), QStringLiteral("EA")},
                    {QStringLiteral("MONTANT"), QStringLiteral("30")},
                    {QStringLiteral("COMPTE_DEPOT_ID"), depot}});
    };
    f->Entrer(etab);

    // A debit excess comes out negative. Netting the two accounts would give −20 instead of −30.
    EXPECT_EQ(module.ExcedentsDebiteursFonction(QStringLiteral("DEPTR")),
              M("-30")); // the credit of 5152 left out
    // The text starts as x so that an empty result proves the call cleared it.
    QString observation = QStringLiteral("x");
    module.EtatDeveloppementCCPTresor(QStringLiteral("CCP"), observation);
    EXPECT_EQ(observation, QString()); // every DEPCC account in credit
    module.EtatDeveloppementCCPTresor(QStringLiteral("FARPI"), observation);
    EXPECT_EQ(observation, QString()); // no FARPI account
    module.EtatDeveloppementCCPTresor(QStringLiteral("Trésor"), observation);
    EXPECT_EQ(observation, MsgDeveloppementNonEffectue);
    developpement(9102); // the other establishment's deposit account
    module.EtatDeveloppementCCPTresor(QStringLiteral("Trésor"), observation);
    EXPECT_EQ(observation, MsgDeveloppementNonEffectue);
    developpement(9101);
    module.EtatDeveloppementCCPTresor(QStringLiteral("Trésor"), observation);
    EXPECT_EQ(observation, QString());
}

} // namespace
