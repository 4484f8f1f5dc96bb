/*
 * Edits the lines that justify the balance of one stock account. The lines are read once into
 * m_lignes, the working list, and initialiserGrille redraws the grid and the total from it.
 * Deleting only marks a line there, and nothing is stored before Valider, which checks that the
 * stored lines still exist and then hands the whole list to the module. Since the grid leaves out
 * deleted lines, a hidden column links a row to its place in the list. Any change to m_lignes must
 * therefore be followed by initialiserGrille.
 */
#include "DetailJustifInventaire.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "DetailLigneJustifInventaire.h"
#include "DraltStringGrid.h"
#include "FenetrePrincipale.h"
#include "GestionMessages.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "VisuInventaireAPPRO.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int AideJustification = 111;
constexpr int MessageConcurrence = 240;
constexpr int LogGrille = 411;           // "Erreur lors du rafraîchissement de la grille."
constexpr int MessageConfirmation = 477; // "Etes-vous sûr de vouloir supprimer cette opération ?"
constexpr int LogValidation = 486;       // "Une erreur est survenue lors de la validation des données."
const QString SuffixeLigne = QStringLiteral("d'une ligne de justification");

// A field that shows a value without letting the user type it. An amount is signed, because a
// balance can be on the credit side, and starts at zero.
TCEdit* Lecture(const char* nom, int largeur, bool montant = false) {
    auto* edit = new TCEdit;
    edit->setObjectName(QString::fromLatin1(nom));
    edit->setCss(TCEdit::tpReadOnly);
    edit->setFixedWidth(largeur);
    if (montant) {
        edit->setTypeEdit(teCurrency);
        edit->setSigned(true);
        edit->setDecimalCount(NbDecimales);
        edit->setAlignment(Qt::AlignRight);
        edit->SetValue(Montant());
    }
    return edit;
}

} // namespace

