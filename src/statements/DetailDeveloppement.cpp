/*
 * Provides what the balance development forms share: a header area, a grid of lines with add,
 * modify and delete actions, and a Next button, plus the base of the form that enters one line.
 * The last grid column must hold the line's place in the derived form's list, since selection and
 * deletion go through it. Derived classes fill the grid, mark deletions and save; this code
 * decides when they are called and checks write access first. The line form leaves checking and
 * storing to its subclasses and arranges the sequence around them.
 */
#include "DetailDeveloppement.h"

#include "AncrageBasDroite.h"
#include "BitBtn.h"
#include "CPanel.h"
#include "DraltStringGrid.h"
#include "UdmMain.h"

#include <QAction>
#include <QBoxLayout>

namespace {

constexpr int MessageSuppression = 477; // "Etes-vous sûr de vouloir supprimer cette opération ?"

} // namespace

TCEdit* ChampLecture(const char* nom, int largeur, bool montant) {
    // Amounts are limited to 14 characters, plain text to 100. The field is set up like an entry
    // field, then made read-only.
    TCEdit* edit = ChampSaisie(nom, montant ? teCurrency : teDefault, montant ? 14 : 100, largeur);
    edit->setCss(TCEdit::tpReadOnly);
    return edit;
}

TCEdit* ChampSaisie(const char* nom, TTypeEdit type, int longueur, int largeur) {
    auto* edit = new TCEdit;
    edit->setObjectName(QString::fromLatin1(nom));
    edit->setTypeEdit(type);
    edit->setMaxLength(longueur);
    edit->setFixedWidth(largeur);
    if (type != teDefault)
        edit->setAlignment(Qt::AlignRight);
    return edit;
}

// ---- The development form ---------------------------------------------------------------------------

TfrmDetailDeveloppement::TfrmDetailDeveloppement(const QList<TColonneAffichage>& colonnes, int hauteurLignes,
                                                 QWidget* parent)
    : TfrmCModeleDetail(parent) {
    pnLignes = new QWidget(this);
    pnLignes->setObjectName(QStringLiteral("pnLignes"));
    pnLignes->setMinimumHeight(hauteurLignes);
    // Inserts the lines between the first item of the inherited layout and the rest. The cast is
    // unchecked, so the base form's layout has to be a QBoxLayout.
    static_cast<QBoxLayout*>(layout())->insertWidget(1, pnLignes, 1);
    sgGrid = new TDraltStringGrid(pnLignes);
    sgGrid->setObjectName(QStringLiteral("sgGrid"));
    PreparerGrilleAffichage(*sgGrid, colonnes);
    // Starts from 22 pixels beyond the columns: widths of 60, 382, 105 and 105 give 674, and the
    // action buttons then begin at 692. Hidden columns add 0.
    int largeur = 22;
    for (const TColonneAffichage& colonne : colonnes)
        largeur += colonne.Largeur;
    sgGrid->setGeometry(8, 4, largeur, hauteurLignes - 40);
    const TActionsLignes actions =
        CreerActionsLignes(this, pnLignes, *sgGrid, QPoint(largeur + 18, 4), [this] { return Ecriture(); });
    ActionAjouter = actions.Ajouter;
    ActionModifier = actions.Modifier;
    ActionSupprimer = actions.Supprimer;
    connect(ActionAjouter, &QAction::triggered, this, [this] {
        if (Ecriture())
            ActionAjouterExecute();
    });
    connect(ActionModifier, &QAction::triggered, this, [this] {
        // Write access and selection are tested again on triggering, so the derived form is called
        // only with a real line selected.
        if (Ecriture() && PositionCourante() >= 0)
            ActionModifierExecute();
    });
    connect(ActionSupprimer, &QAction::triggered, this, &TfrmDetailDeveloppement::ActionSupprimerExecute);

    ctBoutonSuivant = new TCButton(PanelBouton);
    ctBoutonSuivant->setObjectName(QStringLiteral("ctBoutonSuivant"));
    ctBoutonSuivant->setTypeButton(tbSuivant);
    ctBoutonSuivant->resize(75, 25);
    AncrageBoutons()->Placer(ctBoutonSuivant, 216, HautBoutons);
    // Enter now triggers Next instead of OK, which suits working through a list of accounts.
    btOk->setDefault(false);
    ctBoutonSuivant->setDefault(true);
    setTabOrder(btAide, ctBoutonSuivant);
    connect(ctBoutonSuivant, &TBitBtn::OnClick, this, [this] { ctBoutonSuivantClick(); });
}

