#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmAssistCharges.h"
#include "UdmAssistProduits.h"
#include "UdmMain.h"
#include "support/DeveloppementsEssai.h"
#include "support/DocumentLu.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The extraction of pieces 3 and 4 on small years worked out by hand (support/DeveloppementsEssai.cpp),
// and the page model of their reports.
class Developpements : public TestAvecBase {
protected:
    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
};

QString Lignes(const QStringList& lignes) {
    return lignes.join(u'\n');
}

// Every row of piece 3 by kind: the account lines in report order, the service totals, the first
// section's (general and special services, once each) and the general totals; the place-holders; the origin
// rule; the activities, including one whose code is shorter than five characters.
TEST_F(Developpements, Piece3ChaqueLigneChaqueTotal) {
    TBudgetEssai budget(f);
    ConstruireCharges(budget);
    f.Entrer(budget.Etablissement());
    TdmAssistCharges charges;
    charges.ExtractionDonnees();
    EXPECT_EQ(Lignes(Decrire(charges.LignesDev)), Lignes(LignesChargesAttendues));
    EXPECT_EQ(Lignes(Decrire(charges.LignesDevAct)), Lignes(ActivitesChargesAttendues));
    // The report's records are the account lines.
    QStringList edition;
    for (const TDevCharges& ligne : charges.LignesEdition)
        edition << ligne.CDCHAP + u' ' + ligne.CDNCPT;
    EXPECT_EQ(edition.join(u'/'),
              QStringLiteral("AP 6067/AP 6068/AP 6135/AP /SRH 601/SRH 601/SRH 6011/OPC /OPC "));
    EXPECT_EQ(charges.MontantTotal(-1, 0), A("15000"));
    EXPECT_EQ(charges.MontantTotal(-1, 1), A("11198.71"));
    EXPECT_EQ(charges.MontantTotal(-1, 2), A("599.60"));
    EXPECT_TRUE(journal.lignes().isEmpty());
}

TEST_F(Developpements, Piece4ChaqueLigneChaqueTotal) {
    TBudgetEssai budget(f);
    ConstruireProduits(budget);
    f.Entrer(budget.Etablissement());
    TdmAssistProduits produits;
    produits.ExtractionDonnees();
    EXPECT_EQ(Lignes(Decrire(produits.LignesDev)), Lignes(LignesProduitsAttendues));
    EXPECT_EQ(Lignes(Decrire(produits.LignesDevAct)), Lignes(ActivitesProduitsAttendues));
}

// A second extraction by the same module gives the same rows and totals, not twice the amounts.
TEST_F(Developpements, UneSecondeExtractionDonneLesMemesTotaux) {
    TBudgetEssai budget(f);
    ConstruireCharges(budget);
    ConstruireProduits(budget);
    f.Entrer(budget.Etablissement());
    TdmAssistCharges charges;
    TdmAssistProduits produits;
    charges.ExtractionDonnees();
    produits.ExtractionDonnees();
    const QStringList charges1 = Decrire(charges.LignesDev) + Decrire(charges.LignesDevAct);
    const QStringList produits1 = Decrire(produits.LignesDev) + Decrire(produits.LignesDevAct);
    charges.ExtractionDonnees();
    produits.ExtractionDonnees();
    EXPECT_EQ(Decrire(charges.LignesDev) + Decrire(charges.LignesDevAct), charges1);
    EXPECT_EQ(Decrire(produits.LignesDev) + Decrire(produits.LignesDevAct), produits1);
    EXPECT_EQ(charges1.filter(QStringLiteral("TOTGEN TOT  -")).value(0), LignesChargesAttendues.last());
}

