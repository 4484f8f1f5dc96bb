/*
 * Runs controls 17, 18 and 20 on small sets of accounting entries and checks both the computed
 * outcome and the printed list. Each case holds a callable that posts signed amounts to accounts,
 * negative for credit and positive for debit. Executer runs the controls on that data, its module
 * gives the result and case numbers, and LireListe then reads the printed texts from the same
 * module. The report fields follow another numbering than the controls: C16 for control 17, C15
 * for control 18 and C18 for control 20.
 */
#include "../statements/support/DocumentLu.h"
#include "UGlobals.h"
#include "UdmAssistControles17a20.h"
#include "support/SectionsEssai.h"

#include <gtest/gtest.h>

namespace {

using ControlesCapitaux = EssaiSections;

// ---- Control 17 -----------------------------------------------------------------------------------------

TEST_F(ControlesCapitaux, Control17CarriedForwardOnBothSidesBlocks) {
    const QStringList champs = {QStringLiteral("COMPTE_C16"), QStringLiteral("CREDIT_C16"),
                                QStringLiteral("DEBIT_C16")};
    // Posts the opening balances of 110 and 119. A null amount skips the account's creation as
    // well as its entry, so a case with one side has no trace of the other. It captures nothing,
    // so the table's lambdas can hold their own copy of it.
    const auto report = [](EtablissementEssai& e, const char* credit, const char* debit) {
        if (credit)
            Mouvement(e, QStringLiteral("BE"), e.Compte(QStringLiteral("110"), {QStringLiteral("REPNC")}),
                      credit);
        if (debit)
            Mouvement(e, QStringLiteral("BE"), e.Compte(QStringLiteral("119"), {QStringLiteral("REPND")}),
                      debit);
    };
    const QString pasDAnomalie = QStringLiteral("PAS D'ANOMALIE");
    const CasSection cas[] = {
        {"a credit carry-forward alone",
         [report](EtablissementEssai& e) { report(e, "-500", nullptr); },
         0,
         0,
         pasDAnomalie,
         {}},
        {"credit and debit carry-forwards", [report](EtablissementEssai& e) { report(e, "-500", "200"); }, 2,
         0, QStringLiteral("ANOMALIE BLOQUANTE"),
         Lignes({{"110", "500.00", "0.00"}, {"119", "0.00", "200.00"}})},
        {"a debit carry-forward alone",
         [report](EtablissementEssai& e) { report(e, nullptr, "200"); },
         0,
         0,
         pasDAnomalie,
         {}},
        {"the credit carry-forward allocated in the year",
         [report](EtablissementEssai& e) {
             report(e, "-500", "200");
             // The allocation brings 110 back to nil (-500 + 500), leaving only the 200 debit on
             // 119. The case therefore ends like a debit carry-forward alone, which shows that the
             // year's entries count and not just the opening balances.
             Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("110")), "500");
         },
         0,
         0,
         pasDAnomalie,
         {}},
    };
    for (const CasSection& c : cas) {
        // The expected rows follow the order of champs: account, credit, debit. The 500 on 110
        // thus fills the second column and the 200 on 119 the third.
        Verifier(17, c, QStringLiteral("ppLEtatC16"), champs);
        // Without rows, no headings either.
        EXPECT_EQ(LireListe(*Executer(c.donnees)).Montre(QStringLiteral("ppLTitreCOMPTE_C16")),
                  c.resultat == 2)
            << c.nom;
    }
}

// ---- Control 18 -----------------------------------------------------------------------------------------

