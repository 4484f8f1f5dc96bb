/*
 * Shows the pieces of the academic upload in a window made by cutting down the common list window:
 * the constructor swaps the base grid for a string grid and takes away the commands that do not
 * apply. RefreshData fills the grid from the window's own module and alone enables the upload,
 * when the pieces are printed and the level is not read-only. The upload then checks the balance
 * of classes 6 and 7 before it hands that same module to the wizard. Opening the window again
 * brings back the one already there.
 */
#include "RemonteeAcademique.h"

#include "AssistRemonteeAcademique.h"
#include "CEdit.h"
#include "DraltStringGrid.h"
#include "SelectionEtablissement.h"
#include "SpeedButton.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmRemonteeAcademique.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int AideRemontee = 29;
constexpr int ColonneEtiree = 0;
constexpr int LargeurMinimale = 18;
constexpr int LogGrille = 411;           // "Erreur lors du rafraîchissement de la grille."
constexpr int MessageSoldeNonFait = 769; // "Vous devez effectuer le solde des classes 6 et 7 !"

// The first width only holds until FormResize runs, which gives that column the room left by the
// others.
const struct {
    const char* titre;
    int largeur;
    Qt::Alignment alignement;
} Colonnes[] = {{"Libellé du Document", 763, Qt::AlignLeft},
                {"Déjà Edité", 64, Qt::AlignHCenter},
                {"Message", 320, Qt::AlignLeft}};

} // namespace

TfrmRemonteeAcademique::TfrmRemonteeAcademique(QWidget* parent)
    : TfrmModeleVisu(parent), m_dm(std::make_unique<TdmRemonteeAcademique>()) {
    setHelpContext(this, AideRemontee);
    EdEtablissement = AfficherEtablissementSeul(*this);

    sgPiecesTavo = new TDraltStringGrid(Contenu());
    sgPiecesTavo->setObjectName(QStringLiteral("sgPiecesTavo"));
    sgPiecesTavo->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgPiecesTavo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The base grid is hidden and leaves the layout but is not destroyed, so the inherited pointer
    // to it stays valid.
    DBGrid_VisuListe->hide();
    Disposition()->replaceWidget(DBGrid_VisuListe, sgPiecesTavo);
    setColumnToResize(ColonneEtiree);

    // Nothing here is added, changed, viewed or printed: only the upload and the refresh remain.
    for (TSpeedButton* bouton : {sbSeparator1, sbtnAjouter, sbtnModifier, sbtnSupprimer, sbSeparator2,
                                 sbtnVisualiser, sbSeparator3, sbtnImprimer, sbSeparator4})
        delete bouton;
    // These members belong to the base class and would otherwise point to destroyed buttons.
    sbSeparator1 = sbtnAjouter = sbtnModifier = sbtnSupprimer = sbSeparator2 = sbtnVisualiser = sbSeparator3 =
        sbtnImprimer = sbSeparator4 = nullptr;
    DefinirTag(sbtnActualiser, 1);
    // Unlike the buttons, the actions are only detached, from the window as well as from both
    // menus, so their pointers remain usable.
    for (QAction* action : {ActionAjouter, ActionModifier, ActionSupprimer, ActionSeparateur1,
                            ActionVisualiser, ActionSeparateur2, ActionImprimer}) {
        removeAction(action);
        mmSelection->removeAction(action);
        PopupMenu->removeAction(action);
    }
    PopupMenu->setDefaultAction(nullptr);

    ActionEffectuerRemonteeacademique = new QAction(QStringLiteral("Effectuer Remontée Académique"), this);
    ActionEffectuerRemonteeacademique->setObjectName(QStringLiteral("ActionEffectuerRemonteeacademique"));
    // Stays disabled until a first RefreshData has read the state of the pieces.
    ActionEffectuerRemonteeacademique->setEnabled(false);
    connect(ActionEffectuerRemonteeacademique, &QAction::triggered, this,
            &TfrmRemonteeAcademique::ActionEffectuerRemonteeacademiqueExecute);
    // One action serves both menus, so enabling or disabling it once acts on both.
    for (QMenu* menu : {mmSelection, PopupMenu})
        menu->insertActions(ActionSeparateur3, {ActionEffectuerRemonteeacademique});
    mmSelection->setTitle(QStringLiteral("Remontée académique"));
    mmSelection->menuAction()->setEnabled(true);
    sgPiecesTavo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgPiecesTavo, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // For a scrolling view Qt gives this position relative to the viewport, so the viewport
        // must convert it; the grid itself would be off by its headers.
        PopupMenu->popup(sgPiecesTavo->viewport()->mapToGlobal(position));
    });
}

