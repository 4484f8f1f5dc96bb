/*
 * Runs the extraction of charges and of products by service on budgets written to the test
 * database, then checks the extracted rows and the printed document against amounts worked out by
 * hand. A test writes its services and operations first, enters the establishment, and then lets
 * the module fill its Lignes. Those rows are turned into short texts, so that one list comparison
 * covers their order, keys and amounts. For the document, Generer hands the same rows to the
 * report pipeline, and the cells are read back by name from the generated lines. Generation
 * therefore has to follow extraction.
 */
#include "../wizards/support/DeveloppementsEssai.h"
#include "EnregistreurJournal.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UdmChargesParChapitres.h"
#include "UdmMain.h"
#include "UdmProduitsParChapitres.h"
#include "support/DocumentLu.h"

#include <gtest/gtest.h>

namespace {

// The developments of charges and of products by service on the small years of pieces 3 and 4 (worked out
// by hand in wizards/support/DeveloppementsEssai.cpp), with a capital service of type 'I' beside them.
class DeveloppementsParService : public TestAvecBase {
protected:
    // Shared with the budget builder: what TBudgetEssai writes through it is what Entrer then
    // opens for the modules.
    FixtureComptable f;
    // A member, so it exists before the test body starts and is still there when the charges test
    // checks it at the end.
    EnregistreurJournal journal;
};

// A row as the expectations write it: its group key, its service code, then the amounts of its block.
template <class TDev>
QStringList Decrire(const QList<TDev>& lignes, const std::vector<Montant TDev::*>& annee,
                    const std::vector<Montant TDev::*>& extourne) {
    QStringList texte;
    for (const TDev& l : lignes) {
        QStringList montants;
        // The group key ends with the block: 0 for the year, 1 for extourne. "G-0" takes the annee
        // columns and "G-1" the extourne ones, so the columns of the other block are not checked
        // on that row.
        for (Montant TDev::*m : l.CODE_SERVICE.endsWith(u'1') ? extourne : annee)
            montants << (l.*m).versTexte(2);
        // CODE_SERVICE holds the group key, such as "G-0", while the service's own code comes
        // through the member pointer TDev::Code. An empty code leaves two spaces before the colon,
        // and the place-holder expectations rely on that.
        texte << QStringLiteral("%1 %2 : %3").arg(l.CODE_SERVICE, l.*TDev::Code, montants.join(u' '));
    }
    return texte;
}

// The order of the members fixes the order of the amounts in the expected texts. For the year, the
// third is the first less the second, and the fifth is the fourth less the third: 10000.00 -
// 1300.30 = 8699.70.
QStringList DecrireCharges(const QList<TDevCharges>& lignes) {
    return Decrire<TDevCharges>(lignes,
                                {&TDevCharges::CDMDT, &TDevCharges::CDRV, &TDevCharges::CDNET,
                                 &TDevCharges::CDBUD, &TDevCharges::CDNEMP},
                                {&TDevCharges::CDLIQEXT, &TDevCharges::CDMDEXT, &TDevCharges::CDNEMPEXT});
}

// The year's last two columns split the gap between net and forecast by its sign: 2395.25 against
// 2000.00 gives 395.25 and 0.00, while 500.00 against 5000.00 gives 0.00 and 4500.00.
QStringList DecrireProduits(const QList<TDevProduits>& lignes) {
    return Decrire<TDevProduits>(
        lignes,
        {&TDevProduits::CDORC, &TDevProduits::CDARC, &TDevProduits::CDNET, &TDevProduits::CDBUD,
         &TDevProduits::CDPVAL, &TDevProduits::CDMVAL},
        {&TDevProduits::CDORCEXT, &TDevProduits::CDREXT, &TDevProduits::CDPVALEXT, &TDevProduits::CDMVALEXT});
}

// The text of each named cell of the document's lines, "name=text", in page order.
QStringList Cellules(const TDocumentRapport& document, const QStringList& noms) {
    QStringList cellules;
    // Lines lead and names follow, so a cell printed on several lines is listed once for each. A
    // cell shown without text stays in as "name=", whereas one not shown is left out; the expected
    // lists tell the two apart.
    for (const LigneLue& ligne : LignesDocument(document))
        for (const QString& nom : noms)
            if (ligne.Montre(nom))
                cellules << nom + u'=' + ligne.Texte(nom);
    return cellules;
}

QStringList Noms(const QString& prefixe, int colonnes) {
    QStringList noms;
    // Numbering starts at 1, as in the report's cell names: a prefix and 5 columns give the
    // suffixes 1 to 5.
    for (int n = 1; n <= colonnes; ++n)
        noms << prefixe + QString::number(n);
    return noms;
}

template <class TModule> TDocumentRapport Generer(TModule& module) {
    // The count comes from the extracted rows, so ExtractionDonnees must have run before; it is
    // set before the pipeline is bound and the document generated.
    module.ppJITPipeline.RecordCount = static_cast<int>(module.Lignes.size());
    module.LierPipeline();
    return module.pprDocument.generer();
}

// Charges: each service once in each block, the special service SRH with the general ones, the capital
// services 'I' and 'Z' in the second section; re-imputed amounts and extourne without overrun as piece 3
// counts them; the opened credits of every expense service, those that did nothing included.
TEST_F(DeveloppementsParService, ChargesParServiceBlocEtSection) {
    TBudgetEssai budget(f);
    ConstruireCharges(budget);
    // Type 'I' has no group of its own: this service is expected under "Z", ahead of OPC. Credits
    // of 400 less the 250 liquidated below leave 150.00.
    const int inv = budget.Service(QStringLiteral("I"), QStringLiteral("INV"),
                                   QStringLiteral("Investissements"), 7, QStringLiteral("D"), "400");
    budget.Liquidation(budget.Imputation(inv, QStringLiteral("2188"), 0), "250");
    // Entered only once the budget is fully written, and before the module that reads it is
    // created.
    f.Entrer(budget.Etablissement());
    TdmChargesParChapitres charges;
    charges.ExtractionDonnees();
    EXPECT_EQ(
        DecrireCharges(charges.Lignes),
        QStringList({QStringLiteral("G-0 AP : 2000.35 700.05 1300.30 10000.00 8699.70"),
                     QStringLiteral("G-0 SRH : 2500.99 0.00 2500.99 5000.00 2499.01"),
                     QStringLiteral("G-1 AP : 0.00 0.00 0.00"),
                     QStringLiteral("G-1 SRH : 600.40 1200.00 599.60"),
                     QStringLiteral("Z-0 INV : 250.00 0.00 250.00 400.00 150.00"),
                     QStringLiteral("Z-0 OPC : 0.00 0.00 0.00 3000.00 3000.00"),
                     QStringLiteral("Z-1 INV : 0.00 0.00 0.00"), QStringLiteral("Z-1 OPC : 0.00 0.00 0.00")}))
        << DecrireCharges(charges.Lignes).join(u'\n').toStdString();

    // The first section's totals of both blocks, none for the second, then the general totals.
    const TDocumentRapport document = Generer(charges);
    // AP and SRH added up: 2000.35 + 2500.99 = 4501.34 and 8699.70 + 2499.01 = 11198.71. The
    // document groups thousands, unlike the row texts above.
    EXPECT_EQ(Cellules(document, Noms(QStringLiteral("ppRegBasG0Montant"), 5)),
              QStringList({QStringLiteral("ppRegBasG0Montant1=4 501.34"),
                           QStringLiteral("ppRegBasG0Montant2=700.05"),
                           QStringLiteral("ppRegBasG0Montant3=3 801.29"),
                           QStringLiteral("ppRegBasG0Montant4=15 000.00"),
                           QStringLiteral("ppRegBasG0Montant5=11 198.71")}));
    // An extourne row has three amounts for five printed columns: 600.40 stands in both the first
    // and the third, and the second is shown blank.
    EXPECT_EQ(
        Cellules(document, Noms(QStringLiteral("ppRegBasG0ExtMontant"), 5)),
        QStringList({QStringLiteral("ppRegBasG0ExtMontant1=600.40"), QStringLiteral("ppRegBasG0ExtMontant2="),
                     QStringLiteral("ppRegBasG0ExtMontant3=600.40"),
                     QStringLiteral("ppRegBasG0ExtMontant4=1 200.00"),
                     QStringLiteral("ppRegBasG0ExtMontant5=599.60")}));
    // The second section has no totals of its own but counts here: credits are 15000 + 400 + 3000
    // = 18400, and unused credits 11198.71 + 150 + 3000 = 14348.71.
    EXPECT_EQ(Cellules(document, Noms(QStringLiteral("ppRegSommaireMontant"), 5)),
              QStringList({QStringLiteral("ppRegSommaireMontant1=4 751.34"),
                           QStringLiteral("ppRegSommaireMontant2=700.05"),
                           QStringLiteral("ppRegSommaireMontant3=4 051.29"),
                           QStringLiteral("ppRegSommaireMontant4=18 400.00"),
                           QStringLiteral("ppRegSommaireMontant5=14 348.71")}));
    EXPECT_EQ(Cellules(document, Noms(QStringLiteral("ppRegSommaireExtMontant"), 5)).join(u' '),
              QStringLiteral("ppRegSommaireExtMontant1=600.40 ppRegSommaireExtMontant2= "
                             "ppRegSommaireExtMontant3=600.40 ppRegSommaireExtMontant4=1 200.00 "
                             "ppRegSommaireExtMontant5=599.60"));
    // The section title comes back with each block, hence four pairs for two sections.
    EXPECT_EQ(Cellules(document, {QStringLiteral("pplbTitreSection"), QStringLiteral("pplbTitreBloc")}),
              QStringList({QStringLiteral("pplbTitreSection=PREMIERE SECTION : FONCTIONNEMENT"),
                           QStringLiteral("pplbTitreBloc=Opérations de l'année"),
                           QStringLiteral("pplbTitreSection=PREMIERE SECTION : FONCTIONNEMENT"),
                           QStringLiteral("pplbTitreBloc=Opérations sur crédits d'extourne"),
                           QStringLiteral("pplbTitreSection=DEUXIEME SECTION : OPERATIONS EN CAPITAL"),
                           QStringLiteral("pplbTitreBloc=Opérations de l'année"),
                           QStringLiteral("pplbTitreSection=DEUXIEME SECTION : OPERATIONS EN CAPITAL"),
                           QStringLiteral("pplbTitreBloc=Opérations sur crédits d'extourne")}));
    // Neither the extraction nor the generation may have left a line in the journal.
    EXPECT_TRUE(journal.lignes().isEmpty());
}

// Products: receipts by their absolute value per source, re-imputed amounts subtracted as stored, the
// negative receipt of OPC counted positive; a service whose net equals its forecast has neither a plus-
// nor a minus-value; extourne below its budget is a minus-value.
TEST_F(DeveloppementsParService, ProduitsParServiceBlocEtSection) {
    TBudgetEssai budget(f);
    ConstruireProduits(budget);
    // The receipt counterpart of the charges case, with "R" in place of "D". Forecast and receipt
    // are both 250, which gives the row with zero in both value columns.
    const int inv = budget.Service(QStringLiteral("I"), QStringLiteral("INV"),
                                   QStringLiteral("Investissements"), 7, QStringLiteral("R"), "250");
    budget.Recette(budget.Imputation(inv, QStringLiteral("1318"), 0), "250");
    f.Entrer(budget.Etablissement());
    TdmProduitsParChapitres produits;
    produits.ExtractionDonnees();
    EXPECT_EQ(DecrireProduits(produits.Lignes),
              QStringList({QStringLiteral("G-0 AP : 2540.50 145.25 2395.25 2000.00 395.25 0.00"),
                           QStringLiteral("G-0 SRH : 12000.00 1000.00 11000.00 10000.00 1000.00 0.00"),
                           QStringLiteral("G-1 AP : 300.00 500.00 0.00 200.00"),
                           QStringLiteral("G-1 SRH : 0.00 0.00 0.00 0.00"),
                           QStringLiteral("Z-0 INV : 250.00 0.00 250.00 250.00 0.00 0.00"),
                           QStringLiteral("Z-0 OPC : 500.00 0.00 500.00 5000.00 0.00 4500.00"),
                           QStringLiteral("Z-1 INV : 0.00 0.00 0.00 0.00"),
                           QStringLiteral("Z-1 OPC : 0.00 0.00 0.00 0.00")}))
        << DecrireProduits(produits.Lignes).join(u'\n').toStdString();

    const TDocumentRapport document = Generer(produits);
    EXPECT_EQ(Cellules(document, Noms(QStringLiteral("ppRegBasG0Montant"), 6)).join(u' '),
              QStringLiteral("ppRegBasG0Montant1=14 540.50 ppRegBasG0Montant2=1 145.25 "
                             "ppRegBasG0Montant3=13 395.25 ppRegBasG0Montant4=12 000.00 "
                             "ppRegBasG0Montant5=1 395.25 ppRegBasG0Montant6=0.00"));
    // Plus- and minus-values are added up separately and not netted: 1395.25 - 4500.00 equals the
    // total net less the total forecast, 14145.25 - 17250.00 = -3104.75.
    EXPECT_EQ(Cellules(document, Noms(QStringLiteral("ppRegSommaireMontant"), 6)).join(u' '),
              QStringLiteral("ppRegSommaireMontant1=15 290.50 ppRegSommaireMontant2=1 145.25 "
                             "ppRegSommaireMontant3=14 145.25 ppRegSommaireMontant4=17 250.00 "
                             "ppRegSommaireMontant5=1 395.25 ppRegSommaireMontant6=4 500.00"));
    // Only AP has extourne: 300.00 received against 500.00 leaves a minus-value of 200.00, and the
    // second column stays blank as for charges.
    EXPECT_EQ(Cellules(document, Noms(QStringLiteral("ppRegSommaireExtMontant"), 6)).join(u' '),
              QStringLiteral("ppRegSommaireExtMontant1=300.00 ppRegSommaireExtMontant2= "
                             "ppRegSommaireExtMontant3=300.00 ppRegSommaireExtMontant4=500.00 "
                             "ppRegSommaireExtMontant5=0.00 ppRegSommaireExtMontant6=200.00"));
}

// Without capital services the second section still prints, from place-holders: its title and an empty
// line in each block, no totals. An annex budget prints no section totals, only the general ones.
TEST_F(DeveloppementsParService, PlacesVidesEtBudgetAnnexe) {
    // Structure 3 is the annex budget; 2 is the ordinary case it is compared with. Each pass
    // builds and enters its own budget, and the trace names the value when an expectation fails.
    for (const int typeStructure : {2, 3}) {
        SCOPED_TRACE(typeStructure);
        TBudgetEssai budget(f, typeStructure);
        const int ap = budget.Service(QStringLiteral("G"), QStringLiteral("AP"), QStringLiteral("Activités"),
                                      1, QStringLiteral("D"), "100");
        budget.Liquidation(budget.Imputation(ap, QStringLiteral("6067"), 0), "80.50");
        f.Entrer(budget.Etablissement());
        TdmChargesParChapitres charges;
        charges.ExtractionDonnees();
        EXPECT_EQ(DecrireCharges(charges.Lignes),
                  QStringList({QStringLiteral("G-0 AP : 80.50 0.00 80.50 100.00 19.50"),
                               QStringLiteral("G-1 AP : 0.00 0.00 0.00"),
                               QStringLiteral("Z-0  : 0.00 0.00 0.00 0.00 0.00"),
                               QStringLiteral("Z-1  : 0.00 0.00 0.00")}));
        // Row 2 is the place-holder "Z-0". The identifier -1 sets it apart from a real service
        // whose amounts are all zero.
        EXPECT_EQ(charges.Lignes.at(2).CHAPITRE_ID, -1);

        const QList<LigneLue> lignes = LignesDocument(Generer(charges));
        int services = 0;
        // A line counts once if it shows the first amount cell of either block, so an amount
        // printed on a place-holder would raise the total above 2.
        for (const LigneLue& ligne : lignes)
            services += ligne.Montre(QStringLiteral("ppDBMontant1")) ||
                        ligne.Montre(QStringLiteral("ppDBMontantExt1"));
        EXPECT_EQ(services, 2); // AP in both blocks; the place-holders show no amount
        // A page above 0 means that a line with this cell and text was found; the checks below use
        // the same test for presence and absence.
        EXPECT_EQ(LigneOu(lignes, QStringLiteral("pplbTitreSection"),
                          QStringLiteral("DEUXIEME SECTION : OPERATIONS EN CAPITAL"))
                          .Page > 0,
                  true);
        EXPECT_EQ(LigneOu(lignes, QStringLiteral("pplTotauxSection"),
                          QStringLiteral("TOTAUX DE LA PREMIERE SECTION"))
                          .Page > 0,
                  typeStructure != 3);
        EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppRegSommaireMontant1"), QStringLiteral("80.50")).Page > 0,
                  true);
        EXPECT_EQ(LigneOu(lignes, QStringLiteral("pplLibEtab"),
                          typeStructure == 3 ? QStringLiteral("Budget Annexe :")
                                             : QStringLiteral("Etablissement :"))
                      .Page,
                  1);
    }
}

