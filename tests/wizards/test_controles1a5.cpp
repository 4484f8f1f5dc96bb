/*
 * Checks controls 1 to 5 from end to end: accounting data goes into an establishment, every
 * control runs, then both the stored results and the texts read back from the printed list are
 * compared. Controls 1, 2, 4 and 5 print a small frame of labelled amounts, so their cases are
 * tables passed through Verifier; control 3 prints a list of accounts and is written out by hand.
 * The order is fixed: write the data, enter the establishment, build the module, run it. Entering
 * sets the global EtablissementCourant, which is cleared after each test. The last test runs the
 * same controls on the demo establishments.
 */
#include "../statements/support/DocumentLu.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "ModeleModule.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistControles1a5.h"
#include "support/ControlesEssai.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Rangees = std::vector<std::pair<QString, Montant>>;

// What a control gives and prints on a small fixture.
struct Cas {
    // Shown in the trace of a failure, as all the cases share the same assertions.
    const char* nom;
    // Runs before the establishment is entered, so it can only add accounts, entries, journals and
    // cards.
    std::function<void(EtablissementEssai&)> donnees;
    // 0 goes with a text without anomaly, 1 with a non-blocking one and 2 with a blocking one.
    quint8 resultat;
    // Finer than the result: in control 1, cases 2 and 4 both give 1 while cases 3 and 5 both give
    // 2, so the result alone would not tell which comparison failed.
    int cas;
    QString cadre; // the frame shown ("RegionC1_Ano")
    // Label and amount in printing order, four at most: Verifier looks at four slots, and a fifth
    // row would go unchecked.
    Rangees rangees;
    QString etat;
};

// Holds the fixture the establishments are made from and the two helpers that turn a Cas into
// assertions. A control printed as a fixed frame needs only a table of cases; one printed as a
// list, such as control 3, uses the fixture directly.
class ControlesUnACinq : public TestAvecBase {
protected:
    // The pointer is global and outlives the fixture; left alone, the next test would start with
    // the establishment of this one.
    void TearDown() override { EtablissementCourant = nullptr; }

    // Runs every control on a new establishment holding the case's data.
    std::unique_ptr<TdmAssistControles> Executer(const Cas& c) {
        // A local: it is gone when the caller reads the module, so what is checked afterwards has
        // to come from the module itself.
        EtablissementEssai e(f);
        c.donnees(e);
        e.Entrer();
        auto module = std::make_unique<TdmAssistControles>();
        // All the controls run, not just the one under test, so the list read later is the full
        // one and a section can be checked among its neighbours.
        module->ExecuterControles();
        return module;
    }

