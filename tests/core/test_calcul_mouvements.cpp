/*
 * Checks the ledger sums of TdmTavoModIB against figures worked out by hand from the lines that a
 * test writes to the database. Most of the tests create reference accounts, hang the accounts of
 * an establishment on them, write entries, enter the establishment and then question the module.
 * What is checked runs from the plain balance arithmetic, through the filters by origin and by
 * account, to the accounting result and the questions asked by number prefix. The last test covers
 * a row that cannot be read.
 */
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UdmTavoModIB.h"

#include <gtest/gtest.h>

namespace {

// The ledger sums of one establishment built by hand: every figure below is worked out from the lines
// the test writes.
class CalculMouvements : public TestAvecBase {
protected:
    // The base set-up runs first, and the fixture that writes the accounts and entries is built
    // only after it. The establishment is passed twice because it is its own main establishment.
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        etab = FixtureComptable::NouvelEtablissement();
        f->Etablissement(etab, etab);
    }

    // Called once the accounts exist and before the first question to the module. Entries written
    // after it are still counted: the result test adds its closing entries later and expects new
    // sums without entering again.
    void Entrer() { f->Entrer(etab); }

    // Held by pointer so that its construction can wait until TestAvecBase::SetUp has run. A plain
    // member would be built together with the test object, before any set-up.
    std::unique_ptr<FixtureComptable> f;
    QString etab;
    TdmTavoModIB module;
};

// Modes 0 and 1 are the two sides of one difference, cut off at zero: for 250 and 100, mode 0
// gives 150 and mode 1 gives 0. Mode 3 keeps the sign, a − b, where mode 2 drops it. The function
// is static and needs no database, hence TEST and not TEST_F.
TEST(CalculerSolde, ChaqueModeDonneLeSoldeDemande) {
    struct Cas {
        int mode;
        const char* a;
        const char* b;
        const char* attendu;
    };
    const Cas cas[] = {
        {0, "250", "100", "150"},            // debit excess
        {0, "100", "250", "0"},              // no debit excess
        {1, "100", "250", "150"},            // credit excess
        {1, "250", "100", "0"},              // no credit excess
        {2, "100", "250", "150"},            // |a − b|
        {2, "80", "80", "0"},                // a = b
        {3, "100", "250.0001", "-150.0001"}, // exact to the fourth decimal
        {7, "250", "100", "0"},              // unknown mode
    };
    // The amounts stay text until M converts them, so that no floating-point literal can blur a
    // figure such as 250.0001 before the comparison.
    for (const Cas& c : cas)
        EXPECT_EQ(TdmTavoModIB::CalculerSolde(c.mode, M(c.a), M(c.b)), M(c.attendu))
            << "mode " << c.mode << " " << c.a << " " << c.b;
}

