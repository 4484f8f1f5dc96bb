/*
 * Shows the paired accounts of the main and annex budgets in a grid of texts and prints them only
 * while they agree. RefreshData has the module build the rows and keeps its verdict in m_coherent,
 * from which ActiverActions enables or disables "Editer". Print has the module decide again; a
 * refusal withdraws the action until a later refresh finds the pairs coherent. Errors in either
 * method are caught and turned into messages.
 */
#include "VisuConcordance.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "DraltStringGrid.h"
#include "Exceptions.h"
#include "GestionMessages.h"
#include "SelectionEtablissement.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmConcordance.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int AideConcordance = 17;
// Counted from 0, this is "Comptes budget principal", the column FormResize stretches.
constexpr int ColonneEtiree = 3;

constexpr int MessageIncoherent = 452; // "Impossible d'éditer l'état de concordance car la cohérence ..."
constexpr int MessageEchecEdition = 453;
constexpr int MessageRafraichissement = 464;
constexpr int MessageConcurrence = 240;
constexpr int LogGrille = 411;

// The grid's columns: title, width, alignment.
const struct {
    const char* titre;
    int largeur;
    Qt::Alignment alignement;
} Colonnes[] = {{"Comptes budget(s) annexe(s)", 250, Qt::AlignLeft},
                {"Solde débiteur", 110, Qt::AlignRight},
                {"Solde créditeur", 110, Qt::AlignRight},
                {"Comptes budget principal", 220, Qt::AlignLeft},
                {"Solde débiteur", 110, Qt::AlignRight},
                {"Solde créditeur", 110, Qt::AlignRight}};

// A conflict with another user's change, as the database or the journal tells it.
bool Concurrence(const std::exception& erreur) {
    // The type of the exception decides first; a database error then counts as a conflict through
    // its own flag or through code 1062. For an exception of neither type the pointer is null, the
    // test stops there and the answer is false.
    if (dynamic_cast<const EConcurrence*>(&erreur))
        return true;
    const auto* base = dynamic_cast<const EMyError*>(&erreur);
    return base && (base->ModificationEnCours() || base->ErrorCode() == 1062);
}

} // namespace

TfrmVisuConcordance::TfrmVisuConcordance(QWidget* parent)
    : TfrmModeleVisu(parent), m_dm(new TdmConcordance(this)) {
    setHelpContext(this, AideConcordance);
    edEtablissement = AfficherEtablissementSeul(*this);

    // The pairs are not a list of records: a grid of texts stands where the template's list is.
    sgVisu = new TDraltStringGrid(Contenu());
    sgVisu->setObjectName(QStringLiteral("sgVisu"));
    sgVisu->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgVisu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns are cleared first so that the entries of Colonnes take indexes 0 to 5, which
    // ColonneEtiree and the cells written by RefreshData count on.
    sgVisu->Columns().Clear();
    for (const auto& colonne : Colonnes)
        sgVisu->Columns().AjouterColonne(QString::fromUtf8(colonne.titre), {}, true, colonne.largeur,
                                         ctString, colonne.alignement);
    // Replacing a widget in a layout does not remove it from its parent, so the template's grid
    // has to be hidden as well.
    DBGrid_VisuListe->hide();
    Disposition()->replaceWidget(DBGrid_VisuListe, sgVisu);
    setColumnToResize(ColonneEtiree);

    mmSelection->setTitle(QStringLiteral("Etat de concordance"));
    ActionImprimer->setText(QStringLiteral("Editer"));
    ActionImprimer->setToolTip(QStringLiteral("Editer"));
    ActionImprimer->setStatusTip(QStringLiteral("Editer"));
    // The rows do not pass through this source, so RefreshData and Print also call ActiverActions
    // themselves.
    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this, [this] { ActiverActions(); });
}

// This window attaches no list to dsGrilleVisu, so there is nothing to detach here.
TfrmVisuConcordance::~TfrmVisuConcordance() = default;

