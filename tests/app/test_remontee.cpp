// The recording printer and the page-model reader of the documents' tests.
#include "../report/support/ImprimanteEnregistreuse.cpp"
#include "../statements/support/DocumentLu.cpp"

#include "../platform/support/OutilsExternes.cpp"
#include "AssistBalanceValGen.h"
#include "AssistCharges.h"
#include "AssistProduits.h"
#include "AssistRemonteeAcademique.h"
#include "BilanSortie.h"
#include "CEdit.h"
#include "DraltStringGrid.h"
#include "EnregistreurMessages.h"
#include "InstallationEssai.h"
#include "MainForm.h"
#include "RemonteeAcademique.h"
#include "TestDatabase.h"
#include "UBoutonsKelm.h"
#include "UGlobals.h"
#include "support/DemarrageEssai.h"

#include <ApercuRapport.h>
#include <CButton.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Also the base name of the zip that the upload leaves in the chosen folder.
const QString Agence = QStringLiteral("0690001A");

// ADMIN enters a demo establishment as the program starts; the template is reloaded before each test,
// since a test commits what it prints and uploads.
class RemonteeDepuisLeMenu : public TestAvecBase {
protected:
    // The upload folder lies outside the database, so reloading the template does not empty it. It
    // is removed separately, and removing a folder that does not exist is harmless.
    void SetUp() override {
        TestAvecBase::SetUp();
        TestDatabase::reinitialiser();
        QDir(qEnvironmentVariable("ORDANEL_TEST_TRANSFERT") + QStringLiteral("/tavo/0690001a"))
            .removeRecursively();
    }
    // The window goes before the data module it was started with, and both before the SQL, so
    // nothing of the program is still running when the counter is set back to 0 for all
    // establishments.
    void TearDown() override {
        m_fenetre.reset();
        m_central.reset();
        TestDatabase::executerSql(QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0"));
    }

    // Must come first in a test: it creates the window that Declencher then uses without checking
    // it.
    void Demarrer(const QString& etablissement) { DemarrerEnAdmin(m_central, m_fenetre, etablissement); }
    // The action is found by name and run synchronously, so the call returns only when any modal
    // dialog it opened has closed. Triggering a disabled action does nothing.
    void Declencher(const char* action) const { m_fenetre->Action(QString::fromLatin1(action))->trigger(); }

    // Runs `etapes` on the modal dialog of class T once it is on screen while the action runs.
    template <class T>
    void PendantLeDialogue(const std::function<void()>& declencher, std::function<void(T&)> etapes) {
        // The steps must be registered before the action runs, since a modal dialog holds the call
        // until it closes. The flag is checked afterwards, or a dialog that never appeared would
        // pass unnoticed.
        const auto vu = PendantLaModale<T>(std::move(etapes));
        declencher();
        EXPECT_TRUE(*vu);
    }
    // A piece's wizard: Suivant to the confirmation page, Terminer, printed from the preview, Fermer.
    template <class T> void ImprimerPiece(const char* action) {
        PendantLeDialogue<T>([&] { Declencher(action); },
                             [](T& assistant) {
                                 // The button handlers are called directly here, one call for each
                                 // page to leave before the confirmation page.
                                 assistant.btNextClick();
                                 assistant.btNextClick();
                                 // The preview is a second modal dialog on top of the wizard, so
                                 // its steps too are registered before btEndClick opens it. The
                                 // flag is read once that call has returned.
                                 const auto vu = PendantLApercu([](TfrmApercuRapport& apercu) {
                                     Cliquer(apercu, QStringLiteral("btImprimer"));
                                 });
                                 assistant.btEndClick();
                                 EXPECT_TRUE(*vu);
                                 // Printing does not close the wizard. Without this click its
                                 // modal loop would go on and the menu action would never return.
                                 assistant.btCancel->click();
                             });
    }

    // The recorders and the printer are declared before the program's own objects: they exist
    // before SetUp starts anything, and they are destroyed after the window.
    InstallationEssai m_installation;
    EnregistreurMessages m_messages;
    TInstallationImprimante m_imprimante;
    std::unique_ptr<TdmMain> m_central;
    std::unique_ptr<TMainForm> m_fenetre;
};

// The agency prints pieces 2, 3 and 4 from the menu: the upload's window then shows three "OUI"; its
// wizard prints the transmittal form and leaves the zip of the seven text files and the five copies in
// the chosen folder. The exit balances' package lands in the folder chosen and reads back.
TEST_F(RemonteeDepuisLeMenu, PiecesImprimeesPuisRemonteeEtBilansDeSortie) {
    Demarrer(Agence);
    ImprimerPiece<TfrmAssistBalanceValGen>("ActionBalValGen");
    ImprimerPiece<TfrmAssistCharges>("ActionDevcharges");
    ImprimerPiece<TfrmAssistProduits>("ActionDevProduits");
    // One job per wizard. Stopping here avoids testing the upload on pieces that were not printed.
    ASSERT_EQ(m_imprimante.imprimante().travaux.size(), 3);

    Declencher("ActionRemonteeAcademique");
    // The list is not modal, so it is looked up once the action has returned.
    auto* liste = ChercherVisu<TfrmRemonteeAcademique>();
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Remontée académique"));
    // Rows are counted from 1 because row 0 holds the headings. Rows 1 to 3 stand for pieces 2 to
    // 4.
    for (int ligne = 1; ligne <= 3; ++ligne)
        EXPECT_EQ(liste->sgPiecesTavo->Cells(1, ligne), QStringLiteral("OUI")) << ligne;
    // If the action were disabled, triggering it would open nothing and the wizard's steps would
    // not run.
    ASSERT_TRUE(liste->ActionEffectuerRemonteeacademique->isEnabled());

    QTemporaryDir remontee;
    PendantLeDialogue<TfrmAssistRemonteeAcademique>(
        [&] { liste->ActionEffectuerRemonteeacademique->trigger(); },
        [&](TfrmAssistRemonteeAcademique& assistant) {
            assistant.btNextClick();
            assistant.RbAgentComptNon->click();
            assistant.btNextClick();
            // Same nesting as for the pieces: the preview's steps are in place before btEditer
            // opens it, and only then does the wizard move on to the folder page.
            const auto vu = PendantLApercu(
                [](TfrmApercuRapport& apercu) { Cliquer(apercu, QStringLiteral("btImprimer")); });
            assistant.btEditer->click();
            EXPECT_TRUE(*vu);
            assistant.btNextClick();
            assistant.edDossierTransfertRemAca->setText(remontee.path());
            assistant.btNextClick();
            assistant.btEndClick();
            // The result label has to be read before btCancel closes the wizard.
            EXPECT_TRUE(
                assistant.lbRemontteResult->text().contains(QStringLiteral("correctement effectuée")));
            assistant.btCancel->click();
        });
    // The three pieces already took indexes 0 to 2, so the transmittal form is the job at index 3.
    ASSERT_EQ(m_imprimante.imprimante().travaux.size(), 4);
    EXPECT_EQ(m_imprimante.imprimante().travaux.at(3).nomDocument, QStringLiteral("VZ-Remontee academique"));
    // The -Z1 option lists the entry names alone, one per line, and the empty part after the last
    // line break is skipped. The comparison checks the order of the entries as well as their
    // names.
    const TResultatCommande zip = ExecuterCommande(
        QStringLiteral("unzip"), {QStringLiteral("-Z1"), remontee.filePath(Agence + QStringLiteral(".zip"))});
    EXPECT_EQ(QString::fromLatin1(zip.Sortie).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("BALANCE"), QStringLiteral("CHARGES"), QStringLiteral("PRODUITS"),
                           QStringLiteral("CHARGACT"), QStringLiteral("PRODACT"), QStringLiteral("UAI"),
                           QStringLiteral("CONTROLE")}));
    // The copies lie beside the zip, not in it. A file without a readable header gives 0 through
    // the missing JSON values, so it fails the same check as an empty table.
    for (const char* copie : {"FVZAC1.01A", "FVZAC2.01A", "FVZAC3.01A", "FVZAC21.01A", "FVZAC31.01A"})
        EXPECT_GT(LireAvecDbfread(remontee.filePath(QString::fromLatin1(copie)))
                      .value(QStringLiteral("header"))
                      .toObject()
                      .value(QStringLiteral("numrecords"))
                      .toInt(),
                  0)
            << copie;
    const QString uai = QString::fromLatin1(LireOctets(remontee.filePath(QStringLiteral("UAI"))));
    EXPECT_TRUE(uai.startsWith(QStringLiteral("2016|9|0690001A|0690001A|0690001A|BP|"))) << uai.toStdString();
    EXPECT_TRUE(uai.contains(QStringLiteral("|20120901|10||84|"))) << uai.toStdString();

    QTemporaryDir bilans;
    PendantLeDialogue<TFrmBilanSortie>([&] { Declencher("ActionTransfertBilanS"); },
                                       [&](TFrmBilanSortie& dialogue) {
                                           dialogue.edRepertoire->setText(bilans.path());
                                           dialogue.btOK->click();
                                       });
    // Only the last message is compared, since the recorder has been keeping messages since the
    // start of the test.
    EXPECT_EQ(m_messages.textes().last(), QStringLiteral("Transfert effectué avec succès."));
    QTemporaryDir extrait;
    // The package is unpacked with an independent tool into a folder of its own, so the table is
    // read as a recipient would find it.
    ExecuterCommande(QStringLiteral("unzip"),
                     {QStringLiteral("-q"), bilans.filePath(QStringLiteral("BILANSRT_0690001A_2016.zip")),
                      QStringLiteral("-d"), extrait.path()});
    const QJsonArray soldes = LireAvecDbfread(extrait.filePath(QStringLiteral("BILANS.DBF")))
                                  .value(QStringLiteral("records"))
                                  .toArray();
    // Without at least one record, the loop below would prove nothing. It checks that the account
    // number, first in each record, does not start with 185: the link accounts stay out of the
    // package.
    ASSERT_FALSE(soldes.isEmpty());
    for (const QJsonValue& solde : soldes)
        EXPECT_FALSE(solde.toArray().at(0).toString().startsWith(QStringLiteral("185")));
}