TfrmDetailJustifInventaire::TfrmDetailJustifInventaire(TfrmVisuInventaireAPPRO* visu, QWidget* parent)
    : TfrmCModeleDetail(parent), m_visu(visu) {
    setHelpContext(this, AideJustification);
    setFixedSize(720, 430);
    EdCompte = Lecture("EdCompte", 90);
    EdLibelle = Lecture("EdLibelle", 260);
    EdCompte->setMaxLength(10);
    EdLibelle->setMaxLength(30);
    EdTotal = Lecture("EdTotal", 130, true);
    EdSolde = Lecture("EdSolde", 130, true);

    sgLignes = new TDraltStringGrid;
    sgLignes->setObjectName(QStringLiteral("sgLignes"));
    sgLignes->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgLignes->setSelectionMode(QAbstractItemView::SingleSelection);
    sgLignes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgLignes->Columns().Clear();
    // The order must agree with the Col... constants, through which cells are written and read.
    // The columns of width 0 carry data for the code, such as the line's place in the list, and
    // are not meant for the user.
    const struct {
        const char* titre;
        int largeur;
        Qt::Alignment alignement;
    } colonnes[] = {{"Désignation", 200, Qt::AlignLeft},
                    {"Unité", 200, Qt::AlignLeft},
                    {"Quantité", 59, Qt::AlignRight},
                    {"Valeur unitaire", 85, Qt::AlignRight},
                    {"Valeur totale", 101, Qt::AlignRight},
                    {"Id", 0, Qt::AlignLeft},
                    {"Index", 0, Qt::AlignLeft},
                    {"Observations", 0, Qt::AlignLeft},
                    {"Type", 0, Qt::AlignLeft},
                    {"Valeur globale", 0, Qt::AlignLeft}};
    for (const auto& c : colonnes)
        sgLignes->Columns().AjouterColonne(QString::fromUtf8(c.titre), {}, true, c.largeur, ctString,
                                           c.alignement);
    // The titles in the grid's own font, so that they fit the columns' widths.
    sgLignes->horizontalHeader()->setFont(sgLignes->font());

    auto* disposition = new QGridLayout(PanelDetail);
    auto* libelleCompte = new QLabel(QStringLiteral("Compte"));
    libelleCompte->setBuddy(EdCompte);
    disposition->addWidget(libelleCompte, 0, 0);
    disposition->addWidget(EdCompte, 0, 1);
    disposition->addWidget(EdLibelle, 0, 2, 1, 2);
    disposition->addWidget(new QLabel(QStringLiteral("Total")), 1, 0);
    disposition->addWidget(EdTotal, 1, 1);
    disposition->addWidget(new QLabel(QStringLiteral("Solde ")), 1, 2, Qt::AlignRight);
    disposition->addWidget(EdSolde, 1, 3);
    disposition->addWidget(sgLignes, 2, 0, 1, 5);
    disposition->setColumnStretch(4, 1);
    disposition->setRowStretch(2, 1);

    // The action is added to the dialog itself, so its shortcut works while the focus is on the
    // dialog or one of its children, the grid included, and not only while the menu is open.
    const auto action = [this](const char* nom, const QString& texte, const QKeySequence& raccourci) {
        auto* a = new QAction(texte, this);
        a->setObjectName(QString::fromLatin1(nom));
        a->setShortcut(raccourci);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    ActionAjouter = action("ActionAjouter", QStringLiteral("&Ajouter..."), QKeySequence(Qt::Key_Insert));
    ActionModifier = action("ActionModifier", QStringLiteral("&Modifier..."), QKeySequence());
    ActionSupprimer =
        action("ActionSupprimer", QStringLiteral("&Supprimer..."), QKeySequence(Qt::Key_Delete));
    connect(ActionAjouter, &QAction::triggered, this, &TfrmDetailJustifInventaire::ActionAjouterExecute);
    connect(ActionModifier, &QAction::triggered, this, &TfrmDetailJustifInventaire::ActionModifierExecute);
    connect(ActionSupprimer, &QAction::triggered, this, &TfrmDetailJustifInventaire::ActionSupprimerExecute);
    PopupLignes = new QMenu(this);
    PopupLignes->setObjectName(QStringLiteral("PopupLignes"));
    PopupLignes->addActions({ActionAjouter, ActionModifier, ActionSupprimer});
    PopupLignes->setDefaultAction(ActionAjouter);
    sgLignes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgLignes, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        PopupLignes->popup(sgLignes->viewport()->mapToGlobal(position));
    });
    // Goes through the action rather than the method: a disabled action ignores trigger(), so a
    // double click does nothing when modifying is not allowed.
    connect(sgLignes, &QTableWidget::cellDoubleClicked, this, [this] { ActionModifier->trigger(); });

    // At the right edge of the main window's client area.
    if (IFenetrePrincipale* principale = FenetrePrincipale()) {
        const QWidget* zone = principale->ZoneMdi();
        const QPoint coin = zone->mapToGlobal(QPoint(0, 0));
        move(coin.x() + zone->width() - width(), coin.y());
    }
    // Comes last because filling the grid also sets the state of the actions, which must exist by
    // then.
    initialiser();
}

// Called once the mode is known, it sets the actions again after the filling done by the
// constructor. Adding is possible on an empty list; modifying and deleting need a first line.
void TfrmDetailJustifInventaire::AppliquerFormAcces() {
    TfrmCModeleDetail::AppliquerFormAcces();
    const bool visualisation = FormAcces() == fmVisualisation;
    sgLignes->setContextMenuPolicy(visualisation ? Qt::NoContextMenu : Qt::CustomContextMenu);
    for (QAction* a : {ActionAjouter, ActionModifier, ActionSupprimer})
        a->setEnabled(!visualisation && (a == ActionAjouter || PremiereLigneRenseignee()));
    // The lines are read in the grid, which the viewing mode leaves usable.
    PanelDetail->setEnabled(true);
}

