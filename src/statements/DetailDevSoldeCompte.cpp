/*
 * Presents one account with its balance and edits the operations that justify it. The rows live in
 * m_lignes; the grid is rebuilt from them after a change and carries each row's place in that
 * list, which is how an action on a grid line finds its operation. Two signed balances are kept up
 * to date, that of the operations and that left to justify, and a save goes through only when they
 * are equal. Saving writes through the module, then updates the account in memory. Next does the
 * same, advances the module's IndexCourant and loads the following account into the same form.
 */
#include "DetailDevSoldeCompte.h"

#include "DetailLigneDevSoldeCompte.h"
#include "DraltStringGrid.h"
#include "GrilleAffichage.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <exception>

using namespace UdmEtatDevSoldeCompte;

namespace {

constexpr int AideDeveloppement = 1811;
constexpr int LogOuverture = 488;  // "Une erreur est survenue lors de l'ouverture de la fenêtre."
constexpr int LogGrille = 411;     // "Erreur lors du rafraîchissement de la grille."
constexpr int LogValidation = 486; // "Une erreur est survenue lors de la validation des données."
constexpr int MessageSolde = 510; // "Le solde des opérations saisies ne correspond pas au solde à justifier"

// Columns of the operations' grid: shown, then the operation's number, identifier and place in the list.
enum TColonne { cExercice, cOperation, cDebit, cCredit, cNumero, cIdentifiant, cPosition };
constexpr int LargeurExercice = 60;
constexpr int LargeurOperation = 382;
constexpr int LargeurOperationDefilee = 367; // room for the scroll bar from 7 rows on
constexpr int LargeurMontant = 105;
constexpr int LignesSansDefilement = 7;
constexpr int GaucheGrille = 8;
constexpr int HauteurLignes = 240;
constexpr int HautSoldes = 210;
constexpr int ColonneEtatListe = 4; // the list window's "A développer " column

// Both variants are right-aligned currency fields of 14 characters; they differ in whether the
// user can type in them.
TCEdit* ChampMontant(const char* nom, bool lecture) {
    return lecture ? ChampLecture(nom, LargeurMontant, true)
                   : ChampSaisie(nom, teCurrency, 14, LargeurMontant);
}

// Puts an amount in the debit field when it is positive or zero, its absolute value in the credit
// field otherwise.
void Repartir(const Montant& montant, TCEdit* debit, TCEdit* credit) {
    // With 120.50 the debit field gets 120.50 and the credit field 0; with -120.50 the debit field
    // gets 0 and the credit field 120.50.
    debit->SetValue(montant.estNegatif() ? Montant() : montant);
    credit->SetValue(montant.estNegatif() ? montant.valeurAbsolue() : Montant());
}

} // namespace

// The three columns of width 0 carry data for the code and not for the user. The place in the list
// must stay the last column, because PositionCourante reads it there.
TfrmDetailDevSoldeCompte::TfrmDetailDevSoldeCompte(TdmEtatDevSoldeCompte* module,
                                                   TDraltStringGrid* grilleListe, QWidget* parent)
    : TfrmDetailDeveloppement({{QStringLiteral("Exercice"), LargeurExercice, Qt::AlignHCenter},
                               {QStringLiteral("Opération"), LargeurOperation, Qt::AlignLeft},
                               {QStringLiteral("Débit"), LargeurMontant, Qt::AlignRight},
                               {QStringLiteral("Crédit"), LargeurMontant, Qt::AlignRight},
                               {QString(), 0, Qt::AlignLeft},
                               {QString(), 0, Qt::AlignLeft},
                               {QString(), 0, Qt::AlignLeft}},
                              HauteurLignes, parent),
      m_dm(module), m_grilleListe(grilleListe) {
    setFixedSize(790, 470);
    setHelpContext(this, AideDeveloppement);
    CreerCompte();
    auto* saisis = new QLabel(QStringLiteral("Solde des détails saisis"), pnLignes);
    saisis->setObjectName(QStringLiteral("lbSoldeDetail"));
    saisis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label ends at 8 + 434 = 442, ten pixels before the debit total, which starts at 8 + 2 +
    // 60 + 382 = 452 when the grid has no scroll bar.
    saisis->setGeometry(GaucheGrille, HautSoldes, LargeurExercice + LargeurOperation - 8, 22);
    edSoldeDetailDebit = ChampMontant("edSoldeDetailDebit", true);
    edSoldeDetailCredit = ChampMontant("edSoldeDetailCredit", true);
    edSoldeDetailDebit->setParent(pnLignes);
    edSoldeDetailCredit->setParent(pnLignes);
    saisis->setBuddy(edSoldeDetailDebit);
    // Must follow the creation of the fields and totals, since it fills them all.
    initialiser();
}

