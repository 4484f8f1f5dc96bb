#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UActionsMain.h"
#include "UGlobals.h"
#include "UdmBilan.h"
#include "UdmEtatMenus.h"
#include "support/DocumentLu.h"

#include <gtest/gtest.h>

#include <QAction>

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
// match, classes 6 and 7 balanced by the validation; the income statement printed, not the balance sheet.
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
    EXPECT_TRUE(bilan.PieceEditee(ordanel.Id(), QStringLiteral("6")));
    EXPECT_FALSE(bilan.PieceEditee(ordanel.Id(), QStringLiteral("7")));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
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

} // namespace