// Without a current account the fields stay empty and no line is read.
void TfrmDetailJustifInventaire::initialiser() {
    try {
        const TCompteStock* compte = m_visu->CompteCourant();
        if (!compte)
            return;
        m_compteId = compte->CompteReferenceId;
        EdCompte->setText(compte->Numero);
        EdLibelle->setText(compte->Libelle);
        TdmInventaireAPPRO& module = *m_visu->Module();
        module.CompteASolde(m_compteId);
        // Debit less credit, so a credit balance is negative: 1200 debit and 1500 credit give
        // -300. It is shown beside the total of the lines for comparison; ControlerEcran does not
        // require the two to be equal.
        m_solde = module.SoldeDebit() - module.SoldeCredit();
        EdSolde->SetValue(m_solde);
        m_lignes = module.LireLignes(m_compteId);
        initialiserGrille();
    } catch (std::exception& erreur) {
        GererErreur(erreur, -1, QStringLiteral("TfrmDetailJustifInventaire.initialiser"), -1);
    }
}

// Rebuilds the grid from m_lignes, keeping the selection and the scrolling as far as the new
// number of rows allows. It catches its own failures, so callers are not told of one.
void TfrmDetailJustifInventaire::initialiserGrille() {
    try {
        // Both positions are read before the grid is emptied, as they could not be found again
        // afterwards.
        const int ligneCourante = sgLignes->Row();
        const int premiereVisible = sgLignes->verticalScrollBar()->value();
        sgLignes->Vider();
        // Restarted at zero because the loop below adds up the visible lines on each refill;
        // otherwise the total would grow with every redraw.
        m_total = Montant();
        QList<int> visibles;
        for (int i = 0; i < m_lignes.size(); ++i)
            if (m_lignes.at(i).Etat != TEtatLigneJustif::Supprimee)
                visibles << i;
        // Lines are written from row 1, hence the extra one: three visible lines occupy rows 1 to
        // 3 of a count of 4.
        sgLignes->setRowCount(static_cast<int>(visibles.size()) + 1);
        int rang = 0;
        for (const int index : std::as_const(visibles)) {
            const TLignesJustif& ligne = m_lignes.at(index);
            const int r = ++rang;
            const Montant valeur = ligne.Valeur();
            sgLignes->setCells(ColDesignation, r, ligne.Designation);
            sgLignes->setCells(ColUnite, r, ligne.Unite);
            sgLignes->setCells(ColQuantite, r, FormaterMontant(ligne.Quantite));
            sgLignes->setCells(ColUnitaire, r, FormaterMontant(ligne.ValeurUnitaire, 3));
            sgLignes->setCells(ColValeur, r, FormaterMontant(valeur));
            sgLignes->setCells(ColId, r, QString::number(ligne.Id));
            // The place in m_lignes, not the row: if the second of three lines is deleted, rows 1
            // and 2 hold the places 0 and 2. LigneCourante relies on it.
            sgLignes->setCells(ColIndex, r, QString::number(index));
            sgLignes->setCells(ColObservations, r, ligne.Observations);
            sgLignes->setCells(ColType, r, QString(ligne.Type));
            sgLignes->setCells(ColGlobale, r, ligne.ValeurGlobale.versTexte());
            m_total += valeur;
        }
        EdTotal->SetValue(m_total);
        // Room for the scroll bar once the rows no longer fit.
        sgLignes->setColumnWidth(ColUnite, sgLignes->RowCount() < 9 ? 200 : 185);
        // At least 1, so that an empty list still has a row to select. If the fourth of four lines
        // was selected and has just been deleted, three remain and the selection moves from row 4
        // to row 3.
        const int derniere = std::max(1, static_cast<int>(visibles.size()));
        sgLignes->FocusCell(ColDesignation, std::min(ligneCourante, derniere));
        // With few rows the view goes back to the top, as an old scroll position has no use there.
        sgLignes->verticalScrollBar()->setValue(sgLignes->RowCount() > 6 ? premiereVisible : 0);
        const bool renseignee = PremiereLigneRenseignee() && FormAcces() != fmVisualisation;
        ActionModifier->setEnabled(renseignee);
        ActionSupprimer->setEnabled(renseignee);
    } catch (std::exception& erreur) {
        GererErreur(erreur, -1, QStringLiteral("TfrmDetailJustifInventaire.initialiserGrille"), LogGrille);
    }
}

// Tells whether the grid holds a line by looking at the designation in row 1, so it must be called
// after the grid has been refilled.
bool TfrmDetailJustifInventaire::PremiereLigneRenseignee() const {
    return !sgLignes->Cells(ColDesignation, 1).isEmpty();
}

