/*
 * Tests the budget amounts that module computes (receipts, cancellations, liquidations, refunds,
 * reversals, operating result and self-financing capacity) against rows written straight into the
 * database. The helpers of CalculExecution insert one kind of document apiece for the
 * establishment in etab and into the database named by base, and return identifiers that later
 * helpers link to. A test writes its rows, opens the establishment with f->Entrer, then calls
 * module, which is never handed the establishment directly. ComparerLectureUnique then
 * cross-checks the single-pass reading of the budget against the filtered readings for the
 * establishment that is open.
 */
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UdmTavoModIB.h"

#include <gtest/gtest.h>

namespace {

using TEtatOrdre = FixtureComptable::TEtatOrdre;

// Budget rows of one establishment built by hand; every expected amount is the sum of the rows the test
// writes, worked out in the comments.
class CalculExecution : public TestAvecBase {
protected:
    // Runs the base class set-up before the fixture is built, then gives the test its own
    // establishment. The expected totals hold only if that establishment starts with no budget
    // rows, because the module sums whatever it finds there.
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        etab = FixtureComptable::NouvelEtablissement();
        f->Etablissement(etab, etab);
    }

    int OrdreRecettes(TEtatOrdre etat) {
        return Ordre(QStringLiteral("ORDRES_RECETTES"), QStringLiteral("ORDRE_RECETTES_ID"), etat);
    }
    int OrdreAnnulation(TEtatOrdre etat) {
        return Ordre(QStringLiteral("ORDRES_ANNUL_RECETTES"), QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), etat);
    }
    int OrdreReversement(TEtatOrdre etat) {
        return Ordre(QStringLiteral("ORDRES_REVERSEMENT"), QStringLiteral("ORDRE_REVERSEMENT_ID"), etat);
    }
    // Common insertion for the three kinds of order. f->Ordre supplies the columns that express
    // the state, and this adds the key, whose column name differs from table to table. The
    // identifier doubles as NUMERO, so two orders of one test do not share a number.
    int Ordre(const QString& table, const QString& cle, TEtatOrdre etat) {
        QVariantMap colonnes = f->Ordre(etab, etat, base);
        const int id = FixtureComptable::NouvelId();
        colonnes[cle] = id;
        colonnes[QStringLiteral("NUMERO")] = id;
        f->Inserer(table, colonnes, base);
        return id;
    }

    // A receipt entered on an order and its imputation line; the line's extra columns as given.
    int Recette(int ordre, int imputation, const char* montant, const char* reimpute = "0",
                const QVariant& origine = {}, const QVariantMap& ligne = {}) {
        // Taken before either insertion because both rows carry it: the line reaches its order,
        // and so the order's state, only through RECETTE_SAISIE_ID.
        const int saisie = FixtureComptable::NouvelId();
        f->Inserer(QStringLiteral("RECETTES_SAISIES"),
                   {{QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("ORDRE_RECETTES_ID"), ordre},
                    {QStringLiteral("ORIGINE"), origine},
                    {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}},
                   base);
        // The caller's extra columns are copied first and the fixed ones inserted afterwards.
        // QVariantMap::insert replaces the value of an existing key, so an extra column can never
        // override the identifiers or amounts set here.
        QVariantMap colonnes = ligne;
        colonnes.insert(QStringLiteral("RECETTE_IMPUTATION_ID"), FixtureComptable::NouvelId());
        colonnes.insert(QStringLiteral("RECETTE_SAISIE_ID"), saisie);
        colonnes.insert(QStringLiteral("IMPUTATION_ID"), imputation);
        colonnes.insert(QStringLiteral("MONTANT"), QString::fromLatin1(montant));
        // The part moved elsewhere is held beside the gross amount, not deducted from it: "1000"
        // with "100" is stored as both figures, and the module is expected to count 900.
        colonnes.insert(QStringLiteral("MONTANT_REIMPUTE"), QString::fromLatin1(reimpute));
        f->Inserer(QStringLiteral("RECETTES_IMPUTATIONS"), colonnes, base);
        return saisie;
    }

    // The order is a QVariant so that a null one can be passed, giving a memoir attached to no
    // receipt order. The identifier returned is what RectifMemoire needs.
    int Memoire(const QVariant& ordre, int imputation, const char* montant) {
        const int id = FixtureComptable::NouvelId();
        f->Inserer(QStringLiteral("MEMOIRES"),
                   {{QStringLiteral("MEMOIRE_ID"), id},
                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("ORDRE_RECETTES_ID"), ordre},
                    {QStringLiteral("IMPUTATION_ID"), imputation},
                    {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}},
                   base);
        return id;
    }

    // The column name decides which side the correction falls on: ORDRE_RECETTES_ID makes it part
    // of the receipts, ORDRE_ANNUL_RECETTE_ID part of the cancellations. Corrections of the second
    // kind are written negative, such as "-20", and are expected to count as 20.
    void RectifMemoire(int memoire, const QString& colonneOrdre, int ordre, const char* montant) {
        f->Inserer(QStringLiteral("RECTIFS_MEMOIRE"),
                   {{QStringLiteral("RECTIF_MEMOIRE_ID"), FixtureComptable::NouvelId()},
                    {QStringLiteral("MEMOIRE_ID"), memoire},
                    {colonneOrdre, ordre},
                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}},
                   base);
    }

    // An external invoice on a receipt order and its imputation line; the line's identifier.
    int Facture(int ordre, int imputation, const char* montant) {
        const int facture = FixtureComptable::NouvelId();
        f->Inserer(QStringLiteral("FACTURES_EXT"),
                   {{QStringLiteral("FACTURE_EXT_ID"), facture},
                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("ORDRE_RECETTES_ID"), ordre},
                    {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}},
                   base);
        // Invoice lines share RECETTES_IMPUTATIONS with receipt lines but point to their parent
        // through FACTURE_EXT_ID, leaving RECETTE_SAISIE_ID out. The line's identifier is
        // returned, not the invoice's, because a credit note refers to the line.
        const int ligne = FixtureComptable::NouvelId();
        f->Inserer(QStringLiteral("RECETTES_IMPUTATIONS"),
                   {{QStringLiteral("RECETTE_IMPUTATION_ID"), ligne},
                    {QStringLiteral("FACTURE_EXT_ID"), facture},
                    {QStringLiteral("IMPUTATION_ID"), imputation},
                    {QStringLiteral("MONTANT"), QString::fromLatin1(montant)},
                    {QStringLiteral("DEPASSEMENT"), QStringLiteral("N")}},
                   base);
        return ligne;
    }

    // A re-imputation, rejected or not, certified or not.
    int Reimputation(bool rejetee, bool certifiee) {
        const int id = FixtureComptable::NouvelId();
        // Stays null when the re-imputation is not certified, and is inserted as such.
        // MontantRecettes counts a line whose re-imputation has no certificate, while
        // ExecutionRecettes leaves it out, so this choice changes some totals and not others.
        QVariant certificat;
        if (certifiee) {
            certificat = FixtureComptable::NouvelId();
            // Written before the re-imputation, so the certificate exists by the time a row refers
            // to it.
            f->Inserer(QStringLiteral("CERTIFICATS_REIMPUTATION"),
                       {{QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), certificat},
                        {QStringLiteral("NUMERO"), certificat},
                        {QStringLiteral("ETABLISSEMENT_ID"), etab}},
                       base);
        }
        // A rejection is obtained by building the columns of a rejected order and keeping only
        // REJET_ID. The establishment column is named ETAB_ID in this table, unlike the other
        // tables filled here.
        f->Inserer(
            QStringLiteral("REIMPUTATIONS"),
            {{QStringLiteral("REIMPUTATION_ID"), id},
             {QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), certificat},
             {QStringLiteral("REJET_ID"),
              rejetee ? f->Ordre(etab, TEtatOrdre::Rejete, base)[QStringLiteral("REJET_ID")] : QVariant()},
             {QStringLiteral("ETAB_ID"), etab}},
            base);
        return id;
    }

    // A reversed receipt hangs on a reception instead of an order, so no order state applies to
    // it. Its amount has two uses: it is a total of its own, deducted from the result, and it is
    // the ceiling that receipts of origin 'X' are compared with under the control.
    int RecetteExtournee(int imputation, const char* montant) {
        const int id = FixtureComptable::NouvelId();
        f->Inserer(QStringLiteral("RECETTES_EXTOURNES"),
                   {{QStringLiteral("RECETTE_EXTOURNE_ID"), id},
                    {QStringLiteral("RECEPTION_ID"), f->Reception(etab, base)},
                    {QStringLiteral("IMPUTATION_ID"), imputation},
                    {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}},
                   base);
        return id;
    }

    // An entered cancellation carries its account imputation itself, with no separate line table.
    // The amount is given as a positive figure.
    void Annulation(int ordre, int imputation, const char* montant) {
        f->Inserer(QStringLiteral("ANNULS_RECETTES_SAISIES"),
                   {{QStringLiteral("ANNUL_RECETTE_SAISIE_ID"), FixtureComptable::NouvelId()},
                    {QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), ordre},
                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("IMPUTATION_ID"), imputation},
                    {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}},
                   base);
    }

    // The row has no establishment column; the link comes from BORDEREAU_ID, borrowed from the
    // columns of an issued order built for etab. The mandate's own amount matters only to the
    // reversal control, since liquidation totals come from the imputation lines.
    int Mandat(const char* montant) {
        const int id = FixtureComptable::NouvelId();
        f->Inserer(QStringLiteral("MANDATS"),
                   {{QStringLiteral("MANDAT_ID"), id},
                    {QStringLiteral("BORDEREAU_ID"),
                     f->Ordre(etab, TEtatOrdre::Emis, base)[QStringLiteral("BORDEREAU_ID")]},
                    {QStringLiteral("NUMERO"), id},
                    {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}},
                   base);
        return id;
    }

    // A liquidation (carried by a mandate or not, rejected or not) and its imputation line.
    int Liquidation(const QVariant& mandat, bool rejetee, int imputation, const char* montant,
                    const char* reimpute = "0", const QVariantMap& ligne = {}, const QVariant& origine = {}) {
        // One identifier links the liquidation to its single line. A null mandat stands for a
        // liquidation not yet carried by a mandate, and the rejection sits on the liquidation
        // itself, so a rejected one can share a mandate with valid ones.
        const int id = FixtureComptable::NouvelId();
        f->Inserer(
            QStringLiteral("LIQUIDATIONS"),
            {{QStringLiteral("LIQUIDATION_ID"), id},
             {QStringLiteral("ETABLISSEMENT_ID"), etab},
             {QStringLiteral("MANDAT_ID"), mandat},
             {QStringLiteral("ORIGINE"), origine},
             {QStringLiteral("REJET_ID"),
              rejetee ? f->Ordre(etab, TEtatOrdre::Rejete, base)[QStringLiteral("REJET_ID")] : QVariant()}},
            base);
        // Same precedence as in Recette: the fixed columns are inserted over the caller's extras.
        QVariantMap colonnes = ligne;
        colonnes.insert(QStringLiteral("LIQUIDATION_IMPUTATION_ID"), FixtureComptable::NouvelId());
        colonnes.insert(QStringLiteral("LIQUIDATION_ID"), id);
        colonnes.insert(QStringLiteral("IMPUTATION_ID"), imputation);
        colonnes.insert(QStringLiteral("MONTANT"), QString::fromLatin1(montant));
        colonnes.insert(QStringLiteral("MONTANT_REIMPUTE"), QString::fromLatin1(reimpute));
        f->Inserer(QStringLiteral("LIQUIDATIONS_IMPUTATIONS"), colonnes, base);
        return id;
    }

    // The expense counterpart of RecetteExtournee. Its amount reduces the charges in the result
    // and is also the figure that a mandate of reversal origin must stay below.
    int MandatExtourne(int imputation, const char* montant) {
        const int id = FixtureComptable::NouvelId();
        f->Inserer(QStringLiteral("MANDATS_EXTOURNES"),
                   {{QStringLiteral("MANDAT_EXTOURNE_ID"), id},
                    {QStringLiteral("RECEPTION_ID"), f->Reception(etab, base)},
                    {QStringLiteral("IMPUTATION_ID"), imputation},
                    {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}},
                   base);
        return id;
    }

    // Refunds reduce charges and are entered as positive amounts. The state of their order is read
    // differently by the two totals: MontantReversements accepts an order not issued,
    // ExecutionReversements does not.
    void Reversement(int ordre, int imputation, const char* montant) {
        f->Inserer(QStringLiteral("REVERSEMENTS"),
                   {{QStringLiteral("REVERSEMENT_ID"), FixtureComptable::NouvelId()},
                    {QStringLiteral("ORDRE_REVERSEMENT_ID"), ordre},
                    {QStringLiteral("IMPUTATION_ID"), imputation},
                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}},
                   base);
    }

    // Filter on the service alone, with the other criteria left at their defaults. Negative values
    // select groups of services instead of one: -2 and -3 are used for receipt and expense
    // services.
    static TValeursJointure Service(int service) {
        TValeursJointure filtre;
        filtre.ServiceId = service;
        return filtre;
    }

    // Built in SetUp rather than with the test object, so that it comes after the base class
    // set-up.
    std::unique_ptr<FixtureComptable> f;
    // The one walk of the budget the budget-execution document reads gives every figure the readings by
    // filter give: each service's six amounts, each budget account number's with the reversal control, the
    // budgetary capacity and the operating result.
    void ComparerLectureUnique(const QString& etablissement) {
        // The account numbers come back as one joined string because Valeur yields a single value.
        // With no account the string is empty, and SkipEmptyParts turns that into an empty list
        // rather than a list holding one empty number.
        const QStringList numeros =
            f->Valeur(QStringLiteral(
                          "SELECT GROUP_CONCAT(DISTINCT CR.NUMERO SEPARATOR '|') FROM COMPTES C"
                          " JOIN COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
                          " WHERE C.ETABLISSEMENT_ID = :E"),
                      {{QStringLiteral("E"), etablissement}})
                .toString()
                .split(u'|', Qt::SkipEmptyParts);
        // Flattens the amounts into one text line per key so that two hashes can be compared and a
        // mismatch shows the key and figures concerned. A new amount in TMontantsBudget has to be
        // added to the inner list, or a difference in it would go unnoticed.
        const auto decrire = [](const QHash<QString, TMontantsBudget>& montants) {
            QStringList lignes;
            for (auto it = montants.cbegin(); it != montants.cend(); ++it) {
                QStringList valeurs{it.key()};
                const TMontantsBudget& m = it.value();
                for (const Montant& x : {m.Recettes, m.RecettesExtournees, m.Annulations, m.Liquidations,
                                         m.MandatsExtournes, m.Reversements})
                    valeurs << x.versTexte(4);
                lignes << valeurs.join(u'|');
            }
            // QHash iterates in no defined order, so without sorting two equal hashes could yield
            // different lists.
            lignes.sort();
            return lignes;
        };
        // Reads the establishment last opened with f->Entrer, whereas the query above uses the
        // parameter. The caller must have entered that same establishment, or the numbers and the
        // amounts would belong to different budgets.
        const TMontantsExecutionBudget lu = module.MontantsExecutionBudget(numeros);
        // Two requests in one call: by service without the reversal control, and by account number
        // with it. The results are taken by position, 0 then 1, so the order of the requests
        // matters. value() returns an empty hash if a result is absent, which fails the comparison
        // instead of stopping the program.
        const QList<QHash<QString, TMontantsBudget>> attendus = module.MontantsBudgetParCle(
            {{TCleMontantsBudget::Service, {}, false}, {TCleMontantsBudget::Numero, numeros, true}});
        EXPECT_EQ(decrire(lu.ParService), decrire(attendus.value(0))) << qPrintable(etablissement);
        EXPECT_EQ(decrire(lu.ParNumero), decrire(attendus.value(1))) << qPrintable(etablissement);
        // Output parameter of CalculerCAFBudgetaire, which returns the capacity and leaves the
        // operating result here. The capacity check must therefore run before the check on the
        // result.
        Montant resultat;
        EXPECT_EQ(lu.CAF, module.CalculerCAFBudgetaire(resultat)) << qPrintable(etablissement);
        EXPECT_EQ(lu.Resultat, resultat) << qPrintable(etablissement);
    }

    // Establishment that the helpers write for; a test that reassigns it must do so before
    // inserting anything.
    QString etab;
    // Database that the helpers write to. They read it at the time of the call, so changing it
    // redirects the insertions that follow.
    QString base = QStringLiteral("kelm2016");
    // Constructed with the test object, hence before SetUp runs; it depends on f->Entrer to know
    // which establishment to read.
    TdmTavoModIB module;
};

