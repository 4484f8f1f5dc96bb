#include "../report/support/ImprimanteEnregistreuse.h"
#include "../statements/support/DocumentLu.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UdmAssistSolde67.h"
#include "support/Solde67Essai.h"

#include <ApercuRapport.h>
#include <UGlobals.h>

#include <gtest/gtest.h>

namespace {

// Each test builds establishments of its own; what the module writes is committed as it goes (no
// transaction), except where a test opens one.
class PreparationSolde67 : public EssaiSolde67 {
protected:
    void SetUp() override {
        EssaiSolde67::SetUp();
        DateTravail = QDate(2016, 12, 30);
    }

    // An establishment with its two result accounts, a second surplus account numbered after the first,
    // and the movements given; made the session's.
    std::unique_ptr<EtablissementSolde67>
    Etablissement(std::initializer_list<std::pair<const char*, const char*>> mouvements) {
        auto e = std::make_unique<EtablissementSolde67>(f);
        // Created before 120: the lowest number wins whatever the server's order.
        e->Compte(QStringLiteral("1209"), {QStringLiteral("EXCED")});
        e->ComptesResultat();
        e->Mouvements(mouvements);
        e->Entrer();
        return e;
    }

    static void Preparer() {
        TdmAssistSolde67 module;
        module.SupprimerPropositions();
        module.PreparerEcritures();
    }
};

// Movements: positive a debit, negative a credit (balance b = credit - debit). Entry A: the result account
// debited with the debit balances, each account credited; entry B: each credit balance debited, the result
// account credited with their sum. Lines "entry.line account debit credit".
TEST_F(PreparationSolde67, EntriesFromTheKindOfBalances) {
    struct Cas {
        const char* nom;
        std::initializer_list<std::pair<const char*, const char*>> mouvements;
        QStringList attendu;
    };
    const Cas cas[] = {
        {"surplus 530.00: charges in debit and a charge in credit, products in credit and one in debit",
         {{"6061", "300"}, {"6032", "-50"}, {"7067", "-1000"}, {"6068", "200"}, {"7411", "20"}},
         Textes({"1.1 120 520.00 -", "1.2 6061 - 300.00", "1.3 6068 - 200.00", "1.4 7411 - 20.00",
                 "2.1 6032 50.00 -", "2.2 7067 1000.00 -", "2.3 120 - 1050.00"})},
        {"deficit 300.00",
         {{"6061", "800"}, {"7067", "-500"}},
         Textes({"1.1 129 800.00 -", "1.2 6061 - 800.00", "2.1 7067 500.00 -", "2.2 129 - 500.00"})},
        {"a zero result takes the deficit account",
         {{"6061", "500"}, {"7067", "-500"}},
         Textes({"1.1 129 500.00 -", "1.2 6061 - 500.00", "2.1 7067 500.00 -", "2.2 129 - 500.00"})},
        {"debit balances only: entry A alone",
         {{"6061", "300"}, {"6068", "200"}},
         Textes({"1.1 129 500.00 -", "1.2 6061 - 300.00", "1.3 6068 - 200.00"})},
        {"credit balances only: entry B alone, numbered 1",
         {{"7067", "-400"}},
         Textes({"1.1 7067 400.00 -", "1.2 120 - 400.00"})},
        {"a zero balance has no line but counts as a credit balance",
         {{"6061", "300"}, {"6068", "100"}, {"6068", "-100"}},
         Textes({"1.1 129 300.00 -", "1.2 6061 - 300.00", "2.1 129 - 0.00"})},
        {"no account of classes 6 and 7 with lines", {}, Textes({"1.1 129 0.00 -", "2.1 129 - 0.00"})},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto e = Etablissement(c.mouvements);
        Preparer();
        EXPECT_EQ(PropositionsLues(e->Ordanel()), c.attendu);
        const QStringList dates = DatesPropositions(e->Ordanel());
        EXPECT_EQ(dates, QStringList(dates.size(), QStringLiteral("2016-12-30")));
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// The preparation replaces the Ordanel's proposals, and only its own; written without the purge, new
// entries are numbered after the highest.
TEST_F(PreparationSolde67, ReplacesTheOrdanelsProposalsNumberedAfterTheHighest) {
    const auto autre = Etablissement({{"6061", "10"}});
    Preparer();
    const QStringList autres = PropositionsLues(autre->Ordanel());
    ASSERT_EQ(autres.size(), 2);

    const auto e = Etablissement({{"6061", "300"}, {"7067", "-1000"}});
    e->Propositions(1, {{e->Compte(QStringLiteral("6068")), M("5"), Montant()}});
    e->Propositions(4, {{e->Compte(QStringLiteral("6068")), Montant(), M("5")}});
    Preparer();
    const QStringList attendu =
        Textes({"1.1 120 300.00 -", "1.2 6061 - 300.00", "2.1 7067 1000.00 -", "2.2 120 - 1000.00"});
    EXPECT_EQ(PropositionsLues(e->Ordanel()), attendu);
    EXPECT_EQ(PropositionsLues(autre->Ordanel()), autres);

    TdmAssistSolde67 module;
    module.PreparerEcritures();
    EXPECT_EQ(PropositionsLues(e->Ordanel()), attendu + Textes({"3.1 120 300.00 -", "3.2 6061 - 300.00",
                                                                "4.1 7067 1000.00 -", "4.2 120 - 1000.00"}));
}

// Without an account of the function the result needs, nothing can be proposed: the lines of the result
// would have no account.
TEST_F(PreparationSolde67, RefusesWithoutAResultAccount) {
    EtablissementSolde67 e(f);
    e.Compte(QStringLiteral("129"), {QStringLiteral("DEFIC")});
    e.Mouvements({{"6061", "300"}, {"7067", "-1000"}});
    e.Entrer();
    TdmAssistSolde67 module;
    try {
        module.PreparerEcritures();
        ADD_FAILURE() << "proposals written without a surplus account";
    } catch (const Exception& erreur) {
        EXPECT_EQ(erreur.Message(), QStringLiteral("Aucun compte de l'établissement %1 n'a la fonction EXCED "
                                                   "(compte de résultat excédentaire) : les propositions "
                                                   "d'écritures de solde ne peuvent pas être préparées.")
                                        .arg(e.Id()));
    }
    EXPECT_TRUE(PropositionsLues(e.Ordanel()).isEmpty());
}

// The check fires only for a zero general result: the result accounts' movements of the year less their
// opening must then explain the budget result. Entries without origin count in neither sum.
TEST_F(PreparationSolde67, CoherenceOfTheGeneralAndBudgetResults) {
    struct Cas {
        const char* nom;
        std::initializer_list<std::pair<const char*, const char*>> mouvements;
        bool resultatsDesComptes; // 120 credited 700 (year), 200 (opening) and 50 (no origin)
        const char* budget;
        const char* general;
        bool incoherence;
    };
    const Cas cas[] = {
        {"general 1 000.00 against budget 900.00: not checked",
         {{"7067", "-1000"}},
         false,
         "900",
         "1000",
         false},
        {"general 0, result accounts 900.00, budget 900.00",
         {{"6061", "500"}, {"7067", "-500"}},
         true,
         "900",
         "0",
         false},
        {"general 0, result accounts 900.00, budget 800.00",
         {{"6061", "500"}, {"7067", "-500"}},
         true,
         "800",
         "0",
         true},
        {"general and budget both 0", {{"6061", "500"}, {"7067", "-500"}}, false, "0", "0", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto e = Etablissement(c.mouvements);
        if (c.resultatsDesComptes) {
            const int resultat = e->Compte(QStringLiteral("120"));
            const int tiers = e->Compte(QStringLiteral("4111"));
            e->Ecriture(QStringLiteral("OD"),
                        {{tiers, M("700"), Montant()}, {resultat, Montant(), M("700")}});
            e->Ecriture(QStringLiteral("BE"),
                        {{tiers, M("200"), Montant()}, {resultat, Montant(), M("200")}});
            e->Ecriture(QVariant(), {{tiers, M("50"), Montant()}, {resultat, Montant(), M("50")}});
        }
        e->Service(QStringLiteral("G"), QStringLiteral("AP"), 1, c.budget);
        TdmAssistSolde67 module;
        Montant general;
        Montant budgetaire;
        bool incoherence = !c.incoherence;
        module.ControlerCoherence(general, budgetaire, incoherence);
        EXPECT_EQ(general, M(c.general));
        EXPECT_EQ(budgetaire, M(c.budget));
        EXPECT_EQ(incoherence, c.incoherence);
    }
}

// The special services by order then code, the expense and receipt services of one code merged into one
// net row, a net of zero leaving no row; the general service takes the rest of the general result.
TEST_F(PreparationSolde67, DistributionOfTheResultByService) {
    struct Cas {
        const char* nom;
        bool services;
        QStringList lignes; // "code label surplus deficit" as printed
        QStringList totaux; // ResultExercice SGE SGD TotSPE TotSPD TotGeneE TotGeneD as printed
    };
    const Cas cas[] = {
        {"SRH 1 200.00 - 1 000.00, SBN 50.00 - 50.00, SPX -80.00, AP 300.00 (general)", true,
         Textes({"SRH|Service d'essai|200.00|", "SPX|Service d'essai||80.00"}),
         Textes({"500.00", "380.00", "", "200.00", "80.00", "580.00", "80.00"})},
        {"no special service with a result", false, Textes({" | ||"}),
         Textes({"0.00", "", "", "0.00", "0.00", "0.00", ""})},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto e = c.services ? Etablissement({{"6061", "500"}, {"7067", "-1000"}})
                                  : Etablissement({{"6061", "500"}, {"7067", "-500"}});
        e->Service(QStringLiteral("S"), QStringLiteral("SPX"), 6, c.services ? "-80" : "0");
        if (c.services) {
            e->Service(QStringLiteral("G"), QStringLiteral("AP"), 1, "300");
            // Given out of order: the order of the services decides.
            e->Service(QStringLiteral("S"), QStringLiteral("SBN"), 5, "-50");
            e->Service(QStringLiteral("S"), QStringLiteral("SRH"), 4, "-1000");
            e->Service(QStringLiteral("S"), QStringLiteral("SRH"), 4, "1200");
            e->Service(QStringLiteral("S"), QStringLiteral("SBN"), 5, "50");
        }
        TdmAssistSolde67 module;
        module.SelectPropositions();
        module.CalculerVentilation();
        module.PreparerEdition();
        const QList<LigneLue> lignes = LignesDocument(module.pprDocument.generer());
        QStringList services;
        QStringList totaux;
        for (const LigneLue& ligne : lignes) {
            if (ligne.Montre(QStringLiteral("ppDBNumService")))
                services << QStringList{ligne.Texte(QStringLiteral("ppDBNumService")),
                                        ligne.Texte(QStringLiteral("ppDBLibService")),
                                        ligne.Texte(QStringLiteral("ppDBSPE")),
                                        ligne.Texte(QStringLiteral("ppDBSPD"))}
                                .join(u'|');
            for (const char* nom :
                 {"pplResultExercice", "ppSGE", "ppSGD", "ppTotSPE", "ppTotSPD", "ppTotGeneE", "ppTotGeneD"})
                if (ligne.Montre(QString::fromLatin1(nom)))
                    totaux << ligne.Texte(QString::fromLatin1(nom));
        }
        EXPECT_EQ(services, c.lignes);
        EXPECT_EQ(totaux, c.totaux);
    }
}

// Both blocks as printed: the proposals under their title and column titles, each account in the column
// of its side, the entry number once per entry, the totals; then the distribution on a page of its own.
TEST_F(PreparationSolde67, ReportOfTheProposalsAndOfTheDistribution) {
    const auto e = Etablissement({{"6061", "300"}, {"6032", "-50"}, {"7067", "-1000"}, {"6068", "200"}});
    Preparer();
    TdmAssistSolde67 module;
    module.SelectPropositions();
    module.CalculerVentilation();
    module.PreparerEdition();
    const TDocumentRapport document = module.pprDocument.generer();
    EXPECT_EQ(document.nomDocument, QStringLiteral("VZ-Ecritures solde 6-7"));
    ASSERT_EQ(document.nombrePages(), 2);
    const QList<LigneLue> lignes = LignesDocument(document);
    QStringList lues;
    for (const LigneLue& ligne : lignes) {
        if (ligne.Bande != QStringLiteral("ppBandeDetailY") || !ligne.Montre(QStringLiteral("ppDBDate")))
            continue;
        QStringList cellules;
        for (const char* nom :
             {"ppDBDate", "ppDBNumero", "pplPoint", "ppDBNumeroLigne", "ppDBCompteDebiteur",
              "ppDBCompteCrediteur", "ppDBLibelle", "ppDBReference", "ppDBDebit", "ppDBCredit"})
            cellules << (ligne.Montre(QString::fromLatin1(nom)) ? ligne.Texte(QString::fromLatin1(nom))
                                                                : QStringLiteral("·"));
        lues << cellules.join(u'|');
    }
    const QStringList attendu = Textes({
        "30/12/2016|1|.|1|120|·|Compte 120|Solde du compte|500.00|",
        "30/12/2016|·|.|2|·|6061|Compte 6061|Solde du compte||300.00",
        "30/12/2016|·|.|3|·|6068|Compte 6068|Solde du compte||200.00",
        "30/12/2016|2|.|1|6032|·|Compte 6032|Solde du compte|50.00|",
        "30/12/2016|·|.|2|7067|·|Compte 7067|Solde du compte|1 000.00|",
        "30/12/2016|·|.|3|·|120|Compte 120|Solde du compte||1 050.00",
    });
    EXPECT_EQ(lues, attendu);
    const LigneLue titres =
        LigneOu(lignes, QStringLiteral("pplLibCompteDebiteur"), QStringLiteral("Compte Débiteur"));
    EXPECT_EQ(titres.Page, 1);
    EXPECT_EQ(titres.Texte(QStringLiteral("pplLibMontantCredite")), QStringLiteral("Montant Crédité"));
    EXPECT_EQ(
        LigneOu(lignes, QStringLiteral("ppmTitre"), QStringLiteral("PROPOSITION D'ECRITURES DE SOLDE")).Page,
        1);
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppVarTotalDebit"), QStringLiteral("1 550.00")).Page, 1);
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppVarTotalCredit"), QStringLiteral("1 550.00")).Page, 1);
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("pplNumPage"), QStringLiteral("2")).Page, 2);

    // The distribution alone on page 2, without the proposals' title and columns.
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("pplTitreVentilation"),
                      QStringLiteral("PROPOSITION DE VENTILATION DU RESULTAT DE L'ETABLISSEMENT"))
                  .Page,
              2);
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("pplDateVentilation"), QStringLiteral("30/12/2016")).Page, 2);
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("pplResultExercice"), QStringLiteral("550.00")).Page, 2);
    for (const LigneLue& ligne : lignes) {
        if (ligne.Page == 2) {
            EXPECT_FALSE(ligne.Montre(QStringLiteral("ppmTitre")) ||
                         ligne.Montre(QStringLiteral("pplLibDate")));
        }
    }
}