    // The result, the case and the frame the section prints.
    void Verifier(int numero, const Cas& c, const QString& nomEtat) {
        SCOPED_TRACE(c.nom);
        const auto module = Executer(c);
        // A reference into the module, valid because the local pointer keeps the module alive to
        // the end of the method.
        const TListesControles& resultat = module->Resultat(numero);
        EXPECT_EQ(resultat.Resultat, c.resultat);
        EXPECT_EQ(resultat.Cas, c.cas);
        const ListeLue liste = LireListe(*module);
        // A name that was not printed reads as an empty text, so a missing state line fails here
        // as a wrong one does.
        EXPECT_EQ(liste.Textes.value(nomEtat), c.etat);
        // Goes through the four slots whatever the case fills: with three rows, slot 4 must be
        // absent, which catches a row printed by the wrong branch. Slots are numbered from 1, so i
        // = 0 with "RegionC1_Ano" reads "pplLibRegionC1_Ano_1" and "pplMntRegionC1_Ano_1".
        for (size_t i = 0; i < 4; ++i) {
            const QString rangee = c.cadre + QLatin1Char('_') + QString::number(i + 1);
            if (i < c.rangees.size()) {
                EXPECT_EQ(liste.Textes.value(QStringLiteral("pplLib") + rangee), c.rangees[i].first);
                // Compared as printed text, so the expected amount goes through the same
                // formatting function.
                EXPECT_EQ(liste.Textes.value(QStringLiteral("pplMnt") + rangee),
                          FormaterMontant(c.rangees[i].second))
                    << c.rangees[i].first.toStdString();
            } else {
                // Montre is used rather than an empty text: an unused slot must not print at all.
                EXPECT_FALSE(liste.Montre(QStringLiteral("pplLib") + rangee)) << rangee.toStdString();
                EXPECT_FALSE(liste.Montre(QStringLiteral("pplMnt") + rangee)) << rangee.toStdString();
            }
        }
        // The other frame of the section is not printed.
        const QString section = c.cadre.section(u'_', 0, 0);
        // The suffix is spelt "_OK" in the Shape sections and "_Ok" in the Region ones. The
        // spelling matters: with the wrong one the name would match no element and the check below
        // would pass without testing anything.
        const QString ok = section + (section.startsWith(QLatin1String("Shape")) ? QStringLiteral("_OK")
                                                                                 : QStringLiteral("_Ok"));
        // The frame opposite to the expected one: "ShapeC3_Ano" gives "ShapeC3_OK", and
        // "RegionC1_Ok" gives "RegionC1_Ano".
        const QString autre = c.cadre == ok ? section + QStringLiteral("_Ano") : ok;
        // The first label stands for the whole frame, since each frame in these cases has at least
        // one row.
        EXPECT_FALSE(liste.Montre(QStringLiteral("pplLib") + autre + QStringLiteral("_1")));
        // The frame grows with its rows: 0.8125 inch for three and 1.0625 for four. Shorter frames
        // are not measured.
        if (c.rangees.size() >= 3) {
            const auto* forme = module->pprDocument.element<TForme>(QStringLiteral("pp") + c.cadre +
                                                                    QStringLiteral("_Cadre"));
            // Stops this case before the pointer is read; the loop of the calling test still goes
            // on to the next case.
            ASSERT_NE(forme, nullptr);
            EXPECT_EQ(forme->hauteur, pouces(c.rangees.size() == 4 ? 1.0625 : 0.8125));
        }
    }

    FixtureComptable f;
    EnregistreurMessages messages;
};

// An entry of two lines on accounts 4111 and 7061 of the establishment.
int Ecriture(EtablissementEssai& e, const char* debit, const char* credit,
             const QString& valeurs = QStringLiteral("G")) {
    // Any value other than "G" moves the entry to accounts 861 and 862, which keeps inactive
    // values off the general accounts.
    const QString a = valeurs == QLatin1String("G") ? QStringLiteral("4111") : QStringLiteral("861");
    const QString b = valeurs == QLatin1String("G") ? QStringLiteral("7061") : QStringLiteral("862");
    // Debit and credit are given apart, so an entry may be left unbalanced on purpose. The
    // identifier returned is what Journal takes to print the entry.
    return e.Ecriture(QStringLiteral("OD"),
                      {{e.Compte(a), M(debit), Montant()}, {e.Compte(b), Montant(), M(credit)}}, valeurs);
}

// Shared by the five controls, whose state line is the same when nothing is wrong.
const QString PasDAnomalie = QStringLiteral("PAS D'ANOMALIE");

