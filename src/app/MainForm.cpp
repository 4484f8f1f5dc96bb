/*
 * Runs the main window of an MDI application: it creates the actions, hangs them on menus and a
 * small tool bar, and opens the screen or print module behind them. A triggered action passes
 * through the lambda set by Brancher, where ActionAutorisee decides whether the handler runs.
 * FormCreate starts the session after construction: connection, login, session objects, then the
 * choice of an establishment. ActualiserMenus recomputes the actions and carries their state up to
 * the menus that hold them. The globals for the establishment, the list and the euro object point
 * at objects owned by this window.
 */
#include "MainForm.h"

#include "About.h"
#include "Aide.h"
#include "ApplicationOrdanel.h"
#include "AssistBalanceValGen.h"
#include "AssistCharges.h"
#include "AssistControles.h"
#include "AssistExecutionBudget.h"
#include "AssistPrepaSolde67.h"
#include "AssistProduits.h"
#include "AssistValidSolde67.h"
#include "BilanSortie.h"
#include "BitBtn.h"
#include "ChoixEditTableauImmo.h"
#include "DetailElemAnalyseFinanciere.h"
#include "DetailSignatures.h"
#include "EtatDevCCPTresorFarpi.h"
#include "EtatModifications.h"
#include "Exceptions.h"
#include "FusionMenus.h"
#include "Intro.h"
#include "MontantEuro.h"
#include "ParamAppli.h"
#include "ParamEtab.h"
#include "RemonteeAcademique.h"
#include "SelectEtab.h"
#include "ServerLog.h"
#include "TypeDefs.h"
#include "UActionsMain.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistBalanceValIna.h"
#include "UdmBilan.h"
#include "UdmBilanSortie.h"
#include "UdmChargesParChapitres.h"
#include "UdmEtatMenus.h"
#include "UdmMain.h"
#include "UdmProduitsParChapitres.h"
#include "UdmRapportChefEtablis.h"
#include "UdmTableauProvisions.h"
#include "UdmVarStockEnCours.h"
#include "VariationStock_Saisie.h"
#include "VisuBordereauGene.h"
#include "VisuCompteResultat.h"
#include "VisuConcordance.h"
#include "VisuEditComplete.h"
#include "VisuEtatConsommation.h"
#include "VisuEtatDevSoldeCompte.h"
#include "VisuEtatDevSoldeCteTitres.h"
#include "VisuHistoMandats.h"
#include "VisuHistoOrdresPaiement.h"
#include "VisuHistoRecettes.h"
#include "VisuHistoReductions.h"
#include "VisuHistoReversements.h"
#include "VisuInventaireAPPRO.h"
#include "VisuPVdeCaisse.h"
#include "connexion.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

// Set by the first window constructed and cleared by that window's destructor.
TMainForm* MainForm = nullptr;

namespace {

// Tool tip of the actions until Brancher or LaisserSansGestionnaire puts their own text back.
const QString EcranIndisponible = QStringLiteral("Cet écran n'est pas encore disponible dans cette version.");

// A panel of the status bar: its icon at the left, drawn enabled only while the panel shows a text.
class TPanneauEtat : public QLabel {
public:
    // The indent of 20 keeps the text clear of the icon, which covers x from 2 to 18.
    TPanneauEtat(const QIcon& icone, QWidget* parent) : QLabel(parent), m_icone(icone) { setIndent(20); }

protected:
    void paintEvent(QPaintEvent* evenement) override {
        QLabel::paintEvent(evenement);
        if (m_icone.isNull())
            return;
        QPainter peintre(this);
        // The icon is centred by hand: in a panel 22 pixels high it starts at y = 3. It is painted
        // after the label's own paintEvent so that the label's background does not cover it.
        m_icone.paint(&peintre, QRect(2, (height() - 16) / 2, 16, 16), Qt::AlignCenter,
                      text().isEmpty() ? QIcon::Disabled : QIcon::Normal);
    }

private:
    QIcon m_icone;
};

void Avertir(const QString& texte) {
    AfficherMessage(texte, mtWarning, mbOK);
}

} // namespace

// m_entree receives this window before the constructor's body has run, so its own constructor
// cannot count on the panels, actions or menus being there.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), m_entree(*this) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(TitreDeBase());
    setHelpContext(this, 3);
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdiArea);

    // Establishment, working date, free panel, user, year. A hint shown in the status bar hides them.
    const int largeurs[5] = {90, 90, 350, 130, 0};
    const QIcon icones[5] = {style()->standardIcon(QStyle::SP_DirHomeIcon),
                             style()->standardIcon(QStyle::SP_FileDialogInfoView), QIcon(),
                             style()->standardIcon(QStyle::SP_DialogYesButton),
                             style()->standardIcon(QStyle::SP_FileDialogDetailedView)};
    for (int i = 0; i < 5; ++i) {
        m_panneaux[i] = new TPanneauEtat(icones[i], this);
        // A width of 0 means no fixed width. That is the case of the last panel alone, which also
        // gets a stretch of 1 and so takes the room the four others leave.
        if (largeurs[i] > 0)
            m_panneaux[i]->setFixedWidth(largeurs[i]);
        statusBar()->addWidget(m_panneaux[i], largeurs[i] > 0 ? 0 : 1);
    }
    // Only the first window built registers itself as the main window. The destructor makes the
    // matching comparison, so a second instance does not undo the registration of the first.
    if (!MainForm) {
        MainForm = this;
        InstallerFenetrePrincipale(this);
    }
    // The actions come first, because the tool bar and the menus look them up by name while they
    // are being built.
    CreerActions();
    CreerBarreOutils();
    CreerMenus();
    // FormCreate and ChoisirEtablissement call whatever these two members hold, so replacing one
    // before it is used changes which dialog is opened without touching the code around it.
    m_demandeConnexion = OuvrirConnexion;
    m_demandeEtablissement = OuvrirSelectEtab;
}

// Each global is cleared only if it still points at this window's object. The body of a destructor
// runs before the members are destroyed, so the pointers compared here are still valid and the
// globals are reset before their objects go.
TMainForm::~TMainForm() {
    if (MainForm == this) {
        MainForm = nullptr;
        InstallerFenetrePrincipale(nullptr);
    }
    if (EtablissementCourant == m_etablissement.get())
        EtablissementCourant = nullptr;
    if (ListeEtablissements == m_etablissements.get())
        ListeEtablissements = nullptr;
    if (EuroGlobal == m_euro.get())
        EuroGlobal = nullptr;
}

// ---- Actions, menus and tool bar