TfrmRemonteeAcademique::~TfrmRemonteeAcademique() = default;

void TfrmRemonteeAcademique::RefreshData() {
    // Disabled before anything can fail: after an error, which is reported below and not raised
    // again, the upload cannot be started on a half-filled list.
    ActionEffectuerRemonteeacademique->setEnabled(false);
    try {
        sgPiecesTavo->Vider();
        sgPiecesTavo->Columns().Clear();
        for (const auto& colonne : Colonnes)
            sgPiecesTavo->Columns().AjouterColonne(QString::fromUtf8(colonne.titre), {}, true,
                                                   colonne.largeur, ctString, colonne.alignement);
        // What other users committed since the last reading is read too.
        dmMain->StartTrans(true);
        dmMain->RollbackTrans();
        const QList<QStringList> lignes = m_dm->RemplirGrille();
        // With no piece, one empty row under the titles.
        sgPiecesTavo->setRowCount(std::max(2, static_cast<int>(lignes.size()) + 1));
        // Row 0 holds the titles, so piece i goes to row i + 1: three pieces fill rows 1 to 3 of a
        // grid of 4 rows.
        for (int i = 0; i < lignes.size(); ++i)
            for (int colonne = 0; colonne < lignes.at(i).size(); ++colonne)
                sgPiecesTavo->setCells(colonne, i + 1, lignes.at(i).at(colonne));
        // The columns have just been created again with their fixed widths, so the first one must
        // be stretched anew.
        FormResize();
        ActionEffectuerRemonteeacademique->setEnabled(m_dm->PiecesEditees && FormMode() != fmReadOnly);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmRemonteeAcademique.RefreshData"), LogGrille);
    }
}

void TfrmRemonteeAcademique::FormResize() {
    TfrmModeleVisu::FormResize();
    if (!sgPiecesTavo)
        return;
    int autres = 0;
    for (int colonne = 0; colonne < sgPiecesTavo->ColCount(); ++colonne)
        if (colonne != ColonneEtiree)
            autres += sgPiecesTavo->ColWidths(colonne);
    // With a grid 1200 wide and other columns of 64 and 320, the first gets 1200 - 384 - 3 - 1 =
    // 812. When the others leave too little room, it keeps the minimum of 18.
    sgPiecesTavo->setColumnWidth(ColonneEtiree, std::max(LargeurMinimale, sgPiecesTavo->width() - autres -
                                                                              sgPiecesTavo->ColCount() - 1));
}

void TfrmRemonteeAcademique::ActionEffectuerRemonteeacademiqueExecute() {
    // The method is public, so a direct call must meet the same condition as the menu.
    if (!ActionEffectuerRemonteeacademique->isEnabled())
        return;
    // Asked at each attempt, not at the refresh, so the answer is that of the moment.
    if (!EtablissementCourant->Ordanel.Solde67()) {
        dmMain->GetMessage(MessageSoldeNonFait);
        return;
    }
    // The wizard works on the module this window owns, so the window must outlive it.
    OuvrirAssistant<TfrmAssistRemonteeAcademique>(QStringLiteral("Assistant de Remontée Académique"), *m_dm);
}

void OuvrirRemonteeAcademique(const QString& caption, TFormMode niveau) {
    // A window already open keeps its own caption and level, whatever the arguments, and is not
    // read again.
    if (auto* ouverte = ChercherVisu<TfrmRemonteeAcademique>()) {
        ouverte->Montrer();
        return;
    }
    auto* fenetre = static_cast<TfrmRemonteeAcademique*>(
        InstallerVisu(new TfrmRemonteeAcademique, caption, niveau, {},
                      QStringLiteral("TAVO : Impossible d'ouvrir la fenêtre de visualisation")));
    if (!fenetre)
        return;
    // The list is read only after InstallerVisu has received the level, because RefreshData tests
    // FormMode() to enable the upload.
    fenetre->FormActivate();
    fenetre->RefreshData();
    fenetre->sgPiecesTavo->setFocus();
}
