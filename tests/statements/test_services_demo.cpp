/*
 * Checks the budget reports by service of four demo establishments against independent figures.
 * The first test adds up the lines of the charges and products reports and compares the sums with
 * the last line that pieces 3 and 4 extract. The second adds up the total column of the
 * modifications statement and compares it with an SQL sum over the budget tables. Both walk the
 * same table of establishments and enter each one first, because the report modules are handed no
 * establishment of their own.
 */
#include "EnregistreurJournal.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmAssistCharges.h"
#include "UdmAssistProduits.h"
#include "UdmChargesParChapitres.h"
#include "UdmEtatModifications.h"
#include "UdmMain.h"
#include "UdmProduitsParChapitres.h"

#include <QMap>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The first test only needs id; the second also puts base into its SQL as the schema name.
struct EtablissementDemo {
    const char* id;
    const char* base; // where its budget accounting lives
};
const EtablissementDemo Etablissements[] = {{"0690001A", "kelm2016"},
                                            {"0690002B", "kelm2016"},
                                            {"0690003C", "lurvtavo16a0690003c"},
                                            {"0690004D", "kelm2016"}};

// The three budget reports by service of every establishment of the demo year, against pieces 3 and 4
// and the budget tables.
class ServicesDemo : public TestAvecBase {
protected:
    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    void Entrer(const QString& etablissement) {
        f.Entrer(etablissement);
        // Read after f.Entrer, so that the flag tested is that of the establishment just entered.
        // Only with 'N' is the extra connection opened, and the reports are built after it.
        if (EtablissementCourant->ComptaBud == QLatin1Char('N')) {
            ASSERT_TRUE(f.Session().ConnecterBaseLurv());
        }
    }

    FixtureComptable f;
    EnregistreurJournal journal;
};

// Adds only the members listed in TDev::Montants; codes and labels of the total keep their default
// values. An empty list gives a default-constructed total.
template <class TDev> TDev Somme(const QList<TDev>& lignes) {
    TDev total;
    for (const TDev& l : lignes)
        for (Montant TDev::*m : TDev::Montants)
            total.*m += l.*m;
    return total;
}

// Turns a line into "name=amount" texts, so a failed comparison shows which column differs.
// NomsMontants and Montants are read with the same index and must stay in the same order.
template <class TDev> QStringList Textes(const TDev& ligne) {
    QStringList textes;
    for (std::size_t n = 0; n < TDev::Montants.size(); ++n)
        textes << QString::fromLatin1(TDev::NomsMontants[n]) + u'=' + (ligne.*TDev::Montants[n]).versTexte(2);
    return textes;
}

// By service the general totals are those of pieces 3 and 4, but for the plus- and minus-values, which
// the pieces keep signed on their total rows; the investment service of type 'I' is a capital one.
TEST_F(ServicesDemo, LesTotauxSontCeuxDesPieces3Et4) {
    for (const auto& [id, base] : Etablissements) {
        SCOPED_TRACE(id);
        Entrer(QString::fromLatin1(id));
        TdmAssistCharges piece3;
        piece3.ExtractionDonnees();
        TdmChargesParChapitres charges;
        charges.ExtractionDonnees();
        EXPECT_EQ(Textes(Somme(charges.Lignes)), Textes(piece3.LignesDev.last().Ligne));

        TdmAssistProduits piece4;
        piece4.ExtractionDonnees();
        TdmProduitsParChapitres produits;
        produits.ExtractionDonnees();
        // A copy that can be changed, since four of its columns are replaced below before the full
        // comparison.
        TDevProduits total = Somme(produits.Lignes);
        const TDevProduits& general = piece4.LignesDev.last().Ligne;
        // The piece holds the net amount in CDMVAL: services adding up to 100 in CDPVAL and 30 in
        // CDMVAL would need 70 there.
        EXPECT_EQ(total.CDPVAL - total.CDMVAL, general.CDMVAL);
        EXPECT_EQ(total.CDPVALEXT - total.CDMVALEXT, general.CDMVALEXT);
        // Done after the two net checks: the four columns now match by construction, and the
        // comparison below bears on the remaining ones.
        total.CDPVAL = general.CDPVAL;
        total.CDMVAL = general.CDMVAL;
        total.CDPVALEXT = general.CDPVALEXT;
        total.CDMVALEXT = general.CDMVALEXT;
        EXPECT_EQ(Textes(total), Textes(general));

        // The iterator is compared with cend() by an ASSERT before it is dereferenced.
        const auto inv = std::find_if(charges.Lignes.cbegin(), charges.Lignes.cend(),
                                      [](const TDevCharges& l) { return l.CDCHAP == QLatin1String("INV"); });
        ASSERT_NE(inv, charges.Lignes.cend());
        EXPECT_EQ(inv->CODE_SERVICE, QStringLiteral("Z-0"));
        EXPECT_GT(inv->CDBUD, Montant());
    }
    EXPECT_TRUE(journal.lignes().isEmpty());
}