void TMainForm::CreerActions() {
    // Parent of the actions: Action finds them by name among its direct children, and TEtatMenus
    // is given this object to work on the whole set.
    alActionList = new QObject(this);
    alActionList->setObjectName(QStringLiteral("alActionList"));
    const QList<QAction*> actions = CreerActionsMain(alActionList);
    // The shortcuts (F1 among them, whose action is in no menu) work wherever the focus is.
    addActions(actions);
    // Every action starts disabled, marked unavailable and with the "not available" text as its
    // tool tip; its real tip is kept in AideDisponible. Brancher undoes this for the actions that
    // have a handler, so an action added to the list without a Brancher call stays greyed out.
    for (QAction* action : actions) {
        action->setProperty("Indisponible", true);
        action->setEnabled(false);
        action->setProperty("AideDisponible", action->toolTip());
        action->setToolTip(EcranIndisponible);
    }
    Action(QStringLiteral("ActionSelectionnerEtablissement"))->setIcon(ImageAction(0));

    Brancher("ActionSelectionnerEtablissement", &TMainForm::ActionSelectionnerEtablissementExecute);
    Brancher("ActionActualiserMenus", &TMainForm::ActionActualiserMenusExecute);
    Brancher("ActionQuitter", &TMainForm::ActionQuitterExecute);
    Brancher("ActionAfficherBarreOutils", &TMainForm::ActionAfficherBarreOutilsExecute);
    Brancher("ActionAfficherBarreEtat", &TMainForm::ActionAfficherBarreEtatExecute);
    Brancher("ActionCascade", &TMainForm::ActionCascadeExecute);
    Brancher("ActionMosaiqueHorizontale", &TMainForm::ActionMosaiqueHorizontaleExecute);
    Brancher("ActionMosaiqueVerticale", &TMainForm::ActionMosaiqueVerticaleExecute);
    Brancher("ActionToutReduire", &TMainForm::ActionToutReduireExecute);
    Brancher("ActionToutReorganiser", &TMainForm::ActionToutReorganiserExecute);
    Brancher("ActionAide", &TMainForm::ActionAideExecute);
    Brancher("ActionAidePDF", &TMainForm::ActionAidePDFExecute);
    Brancher("ActionManuelPDF", &TMainForm::ActionManuelPDFExecute);
    Brancher("ActionAPropos", &TMainForm::ActionAProposExecute);
    Brancher("ActionBilan", &TMainForm::ActionBilanExecute);
    Brancher("ActionResultat", &TMainForm::ActionResultatExecute);
    Brancher("ActionDevcharges", &TMainForm::ActionDevchargesExecute);
    Brancher("ActionDevProduits", &TMainForm::ActionDevProduitsExecute);
    Brancher("ActionEtatConcordance", &TMainForm::ActionEtatConcordanceExecute);
    Brancher("ActionEltAnalFin", &TMainForm::ActionEltAnalFinExecute);
    Brancher("ActionTabProvision", &TMainForm::ActionTabProvisionExecute);
    Brancher("ActionRapportChef", &TMainForm::ActionRapportChefExecute);
    Brancher("ActionRapportComptable", &TMainForm::ActionRapportComptableExecute);
    Brancher("ActionSignatures", &TMainForm::ActionSignaturesExecute);
    Brancher("ActionSoldePreparation", &TMainForm::ActionSoldePreparationExecute);
    Brancher("ActionSoldeValidation", &TMainForm::ActionSoldeValidationExecute);
    Brancher("ActionBalValGen", &TMainForm::ActionBalValGenExecute);
    Brancher("ActionBalValInactives", &TMainForm::ActionBalValInactivesExecute);
    Brancher("ActionExecBudget", &TMainForm::ActionExecBudgetExecute);
    Brancher("ActionTabImmobilisations", &TMainForm::ActionTabImmobilisationsExecute);
    Brancher("ActionInvAppro", &TMainForm::ActionInvApproExecute);
    Brancher("ActionVarStocks", &TMainForm::ActionVarStocksExecute);
    Brancher("ActionPvCaisse", &TMainForm::ActionPvCaisseExecute);
    Brancher("ActionCompteTresor", &TMainForm::ActionCompteTresorExecute);
    Brancher("ActionEtatConso", &TMainForm::ActionEtatConsoExecute);
    Brancher("ActionParamApplicationTAVO", &TMainForm::ActionParamApplicationTAVOExecute);
    Brancher("ActionParamEtablissement", &TMainForm::ActionParamEtablissementExecute);
    Brancher("ActionFeuilletLurvRecettes", &TMainForm::ActionFeuilletLurvRecettesExecute);
    Brancher("ActionFeuilletLurvMandats", &TMainForm::ActionFeuilletLurvMandatsExecute);
    Brancher("ActionFeuilletLurvRevers", &TMainForm::ActionFeuilletLurvReversExecute);
    Brancher("ActionFeuilletLurvReductionR", &TMainForm::ActionFeuilletLurvReductionRExecute);
    Brancher("ActionFeuilletTesmoOrdresPmt", &TMainForm::ActionFeuilletTesmoOrdresPmtExecute);
    Brancher("ActionRemonteeAcademique", &TMainForm::ActionRemonteeAcademiqueExecute);
    Brancher("ActionTransfertBilanS", &TMainForm::ActionTransfertBilanSExecute);
    Brancher("ActionControles", &TMainForm::ActionControlesExecute);
    Brancher("ActionSoldeCompte", &TMainForm::ActionSoldeCompteExecute);
    Brancher("ActionSoldeTitres", &TMainForm::ActionSoldeTitresExecute);
    Brancher("ActionDevChargesChap", &TMainForm::ActionDevChargesChapExecute);
    Brancher("ActionDevProduitsChap", &TMainForm::ActionDevProduitsChapExecute);
    Brancher("ActionEtatModif", &TMainForm::ActionEtatModifExecute);
    Brancher("ActionBordereauGeneral", &TMainForm::ActionBordereauGeneralExecute);
    Brancher("ActionEditionComplete", &TMainForm::ActionEditionCompleteExecute);
    // "Options" is in no menu and has no handler; the euro converter opens only while the euro conversion
    // is active, which it never is.
    LaisserSansGestionnaire("ActionOptions");
    LaisserSansGestionnaire("ActionConvertisseur");

    // Until an establishment is entered, no document action runs.
    TEtatMenus(alActionList).DesactiverDocuments();
}

// Enables the named action and ties it to a member function. The connection goes through a lambda
// that asks ActionAutorisee first, so one check covers menu, shortcut, tool button and trigger()
// calls from code. The name must be that of an action made by CreerActionsMain, as the result of
// the lookup is used directly.
void TMainForm::Brancher(const char* nom, void (TMainForm::*gestionnaire)()) {
    QAction* action = Action(QString::fromLatin1(nom));
    action->setProperty("Indisponible", false);
    action->setEnabled(true);
    action->setToolTip(action->property("AideDisponible").toString());
    connect(action, &QAction::triggered, this, [this, action, gestionnaire] {
        if (ActionAutorisee(action))
            (this->*gestionnaire)();
    });
}

// Puts the real tool tip back but leaves the action disabled and marked Indisponible, so it does
// not announce a screen still to come.
void TMainForm::LaisserSansGestionnaire(const char* nom) {
    QAction* action = Action(QString::fromLatin1(nom));
    action->setToolTip(action->property("AideDisponible").toString());
}

// Decides whether the action may run now. A hidden or disabled action is refused first. The
// connection check and the lookup of rights are made only for the three categories named here; an
// action of another category passes on visibility and enablement alone. A refusal comes with a
// message, except after a failed connection check, which ConnexionVerifiee has already reported.
bool TMainForm::ActionAutorisee(QAction* action) {
    bool autorisee = action->isVisible() && action->isEnabled();
    if (!autorisee) {
        Avertir(QStringLiteral("Cette fonction n'est pas disponible."));
    } else if (const QString categorie = CategorieAction(action);
               categorie == CategoriesActions::Ordanel || categorie == CategoriesActions::Ordanel2 ||
               categorie == CategoriesActions::Parametres) {
        if (!ConnexionVerifiee()) {
            autorisee = false;
        } else {
            // The refusal is looked up by the action's object name. Both kinds of refusal stop the
            // handler; they differ only in what the user is told.
            switch (RefusAction(action->objectName())) {
            case TRefusAction::Aucun:
                break;
            case TRefusAction::Profil:
                Avertir(QStringLiteral("Votre profil ne vous donne pas accès à cette fonction."));
                autorisee = false;
                break;
            case TRefusAction::LectureSeule:
                Avertir(
                    QStringLiteral("Votre profil ne vous donne accès à cette fonction qu'en consultation."));
                autorisee = false;
                break;
            }
        }
    }
    // A refused toggle keeps its check mark as it was.
    if (!autorisee && action->isCheckable())
        action->setChecked(!action->isChecked());
    return autorisee;
}