// The case follows from two questions, whether the balance balances and whether the journal does:
// both and equal give 1, both but different 2, the balance alone at fault 3, the journal alone 4,
// neither 5. An unbalanced balance blocks (result 2); a journal at fault on its own does not
// (result 1).
TEST_F(ControlesUnACinq, Control1ComparesTheBalanceWithTheJournals) {
    // Used as it stands when the journal balances and shows one total; " débit" or " crédit" is
    // added when its two sides have to be shown apart.
    const QString journal = QStringLiteral("Total Journal des valeurs générales");
    // The journal side is the total of the printed journals plus the entries still waiting for
    // one. An entry of 100 that is not printed therefore agrees with the balance, while the same
    // entry printed in a journal of 90 leaves a difference of 10. Once an entry is printed, the
    // journal's own total counts in its place.
    const Cas cas[] = {
        {"balance and entries waiting for a journal agree",
         [](EtablissementEssai& e) { Ecriture(e, "100", "100"); },
         0,
         1,
         QStringLiteral("RegionC1_Ok"),
         {{QStringLiteral("Total balance et Journal des valeurs générales"), M("100")}},
         PasDAnomalie},
        {"both balance, they differ by 10",
         [](EtablissementEssai& e) { e.Journal({Ecriture(e, "100", "100")}, M("90")); },
         1,
         2,
         QStringLiteral("RegionC1_Ano"),
         {{QStringLiteral("Total Balance"), M("100")},
          {journal, M("90")},
          {QStringLiteral("Différence"), M("10")}},
         QStringLiteral("ANOMALIE NON BLOQUANTE : DISCORDANCE ENTRE LA BALANCE ET LE JOURNAL GENERAL")},
        {"the balance does not balance",
         [](EtablissementEssai& e) { e.Journal({Ecriture(e, "100", "80")}, M("100")); },
         2,
         3,
         QStringLiteral("RegionC1_Ano"),
         {{QStringLiteral("Total Balance débit"), M("100")},
          {QStringLiteral("Total Balance crédit"), M("80")},
          {journal, M("100")}},
         QStringLiteral("ANOMALIE BLOQUANTE : BALANCE DESEQUILIBREE")},
        {"the journal does not balance",
         [](EtablissementEssai& e) {
             // A printed entry of 20 in credit alone, its debit waiting for a journal.
             e.Journal(
                 {e.Ecriture(QStringLiteral("OD"), {{e.Compte(QStringLiteral("4111")), Montant(), M("20")}})},
                 M("30"));
             // Not printed, so it adds 20 to the journal's debit: 30 + 20 = 50 against 30 in
             // credit. The balance holds both entries and stays at 20 on each side, which isolates
             // the journal's fault.
             e.Ecriture(QStringLiteral("OD"), {{e.Compte(QStringLiteral("7061")), M("20"), Montant()}});
         },
         1,
         4,
         QStringLiteral("RegionC1_Ano"),
         {{QStringLiteral("Total Balance"), M("20")},
          {journal + QStringLiteral(" débit"), M("50")},
          {journal + QStringLiteral(" crédit"), M("30")}},
         QStringLiteral("ANOMALIE NON BLOQUANTE : JOURNAL GENERAL DESEQUILIBRE")},
        {"neither balances",
         [](EtablissementEssai& e) { Ecriture(e, "100", "90"); },
         2,
         5,
         QStringLiteral("RegionC1_Ano"),
         {{QStringLiteral("Total Balance débit"), M("100")},
          {QStringLiteral("Total Balance crédit"), M("90")},
          {journal + QStringLiteral(" débit"), M("100")},
          {journal + QStringLiteral(" crédit"), M("90")}},
         QStringLiteral("ANOMALIE BLOQUANTE : BALANCE ET JOURNAL GENERAL DESEQUILIBRES")},
        {"inactive values are not the general journal's",
         [](EtablissementEssai& e) { Ecriture(e, "100", "90", QStringLiteral("I")); },
         0,
         1,
         QStringLiteral("RegionC1_Ok"),
         {{QStringLiteral("Total balance et Journal des valeurs générales"), Montant()}},
         PasDAnomalie},
    };
    for (const Cas& c : cas)
        Verifier(1, c, QStringLiteral("ppRTEtatC1"));
}

// Follows the same five cases as control 1, fed by the entries marked "I". Two of them are enough
// to show that the other values are read; the state texts are those of control 1, word for word.
TEST_F(ControlesUnACinq, Control2ReadsTheInactiveValues) {
    const Cas cas[] = {
        {"inactive journal printed for less",
         [](EtablissementEssai& e) {
             // Both the entry and its journal carry "I". The journal is printed for 25 against 40
             // in the balance, hence the difference of 15.
             e.Journal({Ecriture(e, "40", "40", QStringLiteral("I"))}, M("25"), QStringLiteral("I"));
             // Unbalanced on purpose: if general values leaked into this control, both sides would
             // stop balancing and case 5 would come out instead of 2.
             Ecriture(e, "100", "90"); // general values are control 1's
         },
         1,
         2,
         QStringLiteral("RegionC2_Ano"),
         {{QStringLiteral("Total Balance"), M("40")},
          {QStringLiteral("Total Journal des valeurs inactives"), M("25")},
          {QStringLiteral("Différence"), M("15")}},
         QStringLiteral("ANOMALIE NON BLOQUANTE : DISCORDANCE ENTRE LA BALANCE ET LE JOURNAL GENERAL")},
        {"inactive balance unbalanced",
         [](EtablissementEssai& e) { Ecriture(e, "40", "30", QStringLiteral("I")); },
         2,
         5,
         QStringLiteral("RegionC2_Ano"),
         {{QStringLiteral("Total Balance débit"), M("40")},
          {QStringLiteral("Total Balance crédit"), M("30")},
          {QStringLiteral("Total Journal des valeurs inactives débit"), M("40")},
          {QStringLiteral("Total Journal des valeurs inactives crédit"), M("30")}},
         QStringLiteral("ANOMALIE BLOQUANTE : BALANCE ET JOURNAL GENERAL DESEQUILIBRES")},
    };
    for (const Cas& c : cas)
        Verifier(2, c, QStringLiteral("ppRTEtatC2"));
}