void TfrmDetailDevSoldeCompte::CreerCompte() {
    edNumero = ChampLecture("edNumero", 110);
    edLibelle = ChampLecture("edLibelle", 420);
    edDebit = ChampMontant("edDebit", true);
    edCredit = ChampMontant("edCredit", true);
    CedSoldeDebiteur = ChampMontant("CedSoldeDebiteur", true);
    CedSoldeCrediteur = ChampMontant("CedSoldeCrediteur", true);
    CedDebitBS = ChampMontant("CedDebitBS", false);
    CedCreditBS = ChampMontant("CedCreditBS", false);
    edSoldeJustifDebit = ChampMontant("edSoldeJustifDebit", true);
    edSoldeJustifCredit = ChampMontant("edSoldeJustifCredit", true);

    auto* grille = new QGridLayout(PanelDetail);
    grille->setContentsMargins(GaucheGrille, 6, 8, 4);
    grille->setVerticalSpacing(3);
    const auto libelle = [](const QString& texte, QWidget* champ) {
        auto* label = new QLabel(texte);
        label->setBuddy(champ);
        return label;
    };
    grille->addWidget(libelle(QStringLiteral("Compte"), edNumero), 0, 0);
    auto* compte = new QHBoxLayout;
    compte->addWidget(edNumero);
    compte->addWidget(edLibelle);
    compte->addStretch();
    grille->addLayout(compte, 0, 1, 1, 4);
    grille->addWidget(new QLabel(QStringLiteral("Débit")), 1, 1, Qt::AlignHCenter);
    grille->addWidget(new QLabel(QStringLiteral("Crédit")), 1, 2, Qt::AlignHCenter);
    grille->addWidget(libelle(QStringLiteral("Total du compte"), edDebit), 2, 0);
    grille->addWidget(edDebit, 2, 1);
    grille->addWidget(edCredit, 2, 2);
    grille->addWidget(libelle(QStringLiteral("Solde du compte"), CedSoldeDebiteur), 3, 0);
    grille->addWidget(CedSoldeDebiteur, 3, 1);
    grille->addWidget(CedSoldeCrediteur, 3, 2);
    grille->addWidget(libelle(QStringLiteral("Etat détaillé joint déjà calculé"), CedDebitBS), 4, 0);
    grille->addWidget(CedDebitBS, 4, 1);
    grille->addWidget(CedCreditBS, 4, 2);
    auto* justifier = libelle(QStringLiteral("Solde à justifier"), edSoldeJustifDebit);
    justifier->setStyleSheet(QStringLiteral("font-weight: bold"));
    grille->addWidget(justifier, 5, 0);
    grille->addWidget(edSoldeJustifDebit, 5, 1);
    grille->addWidget(edSoldeJustifCredit, 5, 2);
    grille->setColumnStretch(4, 1);
    grille->setRowStretch(6, 1);

    // textChanged is also emitted when the code sets a value, so EtatJointChange has to tell
    // typing from loading by itself. Each field passes itself first and the opposite side second.
    connect(CedDebitBS, &QLineEdit::textChanged, this, [this] { EtatJointChange(CedDebitBS, CedCreditBS); });
    connect(CedCreditBS, &QLineEdit::textChanged, this, [this] { EtatJointChange(CedCreditBS, CedDebitBS); });
}

void TfrmDetailDevSoldeCompte::initialiser() {
    // While this is set, EtatJointChange ignores the values loaded below. It is cleared after the
    // catch, so a failed load does not leave the fields unresponsive.
    m_initialisation = true;
    try {
        // Read first: the development's row is read again into the account.
        m_lignes = m_dm->LireDeveloppement();
        const TCompteDev& compte = m_dm->CompteCourant();
        // Clears the previous account's amounts first, as the form is reused by Next.
        for (TCEdit* montant :
             {edDebit, edCredit, CedSoldeDebiteur, CedSoldeCrediteur, CedDebitBS, CedCreditBS,
              edSoldeJustifDebit, edSoldeJustifCredit, edSoldeDetailDebit, edSoldeDetailCredit})
            montant->SetValue(Montant());
        edNumero->setText(compte.Numero);
        edLibelle->setText(compte.Libelle);
        edDebit->SetValue(compte.Debit);
        edCredit->SetValue(compte.Credit);
        // Debits of 1000 and credits of 1200 give -200, shown as 200 on the credit side. The
        // attached statement is netted the same way, so at most one of its two fields starts above
        // zero.
        Repartir(compte.Debit - compte.Credit, CedSoldeDebiteur, CedSoldeCrediteur);
        Repartir(compte.EtatJointDebit - compte.EtatJointCredit, CedDebitBS, CedCreditBS);
        edSoldeDetailDebit->SetValue(TdmTavoModIB::CalculerSolde(0, compte.DebitLignes, compte.CreditLignes));
        edSoldeDetailCredit->SetValue(
            TdmTavoModIB::CalculerSolde(1, compte.DebitLignes, compte.CreditLignes));
        initialiserGrille();
        // Called explicitly because the change handler is muted during loading; it needs the
        // account totals and the attached amounts already in their fields.
        CalculerSoldeAJustifier();
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailDevSoldeCompte.initialiser"), LogOuverture);
    }
    m_initialisation = false;
}

