// The recording printer and the page-model reader of the documents' tests.
#include "../report/support/ImprimanteEnregistreuse.cpp"
#include "../statements/support/DocumentLu.cpp"

#include "AssistPrepaSolde67.h"
#include "AssistValidSolde67.h"
#include "EnregistreurMessages.h"
#include "InstallationEssai.h"
#include "MainForm.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmBilan.h"
#include "support/DemarrageEssai.h"

#include <ApercuRapport.h>
#include <CButton.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

const QString College = QStringLiteral("0690002B");

// ADMIN enters the demo's college that is ready to close, as the program starts; the template is
// reloaded before each test, since a test commits its closing.
class ClotureDepuisLeMenu : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        TestDatabase::reinitialiser();
    }
    void TearDown() override {
        m_fenetre.reset();
        m_central.reset();
        TestDatabase::executerSql(QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0"));
    }

    void Demarrer() { DemarrerEnAdmin(m_central, m_fenetre, College); }

    bool Active(const char* action) const {
        return m_fenetre->Action(QString::fromLatin1(action))->isEnabled();
    }
    void Declencher(const char* action) const { m_fenetre->Action(QString::fromLatin1(action))->trigger(); }

    // Acts on the wizard of class T once it is on screen, while the action runs.
    template <class T> void PendantLAssistant(const char* action, std::function<void(T&)> etapes) {
        bool vu = false;
        QTimer::singleShot(0, [&] {
            auto* assistant = qobject_cast<T*>(QApplication::activeModalWidget());
            ASSERT_NE(assistant, nullptr);
            vu = true;
            etapes(*assistant);
            assistant->btCancel->click();
        });
        Declencher(action);
        EXPECT_TRUE(vu) << action;
    }

    InstallationEssai m_installation;
    EnregistreurMessages m_messages;
    TInstallationImprimante m_imprimante;
    std::unique_ptr<TdmMain> m_central;
    std::unique_ptr<TMainForm> m_fenetre;
};

// Prepared, printed and validated from the menu: the refreshed menu then closes the two steps and opens
// the balance sheet, whose assets equal its liabilities.
TEST_F(ClotureDepuisLeMenu, PreparationImpressionValidationPuisBilan) {
    Demarrer();
    ASSERT_TRUE(Active("ActionSoldePreparation"));
    EXPECT_TRUE(Active("ActionSoldeValidation"));
    EXPECT_FALSE(Active("ActionBilan"));

    PendantLAssistant<TfrmAssistPrepaSolde67>("ActionSoldePreparation", [](TfrmAssistPrepaSolde67& a) {
        a.btNext->click();
        const auto vu =
            PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, QStringLiteral("btImprimer")); });
        a.btEditer->click();
        EXPECT_TRUE(*vu);
        a.btEnd->click();
        EXPECT_TRUE(a.Label4->isVisible());
    });
    ASSERT_EQ(m_imprimante.imprimante().travaux.size(), 1);
    EXPECT_GE(m_imprimante.imprimante().travaux.at(0).pages, 2);
    EXPECT_TRUE(Active("ActionSoldeValidation"));

    PendantLAssistant<TfrmAssistValidSolde67>("ActionSoldeValidation", [](TfrmAssistValidSolde67& a) {
        a.btNext->click();
        a.btEnd->click();
        EXPECT_TRUE(a.Label5->isVisible());
    });
    EXPECT_FALSE(Active("ActionSoldePreparation"));
    EXPECT_FALSE(Active("ActionSoldeValidation"));
    EXPECT_TRUE(Active("ActionBilan"));
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.textes().join(u'|').toStdString();

    TdmBilan bilan;
    bilan.Initialiser(false);
    QList<LigneLue> totaux;
    for (const LigneLue& ligne : LignesDocument(bilan.pprDocument.generer()))
        if (ligne.Texte(QStringLiteral("pplLibTotalGeneral")) == QStringLiteral("Total Général"))
            totaux << ligne;
    ASSERT_EQ(totaux.size(), 2);
    EXPECT_EQ(totaux.at(1).Montants(QStringLiteral("TotGen")).at(0),
              totaux.at(0).Montants(QStringLiteral("TotGen")).at(2));
}

// The preparation waits for the printed income statement.
TEST_F(ClotureDepuisLeMenu, PreparationSansCompteDeResultatEdite) {
    TestDatabase::executerSql(
        QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = 'N' WHERE PIECE_TAVO_ID = 7"));
    Demarrer();
    m_messages.vider();
    Declencher("ActionSoldePreparation");
    EXPECT_EQ(m_messages.unique().texte, QStringLiteral("Le compte de résultat n'a pas été édité."));
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_FALSE(dmMain->EnTransaction());
}

// Another run validates the closing after this one started: the preparation its menu still offers is
// refused with the reason, and the refreshed menu no longer offers either step.
TEST_F(ClotureDepuisLeMenu, PreparationApresLaValidationDUnAutrePoste) {
    Demarrer();
    ASSERT_TRUE(Active("ActionSoldePreparation"));
    TestDatabase::executerSql(QStringLiteral(
        "UPDATE ORDANELS SET SOLDE6_7 = 'O', SOLDE_MANUEL = 'N' WHERE ETABLISSEMENT_ID = '0690002B'"));
    m_messages.vider();
    // A wizard that opens all the same is closed, so that the test ends.
    QTimer::singleShot(0, [this] {
        if (auto* assistant = qobject_cast<TfrmAssistPrepaSolde67*>(QApplication::activeModalWidget())) {
            m_messages.repondre({mrYes});
            assistant->btAnnuler->click();
        }
    });
    Declencher("ActionSoldePreparation");
    EXPECT_EQ(m_messages.unique().texte, QStringLiteral("Le solde des classes 6 et 7 a déjà été validé."));
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_FALSE(Active("ActionSoldePreparation"));
    EXPECT_FALSE(Active("ActionSoldeValidation"));
}

} // namespace