// Each account is compared with its last card plus its entries not yet on a card, debit and credit
// apart. The elements of this section are named C9 and those of control 4 C3: the suffixes do not
// follow the numbers of the controls.
TEST_F(ControlesUnACinq, Control3ComparesTheBalanceWithTheLastCards) {
    // Accounts that agree: a last card of 500 and 20 not yet on a card match a debit of 520; an earlier
    // card does not count; an account without card counts its cards as 0.
    {
        // The block ends the first establishment and its module before the second half makes its
        // own.
        EtablissementEssai e(f);
        const int compte = e.Compte(QStringLiteral("4111"));
        // Its identifier is kept to attach the entry to card 2, so that it counts through the
        // card's total and not a second time as waiting.
        const int surFiche = e.Ecriture(QStringLiteral("OD"), {{compte, M("500"), Montant()}});
        e.Ecriture(QStringLiteral("OD"), {{compte, M("20"), Montant()}});
        // Has no card at all: 0 from the cards plus 520 waiting equals its balance, so the account
        // must not be listed.
        e.Ecriture(QStringLiteral("OD"), {{e.Compte(QStringLiteral("7061")), Montant(), M("520")}});
        // If this earlier card were added to the last one, the account would come to 100 + 500 +
        // 20 = 620 against 520 and be listed.
        e.Fiche(compte, 1, M("100"), Montant(), {});
        e.Fiche(compte, 2, M("500"), Montant(), {surFiche});
        e.Entrer();
        TdmAssistControles module;
        module.ExecuterControles();
        EXPECT_EQ(module.Resultat(3).Resultat, ResultatSansAnomalie);
        EXPECT_EQ(module.Resultat(3).Cas, 1);
        const ListeLue liste = LireListe(module);
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC9_Ok")), PasDAnomalie);
        // An agreement leaves no trace of the list: neither an account nor the state line of the
        // anomalies, which is a separate element from the "_Ok" one.
        EXPECT_FALSE(liste.Montre(QStringLiteral("ppDBNumCompteC9")));
        EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC9_Ano")));
    }
    // Accounts that differ, listed in the order of their numbers as texts: 401 differs on both sides and
    // prints its debit block, 41 on its credit side alone and prints its credit block.
    EtablissementEssai e(f);
    // Created before 401, so the expected order cannot come from the order of creation. As texts
    // "401" comes before "41"; as numbers it would be the reverse.
    const int c41 = e.Compte(QStringLiteral("41"));
    const int c401 = e.Compte(QStringLiteral("401"));
    // The debit equals the card's 10, so only the credit differs: 75 - 70 = 5.
    const int e41 = e.Ecriture(QStringLiteral("OD"), {{c41, M("10"), M("75")}});
    // Both sides differ, 300 against 250 and 40 against 45; the debit takes precedence and the
    // credit difference is not printed.
    const int e401 = e.Ecriture(QStringLiteral("OD"), {{c401, M("300"), M("40")}});
    e.Fiche(c41, 1, M("10"), M("70"), {e41});
    e.Fiche(c401, 1, M("250"), M("45"), {e401});
    e.Entrer();
    TdmAssistControles module;
    module.ExecuterControles();
    EXPECT_EQ(module.Resultat(3).Resultat, ResultatNonBloquant);
    EXPECT_EQ(module.Resultat(3).Cas, 2);
    const ListeLue liste = LireListe(module);
    // TextesDe gives every text printed under one name, in printing order, so the n-th item of
    // each list below belongs to the n-th account.
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppDBNumCompteC9")),
              (QStringList{QStringLiteral("401"), QStringLiteral("41")}));
    EXPECT_EQ(liste.TextesDe(QStringLiteral("pplLibC9_1")),
              (QStringList{QStringLiteral("Total débit de la balance"),
                           QStringLiteral("Total crédit de la balance")}));
    EXPECT_EQ(
        liste.TextesDe(QStringLiteral("pplLibC9_2")),
        (QStringList{QStringLiteral("Fiche de compte débit"), QStringLiteral("Fiche de compte crédit")}));
    EXPECT_EQ(liste.TextesDe(QStringLiteral("pplMntC9_1")),
              (QStringList{FormaterMontant(M("300")), FormaterMontant(M("75"))}));
    EXPECT_EQ(liste.TextesDe(QStringLiteral("pplMntC9_2")),
              (QStringList{FormaterMontant(M("250")), FormaterMontant(M("70"))}));
    // 300 - 250 = 50 for account 401, then 75 - 70 = 5 for account 41.
    EXPECT_EQ(liste.TextesDe(QStringLiteral("pplMntC9_3")),
              (QStringList{FormaterMontant(M("50")), FormaterMontant(M("5"))}));
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppRTEtatC9_Ano")),
              QStringList{QStringLiteral("ANOMALIE(S) NON BLOQUANTE(S)")});
    EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC9_Ok")));
    // The accounts print between the title of control 3 and the section of control 4.
    QStringList vus;
    // Walks the printed lines to see where the accounts stand; names with an empty text are
    // skipped, since they would add places where nothing is read.
    for (const LigneLue& ligne : LignesDocument(liste.Document))
        for (const QString& nom :
             {QStringLiteral("ppMTitreC9"), QStringLiteral("ppDBNumCompteC9"), QStringLiteral("ppMTitreC3")})
            if (ligne.Montre(nom) && !ligne.Texte(nom).isEmpty())
                vus << nom;
    EXPECT_EQ(vus, (QStringList{QStringLiteral("ppMTitreC9"), QStringLiteral("ppDBNumCompteC9"),
                                QStringLiteral("ppDBNumCompteC9"), QStringLiteral("ppMTitreC3")}));
}

