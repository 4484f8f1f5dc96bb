// "Contrôles..." from the main window's menu: the wizard runs the controls, the list is printed, Terminer
// stamps the Ordanel, and the menu refreshed after the wizard unlocks what the stamp allows.

#include "../report/support/ImprimanteEnregistreuse.cpp"
#include "../statements/support/DocumentLu.cpp"
#include "../wizards/support/ControlesEssai.cpp"

#include "ApercuRapport.h"
#include "AssistControles.h"
#include "CButton.h"
#include "EnregistreurMessages.h"
#include "InstallationEssai.h"
#include "MainForm.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UActionsMain.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>

namespace {

const QString College = QStringLiteral("0690002B");

class MenuControles : public TestAvecBase {
protected:
    void TearDown() override {
        m_fenetre.reset();
        m_central.reset();
        TestDatabase::executerSql(QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0"));
    }

    // The program started by the user, who enters the college (first entry answered: stay, recover).
    // The demo's college is ready to close: its year-end account goes, so that this entry is its first.
    void Demarrer(const QString& utilisateur, const QString& motDePasse) {
        TestDatabase::executerSql(
            QStringLiteral("DELETE EP FROM EDITES_PIECES EP JOIN ORDANELS O ON O.ORDANEL_ID = EP.ORDANEL_ID"
                           " WHERE O.ETABLISSEMENT_ID = '0690002B'; DELETE FROM ORDANELS WHERE "
                           "ETABLISSEMENT_ID = '0690002B'"));
        m_central = std::make_unique<TdmMain>();
        m_central->dmMainCreate();
        m_fenetre = std::make_unique<TMainForm>();
        m_fenetre->SetDemandeConnexion([this, utilisateur, motDePasse](QString& nom, QString& secret) {
            nom = utilisateur;
            secret = motDePasse;
            return m_central->VerifierUtilisateur(nom, secret) ? mrOk : mrCancel;
        });
        m_fenetre->SetDemandeEtablissement([] {
            EtablissementCourant->Charger(College);
            return mrOk;
        });
        m_messages.repondre({mrNo, mrYes});
        m_fenetre->FormCreate();
        m_messages.vider();
    }

    QAction* Action(const char* nom) const { return m_fenetre->Action(QString::fromLatin1(nom)); }

    // The document actions enabled now, the screens this version lacks counted as if they were there.
    QStringList DocumentsActifs() const {
        QStringList noms;
        for (const TDefinitionAction& definition : DefinitionsActionsMain()) {
            const QAction* action = m_fenetre->Action(definition.Nom);
            if (action->isEnabled() && action->isVisible() &&
                (definition.Categorie == CategoriesActions::Ordanel ||
                 definition.Categorie == CategoriesActions::Ordanel2))
                noms << definition.Nom;
        }
        return noms;
    }

    // The college's stamp, read outside the session.
    static QString Controle() {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("essai")));
        requete.exec(QStringLiteral("SELECT CONTROLE FROM kelm2016.ORDANELS WHERE ETABLISSEMENT_ID = '%1'")
                         .arg(College));
        return requete.next() ? requete.value(0).toString() : QString();
    }

    InstallationEssai m_installation;
    EnregistreurMessages m_messages;
    TInstallationImprimante m_imprimante;
    std::unique_ptr<TdmMain> m_central;
    std::unique_ptr<TMainForm> m_fenetre;
};

TEST_F(MenuControles, AdminRunsTheControlsAndTheStampUnlocksTheDocuments) {
    Demarrer(QStringLiteral("ADMIN"), QStringLiteral("admin2016"));
    QAction* controles = Action("ActionControles");
    EXPECT_FALSE(controles->property("Indisponible").toBool());
    // The screens still to come count as there: what the menu state allows shows on them.
    for (QAction* action :
         m_fenetre->alActionList->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        action->setProperty("Indisponible", false);
    m_fenetre->ActionActualiserMenusExecute();
    // Not stamped yet: the controls alone, and the warning that they were not run.
    EXPECT_EQ(m_messages.textes(),
              QStringList{QStringLiteral("Le contrôle n'a pas été réalisé ou rend un état bloquant.")});
    EXPECT_EQ(DocumentsActifs(),
              (QStringList{QStringLiteral("ActionSelectionnerEtablissement"),
                           QStringLiteral("ActionControles"), QStringLiteral("ActionActualiserMenus")}));
    m_messages.vider();

    bool vu = false;
    quint8 verdict = ResultatBloquant;
    QTimer::singleShot(0, [&] {
        auto* assistant = qobject_cast<TfrmAssistControles*>(QApplication::activeModalWidget());
        ASSERT_NE(assistant, nullptr);
        vu = true;
        EXPECT_EQ(assistant->windowTitle(), QStringLiteral("Assistant des contrôles préalables au Ordanel"));
        assistant->btNext->click();
        EXPECT_EQ(assistant->pbBarreProgression->value(), TdmAssistControles::NombreControles);
        verdict = assistant->Verdict();
        const auto apercu =
            PendantLApercu([](TfrmApercuRapport& a) { Cliquer(a, QStringLiteral("btImprimer")); });
        assistant->btEditer->click();
        EXPECT_TRUE(*apercu);
        assistant->btEnd->click();
        EXPECT_EQ(assistant->pcReception->currentIndex(), 2);
        assistant->btCancel->click();
    });
    controles->trigger();
    ASSERT_TRUE(vu);

    // The college's verdict on the demo year is non-blocking (db/README.md).
    EXPECT_EQ(verdict, ResultatNonBloquant);
    ASSERT_EQ(m_imprimante.imprimante().travaux.size(), 1);
    EXPECT_EQ(m_imprimante.imprimante().travaux.at(0).nomDocument, QStringLiteral("VZ-Controles prealables"));
    EXPECT_EQ(Controle(), QStringLiteral("O"));
    EXPECT_TRUE(EtablissementCourant->Ordanel.Controle());
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.textes().join(u'\n').toStdString();
    // The documents unlock, but for those that wait for classes 6 and 7 to be balanced.
    const QStringList actifs = DocumentsActifs();
    for (const char* nom : {"ActionResultat", "ActionBalValInactives", "ActionDevcharges",
                            "ActionSoldeCompte", "ActionSoldePreparation", "ActionControles"})
        EXPECT_TRUE(actifs.contains(QString::fromLatin1(nom))) << nom;
    for (const char* nom : {"ActionBilan", "ActionBalValGen", "ActionEltAnalFin", "ActionTransfertBilanS"})
        EXPECT_FALSE(actifs.contains(QString::fromLatin1(nom))) << nom;
    EXPECT_FALSE(m_central->EnTransaction());
}

// The accountant without the closing rights still runs the controls.
TEST_F(MenuControles, TheAccountantWithoutTheClosingRightsSeesTheControls) {
    Demarrer(QStringLiteral("COMPTABLE"), QStringLiteral("compta"));
    QAction* controles = Action("ActionControles");
    EXPECT_TRUE(controles->isVisible());
    EXPECT_TRUE(controles->isEnabled());
    EXPECT_FALSE(Action("ActionSoldePreparation")->isVisible());
    EXPECT_FALSE(Action("ActionSoldeValidation")->isVisible());
}

} // namespace
