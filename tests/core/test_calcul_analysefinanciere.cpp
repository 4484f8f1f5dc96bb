#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UdmTavoModIB.h"

#include <gtest/gtest.h>

namespace {

// A small year whose figures are worked out by hand.
//   Opening entries (BE): capital 1021 credit 10000; fixed assets 2183 debit 6000; treasury 515 debit 4000.
//   The year: charges 6061 debit 3600 (paid) and 800 (owed to the supplier 401); sales 7061 credit 1500 on
//   the customer 4111, of which 1000 collected; 4112 credited 200 (a customer's credit balance); an
//   allowance 6811 ('CAFD') debit 900 against 2183; a recovery 7811 ('CAFR') credit 300 against 2183;
//   4419 ('TMCP') credited 250 against the treasury.
class CalculAnalyseFinanciere : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        etab = FixtureComptable::NouvelEtablissement();
        f->Etablissement(etab, etab);
        const auto compte = [this](const char* numero, const QStringList& fonctions,
                                   const QStringList& autorisations, bool subdivision = false) {
            const QString n = QString::fromLatin1(numero);
            return f->Compte(etab, n, f->CompteReference(n, fonctions, autorisations), subdivision);
        };
        c1021 = compte("1021", {}, {QStringLiteral("FDRC1")});
        c2183 = compte("2183", {}, {QStringLiteral("FDRC2")});
        c515 = compte("515", {QStringLiteral("TRSRV")}, {});
        c6061 = compte("6061", {}, {QStringLiteral("JFDR")});
        c6811 = compte("6811", {}, {QStringLiteral("CAFD")});
        c7061 = compte("7061", {QStringLiteral("VPRES")}, {});
        c7811 = compte("7811", {}, {QStringLiteral("CAFR")});
        c401 = compte("401", {}, {QStringLiteral("BFDR2")});
        c4419 = compte("4419", {}, {QStringLiteral("TMCP")});
        c129 = compte("129", {}, {});
        const int clients =
            f->CompteReference(QStringLiteral("411"), {QStringLiteral("CLIEN")}, {QStringLiteral("BFDR1")});
        c4111 = f->Compte(etab, QStringLiteral("4111"), clients, true);
        c4112 = f->Compte(etab, QStringLiteral("4112"), clients, true);

        const QString be = QStringLiteral("BE");
        const QString annee = QStringLiteral("OR");
        f->Ecriture(etab, be,
                    {{c1021, M("0"), M("10000")}, {c2183, M("6000"), M("0")}, {c515, M("4000"), M("0")}});
        f->Ecriture(etab, annee, {{c6061, M("3600"), M("0")}, {c515, M("0"), M("3600")}});
        f->Ecriture(etab, annee, {{c4111, M("1500"), M("0")}, {c7061, M("0"), M("1500")}});
        f->Ecriture(etab, annee, {{c515, M("1000"), M("0")}, {c4111, M("0"), M("1000")}});
        f->Ecriture(etab, annee, {{c515, M("200"), M("0")}, {c4112, M("0"), M("200")}});
        f->Ecriture(etab, annee, {{c6061, M("800"), M("0")}, {c401, M("0"), M("800")}});
        f->Ecriture(etab, annee, {{c6811, M("900"), M("0")}, {c2183, M("0"), M("900")}});
        f->Ecriture(etab, annee, {{c515, M("250"), M("0")}, {c4419, M("0"), M("250")}});
        f->Ecriture(etab, annee, {{c2183, M("300"), M("0")}, {c7811, M("0"), M("300")}});
        f->Entrer(etab);
    }

    // The class 6/7 closing entries: products 1500 + 300, charges 4400 + 900, a deficit of 3500.
    void SolderClasses67() {
        f->Ecriture(etab, QStringLiteral("VZ"),
                    {{c7061, M("1500"), M("0")},
                     {c7811, M("300"), M("0")},
                     {c129, M("3500"), M("0")},
                     {c6061, M("0"), M("4400")},
                     {c6811, M("0"), M("900")}});
    }

    std::unique_ptr<FixtureComptable> f;
    QString etab;
    int c1021 = 0, c2183 = 0, c515 = 0, c6061 = 0, c6811 = 0, c7061 = 0, c7811 = 0, c401 = 0, c4419 = 0,
        c129 = 0, c4111 = 0, c4112 = 0;
    TdmTavoModIB module;
};