// Turns the exception raised by a failed check into a plain false, after handing it to
// GererErreur, so ActionAutorisee can treat a lost connection as one more reason to refuse.
bool TMainForm::ConnexionVerifiee() {
    try {
        dmMain->VerifierConnexion();
        return true;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TMainForm.ActionAutorisee"), -1);
        return false;
    }
}

// Looks among the direct children of alActionList by object name. An unknown name gives a null
// pointer, so the names written in this window must match those of CreerActionsMain exactly.
QAction* TMainForm::Action(const QString& nom) const {
    return alActionList->findChild<QAction*>(nom, Qt::FindDirectChildrenOnly);
}

// The button sits on a plain widget placed inside the QToolBar, not in the bar itself. No layout
// arranges it, so its size and place are set by hand, and the whole panel can be given to
// OrdonnerBoutons later.
void TMainForm::CreerBarreOutils() {
    tbMain_NEW = new QWidget;
    tbMain_NEW->setObjectName(QStringLiteral("tbMain_NEW"));
    tbMain_NEW->setFixedHeight(29);
    tbMain_NEW->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QToolBar* barreOutils = addToolBar(QStringLiteral("Barre d'outils"));
    barreOutils->setObjectName(QStringLiteral("BarreOutils"));
    barreOutils->setMovable(false);
    // Takes the bar out of the context menu that QMainWindow offers for its tool bars. Otherwise
    // the bar could be hidden from there while ActionAfficherBarreOutils kept its check mark.
    barreOutils->toggleViewAction()->setVisible(false);
    barreOutils->addWidget(tbMain_NEW);

    sbSelectionnerEtablissement = new QToolButton(tbMain_NEW);
    sbSelectionnerEtablissement->setObjectName(QStringLiteral("sbSelectionnerEtablissement"));
    sbSelectionnerEtablissement->setDefaultAction(Action(QStringLiteral("ActionSelectionnerEtablissement")));
    // Has to follow setDefaultAction, which copies the action's own tool tip to the button and
    // would replace this one.
    sbSelectionnerEtablissement->setToolTip(QStringLiteral("Choix d'un établissement"));
    sbSelectionnerEtablissement->setFixedSize(23, 22);
    sbSelectionnerEtablissement->move(0, 3);
    DefinirTag(sbSelectionnerEtablissement, 1);
}

// The calls run in display order, left to right and top to bottom. The group indexes of the
// top-level entries never fall along the bar: 10, 60, 60, 60, 70, 80. An entry inserted here needs
// an index that keeps that order.
void TMainForm::CreerMenus() {
    QMenuBar* barre = menuBar();
    barre->setObjectName(QStringLiteral("mmMainMenu"));
    // Adds a submenu holding the named actions in list order and returns it, so that a further
    // level can be hung below. Tool tips are switched on because Qt menus do not show them by
    // default, and they carry the reason why an entry is unavailable.
    const auto sousMenu = [](QMenu* parent, const QString& titre, const QStringList& actions,
                             TMainForm* fenetre) {
        QMenu* menu = parent->addMenu(titre);
        menu->setToolTipsVisible(true);
        for (const QString& nom : actions)
            menu->addAction(fenetre->Action(nom));
        return menu;
    };
    // Creates a top-level menu with its group index and help context 3, the same context as the
    // main window.
    const auto menuPrincipal = [barre](const QString& titre, int groupe) {
        QMenu* menu = barre->addMenu(titre);
        menu->setToolTipsVisible(true);
        DefinirGroupIndex(menu->menuAction(), groupe);
        setHelpContext(menu, 3);
        return menu;
    };

    // Kept in a member because ActualiserMenus walks this menu to set its visibility and
    // activation. The other top-level menus are not part of that walk.
    mmOrdanel = menuPrincipal(QStringLiteral("&Ordanel"), 10);
    mmOrdanel->setObjectName(QStringLiteral("mmOrdanel"));
    QMenu* operations = sousMenu(mmOrdanel, QStringLiteral("&Opérations avant édition"),
                                 {QStringLiteral("ActionControles"), QStringLiteral("ActionResultat")}, this);
    sousMenu(operations, QStringLiteral("&Solde classes 6 et 7"),
             {QStringLiteral("ActionSoldePreparation"), QStringLiteral("ActionSoldeValidation")}, this);
    mmOrdanel->addAction(Action(QStringLiteral("ActionBordereauGeneral")));
    sousMenu(mmOrdanel, QStringLiteral("&Pièces 2 à 9 bis"),
             {QStringLiteral("ActionBalValGen"), QStringLiteral("ActionDevcharges"),
              QStringLiteral("ActionDevProduits"), QStringLiteral("ActionExecBudget"),
              QStringLiteral("ActionBilan"), QStringLiteral("ActionBalValInactives"),
              QStringLiteral("ActionRapportChef"), QStringLiteral("ActionRapportComptable")},
             this);
    sousMenu(mmOrdanel, QStringLiteral("P&ièces 10 à 17"),
             {QStringLiteral("ActionTabImmobilisations"), QStringLiteral("ActionInvAppro"),
              QStringLiteral("ActionVarStocks"), QStringLiteral("ActionTabProvision"),
              QStringLiteral("ActionEltAnalFin"), QStringLiteral("ActionPvCaisse"),
              QStringLiteral("ActionCompteTresor"), QStringLiteral("ActionEtatConcordance")},
             this);
    sousMenu(mmOrdanel, QStringLiteral("Piè&ces 18 à 24"),
             {QStringLiteral("ActionSoldeCompte"), QStringLiteral("ActionSoldeTitres"),
              QStringLiteral("ActionEtatConso"), QStringLiteral("ActionSignatures")},
             this);
    mmOrdanel->addAction(Action(QStringLiteral("ActionEditionComplete")));
    QMenu* autres =
        sousMenu(mmOrdanel, QStringLiteral("&Autres documents"), {QStringLiteral("ActionEtatModif")}, this);
    sousMenu(autres, QStringLiteral("&Feuillets budgétaires"),
             {QStringLiteral("ActionFeuilletLurvMandats"), QStringLiteral("ActionFeuilletLurvRevers"),
              QStringLiteral("ActionFeuilletLurvRecettes"), QStringLiteral("ActionFeuilletLurvReductionR"),
              QStringLiteral("ActionFeuilletTesmoOrdresPmt")},
             this);
    autres->addAction(Action(QStringLiteral("ActionDevChargesChap")));
    autres->addAction(Action(QStringLiteral("ActionDevProduitsChap")));
    mmOrdanel->addAction(Action(QStringLiteral("ActionRemonteeAcademique")));
    mmOrdanel->addAction(Action(QStringLiteral("ActionTransfertBilanS")));
    mmOrdanel->addSeparator();
    mmOrdanel->addAction(Action(QStringLiteral("ActionSelectionnerEtablissement")));
    mmOrdanel->addSeparator();
    mmOrdanel->addAction(Action(QStringLiteral("ActionActualiserMenus")));
    mmOrdanel->addSeparator();
    mmOrdanel->addAction(Action(QStringLiteral("ActionQuitter")));

    // The euro converter's item: the conversion is never active, so it never shows.
    mmEuro = barre->addAction(QStringLiteral("&Euro..."));
    mmEuro->setObjectName(QStringLiteral("mmEuro"));
    DefinirGroupIndex(mmEuro, 60);
    mmEuro->setVisible(false);
    // The entry is a separate item that relays to the action, so its text and visibility can
    // differ from the action's own.
    connect(mmEuro, &QAction::triggered, Action(QStringLiteral("ActionConvertisseur")), &QAction::trigger);

    QMenu* parametres = menuPrincipal(QStringLiteral("&Paramètres"), 60);
    parametres->addAction(Action(QStringLiteral("ActionParamApplicationTAVO")));
    parametres->addAction(Action(QStringLiteral("ActionParamEtablissement")));
    QMenu* affichage = menuPrincipal(QStringLiteral("Af&fichage"), 60);
    affichage->addAction(Action(QStringLiteral("ActionAfficherBarreOutils")));
    affichage->addAction(Action(QStringLiteral("ActionAfficherBarreEtat")));
    QMenu* fenetre = menuPrincipal(QStringLiteral("&Fenêtre"), 70);
    for (const char* nom :
         {"ActionCascade", "ActionMosaiqueHorizontale", "ActionMosaiqueVerticale", "ActionToutReduire"})
        fenetre->addAction(Action(QString::fromLatin1(nom)));
    // The child windows are listed each time the menu is about to open, so titles and the active
    // window are current without tracking every change in between.
    connect(fenetre, &QMenu::aboutToShow, this, [this, fenetre] { MajMenuFenetre(fenetre); });

    QMenu* aide = menuPrincipal(QStringLiteral("&Aide"), 80);
    QAction* rubriques = aide->addAction(QStringLiteral("Rubriques d'aide"));
    rubriques->setObjectName(QStringLiteral("Rubriquesdaide1"));
    connect(rubriques, &QAction::triggered, this, &TMainForm::Rubriquesdaide1Click);
    // Kept in a member so that ActualiserMenus can grey the whole submenu when no PDF reader is
    // installed.
    DocumentationPDF = sousMenu(aide, QStringLiteral("Documentation PDF"),
                                {QStringLiteral("ActionAidePDF"), QStringLiteral("ActionManuelPDF")}, this);
    DocumentationPDF->setObjectName(QStringLiteral("DocumentationPDF"));
    aide->addSeparator();
    aide->addAction(Action(QStringLiteral("ActionAPropos")));
}