// An account the driver cannot fetch is a failure of the control, never an account that agrees: two
// accounts that differ from their cards, read that way, must not answer "no anomaly".
TEST_F(ControlesUnACinq, Control3FailsOnARowItCannotRead) {
    EtablissementEssai e(f);
    const int c401 = e.Compte(QStringLiteral("401"));
    const int e401 = e.Ecriture(QStringLiteral("OD"), {{c401, M("300"), M("40")}});
    e.Fiche(c401, 1, M("250"), M("45"), {e401});
    e.Entrer();
    TdmAssistControles module;
    int cas = 0;
    // Run once on readable data: it proves that the account is found and differs, so the exception
    // below can come only from the column made unreadable.
    ASSERT_EQ(module.ExecuterControle(3, cas), ResultatNonBloquant);

    // Needs a name: a temporary would be destroyed at the end of this statement, before the
    // control runs.
    const ColonneIllisible illisible(TdmModeleModule::ConnexionPrincipale(), QStringLiteral("COMPTES_CG"),
                                     QStringLiteral("NUMERO"));
    EXPECT_THROW(module.ExecuterControle(3, cas), EMyError);
}

// Opening entries are compared crosswise with account 890: their debit with its credit, their
// credit with its debit. If both pairs match, the difference between the two totals tells whether
// the entry of the balance sheet is complete; if one pair does not match, the entry itself is
// abnormal.
TEST_F(ControlesUnACinq, Control4ComparesTheOpeningEntriesWithTheOpeningBalanceAccount) {
    const QStringList blouv{QStringLiteral("BLOUV")};
    // Enters the assets against 890, then 890 against the liabilities. The four amounts are
    // independent, so a case can unbalance one entry or leave the liabilities short.
    const auto ouverture = [blouv](EtablissementEssai& e, const char* actif, const char* contrepartie,
                                   const char* passif890, const char* passif) {
        e.Ecriture(QStringLiteral("BE"),
                   {{e.Compte(QStringLiteral("2183")), M(actif), Montant()},
                    {e.Compte(QStringLiteral("890"), blouv), Montant(), M(contrepartie)}});
        e.Ecriture(QStringLiteral("BE"), {{e.Compte(QStringLiteral("890"), blouv), M(passif890), Montant()},
                                          {e.Compte(QStringLiteral("102")), Montant(), M(passif)}});
    };
    // With 100/100 and 60/60 each entry balances but 40 of liabilities is missing, which is case
    // 2. With 100/90 and 90/90 the debit of 100 faces only 90 in 890, which is case 3, and the
    // four totals are then printed apart. Both block. The 890 lines are left out of the opening
    // entries' own totals.
    const Cas cas[] = {
        {"no opening entry",
         [](EtablissementEssai&) {},
         0,
         1,
         QStringLiteral("ShapeC3_OK"),
         {{QStringLiteral("Total Bilans d'entrée et compte 890"), Montant()}},
         PasDAnomalie},
        {"complete; the inactive values' opening entries are control 5's",
         [ouverture](EtablissementEssai& e) {
             ouverture(e, "100", "100", "100", "100");
             // Would raise the total from 100 to 130 if this control counted the inactive values.
             e.Ecriture(QStringLiteral("BE"),
                        {{e.Compte(QStringLiteral("861"), {QStringLiteral("VALIN")}), M("30"), Montant()},
                         {e.Compte(QStringLiteral("865"), {QStringLiteral("VALIN"), QStringLiteral("PCHAR")}),
                          Montant(), M("30")}},
                        QStringLiteral("I"));
         },
         0,
         1,
         QStringLiteral("ShapeC3_OK"),
         {{QStringLiteral("Total Bilans d'entrée et compte 890"), M("100")}},
         PasDAnomalie},
        {"liabilities entered for less",
         [ouverture](EtablissementEssai& e) { ouverture(e, "100", "100", "60", "60"); },
         2,
         2,
         QStringLiteral("ShapeC3_Ano"),
         {{QStringLiteral("Total Crédit bilans d'entrée et débit du 890"), M("60")},
          {QStringLiteral("Total Débit bilans d'entrée et crédit du 890"), M("100")},
          {QStringLiteral("Différence"), M("40")}},
         QStringLiteral("ANOMALIE BLOQUANTE : SAISIE INCOMPLETE DES BILANS D'ENTREE")},
        {"an opening entry that does not balance",
         [ouverture](EtablissementEssai& e) { ouverture(e, "100", "90", "90", "90"); },
         2,
         3,
         QStringLiteral("ShapeC3_Ano"),
         {{QStringLiteral("Total Débit des bilans d'entrée"), M("100")},
          {QStringLiteral("Total Crédit des bilans d'entrée"), M("90")},
          {QStringLiteral("Total Débit du compte 890"), M("90")},
          {QStringLiteral("Total Crédit du compte 890"), M("90")}},
         QStringLiteral("ANOMALIE BLOQUANTE : SAISIE ANORMALE DES BILANS D'ENTREE")},
    };
    for (const Cas& c : cas)
        Verifier(4, c, QStringLiteral("ppRTEtatC3"));
}