// 0690003C keeps its budget in its imported budget database: the services come from there, not from the
// yearly database.
TEST_F(DeveloppementsParService, BudgetImporte) {
    f.Entrer(QStringLiteral("0690003C"));
    // The inserts below write to the imported database, so the test stops here if it cannot be
    // connected.
    ASSERT_TRUE(f.Session().ConnecterBaseLurv());
    // Writes a reference and the service that points to it through the same identifier, both in
    // the given database. Establishment and type are fixed, so the two calls differ only in
    // database, code and credits.
    const auto service = [this](const QString& base, const QString& code, const char* credits) {
        const int reference = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("SERVICES_REFERENCES"),
                  {{QStringLiteral("SERVICE_REFERENCE_ID"), reference},
                   {QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("0690003C")},
                   {QStringLiteral("CODE"), code},
                   {QStringLiteral("LIBELLE"), code},
                   {QStringLiteral("TYPE_SERVICE"), QStringLiteral("G")},
                   {QStringLiteral("ORDRE"), 1}},
                  base);
        f.Inserer(QStringLiteral("SERVICES"),
                  {{QStringLiteral("SERVICE_ID"), FixtureComptable::NouvelId()},
                   {QStringLiteral("SERVICE_REFERENCE_ID"), reference},
                   {QStringLiteral("UTILISATION"), QStringLiteral("D")},
                   {QStringLiteral("CREDITS"), QString::fromLatin1(credits)}},
                  base);
    };
    service(QStringLiteral("lurvtavo16a0690003c"), QStringLiteral("IMPORTE"), "1234.56");
    service(QStringLiteral("kelm2016"), QStringLiteral("ANNUEL"), "99");
    TdmChargesParChapitres charges;
    charges.ExtractionDonnees();
    const QStringList lignes = DecrireCharges(charges.Lignes);
    // Looks for one row instead of comparing the whole list, so other services of this
    // establishment do not matter. Nothing was spent, so the unused amount equals the credits,
    // 1234.56.
    EXPECT_TRUE(lignes.contains(QStringLiteral("G-0 IMPORTE : 0.00 0.00 0.00 1234.56 1234.56")))
        << lignes.join(u'\n').toStdString();
    // The filter matches part of a text, so it covers the yearly service in both blocks.
    EXPECT_TRUE(lignes.filter(QStringLiteral("ANNUEL")).isEmpty());
}

} // namespace