// The window menu ends with one item per child window, the active one checked.
void TMainForm::MajMenuFenetre(QMenu* menu) {
    // actions() returns its own copy of the list, so deleting items does not disturb the loop, and
    // a deleted QAction removes itself from the menu. The FenetreFille property tells the entries
    // added here from the fixed ones, which must survive.
    for (QAction* item : menu->actions()) {
        if (item->property("FenetreFille").toBool())
            delete item;
    }
    const QList<QMdiSubWindow*> fenetres = m_mdiArea->subWindowList();
    // The separator is marked like the window entries, so it goes with them at the next opening;
    // without child windows none is added.
    if (!fenetres.isEmpty()) {
        QAction* separateur = menu->addSeparator();
        separateur->setProperty("FenetreFille", true);
    }
    for (qsizetype i = 0; i < fenetres.size(); ++i) {
        QMdiSubWindow* fille = fenetres.at(i);
        // The ampersand makes the number the entry's keyboard mnemonic: the first window is listed
        // as 1 followed by its title. Numbers follow the order of subWindowList and start at 1.
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(fille->windowTitle()));
        item->setProperty("FenetreFille", true);
        item->setCheckable(true);
        item->setChecked(fille == m_mdiArea->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, fille] { m_mdiArea->setActiveSubWindow(fille); });
    }
}

// Searches the table by image number and not by position, since the numbers have gaps. The style's
// icon is passed to fromTheme as the fallback, used when the desktop theme has no icon of that
// name. A number that is not in the table gives an empty icon.
QIcon TMainForm::ImageAction(int index) const {
    // The images of the actions: the desktop theme's, else the style's nearest.
    struct Image {
        int index;
        const char* theme;
        QStyle::StandardPixmap secours;
    };
    static const Image images[] = {
        {0, "go-home", QStyle::SP_DirHomeIcon},
        {4, "document-print", QStyle::SP_FileIcon},
        {8, "list-add", QStyle::SP_FileDialogNewFolder},
        {21, "document-properties", QStyle::SP_FileDialogDetailedView},
        {22, "list-remove", QStyle::SP_TrashIcon},
        {23, "view-refresh", QStyle::SP_BrowserReload},
        {24, "document-preview", QStyle::SP_FileDialogContentsView},
    };
    for (const Image& image : images) {
        if (image.index == index)
            return QIcon::fromTheme(QString::fromLatin1(image.theme), style()->standardIcon(image.secours));
    }
    return {};
}

QAction* TMainForm::ActionConvertisseur() const {
    return Action(QStringLiteral("ActionConvertisseur"));
}

// Panels are numbered 0 to 4 in the order of the constructor: establishment, working date, free
// panel, user, year. The index must stay within that range, here and in SetTextePanneau.
QString TMainForm::TextePanneau(int panneau) const {
    return m_panneaux[panneau]->text();
}

// The text also decides how the icon looks: TPanneauEtat draws it disabled for an empty string.
void TMainForm::SetTextePanneau(int panneau, const QString& texte) {
    m_panneaux[panneau]->setText(texte);
}

// ---- Session

