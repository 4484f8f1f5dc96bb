/*
 * Drives an MDI list window and lends its buttons and menu to the main window while it is the
 * active child. InstallerVisu puts a new window in the MDI area, then applies the caption, access
 * level, selection rows and activation tracking, in that order. Activation moves the controls of
 * the tool panels into the main tool bar and renumbers them; deactivation, closing or destruction
 * brings them back, and m_fusionnee tells which state holds. Operations of the user run inside
 * Proteger, which reports an exception.
 */
#include "ModeleVisuBase.h"

#include "ExpandButton.h"
#include "FenetrePrincipale.h"
#include "FusionMenus.h"
#include "GestionMessages.h"
#include "SaisieDates.h"
#include "ServerLog.h"
#include "UGlobals.h"
#include "UUtils.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int HauteurPanneauOutils = 29;
constexpr int HauteurSelection = 103;
constexpr int GaucheEtiquettes = 8;
constexpr int GaucheControles = 96;
constexpr int LargeurListes = 145;
constexpr int GroupeSelection = 30;
constexpr int HautBoutonsFusionnes = 3;

// Leaves out nested widgets: the size of this list serves as the tag offset when buttons are
// merged, so the inner parts of a control must not count.
QList<QWidget*> EnfantsDirects(const QWidget* panneau) {
    return panneau->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Another parent hides a widget: it keeps the visibility it had.
void Deplacer(QWidget* controle, QWidget* vers) {
    // isHidden reads the widget's own flag. isVisible would be false for every control in a hidden
    // tool panel, and buttons meant to show would then stay hidden in the main tool bar.
    const bool cache = controle->isHidden();
    controle->setParent(vers);
    controle->setHidden(cache);
}

// Places a selection row: its control at `haut`, its label four pixels lower, as their texts line up.
void PlacerLigne(QLabel* etiquette, QWidget* controle, int haut) {
    etiquette->move(etiquette->x(), haut + 4);
    controle->move(controle->x(), haut);
}

} // namespace

QList<QMdiSubWindow*> FenetresFilles() {
    IFenetrePrincipale* principale = FenetrePrincipale();
    return principale ? principale->ZoneMdi()->subWindowList() : QList<QMdiSubWindow*>();
}

TfrmModeleVisuBase::TfrmModeleVisuBase(const TLibellesSelection& libelles, QWidget* parent)
    : QMdiSubWindow(parent) {
    InstallerSaisieDates();
    // close() destroys the window through deleteLater, so the object can still be read until
    // control returns to the event loop; InstallerVisu relies on this.
    setAttribute(Qt::WA_DeleteOnClose);
    m_contenu = new QWidget;
    m_disposition = new QVBoxLayout(m_contenu);
    m_disposition->setContentsMargins(0, 0, 0, 0);
    m_disposition->setSpacing(0);
    setWidget(m_contenu);

    ActionAjouter = CreerAction("ActionAjouter", QStringLiteral("&Ajouter..."), 8,
                                QStringLiteral("Ajouter|Ajouter un élément"));
    ActionAjouter->setShortcut(Qt::Key_Insert);
    ActionModifier = CreerAction("ActionModifier", QStringLiteral("&Modifier..."), 21,
                                 QStringLiteral("Modifier|Modifier un élément"));
    ActionModifier->setEnabled(false);
    ActionSupprimer = CreerAction("ActionSupprimer", QStringLiteral("&Supprimer"), 22,
                                  QStringLiteral("Supprimer|Supprimer un élément"));
    ActionSupprimer->setShortcut(Qt::Key_Delete);
    ActionSupprimer->setEnabled(false);
    ActionSeparateur1 = CreerSeparateur("ActionSeparateur1");
    ActionVisualiser = CreerAction("ActionVisualiser", QStringLiteral("Visualiser..."), 24,
                                   QStringLiteral("Visualiser|Afficher un élément"));
    ActionVisualiser->setEnabled(false);
    ActionSeparateur2 = CreerSeparateur("ActionSeparateur2");
    ActionImprimer =
        CreerAction("ActionImprimer", QStringLiteral("Im&primer..."), 4, QStringLiteral("Imprimer "));
    ActionImprimer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    ActionSeparateur3 = CreerSeparateur("ActionSeparateur3");
    ActionActualiser = CreerAction("ActionActualiser", QStringLiteral("A&ctualiser"), 23,
                                   QStringLiteral("Actualiser|Actualiser les données"));
    ActionActualiser->setShortcut(Qt::Key_F5);

    connect(ActionAjouter, &QAction::triggered, this, &TfrmModeleVisuBase::ActionAjouterExecute);
    connect(ActionModifier, &QAction::triggered, this, &TfrmModeleVisuBase::ActionModifierExecute);
    connect(ActionSupprimer, &QAction::triggered, this, &TfrmModeleVisuBase::ActionSupprimerExecute);
    connect(ActionVisualiser, &QAction::triggered, this, &TfrmModeleVisuBase::ActionVisualiserExecute);
    connect(ActionImprimer, &QAction::triggered, this, &TfrmModeleVisuBase::ActionImprimerExecute);
    connect(ActionActualiser, &QAction::triggered, this, [this] { ActionActualiserExecute(); });

    // The actions must exist by now: the buttons and both menus are built from them.
    CreerBoutons();
    CreerSelection(libelles);
    CreerGrille();
    CreerMenus();
}