// The opening entries of the inactive values must be matched by the taking-over account, crosswise
// as in control 4.
TEST_F(ControlesUnACinq, Control5LeavesTheTakingOverAccountOutOfTheInactiveValues) {
    // Account 865 bears both codes. Were it also counted as an ordinary inactive account, its
    // credit of 30 would show in the opening entries' credit, which the cases expect to be nil.
    const auto tickets = [](EtablissementEssai& e, const char* debit, const char* credit) {
        e.Ecriture(QStringLiteral("BE"),
                   {{e.Compte(QStringLiteral("861"), {QStringLiteral("VALIN")}), M(debit), Montant()},
                    {e.Compte(QStringLiteral("865"), {QStringLiteral("VALIN"), QStringLiteral("PCHAR")}),
                     Montant(), M(credit)}},
                   QStringLiteral("I"));
    };
    // Labels are compared to the letter, and the two frames differ by a capital: "Total Débit" in
    // the first, "Total débit" in the second.
    const Cas cas[] = {
        {"tickets taken over: 865, both 'VALIN' and 'PCHAR', counts as the taking-over account alone",
         [tickets](EtablissementEssai& e) { tickets(e, "30", "30"); },
         0,
         1,
         QStringLiteral("ShapeC4_OK"),
         {{QStringLiteral("Total Débit du compte de prise en charge"), Montant()},
          {QStringLiteral("Total Crédit des bilans d'entrée"), Montant()},
          {QStringLiteral("Total Crédit du compte de prise en charge"), M("30")},
          {QStringLiteral("Total Débit des bilans d'entrée"), M("30")}},
         PasDAnomalie},
        {"taken over for less",
         [tickets](EtablissementEssai& e) { tickets(e, "30", "25"); },
         2,
         2,
         QStringLiteral("ShapeC4_Ano"),
         {{QStringLiteral("Total débit des bilans d'entrée"), M("30")},
          {QStringLiteral("Total crédit des bilans d'entrée"), Montant()},
          {QStringLiteral("Total Crédit du compte de prise en charge"), M("25")}},
         QStringLiteral("ANOMALIE BLOQUANTE : SAISIE ANORMALE DES BILANS D'ENTREE")},
    };
    for (const Cas& c : cas)
        Verifier(5, c, QStringLiteral("ppRTEtatC4"));
}

} // namespace