// One account, one entry of each origin: 100 carried forward (BE), 30 of the year, 5 of an entry with
// no origin, 7 credited by the closing entries (VZ).
TEST_F(CalculMouvements, LeFiltreDOrigineCompteLesEcrituresSansOrigineParmiLesEcrituresDeLAnnee) {
    // The code CLIEN is given to the reference account, not to the establishment's own account.
    // The selection by function below therefore has to go from the account to its reference.
    const int reference = f->CompteReference(QStringLiteral("4111"), {QStringLiteral("CLIEN")});
    const int compte = f->Compte(etab, QStringLiteral("4111"), reference);
    f->Ecriture(etab, QStringLiteral("BE"), {{compte, M("100"), M("0")}});
    f->Ecriture(etab, QStringLiteral("OR"), {{compte, M("30"), M("0")}});
    // An invalid QVariant stands for an entry without origin. In SQL a comparison with NULL is not
    // true, so a bare "origin differs from BE" would lose these 5 and give a debit of 30 where 35
    // is expected.
    f->Ecriture(etab, QVariant(), {{compte, M("5"), M("0")}});
    f->Ecriture(etab, QStringLiteral("VZ"), {{compte, M("0"), M("7")}});
    Entrer();

    struct Cas {
        const char* nom;
        TFiltreOrigine origine;
        const char* debit;
        const char* credit;
    };
    // On these entries the variant N1 gives the same sums as BE alone, and N the same as no
    // filter, VZ included. Hors takes one or two origins: adding VZ to BE leaves the debit at 35
    // and brings the credit from 7 to 0.
    const Cas cas[] = {
        {"toutes", TFiltreOrigine::Toutes(), "135", "7"}, // 100 + 30 + 5
        {"ouverture", TFiltreOrigine::Seulement(QStringLiteral("BE")), "100", "0"},
        {"hors ouverture", TFiltreOrigine::Hors(QStringLiteral("BE")), "35", "7"}, // 30 + 5, the 7 of VZ
        {"hors ouverture et cloture", TFiltreOrigine::Hors(QStringLiteral("BE"), QStringLiteral("VZ")), "35",
         "0"},
        {"N1", TFiltreOrigine::Variante(QStringLiteral("N1")), "100", "0"},
        {"N", TFiltreOrigine::Variante(QStringLiteral("N")), "135", "7"},
    };
    for (const Cas& c : cas) {
        // Declared inside the loop so that each filter starts from new amounts and nothing is
        // carried over from the case before.
        Montant debit;
        Montant credit;
        module.SommerMouvements(debit, credit, TSelectionMouvements::Fonction, QStringLiteral("CLIEN"),
                                c.origine);
        EXPECT_EQ(debit, M(c.debit)) << c.nom;
        EXPECT_EQ(credit, M(c.credit)) << c.nom;
        // The same filter is checked by a second path, the rows per account, which must agree with
        // the sums by function since only one account carries CLIEN. The account identifier is
        // passed as text because the same parameter also takes codes and prefixes.
        const auto lignes =
            module.SelectMouvements(TSelectionMouvements::Compte, etab, QString::number(compte), c.origine);
        // An assertion that stops the test, since first() must not be called on an empty list.
        ASSERT_EQ(lignes.size(), 1) << c.nom;
        EXPECT_EQ(lignes.first().Debit, M(c.debit)) << c.nom;
        EXPECT_EQ(lignes.first().Credit, M(c.credit)) << c.nom;
    }
}

TEST_F(CalculMouvements, LaSelectionChoisitLesComptesParCodeParPrefixeOuParCompte) {
    // The first list holds the function codes and the second the authorisation codes. Both
    // clients' accounts get theirs through this one reference account.
    const int clients =
        f->CompteReference(QStringLiteral("411"), {QStringLiteral("CLIEN")}, {QStringLiteral("BFDR1")});
    const int fournisseurs = f->CompteReference(QStringLiteral("401"), {}, {QStringLiteral("BFDR2")});
    const int c4111 = f->Compte(etab, QStringLiteral("4111"), clients, true);
    const int c4112 = f->Compte(etab, QStringLiteral("4112"), clients, true);
    const int c401 = f->Compte(etab, QStringLiteral("401"), fournisseurs);
    f->Compte(etab, QStringLiteral("4113"), clients, true); // no line: never listed
    f->Ecriture(etab, QStringLiteral("OR"),
                {{c4111, M("10"), M("0")}, {c4112, M("0"), M("4")}, {c401, M("0"), M("6")}});
    // Another establishment's lines on an account of the same reference never count.
    const QString autre = FixtureComptable::NouvelEtablissement();
    f->Etablissement(autre, autre);
    // Same number and same reference account as above, so only the establishment tells this
    // account from the first one.
    f->Ecriture(autre, QStringLiteral("OR"),
                {{f->Compte(autre, QStringLiteral("4111"), clients, true), M("1000"), M("0")}});
    Entrer();

    struct Cas {
        const char* nom;
        TSelectionMouvements selection;
        QString valeur;
        QStringList numeros;
    };
    const Cas cas[] = {
        {"fonction",
         TSelectionMouvements::Fonction,
         QStringLiteral("CLIEN"),
         {QStringLiteral("4111"), QStringLiteral("4112")}},
        {"autorisation",
         TSelectionMouvements::Autorisation,
         QStringLiteral("BFDR2"),
         {QStringLiteral("401")}},
        {"prefixe",
         TSelectionMouvements::PrefixeNumero,
         QStringLiteral("411"),
         {QStringLiteral("4111"), QStringLiteral("4112")}},
        {"hors prefixe",
         TSelectionMouvements::HorsPrefixeNumero,
         QStringLiteral("411"),
         {QStringLiteral("401")}},
        {"compte", TSelectionMouvements::Compte, QString::number(c4112), {QStringLiteral("4112")}},
        {"aucune",
         TSelectionMouvements::Aucune,
         {},
         {QStringLiteral("401"), QStringLiteral("4111"), QStringLiteral("4112")}},
    };
    for (const Cas& c : cas) {
        // Lists are compared with their order, so the rows must come back sorted by account
        // number: 401 is created after 4111 and 4112 but is expected first when nothing is
        // selected.
        QStringList numeros;
        for (const TMouvementsCompte& compte :
             module.SelectMouvements(c.selection, etab, c.valeur, TFiltreOrigine::Toutes()))
            numeros << compte.Numero;
        EXPECT_EQ(numeros, c.numeros) << c.nom;
    }
    // A selection by account needs a whole number. Text such as 4111a raises a conversion error
    // instead of being cut to 4111 or answered with an empty list.
    EXPECT_THROW(module.SelectMouvements(TSelectionMouvements::Compte, etab, QStringLiteral("4111a"),
                                         TFiltreOrigine::Toutes()),
                 EConvertError);
}