void TMainForm::FormCreate() {
    // Start-up runs in a fixed order, and a failed connection or login asks for the end of the
    // application and leaves at once. The handler for unexpected exceptions is installed first, so
    // that it is in place for all the steps below.
    TApplicationOrdanel::InstallerGestionnaire(
        [this](QObject* emetteur, const std::exception& erreur) { AppException(emetteur, erreur); });
    // Without help pages, the help entries are hidden rather than failing at each use.
    InstallerAideMessages(AideLivree() ? std::function<void(int)>(AfficherAide) : std::function<void(int)>());
    MontrerAide();
    // The end of the application is a request that is read back, not an immediate stop. It is
    // tested again after the connection and after the login, so that no further step starts once
    // it has been made.
    if (TFinApplication::Demandee())
        return;
    if (!dmMain->Connecter()) {
        TFinApplication::Demander();
        return;
    }
    if (TFinApplication::Demandee())
        return;
    // The login dialog works on a copy of the user name. The global takes the name over only after
    // the dialog has returned mrOk, so a cancelled login leaves it as it was.
    QString nom = NomUtilisateur;
    QString motDePasse;
    const TModalResult connexion = m_demandeConnexion(nom, motDePasse);
    // The password served the check only.
    motDePasse.fill(QLatin1Char(' '));
    motDePasse.clear();
    if (connexion != mrOk || TFinApplication::Demandee()) {
        TFinApplication::Demander();
        return;
    }
    NomUtilisateur = nom;
    // From here on the login has succeeded. The log is given the user before the message below is
    // written, and the status bar receives date, user and year; panel 0 waits for an
    // establishment.
    dmMain->InitFormatDate();
    dmMain->ServerLog.User = NomUtilisateur;
    setWindowTitle(TitreDeBase());
    SetTextePanneau(1, DateTravail.toString(FormatDateCourt));
    SetTextePanneau(3, NomUtilisateur);
    SetTextePanneau(4, QStringLiteral("Exercice : ") + QString::number(AnneeExercice));
    dmMain->ServerLog.AddMsgUser(
        QStringLiteral("VZAL : Profil utilisateur = \"") + NomUtilisateur + QLatin1Char('"'), QString());

    // The three session objects are owned by members and published through plain global pointers,
    // which the destructor clears. The euro object is given its connection before Charger is
    // called and is published only after loading.
    m_euro = std::make_unique<TGlobalEuro>();
    m_euro->SetConnexion(dmMain->MyConnection());
    m_euro->Charger();
    EuroGlobal = m_euro.get();
    // The callback writes the identifier it receives to panel 0, so the establishment object needs
    // no knowledge of the status bar.
    m_etablissement = std::make_unique<TEtablissement>(
        [this](const QString& identifiant) { SetTextePanneau(0, identifiant); });
    EtablissementCourant = m_etablissement.get();
    m_etablissements = std::make_unique<TEtablissements>();
    ListeEtablissements = m_etablissements.get();
    m_etablissements->SelEtablissements();

    // Triggered as an action and not called directly, so the first entry passes the same checks as
    // a later one from the menu. It stands last because entering an establishment relies on the
    // objects created above.
    Action(QStringLiteral("ActionSelectionnerEtablissement"))->trigger();
}

// Finishes the window at its first display: tool buttons arranged, splash removed. showEvent makes
// sure that it runs once.
void TMainForm::FormShow() {
    // Icons only on the tool bar.
    for (QToolButton* bouton : tbMain_NEW->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        bouton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    OrdonnerBoutons(tbMain_NEW);
    if (frmIntro) {
        // Hiding before deleting lets TfrmIntro::hideEvent take the wait cursor back. During
        // destruction the base class would hide the widget when that override no longer applies,
        // and the cursor would stay.
        frmIntro->hide();
        delete frmIntro;
        frmIntro = nullptr;
    }
}

void TMainForm::showEvent(QShowEvent* evenement) {
    QMainWindow::showEvent(evenement);
    // A show event can come more than once in a window's life, for instance after it was hidden,
    // so the flag limits FormShow to the first one.
    if (!m_montree) {
        m_montree = true;
        FormShow();
    }
}

// Asks for confirmation, closes the child windows and takes this user off the count of the
// establishment held. False keeps the application open. Once the user has confirmed, the result is
// true whatever the child windows answer.
bool TMainForm::FormCloseQuery() {
    if (AfficherMessage(QStringLiteral("Quitter le Ordanel ?"), mtConfirmation, mbOK | mbCancel) != mrOk)
        return false;
    // A list window that refuses to close stays open; the application ends all the same.
    const QScopedValueRollback fermeture(m_fermetureFenetres, true);
    // subWindowList returns its own list, so windows that disappear while closing do not upset the
    // loop. While the flag above is set, RafraichirMenus returns at once if a closing window calls
    // it.
    for (QMdiSubWindow* fenetre : m_mdiArea->subWindowList())
        fenetre->close();
    LibererCompteur(m_entree.EtablissementTenu(), QStringLiteral("TMainForm.FormCloseQuery"));
    return true;
}

void TMainForm::closeEvent(QCloseEvent* evenement) {
    if (FormCloseQuery())
        evenement->accept();
    else
        evenement->ignore();
}

// Ends the application without a question and without closing the child windows. The caller names
// the establishment whose user count is to be lowered, where FormCloseQuery asks m_entree for it.
void TMainForm::QuitterApplication(const QString& etablissementTenu) {
    LibererCompteur(etablissementTenu, QStringLiteral("TMainForm.QuitterApplication"));
    TFinApplication::Demander();
}

// Lowers the establishment's user count by one in a transaction of its own. It is called on the
// way out, so a failure is reported and not passed on: an exception leaving here would interrupt
// the closing. The localisation text tells the error report which path called.
void TMainForm::LibererCompteur(const QString& etablissementId, const QString& localisation) {
    try {
        dmMain->StartTrans(true);
        dmMain->MajNbUtilisateurs(etablissementId, -1);
        dmMain->CommitTrans();
    } catch (std::exception& erreur) {
        // The rollback has a try of its own so that its failure does not replace the first error,
        // which is the one reported below.
        try {
            dmMain->RollbackTrans();
        } catch (const std::exception&) {
            // The connection itself failed: the rollback happens with its end.
        }
        dmMain->GererErreur(erreur, -1, localisation, -1);
    }
}

// Last stop for exceptions nobody else handled. The user sees a fixed text, and the details go to
// the log if there is one.
void TMainForm::AppException(QObject*, const std::exception& erreur) {
    AfficherMessage(
        QStringLiteral("Une erreur imprévue est survenue. Consultez le journal de l'application et "
                       "relevez le message d'erreur correspondant pour le transmettre au Mirvel."),
        mtError, mbOK);
    // The application's own Exception carries its message as a QString. For other exceptions
    // what() is read as UTF-8.
    const auto* exception = dynamic_cast<const Exception*>(&erreur);
    const QString texte = exception ? exception->Message() : QString::fromUtf8(erreur.what());
    if (ServerLogGlobal)
        ServerLogGlobal->AddMsgError(QStringLiteral("VZAL: Erreur imprévue : ") + texte,
                                     QStringLiteral("TMainForm.AppException"));
}

// ---- Establishment choice and entry

void TMainForm::ActionSelectionnerEtablissementExecute() {
    // The choice and the entry are both left to m_entree, which also knows which establishment is
    // held when FormCloseQuery has to release it.
    m_entree.Executer();
}

TModalResult TMainForm::ChoisirEtablissement() {
    return m_demandeEtablissement();
}

// Needs EtablissementCourant to be set, since the title takes Patronyme from it. The title is
// rebuilt from TitreDeBase each time, so a second entry replaces the first name and does not add
// to it.
void TMainForm::AfficherEtablissement() {
    OrdonnerBoutons(tbMain_NEW);
    setWindowTitle(TitreDeBase() + QStringLiteral("   ") + EtablissementCourant->Patronyme);
}

// ---- Menu state

bool TMainForm::ActualiserMenus(bool premiereEntree) {
    mmEuro->setVisible(false);
    // Actualiser sets the actions first, and the menus are derived from them afterwards.
    // Visibility and activation of a menu are only a summary of its entries, so running the two
    // walks earlier would reflect the old state.
    TEtatMenus etat(alActionList);
    bool ok = false;
    try {
        ok = etat.Actualiser(premiereEntree);
    } catch (...) {
        // After a failure the documents are disabled and the menus brought into line before the
        // exception goes on to the caller, so a refresh that stopped halfway does not leave
        // documents enabled.
        etat.DesactiverDocuments();
        MajVisibiliteMenu(mmOrdanel);
        MajActivationMenu(mmOrdanel);
        throw;
    }
    MajVisibiliteMenu(mmOrdanel);
    MajActivationMenu(mmOrdanel);
    MontrerAide();
    // Without a reader the whole submenu is greyed. With one, each entry depends on its own file:
    // if only tavo.pdf is in the help folder, the submenu opens with the manual's entry disabled.
    const bool lecteur = LecteurPDFInstalle();
    DocumentationPDF->menuAction()->setEnabled(lecteur);
    if (lecteur) {
        Action(QStringLiteral("ActionAidePDF"))
            ->setEnabled(QFileInfo::exists(DossierAide() + QStringLiteral("tavo.pdf")));
        Action(QStringLiteral("ActionManuelPDF"))
            ->setEnabled(QFileInfo::exists(DossierAide() + QStringLiteral("manuelvz.pdf")));
    }
    return ok;
}

// An ActualiserMenus(false) whose errors are reported here and go no further, so its callers need
// no handling of their own.
void TMainForm::RafraichirMenus() {
    // Windows closed by the main window itself are followed by what it does next (quitting, entering
    // an establishment, its own refresh).
    if (m_fermetureFenetres)
        return;
    try {
        ActualiserMenus(false);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TMainForm.ActualiserMenus"), -1);
    }
}

// Fits the help entries to whether help is installed. The current visibility of ActionAide is part
// of its condition, so this method can hide that action but does not bring it back once hidden
// elsewhere. The menu entry depends on the installation alone.
void TMainForm::MontrerAide() {
    const bool aide = AideInstallee();
    QAction* touche = Action(QStringLiteral("ActionAide"));
    touche->setVisible(aide && touche->isVisible());
    findChild<QAction*>(QStringLiteral("Rubriquesdaide1"))->setVisible(aide);
}

// Shows a menu if at least one entry below it is visible, working from the deepest submenu
// upwards. The result of each entry is computed before it is combined with the others, so a
// submenu is still visited after a visible entry has been found. Testing visible first in one
// expression would skip the remaining submenus.
bool TMainForm::MajVisibiliteMenu(QMenu* menu) {
    bool visible = false;
    for (QAction* item : menu->actions()) {
        // Separators do not count, so a menu left with nothing else is hidden.
        if (item->isSeparator())
            continue;
        const bool montre = item->menu() ? MajVisibiliteMenu(item->menu()) : item->isVisible();
        visible = visible || montre;
    }
    menu->menuAction()->setVisible(visible);
    return visible;
}

// The same walk for the enabled state. An entry counts only when it is both enabled and visible: a
// submenu whose single enabled entry is hidden is greyed. mmOrdanel itself stays active as long as
// one of its own entries, such as ActionQuitter, is.
bool TMainForm::MajActivationMenu(QMenu* menu) {
    bool actif = false;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        const bool active =
            item->menu() ? MajActivationMenu(item->menu()) : item->isEnabled() && item->isVisible();
        actif = actif || active;
    }
    menu->menuAction()->setEnabled(actif);
    return actif;
}