TEST_F(CalculAnalyseFinanciere, FondsDeRoulementBesoinEtTresorerie) {
    SolderClasses67(); // the closing entries change none of these figures
    const QString N = QStringLiteral("N");
    const QString N1 = QStringLiteral("N1");
    // (10000 − 0) − ((6000 + 300) − 900)
    EXPECT_EQ(module.CalculerFDR(N), M("15400"));
    // Opening entries only: 10000 − (0 − 6000)
    EXPECT_EQ(module.CalculerFDR(N1), M("16000"));
    // Debit balance of 4111 (1500 − 1000) alone, the credit balance of 4112 left out, less the credit
    // balance of 401: 500 − 800. Netting the customers would give 300 − 800.
    EXPECT_EQ(module.CalculerBFDR(N), M("-300"));
    EXPECT_EQ(module.CalculerBFDR(N1), M("0"));
    // 515: (4000 + 1000 + 200 + 250) − 3600 = 1850, plus the amount given
    EXPECT_EQ(module.CalculerTresorerie(N, M("50")), M("1900"));
    EXPECT_EQ(module.CalculerTresorerie(N1, M("0")), M("4000"));
}

// An account of two codes counts for each: 2751 ('FDRC1' and 'FDRC2') cancels out of the working capital,
// 4672 ('BFDR1' and 'BFDR2') counts its debit balance. An entry without origin belongs to the year, not to
// the opening entries. The figures are the same whether the accounts of a figure are read for it alone, for
// every figure, or from the sums of every account, their codes read apart or with the sums.
TEST_F(CalculAnalyseFinanciere, LesChiffresDUneAnneeParCompteEtParCode) {
    const int c2751 = f->Compte(
        etab, QStringLiteral("2751"),
        f->CompteReference(QStringLiteral("2751"), {}, {QStringLiteral("FDRC1"), QStringLiteral("FDRC2")}));
    const int c4672 = f->Compte(
        etab, QStringLiteral("4672"),
        f->CompteReference(QStringLiteral("4672"), {}, {QStringLiteral("BFDR1"), QStringLiteral("BFDR2")}));
    f->Ecriture(etab, QStringLiteral("BE"), {{c2751, M("100"), M("0")}, {c515, M("0"), M("100")}});
    f->Ecriture(etab, QVariant(), {{c4672, M("30"), M("0")}, {c515, M("0"), M("30")}});
    struct Cas {
        const char* variante;
        const char* fdr;
        const char* bfdr;
        const char* tresorerie;
    };
    const Cas cas[] = {
        // 10000 − ((6000 + 300) − 900), 2751 counted and taken back out; 500 + 30 − 800;
        // 515 (4000 + 1000 + 200 + 250) − 3600 − 100 − 30
        {"N", "15400", "-270", "1720"},
        // 10000 + 6000; nothing to collect or pay yet; 4000 − 100
        {"N1", "16000", "0", "3900"},
    };
    for (const Cas& c : cas) {
        const QString variante = QString::fromLatin1(c.variante);
        EXPECT_EQ(module.CalculerFDR(variante), M(c.fdr)) << c.variante;
        EXPECT_EQ(module.CalculerBFDR(variante), M(c.bfdr)) << c.variante;
        EXPECT_EQ(module.CalculerTresorerie(variante, M("0")), M(c.tresorerie)) << c.variante;
        const TFiguresFondsDeRoulement ensemble =
            module.FiguresFondsDeRoulement(variante, TFiguresFondsDeRoulement::Codes());
        const TSommesExercices sommes = module.SommesComptesExercices();
        const TFiguresFondsDeRoulement toutesLesSommes =
            TdmTavoModIB::FiguresFondsDeRoulement(variante == QLatin1String("N1") ? sommes.N1 : sommes.N,
                                                  module.CodesComptes(TFiguresFondsDeRoulement::Codes()));
        const TSommesExercices avecCodes = module.SommesComptesExercices(TFiguresFondsDeRoulement::Codes());
        const TFiguresFondsDeRoulement codesAvecLesSommes = TdmTavoModIB::FiguresFondsDeRoulement(
            variante == QLatin1String("N1") ? avecCodes.N1 : avecCodes.N, avecCodes.Codes);
        for (const TFiguresFondsDeRoulement& figures : {ensemble, toutesLesSommes, codesAvecLesSommes}) {
            EXPECT_EQ(figures.Fdr(), M(c.fdr)) << c.variante;
            EXPECT_EQ(figures.Bfdr(), M(c.bfdr)) << c.variante;
            EXPECT_EQ(figures.Tresorerie(M("0")), M(c.tresorerie)) << c.variante;
        }
    }
}