// Two accounts of one code: 4111 with a debit balance of 10, 4112 with a credit balance of 4. Each
// account counts by itself: netting them would give 6.
TEST_F(CalculMouvements, LesSoldesSontJugesCompteParCompteEtAjoutesAuTotalDeLAppelant) {
    const int clients =
        f->CompteReference(QStringLiteral("411"), {QStringLiteral("CLIEN")}, {QStringLiteral("BFDR1")});
    const int c4111 = f->Compte(etab, QStringLiteral("4111"), clients, true);
    const int c4112 = f->Compte(etab, QStringLiteral("4112"), clients, true);
    // Each account has both a debit and a credit, so its balance must be worked out before its
    // side is judged: 25 − 15 leaves 10 in debit, 10 − 6 leaves 4 in credit.
    f->Ecriture(etab, QStringLiteral("OR"), {{c4111, M("25"), M("15")}, {c4112, M("6"), M("10")}});
    Entrer();

    // The mode chooses how the code is looked up: 1 finds CLIEN among the function codes, 4 finds
    // BFDR1 among the authorisation codes. It is not the mode of CalculerSolde; the side of the
    // balance is chosen here by debiteurs.
    struct Cas {
        int mode;
        QString code;
        bool debiteurs;
        const char* depart;
        const char* attendu;
    };
    const Cas cas[] = {
        {1, QStringLiteral("CLIEN"), true, "0", "10"},     // 25 − 15
        {1, QStringLiteral("CLIEN"), false, "0", "4"},     // 10 − 6
        {4, QStringLiteral("BFDR1"), true, "1.5", "11.5"}, // the caller's 1.5 kept
    };
    for (const Cas& c : cas) {
        // The total is read as well as written: a caller who wants the balances alone must pass it
        // at zero.
        Montant total = M(c.depart);
        module.SommerSoldes(c.mode, total, c.debiteurs, c.code, TFiltreOrigine::Toutes());
        EXPECT_EQ(total, M(c.attendu)) << c.code.toStdString() << " " << c.debiteurs;
    }
}

// Charges 300 on 6061, products 450 on 7061: a result of 150 until the closing entries (VZ) balance
// both accounts into the result account.
TEST_F(CalculMouvements, LeResultatComptableTombeAZeroApresLesEcrituresDeSolde) {
    const int r6 = f->CompteReference(QStringLiteral("6061"));
    const int r7 = f->CompteReference(QStringLiteral("7061"));
    const int r12 = f->CompteReference(QStringLiteral("120"));
    const int c6061 = f->Compte(etab, QStringLiteral("6061"), r6);
    const int c7061 = f->Compte(etab, QStringLiteral("7061"), r7);
    const int c120 = f->Compte(etab, QStringLiteral("120"), r12);
    // The counterpart that balances both entries. It ends with a debit of 150 and must stay out of
    // the result, which is drawn from classes 6 and 7.
    const int c512 = f->Compte(etab, QStringLiteral("512"), f->CompteReference(QStringLiteral("512")));
    f->Ecriture(etab, QStringLiteral("OR"), {{c6061, M("300"), M("0")}, {c512, M("0"), M("300")}});
    f->Ecriture(etab, QStringLiteral("OR"), {{c512, M("450"), M("0")}, {c7061, M("0"), M("450")}});
    Entrer();

    EXPECT_EQ(module.ResultatComptable(), M("150")); // 450 − 300
    EXPECT_FALSE(module.Classes67Soldees());

    // Each of the two accounts is brought to nil and the difference, 450 − 300, goes to 120. The
    // result has to count the VZ lines: leaving them out would still give 150.
    f->Ecriture(etab, QStringLiteral("VZ"),
                {{c6061, M("0"), M("300")}, {c7061, M("450"), M("0")}, {c120, M("0"), M("150")}});
    EXPECT_EQ(module.ResultatComptable(), M("0"));
    EXPECT_TRUE(module.Classes67Soldees());
}

