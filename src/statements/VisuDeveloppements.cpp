/*
 * Builds a window of two pages around a single list widget, which moves to whichever page is
 * active. The constructor prepares the second page, the establishment line, the actions and their
 * buttons, then installs the menus of the "Saisie" page. At a change of page, ChangerOnglet moves
 * the selection panel and the list, and InstallerMenus replaces the menus, the default action and
 * the help. The three actions end in pure virtual methods, through which the derived window does
 * the actual work.
 */
#include "VisuDeveloppements.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "ExpandButton.h"
#include "FenetrePrincipale.h"
#include "SpeedButton.h"
#include "UGlobals.h"
#include "UUtils.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

namespace {

constexpr int HauteurPanneauOutils = 29;
// Images of the main window's list (FenetrePrincipale::ImageAction).
constexpr int ImageDevelopper = 21;
constexpr int ImageEditer = 4;

} // namespace

// The template's part is built before the members, so DBGrid_VisuListe already exists when it
// stands in for a null list.
TfrmVisuDeveloppements::TfrmVisuDeveloppements(TFormMode niveau, const TTextes& textes, QWidget* liste,
                                               QWidget* parent)
    : TfrmModeleVisuAOnglet(parent), m_niveau(niveau), m_textes(textes),
      m_liste(liste ? liste : DBGrid_VisuListe) {
    pcVisuOnglet->setTabText(0, QStringLiteral("Saisie"));
    tsPage2 = new QWidget;
    tsPage2->setObjectName(QStringLiteral("tsPage2"));
    DefinirTag(tsPage2, 2);
    auto* page2 = new QVBoxLayout(tsPage2);
    page2->setContentsMargins(0, 0, 0, 0);
    page2->setSpacing(0);
    // Signals are held back while the page is added, so that no change of page is handled before
    // the actions and menus below exist.
    pcVisuOnglet->blockSignals(true);
    pcVisuOnglet->addTab(tsPage2, QStringLiteral("Document"));
    pcVisuOnglet->blockSignals(false);
    pnSelection->setFixedHeight(2);

    // The session establishment, above the pages.
    auto* etablissement = new QWidget;
    etablissement->setObjectName(QStringLiteral("pnEtablissement"));
    auto* ligne = new QHBoxLayout(etablissement);
    ligne->setContentsMargins(8, 4, 8, 4);
    auto* libelle = new QLabel(QStringLiteral("Etablissement"));
    libelle->setObjectName(QStringLiteral("lbEtablissement"));
    edEtablissement = new TCEdit;
    edEtablissement->setObjectName(QStringLiteral("edEtablissement"));
    edEtablissement->setCss(TCEdit::tpReadOnly);
    edEtablissement->setMinimumWidth(400);
    libelle->setBuddy(edEtablissement);
    ligne->addWidget(libelle);
    ligne->addWidget(edEtablissement);
    ligne->addStretch();
    // Inserting at the index of the tab widget pushes the tabs down by one place and puts this
    // line directly above them.
    Disposition()->insertWidget(Disposition()->indexOf(pcVisuOnglet), etablissement);
    // Without a current establishment the field stays empty.
    if (EtablissementCourant)
        edEtablissement->setText(EtablissementCourant->Id + QStringLiteral(" - ") +
                                 EtablissementCourant->Patronyme);

    // The list stands where the template's grid stood.
    auto* page1 = static_cast<QVBoxLayout*>(tsPage1->layout());
    // Only a list supplied by the derived window has to be moved: the template's grid is already
    // on the first page. Adding it to the layout also makes the page its parent.
    if (m_liste != static_cast<QWidget*>(DBGrid_VisuListe)) {
        DBGrid_VisuListe->hide();
        page1->addWidget(m_liste, 1);
    }

    // The template's actions are hidden until the level shows them: these are shown as soon as created.
    ActionDevelopper = CreerAction("ActionDevelopper", QStringLiteral("Développer..."), ImageDevelopper,
                                   textes.hintDevelopper);
    ActionEditer = CreerAction("ActionEditer", QStringLiteral("Editer..."), ImageEditer, textes.hintEditer);
    ActionEditer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    ActionEditerTout =
        CreerAction("ActionEditerTout", QStringLiteral("Editer tout..."), ImageEditer, textes.hintEditerTout);
    if (!textes.hintVisualiser.isEmpty()) {
        // The hint may hold two texts around a bar: "Voir|Voir le détail" gives the tool tip
        // "Voir" and the status text "Voir le détail". Without a bar the index is -1, left(-1) and
        // mid(0) both return the whole text, and it serves for both.
        const qsizetype barre = textes.hintVisualiser.indexOf(u'|');
        ActionVisualiser->setToolTip(textes.hintVisualiser.left(barre));
        ActionVisualiser->setStatusTip(textes.hintVisualiser.mid(barre + 1));
    }
    connect(ActionDevelopper, &QAction::triggered, this, [this] {
        Proteger("ActionDevelopperExecute", [this] {
            // The state is tested again when the action fires, and visibility counts here too,
            // because this action is hidden from levels that may not develop. The virtual method
            // is called from the lambda, thus after construction, when the derived window's
            // version can be reached.
            if (ActionDevelopper->isVisible() && ActionDevelopper->isEnabled())
                ActionDevelopperExecute();
        });
    });
    connect(ActionEditer, &QAction::triggered, this, [this] {
        Proteger("ActionEditerExecute", [this] {
            if (ActionEditer->isEnabled())
                ActionEditerExecute();
        });
    });
    connect(ActionEditerTout, &QAction::triggered, this, [this] {
        Proteger("ActionEditerToutExecute", [this] {
            if (ActionEditerTout->isEnabled())
                ActionEditerToutExecute();
        });
    });
    // At levels other than fmModifyOnly and fmReadWrite the action is both hidden and disabled;
    // the two printing actions are shown whatever the level.
    ActionDevelopper->setVisible(PeutDevelopper());
    ActionDevelopper->setEnabled(PeutDevelopper());
    ActionEditer->setVisible(true);
    ActionEditerTout->setVisible(true);
    // Comes after the actions are created, since each button is attached to one of them.
    CreerBoutons();

    // The template shows its own actions at each change of level: this window uses none of them.
    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this, &TfrmVisuDeveloppements::CacherActionsModele);
    // The connection only covers later changes, so the template's actions are hidden once here for
    // the start.
    CacherActionsModele();
    mmSelection->menuAction()->setEnabled(true);
    pcVisuOnglet->setCurrentIndex(Saisie);
    // Setting an index that is already current emits no signal, so the first menus are installed
    // explicitly.
    InstallerMenus(Saisie);
}