// Brings lent buttons home so that they are destroyed with this window; otherwise they would stay
// in the main tool bar, tied to a window that is gone. After an accepted close this does nothing,
// as closeEvent has already done it.
TfrmModeleVisuBase::~TfrmModeleVisuBase() {
    FormDeactivate();
}

// The hint holds a short and a long text around a bar: "Ajouter|Ajouter un élément" gives the tool
// tip "Ajouter" and the status text "Ajouter un élément". A hint without a bar, such as "Imprimer
// ", serves for both. The action starts invisible and waits for setFormMode to show it.
QAction* TfrmModeleVisuBase::CreerAction(const char* nom, const QString& caption, int image,
                                         const QString& hint) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(nom));
    const qsizetype barre = hint.indexOf(u'|');
    action->setToolTip(barre < 0 ? hint : hint.left(barre));
    action->setStatusTip(barre < 0 ? hint : hint.mid(barre + 1));
    if (IFenetrePrincipale* principale = FenetrePrincipale())
        action->setIcon(principale->ImageAction(image));
    // Limits the shortcut to the time when the focus is inside this window. Several list windows
    // can be open at once, and with a wider context their F5 or Del keys would be ambiguous. The
    // context needs the action to be added to the window, as done below.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setVisible(false);
    addAction(action);
    return action;
}

QAction* TfrmModeleVisuBase::CreerSeparateur(const char* nom) {
    auto* separateur = new QAction(this);
    separateur->setObjectName(QString::fromLatin1(nom));
    separateur->setSeparator(true);
    separateur->setEnabled(false);
    separateur->setVisible(false);
    return separateur;
}

void TfrmModeleVisuBase::CreerBoutons() {
    tbModeleVisu = new QWidget(m_contenu);
    tbModeleVisu->setObjectName(QStringLiteral("tbModeleVisu"));
    tbModeleVisu->setGeometry(0, 0, 400, HauteurPanneauOutils);
    // The panel itself is never shown: it keeps the buttons while another window is active.
    tbModeleVisu->hide();
    const auto bouton = [this](const char* nom, QAction* action) {
        auto* b = new TSpeedButton(tbModeleVisu);
        b->setObjectName(QString::fromLatin1(nom));
        b->setAction(action);
        return b;
    };
    const auto separateur = [this](const char* nom) {
        TSpeedButton* s = TSpeedButton::Separateur(tbModeleVisu);
        s->setObjectName(QString::fromLatin1(nom));
        return s;
    };
    sbSeparator1 = separateur("sbSeparator1");
    sbtnAjouter = bouton("sbtnAjouter", ActionAjouter);
    sbtnModifier = bouton("sbtnModifier", ActionModifier);
    sbtnSupprimer = bouton("sbtnSupprimer", ActionSupprimer);
    sbSeparator2 = separateur("sbSeparator2");
    sbtnVisualiser = bouton("sbtnVisualiser", ActionVisualiser);
    sbSeparator3 = separateur("sbSeparator3");
    sbtnImprimer = bouton("sbtnImprimer", ActionImprimer);
    sbSeparator4 = separateur("sbSeparator4");
    sbtnActualiser = bouton("sbtnActualiser", ActionActualiser);
    QWidget* const ordre[] = {sbSeparator1,   sbtnAjouter,  sbtnModifier, sbtnSupprimer, sbSeparator2,
                              sbtnVisualiser, sbSeparator3, sbtnImprimer, sbSeparator4,  sbtnActualiser};
    // Tags run from 1 to 10 in display order. FormActivate adds an offset to them and
    // FormDeactivate takes it off again, so a new button needs its place in this array.
    int tag = 0;
    for (QWidget* b : ordre)
        DefinirTag(b, ++tag);
}