void TfrmDetailDevSoldeCompte::initialiserGrille() {
    try {
        // Noted before the grid is emptied, so that the selection can be put back near the same
        // row.
        const int ligneCourante = sgGrid->Row();
        sgGrid->Vider();
        m_totalDebit = Montant();
        m_totalCredit = Montant();
        int ligne = 0;
        for (int position = 0; position < m_lignes.size(); ++position) {
            const TOperationDev& operation = m_lignes.at(position);
            // A deleted operation stays in m_lignes, and is handed to the save with its state, but
            // is neither shown nor counted in the totals.
            if (operation.Etat == elSupprimee)
                continue;
            ++ligne;
            // Row 0 holds the headings, so the first operation goes to row 1 and the grid needs
            // one row more than there are operations.
            sgGrid->setRowCount(ligne + 1);
            sgGrid->setCells(cExercice, ligne, QString::number(operation.AnneeExercice));
            sgGrid->setCells(cOperation, ligne, operation.Libelle);
            sgGrid->setCells(cDebit, ligne, FormaterMontant(operation.Debit));
            sgGrid->setCells(cCredit, ligne, FormaterMontant(operation.Credit));
            sgGrid->setCells(cNumero, ligne, QString::number(operation.Numero));
            sgGrid->setCells(cIdentifiant, ligne, QString::number(operation.Identifiant));
            // Grid row and list place drift apart once something is deleted: if place 1 of 0, 1, 2
            // is deleted, rows 1 and 2 carry places 0 and 2.
            sgGrid->setCells(cPosition, ligne, QString::number(position));
            m_totalDebit += operation.Debit;
            m_totalCredit += operation.Credit;
        }
        // The row count includes the headings, so the narrower column applies from 8 rows, that is
        // 7 operations.
        const bool defilement = sgGrid->RowCount() >= LignesSansDefilement + 1;
        sgGrid->setColumnWidth(cOperation, defilement ? LargeurOperationDefilee : LargeurOperation);
        // The balance of the operations stands under their debit and credit columns.
        const int gauche = sgGrid->x() + 2 + sgGrid->columnWidth(cExercice) + sgGrid->columnWidth(cOperation);
        edSoldeDetailDebit->setGeometry(gauche, HautSoldes, LargeurMontant, 22);
        edSoldeDetailCredit->setGeometry(gauche + LargeurMontant, HautSoldes, LargeurMontant, 22);
        // If the last of 5 operations was selected and one is deleted, the row count falls to 5
        // and row 5 is brought back to 4. The clamp needs at least two rows, headings included,
        // even when there is no operation.
        sgGrid->FocusCell(cExercice, std::clamp(ligneCourante, 1, sgGrid->RowCount() - 1));
        // The first argument picks the side: 0 for the debit field, 1 for the credit field.
        edSoldeDetailDebit->SetValue(TdmTavoModIB::CalculerSolde(0, m_totalDebit, m_totalCredit));
        edSoldeDetailCredit->SetValue(TdmTavoModIB::CalculerSolde(1, m_totalDebit, m_totalCredit));
        // Comes after the selection is restored, because it looks at the current row to decide
        // whether there is something to modify or delete.
        ActiverActionsLignes();
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailDevSoldeCompte.initialiserGrille"),
                            LogGrille);
    }
}

void TfrmDetailDevSoldeCompte::CalculerSoldeAJustifier() {
    // Takes the attached statement off each side before netting. Debit 1000, credit 200 and an
    // attached debit of 300 give (1000 - 300) - (200 - 0) = 500, shown as a debit.
    const Montant solde =
        (edDebit->GetValue() - CedDebitBS->GetValue()) - (edCredit->GetValue() - CedCreditBS->GetValue());
    Repartir(solde, edSoldeJustifDebit, edSoldeJustifCredit);
}

void TfrmDetailDevSoldeCompte::EtatJointChange(TCEdit* modifie, TCEdit* autre) {
    if (m_initialisation)
        return;
    // The focus test limits the reset to the side being typed in. Typing 50 as a debit while the
    // credit holds 80 sets the credit to 0; that change calls this method again for the credit
    // field, which lacks the focus, so the debit is not erased in turn.
    if (modifie->hasFocus() && !modifie->GetValue().estNul() && !autre->GetValue().estNul())
        autre->SetValue(Montant());
    CalculerSoldeAJustifier();
}

