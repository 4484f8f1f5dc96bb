#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UActionsMain.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmBilan.h"
#include "UdmEtatMenus.h"
#include "support/DocumentLu.h"

#include <ZoneImprimable.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QSqlQuery>

namespace {

// The annex budget of the demo year, whose closing went as far as the balance sheet.
class BilanDemo : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        f.Entrer(QStringLiteral("0690004D"));
    }

    FixtureComptable f;
    EnregistreurMessages messages;
};

// "Bilan" is enabled for ADMIN in the main window's menu: controls stamped with numbers that still
// match, classes 6 and 7 balanced by the validation; neither the income statement nor the balance sheet
// printed yet.
TEST_F(BilanDemo, LeMenuPermetLeBilan) {
    ASSERT_TRUE(dmMain->VerifierUtilisateur(QStringLiteral("ADMIN"), QStringLiteral("admin2016")));
    UtilisateurCourant->ChargerDroits();
    QObject liste;
    CreerActionsMain(&liste);
    EXPECT_TRUE(TEtatMenus(&liste).Actualiser(false));
    EXPECT_TRUE(liste.findChild<QAction*>(QStringLiteral("ActionBilan"))->isEnabled());
    const TOrdanel& ordanel = EtablissementCourant->Ordanel;
    EXPECT_TRUE(ordanel.Controle());
    EXPECT_TRUE(ordanel.Solde67());
    EXPECT_FALSE(ordanel.SoldeManuel());
    TdmBilan bilan;
    EXPECT_FALSE(bilan.PieceEditee(ordanel.Id(), QStringLiteral("6")));
    EXPECT_FALSE(bilan.PieceEditee(ordanel.Id(), QStringLiteral("7")));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// Every page of the balance sheet prints inside the printable area of the A4 sheet (10 mm at least on
// each side): its rules, drawn 5 to 6 mm from the edges, bring the page down a little, never off the sheet.
TEST_F(BilanDemo, ChaquePageTientDansLaZoneImprimableDuA4) {
    TdmBilan bilan;
    bilan.Initialiser(false);
    const TDocumentRapport document = bilan.pprDocument.generer();
    ASSERT_GE(document.nombrePages(), 2);
    for (const TPageRapport& page : document.pages) {
        SCOPED_TRACE(page.numeroAbsolu);
        EXPECT_EQ(page.format.papier, QPageSize::A4);
        const TCadrage cadrage = CadrageImprimable(page);
        const QRectF place = cadrage.place(EtenduePage(page));
        const QRectF zone = ZoneImprimable(page.format);
        EXPECT_TRUE(zone.adjusted(-1, -1, 1, 1).contains(place))
            << place.left() << ", " << place.top() << " - " << place.right() << ", " << place.bottom();
        EXPECT_GT(cadrage.echelle, 0.95);
    }
}

// On the installation's layout, the assets equal the liabilities to the cent, for the year and for the
// previous year (the opening entries).
TEST_F(BilanDemo, LActifEgaleLePassif) {
    TdmBilan bilan;
    bilan.Initialiser(false);
    const QList<LigneLue> lignes = LignesDocument(bilan.pprDocument.generer());
    QList<LigneLue> totaux;
    for (const LigneLue& ligne : lignes)
        if (ligne.Texte(QStringLiteral("pplLibTotalGeneral")) == QStringLiteral("Total Général"))
            totaux << ligne;
    ASSERT_EQ(totaux.size(), 2);
    const QStringList actif = totaux.at(0).Montants(QStringLiteral("TotGen"));
    const QStringList passif = totaux.at(1).Montants(QStringLiteral("TotGen"));
    EXPECT_EQ(totaux.at(0).Page, 2);
    EXPECT_EQ(totaux.at(1).Page, 4);
    EXPECT_EQ(passif.at(0), actif.at(2)); // the year: liabilities against the net assets
    EXPECT_EQ(passif.at(3), actif.at(3)); // the previous year
    EXPECT_NE(actif.at(2), QStringLiteral("0.00"));
    EXPECT_NE(actif.at(3), QStringLiteral("0.00"));
    // Depreciation on the assets, and a result of the year on the liabilities.
    EXPECT_NE(actif.at(1), QStringLiteral("0.00"));
    const LigneLue resultat =
        LigneOu(lignes, QStringLiteral("ppDBLibCat"), QStringLiteral("Résultat de l'exercice (120-129)"));
    EXPECT_NE(resultat.Montants().at(0), QStringLiteral("0.00"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// The working-capital page of every demo establishment once its classes 6 and 7 are balanced into its
// result, against its ledger read by account number rather than by the reference plan's codes:
// - working capital: credit minus debit of classes 1 and 2, the accounts between budgets (185...) apart;
// - treasury (working capital less requirement): the class 5 balance plus the debit minus credit of
//   1851, the treasury one budget holds for another: the annex budget 0690004D has no class 5, its
//   treasury is its debit on 1851; its support 0690001A holds that cash in its class 5 and owes it on 1851
//   in credit, so its own treasury is its class 5 less that debt;
// - total treasury (types 1 and 2): the treasury plus |1851|, that is the class 5 balance, in which the
//   support's annex budget counts once: total of 0690001A = treasury of 0690001A + treasury of 0690004D.
// Both years: the year (every entry) and the previous one (the opening entries). On the demo of seed 2016,
// the year of 0690001A: class 5 = 515 339 224.13 + 531 1 361.82 = 340 585.95, 1851 = -21 239.06, treasury
// 319 346.89, total 319 346.89 + 21 239.06 (the treasury of 0690004D) = 340 585.95.
class FondsDeRoulementDemo : public TestAvecBase {
protected:
    static constexpr const char* Annees[] = {"N1", "N"};

    // Debit minus credit of the establishment's accounts that `condition` keeps (a fixed text of the test),
    // over every entry, or over the opening entries for "N1".
    Montant Solde(const QString& etab, const char* annee, const char* condition) {
        const QString origine = QString::fromLatin1(annee) == QLatin1String("N1")
                                    ? QStringLiteral(" AND E.ORIGINE = 'BE'")
                                    : QString();
        return Montant::depuisSql(f.Valeur(
            QStringLiteral("SELECT COALESCE(SUM(L.DEBIT), 0) - COALESCE(SUM(L.CREDIT), 0)"
                           " FROM LIGNES_ECRITURES L JOIN ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID"
                           " JOIN COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID"
                           " WHERE C.ETABLISSEMENT_ID = :E AND ") +
                QString::fromLatin1(condition) + origine,
            {{QStringLiteral("E"), etab}}));
    }

    // The sum of the balances of one sense of the establishment's accounts that `condition` keeps: debit
    // balances (`debiteurs`) or credit balances, each account by itself, as positive amounts.
    Montant SoldesDUnSens(const QString& etab, const char* annee, const char* condition, bool debiteurs) {
        const QString origine = QString::fromLatin1(annee) == QLatin1String("N1")
                                    ? QStringLiteral(" AND E.ORIGINE = 'BE'")
                                    : QString();
        return Montant::depuisSql(f.Valeur(
            QStringLiteral(
                "SELECT COALESCE(SUM(GREATEST(S, 0)), 0) FROM (SELECT %1 (COALESCE(SUM(L.DEBIT), 0) - "
                "COALESCE(SUM(L.CREDIT), 0)) AS S FROM LIGNES_ECRITURES L JOIN ECRITURES E ON E.ECRITURE_ID "
                "= "
                "L.ECRITURE_ID JOIN COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID"
                " WHERE C.ETABLISSEMENT_ID = :E AND ")
                    .arg(debiteurs ? QString() : QStringLiteral("-")) +
                QString::fromLatin1(condition) + origine + QStringLiteral(" GROUP BY C.COMPTE_CG_ID) T"),
            {{QStringLiteral("E"), etab}}));
    }

    // The closing entry of origin 'VZ' as the validation writes it when classes 6 and 7 are not balanced
    // yet: every class 6 and 7 account balanced into 120 (surplus) or 129 (deficit).
    void SolderClasses67(const QString& etab) {
        std::vector<std::pair<QVariant, Montant>> soldes; // account, debit minus credit
        {
            QSqlQuery requete(TestDatabase::session(QStringLiteral("demo-soldes")));
            requete.setNumericalPrecisionPolicy(QSql::HighPrecision);
            ASSERT_TRUE(requete.prepare(QStringLiteral(
                "SELECT C.COMPTE_CG_ID, COALESCE(SUM(L.DEBIT), 0) - COALESCE(SUM(L.CREDIT), 0)"
                " FROM COMPTES_CG C JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = C.COMPTE_CG_ID"
                " WHERE C.ETABLISSEMENT_ID = :E AND C.CLASSE IN ('6', '7') GROUP BY C.COMPTE_CG_ID")));
            requete.bindValue(QStringLiteral(":E"), etab);
            ASSERT_TRUE(requete.exec());
            while (requete.next())
                soldes.emplace_back(requete.value(0), Montant::depuisSql(requete.value(1)));
        }
        TestDatabase::fermer(QStringLiteral("demo-soldes"));
        const int ecriture = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("ECRITURES"), {{QStringLiteral("ECRITURE_ID"), ecriture},
                                                {QStringLiteral("ETABLISSEMENT_ID"), etab},
                                                {QStringLiteral("ORIGINE"), QStringLiteral("VZ")}});
        const auto ligne = [&](const QVariant& compte, const Montant& debitMoinsCredit) {
            const Montant debit = std::max(debitMoinsCredit, Montant());
            f.Inserer(QStringLiteral("LIGNES_ECRITURES"),
                      {{QStringLiteral("LIGNE_ECRITURE_ID"), FixtureComptable::NouvelId()},
                       {QStringLiteral("ECRITURE_ID"), ecriture},
                       {QStringLiteral("COMPTE_CG_ID"), compte},
                       {QStringLiteral("DEBIT"), debit.versSql()},
                       {QStringLiteral("CREDIT"), (debit - debitMoinsCredit).versSql()}});
        };
        Montant resultat; // debit minus credit of classes 6 and 7: a deficit when positive
        for (const auto& [compte, solde] : soldes) {
            resultat += solde;
            ligne(compte, -solde);
        }
        const QVariant compteResultat = f.Valeur(
            QStringLiteral("SELECT COMPTE_CG_ID FROM COMPTES_CG WHERE ETABLISSEMENT_ID = :E AND NUMERO = :N"),
            {{QStringLiteral("E"), etab},
             {QStringLiteral("N"), resultat > Montant() ? QStringLiteral("129") : QStringLiteral("120")}});
        ligne(compteResultat, resultat);
    }

    // An amount of a block of the working-capital page ("N1" or "N"), as read on the page.
    struct Page {
        const TPageRapport& page;
        std::string Lu(const char* bloc, const char* annee) const {
            const TItemPlace* item = page.premierItem(QStringLiteral("ppl") + QString::fromLatin1(bloc) +
                                                      QString::fromLatin1(annee));
            return item ? item->texte.toStdString() : "masqué";
        }
    };
    static std::string Texte(const Montant& montant) { return FormaterMontant(montant).toStdString(); }

    FixtureComptable f;
    EnregistreurMessages messages;
};

TEST_F(FondsDeRoulementDemo, LaTresorerieEstCelleDeLaClasse5EtDuTresorEntreBudgets) {
    struct Cas {
        const char* etab;
        bool tresorerieTotale;
    };
    const Cas cas[] = {{"0690001A", true}, {"0690002B", true}, {"0690003C", true}, {"0690004D", false}};
    // The treasury of each establishment and the total treasury of the support, as the pages show them.
    QMap<QString, Montant> tresorerie;
    QMap<QString, std::string> totalTresorerie;
    for (const Cas& c : cas) {
        const QString etab = QString::fromLatin1(c.etab);
        f.Entrer(etab);
        if (!TdmBilan().Classes67Soldees())
            SolderClasses67(etab);
        TdmBilan bilan;
        bilan.Initialiser(false);
        const TDocumentRapport document = bilan.pprDocument.generer();
        ASSERT_EQ(document.nombrePages(), 5) << c.etab;
        const Page page{document.pages.at(4)};
        for (const char* annee : Annees) {
            const Montant fdr = -Solde(etab, annee, "C.CLASSE IN ('1', '2') AND C.NUMERO NOT LIKE '185%'");
            const Montant classe5 = Solde(etab, annee, "C.NUMERO LIKE '5%'");
            const Montant entreBudgets = Solde(etab, annee, "C.NUMERO = '1851'");
            const auto contexte = [&] {
                return std::string(c.etab) + " " + annee + ": class 5 " + classe5.versTexte().toStdString() +
                       ", 1851 " + entreBudgets.versTexte().toStdString();
            };
            EXPECT_EQ(page.Lu("FondsDeRoulement", annee), Texte(fdr)) << contexte();
            EXPECT_EQ(page.Lu("Tresorerie", annee), Texte(classe5 + entreBudgets)) << contexte();
            EXPECT_EQ(page.Lu("BesoinFondsDeRoulement", annee), Texte(fdr - (classe5 + entreBudgets)))
                << contexte();
            EXPECT_EQ(page.Lu("TresorerieTotale", annee), c.tresorerieTotale ? Texte(classe5) : "masqué")
                << contexte();
            tresorerie[etab + QLatin1String(annee)] = classe5 + entreBudgets;
            totalTresorerie[etab + QLatin1String(annee)] = page.Lu("TresorerieTotale", annee);
        }
    }
    // The support's total treasury counts its own treasury and its annex budget's, each once.
    for (const char* annee : Annees) {
        const Montant annexe = tresorerie.value(QStringLiteral("0690004D") + QLatin1String(annee));
        EXPECT_GT(annexe, Montant()) << annee;
        EXPECT_EQ(totalTresorerie.value(QStringLiteral("0690001A") + QLatin1String(annee)),
                  Texte(tresorerie.value(QStringLiteral("0690001A") + QLatin1String(annee)) + annexe))
            << annee;
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// The lines of miscellaneous receivables and debts hold what their label says, 46, 47 and 18 but 185, and
// the accounts between budgets (185, 1851, the support's 1852) have their own line on each side: on the
// annex budget and on its support, whose liaison and treasury between them move both ways. Each line
// against the ledger read by account number, both years (the year, and the opening entries); the sheet
// still balances.
TEST_F(FondsDeRoulementDemo, LesLignesDiversesTiennentCeQueDitLeurLibelle) {
    // Third-party lines take an account on the side of its balance: debit balances on the assets, credit
    // balances on the liabilities.
    const struct {
        const char* libelle;
        int page;
        bool actif;
        const char* comptes; // a fixed condition of the test on C.NUMERO
    } lignesAttendues[] = {
        {"Créances diverses (46 - 47 - 18 sauf 185)", 2, true,
         "(C.NUMERO LIKE '46%' OR C.NUMERO LIKE '47%' OR (C.NUMERO LIKE '18%' AND C.NUMERO NOT LIKE "
         "'185%'))"},
        {"Dettes diverses (46 - 47 - 18 sauf 185)", 4, false,
         "(C.NUMERO LIKE '46%' OR C.NUMERO LIKE '47%' OR (C.NUMERO LIKE '18%' AND C.NUMERO NOT LIKE "
         "'185%'))"},
        {"Liaisons et trésorerie entre budgets (185)", 2, true, "C.NUMERO LIKE '185%'"},
        {"Liaisons et trésorerie entre budgets (185)", 4, false, "C.NUMERO LIKE '185%'"},
    };
    for (const char* etablissement : {"0690004D", "0690001A"}) {
        const QString etab = QString::fromLatin1(etablissement);
        f.Entrer(etab);
        if (!TdmBilan().Classes67Soldees())
            SolderClasses67(etab);
        TdmBilan bilan;
        bilan.Initialiser(false);
        const QList<LigneLue> lignes = LignesDocument(bilan.pprDocument.generer());
        Montant entreBudgets;
        for (const auto& attendu : lignesAttendues) {
            const QString libelle = QString::fromUtf8(attendu.libelle);
            const LigneLue ligne = LigneOu(lignes, QStringLiteral("ppDBLibCat"), libelle, attendu.page);
            ASSERT_EQ(ligne.Page, attendu.page) << etablissement << ' ' << attendu.libelle;
            const QStringList montants = ligne.Montants();
            for (const char* annee : Annees) {
                const Montant solde = SoldesDUnSens(etab, annee, attendu.comptes, attendu.actif);
                const bool n1 = QLatin1String(annee) == QLatin1String("N1");
                EXPECT_EQ(montants.at(n1 ? 3 : 0), FormaterMontant(solde))
                    << etablissement << ' ' << annee << ' ' << attendu.libelle;
                if (QLatin1String(attendu.comptes).contains(QLatin1String("'185%'")))
                    entreBudgets += solde;
            }
        }
        EXPECT_GT(entreBudgets, Montant()) << etablissement << ": no account between budgets moved";

        QList<QStringList> totaux;
        for (const LigneLue& ligne : lignes)
            if (ligne.Texte(QStringLiteral("pplLibTotalGeneral")) == QStringLiteral("Total Général"))
                totaux << ligne.Montants(QStringLiteral("TotGen"));
        ASSERT_EQ(totaux.size(), 2) << etablissement;
        EXPECT_EQ(totaux.at(1).at(0), totaux.at(0).at(2)) << etablissement; // the year
        EXPECT_EQ(totaux.at(1).at(3), totaux.at(0).at(3)) << etablissement; // the previous year
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

} // namespace