void TfrmModeleVisuBase::CreerSelection(const TLibellesSelection& libelles) {
    pnSelection = new TExpandPanel(m_contenu);
    pnSelection->setObjectName(QStringLiteral("pnSelection"));
    pnSelection->setCanClose(false);
    pnSelection->setFixedHeight(HauteurSelection);
    // Labels and controls are created hidden at height 0; setVisuOptions shows the rows asked for
    // and gives them their height.
    const auto etiquette = [this](const char* nom, const QString& caption, QWidget* controle) {
        auto* label = new QLabel(caption, pnSelection);
        label->setObjectName(QString::fromLatin1(nom));
        label->setBuddy(controle);
        label->move(GaucheEtiquettes, 0);
        label->hide();
        return label;
    };
    const auto liste = [this](const char* nom, int largeur) {
        auto* combo = new QComboBox(pnSelection);
        combo->setObjectName(QString::fromLatin1(nom));
        combo->setGeometry(GaucheControles, 0, largeur, 21);
        combo->hide();
        return combo;
    };
    cbSelection = liste("cbSelection", LargeurListes);
    cbSearch = liste("cbSearch", LargeurListes);
    cbSearch->setEditable(true);
    cbSearch->setInsertPolicy(QComboBox::NoInsert);
    cbSearch->move(GaucheControles + LargeurListes + 4, 0);
    cbSearch->installEventFilter(this);
    cbTri = liste("cbTri", LargeurListes);
    cbTri->addItems({QStringLiteral("Ordre chronologique"), QStringLiteral("Imputation")});
    edAtteindre = new QLineEdit(pnSelection);
    edAtteindre->setObjectName(QStringLiteral("edAtteindre"));
    edAtteindre->setGeometry(GaucheControles, 0, LargeurListes, 21);
    edAtteindre->hide();
    edAtteindre->installEventFilter(this);
    // Puts the text in capitals, pasted text included. setText fires this signal again, but the
    // second call finds the text already in capitals and returns, which ends the recursion. The
    // cursor is saved because setText moves it to the end: typing "b" in the middle of "AC" would
    // otherwise throw the user behind the C.
    connect(edAtteindre, &QLineEdit::textChanged, this, [this](const QString& texte) {
        const QString capitales = texte.toUpper();
        if (capitales == texte)
            return;
        const int curseur = edAtteindre->cursorPosition();
        edAtteindre->setText(capitales);
        edAtteindre->setCursorPosition(curseur);
    });
    m_lbSelectionner = etiquette(libelles.nomSelectionner, libelles.selectionner, cbSelection);
    m_lbTrierPar = etiquette(libelles.nomTrierPar, libelles.trierPar, cbTri);
    m_lbAtteindre = etiquette(libelles.nomAtteindre, libelles.atteindre, edAtteindre);
    connect(cbSelection, &QComboBox::currentIndexChanged, this, &TfrmModeleVisuBase::cbSelectionChange);
    pnSelection->installEventFilter(this);
}

void TfrmModeleVisuBase::CreerGrille() {
    DBGrid_VisuListe = new QTableView(m_contenu);
    DBGrid_VisuListe->setObjectName(QStringLiteral("DBGrid_VisuListe"));
    DBGrid_VisuListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_VisuListe->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_VisuListe->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the next control instead of walking through the cells.
    DBGrid_VisuListe->setTabKeyNavigation(false);
    DBGrid_VisuListe->setShowGrid(true);
    DBGrid_VisuListe->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid_VisuListe->installEventFilter(this);
    // A double click takes the same path as the action, so it falls back to viewing when the
    // record cannot be modified.
    connect(DBGrid_VisuListe, &QTableView::doubleClicked, this, &TfrmModeleVisuBase::ActionModifierExecute);
    // The position of this signal is relative to the viewport for a scroll area, hence the
    // viewport's mapping; the grid's own would be off by the height of the header.
    connect(DBGrid_VisuListe, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        PopupMenu->popup(DBGrid_VisuListe->viewport()->mapToGlobal(position));
    });
    dsGrilleVisu = new TSourceVisu(DBGrid_VisuListe);
    dsGrilleVisu->setObjectName(QStringLiteral("dsGrilleVisu"));
}