namespace {

// What db/README.md says of the demo year: every ledger agrees with its journals and opening entries;
// the agency's supplier card misses a payment of 12.50.
TEST_F(ControlesUnACinq, DemoYear) {
    struct Demo {
        const char* etablissement;
        // One per control, in order from 1 to 5.
        QList<quint8> resultats;
    };
    // The single 1 is control 3 of 0690001A, a non-blocking result.
    const Demo demos[] = {
        {"0690001A", {0, 0, 1, 0, 0}},
        {"0690002B", {0, 0, 0, 0, 0}},
        {"0690003C", {0, 0, 0, 0, 0}},
        {"0690004D", {0, 0, 0, 0, 0}},
    };
    for (const Demo& d : demos) {
        f.Entrer(QString::fromLatin1(d.etablissement));
        // The other controls read the budget tables: an imported budget database is connected, as an entry
        // does.
        if (EtablissementCourant->ComptaBud == QLatin1Char('N')) {
            // Has to come before the module runs, because ExecuterControles runs every control and
            // not just the five read here.
            ASSERT_TRUE(f.Session().ConnecterBaseLurv());
        }
        TdmAssistControles module;
        module.ExecuterControles();
        QList<quint8> resultats;
        for (int numero = 1; numero <= 5; ++numero)
            resultats << module.Resultat(numero).Resultat;
        EXPECT_EQ(resultats, d.resultats) << d.etablissement;
    }
    // The loop left the last establishment as the current one, so the first is entered again to
    // look at its detail.
    f.Entrer(QStringLiteral("0690001A"));
    TdmAssistControles module;
    module.ExecuterControles();
    // Gives access to the group's own data, which tells more than the result: the account and the
    // side that differ.
    const auto* groupe = module.Groupe<TControles1a5>();
    ASSERT_NE(groupe, nullptr);
    const QList<TDonneesReportC9> ecarts = groupe->ComptesC9();
    // Stops the test here, since at(0) on an empty list would abort the whole program.
    ASSERT_EQ(ecarts.size(), 1);
    EXPECT_EQ(ecarts.at(0).NumeroCompte, QStringLiteral("401"));
    EXPECT_EQ(ecarts.at(0).DifferenceCredit, M("12.50"));
    // The gap lies on the credit side alone, as expected of one missing payment.
    EXPECT_TRUE(ecarts.at(0).DifferenceDebit.estNul());
}

} // namespace