// A capital service of type 'I' goes with the capital ones: after the special services, in the second
// section, out of the first section's totals.
TEST_F(Developpements, UnServiceDeTypeIEstEnCapital) {
    TBudgetEssai budget(f);
    const int ap = budget.Service(QStringLiteral("G"), QStringLiteral("AP"), QStringLiteral("Activités"), 1,
                                  QStringLiteral("D"), "100");
    const int inv = budget.Service(QStringLiteral("I"), QStringLiteral("INV"),
                                   QStringLiteral("Investissements"), 2, QStringLiteral("D"), "3000");
    const int srh = budget.Service(QStringLiteral("S"), QStringLiteral("SRH"), QStringLiteral("Hébergement"),
                                   3, QStringLiteral("D"), "500");
    budget.Liquidation(budget.Imputation(ap, QStringLiteral("6067"), 0), "80.50");
    budget.Liquidation(budget.Imputation(inv, QStringLiteral("2183"), 0), "1200");
    budget.Liquidation(budget.Imputation(srh, QStringLiteral("601"), 0), "300");
    f.Entrer(budget.Etablissement());
    TdmAssistCharges charges;
    charges.ExtractionDonnees();
    QStringList totaux;
    for (const QString& ligne : Decrire(charges.LignesDev)) {
        const QStringList montants = ligne.section(u" : "_s, 1).split(u' ');
        if (ligne.startsWith(QLatin1String("TOT")))
            totaux << ligne.section(u' ', 0, 1) + u' ' + montants.value(0) + u' ' + montants.value(5);
    }
    // Kind, service, gross mandates and opened credits.
    EXPECT_EQ(totaux.join(u" / "_s),
              u"TOTCHAP AP 80.50 100.00 / TOTCHAP SRH 300.00 500.00 / TOTSEC T1S 380.50 "
              u"600.00 / TOTCHAP INV 1200.00 3000.00 / TOTGEN TOT 1580.50 3600.00"_s);
}

// Without any budget: charges give only their general total; products give the three sections through
// their place-holder lines, the zero first-section total and the zero general total.
TEST_F(Developpements, EtablissementSansBudget) {
    TBudgetEssai budget(f);
    f.Entrer(budget.Etablissement());
    TdmAssistCharges charges;
    charges.ExtractionDonnees();
    const QString zeros8 = QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00");
    EXPECT_EQ(Decrire(charges.LignesDev), QStringList{QStringLiteral("TOTGEN TOT  - : ") + zeros8});
    EXPECT_EQ(Decrire(charges.LignesDevAct), QStringList{QStringLiteral("TOTGEN TOT : ") + zeros8});
    EXPECT_TRUE(charges.LignesEdition.isEmpty());

    TdmAssistProduits produits;
    produits.ExtractionDonnees();
    const QString zeros11 = zeros8 + QStringLiteral(" 0.00 0.00 0.00");
    EXPECT_EQ(Decrire(produits.LignesDev),
              QStringList(
                  {QStringLiteral("LIGDEP Gx  - : ") + zeros11, QStringLiteral("LIGDEP Sx  - : ") + zeros11,
                   QStringLiteral("TOTSEC T1S  - : ") + zeros11, QStringLiteral("LIGDEP Zx  - : ") + zeros11,
                   QStringLiteral("TOTGEN TOT  - : ") + zeros11}));
}

// Receipts on general services only: the special and capital sections come from place-holders, and the
// first section's total is the general services'.
TEST_F(Developpements, Piece4ServicesGenerauxSeulement) {
    TBudgetEssai budget(f);
    const int ap = budget.Service(QStringLiteral("G"), QStringLiteral("AP"), QStringLiteral("Activités"), 1,
                                  QStringLiteral("R"), "100");
    budget.Recette(budget.Imputation(ap, QStringLiteral("7067"), 0), "80.50");
    f.Entrer(budget.Etablissement());
    TdmAssistProduits produits;
    produits.ExtractionDonnees();
    const QStringList lignes = Decrire(produits.LignesDev);
    ASSERT_EQ(lignes.size(), 7);
    EXPECT_TRUE(lignes.at(2).startsWith(QStringLiteral("TOTCHAP AP  1 : 80.50 ")));
    EXPECT_TRUE(lignes.at(3).startsWith(QStringLiteral("LIGDEP Sx  - ")));
    EXPECT_EQ(lignes.at(4), QStringLiteral("TOTSEC T1S  - : 80.50 0.00 0.00 0.00 80.50 100.00 0.00 0.00 "
                                           "-19.50 0.00 0.00"));
    EXPECT_TRUE(lignes.at(5).startsWith(QStringLiteral("LIGDEP Zx  - ")));
    EXPECT_EQ(lignes.at(6).mid(15), lignes.at(4).mid(15));

    // The place-holders print no service header, no line and no footer; both section titles and the first
    // section's totals do.
    produits.ppJITPipeline.RecordCount = static_cast<int>(produits.LignesEdition.size());
    produits.LierPipeline();
    const QList<LigneLue> page = LignesDocument(produits.pprDocument.generer());
    EXPECT_EQ(
        LigneOu(page, QStringLiteral("pplbTitreSection"), QStringLiteral("PREMIERE SECTION : FONCTIONNEMENT"))
            .Page,
        1);
    EXPECT_EQ(LigneOu(page, QStringLiteral("pplbTitreSection"),
                      QStringLiteral("DEUXIEME SECTION : OPERATIONS EN CAPITAL"))
                  .Page,
              2);
    EXPECT_EQ(LigneOu(page, QStringLiteral("pplSectNet"), QStringLiteral("80.50")).Page, 1);
    EXPECT_EQ(LigneOu(page, QStringLiteral("pplSectMVal"), QStringLiteral("-19.50")).Page, 1);
    int services = 0;
    for (const LigneLue& ligne : page)
        services += ligne.Montre(QStringLiteral("ppDBCodeService"));
    EXPECT_EQ(services, 2); // AP, year and extourne
}