void TfrmModeleVisuBase::CreerMenus() {
    // Both menus and the tool buttons share these same actions, so showing or disabling an action
    // once changes it everywhere.
    const QList<QAction*> items = {ActionAjouter,     ActionModifier,    ActionSupprimer,
                                   ActionSeparateur1, ActionVisualiser,  ActionSeparateur2,
                                   ActionImprimer,    ActionSeparateur3, ActionActualiser};
    // This bar stays hidden and only supplies its menu to FusionnerMenus and RetirerMenus.
    MainMenu = new QMenuBar(m_contenu);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MainMenu->hide();
    mmSelection = MainMenu->addMenu(QStringLiteral("Selection"));
    mmSelection->setObjectName(QStringLiteral("mmSelection"));
    DefinirGroupIndex(mmSelection->menuAction(), GroupeSelection);
    mmSelection->menuAction()->setEnabled(false);
    mmSelection->addActions(items);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addActions(items);
    PopupMenu->setDefaultAction(ActionModifier);
}

// Turns the access level into visible actions. fmNone closes the window, so a caller must test
// EstFermee before going on. fmReadWrite shows everything; fmModifyOnly leaves out adding and
// deleting; fmReadOnly leaves out modifying too, and disables the three actions.
void TfrmModeleVisuBase::setFormMode(TFormMode mode) {
    m_formMode = mode;
    if (mode == fmNone) {
        close();
        return;
    }
    const bool ecriture = mode == fmReadWrite;
    const bool modification = mode == fmModifyOnly || mode == fmReadWrite;
    ActionAjouter->setVisible(ecriture);
    ActionSupprimer->setVisible(ecriture);
    ActionModifier->setVisible(modification);
    ActionSeparateur1->setVisible(modification);
    for (QAction* action :
         {ActionVisualiser, ActionSeparateur2, ActionImprimer, ActionSeparateur3, ActionActualiser})
        action->setVisible(true);
    if (mode == fmReadOnly) {
        for (QAction* action : {ActionAjouter, ActionModifier, ActionSupprimer})
            action->setEnabled(false);
    }
    // Emitted last, so that slots directly connected to it find the new level and the visibility
    // of the actions already in place.
    emit dsGrilleVisu->OnDataChange();
}

void TfrmModeleVisuBase::setVisuOptions(TVisuOptions options) {
    if (options == m_visuOptions)
        return;
    m_visuOptions = options;
    const bool selectionner = options.testFlag(voSelectionner);
    const bool trier = options.testFlag(voTrier);
    const bool atteindre = options.testFlag(voAtteindre);
    m_lbSelectionner->setVisible(selectionner);
    cbSelection->setVisible(selectionner);
    // The search combo needs both the selection row and an entry after the first: index 0, or -1
    // for an empty list, has nothing to search for.
    cbSearch->setVisible(selectionner && cbSelection->currentIndex() > 0);
    m_lbTrierPar->setVisible(trier);
    cbTri->setVisible(trier);
    m_lbAtteindre->setVisible(atteindre);
    edAtteindre->setVisible(atteindre);
    // The rows shown are stacked from the top of the panel.
    constexpr int Premiere = 18;
    // With the three rows shown, their controls stand at 18, 42 and 66. Without the selection row,
    // sorting moves up to 18 and the "Atteindre" row to 42. Hidden rows are placed too, which does
    // no harm as they cannot be seen.
    constexpr int Pas = 24;
    PlacerLigne(m_lbSelectionner, cbSelection, Premiere);
    cbSearch->move(cbSearch->x(), Premiere);
    PlacerLigne(m_lbTrierPar, cbTri, Premiere + (selectionner ? Pas : 0));
    PlacerLigne(m_lbAtteindre, edAtteindre, Premiere + Pas * ((selectionner ? 1 : 0) + (trier ? 1 : 0)));
}