// Closes the child windows from the last in the list to the first and stops at the first refusal.
// A false result can therefore come after some windows have already been closed.
bool TMainForm::FermerFenetres() {
    // Holds back RafraichirMenus during the loop. The flag gets its previous value back on every
    // way out, including the early return below.
    const QScopedValueRollback fermeture(m_fermetureFenetres, true);
    const QList<QMdiSubWindow*> fenetres = m_mdiArea->subWindowList();
    for (qsizetype i = fenetres.size() - 1; i >= 0; --i) {
        QMdiSubWindow* fenetre = fenetres.at(i);
        if (!fenetre->close()) {
            // The window that refused is brought to the front, and restored if it was minimised,
            // so the user sees which one is holding the operation up.
            if (fenetre->isMinimized())
                fenetre->showNormal();
            m_mdiArea->setActiveSubWindow(fenetre);
            return false;
        }
    }
    return true;
}

// The full refresh: child windows closed, Lurv base closed, then the menus recomputed. If a window
// refuses to close, nothing else happens and the menus keep their state. It serves the menu entry
// and also the assistants for the controls and for classes 6 and 7, which call it when they
// return.
void TMainForm::ActionActualiserMenusExecute() {
    // Created outside the try so that the handler can still use it to disable the documents.
    TEtatMenus etat(alActionList);
    try {
        if (!FermerFenetres())
            return;
        dmMain->FermerBaseLurv();
        // What other users committed since is read from now on.
        dmMain->StartTrans(true);
        dmMain->RollbackTrans();
        ActualiserMenus(false);
    } catch (std::exception& erreur) {
        etat.DesactiverDocuments();
        MajActivationMenu(mmOrdanel);
        dmMain->GererErreur(erreur, -1, QStringLiteral("TMainForm.ActionActualiserMenusExecute"), -1);
    }
}

// ---- Window, display, help

void TMainForm::ActionQuitterExecute() {
    // close() leads to closeEvent, and so to the confirmation and the release of the user count in
    // FormCloseQuery.
    close();
}

// Qt flips a checkable action before it emits triggered, so the check mark read here is already
// the state wanted. ActionAutorisee relies on the same order when it flips a refused toggle back.
void TMainForm::ActionAfficherBarreOutilsExecute() {
    findChild<QToolBar*>(QStringLiteral("BarreOutils"))
        ->setVisible(Action(QStringLiteral("ActionAfficherBarreOutils"))->isChecked());
}

void TMainForm::ActionAfficherBarreEtatExecute() {
    statusBar()->setVisible(Action(QStringLiteral("ActionAfficherBarreEtat"))->isChecked());
}

void TMainForm::ActionCascadeExecute() {
    m_mdiArea->cascadeSubWindows();
}

void TMainForm::ActionMosaiqueHorizontaleExecute() {
    Mosaique(true);
}

void TMainForm::ActionMosaiqueVerticaleExecute() {
    Mosaique(false);
}

// Tiles the windows that are visible and not minimised: stacked at full width if horizontale is
// true, side by side at full height otherwise. The division is between integers: three windows in
// a zone 700 pixels high get 233 each and start at 0, 233 and 466, which leaves one pixel free at
// the bottom.
void TMainForm::Mosaique(bool horizontale) {
    QList<QMdiSubWindow*> fenetres;
    for (QMdiSubWindow* fenetre : m_mdiArea->subWindowList()) {
        if (fenetre->isVisible() && !fenetre->isMinimized())
            fenetres << fenetre;
    }
    if (fenetres.isEmpty())
        return;
    const QRect zone = m_mdiArea->viewport()->rect();
    const int nombre = int(fenetres.size());
    for (int i = 0; i < nombre; ++i) {
        QMdiSubWindow* fenetre = fenetres.at(i);
        // A maximised window fills the whole area, so it goes back to its normal state before it
        // is given its share.
        if (fenetre->isMaximized())
            fenetre->showNormal();
        if (horizontale) {
            const int hauteur = zone.height() / nombre;
            fenetre->setGeometry(0, i * hauteur, zone.width(), hauteur);
        } else {
            const int largeur = zone.width() / nombre;
            fenetre->setGeometry(i * largeur, 0, largeur, zone.height());
        }
    }
}

void TMainForm::ActionToutReduireExecute() {
    for (QMdiSubWindow* fenetre : m_mdiArea->subWindowList())
        fenetre->showMinimized();
}

// The reduced windows in a row along the bottom of the frame.
void TMainForm::ActionToutReorganiserExecute() {
    int gauche = 0;
    const int bas = m_mdiArea->viewport()->height();
    for (QMdiSubWindow* fenetre : m_mdiArea->subWindowList()) {
        if (!fenetre->isMinimized())
            continue;
        // The lower edge of each window meets the bottom of the viewport. Two reduced windows 160
        // pixels wide are placed at x = 0 and x = 160; windows that are not minimised are passed
        // over and take no room in the row.
        fenetre->move(gauche, bas - fenetre->height());
        gauche += fenetre->width();
    }
}