TEST_F(ControlesCapitaux, Control18InformsOfTheInvestmentsFinancedFromTheReserves) {
    // Investments of the year are 1000 + 50 = 1050 and their financing is 100 + 600 + 50 = 750,
    // which leaves the 300.00 expected in the text. The other entries are there to upset that
    // figure if they were counted.
    const DonneesEssai partiel = [](EtablissementEssai& e) {
        // The opening entries and the amortisation are no investment of the year.
        Mouvement(e, QStringLiteral("BE"), e.Compte(QStringLiteral("2183")), "500");
        Mouvement(e, QStringLiteral("BE"), e.Compte(QStringLiteral("102")), "-300");
        // Counted as an investment, this 70 would raise the result to 370.00.
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("28183")), "70");
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("2183")), "1000");
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("231")), "50");
        // Financed by the State, a subsidy and a third party's advance; the amortisation of subsidies
        // finances nothing.
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("102")), "-100");
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("1311")), "-600");
        // Taken as financing, this 100 would lower the result to 200.00.
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("139")), "-100");
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("238")), "-50");
    };
    // The 400 invested equals the 400 of subsidy, so nothing is left to the reserves: the boundary
    // between the two cases.
    const DonneesEssai finance = [](EtablissementEssai& e) {
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("2184")), "400");
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("1312")), "-400");
    };
    const QString commentaire =
        QStringLiteral("Attention, le contrôle ne prend pas en compte les OAR et les ORDV sur ces comptes");
    struct Cas {
        const char* nom;
        DonneesEssai donnees;
        // Tells the two outcomes apart, since the result is the same "no anomaly" for both.
        int cas;
        QString etat;
    };
    const Cas cas[] = {
        {"a part financed from the reserves", partiel, 1,
         QStringLiteral("Vous avez immobilisé sur vos réserves  :    300.00")},
        {"everything financed", finance, 2, QStringLiteral("Aucune immobilisation sur réserves")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto module = Executer(c.donnees);
        EXPECT_EQ(module->Resultat(18).Resultat, ResultatSansAnomalie);
        EXPECT_EQ(module->Resultat(18).Cas, c.cas);
        const ListeLue liste = LireListe(*module);
        // Comparing the whole list also catches a text printed twice, not just a missing or wrong
        // one.
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppRTEtatC15")), QStringList{c.etat});
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppmCommentairesC15")), QStringList{commentaire});
    }
}

// ---- Control 20 -----------------------------------------------------------------------------------------

DonneesEssai Subventions(const char* subventions, const char* amortissement, const char* debitsSubventions,
                         const char* creditsAmortissement) {
    // The capture copies the pointers and not the characters, so the arguments must outlive the
    // returned callable; string literals do.
    return [=](EtablissementEssai& e) {
        // Each account is created once and its number reused, so the opening entry and the year's
        // entry land on the same account.
        const int subvention = e.Compte(QStringLiteral("1311"), {QStringLiteral("SUBIN")});
        const int reprise = e.Compte(QStringLiteral("139"), {QStringLiteral("AMFIN")});
        Mouvement(e, QStringLiteral("BE"), subvention, subventions);
        Mouvement(e, QStringLiteral("BE"), reprise, amortissement);
        // The opening amounts are required, while a null amount for the year means no movement on
        // that account.
        if (debitsSubventions)
            Mouvement(e, QStringLiteral("OD"), subvention, debitsSubventions);
        if (creditsAmortissement)
            Mouvement(e, QStringLiteral("OD"), reprise, creditsAmortissement);
    };
}