void TfrmModeleVisuBase::cbSelectionChange() {
    cbSearch->setVisible(cbSelection->currentIndex() > 0);
}

int TfrmModeleVisuBase::GetIdCourant() const {
    const int ligne = dsGrilleVisu->Courant();
    return ligne < 0 ? -1 : dsGrilleVisu->Identifiant(ligne);
}

// An identifier that is no longer in the list leads to the first row. Painting is suspended so
// that the grid is drawn once, at its final position.
void TfrmModeleVisuBase::PositionnerSurId(int id) {
    if (!dsGrilleVisu->Ouvert())
        return;
    DBGrid_VisuListe->setUpdatesEnabled(false);
    const int ligne = dsGrilleVisu->LigneDeId(id);
    dsGrilleVisu->AllerA(ligne < 0 ? 0 : ligne);
    DBGrid_VisuListe->setUpdatesEnabled(true);
}

void TfrmModeleVisuBase::Montrer() {
    if (isMinimized())
        showNormal();
    show();
    if (QMdiArea* zone = mdiArea())
        zone->setActiveSubWindow(this);
    // The MDI area sends no activation signal for a window that is already the active one, so the
    // merge is asked for directly. When the signal did come, m_fusionnee makes this second call
    // return at once.
    FormActivate();
}

// Needs the window to be in an MDI area, so it runs after addSubWindow. The flag keeps a repeated
// call from connecting twice. The closing FormActivate covers the activation that show() may have
// caused before the connection existed.
void TfrmModeleVisuBase::BrancherActivation() {
    if (!m_activationBranchee && mdiArea()) {
        m_activationBranchee = true;
        connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
            Proteger("FormActivate", [this, active] {
                // The signal carries a null pointer when no child window is active any more; the
                // buttons then stay merged. They go back only when another child, of whatever
                // type, becomes active.
                if (active == this)
                    FormActivate();
                else if (active)
                    FormDeactivate();
            });
        });
    }
    FormActivate();
}

void TfrmModeleVisuBase::FormActivate() {
    IFenetrePrincipale* principale = FenetrePrincipale();
    // A closed window lives on until its deferred deletion and may still receive an activation;
    // merging it again would put buttons of a dying window in the tool bar. m_fusionnee keeps the
    // tags from being raised twice.
    if (m_fermee || m_fusionnee || !principale)
        return;
    // The window that was active gives its buttons back first, so that these follow the main window's own.
    const QList<QMdiSubWindow*> fenetres = FenetresFilles();
    for (QMdiSubWindow* fenetre : fenetres) {
        if (auto* autre = qobject_cast<TfrmModeleVisuBase*>(fenetre); autre && autre != this)
            autre->FormDeactivate();
    }
    m_fusionnee = true;
    m_barreFusion = principale->BarreOutils();
    m_menusFusion = principale->BarreMenus();
    const QList<QWidget*> panneaux = PanneauxFusionnes();
    for (QWidget* panneau : panneaux) {
        // Taken once per panel, before its controls move, so they all get the same offset. With 20
        // controls in the main tool bar, sbtnAjouter goes from tag 2 to 22. The ten standard
        // controls then make the count 30, and a control tagged 1 in a second panel becomes 31,
        // right after them.
        const int n = static_cast<int>(EnfantsDirects(m_barreFusion).size());
        const QList<QWidget*> controles = EnfantsDirects(panneau);
        for (auto controle = controles.crbegin(); controle != controles.crend(); ++controle) {
            QWidget* c = *controle;
            DefinirTag(c, TagControle(c) + n);
            if (auto* bouton = qobject_cast<QAbstractButton*>(c))
                bouton->setText(QString());
            Deplacer(c, m_barreFusion);
            c->move(c->x(), HautBoutonsFusionnes);
            m_controlesFusionnes.append(c);
        }
    }
    // Runs once all panels have moved, when the tags are final.
    OrdonnerBoutons(m_barreFusion);
    FusionnerMenus(m_menusFusion, MainMenu);
}