// ---- The report of piece 3 ------------------------------------------------------------------------------

// The texts of a printed line from left to right, "|" between them.
QString Texte(const LigneLue& ligne) {
    QList<QPair<Longueur, QString>> textes;
    for (auto it = ligne.Textes.cbegin(); it != ligne.Textes.cend(); ++it)
        textes << qMakePair(ligne.Gauches.value(it.key()), it.value());
    std::stable_sort(textes.begin(), textes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList parts;
    for (const auto& texte : textes)
        parts << texte.second;
    return parts.join(QStringLiteral(" | "));
}

// The body of each page (from the section title on), line by line.
QStringList Corps(const TDocumentRapport& document) {
    QStringList corps;
    for (const LigneLue& ligne : LignesDocument(document))
        if (ligne.Bande != QLatin1String("ppBandeEnteteY"))
            corps << QStringLiteral("%1: %2").arg(ligne.Page).arg(Texte(ligne));
    return corps;
}

// Sections on pages of their own; the services' headers, lines and footers with their credits; a line
// with nothing to show hidden; the first section's totals after the special services; the capital service
// that did nothing with its credits and all of them not used; the general totals.
TEST_F(Developpements, RapportPiece3SectionsPiedsEtCredits) {
    TBudgetEssai budget(f);
    ConstruireCharges(budget);
    f.Entrer(budget.Etablissement());
    TdmAssistCharges charges;
    charges.ExtractionDonnees();
    charges.ppJITPipeline.RecordCount = static_cast<int>(charges.LignesEdition.size());
    charges.LierPipeline();
    const TDocumentRapport document = charges.pprDocument.generer();
    ASSERT_EQ(document.pages.size(), 3);
    const QString ap = QStringLiteral("SERVICE | AP | - | Activités pédagogiques");
    const QString srh = QStringLiteral("SERVICE | SRH | - | Service de restauration et d'hébergement");
    const QString opc = QStringLiteral("SERVICE | OPC | - | Opérations en capital");
    const QString annee = QStringLiteral("Opérations de l'année");
    const QString extourne = QStringLiteral("Opérations sur crédits d'extourne");
    const QStringList attendu = {
        QStringLiteral("1: Première section : fonctionnement"),
        QStringLiteral("1: ") + ap,
        QStringLiteral("1: ") + annee,
        QStringLiteral("1: 6067 | Compte 6067 | 1 700.00 | 700.05 | 999.95"),
        QStringLiteral("1: 6068 | Compte 6068 | 300.35 | 0.00 | 300.35"),
        QStringLiteral("1: TOTAL SERVICE | AP | 2 000.35 | 700.05 | 1 300.30 | 10 000.00 | 8 699.70"),
        QStringLiteral("1: ") + ap,
        QStringLiteral("1: ") + extourne,
        QStringLiteral("1: TOTAL SERVICE | AP | 0.00 |  | 0.00 | 0.00 | 0.00"),
        QStringLiteral("1: ") + srh,
        QStringLiteral("1: ") + annee,
        QStringLiteral("1: 601 | Compte 601 | 2 500.99 | 0.00 | 2 500.99"),
        QStringLiteral("1: TOTAL SERVICE | SRH | 2 500.99 | 0.00 | 2 500.99 | 5 000.00 | 2 499.01"),
        QStringLiteral("1: ") + srh,
        QStringLiteral("1: ") + extourne,
        QStringLiteral("1: 601 | Compte 601 | 600.40 | 600.40"),
        QStringLiteral("1: TOTAL SERVICE | SRH | 600.40 |  | 600.40 | 1 200.00 | 599.60"),
        QStringLiteral("1: Totaux de la première section"),
        QStringLiteral("1: ") + annee +
            QStringLiteral(" | 4 501.34 | 700.05 | 3 801.29 | 15 000.00 | 11 198.71"),
        QStringLiteral("1: ") + extourne + QStringLiteral(" | 600.40 |  | 600.40 | 1 200.00 | 599.60"),
        QStringLiteral("2: Deuxième section : opérations en capital"),
        QStringLiteral("2: ") + opc,
        QStringLiteral("2: ") + annee,
        QStringLiteral("2: TOTAL SERVICE | OPC | 0.00 | 0.00 | 0.00 | 3 000.00 | 3 000.00"),
        QStringLiteral("2: ") + opc,
        QStringLiteral("2: ") + extourne,
        QStringLiteral("2: TOTAL SERVICE | OPC | 0.00 |  | 0.00 | 0.00 | 0.00"),
        QStringLiteral("3: Totaux généraux des charges"),
        QStringLiteral("3: ") + annee +
            QStringLiteral(" | 4 501.34 | 700.05 | 3 801.29 | 18 000.00 | 14 198.71"),
        QStringLiteral("3: ") + extourne + QStringLiteral(" | 600.40 |  | 600.40 | 1 200.00 | 599.60"),
    };
    EXPECT_EQ(Lignes(Corps(document)), Lignes(attendu));

    // Every page: the common header with the piece, its page number and the column titles.
    for (const TPageRapport& page : document.pages) {
        EXPECT_EQ(page.premierItem(QStringLiteral("ppmTitre"))->texte,
                  QStringLiteral("DEVELOPPEMENT DES CHARGES"));
        EXPECT_EQ(page.premierItem(QStringLiteral("pplNumPiece"))->texte, QStringLiteral("3"));
        EXPECT_EQ(page.premierItem(QStringLiteral("pplNumPage"))->texte, QString::number(page.numero));
        EXPECT_EQ(page.premierItem(QStringLiteral("pplLibEtab"))->texte, QStringLiteral("Etablissement :"));
        EXPECT_NE(page.premierItem(QStringLiteral("ppmTitreColonne5")), nullptr);
    }
    EXPECT_EQ(charges.pprDocument.nomDocument, QStringLiteral("VZ-Piece 3"));
}

// A service that no longer fits on the page begins the next one, whole, even when the line before it was
// one that prints nothing.
TEST_F(Developpements, UnServiceQuiNeTientPlusSurLaPageCommenceLaSuivante) {
    TBudgetEssai budget(f);
    const int ap = budget.Service(QStringLiteral("G"), QStringLiteral("AP"), QStringLiteral("Activités"), 1,
                                  QStringLiteral("D"), "0");
    const int alo = budget.Service(QStringLiteral("G"), QStringLiteral("ALO"),
                                   QStringLiteral("Administration"), 2, QStringLiteral("D"), "0");
    for (int compte = 0; compte < 15; ++compte)
        budget.Liquidation(budget.Imputation(ap, QString::number(6100 + compte), 0), "10");
    for (int compte = 0; compte < 9; ++compte)
        budget.Liquidation(budget.Imputation(alo, QString::number(6200 + compte), 0), "10");
    f.Entrer(budget.Etablissement());
    TdmAssistCharges charges;
    charges.ExtractionDonnees();
    charges.ppJITPipeline.RecordCount = static_cast<int>(charges.LignesEdition.size());
    charges.LierPipeline();
    const QList<LigneLue> lignes = LignesDocument(charges.pprDocument.generer());
    QList<int> pagesAlo;
    for (const LigneLue& ligne : lignes)
        if (ligne.Texte(QStringLiteral("ppDBNumeroCompte")).startsWith(QStringLiteral("62")) ||
            ligne.Texte(QStringLiteral("ppDBCodeService")) == QLatin1String("ALO"))
            pagesAlo << ligne.Page;
    EXPECT_EQ(pagesAlo, QList<int>(9 + 2, 2));
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppDBNumeroCompte"), QStringLiteral("6114")).Page, 1);
}

// An annex budget prints no first-section totals, and says so in its header.
TEST_F(Developpements, RapportBudgetAnnexe) {
    TBudgetEssai budget(f, 3);
    ConstruireCharges(budget);
    f.Entrer(budget.Etablissement());
    TdmAssistCharges charges;
    charges.ExtractionDonnees();
    charges.ppJITPipeline.RecordCount = static_cast<int>(charges.LignesEdition.size());
    charges.LierPipeline();
    const TDocumentRapport document = charges.pprDocument.generer();
    const QStringList corps = Corps(document);
    EXPECT_TRUE(corps.filter(QStringLiteral("Totaux de la première section")).isEmpty());
    EXPECT_FALSE(corps.filter(QStringLiteral("Totaux généraux des charges")).isEmpty());
    EXPECT_EQ(document.pages.first().premierItem(QStringLiteral("pplLibEtab"))->texte,
              QStringLiteral("Budget Annexe :"));
}

} // namespace
