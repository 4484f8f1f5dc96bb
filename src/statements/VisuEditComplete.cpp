/*
 * Shows the documents of the complete edition in a string grid that takes the place of the base
 * window's table view, lets the user choose some of them and prints the choice through a dialog.
 * The list itself lives in the data module: the selection actions change it there, then
 * AfficherListe redraws the whole grid, so grid row r shows list item r - 1. RefreshData has the
 * module refill the list before the redraw. The static Conserver flag is handed to that refill,
 * and Print raises it just around its own refresh.
 */
#include "VisuEditComplete.h"

#include "CEdit.h"
#include "CurseurSablier.h"
#include "DetailEditComplete.h"
#include "DraltStringGrid.h"
#include "ExpandButton.h"
#include "GestionMessages.h"
#include "SelectionEtablissement.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmEdition.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int AideEditComplete = 24;
// Position of "Message" in Colonnes below. FormResize gives this column the width the others
// leave, so the number must follow if that table is reordered.
constexpr int ColonneMessage = 4;
constexpr int MessageRafraichissement = 464;
constexpr int LogGrille = 411;

const struct {
    // Titles in UTF-8 with their starting widths, in the order in which AfficherListe lays out its
    // cells: a column added here needs a cell at the same position there.
    const char* titre;
    int largeur;
} Colonnes[] = {{" Id", 0}, {" Sélection", 70}, {"Document", 420}, {"Déjà édité", 64}, {"Message", 610}};

} // namespace

bool TfrmVisuEditComplete::Conserver = false;

TfrmVisuEditComplete::TfrmVisuEditComplete(QWidget* parent)
    : TfrmModeleVisu(parent), m_dm(new TdmEdition(this)) {
    setHelpContext(this, AideEditComplete);
    edEtablissement = AfficherEtablissementSeul(*this);
    pnSelection->setFixedHeight(70);

    sgControleSelection = new TDraltStringGrid(Contenu());
    sgControleSelection->setObjectName(QStringLiteral("sgControleSelection"));
    sgControleSelection->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgControleSelection->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgControleSelection->Columns().Clear();
    for (const auto& colonne : Colonnes)
        sgControleSelection->Columns().AjouterColonne(QString::fromUtf8(colonne.titre), {}, true,
                                                      colonne.largeur, ctString, Qt::AlignLeft);
    sgControleSelection->verticalHeader()->setDefaultSectionSize(17);
    // The base table view is hidden and gives up its place in the layout, but it is not deleted,
    // so the base class's pointer to it stays valid.
    DBGrid_VisuListe->hide();
    Disposition()->replaceWidget(DBGrid_VisuListe, sgControleSelection);
    setColumnToResize(ColonneMessage);

    ActionSelectionner = new QAction(QStringLiteral("&Sélectionner/Désélectionner"), this);
    ActionSelectionner->setObjectName(QStringLiteral("ActionSelectionner"));
    ActionSelectionnerTout = new QAction(QStringLiteral("Sélectionner &tout"), this);
    ActionSelectionnerTout->setObjectName(QStringLiteral("ActionSelectionnerTout"));
    ActionDeSelectionnerTout = new QAction(QStringLiteral("&Désélectionner tout"), this);
    ActionDeSelectionnerTout->setObjectName(QStringLiteral("ActionDeSelectionnerTout"));
    ActionImprimer->setText(QStringLiteral("&Editer"));
    ActionImprimer->setToolTip(QStringLiteral("Editer"));
    ActionImprimer->setStatusTip(QStringLiteral("Editer"));
    connect(ActionSelectionner, &QAction::triggered, this,
            [this] { Proteger("ActionSelectionnerExecute", [this] { ActionSelectionnerExecute(); }); });
    connect(ActionSelectionnerTout, &QAction::triggered, this, [this] {
        Proteger("ActionSelectionnerToutExecute", [this] { ActionSelectionnerToutExecute(); });
    });
    connect(ActionDeSelectionnerTout, &QAction::triggered, this, [this] {
        Proteger("ActionDeSelectionnerToutExecute", [this] { ActionDeSelectionnerToutExecute(); });
    });
    connect(sgControleSelection, &QTableWidget::cellDoubleClicked, this,
            [this] { Proteger("sgControleSelectionDblClick", [this] { ActionSelectionnerExecute(); }); });
    // The menu bar and the context menu share these same QAction objects, so a state set in
    // ActiverActions shows in both.
    const QList<QAction*> actions{ActionSelectionner, ActionSelectionnerTout, ActionDeSelectionnerTout,
                                  ActionImprimer, ActionActualiser};
    mmSelection->clear();
    mmSelection->setTitle(QStringLiteral("Edition Complète"));
    mmSelection->addActions(actions);
    mmSelection->menuAction()->setEnabled(true);
    PopupMenu->clear();
    PopupMenu->addActions(actions);
    sgControleSelection->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgControleSelection, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        PopupMenu->popup(sgControleSelection->viewport()->mapToGlobal(position));
    });
    // When the base source signals a change, the action states are worked out again from the
    // module's list, not from that source.
    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this, [this] { ActiverActions(); });
}

TfrmVisuEditComplete::~TfrmVisuEditComplete() = default;

void TfrmVisuEditComplete::RefreshData() {
    TCurseurSablier sablier;
    try {
        edEtablissement->setText(EtablissementCourant->Id + QStringLiteral(" - ") +
                                 EtablissementCourant->Patronyme);
        m_dm->RemplirGrille(Conserver);
    } catch (const std::exception& erreur) {
        dmMain->GetMessage(MessageRafraichissement);
        dmMain->GetLog(LogGrille, CalculsSql::TexteErreur(erreur),
                       QStringLiteral("TfrmVisuEditComplete.RefreshData"));
    }
    // Outside the try on purpose: after a failure the grid still gets redrawn from whatever the
    // module holds, and the actions agree with it.
    AfficherListe();
}