// An establishment whose accounts of classes 1 to 4 and 8 are all balanced (but its links) has nothing to
// hand over: the menu says so instead of the dialog.
TEST_F(RemonteeDepuisLeMenu, AucunBilanDeSortie) {
    // Zero debits and credits give zero balances. The 185 accounts are spared although they start
    // with 1, so any balance they hold must not count as something to transfer.
    TestDatabase::executerSql(
        QStringLiteral("UPDATE LIGNES_ECRITURES L JOIN COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID"
                       " SET L.DEBIT = 0, L.CREDIT = 0 WHERE C.ETABLISSEMENT_ID = '0690004D'"
                       " AND LEFT(C.NUMERO, 1) IN ('1', '2', '3', '4', '8') AND C.NUMERO NOT LIKE '185%'"));
    Demarrer(QStringLiteral("0690004D"));
    // Drops whatever the start-up recorded, so that the whole list can be compared with a single
    // message.
    m_messages.vider();
    // Called without steps for a dialog, because none may open: the message has to be the action's
    // only effect.
    Declencher("ActionTransfertBilanS");
    EXPECT_EQ(m_messages.textes(), QStringList{QStringLiteral("Aucun bilan de sortie à transférer")});
    EXPECT_FALSE(QApplication::activeModalWidget());
}

} // namespace