// However many lines, every proposal prints: 27 lines a page, the last one closing the page with a rule,
// and the job sent to the printer holds every page (the report has no page limit: Terminer would otherwise
// count as printed proposals that were not).
TEST_F(PreparationSolde67, EveryPageOfManyProposalsIsPrinted) {
    EtablissementSolde67 e(f);
    e.Compte(QStringLiteral("129"), {QStringLiteral("DEFIC")});
    const int reference = f.CompteReference(QStringLiteral("6068"));
    const int produit = e.Compte(QStringLiteral("7067"));
    const int ecriture = e.Ecriture(QStringLiteral("OD"), {{produit, Montant(), M("150")}});
    constexpr int Charges = 150;
    for (int i = 1; i <= Charges; ++i) {
        const int compte = f.Compte(e.Id(), QStringLiteral("6%1").arg(i, 4, 10, QLatin1Char('0')), reference);
        f.Inserer(QStringLiteral("LIGNES_ECRITURES"),
                  {{QStringLiteral("LIGNE_ECRITURE_ID"), FixtureComptable::NouvelId()},
                   {QStringLiteral("ECRITURE_ID"), ecriture},
                   {QStringLiteral("COMPTE_CG_ID"), compte},
                   {QStringLiteral("DEBIT"), QStringLiteral("1")}});
    }
    e.Entrer();
    Preparer();
    ASSERT_EQ(PropositionsLues(e.Ordanel()).size(), Charges + 1 + 2);

    TdmAssistSolde67 module;
    module.SelectPropositions();
    module.CalculerVentilation();
    TInstallationImprimante imprimante;
    const auto vu =
        PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, QStringLiteral("btImprimer")); });
    module.ImprimerPropositions();
    EXPECT_TRUE(*vu);
    EXPECT_TRUE(module.Imprime);
    // 153 lines: five full pages and 18 lines, then the distribution.
    ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
    EXPECT_EQ(imprimante.imprimante().travaux.at(0).pages, 7);
    const TDocumentRapport document = module.pprDocument.generer();
    ASSERT_EQ(document.nombrePages(), 7);
    for (int page = 0; page < 6; ++page) {
        int lignes = 0;
        int regles = 0;
        for (const TItemPlace& item : document.pages.at(page).items) {
            lignes += item.nom == QStringLiteral("ppDBNumeroLigne");
            regles += item.nom == QStringLiteral("ppLigneFinPage");
        }
        EXPECT_EQ(lignes, page < 5 ? 27 : 18) << page + 1;
        EXPECT_EQ(regles, page < 5 ? 1 : 0) << page + 1;
    }
    EXPECT_EQ(
        LigneOu(LignesDocument(document), QStringLiteral("ppVarTotalCredit"), QStringLiteral("300.00")).Page,
        6);
    // Each page of the proposals names the entry of its first line.
    QMap<int, QString> premieres;
    for (const LigneLue& ligne : LignesDocument(document)) {
        if (ligne.Montre(QStringLiteral("ppDBNumeroLigne")) && !premieres.contains(ligne.Page))
            premieres.insert(ligne.Page, ligne.Montre(QStringLiteral("ppDBNumero"))
                                             ? ligne.Texte(QStringLiteral("ppDBNumero"))
                                             : QStringLiteral("masqué"));
    }
    EXPECT_EQ(premieres.values(), Textes({"1", "1", "1", "1", "1", "1"}));
}

} // namespace