// Redraws from the list already in memory, without asking the module to load it again, and keeps
// the cursor on the same row number.
void TfrmVisuEditComplete::AfficherListe() {
    const QList<TEditComplete>& liste = m_dm->Liste();
    // Read before the grid is emptied. Data starts at row 1, so a cursor on row 0 counts as 1.
    const int courante = std::max(1, sgControleSelection->Row());
    sgControleSelection->Vider();
    // One row more than the list, and at least two, so an empty list leaves a blank line under the
    // first row: 0 or 1 document gives 2 rows, 5 documents give 6.
    sgControleSelection->setRowCount(std::max(2, static_cast<int>(liste.size()) + 1));
    for (int i = 0; i < liste.size(); ++i) {
        const TEditComplete& piece = liste.at(i);
        const QStringList cellules{QString::number(piece.Id), piece.Selection, piece.Libelle, piece.DejaEdite,
                                   piece.Observation};
        for (int colonne = 0; colonne < cellules.size(); ++colonne)
            sgControleSelection->setCells(colonne, i + 1, cellules.at(colonne));
    }
    // The cursor is held inside the new list: if it was on row 7 and 5 documents remain, it lands
    // on row 5. An empty list has no row to focus.
    if (!liste.isEmpty())
        sgControleSelection->FocusCell(1, std::min(courante, static_cast<int>(liste.size())));
    FormResize();
    ActiverActions();
}

// The selection actions need at least one document, while printing is left to the module's own
// test. Runs after each redraw, since both answers depend on the list.
void TfrmVisuEditComplete::ActiverActions() {
    for (QAction* action : {ActionAjouter, ActionModifier, ActionSupprimer, ActionVisualiser}) {
        action->setEnabled(false);
        action->setVisible(false);
    }
    ActionImprimer->setEnabled(m_dm->EditionPossible());
    ActionActualiser->setEnabled(true);
    const bool liste = !m_dm->Liste().isEmpty();
    ActionSelectionner->setEnabled(liste);
    ActionSelectionnerTout->setEnabled(liste);
    ActionDeSelectionnerTout->setEnabled(liste);
}

void TfrmVisuEditComplete::ActionSelectionnerExecute() {
    // With the cursor on grid row 3, item 2 of the list is toggled. The grid is redrawn only when
    // Basculer answers true.
    if (m_dm->Basculer(sgControleSelection->Row() - 1))
        AfficherListe();
}

void TfrmVisuEditComplete::ActionSelectionnerToutExecute() {
    m_dm->SelectionnerTout(true);
    AfficherListe();
}

void TfrmVisuEditComplete::ActionDeSelectionnerToutExecute() {
    m_dm->SelectionnerTout(false);
    AfficherListe();
}

void TfrmVisuEditComplete::Print() {
    bool bordereau = false;
    bool immobilisations = false;
    for (const TEditComplete& piece : m_dm->Liste()) {
        if (!piece.Selectionne())
            continue;
        // Compares the start of the label without regard to case: "Bordereau Général" counts,
        // "Bordereau de prix" does not.
        if (piece.Libelle.startsWith(QStringLiteral("bordereau g"), Qt::CaseInsensitive))
            bordereau = true;
        // A test on text, not on a number: "10" and "101" match, "1" and "110" do not. One
        // matching selected document is enough to set the flag.
        if (piece.Numero.startsWith(QStringLiteral("10")))
            immobilisations = true;
    }
    OuvrirDetail<TfrmDetailEditComplete>(QStringLiteral("Impression de l'édition complète"), fmStandard, m_dm,
                                         immobilisations, bordereau);
    // The list as the edition left it: the printed documents marked and deselected.
    Conserver = true;
    RefreshData();
    // Lowered at once because the flag is static: left up, it would also apply to the next
    // ordinary refresh.
    Conserver = false;
}

void TfrmVisuEditComplete::FormResize() {
    TfrmModeleVisu::FormResize();
    if (!sgControleSelection)
        return;
    int autres = 0;
    for (int colonne = 0; colonne < sgControleSelection->ColCount(); ++colonne)
        if (colonne != ColonneMessage)
            autres += sgControleSelection->ColWidths(colonne);
    // What remains after the other columns and one pixel per column plus one, never under 18. With
    // the starting widths the others take 0 + 70 + 420 + 64 = 554, so a grid 1000 wide gives 1000
    // - 554 - 5 - 1 = 440, and one 560 wide gives 0, raised to 18.
    sgControleSelection->setColumnWidth(
        ColonneMessage,
        std::max(18, sgControleSelection->width() - autres - sgControleSelection->ColCount() - 1));
}

void OuvrirVisuEditComplete(const QString& caption, TFormMode niveau) {
    TfrmVisuEditComplete::Conserver = false;
    // A window already open is only shown again; its list is not reloaded here.
    if (auto* ouverte = ChercherVisu<TfrmVisuEditComplete>()) {
        ouverte->Montrer();
        return;
    }
    auto* fenetre = static_cast<TfrmVisuEditComplete*>(
        InstallerVisuNormale(new TfrmVisuEditComplete, caption, niveau, {}));
    if (!fenetre)
        return;
    fenetre->FormActivate();
    // The constructor builds the grid but loads nothing, so the first filling happens here, once
    // the window is installed.
    fenetre->RefreshData();
    fenetre->sgControleSelection->setFocus();
}
