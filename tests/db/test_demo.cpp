// The demo year: a ledger that balances, a budget whose figures agree with the entries it produced,
// nothing pending that would keep the application out of an establishment, and users who can or
// cannot log in.

#include "TestDatabase.h"
#include "support/Requetes.h"

using namespace requetes;

namespace {

// An establishment of the demo and the place of its budget tables. The ledger is read from
// kelm2016 for all of them; only the budget database varies, and 0690003C has one of its own.
struct Etablissement {
    const char* id;
    // A schema name cannot be a bound parameter, so this text is inserted into the statements in
    // place of %1.
    const char* baseBudget;
};

const Etablissement Etablissements[] = {
    {"0690001A", "kelm2016"},
    {"0690002B", "kelm2016"},
    {"0690003C", "lurvtavo16a0690003c"},
    {"0690004D", "kelm2016"},
};

class Demo : public TestAvecBase {
protected:
    // Reads across the yearly database and the imported ones.
    QSqlDatabase db() { return TestDatabase::administrateur(QStringLiteral("demo")); }
    // The connection is registered under a fixed name that each test reuses, so it is closed after
    // each one. By then the QSqlDatabase copies local to the test body are gone.
    void TearDown() override { TestDatabase::fermer(QStringLiteral("demo")); }
};

TEST_F(Demo, ChaqueEcritureEtChaqueEtablissementSontEquilibres) {
    QSqlDatabase d = db();
    // The subquery lists the entries whose two sides differ, so the count must be 0. COALESCE
    // matters: SUM over nothing but NULL is NULL, and a comparison with NULL is never true, so an
    // entry with one side entirely NULL would escape the check without it.
    EXPECT_EQ(
        entier(d, QStringLiteral(
                      "SELECT COUNT(*) FROM (SELECT ECRITURE_ID FROM kelm2016.LIGNES_ECRITURES "
                      "GROUP BY ECRITURE_ID HAVING COALESCE(SUM(DEBIT), 0) <> COALESCE(SUM(CREDIT), 0)) X")),
        0);
    for (const Etablissement& e : Etablissements) {
        // Each kind of value is totalled separately. Taken together, a surplus of debit in one
        // could hide an equal surplus of credit in the other.
        for (const char* valeurs : {"G", "I"}) {
            const auto totaux =
                lignes(d,
                       QStringLiteral(
                           "SELECT COALESCE(SUM(L.DEBIT), 0), COALESCE(SUM(L.CREDIT), 0), COUNT(*) "
                           "FROM kelm2016.LIGNES_ECRITURES L JOIN kelm2016.ECRITURES E ON "
                           "E.ECRITURE_ID = L.ECRITURE_ID WHERE E.ETABLISSEMENT_ID = ? AND E.VALEURS = ?"),
                       {QString::fromLatin1(e.id), QString::fromLatin1(valeurs)});
            // An aggregate without GROUP BY returns one row even when nothing matches. An empty
            // result therefore means that the statement failed, and the test must stop before it
            // indexes the row.
            ASSERT_EQ(totaux.size(), 1U);
            EXPECT_EQ(Montant::depuisSql(totaux[0][0]), Montant::depuisSql(totaux[0][1]))
                << e.id << " " << valeurs;
        }
    }
}

// The opening entries carry last year's balances against the opening-balance account, whose debit and
// credit equal both sides of the opening entries on the other accounts; the inactive values are taken
// over by their account of taking over.
TEST_F(Demo, LesEcrituresDOuvertureSEquilibrentAvecLeCompteDeBilanDOuverture) {
    QSqlDatabase d = db();
    // The statement is assembled in two steps. fonction receives its operator and its list of
    // functions first, and the finished condition then replaces %1 here. The establishment stays a
    // bound parameter, and it is the only one however the conditions are combined.
    const QString sommes = QStringLiteral(
        "SELECT COALESCE(SUM(L.DEBIT), 0), COALESCE(SUM(L.CREDIT), 0) FROM kelm2016.LIGNES_ECRITURES L "
        "JOIN kelm2016.ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID "
        "JOIN kelm2016.COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID "
        "WHERE E.ETABLISSEMENT_ID = ? AND E.ORIGINE = 'BE' AND %1");
    // Accounts are selected by the function attached to their reference account, not by their
    // number. IN keeps the accounts that have one of the listed functions, NOT IN those that have
    // none of them.
    const QString fonction = QStringLiteral("C.COMPTE_REFERENCE_ID %1 (SELECT COMPTE_REFERENCE_ID FROM "
                                            "kelm2016.FONCTION_COMPTE WHERE FONCTION_ID IN (%2))");
    for (const Etablissement& e : Etablissements) {
        const QVariantList id{QString::fromLatin1(e.id)};
        const auto bilan =
            lignes(d, sommes.arg(fonction.arg(QStringLiteral("IN"), QStringLiteral("'BLOUV'"))), id);
        // 'VALIN' is left out because the inactive values are balanced on their own below, and
        // 'BLCLO' is excluded as well. What remains is the other side of the entries on 'BLOUV'.
        const auto autres = lignes(
            d,
            sommes.arg(fonction.arg(QStringLiteral("NOT IN"), QStringLiteral("'BLOUV', 'BLCLO', 'VALIN'"))),
            id);
        const Montant aD = Montant::depuisSql(bilan[0][0]), aC = Montant::depuisSql(bilan[0][1]);
        // Without this check an establishment with no opening entries would pass, since all four
        // sums would be zero and equal.
        EXPECT_FALSE(aD.estNul()) << e.id;
        // For example, balances of 100 on the debit side are entered against a credit of 100 on
        // the opening account, and balances of 100 on the credit side against a debit of 100
        // there. All four sums are then 100, and a missing line breaks at least one of these
        // equalities.
        EXPECT_EQ(aD, aC) << e.id;
        EXPECT_EQ(aD, Montant::depuisSql(autres[0][0])) << e.id;
        EXPECT_EQ(aD, Montant::depuisSql(autres[0][1])) << e.id;

        const auto priseEnCharge =
            lignes(d, sommes.arg(fonction.arg(QStringLiteral("IN"), QStringLiteral("'PCHAR'"))), id);
        // A reference account may have several functions, so one that has both 'VALIN' and 'PCHAR'
        // would otherwise be counted on both sides of the comparison.
        const auto valeurs =
            lignes(d,
                   sommes.arg(fonction.arg(QStringLiteral("IN"), QStringLiteral("'VALIN'")) +
                              QStringLiteral(" AND ") +
                              fonction.arg(QStringLiteral("NOT IN"), QStringLiteral("'PCHAR'"))),
                   id);
        // The sides are crossed: what is credited to the inactive values is debited to the account
        // that takes them over, and the reverse.
        EXPECT_EQ(Montant::depuisSql(valeurs[0][1]), Montant::depuisSql(priseEnCharge[0][0])) << e.id;
        EXPECT_EQ(Montant::depuisSql(valeurs[0][0]), Montant::depuisSql(priseEnCharge[0][1])) << e.id;
    }
}

// Ordinary entries name where they come from; none is of the closing origin, none is waiting.
TEST_F(Demo, LesEcrituresOrdinairesOntUneOrigineEtSontValidees) {
    QSqlDatabase d = db();
    // Closing entries only where the year-end account says classes 6 and 7 were balanced.
    EXPECT_EQ(
        entier(d,
               QStringLiteral(
                   "SELECT COUNT(*) FROM kelm2016.ECRITURES WHERE ORIGINE IS NULL OR DATE_VALIDATION IS NULL "
                   "OR (ORIGINE = 'VZ' AND ETABLISSEMENT_ID NOT IN "
                   "(SELECT ETABLISSEMENT_ID FROM kelm2016.ORDANELS WHERE SOLDE6_7 = 'O'))")),
        0);
    for (const Etablissement& e : Etablissements) {
        // Each establishment needs at least one opening entry and one other entry. Without them
        // the sums compared elsewhere would have little or nothing to compare.
        EXPECT_GT(
            entier(
                d,
                QStringLiteral(
                    "SELECT COUNT(*) FROM kelm2016.ECRITURES WHERE ETABLISSEMENT_ID = ? AND ORIGINE = 'BE'"),
                {QString::fromLatin1(e.id)}),
            0)
            << e.id;
        // An entry whose origin is NULL is not counted here, because NULL <> 'BE' is not true in
        // SQL.
        EXPECT_GT(
            entier(
                d,
                QStringLiteral(
                    "SELECT COUNT(*) FROM kelm2016.ECRITURES WHERE ETABLISSEMENT_ID = ? AND ORIGINE <> 'BE'"),
                {QString::fromLatin1(e.id)}),
            0)
            << e.id;
    }
}

// A printed journal's total is the debit of its entries; with the entries not yet in a journal, the
// journals account for the whole balance.
TEST_F(Demo, LesJournauxImprimesCorrespondentALaBalance) {
    QSqlDatabase d = db();
    // Counts the journals whose stored total differs from the debits of the entries attached to
    // them, so a single wrong journal is enough to fail.
    EXPECT_EQ(
        entier(
            d,
            QStringLiteral(
                "SELECT COUNT(*) FROM kelm2016.JOURNAUX_GENERAUX J WHERE J.TOTAL <> (SELECT SUM(L.DEBIT) "
                "FROM kelm2016.LIGNES_ECRITURES L JOIN kelm2016.ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID "
                "WHERE E.JOURNAL_GENERAL_ID = J.JOURNAL_GENERAL_ID)")),
        0);
    // The demo must also keep some entries that are not in a journal yet.
    EXPECT_GT(
        entier(d, QStringLiteral("SELECT COUNT(*) FROM kelm2016.ECRITURES WHERE JOURNAL_GENERAL_ID IS NULL")),
        0);
}

// Budget figures of each establishment, read where its budget accounting lives, against the ledger.
struct Concordance {
    // Becomes the name of the generated test, so it has to be unique within the suite and made of
    // letters, digits and underscores only.
    const char* nom;
    const char*
        budget; // sum over the budget tables (%1: the budget database; one parameter: the establishment)
    const char* grandLivre; // sum over the ledger (one parameter: the establishment)
};

// Demo already derives from the test base class, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second copy of that base.
class BudgetEtGrandLivre : public Demo, public ::testing::WithParamInterface<Concordance> {};

TEST_P(BudgetEtGrandLivre, LesMontantsConcordent) {
    QSqlDatabase d = db();
    for (const Etablissement& e : Etablissements) {
        const QVariantList id{QString::fromLatin1(e.id)};
        // arg() replaces every %1 of the statement, however many tables it names. The % in LIKE
        // '6%' stays as it is because no digit follows it. The ledger statement names kelm2016
        // outright and is used without substitution.
        const Montant budget =
            montant(d, QString::fromLatin1(GetParam().budget).arg(QString::fromLatin1(e.baseBudget)), id);
        // montant gives zero for a NULL sum, so two empty selections would agree. A figure of zero
        // is refused to make sure that rows were really compared.
        EXPECT_FALSE(budget.estNul()) << e.id;
        EXPECT_EQ(budget, montant(d, QString::fromLatin1(GetParam().grandLivre), id)) << e.id;
    }
}

// Mandates count once issued and their liquidation not rejected.
#define MANDATS_VALIDES                                                                                      \
    "FROM %1.MANDATS M JOIN %1.BORDEREAUX B ON B.BORDEREAU_ID = M.BORDEREAU_ID AND B.DATE_EDITION IS NOT "   \
    "NULL "                                                                                                  \
    "JOIN %1.LIQUIDATIONS Q ON Q.MANDAT_ID = M.MANDAT_ID AND Q.REJET_ID IS NULL WHERE B.ETABLISSEMENT_ID = " \
    "?"
// This has to be a macro: the compiler joins adjacent string literals, which a function could not
// do for a constant. Both arguments must be literals. origine comes without SQL quotes, while
// classe brings its own, as in "'2', '6'", because it fills an IN list.
#define LIGNES_DORIGINE(origine, classe)                                                                     \
    "FROM kelm2016.LIGNES_ECRITURES L JOIN kelm2016.ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID "           \
    "JOIN kelm2016.COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID WHERE E.ETABLISSEMENT_ID = ? "            \
    "AND E.ORIGINE = '" origine "' AND C.CLASSE IN (" classe ")"

// The class 6 case uses EXISTS rather than a join on the imputations: a mandate of 100 spread over
// two class 6 accounts must count 100, not 200. The case for reductions gathers three sources with
// UNION ALL, which keeps identical rows, and negates the corrections of memoirs so that they add
// to the other two. Its subquery E holds the establishment, which lets a single parameter serve
// the whole union. Where a case joins the orders, those with a rejection are left out.
INSTANTIATE_TEST_SUITE_P(
    Demo, BudgetEtGrandLivre,
    ::testing::Values(
        Concordance{
            "MandatsEtChargesDeClasse6",
            "SELECT SUM(M.MONTANT) " MANDATS_VALIDES
            " AND EXISTS (SELECT 1 FROM %1.LIQUIDATIONS_IMPUTATIONS LI "
            "JOIN %1.IMPUTATIONS I ON I.IMPUTATION_ID = LI.IMPUTATION_ID JOIN %1.COMPTES CO ON "
            "CO.COMPTE_ID = I.COMPTE_ID JOIN %1.COMPTES_REFERENCES R ON R.COMPTE_REFERENCE_ID = "
            "CO.COMPTE_REFERENCE_ID WHERE LI.LIQUIDATION_ID = Q.LIQUIDATION_ID AND R.NUMERO LIKE '6%')",
            "SELECT SUM(L.DEBIT) " LIGNES_DORIGINE("MD", "'6'")},
        Concordance{"MandatsEtDebitsDesMandats", "SELECT SUM(M.MONTANT) " MANDATS_VALIDES,
                    "SELECT SUM(L.DEBIT) " LIGNES_DORIGINE("MD", "'2', '6'")},
        Concordance{
            "ChargesBrutesEtLiquidations",
            "SELECT SUM(I.CHARGES_BRUTES) FROM %1.IMPUTATIONS I JOIN %1.COMPTES CO ON CO.COMPTE_ID = "
            "I.COMPTE_ID "
            "WHERE CO.ETABLISSEMENT_ID = ?",
            "SELECT SUM(MONTANT) FROM kelm2016.OPERATIONS_BUDGETAIRES WHERE ETSNUM = ? AND ECRCOD = 'MD'"},
        Concordance{
            "OrdresDeRecettesEtProduits",
            "SELECT SUM(O.MONTANT) FROM %1.ORDRES_RECETTES O JOIN %1.BORDEREAUX B ON B.BORDEREAU_ID = "
            "O.BORDEREAU_ID WHERE B.ETABLISSEMENT_ID = ? AND O.REJET_ID IS NULL",
            "SELECT SUM(L.CREDIT) " LIGNES_DORIGINE("RC", "'1', '7'")},
        Concordance{
            "RecettesBrutesEtRecettesSaisies",
            "SELECT SUM(I.RECETTES_BRUTES) FROM %1.IMPUTATIONS I JOIN %1.COMPTES CO ON CO.COMPTE_ID = "
            "I.COMPTE_ID WHERE CO.ETABLISSEMENT_ID = ?",
            "SELECT SUM(MONTANT) FROM kelm2016.OPERATIONS_BUDGETAIRES WHERE ETSNUM = ? AND ECRCOD = 'RC'"},
        Concordance{"ReversementsEtAnnulationsDeCharges",
                    "SELECT SUM(R.MONTANT) FROM %1.REVERSEMENTS R JOIN %1.ORDRES_REVERSEMENT O ON "
                    "O.ORDRE_REVERSEMENT_ID = R.ORDRE_REVERSEMENT_ID AND O.REJET_ID IS NULL WHERE "
                    "R.ETABLISSEMENT_ID = ?",
                    "SELECT SUM(L.CREDIT) " LIGNES_DORIGINE("RV", "'6'")},
        // Cancellations entered, corrections of memoirs and credit notes on external invoices, on orders
        // the accountant did not reject.
        Concordance{
            "ReductionsEtAnnulationsDeProduits",
            "SELECT SUM(T.MONTANT) FROM (SELECT ? AS ID) E JOIN ("
            "SELECT A.ETABLISSEMENT_ID, A.MONTANT FROM %1.ANNULS_RECETTES_SAISIES A "
            "JOIN %1.ORDRES_ANNUL_RECETTES O ON O.ORDRE_ANNUL_RECETTE_ID = A.ORDRE_ANNUL_RECETTE_ID "
            "AND O.REJET_ID IS NULL "
            "UNION ALL SELECT RM.ETABLISSEMENT_ID, -RM.MONTANT FROM %1.RECTIFS_MEMOIRE RM "
            "JOIN %1.ORDRES_ANNUL_RECETTES O ON O.ORDRE_ANNUL_RECETTE_ID = RM.ORDRE_ANNUL_RECETTE_ID "
            "AND O.REJET_ID IS NULL "
            "UNION ALL SELECT F.ETABLISSEMENT_ID, AE.MONTANT FROM %1.AVOIRS_EXT AE "
            "JOIN %1.ORDRES_ANNUL_RECETTES O ON O.ORDRE_ANNUL_RECETTE_ID = AE.ORDRE_ANNUL_RECETTE_ID "
            "AND O.REJET_ID IS NULL "
            "JOIN %1.RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AE.RECETTE_IMPUTATION_ID "
            "JOIN %1.FACTURES_EXT F ON F.FACTURE_EXT_ID = RI.FACTURE_EXT_ID) T ON T.ETABLISSEMENT_ID = E.ID",
            "SELECT SUM(L.DEBIT) " LIGNES_DORIGINE("AR", "'7'")}),
    [](const ::testing::TestParamInfo<Concordance>& cas) { return std::string(cas.param.nom); });

// The national grants are received for what is paid: the entry check of the "SBN" service passes.
TEST_F(Demo, LeServiceDesBoursesNationalesEstEquilibre) {
    QSqlDatabase d = db();
    for (const Etablissement& e : Etablissements) {
        const QString base = QString::fromLatin1(e.baseBudget);
        // %1 is the budget database and %2 the column to add up. Neither can be a bound value, so
        // both are inserted as text, in one arg() call, while the establishment remains a
        // parameter.
        const QString somme =
            QStringLiteral("SELECT SUM(I.%2) FROM %1.IMPUTATIONS I JOIN %1.SERVICES S ON S.SERVICE_ID = "
                           "I.SERVICE_ID JOIN %1.SERVICES_REFERENCES R ON R.SERVICE_REFERENCE_ID = "
                           "S.SERVICE_REFERENCE_ID WHERE R.ETABLISSEMENT_ID = ? AND R.CODE = 'SBN'");
        const QVariantList id{QString::fromLatin1(e.id)};
        // Receipts and charges go through the same statement with only the column changed, so both
        // sums cover exactly the same budget lines.
        EXPECT_EQ(montant(d, somme.arg(base, QStringLiteral("RECETTES_BRUTES")), id),
                  montant(d, somme.arg(base, QStringLiteral("CHARGES_BRUTES")), id))
            << e.id;
    }
}

// Nothing keeps the application out of an establishment: each count must be 0 (the executory budget,
// counted the other way, must be there).
struct Attente {
    // Also the name of the generated test: letters, digits and underscores only, and unique in the
    // suite.
    const char* nom;
    const char* sql; // %1: the budget database, one parameter: the establishment
};

class RienNAttend : public Demo, public ::testing::WithParamInterface<Attente> {};

TEST_P(RienNAttend, PourAucunEtablissement) {
    QSqlDatabase d = db();
    // Every establishment is checked even after a failure, since EXPECT does not stop the loop,
    // and the identifier printed tells which one is concerned. A statement without %1 is left
    // unchanged by arg().
    for (const Etablissement& e : Etablissements)
        EXPECT_EQ(entier(d, QString::fromLatin1(GetParam().sql).arg(QString::fromLatin1(e.baseBudget)),
                         {QString::fromLatin1(e.id)}),
                  0)
            << e.id;
}

// Each statement must use its one parameter, because one value is always bound. Those with several
// subqueries read it from a derived table E, so that it is bound once. The handover case has no
// establishment to filter on and uses the parameter in a condition that holds for any real
// identifier, which gives the same count for each. In the budget case COUNT(*) = 0 yields 1 when
// no executory budget is found, so a missing one fails like anything pending.
INSTANTIATE_TEST_SUITE_P(
    Demo, RienNAttend,
    ::testing::Values(
        Attente{"BudgetNonExecutoire",
                "SELECT COUNT(*) = 0 FROM %1.OPERATIONS O JOIN %1.OPERATIONS_BI B ON B.OPERATION_ID = "
                "O.OPERATION_ID "
                "WHERE O.ETABLISSEMENT_ID = ? AND O.ORIGINE = 'I' AND B.PROVISOIRE_EXECUTOIRE LIKE 'E%'"},
        Attente{
            "LiquidationsAMandater",
            "SELECT COUNT(*) FROM %1.LIQUIDATIONS Q WHERE Q.ETABLISSEMENT_ID = ? AND Q.MANDAT_ID IS NULL AND "
            "Q.LIQUIDATION_ID IN (SELECT LIQUIDATION_ID FROM %1.LIQUIDATIONS_IMPUTATIONS)"},
        Attente{"OrdresNonEdites",
                "SELECT (SELECT COUNT(*) FROM %1.REVERSEMENTS WHERE ETABLISSEMENT_ID = E.ID AND "
                "ORDRE_REVERSEMENT_ID IS NULL) "
                "+ (SELECT COUNT(*) FROM %1.RECETTES_SAISIES WHERE ETABLISSEMENT_ID = E.ID AND "
                "ORDRE_RECETTES_ID IS NULL) "
                "+ (SELECT COUNT(*) FROM %1.MEMOIRES WHERE ETABLISSEMENT_ID = E.ID AND ORDRE_RECETTES_ID IS "
                "NULL) "
                "+ (SELECT COUNT(*) FROM %1.FACTURES_EXT WHERE ETABLISSEMENT_ID = E.ID AND ORDRE_RECETTES_ID "
                "IS NULL) "
                "+ (SELECT COUNT(*) FROM %1.ANNULS_RECETTES_SAISIES WHERE ETABLISSEMENT_ID = E.ID AND "
                "ORDRE_ANNUL_RECETTE_ID IS NULL) FROM (SELECT ? AS ID) E"},
        Attente{"ReceptionsNonConfirmees",
                "SELECT COUNT(*) FROM %1.RECEPTIONS WHERE ETABLISSEMENT_ID = ? AND CONFIRME = 'N'"},
        Attente{"ReimputationsEnAttente",
                "SELECT COUNT(*) FROM %1.REIMPUTATIONS WHERE ETAB_ID = ? AND ((CERTIFICAT_REIMPUTATION_ID IS "
                "NULL AND "
                "BUDGETAIRE <> 'O') OR (BUDGETAIRE = 'O' AND DATE_VALIDATION IS NULL))"},
        Attente{"RejetsNonEdites",
                "SELECT COUNT(*) FROM %1.REJETS J JOIN %1.RECEPTIONS R ON R.RECEPTION_ID = J.RECEPTION_ID "
                "WHERE R.ETABLISSEMENT_ID = ? AND J.BORDEREAU_ID IS NULL"},
        Attente{"ModificationsNonValidees",
                "SELECT (SELECT COUNT(*) FROM %1.OPERATIONS_DBM D JOIN %1.OPERATIONS O ON O.OPERATION_ID = "
                "D.OPERATION_ID WHERE O.ETABLISSEMENT_ID = E.ID AND D.DBM_ID IS NULL) + (SELECT COUNT(*) "
                "FROM %1.DBM "
                "WHERE ETABLISSEMENT_ID = E.ID AND DATE_VALIDATION IS NULL) FROM (SELECT ? AS ID) E"},
        Attente{"OperationsBudgetairesEnAttente", "SELECT COUNT(*) FROM kelm2016.OPERATIONS_BUDGETAIRES "
                                                  "WHERE ETSNUM = ? AND (ETAT_ECRITURE IS NULL OR "
                                                  "ETAT_ECRITURE = '' OR DATE_VALIDATION IS NULL)"},
        Attente{"PassationsEnCours",
                "SELECT COUNT(*) FROM kelm2016.PASSATIONS WHERE PASS_GRP_TERM = 'N' AND ? <> ''"},
        // Only the year-end accounts that the demo seeds exist (the annex budget closed as far as the
        // balance sheet, the agency and 0690003C stamped, the college 0690002B ready to close); the others
        // are entered for the first time.
        Attente{"OrdanelDejaCree",
                "SELECT COUNT(*) FROM kelm2016.ORDANELS WHERE ETABLISSEMENT_ID = ? "
                "AND ETABLISSEMENT_ID NOT IN ('0690004D', '0690001A', '0690002B', '0690003C')"}),
    [](const ::testing::TestParamInfo<Attente>& cas) { return std::string(cas.param.nom); });

// The annex budget's treasury and liaison are mirrored by its support: the concordance balances. The
// annex budget holds no cash: its treasury is the debit of 1851, which its support owes it.
TEST_F(Demo, LeSupportRefleteLeBudgetAnnexe) {
    QSqlDatabase d = db();
    // Debit minus credit: a positive result is a debit balance, a negative one a credit balance.
    // The LIKE pattern serves two purposes: "1851" without a wildcard matches that account alone,
    // while "5%" matches every account that starts with 5. "185" therefore does not take in 1851
    // or 1852.
    const QString solde = QStringLiteral(
        "SELECT COALESCE(SUM(L.DEBIT), 0) - COALESCE(SUM(L.CREDIT), 0) FROM kelm2016.LIGNES_ECRITURES L "
        "JOIN kelm2016.COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID WHERE C.ETABLISSEMENT_ID = ? AND "
        "C.NUMERO LIKE ?");
    const QString support = QStringLiteral("0690001A"), sacd = QStringLiteral("0690004D");
    const Montant tresorSacd = montant(d, solde, {sacd, QStringLiteral("1851")});
    // A strictly positive balance is required first; with zero on both sides the mirror check
    // below would prove nothing.
    EXPECT_GT(tresorSacd, Montant());
    EXPECT_EQ(montant(d, solde, {sacd, QStringLiteral("5%")}), Montant());
    // The same account has the opposite sign in the two ledgers: if the annex budget shows a debit
    // of 500 on 1851, the support must show a credit of 500, that is -500.
    EXPECT_EQ(montant(d, solde, {support, QStringLiteral("1851")}), -tresorSacd);
    // The liaison uses different numbers on each side: 185 in the annex budget answers to 1852 in
    // the support.
    EXPECT_EQ(montant(d, solde, {support, QStringLiteral("1852")}),
              -montant(d, solde, {sacd, QStringLiteral("185")}));
    // The join yields one row for each of the two accounts named by the link, provided that both
    // exist and belong to the establishment recorded there. A single link with two distinct
    // accounts gives 2; an account that is missing or belongs to another establishment lowers the
    // count.
    EXPECT_EQ(
        entier(d,
               QStringLiteral("SELECT COUNT(*) FROM kelm2016.SACD_SANS_PJ S JOIN kelm2016.COMPTES_CG C ON "
                              "C.COMPTE_CG_ID IN (S.COMPTE_CG_ID, S.COMPTE_LIAISON_ID) "
                              "WHERE S.SACD_ID = ? AND S.ETABLISSEMENT_ID = C.ETABLISSEMENT_ID"),
               {sacd}),
        2);
}

// The login joins the user's profiles to the menu lines of module 4, names and passwords compared
// without regard to case; a user whose profile gives only another module's lines is refused.
struct Connexion {
    // Sent exactly as written, with its case and surrounding spaces, because the statement is what
    // has to trim and compare it.
    const char* nom;
    const char* motDePasse;
    // Whether the statement must find at least one row.
    bool admis;
};

class ConnexionDemo : public Demo, public ::testing::WithParamInterface<Connexion> {};

TEST_P(ConnexionDemo, SelonLeProfil) {
    // The table names below carry no schema, unlike in the other tests, so they resolve in the
    // database of this session.
    QSqlDatabase a = TestDatabase::session(QStringLiteral("a"));
    // The chain runs from user to profile to menu line to module, and a break anywhere leaves no
    // row. A user reaches one row for each menu line of the module, and several profiles can add
    // more, so only the presence of rows counts, not their number.
    const auto trouve = lignes(
        a,
        QStringLiteral(
            "SELECT U.UTILISATEUR_ID FROM UTILISATEURS U JOIN ACCEDE A ON A.UTILISATEUR_ID = "
            "U.UTILISATEUR_ID "
            "JOIN PROFILS P ON P.PROFIL_ID = A.PROFIL_ID JOIN DONNE_ACCES D ON D.PROFIL_ID = P.PROFIL_ID "
            "JOIN LIGNES_MENUS L ON L.LIGNE_MENU_ID = D.LIGNE_MENU_ID JOIN MODULES M ON M.MODULE_ID = "
            "L.MODULE_ID "
            "WHERE UPPER(U.NOM) = UPPER(TRIM(?)) AND UPPER(U.MOT_DE_PASSE) = UPPER(TRIM(?)) AND M.MODULE_ID "
            "= 4"),
        {QString::fromLatin1(GetParam().nom), QString::fromLatin1(GetParam().motDePasse)});
    EXPECT_EQ(!trouve.empty(), GetParam().admis);
    TestDatabase::fermer(QStringLiteral("a"));
}

// The admitted cases vary the case of the letters and the spaces around the name. Of the two
// refusals, one belongs to a user without a line in module 4, and the other pairs one user's name
// with the password of another, which shows that both must match the same row.
INSTANTIATE_TEST_SUITE_P(Demo, ConnexionDemo,
                         ::testing::Values(Connexion{"admin", "ADMIN2016", true},
                                           Connexion{"LECTEUR", "lecture", true},
                                           Connexion{" Comptable ", "compta", true},
                                           Connexion{"ORDONNATEUR", "ordo", false},
                                           Connexion{"ADMIN", "lecture", false}),
                         [](const ::testing::TestParamInfo<Connexion>& cas) {
                             // The user names cannot serve as test names, since one contains
                             // spaces and two differ only in case. The index keeps the names
                             // unique: the third case becomes 2_admis and the fourth 3_refuse.
                             return std::to_string(cas.index) + "_" + (cas.param.admis ? "admis" : "refuse");
                         });

} // namespace