void TfrmDetailDevSoldeCompte::ActionAjouterExecute() {
    // The line form receives this form as its owner and reaches the operations through Lignes().
    OuvrirDetail<TfrmDetailLigneDevSoldeCompte>(QStringLiteral("d'une opération de développement de solde"),
                                                fmAjout, this);
}

void TfrmDetailDevSoldeCompte::ActionModifierExecute() {
    OuvrirDetail<TfrmDetailLigneDevSoldeCompte>(QStringLiteral("d'une opération de développement de solde"),
                                                fmModification, this);
}

void TfrmDetailDevSoldeCompte::SupprimerLigne(int position) {
    // Marking instead of removing keeps the places stored in the grid valid and lets the save see
    // the deletion. The caller redraws the grid afterwards.
    m_lignes[position].Etat = elSupprimee;
}

bool TfrmDetailDevSoldeCompte::ControlerEcran() {
    try {
        // Provisional: the refusal path at the end puts it back to mrNone.
        setModalResult(mrOk);
        // Both sides are reduced to signed amounts, so a credit balance of 50 is -50 and cannot
        // match a debit of 50. The totals are those last written by initialiserGrille, which must
        // therefore run after a change to m_lignes.
        const Montant detail = edSoldeDetailDebit->GetValue() - edSoldeDetailCredit->GetValue();
        const Montant aJustifier = edSoldeJustifDebit->GetValue() - edSoldeJustifCredit->GetValue();
        if (detail == aJustifier)
            return true;
        dmMain->GetMessage(MessageSolde);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailDevSoldeCompte.ControlerEcran"),
                            LogValidation);
    }
    // Reached on a mismatch and after an exception alike; both keep the form open with the focus
    // on the operations.
    sgGrid->setFocus();
    setModalResult(mrNone);
    return false;
}

bool TfrmDetailDevSoldeCompte::Valider() {
    if (!ControlerEcran())
        return false;
    modifier();
    // modifier returns nothing and handles its own errors, so the outcome is passed through
    // m_enregistre.
    return m_enregistre;
}

void TfrmDetailDevSoldeCompte::modifier() {
    m_enregistre = false;
    // The rows are saved from a copy: a failed save leaves the user's rows, and their states, as they were.
    QList<TOperationDev> lignes = m_lignes;
    const Montant etatJointDebit = CedDebitBS->GetValue();
    const Montant etatJointCredit = CedCreditBS->GetValue();
    int developpement = 0;
    try {
        developpement = m_dm->EnregistrerDeveloppement(lignes, etatJointDebit, etatJointCredit);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailDevSoldeCompte.modifier"), LogValidation);
        // Cancels the mrOk set by ControlerEcran, which would otherwise let the form close on a
        // failed save.
        setModalResult(mrNone);
        return;
    }
    // Takes over the saved rows with whatever the module changed in them. From here on nothing is
    // touched unless the save succeeded, so the account in memory stays in step with what was
    // stored.
    m_lignes = lignes;
    TCompteDev& compte = m_dm->CompteCourant();
    compte.DeveloppementId = developpement;
    compte.EtatJointDebit = etatJointDebit;
    compte.EtatJointCredit = etatJointCredit;
    compte.DebitLignes = edSoldeDetailDebit->GetValue();
    compte.CreditLignes = edSoldeDetailCredit->GetValue();
    compte.Coherent = true;
    compte.Edite = false;
    m_enregistre = true;
}

void TfrmDetailDevSoldeCompte::ctBoutonSuivantClick() {
    // A refused or failed save stops here, before the index or the list window has moved.
    if (!ValiderSaisie(QStringLiteral("TfrmDetailDevSoldeCompte.ctBoutonSuivantClick")))
        return;
    // On the last account, index 4 of 5 for instance, there is nothing to go on to and the form
    // closes as with OK.
    if (m_dm->IndexCourant >= m_dm->Comptes.size() - 1) {
        setModalResult(mrOk);
        return;
    }
    // Undoes the mrOk left by the successful check, so the form stays open for the next account.
    setModalResult(mrNone);
    if (m_grilleListe) {
        // Empties the state cell of the account just saved before leaving its row. The grid and
        // the index each advance by one, which relies on the grid showing the accounts in the
        // order of Comptes.
        m_grilleListe->setCells(ColonneEtatListe, m_grilleListe->Row(), QString());
        m_grilleListe->FocusCell(0, m_grilleListe->Row() + 1);
    }
    // Must change before initialiser, which loads the account the module considers current.
    ++m_dm->IndexCourant;
    initialiser();
}
