/*
 * Fills a small form with a label and an amount, checks them, and writes them into the list held
 * by the calling window's module. OuvrirDetailPVdeCaisse sets the mode, then initialiser derives
 * m_index from it: -1 means a value to append, anything else is a position in ListeValeursActives.
 * Valider branches on that index, refreshes the caller's grid and disables the caller's print
 * button. The list is shared with the caller and changed in place, so the index must keep pointing
 * at the same value while the dialog is open.
 */
#include "DetailPVdeCaisse.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "LignesEnMemoire.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmPVCaisse.h"
#include "VisuPVdeCaisse.h"

#include <QFormLayout>

#include <memory>

namespace {

constexpr int AideValeurActive = 131;
constexpr int MessageLibelle = 570; // "Vous devez renseigner le libellé."
constexpr int MessageMontant = 571; // "Vous devez renseigner le montant."
constexpr int MessageMiseAJour = 249;
constexpr int LogValidation = 486;

} // namespace

TfrmDetailPVdeCaisse::TfrmDetailPVdeCaisse(TfrmVisuPVdeCaisse* appelant, QWidget* parent)
    : TfrmCModeleDetailAppliquer(parent), m_appelant(appelant) {
    setHelpContext(this, AideValeurActive);
    setFixedSize(480, 160);
    CedLibelle = new TCEdit;
    CedLibelle->setObjectName(QStringLiteral("CedLibelle"));
    CedLibelle->setMaxLength(30);
    CedLibelle->setFixedWidth(260);
    CedMontant = new TCEdit;
    CedMontant->setObjectName(QStringLiteral("CedMontant"));
    CedMontant->setTypeEdit(teCurrency);
    CedMontant->setDecimalCount(NbDecimales);
    CedMontant->setMaxLength(14);
    CedMontant->setAlignment(Qt::AlignRight);
    CedMontant->setFixedWidth(130);
    auto* disposition = new QFormLayout(PanelDetail);
    disposition->addRow(QStringLiteral("Libellé"), CedLibelle);
    disposition->addRow(QStringLiteral("Montant"), CedMontant);
}

// Reads FormAcces, so the mode must be set before the call. A modification with no selected row,
// where ValeurSelectionnee returns a negative index, falls back to an empty entry and is then
// appended by Valider.
void TfrmDetailPVdeCaisse::initialiser() {
    const bool ajout = FormAcces() == fmAjout;
    BtAppliquer->setDefault(ajout);
    btOk->setDefault(!ajout);
    m_index = ajout ? -1 : m_appelant->ValeurSelectionnee();
    if (m_index < 0) {
        CedLibelle->clear();
        CedMontant->SetValue(ArrondirMontant(NbDecimales, Montant()));
        return;
    }
    const TValeurActive& valeur = m_appelant->Module()->ListeValeursActives.at(m_index);
    CedLibelle->setText(valeur.Libelle());
    CedMontant->SetValue(valeur.Montant());
}

// Checks the label first, then the amount, and stops at the first failure with the focus on the
// field to correct. A label of spaces counts as empty; a zero or negative amount is refused.
bool TfrmDetailPVdeCaisse::ControlerEcran() {
    if (CedLibelle->text().trimmed().isEmpty()) {
        dmMain->GetMessage(MessageLibelle);
        CedLibelle->setFocus();
        return false;
    }
    if (!(CedMontant->GetValue() > Montant())) {
        dmMain->GetMessage(MessageMontant);
        CedMontant->setFocus();
        return false;
    }
    return true;
}

bool TfrmDetailPVdeCaisse::Valider() {
    if (!ControlerEcran())
        return false;
    try {
        QList<TValeurActive>& valeurs = m_appelant->Module()->ListeValeursActives;
        if (m_index < 0) {
            // The identifier 0 and the state Nouvelle mark a value that has no stored row yet.
            valeurs << TValeurActive(0, CedLibelle->text(), CedMontant->GetValue(), EtatLigne::Nouvelle);
            // The grid is refilled before the selection moves, because the new row does not exist
            // in it until then.
            m_appelant->RemplirGrilleValeursActives();
            m_appelant->SelectionnerDerniereValeur();
            // The fields are emptied for the next value; m_index stays at -1, so another
            // "Appliquer" appends again instead of changing the value just added.
            CedLibelle->clear();
            CedMontant->SetValue(ArrondirMontant(NbDecimales, Montant()));
        } else {
            // A reference into the list: the setters change the caller's value itself, not a copy.
            TValeurActive& valeur = valeurs[m_index];
            valeur.SetLibelle(CedLibelle->text());
            valeur.SetMontant(CedMontant->GetValue());
            m_appelant->RemplirGrilleValeursActives();
        }
        // Not stored until the count is saved: nothing to print until then.
        m_appelant->btEditer->setEnabled(false);
        return true;
    } catch (std::exception& erreur) {
        // The error is reported here and turned into false, so the caller of Valider sees a
        // refusal and no exception.
        dmMain->GererErreur(erreur, MessageMiseAJour, QStringLiteral("TfrmDetailPVdeCaisse.Valider"),
                            LogValidation);
        return false;
    }
}

void TfrmDetailPVdeCaisse::btAppliquerClick() {
    // Taking the focus away from the field being typed in ends its edit before the values are
    // read. After a success the focus returns to the label, ready for the next entry.
    BtAppliquer->setFocus();
    if (AppliquerSaisie())
        CedLibelle->setFocus();
}

void OuvrirDetailPVdeCaisse(const QString& caption, TFormAcces mode, TfrmVisuPVdeCaisse* appelant) {
    const auto dialogue = std::make_unique<TfrmDetailPVdeCaisse>(appelant);
    dialogue->setFormAcces(mode);
    dialogue->AppliquerFormAcces();
    dialogue->initialiser();
    dialogue->setWindowTitle(caption);
    dialogue->exec();
}
