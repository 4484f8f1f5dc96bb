// "Développement des charges par service", "... des produits par service" and "Etat des modifications..."
// from the main window's menu, for the agency and for the college whose budget is imported: each previews
// its document, prints it, and marks nothing printed.

#include "../report/support/ImprimanteEnregistreuse.cpp"
#include "../statements/support/DocumentLu.cpp"

#include "ApercuRapport.h"
#include "BitBtn.h"
#include "EnregistreurMessages.h"
#include "EtatModifications.h"
#include "InstallationEssai.h"
#include "TestDatabase.h"
#include "support/DemarrageEssai.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QRadioButton>
#include <QSqlQuery>

namespace {

class ServicesDepuisLeMenu : public TestAvecBase, public ::testing::WithParamInterface<const char*> {
protected:
    // The window goes before the central module, and the counter is reset last, once the
    // application that entered the establishment is gone.
    void TearDown() override {
        m_fenetre.reset();
        m_central.reset();
        TestDatabase::executerSql(QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0"));
    }

    // Runs the action while its preview, reached after `avant` when given, is printed.
    void Imprimer(const char* action, const std::function<void()>& avant = {}) {
        // The preview opens inside trigger(), so its handler is armed beforehand; the flag it
        // returns is read only afterwards and tells whether the preview was reached.
        const auto apercu =
            PendantLApercu([](TfrmApercuRapport& a) { Cliquer(a, QStringLiteral("btImprimer")); });
        if (avant)
            avant();
        QAction* a = m_fenetre->Action(QString::fromLatin1(action));
        // A failed ASSERT leaves only this helper; the test goes on and then stops at its count of
        // print jobs.
        ASSERT_TRUE(a->isEnabled() && a->isVisible()) << action;
        a->trigger();
        EXPECT_TRUE(*apercu) << action;
    }

    static int PiecesEditees() {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("essai")));
        requete.exec(QStringLiteral("SELECT COUNT(*) FROM kelm2016.EDITES_PIECES"));
        return requete.next() ? requete.value(0).toInt() : -1;
    }

    InstallationEssai m_installation;
    EnregistreurMessages m_messages;
    TInstallationImprimante m_imprimante;
    // Declared after the installation, the message recorder and the printer, so that these outlive
    // the application using them.
    std::unique_ptr<TdmMain> m_central;
    std::unique_ptr<TMainForm> m_fenetre;
};

TEST_P(ServicesDepuisLeMenu, LesTroisEtatsSImprimentSansMarquerDePiece) {
    DemarrerEnAdmin(m_central, m_fenetre, QString::fromLatin1(GetParam()));
    // Taken after the start-up, so that only the three printings lie between the two counts.
    const int editees = PiecesEditees();
    Imprimer("ActionDevChargesChap");
    Imprimer("ActionDevProduitsChap");
    bool dialogue = false;
    // This action asks for its options before the preview, so a second handler is armed to choose
    // rbParType and accept. Its flag shows that the dialog really came up, and can be captured by
    // reference because Imprimer returns only after the action has ended.
    Imprimer("ActionEtatModif", [&dialogue] {
        PendantLaModale<TfrmEtatModifications>([&dialogue](TfrmEtatModifications& d) {
            dialogue = true;
            d.rbParType->setChecked(true);
            d.btnOK->click();
        });
    });
    EXPECT_TRUE(dialogue);

    // The jobs are in the order of the three Imprimer calls; the size is asserted first because
    // at() needs those indexes to exist.
    const auto& travaux = m_imprimante.imprimante().travaux;
    ASSERT_EQ(travaux.size(), 3);
    EXPECT_EQ(travaux.at(0).nomDocument, QStringLiteral("VZ-Charges par service"));
    EXPECT_EQ(travaux.at(1).nomDocument, QStringLiteral("VZ-Produits par service"));
    EXPECT_EQ(travaux.at(2).nomDocument, QStringLiteral("Etat modifications apportées au budget"));
    for (const auto& travail : travaux)
        EXPECT_GE(travail.pages, 2) << travail.nomDocument.toStdString();
    EXPECT_TRUE(travaux.at(2).textesPremierePage.contains(QStringLiteral("SERVICES GENERAUX")));
    EXPECT_EQ(PiecesEditees(), editees);
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.textes().join(u'\n').toStdString();
}

// The test runs once for each id. Another id would need data that fills at least two pages in each
// of the three documents, and "SERVICES GENERAUX" on the first page of the third.
INSTANTIATE_TEST_SUITE_P(AgenceEtBudgetImporte, ServicesDepuisLeMenu,
                         ::testing::Values("0690001A", "0690003C"));

} // namespace
