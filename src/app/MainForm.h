#pragma once

#include "FenetrePrincipale.h"
#include "MessageKelm.h"
#include "UEntreeEtablissement.h"

#include <QMainWindow>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QMenu;
class QToolButton;
class TGlobalEuro;
class TEtablissement;
class TEtablissements;

// The application's frame: the list windows open in its MDI area; its creation opens the session (login,
// choice and entry of an establishment) and its close ends it. Its menu runs the actions of its action list
// (UActionsMain.h), whose state the menu refresh decides.
//
// Each action runs through its handler (ActionBilanExecute for "ActionBilan"), connected by Brancher, which
// first checks the rights where the action runs: the profile of the session user, and the state the last
// refresh left (a hidden or disabled action does not run, whatever triggers it). An action whose screen
// this version lacks has no handler: it stays disabled, its tool tip saying so; "Options" and the euro
// converter have none by design and stay disabled under their own tool tips. A document action creates its
// report module for its own run and frees it when the work ends.
class TMainForm : public QMainWindow, public IFenetrePrincipale, public IFenetreEntree {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    static QString TitreDeBase() { return QStringLiteral("Kelm - Ordanel(MySQL) - Version 14.1.1"); }

    // The two dialogs of the session's opening, replaceable (tests answer them): the login, which gives
    // back the name and password typed, and the choice of an establishment.
    using TDemandeConnexion = std::function<TModalResult(QString& nom, QString& motDePasse)>;
    using TDemandeEtablissement = std::function<TModalResult()>;
    void SetDemandeConnexion(TDemandeConnexion demande) { m_demandeConnexion = std::move(demande); }
    void SetDemandeEtablissement(TDemandeEtablissement demande) {
        m_demandeEtablissement = std::move(demande);
    }

    // Opens the session: the connection (a failure ends the run), the login (a cancel ends it), the date
    // format, the status bar, the session objects and the entry into a first establishment. Each step runs
    // only while no end of the application was requested.
    void FormCreate();
    // At the first show: the tool bar laid out, the splash gone.
    void FormShow();
    // Asks for confirmation, closes the list windows and releases the usage counter the run holds; false
    // keeps the application running.
    bool FormCloseQuery();
    // Ends the application after a refusal during an establishment's entry, releasing only the counter of
    // the establishment the run holds (`etablissementTenu`, empty for none).
    void QuitterApplication(const QString& etablissementTenu) override;
    // The handler of every exception that nobody caught.
    void AppException(QObject* emetteur, const std::exception& erreur);

    // ---- Menu state
    // Recomputes the actions for the session establishment; false when the session cannot go on. A
    // database error leaves the document actions disabled and goes on to the caller.
    bool ActualiserMenus(bool premiereEntree) override;
    // The refresh a list window asks for when it closes (IFenetrePrincipale); failures are reported.
    void RafraichirMenus() override;
    // Closes the child windows from the last; stops at the first that refuses, brought to the front.
    bool FermerFenetres() override;
    // A menu with sub-items is visible (enabled) exactly when one of them is; the answer is the item's.
    static bool MajVisibiliteMenu(QMenu* menu);
    static bool MajActivationMenu(QMenu* menu);

    QAction* Action(const QString& nom) const;