// Receipts on an issued order: 1000 less 100 re-imputed, a memoir of 200, its correction of 50, an
// external invoice of 80 and a re-imputed line of 60: 900 + 200 + 50 + 80 + 60 = 1290. The same kinds
// on an order not issued (500) or rejected (300) count nowhere.
TEST_F(CalculExecution, LesRecettesNeComptentQueLesOrdresEmisEtNonRejetes) {
    const int service = f->Service(etab, QStringLiteral("G"), QStringLiteral("R"));
    const int autre = f->Service(etab, QStringLiteral("S"), QStringLiteral("D"));
    const int imputation = f->Imputation(etab, service, QStringLiteral("7061"));
    // Gives the second service an account of its own, so its zero comes from the absence of
    // receipts and not from the absence of any budget line.
    f->Imputation(etab, autre, QStringLiteral("6061"));
    const int emis = OrdreRecettes(TEtatOrdre::Emis);
    Recette(emis, imputation, "1000", "100");
    RectifMemoire(Memoire(emis, imputation, "200"), QStringLiteral("ORDRE_RECETTES_ID"), emis, "50");
    Facture(emis, imputation, "80");
    Recette(emis, imputation, "60", "0", {},
            {{QStringLiteral("REIMPUTATION_ID"), Reimputation(false, false)}});
    // The order is issued, so only the rejected re-imputation can exclude this line; if it were
    // counted the total would be 1325.
    Recette(emis, imputation, "35", "0", {},
            {{QStringLiteral("REIMPUTATION_ID"), Reimputation(true, false)}});
    // Each of the two orders carries 500 + 300 + 70 = 870, so letting either state through would
    // give 2160 instead of 1290.
    for (const TEtatOrdre etat : {TEtatOrdre::NonEmis, TEtatOrdre::Rejete}) {
        const int ordre = OrdreRecettes(etat);
        Recette(ordre, imputation, "500");
        Memoire(ordre, imputation, "300");
        Facture(ordre, imputation, "70");
    }
    f->Entrer(etab);

    // The type criterion also accepts "Ref" followed by the identifier of a reference service,
    // which has to be looked up because f->Service returns only the service's own.
    const int reference =
        f->Valeur(QStringLiteral("SELECT SERVICE_REFERENCE_ID FROM SERVICES WHERE SERVICE_ID = :S"),
                  {{QStringLiteral("S"), service}})
            .toInt();
    struct Cas {
        const char* nom;
        TValeursJointure filtre;
        const char* attendu;
    };
    // The filter's fields are, in order, account root, service, full number and service type, and
    // -1 leaves the service open. The root matches by prefix, so "706" finds 7061, while the
    // number must match exactly, so the same "706" finds nothing.
    const Cas cas[] = {
        {"tous services", {}, "1290"},
        {"le service", Service(service), "1290"},
        {"un autre service", Service(autre), "0"},
        {"services de recettes", Service(-2), "1290"},
        {"services de depenses", Service(-3), "0"},
        {"racine", {QStringLiteral("706"), -1, {}, {}}, "1290"},
        {"racine d'un autre compte", {QStringLiteral("606"), -1, {}, {}}, "0"},
        {"numero", {{}, -1, QStringLiteral("7061"), {}}, "1290"},
        {"numero voisin", {{}, -1, QStringLiteral("706"), {}}, "0"},
        {"type de service", {{}, -1, {}, QStringLiteral("G")}, "1290"},
        {"autre type", {{}, -1, {}, QStringLiteral("S")}, "0"},
        {"service de reference", {{}, -1, {}, QStringLiteral("Ref%1").arg(reference)}, "1290"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(module.MontantRecettes(c.filtre, false), M(c.attendu)) << c.nom;
    ComparerLectureUnique(etab);
}

// A receipt of reversal origin 'X' counts under the control only when lower than the receipt it
// reverses (40 < 100) or marked as an overrun; 150 against 100 without overrun is left out.
TEST_F(CalculExecution, LeControleDesExtournesEcarteLesRecettesDExtourneNonJustifiees) {
    const int service = f->Service(etab, QStringLiteral("G"), QStringLiteral("R"));
    const int imputation = f->Imputation(etab, service, QStringLiteral("7061"));
    // The three receipts of origin 'X' below all refer to this one, so 100 is the ceiling for each
    // of them separately; their amounts are not added together before the comparison.
    const int extourne = RecetteExtournee(imputation, "100");
    const int emis = OrdreRecettes(TEtatOrdre::Emis);
    // Has no reversal origin, so the control leaves it alone whatever its amount.
    Recette(emis, imputation, "500");
    Recette(emis, imputation, "40", "0", QStringLiteral("X"),
            {{QStringLiteral("RECETTE_EXTOURNE_ID"), extourne}});
    Recette(emis, imputation, "150", "0", QStringLiteral("X"),
            {{QStringLiteral("RECETTE_EXTOURNE_ID"), extourne}});
    // Above 100 like the 150 before it, and kept only because of the overrun mark 'O'.
    Recette(emis, imputation, "120", "0", QStringLiteral("X"),
            {{QStringLiteral("RECETTE_EXTOURNE_ID"), extourne},
             {QStringLiteral("DEPASSEMENT"), QStringLiteral("O")}});
    f->Entrer(etab);

    EXPECT_EQ(module.MontantRecettes(Service(service), false), M("810")); // 500 + 40 + 150 + 120
    EXPECT_EQ(module.MontantRecettes(Service(service), true), M("660"));  // 500 + 40 + 120
    EXPECT_EQ(module.MontantRecettesExtournees(Service(service)), M("100"));
    ComparerLectureUnique(etab);
}

// Cancellations on an issued order: an entered cancellation of 20, a memoir correction of −20 and a
// credit note of 20. Three equal totals, each counted with its absolute value: 60. A cancellation on an
// order not issued counts nowhere.
TEST_F(CalculExecution, LesAnnulationsDeMemeMontantSontToutesComptees) {
    const int service = f->Service(etab, QStringLiteral("G"), QStringLiteral("R"));
    const int imputation = f->Imputation(etab, service, QStringLiteral("7061"));
    const int annulation = OrdreAnnulation(TEtatOrdre::Emis);
    Annulation(annulation, imputation, "20");
    // The memoir has no receipt order, so its 90 enters no total and only the correction attached
    // to the cancellation order counts.
    RectifMemoire(Memoire(QVariant(), imputation, "90"), QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), annulation,
                  "-20");
    // The credit note reaches its account through the invoice line it cancels. Facture runs while
    // the arguments are being evaluated, so that line is in place before the credit note is
    // inserted.
    f->Inserer(QStringLiteral("AVOIRS_EXT"), {{QStringLiteral("AVOIR_EXT_ID"), FixtureComptable::NouvelId()},
                                              {QStringLiteral("RECETTE_IMPUTATION_ID"),
                                               Facture(OrdreRecettes(TEtatOrdre::Emis), imputation, "75")},
                                              {QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), annulation},
                                              {QStringLiteral("MONTANT"), QStringLiteral("20")}});
    Annulation(OrdreAnnulation(TEtatOrdre::NonEmis), imputation, "33");
    f->Entrer(etab);

    // The equal amounts tell the possible errors apart: a signed sum would give 20 − 20 + 20 = 20,
    // and merging identical totals would also give 20. Only three separate absolute values give
    // 60.
    EXPECT_EQ(module.MontantAnnulationsRecettes(Service(service)), M("60"));
    ComparerLectureUnique(etab);
}