// The modifications statement leads from the initial budget to the imputations' budget: per service
// type, the budget line and every DBM line of the total column add up to the budgets of the type's
// imputations. Every kind of decision shows its numbers 1, 10 and 2 in that order.
TEST_F(ServicesDemo, LesModificationsMenentAuBudget) {
    for (const auto& [id, base] : Etablissements) {
        SCOPED_TRACE(id);
        Entrer(QString::fromLatin1(id));
        TdmEtatModifications etat;
        etat.Construire();
        // For each service type, credits come first and receipts second, the same order as the two
        // sums of the query.
        QMap<QString, std::pair<Montant, Montant>> parType;
        QMap<QString, QStringList> numeros;
        for (const TLigneEtatModif& l : etat.Lignes) {
            // Index 3 is the total column. Other lines are skipped, so an amount is not counted
            // again through its details.
            if (l.SCODE[3] == QLatin1String("TOTAUX")) {
                parType[l.TYPE_SERVICE].first += *l.CREDIT[3];
                parType[l.TYPE_SERVICE].second += *l.RECETTE[3];
            }
            // Keeps each number once, in order of first appearance: lines numbered 1, 1, 10, 2
            // give 1, 10, 2.
            if (!l.NO_DBM.isEmpty() && !numeros[l.VOTE_INFO].contains(l.NO_DBM))
                numeros[l.VOTE_INFO] << l.NO_DBM;
        }

        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("demo-services")));
        // Decimals are fetched as strings, not doubles, so the sums can be compared exactly.
        requete.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // The CASE yields the labels used by the statement, so both maps share their keys; a type
        // other than G or S counts as capital. The schema name is substituted because an
        // identifier cannot be bound, while the id is bound.
        ASSERT_TRUE(requete.prepare(
            QStringLiteral(
                "SELECT CASE SR.TYPE_SERVICE WHEN 'G' THEN 'SERVICES GENERAUX' WHEN 'S' THEN 'SERVICES "
                "SPECIAUX'"
                " ELSE 'OPERATIONS EN CAPITAL' END,"
                " SUM(CASE WHEN S.UTILISATION = 'D' THEN I.BUDGETISE ELSE 0 END),"
                " SUM(CASE WHEN S.UTILISATION = 'D' THEN 0 ELSE I.BUDGETISE END)"
                " FROM `%1`.SERVICES_REFERENCES SR"
                " JOIN `%1`.SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
                " JOIN `%1`.IMPUTATIONS I ON I.SERVICE_ID = S.SERVICE_ID WHERE SR.ETABLISSEMENT_ID = ?"
                " GROUP BY 1")
                .arg(QString::fromLatin1(base))));
        requete.addBindValue(QString::fromLatin1(id));
        ASSERT_TRUE(requete.exec());
        QMap<QString, std::pair<Montant, Montant>> attendu;
        while (requete.next())
            attendu.insert(requete.value(0).toString(),
                           {Montant::depuisSql(requete.value(1)), Montant::depuisSql(requete.value(2))});
        // Keys are compared first, as value() below would quietly give a default pair for a
        // missing type.
        ASSERT_EQ(parType.keys(), attendu.keys());
        for (auto it = attendu.cbegin(); it != attendu.cend(); ++it) {
            EXPECT_EQ(parType.value(it.key()).first, it->first) << it.key().toStdString();
            EXPECT_EQ(parType.value(it.key()).second, it->second) << it.key().toStdString();
        }
        // Only the first four numbers are compared, whatever follows them. The order is that of
        // text, where "10" comes before "2".
        EXPECT_EQ(numeros.value(QStringLiteral("DBM soumises au Vote du CA")).mid(0, 4),
                  QStringList(
                      {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2")}));
        EXPECT_EQ(numeros.value(QStringLiteral("DBM pour Information du CA")),
                  QStringList({QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2")}));
        EXPECT_EQ(numeros.value(QStringLiteral("Inscriptions d'office")),
                  QStringList({QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2")}));
    }
}

} // namespace