void TfrmModeleVisuBase::FormDeactivate() {
    if (!m_fusionnee)
        return;
    m_fusionnee = false;
    // A control destroyed while it was merged reads as null here and is passed over. The others
    // all go to tbModeleVisu, even those that came from another panel, and the next activation
    // finds them there.
    for (const QPointer<QWidget>& controle : std::as_const(m_controlesFusionnes)) {
        if (QWidget* c = controle.data())
            Deplacer(c, tbModeleVisu);
    }
    m_controlesFusionnes.clear();
    if (m_barreFusion) {
        // Counted after the controls have left, so that with an unchanged tool bar this is the
        // offset of the first panel again. In the example of FormActivate, tag 22 returns to 2,
        // and tag 31 becomes 11, which keeps that button behind the ten standard ones at the next
        // merge.
        const int n = static_cast<int>(EnfantsDirects(m_barreFusion).size());
        const QList<QWidget*> controles = EnfantsDirects(tbModeleVisu);
        for (QWidget* c : controles) {
            if (qobject_cast<QToolButton*>(c))
                DefinirTag(c, TagControle(c) - n);
        }
    }
    if (m_menusFusion)
        RetirerMenus(m_menusFusion, MainMenu);
}

// The search combo starts at 96 + 145 + 4 = 245, so a panel of 800 pixels gives it 550; it never
// gets narrower than 145.
void TfrmModeleVisuBase::FormResize() {
    // The search combo ends 5 pixels before the panel's right edge.
    cbSearch->resize(std::max(LargeurListes, pnSelection->width() - cbSearch->x() - 5), cbSearch->height());
    AjusterColonne();
}

// Gives one column the width the others leave. For a grid of 800 pixels with 5 columns, the other
// four taking 400, the column gets 800 - 400 - 5 - 29 = 366 pixels, and 64 at least. An
// m_columnToResize outside the model's columns leaves the widths alone, as does a grid without a
// model.
void TfrmModeleVisuBase::AjusterColonne() {
    const QAbstractItemModel* modele = DBGrid_VisuListe->model();
    if (!modele)
        return;
    const int colonnes = modele->columnCount();
    if (m_columnToResize < 0 || m_columnToResize >= colonnes)
        return;
    int autres = 0;
    for (int colonne = 0; colonne < colonnes; ++colonne) {
        if (colonne != m_columnToResize)
            autres += DBGrid_VisuListe->columnWidth(colonne);
    }
    DBGrid_VisuListe->setColumnWidth(m_columnToResize,
                                     std::max(64, DBGrid_VisuListe->width() - autres - colonnes - 29));
}

// Stops exceptions derived from std::exception here, since slots and event handlers are called by
// Qt, which does not support exceptions passing through it. Other exception types are not caught.
void TfrmModeleVisuBase::Proteger(const char* emplacement, const std::function<void()>& travail) {
    try {
        travail();
    } catch (const std::exception& erreur) {
        // metaObject is virtual, so the report names the actual class of the screen, for example
        // "TfrmModeleVisu.ActionActualiserExecute".
        GererErreur(erreur, -1,
                    QString::fromLatin1(metaObject()->className()) + u'.' + QString::fromLatin1(emplacement),
                    -1);
    }
}

// Checks the action again because the operations can be reached without it: Enter and a double
// click in the grid call ActionModifierExecute directly, and QAction blocks only its own
// triggering. The test stands inside Proteger, together with the operation.
void TfrmModeleVisuBase::ExecuterSiDisponible(QAction* action, const char* emplacement,
                                              void (TfrmModeleVisuBase::*operation)()) {
    Proteger(emplacement, [this, action, operation] {
        if (action->isVisible() && action->isEnabled())
            (this->*operation)();
    });
}

void TfrmModeleVisuBase::ActionAjouterExecute() {
    ExecuterSiDisponible(ActionAjouter, "ActionAjouterExecute", &TfrmModeleVisuBase::Ajouter);
}

void TfrmModeleVisuBase::ActionSupprimerExecute() {
    ExecuterSiDisponible(ActionSupprimer, "ActionSupprimerExecute", &TfrmModeleVisuBase::Supprimer);
}

void TfrmModeleVisuBase::ActionVisualiserExecute() {
    ExecuterSiDisponible(ActionVisualiser, "ActionVisualiserExecute", &TfrmModeleVisuBase::Visualiser);
}

void TfrmModeleVisuBase::ActionImprimerExecute() {
    ExecuterSiDisponible(ActionImprimer, "ActionImprimerExecute", &TfrmModeleVisuBase::Print);
}