TEST_F(CalculAnalyseFinanciere, LaTresorerieCompteLeSoldeQuelQueSoitSonSens) {
    // A further 1950 paid leaves 515 with a credit balance of 100: 50 + 100.
    f->Ecriture(etab, QStringLiteral("OR"), {{c401, M("1950"), M("0")}, {c515, M("0"), M("1950")}});
    EXPECT_EQ(module.CalculerTresorerie(QStringLiteral("N"), M("50")), M("150"));
}

TEST_F(CalculAnalyseFinanciere, JoursDeFondsDeRoulementEtRatios) {
    SolderClasses67(); // the closing credit of 6061 is not a charge of the year
    const QString N = QStringLiteral("N");
    Montant jours;
    // Charges 3600 + 800; 15400 ÷ 4400 × 360
    EXPECT_EQ(module.CalculerJFDR(N, jours, M("15400")), M("4400"));
    EXPECT_EQ(jours, M("1260"));
    // 1000 ÷ 4400 × 360 = 81.81818…, kept to four decimals
    module.CalculerJFDR(N, jours, M("1000"));
    EXPECT_EQ(jours, M("81.8182"));
    // No charge among the opening entries: no days, no division
    EXPECT_EQ(module.CalculerJFDR(QStringLiteral("N1"), jours, M("15400")), M("0"));
    EXPECT_EQ(jours, M("0"));

    // Credit balances of 'TMCP': 250, against the amount given
    struct Cas {
        const char* base;
        const char* taux;
    };
    for (const Cas& c : {Cas{"1000", "25"}, Cas{"3000", "8.3333"}, Cas{"0", "0"}})
        EXPECT_EQ(module.CalculerRatioTMCP(M(c.base)), M(c.taux)) << c.base;
    // Customers' debit balances 500 against the year's sales 1500 (the closing debit left out)
    EXPECT_EQ(module.CalculerRatioClients(N), M("33.3333"));
    EXPECT_EQ(module.CalculerRatioClients(QStringLiteral("N1")), M("0"));
}

TEST_F(CalculAnalyseFinanciere, LaCapaciteDAutofinancementCompteLesEcrituresDeSolde) {
    Montant resultat;
    // Result 1800 − 5300; the allowance 900 added back, the recovery 300 taken off
    EXPECT_EQ(module.CalculerCAF(resultat), M("-2900"));
    EXPECT_EQ(resultat, M("-3500"));
    // Once classes 6 and 7 are balanced by the closing entries, their movements cancel out.
    SolderClasses67();
    EXPECT_EQ(module.CalculerCAF(resultat), M("0"));
    EXPECT_EQ(resultat, M("0"));
}

} // namespace
