/*
 * Loads the stock accounts into m_comptes and shows them in a grid model built row for row from
 * that list, so the current row number serves as the index of the account behind it. Opening an
 * account and refreshing by the action first store the current identifier in m_idMemorise, which
 * RefreshData uses to find the row again. Justifying and viewing share one path, which checks the
 * balance in the database module, opens the detail form if there is still something to justify,
 * then reloads the list. Printing runs the module's control first and reloads only after a
 * successful print.
 */
#include "VisuInventaireAPPRO.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "DetailJustifInventaire.h"
#include "GestionMessages.h"
#include "SelectionEtablissement.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QAction>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>

namespace {

constexpr int AideInventaire = 11;
constexpr int MessageSoldeNul = 746; // "Le compte n'est plus à justifier car son solde est devenu nul."

const QString SuffixeJustification = QStringLiteral(" d'une justification d'inventaire");

// Why the piece cannot be printed: the accounts whose lines do not match their balance first, else the
// accounts without any line.
QString RefusEdition(int problemes, int manquants) {
    // Problem accounts hide the missing ones: with problemes = 2 and manquants = 3 the text starts
    // "2 comptes présentent un problème de justification" and the three others go unmentioned.
    if (problemes > 0)
        return (problemes == 1 ? QStringLiteral("Un compte présente")
                               : QString::number(problemes) + QStringLiteral(" comptes présentent")) +
               QStringLiteral(" un problème de justification. L'édition est impossible.");
    // Reached when no account has a problem, so the wording relies on manquants being at least 1.
    return (manquants == 1 ? QStringLiteral("Un compte n'est pas justifié")
                           : QString::number(manquants) + QStringLiteral(" comptes ne sont pas justifiés")) +
           QStringLiteral(". L'édition est impossible.");
}

} // namespace

TfrmVisuInventaireAPPRO::TfrmVisuInventaireAPPRO(QWidget* parent)
    : TfrmModeleVisu(parent), m_dm(new TdmInventaireAPPRO(this)) {
    setHelpContext(this, AideInventaire);
    edEtablissement = AfficherEtablissementSeul(*this);
    setColumnToResize(ColLibelle);
    // The template's Modifier justifies the current account; nothing is added or deleted here.
    ActionModifier->setText(QStringLiteral("&Justifier"));
    ActionModifier->setToolTip(QStringLiteral("Justifier"));
    ActionModifier->setStatusTip(QStringLiteral("Justifier le solde du compte par l'inventaire"));
    ActionImprimer->setText(QStringLiteral("&Editer"));
    ActionImprimer->setToolTip(QStringLiteral("Editer"));
    ActionImprimer->setStatusTip(QStringLiteral("Editer l'inventaire des approvisionnements"));
    mmSelection->setTitle(QStringLiteral("Inventaire des approvisionnements"));
    mmSelection->menuAction()->setEnabled(true);
    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this,
            [this] { Proteger("dsGrilleVisuDataChange", [this] { dsGrilleVisuDataChange(); }); });
}

TfrmVisuInventaireAPPRO::~TfrmVisuInventaireAPPRO() {
    // The grid model is a child of the window, so the source lets go of it before the children are
    // destroyed.
    dsGrilleVisu->setDataSet(nullptr);
}

const TCompteStock* TfrmVisuInventaireAPPRO::CompteCourant() const {
    const int ligne = dsGrilleVisu->Courant();
    // The bounds are tested because the source reports a negative row when nothing is current. The
    // pointer leads into m_comptes and must not be kept across RefreshData, which replaces that
    // list.
    return ligne < 0 || ligne >= m_comptes.size() ? nullptr : &m_comptes.at(ligne);
}