// Liquidations carried by a mandate: 400 less 40 re-imputed, and a re-imputed line of 25: 385. Without
// a mandate (70), rejected (90) or on a rejected re-imputation (11): left out. A liquidation of reversal
// origin whose mandate (50) is not below the reversed mandate (30) is left out under the control.
TEST_F(CalculExecution, LesChargesNeComptentQueLesLiquidationsMandateesNonRejetees) {
    const int service = f->Service(etab, QStringLiteral("S"), QStringLiteral("D"));
    const int imputation = f->Imputation(etab, service, QStringLiteral("6061"));
    // Shared by several liquidations whose sum differs from 400. That does no harm, because the
    // total is taken from the liquidation lines.
    const int mandat = Mandat("400");
    Liquidation(mandat, false, imputation, "400", "40");
    Liquidation(mandat, false, imputation, "25", "0",
                {{QStringLiteral("REIMPUTATION_ID"), Reimputation(false, false)}});
    Liquidation(mandat, false, imputation, "11", "0",
                {{QStringLiteral("REIMPUTATION_ID"), Reimputation(true, false)}});
    Liquidation(QVariant(), false, imputation, "70");
    Liquidation(mandat, true, imputation, "90");
    const int extourne = MandatExtourne(imputation, "30");
    // Needs a mandate of its own, since the control compares the mandate's amount with the
    // reversed one. Here 50 is not below 30, so the line drops out under the control and stays in
    // without it.
    Liquidation(Mandat("50"), false, imputation, "50", "0",
                {{QStringLiteral("MANDAT_EXTOURNE_ID"), extourne}}, QStringLiteral("X"));
    // Together these two refunds separate the conditions: 45 on an order not issued is counted, 12
    // on a rejected order is not.
    Reversement(OrdreReversement(TEtatOrdre::NonEmis), imputation, "45");
    Reversement(OrdreReversement(TEtatOrdre::Rejete), imputation, "12");
    f->Entrer(etab);

    EXPECT_EQ(module.MontantLiquidations(Service(service), false), M("435")); // 360 + 25 + 50
    EXPECT_EQ(module.MontantLiquidations(Service(service), true), M("385"));  // 360 + 25
    EXPECT_EQ(module.MontantMandatsExtournes(Service(service)), M("30"));
    EXPECT_EQ(module.MontantReversements(Service(service)), M("45")); // issued or not, never rejected
    ComparerLectureUnique(etab);
}

