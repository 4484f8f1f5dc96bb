#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmAssistCharges.h"
#include "UdmAssistProduits.h"
#include "UdmMain.h"
#include "support/BudgetEssai.h"

#include <QMap>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

struct EtablissementDemo {
    const char* id;
    const char* base;   // where its budget accounting lives
    bool chargesAPayer; // last year's charges to pay, reversed and paid this year (not the annex budget)
};
const EtablissementDemo Etablissements[] = {{"0690001A", "kelm2016", true},
                                            {"0690002B", "kelm2016", true},
                                            {"0690003C", "lurvtavo16a0690003c", true},
                                            {"0690004D", "kelm2016", false}};

using TParCompte = QMap<QString, Montant>;

// The pieces of every establishment of the demo year against the ledger and the budget tables, read
// here by plain queries of their own.
class DeveloppementsDemo : public TestAvecBase {
protected:
    void Entrer(const QString& etablissement) {
        f.Entrer(etablissement);
        if (EtablissementCourant->ComptaBud == QLatin1Char('N')) {
            ASSERT_TRUE(f.Session().ConnecterBaseLurv());
        }
    }

    // What the entries of the given origins left on the accounts of the given classes, on the side of
    // the order's budget account (a mandate and a reduction of receipts debit it, a refund, a reversal
    // and a revenue order credit it; the year-end orders' counterparts, 28x, 102, 139 or 151, stand on
    // the other side): debit less credit (or credit less debit when `produits`), by account number,
    // zeros left out.
    TParCompte GrandLivre(const QString& etablissement, const QString& origines, const QString& classes,
                          bool produits) {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("demo-developpements")));
        requete.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(requete.prepare(
            QStringLiteral("SELECT C.NUMERO, SUM(CASE WHEN E.ORIGINE IN ('MD', 'AR')"
                           " THEN COALESCE(L.DEBIT, 0) ELSE -COALESCE(L.CREDIT, 0) END)"
                           " FROM LIGNES_ECRITURES L JOIN ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID"
                           " JOIN COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID"
                           " WHERE E.ETABLISSEMENT_ID = ? AND E.ORIGINE IN (%1) AND C.CLASSE IN (%2)"
                           " GROUP BY C.NUMERO")
                .arg(origines, classes)));
        requete.addBindValue(etablissement);
        EXPECT_TRUE(requete.exec());
        TParCompte comptes;
        while (requete.next()) {
            const Montant solde = Montant::depuisSql(requete.value(1));
            if (!solde.estNul())
                comptes.insert(requete.value(0).toString(), produits ? -solde : solde);
        }
        return comptes;
    }

    Montant Somme(const QString& sql, const QString& base, const QString& etablissement) {
        return Montant::depuisSql(
            f.Valeur(QString(sql).replace(QStringLiteral("%1"), QLatin1Char('`') + base + QLatin1Char('`')),
                     {{QStringLiteral("E"), etablissement}}));
    }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
};

template <class TLigne> TParCompte NetsParCompte(const QList<TLigneGenre<TLigne>>& lignes) {
    TParCompte comptes;
    for (const auto& [genre, ligne] : lignes)
        if (genre == QLatin1String("LIGDEP"))
            comptes[ligne.CDNCPT] += ligne.CDNET;
    for (auto it = comptes.begin(); it != comptes.end();)
        it = it->estNul() ? comptes.erase(it) : std::next(it);
    return comptes;
}

template <class TLigne> const TLigne& TotalGeneral(const QList<TLigneGenre<TLigne>>& lignes) {
    return lignes.last().Ligne;
}

// Net charges per account are what the mandates, the refunds and the reversal of last year's charges to
// pay left on the account; net products what the revenue orders and their reductions left.
TEST_F(DeveloppementsDemo, LesNetsParCompteSontCeuxDuGrandLivre) {
    for (const EtablissementDemo& e : Etablissements) {
        const QString id = QString::fromLatin1(e.id);
        Entrer(id);
        TdmAssistCharges charges;
        charges.ExtractionDonnees();
        EXPECT_EQ(NetsParCompte(charges.LignesDev),
                  GrandLivre(id, QStringLiteral("'MD', 'RV', 'MX'"), QStringLiteral("'2', '6'"), false))
            << e.id;
        TdmAssistProduits produits;
        produits.ExtractionDonnees();
        EXPECT_EQ(NetsParCompte(produits.LignesDev),
                  GrandLivre(id, QStringLiteral("'RC', 'AR'"), QStringLiteral("'1', '7'"), true))
            << e.id;
    }
}