TfrmVisuDeveloppements::TPage TfrmVisuDeveloppements::PageActive() const {
    // Any index other than that of the "Document" page counts as "Saisie", including the -1 of a
    // tab widget without a current page.
    return pcVisuOnglet->currentIndex() == Document ? Document : Saisie;
}

void TfrmVisuDeveloppements::CreerBoutons() {
    tbDeveloppements = new QWidget(Contenu());
    tbDeveloppements->setObjectName(QStringLiteral("tbDeveloppements"));
    tbDeveloppements->setGeometry(0, 0, 400, HauteurPanneauOutils);
    // The panel stays hidden here; PanneauxFusionnes hands it to the template.
    tbDeveloppements->hide();
    int tag = 0;
    // Creates a button for an action, or a separator when the action is null. The tags count up
    // from 1 in the order of the calls below, separators included: "sbtnDevelopper" gets 2 and
    // "sbtnActualiserDev" gets 8. Inserting a call shifts the tags of those after it.
    const auto bouton = [this, &tag](const char* nom, QAction* action) {
        auto* b = action ? new TSpeedButton(tbDeveloppements) : TSpeedButton::Separateur(tbDeveloppements);
        b->setObjectName(QString::fromLatin1(nom));
        if (action)
            b->setAction(action);
        DefinirTag(b, ++tag);
    };
    bouton("sbSeparateurDev1", nullptr);
    bouton("sbtnDevelopper", ActionDevelopper);
    bouton("sbtnVisualiserDev", ActionVisualiser);
    bouton("sbSeparateurDev2", nullptr);
    bouton("sbtnEditer", ActionEditer);
    bouton("sbtnEditerTout", ActionEditerTout);
    bouton("sbSeparateurDev3", nullptr);
    bouton("sbtnActualiserDev", ActionActualiser);
}

void TfrmVisuDeveloppements::CacherActionsModele() {
    // Runs again at each data change of the source, so whatever the template has shown in the
    // meantime is hidden once more. Disabling goes with hiding, so that the actions cannot be
    // triggered by other means.
    for (QAction* action : {ActionAjouter, ActionModifier, ActionSupprimer, ActionImprimer, ActionSeparateur1,
                            ActionSeparateur2, ActionSeparateur3}) {
        action->setVisible(false);
        action->setEnabled(false);
    }
}

void TfrmVisuDeveloppements::InstallerMenus(TPage page) {
    const QList<QAction*> actions =
        page == Saisie ? QList<QAction*>{ActionDevelopper, ActionVisualiser, ActionActualiser}
                       : QList<QAction*>{ActionEditer, ActionEditerTout, ActionActualiser};
    // Both menus are emptied and refilled from the same list, so they cannot differ.
    // ActionActualiser belongs to both pages.
    mmSelection->clear();
    mmSelection->setTitle(page == Saisie ? m_textes.menuSaisie : m_textes.menuDocument);
    mmSelection->addActions(actions);
    PopupMenu->clear();
    PopupMenu->addActions(actions);
    // The first action of the list becomes the default: Développer on "Saisie", Editer on
    // "Document". The order of the lists above therefore matters, and neither may be empty.
    PopupMenu->setDefaultAction(actions.first());
    setHelpContext(this, page == Saisie ? m_textes.aideSaisie : m_textes.aideDocument);
    // Without a main window there is no toolbar to arrange, and the menus alone are changed.
    if (IFenetrePrincipale* principale = FenetrePrincipale())
        OrdonnerBoutons(principale->BarreOutils());
}

void TfrmVisuDeveloppements::ChangerOnglet(int page) {
    QWidget* cible = page == Document ? tsPage2 : tsPage1;
    auto* disposition = static_cast<QVBoxLayout*>(cible->layout());
    // Adding a widget to another page's layout takes it out of the page it was on, so the single
    // panel and list serve both pages. The panel is added first to stay above the list, which
    // takes the remaining height.
    disposition->addWidget(pnSelection);
    disposition->addWidget(m_liste, 1);
    // A change of parent can leave a widget hidden, so the list is shown explicitly.
    m_liste->show();
    InstallerMenus(page == Document ? Document : Saisie);
}

void TfrmVisuDeveloppements::closeEvent(QCloseEvent* event) {
    // The template decides first whether the window may close. If it refuses, the window stays
    // open and the main menu is not recomputed.
    TfrmModeleVisuAOnglet::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (IFenetrePrincipale* principale = FenetrePrincipale())
        principale->RafraichirMenus();
}
