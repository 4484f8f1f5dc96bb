/*
 * Edits the ticket lines that make up an account's stock and accepts them only when their total
 * equals the account's debit balance. The account is found through the module's IdCourant; its
 * lines are loaded into m_lignes, and initialiserGrille derives both the grid and m_total from
 * them. Changes therefore have to be followed by a redraw before the check in ControlerEcran means
 * anything. Valider chains the check and the save. Next also refreshes the list window, lets it
 * choose the following row and reloads the form from that row's identifier.
 */
#include "DetailDevSoldeCteTitres.h"

#include "DetailTicketsDevSoldeCteTitres.h"
#include "DraltStringGrid.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "VisuEtatDevSoldeCteTitres.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>

#include <algorithm>
#include <exception>

using namespace UdmEtatDevSoldeCompteTitre;

namespace {

constexpr int AideDeveloppement = 1911;
constexpr int LogOuverture = 488;  // "Une erreur est survenue lors de l'ouverture de la fenêtre."
constexpr int LogGrille = 411;     // "Erreur lors du rafraîchissement de la grille."
constexpr int LogValidation = 486; // "Une erreur est survenue lors de la validation des données."
constexpr int MessageSolde = 510; // "Le solde des opérations saisies ne correspond pas au solde à justifier"

// Columns of the tickets' grid: shown, then the line's identifier and its place in the list.
enum TColonne { cNature, cNombre, cValeur, cMontant, cIdentifiant, cPosition };
constexpr int LargeurNature = 230;
constexpr int LargeurNatureDefilee = 215; // room for the scroll bar from 7 rows on
constexpr int LargeurNombre = 60;
constexpr int LargeurMontant = 105;
constexpr int LignesSansDefilement = 7;
constexpr int HauteurLignes = 270;
constexpr int HautTotal = 240;

} // namespace

// The last two columns have no width and hold the identifier and the place in m_lignes;
// PositionCourante depends on the place being the last one.
TfrmDetailDevSoldeCteTitres::TfrmDetailDevSoldeCteTitres(TdmEtatDevSoldeCompteTitre* module,
                                                         TfrmVisuEtatDevSoldeCteTitres* visu, QWidget* parent)
    : TfrmDetailDeveloppement({{QStringLiteral("Nature"), LargeurNature, Qt::AlignLeft},
                               {QStringLiteral("Nombre"), LargeurNombre, Qt::AlignRight},
                               {QStringLiteral("Valeur unitaire"), LargeurMontant, Qt::AlignRight},
                               {QStringLiteral("Montant"), LargeurMontant, Qt::AlignRight},
                               {QString(), 0, Qt::AlignLeft},
                               {QString(), 0, Qt::AlignLeft}},
                              HauteurLignes, parent),
      m_dm(module), m_visu(visu) {
    setFixedSize(660, 400);
    setHelpContext(this, AideDeveloppement);
    edNumero = ChampLecture("edNumero", 110);
    edLibelle = ChampLecture("edLibelle", 400);
    edSoldeAJustifier = ChampLecture("edSoldeAJustifier", LargeurMontant, true);
    auto* compte = new QHBoxLayout;
    compte->addWidget(edNumero);
    compte->addWidget(edLibelle);
    compte->addStretch();
    auto* champs = new QFormLayout(PanelDetail);
    champs->addRow(QStringLiteral("Compte"), compte);
    champs->addRow(QStringLiteral("Solde à justifier"), edSoldeAJustifier);

    auto* saisi = new QLabel(QStringLiteral("Total saisi"), pnLignes);
    saisi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    saisi->setGeometry(8, HautTotal, LargeurNature + LargeurNombre + LargeurMontant - 8, 22);
    edTotalSaisi = ChampLecture("edTotalSaisi", LargeurMontant, true);
    edTotalSaisi->setParent(pnLignes);
    saisi->setBuddy(edTotalSaisi);

    // Needs the fields and the total created above.
    initialiser();
}

Montant TfrmDetailDevSoldeCteTitres::SoldeAJustifier() const {
    const TLigneListe* ligne = m_dm->Ligne(m_dm->IdCourant);
    // Gives zero when the module has no row for the current identifier; otherwise 0 asks for the
    // debit side of the balance.
    return ligne ? TdmTavoModIB::CalculerSolde(0, ligne->Debit, ligne->Credit) : Montant();
}

void TfrmDetailDevSoldeCteTitres::initialiser() {
    try {
        const TLigneListe* ligne = m_dm->Ligne(m_dm->IdCourant);
        edNumero->setText(ligne ? ligne->Numero : QString());
        edLibelle->setText(ligne ? ligne->Libelle : QString());
        // Replaces the lines of the account shown before, and has to come before the grid is built
        // from them.
        m_lignes = m_dm->LireTickets();
        initialiserGrille();
        edSoldeAJustifier->SetValue(SoldeAJustifier());
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailDevSoldeCteTitres.initialiser"),
                            LogOuverture);
    }
}