void TfrmDetailDeveloppement::AppliquerFormAcces() {
    TfrmCModeleDetail::AppliquerFormAcces();
    if (Ecriture())
        return;
    for (QAction* action : {ActionAjouter, ActionModifier, ActionSupprimer})
        action->setEnabled(false);
    ctBoutonSuivant->hide();
    // With Next hidden, Enter falls to the closing button when the form is read-only.
    btFermer->setDefault(true);
}

int TfrmDetailDeveloppement::PositionCourante() const {
    // An empty cell, as on a blank row, gives -1, which callers treat as no line selected.
    const QString position = sgGrid->Cells(sgGrid->ColCount() - 1, sgGrid->Row());
    return position.isEmpty() ? -1 : position.toInt();
}

void TfrmDetailDeveloppement::SelectionnerDerniereLigne() {
    sgGrid->FocusCell(0, sgGrid->RowCount() - 1);
}

void TfrmDetailDeveloppement::ActiverActionsLignes() {
    const bool ligne = PositionCourante() >= 0 && Ecriture();
    ActionModifier->setEnabled(ligne);
    ActionSupprimer->setEnabled(ligne);
}

void TfrmDetailDeveloppement::ActionSupprimerExecute() {
    const int position = PositionCourante();
    // The confirmation is tested last, so the user is not asked when there is no line or no write
    // access.
    if (!Ecriture() || position < 0 || dmMain->GetMessage(MessageSuppression) != mrYes)
        return;
    const int ligne = sgGrid->Row();
    // The derived form marks the line first, then the grid is rebuilt from its list; the other
    // order would leave the line on screen.
    SupprimerLigne(position);
    initialiserGrille();
    // The row number survives a deletion in the middle. If it has dropped, the deleted line was at
    // the bottom and the new last line is selected.
    if (sgGrid->Row() < ligne)
        SelectionnerDerniereLigne();
}

// ---- The form of one line ---------------------------------------------------------------------------

TfrmDetailLigneDeveloppement::TfrmDetailLigneDeveloppement(int aide, QWidget* parent)
    : TfrmCModeleDetailAppliquer(parent) {
    setFixedSize(600, 300);
    setHelpContext(this, aide);
    pnCompte = new TCPanel;
    pnCompte->setObjectName(QStringLiteral("pnCompte"));
    edNumeroCompte = ChampSaisie("edNumeroCompte", teDefault, 15, 100);
    edLibelleCompte = ChampSaisie("edLibelleCompte", teDefault, 100, 330);
    auto* compte = new QHBoxLayout(pnCompte);
    compte->addWidget(edNumeroCompte);
    compte->addWidget(edLibelleCompte);
    compte->addStretch();
    auto* disposition = new QVBoxLayout(PanelDetail);
    disposition->addWidget(pnCompte);
    // Left empty here: it receives the fields of the derived line form, below the account.
    m_disposition = new QVBoxLayout;
    disposition->addLayout(m_disposition);
    disposition->addStretch();
}

void TfrmDetailLigneDeveloppement::AppliquerFormAcces() {
    TfrmCModeleDetailAppliquer::AppliquerFormAcces();
    // When adding, Enter applies the line and leaves the form ready for another; otherwise Enter
    // is OK.
    BtAppliquer->setDefault(FormAcces() == fmAjout);
    btOk->setDefault(FormAcces() != fmAjout);
    // Called here and not in the constructor, so that the subclass's version runs, with the access
    // mode already known.
    initialiser();
    // The account is shown, not entered: the form opens on the line's first field.
    pnCompte->setCss(TCPanel::tpNormalDisabled);
}

// Nothing is stored unless the check passes. The access mode then chooses between a new line and a
// change to the current one.
bool TfrmDetailLigneDeveloppement::Valider() {
    if (!ControlerEcran())
        return false;
    if (FormAcces() == fmAjout)
        Ajouter();
    else
        modifier();
    return true;
}

void TfrmDetailLigneDeveloppement::btAppliquerClick() {
    if (!AppliquerSaisie())
        return;
    // Runs only after a successful save, so refused input stays on screen.
    initialiser();
    PremierChamp()->setFocus();
}

// Returns false so that a check can show its message, place the focus and refuse in a single
// return statement.
bool TfrmDetailLigneDeveloppement::Refuser(int message, QWidget* champ) {
    dmMain->GetMessage(message);
    champ->setFocus();
    return false;
}