// Receipts 1000, cancellations 100 and reversed receipts 50 on a general service; charges 600, refunds
// 40 and reversed mandates 10 on a special expense service; 999 of receipts on a capital service.
TEST_F(CalculExecution, LeResultatDExecutionParServiceEtPourLEtablissement) {
    const int general = f->Service(etab, QStringLiteral("G"), QStringLiteral("R"));
    const int special = f->Service(etab, QStringLiteral("S"), QStringLiteral("D"));
    const int capital = f->Service(etab, QStringLiteral("Z"), QStringLiteral("R"));
    const int recettes = f->Imputation(etab, general, QStringLiteral("7061"));
    const int charges = f->Imputation(etab, special, QStringLiteral("6061"));
    const int emis = OrdreRecettes(TEtatOrdre::Emis);
    Recette(emis, recettes, "1000");
    Annulation(OrdreAnnulation(TEtatOrdre::Emis), recettes, "100");
    RecetteExtournee(recettes, "50");
    Liquidation(Mandat("600"), false, charges, "600");
    Reversement(OrdreReversement(TEtatOrdre::Emis), charges, "40");
    MandatExtourne(charges, "10");
    // Uses the same issued order as the general receipts, so only the service's type 'Z' can keep
    // the 999 out. Were it counted, the establishment's result would be 1299.
    Recette(emis, f->Imputation(etab, capital, QStringLiteral("1021")), "999");
    f->Entrer(etab);

    struct Cas {
        const char* nom;
        int service;
        const char* attendu;
    };
    // For this method -1 means the whole establishment and -2 the special services, whereas in the
    // receipts filter -2 stands for receipt services, so the codes cannot be carried from one to
    // the other. The last service is created while the array is initialised, after the
    // establishment was opened, and has no rows.
    const Cas cas[] = {
        {"service general", general, "850"},  // 1000 − 100 − 50
        {"service special", special, "-550"}, // −(600 − 40 − 10)
        {"etablissement", -1, "300"},         // 850 − 550, the capital service left out
        {"services speciaux", -2, "-550"},
        {"services de depenses", -3, "-550"},
        {"service sans operation", f->Service(etab, QStringLiteral("G"), QStringLiteral("D")), "0"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(module.ResultatExecutionBudgetaire(c.service), M(c.attendu)) << c.nom;
    ComparerLectureUnique(etab);
}

// The operating section by authorisation: receipts 300 on a 'CAFR' account, 1000 on another, 30
// re-imputed with a certificate (70 without one is left out), 5000 on a capital service; cancellations
// 100 and reversed receipts 20 on the 'CAFR' account; liquidations 200 on a 'CAFD' account and 700 on
// another; refunds 50 on an issued order (8 on an order not issued is left out) and reversed mandates 15
// on the 'CAFD' account.
TEST_F(CalculExecution, LaCapaciteDAutofinancementBudgetaire) {
    // The number is read back from the reference account created with the authorisation, not
    // assumed to be the one requested, and the imputations below use what was read.
    const QString cafr =
        f->NumeroReference(f->CompteReference(QStringLiteral("7811"), {}, {QStringLiteral("CAFR")}));
    const QString cafd =
        f->NumeroReference(f->CompteReference(QStringLiteral("6811"), {}, {QStringLiteral("CAFD")}));
    const int general = f->Service(etab, QStringLiteral("G"), QStringLiteral("R"));
    const int special = f->Service(etab, QStringLiteral("S"), QStringLiteral("D"));
    const int capital = f->Service(etab, QStringLiteral("Z"), QStringLiteral("R"));
    const int reprises = f->Imputation(etab, general, cafr);
    const int ventes = f->Imputation(etab, general, QStringLiteral("7061"));
    const int dotations = f->Imputation(etab, special, cafd);
    const int achats = f->Imputation(etab, special, QStringLiteral("6061"));
    const int emis = OrdreRecettes(TEtatOrdre::Emis);
    Recette(emis, reprises, "300");
    Recette(emis, ventes, "1000");
    // This line and the next differ only in the certificate and the amount, so the total shows
    // which was taken: 30 is expected, and counting the 70 as well would give 1400.
    Recette(emis, ventes, "30", "0", {}, {{QStringLiteral("REIMPUTATION_ID"), Reimputation(false, true)}});
    Recette(emis, ventes, "70", "0", {}, {{QStringLiteral("REIMPUTATION_ID"), Reimputation(false, false)}});
    Recette(emis, f->Imputation(etab, capital, QStringLiteral("1021")), "5000");
    Annulation(OrdreAnnulation(TEtatOrdre::Emis), ventes, "100");
    RecetteExtournee(reprises, "20");
    // Carries both liquidations below, 200 + 700 = 900.
    const int mandat = Mandat("900");
    Liquidation(mandat, false, dotations, "200");
    Liquidation(mandat, false, achats, "700");
    Reversement(OrdreReversement(TEtatOrdre::Emis), achats, "50");
    Reversement(OrdreReversement(TEtatOrdre::NonEmis), achats, "8");
    MandatExtourne(dotations, "15");
    f->Entrer(etab);

    // Section code that keeps the general and special services and leaves out the capital one. An
    // empty code applies no section limit, yet the re-imputation without a certificate stays out:
    // 6330, not 6400.
    const QString F = QStringLiteral("F");
    EXPECT_EQ(module.ExecutionRecettes({}, F), M("1330"));   // 300 + 1000 + 30
    EXPECT_EQ(module.ExecutionRecettes({}, {}), M("6330"));  // and the capital service's 5000
    EXPECT_EQ(module.ExecutionAnnulations({}, F), M("120")); // 100 + 20
    EXPECT_EQ(module.ExecutionLiquidations({}, F), M("900"));
    EXPECT_EQ(module.ExecutionReversements({}, F), M("65")); // 50 + 15
    EXPECT_EQ(module.ResultatFonctionnement(), M("375"));    // 1330 − 120 − 900 + 65
    // The capacity starts from the operating result, adds back the 'CAFD' charges net of their
    // reversed mandates (200 − 15 = 185) and removes the 'CAFR' receipts net of their reversed
    // receipts (300 − 20 = 280): 375 + 185 − 280 = 280.
    Montant resultat;
    // 375 + (200 − 15) − (300 − 20)
    EXPECT_EQ(module.CalculerCAFBudgetaire(resultat), M("280"));
    EXPECT_EQ(resultat, M("375"));
    // Checks membership and not the whole list, because other accounts of the plan may carry the
    // same authorisation.
    EXPECT_EQ(module.SelectNumerosComptesPlan(2, QStringLiteral("CAFD")).contains(cafd), true);
    ComparerLectureUnique(etab);
}

// The same comparison on the demo year's establishments, whose budgets hold every kind of document.
TEST_F(CalculExecution, LaLectureUniqueDuBudgetDeLAnneeDeDemonstration) {
    for (const QString& etablissement :
         {QStringLiteral("0690001A"), QStringLiteral("0690002B"), QStringLiteral("0690004D")}) {
        // Must come before the comparison on every pass. The same module object serves the three
        // establishments in turn, so amounts left over from the previous one would also show up as
        // a difference.
        f->Entrer(etablissement);
        ComparerLectureUnique(etablissement);
    }
}

// An establishment whose budget accounting is held in its imported budget database: its amounts come
// from there, whatever the yearly database holds under the same identifiers.
TEST_F(CalculExecution, UnBudgetImporteEstLuDansSaBaseImportee) {
    // Replaces the establishment made in SetUp, so that the helpers write for one that has an
    // imported database.
    etab = QStringLiteral("0690003C");
    // The offset moves the identifier away from those the fixture hands out. The same value is
    // used in both databases, so the service filter matches in either and only the amount tells
    // them apart.
    const int service = FixtureComptable::NouvelId() + 1000000;
    // The amounts reveal the source: 640 if only the imported database is read, 9 if the yearly
    // one is, 649 if both are.
    for (const auto& [nom, montant] : {std::pair{QStringLiteral("lurvtavo16a0690003c"), "640"},
                                       std::pair{QStringLiteral("kelm2016"), "9"}}) {
        // Redirects OrdreRecettes and Recette, which take their database from this member;
        // f->Imputation is outside the class and has to be given it explicitly.
        base = nom;
        f->Inserer(QStringLiteral("SERVICES_REFERENCES"),
                   {{QStringLiteral("SERVICE_REFERENCE_ID"), service},
                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("CODE"), QStringLiteral("IMP")},
                    {QStringLiteral("LIBELLE"), QStringLiteral("Importé")},
                    {QStringLiteral("TYPE_SERVICE"), QStringLiteral("G")}},
                   base);
        f->Inserer(QStringLiteral("SERVICES"),
                   {{QStringLiteral("SERVICE_ID"), service},
                    {QStringLiteral("SERVICE_REFERENCE_ID"), service},
                    {QStringLiteral("UTILISATION"), QStringLiteral("R")}},
                   base);
        Recette(OrdreRecettes(TEtatOrdre::Emis), f->Imputation(etab, service, QStringLiteral("7061"), base),
                montant);
    }
    f->Entrer(etab);
    // A failed connection ends the test here, since the amount checked next would then say nothing
    // about the imported database.
    ASSERT_TRUE(f->Session().ConnecterBaseLurv());

    EXPECT_EQ(module.MontantRecettes(Service(service), false), M("640"));
}

} // namespace