// Piece 3's general totals against sums over the budget tables, and what the demo shows in it.
TEST_F(DeveloppementsDemo, LesTotauxGenerauxDeLaPiece3) {
    const QString imputationsD =
        QStringLiteral(" FROM %1.IMPUTATIONS I JOIN %1.SERVICES S ON S.SERVICE_ID = I.SERVICE_ID"
                       " JOIN %1.SERVICES_REFERENCES R ON R.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID"
                       " WHERE R.ETABLISSEMENT_ID = :E AND S.UTILISATION = 'D'");
    for (const EtablissementDemo& e : Etablissements) {
        const QString id = QString::fromLatin1(e.id);
        const QString base = QString::fromLatin1(e.base);
        Entrer(id);
        TdmAssistCharges charges;
        charges.ExtractionDonnees();
        const TDevCharges& total = TotalGeneral(charges.LignesDev);
        // Mandated liquidation lines, not rejected, direct or re-imputed by a re-imputation not rejected,
        // less what they re-imputed; an extourne counts for its overrun only.
        EXPECT_EQ(total.CDMDT,
                  Somme(QStringLiteral(
                            "SELECT SUM(LI.MONTANT - LI.MONTANT_REIMPUTE) FROM %1.LIQUIDATIONS Q"
                            " JOIN %1.LIQUIDATIONS_IMPUTATIONS LI ON LI.LIQUIDATION_ID = Q.LIQUIDATION_ID"
                            " LEFT JOIN %1.REIMPUTATIONS RI ON RI.REIMPUTATION_ID = LI.REIMPUTATION_ID"
                            " WHERE Q.ETABLISSEMENT_ID = :E AND Q.MANDAT_ID IS NOT NULL"
                            " AND Q.REJET_ID IS NULL AND (LI.REIMPUTATION_ID IS NULL OR RI.REJET_ID IS NULL"
                            " AND RI.REIMPUTATION_ID IS NOT NULL)"
                            " AND (Q.ORIGINE IS NULL OR Q.ORIGINE <> 'X' OR LI.DEPASSEMENT = 'O')"),
                        base, id))
            << e.id;
        EXPECT_EQ(total.CDRV, Somme(QStringLiteral("SELECT SUM(V.MONTANT) FROM %1.REVERSEMENTS V JOIN"
                                                   " %1.ORDRES_REVERSEMENT O ON O.ORDRE_REVERSEMENT_ID ="
                                                   " V.ORDRE_REVERSEMENT_ID WHERE V.ETABLISSEMENT_ID = :E"
                                                   " AND O.REJET_ID IS NULL"),
                                    base, id))
            << e.id;
        EXPECT_EQ(total.CDLIQEXT,
                  Somme(QStringLiteral("SELECT SUM(I.CHARGES_BRUTES_EXTOURNE)") + imputationsD, base, id))
            << e.id;
        EXPECT_EQ(total.CDMDEXT,
                  Somme(QStringLiteral("SELECT SUM(I.BUDGETISE_EXTOURNE)") + imputationsD, base, id))
            << e.id;
        EXPECT_EQ(
            total.CDBUD,
            Somme(QStringLiteral(
                      "SELECT SUM(S.CREDITS) FROM %1.SERVICES S JOIN %1.SERVICES_REFERENCES R"
                      " ON R.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID WHERE R.ETABLISSEMENT_ID = :E"
                      " AND S.UTILISATION = 'D' AND EXISTS (SELECT 1 FROM %1.IMPUTATIONS I"
                      " WHERE I.SERVICE_ID = S.SERVICE_ID)"),
                  base, id))
            << e.id;
        EXPECT_EQ(total.CDNET, total.CDMDT - total.CDRV) << e.id;
        EXPECT_EQ(total.CDNEMP, total.CDBUD - total.CDNET) << e.id;
        EXPECT_EQ(total.CDNEMPEXT, total.CDMDEXT - total.CDLIQEXT) << e.id;

        // What a user sees: charges on extourne, credits left unused, a line re-imputed to the
        // administration, an activity with a code of two or three characters.
        EXPECT_EQ(total.CDLIQEXT > Montant(), e.chargesAPayer) << e.id;
        EXPECT_GT(total.CDNEMP, Montant()) << e.id;
        EXPECT_TRUE(std::any_of(charges.LignesDev.cbegin(), charges.LignesDev.cend(), [](const auto& l) {
            return l.Ligne.CDCHAP == QLatin1String("ALO") && l.Ligne.CDNCPT == QLatin1String("6067");
        })) << e.id;
        const auto adm =
            std::find_if(charges.LignesDevAct.cbegin(), charges.LignesDevAct.cend(),
                         [](const auto& l) { return l.Ligne.CODE_ACT == QLatin1String("ADM  "); });
        ASSERT_NE(adm, charges.LignesDevAct.cend()) << e.id;
        EXPECT_GT(adm->Ligne.CDMDT, Montant()) << e.id;
    }
}

// Piece 4 of every establishment: a service above its forecast and one below, cancellations, and the
// general forecast of the receipts services.
TEST_F(DeveloppementsDemo, LesTotauxDeLaPiece4) {
    for (const EtablissementDemo& e : Etablissements) {
        const QString id = QString::fromLatin1(e.id);
        Entrer(id);
        TdmAssistProduits produits;
        produits.ExtractionDonnees();
        bool au_dessus = false, au_dessous = false;
        for (const auto& [genre, ligne] : produits.LignesDev) {
            au_dessus = au_dessus || (genre == QLatin1String("TOTCHAP") && ligne.CDMVAL > Montant());
            au_dessous = au_dessous || (genre == QLatin1String("TOTCHAP") && ligne.CDMVAL < Montant());
        }
        EXPECT_TRUE(au_dessus && au_dessous) << e.id;
        const TDevProduits& total = TotalGeneral(produits.LignesDev);
        EXPECT_GT(total.CDARC, Montant()) << e.id;
        EXPECT_EQ(
            total.CDBUD,
            Somme(QStringLiteral(
                      "SELECT SUM(S.CREDITS) FROM %1.SERVICES S JOIN %1.SERVICES_REFERENCES R"
                      " ON R.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID WHERE R.ETABLISSEMENT_ID = :E"
                      " AND S.UTILISATION = 'R'"),
                  QString::fromLatin1(e.base), id))
            << e.id;
        EXPECT_EQ(total.CDMVAL, total.CDNET - total.CDBUD) << e.id;
    }
}

} // namespace