void TMainForm::ActionAideExecute() {
    // With a child window open, its own help applies.
    QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    // Context 3 is the one the constructor gave the main window. It applies without an active
    // child window, and again below when the child's lookup answers 0.
    if (m_mdiArea->subWindowList().isEmpty() || !active) {
        AfficherAide(3);
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    // The lookup starts from the focused widget if it lies inside the active child window, so help
    // for a single field is preferred to that of its window. Focus elsewhere, on the tool bar for
    // example, makes it start from the child window.
    const int contexte = ContexteAideHerite(focus && active->isAncestorOf(focus) ? focus : active);
    AfficherAide(contexte != 0 ? contexte : 3);
}

void TMainForm::Rubriquesdaide1Click() {
    AfficherAide(0);
}

void TMainForm::ActionAidePDFExecute() {
    // The same path that ActualiserMenus tests before it enables the action. The two must be
    // changed together, and likewise for manuelvz.pdf.
    OuvrirDocument(DossierAide() + QStringLiteral("tavo.pdf"));
}

void TMainForm::ActionManuelPDFExecute() {
    OuvrirDocument(DossierAide() + QStringLiteral("manuelvz.pdf"));
}

void TMainForm::ActionAProposExecute() {
    OuvrirAboutBox();
}

void TMainForm::ActionControlesExecute() {
    // The call below does more than read the stamp: it also closes the open child windows, so
    // lists opened before the controls do not remain unless one refuses to close.
    OuvrirAssistControles(QStringLiteral("Assistant des contrôles préalables au Ordanel"));
    // What the stamp unlocks is read again.
    ActionActualiserMenusExecute();
}

void TMainForm::ActionBilanExecute() {
    // Computed, previewed, marked and committed within the call; failures are reported there.
    TdmBilan bilan(this);
    bilan.Initialiser(true);
}

void TMainForm::ActionResultatExecute() {
    // The list of the previous year's amounts, from which piece 6 is printed.
    OuvrirVisuCompteResultat(QStringLiteral("Compte de résultat"),
                             UtilisateurCourant->NiveauAcces(QStringLiteral("ActionResultat")));
}

void TMainForm::ActionDevchargesExecute() {
    // The assistants opened through this template differ here only by their class and title. No
    // access level is passed, so on this side the check made by ActionAutorisee is the one that
    // counts.
    OuvrirAssistant<TfrmAssistCharges>(QStringLiteral("Assistant d'édition du développement des charges"));
}

void TMainForm::ActionDevProduitsExecute() {
    OuvrirAssistant<TfrmAssistProduits>(QStringLiteral("Assistant d'édition du développement des produits"));
}

void TMainForm::ActionEtatConcordanceExecute() {
    // NiveauAcces takes the action's object name as its key, here and in the other handlers that
    // pass a level. Renaming an action means changing these strings as well as the Brancher call.
    OuvrirVisuConcordance(QStringLiteral("Etat de concordance Budget principal / Budget(s) annexe(s)"),
                          UtilisateurCourant->NiveauAcces(QStringLiteral("ActionEtatConcordance")));
}

void TMainForm::ActionEltAnalFinExecute() {
    // The previous years are entered there; piece 14 is printed from the dialog.
    OuvrirDetailElemAnalyseFinanciere(QStringLiteral("Saisie des éléments d'analyse financière"),
                                      UtilisateurCourant->NiveauAcces(QStringLiteral("ActionEltAnalFin")));
}

void TMainForm::ActionTabProvisionExecute() {
    // Computed, previewed, marked and committed within the call; failures are reported there.
    TdmTableauProvisions provisions(this);
    provisions.Initialiser(true);
}

void TMainForm::ActionRapportChefExecute() {
    // The reports of the head and of the accountant come from the same module. ChefEtablissement
    // selects which one and has to be set before Initialiser, which starts the work.
    TdmRapportChefEtablis couverture(this);
    couverture.ChefEtablissement = true;
    couverture.Initialiser(true);
}

void TMainForm::ActionRapportComptableExecute() {
    TdmRapportChefEtablis couverture(this);
    couverture.ChefEtablissement = false;
    couverture.Initialiser(true);
}

void TMainForm::ActionSignaturesExecute() {
    // The board's deliberation is entered there; piece 24 is printed from the dialog.
    OuvrirDetailSignatures(QStringLiteral("Signatures"),
                           UtilisateurCourant->NiveauAcces(QStringLiteral("ActionSignatures")));
}

void TMainForm::ActionSoldePreparationExecute() {
    try {
        // The module exists only inside the try, so it is gone before the assistant opens. Piece
        // 6, the income statement, must have been printed for the current establishment; if it was
        // not, or if the check itself fails, the assistant is not opened and the menus are not
        // refreshed.
        TdmTavoModIB module;
        if (!module.PieceEditee(EtablissementCourant->Ordanel.Id(), QStringLiteral("6"))) {
            Avertir(QStringLiteral("Le compte de résultat n'a pas été édité."));
            return;
        }
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TMainForm.ActionSoldePreparationExecute"), -1);
        return;
    }
    OuvrirAssistPrepaSolde67(QStringLiteral("Assistant de préparation du solde des classes 6 et 7"));
    ActionActualiserMenusExecute();
}

void TMainForm::ActionSoldeValidationExecute() {
    OuvrirAssistValidSolde67(QStringLiteral("Assistant de validation du solde des classes 6 et 7"));
    // No result is read from the assistant, so the menus are refreshed whatever the user did in
    // it, cancelling included.
    ActionActualiserMenusExecute();
}

void TMainForm::ActionBalValGenExecute() {
    OuvrirAssistant<TfrmAssistBalanceValGen>(
        QStringLiteral("Assistant d'édition de la balance des valeurs générales"));
}

void TMainForm::ActionBalValInactivesExecute() {
    // Printed and marked within the call; the module goes with it.
    try {
        // The module is built inside the try too, so a failure to create it is reported in the
        // same way as a failure to print.
        TdmAssistBalanceValIna balance(this);
        balance.ImprimerPiece8(false);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TMainForm.ActionBalValInactivesExecute"), 749);
    }
}

void TMainForm::ActionExecBudgetExecute() {
    OuvrirAssistant<TfrmAssistExecutionBudget>(
        QStringLiteral("Assistant d'édition de l'exécution du budget"));
}

void TMainForm::ActionSoldeCompteExecute() {
    OuvrirVisuEtatDevSoldeCompte(QStringLiteral("Etat de développement solde du compte"),
                                 UtilisateurCourant->NiveauAcces(QStringLiteral("ActionSoldeCompte")));
}

void TMainForm::ActionSoldeTitresExecute() {
    OuvrirVisuEtatDevSoldeCteTitres(QStringLiteral("Etat de développement solde comptes valeurs inactives"),
                                    UtilisateurCourant->NiveauAcces(QStringLiteral("ActionSoldeTitres")));
}

void TMainForm::ActionTabImmobilisationsExecute() {
    // Printed empty from the choice, or filled from the entry screen of the distribution.
    OuvrirChoixEditTableauImmo(QStringLiteral("Edition du tableau des immobilisations"));
}

void TMainForm::ActionInvApproExecute() {
    OuvrirVisuInventaireAPPRO(QStringLiteral("Inventaire des approvisionnements"),
                              UtilisateurCourant->NiveauAcces(QStringLiteral("ActionInvAppro")));
}

void TMainForm::ActionVarStocksExecute() {
    // CalculerVariations receives the table and the rows to fill and answers true when stocks
    // balance. Balanced rows go straight to the printed piece, and the table is freed on return.
    // Otherwise both are moved into the entry list, so neither may be used here after that call.
    TdmCalculVariation calcul(this);
    std::unique_ptr<TTableVariations> table;
    TListeReportC6 liste;
    if (calcul.CalculerVariations(table, liste)) {
        // Balanced: previewed, marked and committed within the call; failures are reported there.
        TdmVarStockEnCours piece(this);
        piece.Initialiser(true, liste);
        return;
    }
    // The level is looked up only once inequalities are found, because it matters for entering
    // corrections and not for printing a balanced piece.
    const TFormMode niveau = UtilisateurCourant->NiveauAcces(QStringLiteral("ActionVarStocks"));
    if (niveau == fmReadOnly) {
        AfficherMessage(QStringLiteral("Des inégalités sont constatées dans les variations de stock. Vous "
                                       "n'avez pas les droits d'accès pour les saisir."),
                        mtWarning, mbOK);
        return;
    }
    // The entry list takes the table and the rows over.
    OuvrirVariationStock_Saisie(QStringLiteral("Liste des variations de stock"), niveau, std::move(table),
                                std::move(liste));
}

void TMainForm::ActionPvCaisseExecute() {
    // The cash is counted there; piece 15 is printed from the dialog.
    OuvrirVisuPVdeCaisse(QStringLiteral("PV de Caisse et de Portefeuille"),
                         UtilisateurCourant->NiveauAcces(QStringLiteral("ActionPvCaisse")));
}

void TMainForm::ActionCompteTresorExecute() {
    // The reconciling operations are entered there; piece 16 is printed from the dialog.
    OuvrirEtatDevCCPTresorFarpi(QStringLiteral("Trésor"),
                                UtilisateurCourant->NiveauAcces(QStringLiteral("ActionCompteTresor")),
                                EtablissementCourant->Id);
}

void TMainForm::ActionEtatConsoExecute() {
    OuvrirEtatConsommation(QStringLiteral("Etat des consommations"),
                           UtilisateurCourant->NiveauAcces(QStringLiteral("ActionEtatConso")));
}

void TMainForm::ActionBordereauGeneralExecute() {
    OuvrirVisuBordereauGene(QStringLiteral("Bordereau Général"),
                            UtilisateurCourant->NiveauAcces(QStringLiteral("ActionBordereauGeneral")));
}

void TMainForm::ActionEditionCompleteExecute() {
    OuvrirVisuEditComplete(QStringLiteral("Edition Complète"),
                           UtilisateurCourant->NiveauAcces(QStringLiteral("ActionEditionComplete")));
}

void TMainForm::ActionParamApplicationTAVOExecute() {
    OuvrirParamAppli(QStringLiteral("Paramètres de l'application"));
}

void TMainForm::ActionParamEtablissementExecute() {
    // This screen takes its access in another form than the lists do, so the level is converted by
    // FormAccesDuNiveau first.
    OuvrirParamEtab(
        QStringLiteral("Paramètres pour le ordanel"),
        FormAccesDuNiveau(UtilisateurCourant->NiveauAcces(QStringLiteral("ActionParamEtablissement"))));
}

void TMainForm::ActionFeuilletLurvRecettesExecute() {
    // The budget sheet lists share the OuvrirVisu template. The class selects the list, the action
    // name gives the access level, and the vo flags state what the list allows.
    OuvrirVisu<TfrmVisuHistoRecettes>(
        QStringLiteral("Feuillets budgétaires des recettes"),
        UtilisateurCourant->NiveauAcces(QStringLiteral("ActionFeuilletLurvRecettes")), voSelectionner, true);
}

void TMainForm::ActionFeuilletLurvMandatsExecute() {
    OuvrirVisu<TfrmVisuHistoMandats>(
        QStringLiteral("Feuillets budgétaires des mandats"),
        UtilisateurCourant->NiveauAcces(QStringLiteral("ActionFeuilletLurvMandats")), voSelectionner, true);
}

void TMainForm::ActionFeuilletLurvReversExecute() {
    OuvrirVisu<TfrmVisuHistoReversements>(
        QStringLiteral("Feuillets budgétaires des reversements"),
        UtilisateurCourant->NiveauAcces(QStringLiteral("ActionFeuilletLurvRevers")), voSelectionner, true);
}

void TMainForm::ActionFeuilletLurvReductionRExecute() {
    OuvrirVisu<TfrmVisuHistoReductions>(
        QStringLiteral("Feuillets budgétaires des réductions de recettes"),
        UtilisateurCourant->NiveauAcces(QStringLiteral("ActionFeuilletLurvReductionR")), voSelectionner,
        true);
}

void TMainForm::ActionFeuilletTesmoOrdresPmtExecute() {
    // This list combines two flags, adding voTrier; the other four budget sheet lists pass
    // voSelectionner alone.
    OuvrirVisu<TfrmVisuHistoOrdresPaiement>(
        QStringLiteral("Feuillets budgétaires des ordres de paiement"),
        UtilisateurCourant->NiveauAcces(QStringLiteral("ActionFeuilletTesmoOrdresPmt")),
        voSelectionner | voTrier, true);
}

void TMainForm::ActionRemonteeAcademiqueExecute() {
    OuvrirRemonteeAcademique(QStringLiteral("Remontée académique"),
                             UtilisateurCourant->NiveauAcces(QStringLiteral("ActionRemonteeAcademique")));
}

void TMainForm::ActionTransfertBilanSExecute() {
    try {
        // The question is put to a temporary module, which is destroyed at the end of the
        // condition, before the message or the transfer screen opens. A failure of the query is
        // reported and ends the handler, so the screen opens only when an exit balance was found.
        if (!TdmBilanSortie(this).ExisteBilanSortie()) {
            AfficherMessage(QStringLiteral("Aucun bilan de sortie à transférer"), mtInformation, mbOK);
            return;
        }
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TMainForm.ActionTransfertBilanSExecute"), -1);
        return;
    }
    OuvrirBilanSortie(QStringLiteral("Transfert des bilans de sortie"));
}

void TMainForm::ActionDevChargesChapExecute() {
    // The module logs its failure; what it raises is the application's unexpected error.
    try {
        TdmChargesParChapitres module;
        module.ImpDevChargesChapitres();
    } catch (const std::exception& erreur) {
        // Passed straight to AppException, so the user gets the fixed message and the log gets the
        // text, as for an exception that nobody caught.
        AppException(this, erreur);
    }
}

void TMainForm::ActionDevProduitsChapExecute() {
    // Same handling as for the charges by chapter: a failure goes to AppException and not to
    // GererErreur, which the other handlers here use.
    try {
        TdmProduitsParChapitres module;
        module.ImpDevProduitsChapitres();
    } catch (const std::exception& erreur) {
        AppException(this, erreur);
    }
}

void TMainForm::ActionEtatModifExecute() {
    // Neither title nor access level is passed, so the check made by ActionAutorisee when the
    // action was triggered is the only one on this side.
    OuvrirEtatModifications();
}