TEST_F(CalculMouvements, LesQuestionsDuGrandLivreParPrefixe) {
    const int r31 = f->CompteReference(QStringLiteral("31"));
    const int r1851 = f->CompteReference(QStringLiteral("1851"));
    const int r1021 = f->CompteReference(QStringLiteral("1021"));
    const int c31 = f->Compte(etab, QStringLiteral("31"), r31);
    // Hung on the reference account 31 but with a number of its own. The class 3 balance takes it
    // in together with 31.
    const int c3121 = f->Compte(etab, QStringLiteral("3121"), r31);
    const int c1851 = f->Compte(etab, QStringLiteral("1851"), r1851);
    const int c1021 = f->Compte(etab, QStringLiteral("1021"), r1021);
    f->Ecriture(etab, QStringLiteral("BE"), {{c31, M("500"), M("0")}, {c1021, M("0"), M("500")}});
    f->Ecriture(etab, QStringLiteral("OR"), {{c3121, M("0"), M("120.25")}, {c1851, M("120.25"), M("0")}});
    Entrer();

    EXPECT_EQ(module.SoldeClasse3(), M("379.75")); // 500 − 120.25
    // The first argument is the prefix to search and the second a prefix to leave out; an empty
    // second argument leaves nothing out.
    EXPECT_TRUE(module.ExisteSoldeNonNul(QStringLiteral("3"), {}));
    EXPECT_TRUE(module.ExisteSoldeNonNul(QStringLiteral("1"), {}));
    // 1021 is balanced by the entry below; 1851 alone stays unbalanced, and 185 is left out.
    f->Ecriture(etab, QStringLiteral("OR"), {{c1021, M("500"), M("0")}, {c31, M("0"), M("500")}});
    EXPECT_FALSE(module.ExisteSoldeNonNul(QStringLiteral("1"), QStringLiteral("185")));
    EXPECT_TRUE(module.ExisteSoldeNonNul(QStringLiteral("1"), {}));
    // No account starts with 2 here: having nothing to examine answers false and is not an error.
    EXPECT_FALSE(module.ExisteSoldeNonNul(QStringLiteral("2"), {}));
}

// A row the driver cannot fetch is a failure, never the end of the rows: an unbalanced account read
// that way must not answer "every balance is nil".
TEST_F(CalculMouvements, UneLigneIllisiblePasseEnErreurEtNonPourLaFinDesLignes) {
    const int c31 = f->Compte(etab, QStringLiteral("31"), f->CompteReference(QStringLiteral("31")));
    const int c1021 = f->Compte(etab, QStringLiteral("1021"), f->CompteReference(QStringLiteral("1021")));
    f->Ecriture(etab, QStringLiteral("BE"), {{c31, M("500"), M("0")}, {c1021, M("0"), M("500")}});
    Entrer();
    // Shows that the account is seen as unbalanced while its row can be read, so that the failures
    // below come from the column made unreadable.
    ASSERT_TRUE(module.ExisteSoldeNonNul(QStringLiteral("3"), {}));

    // Stays in scope until the end of the test, so both calls below meet it. The column is a label
    // and not an amount: the row fails as a whole whichever of its fields cannot be fetched.
    const ColonneIllisible illisible(TdmModeleModule::ConnexionPrincipale(), QStringLiteral("COMPTES_CG"),
                                     QStringLiteral("LIBELLE"));
    EXPECT_THROW(module.ExisteSoldeNonNul(QStringLiteral("3"), {}), EMyError);
    EXPECT_THROW(module.SelectMouvements(TSelectionMouvements::Compte, etab, QString::number(c31),
                                         TFiltreOrigine::Toutes()),
                 EMyError);
}

} // namespace