    // ---- Handlers
    void ActionSelectionnerEtablissementExecute();
    void ActionActualiserMenusExecute();
    void ActionQuitterExecute();
    void ActionAfficherBarreOutilsExecute();
    void ActionAfficherBarreEtatExecute();
    void ActionCascadeExecute();
    void ActionMosaiqueHorizontaleExecute();
    void ActionMosaiqueVerticaleExecute();
    void ActionToutReduireExecute();
    void ActionToutReorganiserExecute();
    void ActionAideExecute();
    void Rubriquesdaide1Click();
    void ActionAidePDFExecute();
    void ActionManuelPDFExecute();
    void ActionAProposExecute();
    void ActionControlesExecute();
    void ActionBilanExecute();
    void ActionResultatExecute();
    void ActionDevchargesExecute();
    void ActionDevProduitsExecute();
    void ActionEtatConcordanceExecute();
    void ActionEltAnalFinExecute();
    void ActionTabProvisionExecute();
    void ActionRapportChefExecute();
    void ActionRapportComptableExecute();
    void ActionSignaturesExecute();
    void ActionSoldePreparationExecute();
    void ActionSoldeValidationExecute();
    void ActionBalValGenExecute();
    void ActionBalValInactivesExecute();
    void ActionExecBudgetExecute();
    void ActionSoldeCompteExecute();
    void ActionSoldeTitresExecute();
    void ActionTabImmobilisationsExecute();
    void ActionInvApproExecute();
    void ActionVarStocksExecute();
    void ActionDevChargesChapExecute();
    void ActionDevProduitsChapExecute();
    void ActionEtatModifExecute();
    void ActionPvCaisseExecute();
    void ActionCompteTresorExecute();
    void ActionEtatConsoExecute();
    void ActionBordereauGeneralExecute();
    void ActionEditionCompleteExecute();
    void ActionParamApplicationTAVOExecute();
    void ActionParamEtablissementExecute();
    void ActionFeuilletLurvRecettesExecute();
    void ActionFeuilletLurvMandatsExecute();
    void ActionFeuilletLurvReversExecute();
    void ActionFeuilletLurvReductionRExecute();
    void ActionFeuilletTesmoOrdresPmtExecute();
    void ActionRemonteeAcademiqueExecute();
    void ActionTransfertBilanSExecute();

    QMdiArea* MdiArea() const { return m_mdiArea; }

    // What the list windows use of the main window (see FenetrePrincipale.h).
    QMdiArea* ZoneMdi() const override { return m_mdiArea; }
    QWidget* BarreOutils() const override { return tbMain_NEW; }
    QMenuBar* BarreMenus() const override { return menuBar(); }
    QIcon ImageAction(int index) const override;
    QAction* ActionConvertisseur() const override;

    // The action list: its direct children are the main window's actions.
    QObject* alActionList;
    // The tool bar's panel: the speed buttons of the main window, then those of the active list window.
    QWidget* tbMain_NEW;
    QToolButton* sbSelectionnerEtablissement;
    QMenu* mmOrdanel;
    QAction* mmEuro;
    QMenu* DocumentationPDF;

    // Panel texts of the status bar, by the panel numbers of the design (0 to 4).
    QString TextePanneau(int panneau) const;
    void SetTextePanneau(int panneau, const QString& texte);

protected:
    void showEvent(QShowEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    // IFenetreEntree
    TModalResult ChoisirEtablissement() override;
    void AfficherEtablissement() override;

    void CreerActions();
    void CreerMenus();
    void CreerBarreOutils();
    // Connects the action to its handler, behind the check of the rights; the action's screen exists.
    void Brancher(const char* nom, void (TMainForm::*gestionnaire)());
    // An action that runs nothing by design: it stays disabled and unavailable, as an action without a
    // handler is, under its own tool tip rather than as a screen to come.
    void LaisserSansGestionnaire(const char* nom);
    // The rights where the action runs; a refusal is told to the user.
    bool ActionAutorisee(QAction* action);
    // Before the first read of an action on the database: a connection lost since (a server restarted) is
    // opened again here, where no transaction is open. False, the failure told, when it cannot be.
    bool ConnexionVerifiee();
    void MajMenuFenetre(QMenu* menu);
    // The help entries (F1, "Rubriques d'aide") show only when the application has its help.
    void MontrerAide();
    // Lays the child windows out one under the other (horizontal) or side by side.
    void Mosaique(bool horizontale);
    // Commits the release of a usage counter; a failure rolls back and is reported, and never blocks
    // the end of the run.
    void LibererCompteur(const QString& etablissementId, const QString& localisation);

    QMdiArea* m_mdiArea;
    QLabel* m_panneaux[5];
    bool m_montree = false;
    bool m_fermetureFenetres = false; // the main window is closing its child windows
    TDemandeConnexion m_demandeConnexion;
    TDemandeEtablissement m_demandeEtablissement;
    TEntreeEtablissement m_entree;
    std::unique_ptr<TEtablissement> m_etablissement;
    std::unique_ptr<TEtablissements> m_etablissements;
    std::unique_ptr<TGlobalEuro> m_euro;
};

extern TMainForm* MainForm;