void TfrmVisuConcordance::ActiverActions() {
    // The pairs are read from the ledger: nothing to add, change, delete or view one by one.
    for (QAction* action : {ActionAjouter, ActionModifier, ActionSupprimer, ActionVisualiser})
        action->setEnabled(false);
    ActionImprimer->setEnabled(m_coherent);
    ActionActualiser->setEnabled(true);
}

void TfrmVisuConcordance::RefreshData() {
    try {
        edEtablissement->setText(EtablissementCourant->Id + QStringLiteral(" - ") +
                                 EtablissementCourant->Patronyme);
        QList<QStringList> lignes;
        // The module fills the rows and returns whether they are coherent; incoherent pairs are
        // still shown, only their printing is withheld.
        m_coherent = m_dm->RemplirGrille(EtablissementCourant->Id, lignes);
        sgVisu->Vider();
        // Row 0 receives no pair, hence the extra row: 3 pairs give 4 rows. The minimum of 2 keeps
        // one blank row under it when there are no pairs.
        sgVisu->setRowCount(std::max(2, static_cast<int>(lignes.size()) + 1));
        for (int i = 0; i < lignes.size(); ++i)
            for (int colonne = 0; colonne < lignes.at(i).size(); ++colonne)
                sgVisu->setCells(colonne, i + 1, lignes.at(i).at(colonne));
        FormResize();
    } catch (const std::exception& erreur) {
        // After a failure the verdict of an earlier refresh no longer holds, so printing is
        // withdrawn until a refresh succeeds.
        m_coherent = false;
        dmMain->GetMessage(MessageRafraichissement);
        dmMain->GetLog(LogGrille, CalculsSql::TexteErreur(erreur), QStringLiteral("RefreshData"));
    }
    // Placed after the try block so that the actions follow m_coherent on success and on failure
    // alike.
    ActiverActions();
}

void TfrmVisuConcordance::Print() {
    try {
        // False means that the pairs do not agree, which can happen after a coherent refresh if
        // the ledger has changed since.
        if (!m_dm->EditerConcordance(true, EtablissementCourant->Id)) {
            dmMain->GetMessage(MessageIncoherent);
            m_coherent = false;
            ActiverActions();
        }
    } catch (const std::exception& erreur) {
        // An exception leaves m_coherent as it was, so "Editer" stays available for another
        // attempt.
        dmMain->GetMessage(Concurrence(erreur) ? MessageConcurrence : MessageEchecEdition);
    }
    // Reached after a success, a refusal or a caught exception, so the module's rows are released
    // in each case.
    m_dm->LibererLignes();
}

void TfrmVisuConcordance::FormResize() {
    TfrmModeleVisu::FormResize();
    if (!sgVisu)
        return;
    int autres = 0;
    for (int colonne = 0; colonne < sgVisu->ColCount(); ++colonne)
        if (colonne != ColonneEtiree)
            autres += sgVisu->ColWidths(colonne);
    // The stretched column gets what the others leave, less one pixel per column and 2 more. With
    // the initial widths the others take 690, so a grid 1000 wide gives 1000 - 690 - 6 - 2 = 302;
    // one 700 wide would give 2, raised to 64.
    sgVisu->setColumnWidth(ColonneEtiree, std::max(64, sgVisu->width() - autres - sgVisu->ColCount() - 2));
}

void OuvrirVisuConcordance(const QString& caption, TFormMode niveau) {
    if (auto* ouverte = ChercherVisu<TfrmVisuConcordance>()) {
        // A window already open is only brought forward: it is not refreshed, and the caption and
        // level passed in are not used.
        ouverte->Montrer();
        return;
    }
    // A failure while setting the window up is logged by the template; the refresh reports its own.
    auto* fenetre =
        static_cast<TfrmVisuConcordance*>(InstallerVisuNormale(new TfrmVisuConcordance, caption, niveau, {}));
    // Null means that the window was not installed, so there is nothing to fill or activate.
    if (!fenetre)
        return;
    fenetre->RefreshData();
    fenetre->FormActivate();
    fenetre->sgVisu->setFocus();
}