TEST_F(ControlesCapitaux, Control20ComparesTheSubsidiesWithTheirAmortisation) {
    const QStringList cadre1 = {QStringLiteral("pplLibC18_Ano1_1"), QStringLiteral("pplMntC18_Ano1_1"),
                                QStringLiteral("pplLibC18_Ano1_2"), QStringLiteral("pplMntC18_Ano1_2")};
    const QStringList cadre2 = {QStringLiteral("pplLibC18_Ano2_1"), QStringLiteral("pplMntC18_Ano2_1"),
                                QStringLiteral("pplLibC18_Ano2_2"), QStringLiteral("pplMntC18_Ano2_2")};
    struct Cas {
        const char* nom;
        DonneesEssai donnees;
        quint8 resultat;
        int cas;
        QString etat;
        // Four texts, label then amount, twice over. An empty list means that the frame must not
        // be printed.
        QStringList cadre1;
        QStringList cadre2;
    };
    // Wraps the texts as a single row to reuse the conversion done by Lignes, then takes that row
    // back out.
    const auto textes = [](std::initializer_list<const char*> t) { return Lignes({t}).constFirst(); };
    // The first case blocks because 12000 of amortisation exceeds 10000 of subsidies. The other
    // two pass that comparison with 12000 against 10000, so the year's movements decide: 300
    // against 300 is in step, 200 against 300 gives the non-blocking anomaly. Both keep case
    // number 1, only the result differs.
    const Cas cas[] = {
        {"more amortisation than subsidies",
         Subventions("-10000", "12000", nullptr, nullptr),
         2,
         2,
         QStringLiteral("ANOMALIE BLOQUANTE"),
         textes({"Débits des 139      ", "12 000.00", "Crédits des 131/138 ", "10 000.00"}),
         {}},
        {"the year's transfers in step",
         Subventions("-12000", "10000", "300", "-300"),
         0,
         1,
         QStringLiteral("PAS D'ANOMALIE"),
         {},
         {}},
        {"the year's transfers differ",
         Subventions("-12000", "10000", "200", "-300"),
         1,
         1,
         QStringLiteral("ANOMALIE NON BLOQUANTE"),
         {},
         textes({"Débits des opérations de l'exercice des 131/138", "200.00",
                 "Crédits des opérations de l'exercice du 139", "300.00"})},
    };
    // Whichever frame shows, it shows right under the title.
    Longueur sousLeTitre = -1;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto module = Executer(c.donnees);
        EXPECT_EQ(module->Resultat(20).Resultat, c.resultat);
        EXPECT_EQ(module->Resultat(20).Cas, c.cas);
        const ListeLue liste = LireListe(*module);
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppRTEtatC18")), QStringList{c.etat});
        // A frame is read as two label and amount pairs, one per printed row, which are joined
        // below into the four texts of the expected list.
        const QList<QStringList> lu1 = liste.Rangees(cadre1.mid(0, 2)) + liste.Rangees(cadre1.mid(2));
        const QList<QStringList> lu2 = liste.Rangees(cadre2.mid(0, 2)) + liste.Rangees(cadre2.mid(2));
        EXPECT_EQ(lu1.isEmpty() ? QStringList() : lu1.at(0) + lu1.at(1), c.cadre1);
        EXPECT_EQ(lu2.isEmpty() ? QStringList() : lu2.at(0) + lu2.at(1), c.cadre2);
        const QString premiere = c.cadre1.isEmpty() ? cadre2.at(0) : cadre1.at(0);
        // With no frame there is no distance to measure, as in the case where the transfers are in
        // step.
        if (c.cadre1.isEmpty() && c.cadre2.isEmpty())
            continue;
        const QList<LigneLue> lignes = LignesDocument(liste.Document);
        const Longueur ecart =
            LigneOu(lignes, premiere, lu1.isEmpty() ? lu2.at(0).at(0) : lu1.at(0).at(0)).Haut -
            LigneOu(lignes, QStringLiteral("ppMTitreC18"), TdmAssistControles::TitreImprime(20).trimmed())
                .Haut;
        // The first case with a frame sets the reference distance from the title, and the later
        // one, which shows the other frame, must match it.
        if (sousLeTitre < 0)
            sousLeTitre = ecart;
        EXPECT_EQ(ecart, sousLeTitre);
    }
}

// In the edition whose network code is 0, controls 18 and 20 are not applicable and print nothing.
TEST_F(ControlesCapitaux, Controls18And20WithoutNetworkCode) {
    // Must be set before Executer, which runs the controls.
    CodeReseau = 0;
    // These amounts block control 20 when it applies, so a "not applicable" result here comes from
    // the network code and not from the data.
    const auto module = Executer(Subventions("-10000", "12000", nullptr, nullptr));
    const ListeLue liste = LireListe(*module);
    for (int numero : {18, 20}) {
        EXPECT_EQ(module->Resultat(numero).Resultat, ResultatSansObjet) << numero;
        EXPECT_EQ(module->Resultat(numero).Cas, 0) << numero;
        EXPECT_TRUE(liste.TextesDe(TdmAssistControles::NomTitreRegion(numero)).isEmpty()) << numero;
    }
    EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC15")));
    EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC18")));
    // Control 17 still gives its normal result, so the code switches off the two controls and not
    // the whole run.
    EXPECT_EQ(module->Resultat(17).Resultat, ResultatSansAnomalie);
}

} // namespace