void TfrmDetailDevSoldeCteTitres::initialiserGrille() {
    try {
        const int ligneCourante = sgGrid->Row();
        sgGrid->Vider();
        // Restarted at each redraw: the total is summed again from the lines and not adjusted by
        // additions or deletions.
        m_total = Montant();
        int ligne = 0;
        for (int position = 0; position < m_lignes.size(); ++position) {
            const TOperationDevTitre& ticket = m_lignes.at(position);
            // Deleted tickets remain in the list for the save, but leave the grid and the total.
            if (ticket.Etat == elSupprimee)
                continue;
            ++ligne;
            sgGrid->setRowCount(ligne + 1);
            sgGrid->setCells(cNature, ligne, ticket.Nature);
            sgGrid->setCells(cNombre, ligne, QString::number(ticket.Nombre));
            sgGrid->setCells(cValeur, ligne, FormaterMontant(ticket.ValeurUnitaire));
            sgGrid->setCells(cMontant, ligne, FormaterMontant(ticket.Montant_));
            sgGrid->setCells(cIdentifiant, ligne, QString::number(ticket.Identifiant));
            // The place in m_lignes, not the grid row, identifies the ticket, as deleted ones make
            // the two differ.
            sgGrid->setCells(cPosition, ligne, QString::number(position));
            m_total += ticket.Montant_;
        }
        // Eight rows are the headings and 7 tickets. The 15 pixels taken from the first column
        // then leave room for the scroll bar, and the total below shifts left by as much.
        sgGrid->setColumnWidth(cNature, sgGrid->RowCount() >= LignesSansDefilement + 1 ? LargeurNatureDefilee
                                                                                       : LargeurNature);
        // The total stands under the amounts.
        edTotalSaisi->setGeometry(sgGrid->x() + 2 + sgGrid->columnWidth(cNature) + LargeurNombre +
                                      LargeurMontant,
                                  HautTotal, LargeurMontant, 22);
        // Keeps the selection on the same row number, or on the last row if the grid has become
        // shorter. Row 0 is the headings, and the bounds are valid only with two rows or more.
        sgGrid->FocusCell(cNature, std::clamp(ligneCourante, 1, sgGrid->RowCount() - 1));
        edTotalSaisi->SetValue(m_total);
        ActiverActionsLignes();
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailDevSoldeCteTitres.initialiserGrille"),
                            LogGrille);
    }
}

void TfrmDetailDevSoldeCteTitres::ActionAjouterExecute() {
    OuvrirDetail<TfrmDetailTicketsDevSoldeCteTitres>(
        QStringLiteral("d'une opération de développement de solde"), fmAjout, this);
}

void TfrmDetailDevSoldeCteTitres::ActionModifierExecute() {
    OuvrirDetail<TfrmDetailTicketsDevSoldeCteTitres>(
        QStringLiteral("d'une opération de développement de solde"), fmModification, this);
}

void TfrmDetailDevSoldeCteTitres::SupprimerLigne(int position) {
    // The ticket is only marked, so the other places held by the grid stay right; the redraw that
    // follows updates m_total.
    m_lignes[position].Etat = elSupprimee;
}

bool TfrmDetailDevSoldeCteTitres::ControlerEcran() {
    // A check that fails with an error stops the save.
    try {
        // The comparison is exact: lines of 150.00 and 50.00 pass for a balance of 200.00, not for
        // 200.01. It uses the computed total and not the displayed field.
        if (m_total == SoldeAJustifier()) {
            setModalResult(mrOk);
            return true;
        }
        dmMain->GetMessage(MessageSolde);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailDevSoldeCteTitres.ControlerEcran"),
                            LogValidation);
    }
    // Common to a mismatch and to an error during the check: the form stays open, ready for the
    // lines to be corrected.
    sgGrid->setFocus();
    setModalResult(mrNone);
    return false;
}

bool TfrmDetailDevSoldeCteTitres::Valider() {
    if (!ControlerEcran())
        return false;
    modifier();
    // The save reports its own errors, and this flag tells the caller whether it went through.
    return m_enregistre;
}

void TfrmDetailDevSoldeCteTitres::modifier() {
    m_enregistre = false;
    // Saved from a copy: a failed save leaves the user's lines, and their states, as they were.
    QList<TOperationDevTitre> lignes = m_lignes;
    try {
        m_dm->EnregistrerDeveloppement(lignes);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailDevSoldeCteTitres.modifier"),
                            LogValidation);
        // The check had set mrOk; without this reset the form could close although nothing was
        // saved.
        setModalResult(mrNone);
        return;
    }
    // Only after success are the lines replaced by the copy, with whatever the save changed in
    // them.
    m_lignes = lignes;
    m_enregistre = true;
}

void TfrmDetailDevSoldeCteTitres::ctBoutonSuivantClick() {
    if (!ValiderSaisie(QStringLiteral("TfrmDetailDevSoldeCteTitres.ctBoutonSuivantClick")))
        return;
    // Without a list window there is no next account, so Next behaves like OK.
    if (!m_visu) {
        setModalResult(mrOk);
        return;
    }
    // Refreshes the list after the save and before moving, passing the account just saved so that
    // the move starts from it.
    m_visu->RefreshData(m_dm->IdCourant);
    if (!m_visu->LigneSuivante()) {
        setModalResult(mrOk);
        return;
    }
    setModalResult(mrNone);
    // The module must point to the new row before initialiser, which reads the account and its
    // tickets through IdCourant.
    m_dm->IdCourant = m_visu->GetIdCourant();
    initialiser();
}