void TfrmModeleVisuBase::ActionModifierExecute() {
    // Modifying when the level and the record allow it, else viewing.
    if (ActionModifier->isVisible() && ActionModifier->isEnabled())
        ExecuterSiDisponible(ActionModifier, "ActionModifierExecute", &TfrmModeleVisuBase::Modify);
    else
        ExecuterSiDisponible(ActionVisualiser, "ActionModifierExecute", &TfrmModeleVisuBase::Visualiser);
}

void TfrmModeleVisuBase::showEvent(QShowEvent* event) {
    QMdiSubWindow::showEvent(event);
    // Only the first showing sets the size; a window that is hidden and shown again keeps the size
    // the user gave it.
    if (m_dejaMontree)
        return;
    m_dejaMontree = true;
    // The window takes the main window's whole client area at first.
    if (QMdiArea* zone = mdiArea()) {
        const QSize client = zone->viewport()->size();
        // A client area of 1000 by 700 gives a window of 996 by 692.
        setGeometry(0, 0, client.width() - 4, client.height() - 8);
    }
    FormResize();
    InitAideMenus(this);
}

// A refused close leaves the window usable and its buttons merged. Once the close is accepted,
// m_fermee is set before the buttons go back, so no later activation can merge them again while
// the deletion is pending.
void TfrmModeleVisuBase::closeEvent(QCloseEvent* event) {
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    m_fermee = true;
    FormDeactivate();
}

bool TfrmModeleVisuBase::eventFilter(QObject* objet, QEvent* event) {
    const QEvent::Type type = event->type();
    if (objet == DBGrid_VisuListe && type == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(event)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            ActionModifierExecute();
            // The key is consumed, so the grid does not handle Enter a second time.
            return true;
        }
    } else if (objet == cbSearch && type == QEvent::KeyPress) {
        // Letters a to z are typed as capitals; other characters as they come.
        const QString texte = static_cast<QKeyEvent*>(event)->text();
        // Inserting through the line edit replaces any selected text, as typing would. Only keys
        // are treated here, so pasted text keeps its case.
        if (texte.size() == 1 && texte[0] >= u'a' && texte[0] <= u'z') {
            cbSearch->lineEdit()->insert(texte.toUpper());
            return true;
        }
    } else if (objet == edAtteindre && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
        // The Del key edits the text while the field has the focus.
        ActionSupprimer->setShortcut(type == QEvent::FocusIn ? QKeySequence() : QKeySequence(Qt::Key_Delete));
    } else if ((objet == DBGrid_VisuListe || objet == pnSelection) && type == QEvent::Resize) {
        // The layout can resize the grid or the panel without a new size for the window. The call
        // is virtual and also reaches the adjustments of the derived templates.
        FormResize();
    }
    return QMdiSubWindow::eventFilter(objet, event);
}

// Takes charge of the window: when null comes back, it is destroyed or about to be, and the caller
// must not use its pointer. An exception during the setup is logged and leaves the window open
// with the steps done so far.
TfrmModeleVisuBase* InstallerVisu(TfrmModeleVisuBase* fenetre, const QString& caption, TFormMode mode,
                                  TVisuOptions options, const QString& texteErreur) {
    IFenetrePrincipale* principale = FenetrePrincipale();
    if (!principale) {
        // No frame to open it in (the application is ending).
        delete fenetre;
        if (ServerLogGlobal)
            ServerLogGlobal->AddMsgError(texteErreur, QString());
        return nullptr;
    }
    // Must come before the rest: BrancherActivation needs the MDI area, and the first showing
    // takes its size from it.
    principale->ZoneMdi()->addSubWindow(fenetre);
    fenetre->show();
    try {
        InitAideMenus(fenetre);
        fenetre->setWindowTitle(caption);
        fenetre->setFormMode(mode);
        // The level fmNone has already closed the window, which then needs neither rows nor
        // activation tracking.
        if (!fenetre->EstFermee()) {
            fenetre->setVisuOptions(options);
            fenetre->BrancherActivation();
        }
    } catch (const std::exception&) {
        if (ServerLogGlobal)
            ServerLogGlobal->AddMsgError(texteErreur, QString());
    }
    // Reading the flag is still possible after close(), because the deletion waits for the event
    // loop.
    return fenetre->EstFermee() ? nullptr : fenetre;
}