void TfrmVisuInventaireAPPRO::RefreshData() {
    m_comptes = m_dm->ChargerGrille();
    m_dm->PurgerInventaires(0);
    // The grid stays disabled and hidden while its model is swapped and its columns are set up
    // again; the last two lines of the method restore it.
    DBGrid_VisuListe->setEnabled(false);
    DBGrid_VisuListe->hide();
    auto* grille = new QStandardItemModel(static_cast<int>(m_comptes.size()), 7, this);
    grille->setHorizontalHeaderLabels({QStringLiteral("Compte_cg_Id"), QStringLiteral("Compte"),
                                       QStringLiteral("Libellé"), QStringLiteral("Justifié"),
                                       QStringLiteral("Sum_Debit"), QStringLiteral("Sum_Credit"),
                                       QStringLiteral("Sum_Inventaire")});
    for (int ligne = 0; ligne < m_comptes.size(); ++ligne) {
        const TCompteStock& compte = m_comptes.at(ligne);
        // The texts must stay in the order of TColonne, seven in number. An account without an
        // inventory amount gets an empty cell, which keeps it distinct from an amount of zero.
        const QString textes[] = {QString::number(compte.CompteReferenceId),
                                  compte.Numero,
                                  compte.Libelle,
                                  compte.NbInventaires > 0 ? QStringLiteral("Oui") : QString(),
                                  FormaterMontant(compte.Debit),
                                  FormaterMontant(compte.Credit),
                                  compte.MontantInventaire ? FormaterMontant(*compte.MontantInventaire)
                                                           : QString()};
        for (int colonne = 0; colonne < 7; ++colonne) {
            auto* cellule = new QStandardItem(textes[colonne]);
            cellule->setEditable(false);
            grille->setItem(ligne, colonne, cellule);
        }
    }
    // The old model is deleted only once the source points to the new one, so the source does not
    // refer to a destroyed model in between.
    QStandardItemModel* ancienne = m_grille;
    m_grille = grille;
    dsGrilleVisu->setDataSet(m_grille);
    delete ancienne;
    for (const int colonne : {ColId, ColDebit, ColCredit, ColInventaire})
        DBGrid_VisuListe->setColumnHidden(colonne, true);
    DBGrid_VisuListe->setColumnWidth(ColCompte, 100);
    DBGrid_VisuListe->setColumnWidth(ColJustifie, 80);
    // On the first load m_idMemorise is still -1, as no row has been noted yet.
    PositionnerSurId(m_idMemorise);
    FormResize();
    DBGrid_VisuListe->show();
    DBGrid_VisuListe->setEnabled(true);
}

void TfrmVisuInventaireAPPRO::ActionActualiserExecute() {
    // Noted before the base class acts, since a reload replaces the rows and the current one could
    // no longer be read.
    m_idMemorise = GetIdCourant();
    TfrmModeleVisu::ActionActualiserExecute();
}

void TfrmVisuInventaireAPPRO::Modify() {
    Justifier(true);
}

void TfrmVisuInventaireAPPRO::Visualiser() {
    Justifier(false);
}

void TfrmVisuInventaireAPPRO::Justifier(bool modification) {
    m_idMemorise = GetIdCourant();
    // The balance is asked again here because the list may date from before another change.
    // Whether the form opened or the message was shown, the reload below brings the grid up to
    // date.
    if (m_dm->CompteASolde(m_idMemorise))
        OuvrirDetail<TfrmDetailJustifInventaire>(SuffixeJustification,
                                                 modification ? fmModification : fmVisualisation, this);
    else
        GetMessage(MessageSoldeNul);
    RefreshData();
}

void TfrmVisuInventaireAPPRO::Print() {
    m_idMemorise = GetIdCourant();
    // Both counters are filled by the control and serve to word the refusal.
    int problemes = 0;
    int manquants = 0;
    if (!m_dm->ControlerInventaires(problemes, manquants, true)) {
        AfficherMessage(RefusEdition(problemes, manquants), mtWarning, mbOK);
        return;
    }
    // A failure is reported by the module; the list stays as it was.
    if (m_dm->Imprimer(false))
        RefreshData();
}

void TfrmVisuInventaireAPPRO::dsGrilleVisuDataChange() {
    const bool vide = dsGrilleVisu->Courant() < 0;
    // The shortcut is removed along with the visibility, so that neither action can be reached
    // from the keyboard.
    for (QAction* action : {ActionAjouter, ActionSupprimer}) {
        action->setVisible(false);
        action->setShortcut(QKeySequence());
    }
    ActionVisualiser->setEnabled(!vide);
    ActionImprimer->setEnabled(true);
    // Justifying needs the fmReadWrite level and a current row; with any other level the user can
    // still view and print.
    if (FormMode() == fmReadWrite) {
        ActionModifier->setEnabled(!vide);
        if (vide)
            ActionActualiser->setEnabled(true);
    } else {
        ActionModifier->setEnabled(false);
    }
    PopupMenu->setDefaultAction(ActionModifier->isVisible() ? ActionModifier : ActionVisualiser);
}

bool OuvrirVisuInventaireAPPRO(const QString& caption, TFormMode droit) {
    // Unlike a silent refusal, the user learns why the list did not open.
    return OuvrirVisuChargee<TfrmVisuInventaireAPPRO>(
        caption, droit, QStringLiteral("OuvrirVisuInventaireAPPRO"), [](TfrmVisuInventaireAPPRO& fenetre) {
            // Loading comes first: RefreshData ends by enabling and showing the grid, and a
            // disabled widget would not take the focus.
            fenetre.RefreshData();
            fenetre.FormActivate();
            fenetre.DBGrid_VisuListe->setFocus();
        });
}