// Gives null when the row's hidden cell holds no number or a place outside the list. The pointer
// leads into m_lignes itself, so changes made through it are changes to the working list; do not
// keep it after the list is reloaded or resized.
TLignesJustif* TfrmDetailJustifInventaire::LigneCourante() {
    bool lu = false;
    const int index = sgLignes->Cells(ColIndex, sgLignes->Row()).toInt(&lu);
    return lu && index >= 0 && index < m_lignes.size() ? &m_lignes[index] : nullptr;
}

// Rows count from 1, so with four lines RowCount() is 5 and row 4 gets the focus.
void TfrmDetailJustifInventaire::SelectionnerDerniereLigne() {
    sgLignes->FocusCell(ColDesignation, sgLignes->RowCount() - 1);
}

// Tests the mode itself instead of relying on the action being disabled. The line's dialog
// receives this form.
void TfrmDetailJustifInventaire::ActionAjouterExecute() {
    if (FormAcces() == fmVisualisation)
        return;
    OuvrirDetail<TfrmDetailLigneJustifInventaire>(SuffixeLigne, fmAjout, this, fmAjout);
}

void TfrmDetailJustifInventaire::ActionModifierExecute() {
    if (FormAcces() == fmVisualisation || !PremiereLigneRenseignee())
        return;
    OuvrirDetail<TfrmDetailLigneJustifInventaire>(SuffixeLigne, fmModification, this, fmModification);
}

void TfrmDetailJustifInventaire::ActionSupprimerExecute() {
    if (FormAcces() == fmVisualisation || !PremiereLigneRenseignee())
        return;
    if (GetMessage(MessageConfirmation) != mrYes)
        return;
    TLignesJustif* ligne = LigneCourante();
    if (!ligne)
        return;
    // The line stays in the list with its mark, so that saving still knows about it and leaving
    // the dialog without saving changes nothing in the database.
    ligne->Etat = TEtatLigneJustif::Supprimee;
    // The selection stays at the same place, or on the last row when the last was deleted.
    initialiserGrille();
}

// Answers whether the lines may be written. It looks for stored lines that have disappeared since
// they were read, before anything is saved.
bool TfrmDetailJustifInventaire::ControlerEcran() {
    TdmInventaireAPPRO& module = *m_visu->Module();
    try {
        module.PurgerInventaires(0);
        // Lines with an identifier of 0 or less are passed over, since they have no stored
        // counterpart to look for. Those marked deleted are checked like the others.
        for (const TLignesJustif& ligne : std::as_const(m_lignes)) {
            if (ligne.Id <= 0 || module.ExisteInventaire(ligne.Id))
                continue;
            // Another user deleted a saved line: what is stored now replaces the changes.
            GetMessage(MessageConcurrence);
            sgLignes->setFocus();
            // Replaces the list that the loop is running through, so the method must return
            // without going on to the next line. The user's unsaved additions, changes and
            // deletions are dropped with the old list.
            m_lignes = module.LireLignes(m_compteId);
            initialiserGrille();
            return false;
        }
        return true;
    } catch (std::exception& erreur) {
        // A check that could not be made does not let the lines be written.
        GererErreur(erreur, -1, QStringLiteral("TfrmDetailJustifInventaire.ControlerEcran"), -1);
        return false;
    }
}

// Passes the complete list, deleted lines included: their Etat is what distinguishes them from the
// lines to keep.
void TfrmDetailJustifInventaire::modifier() {
    m_visu->Module()->EnregistrerLignes(m_lignes);
}

// Answering false keeps the dialog open. ControlerEcran reports its own failures, so the handler
// here covers the writing alone.
bool TfrmDetailJustifInventaire::Valider() {
    if (!ControlerEcran())
        return false;
    try {
        modifier();
        return true;
    } catch (std::exception& erreur) {
        // Rolled back by the module: the dialog stays open with the user's lines, to save again.
        GererErreur(erreur, -1, QStringLiteral("TfrmDetailJustifInventaire.modifier"), LogValidation);
        return false;
    }
}
