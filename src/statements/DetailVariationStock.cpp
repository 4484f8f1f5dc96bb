/*
 * Shows one row of a variation table, lets the user change its two variation amounts and checks
 * them against budget totals and the account balance. ChargerLigne copies the row into the fields
 * and remembers the starting amounts, which ControlerEcran needs to replace the row's share in the
 * totals given by the caller. The dialog itself leaves the table untouched:
 * OuvrirDetailVariationStock calls EnregistrerLigne after exec has returned mrOk, so a cancelled
 * entry changes nothing.
 */
#include "DetailVariationStock.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "GestionMessages.h"
#include "NombreCurrency.h"
#include "UdmMain.h"

#include <QFormLayout>

#include <memory>

namespace {

constexpr int AideDetailVariation = 322;
constexpr int LogMiseAJour = 437; // "Echec lors de la mise à jour des données."

// A signed amount that is displayed but cannot be edited; MontantSaisi is its editable
// counterpart. The row that receives the widget in the form layout gives it its parent.
TNombreCurrency* MontantLu(const char* nom) {
    auto* montant = new TNombreCurrency;
    montant->setObjectName(QString::fromLatin1(nom));
    montant->setSigne(true);
    montant->setEnabled(false);
    montant->setFixedWidth(150);
    return montant;
}

TNombreCurrency* MontantSaisi(const char* nom) {
    auto* montant = new TNombreCurrency;
    montant->setObjectName(QString::fromLatin1(nom));
    montant->setSigne(true);
    montant->setFixedWidth(150);
    return montant;
}

TCEdit* Lecture(const char* nom, int largeur) {
    auto* edit = new TCEdit;
    edit->setObjectName(QString::fromLatin1(nom));
    edit->setCss(TCEdit::tpReadOnly);
    edit->setFixedWidth(largeur);
    return edit;
}

} // namespace

// The table is kept by reference and the row by its index, so the table must outlive the dialog
// and its rows must not move meanwhile. The two totals are copied.
TfrmDetailVariationStock::TfrmDetailVariationStock(TTableVariations& table, int ligne,
                                                   const Montant& totalGeneral, const Montant& totalSpecial,
                                                   QWidget* parent)
    : TfrmCModeleDetail(parent), m_table(table), m_ligne(ligne), m_totalGeneral(totalGeneral),
      m_totalSpecial(totalSpecial) {
    setHelpContext(this, AideDetailVariation);
    setFixedSize(600, 330);
    EdCompte3 = Lecture("EdCompte3", 260);
    EdCompte6 = Lecture("EdCompte6", 120);
    Serv_Gen = MontantLu("Serv_Gen");
    Serv_Spe = MontantLu("Serv_Spe");
    SommeCpt3 = MontantLu("SommeCpt3");
    EG63M = MontantSaisi("EG63M");
    ES63M = MontantSaisi("ES63M");
    auto* disposition = new QFormLayout(PanelDetail);
    disposition->addRow(QStringLiteral("Compte de stock"), EdCompte3);
    disposition->addRow(QStringLiteral("Compte de variation"), EdCompte6);
    disposition->addRow(QStringLiteral("Dépenses budgétaires au service général"), Serv_Gen);
    disposition->addRow(QStringLiteral("Dépenses budgétaires au service spécial"), Serv_Spe);
    disposition->addRow(QStringLiteral("Solde"), SommeCpt3);
    disposition->addRow(QStringLiteral("Variation service général"), EG63M);
    disposition->addRow(QStringLiteral("Variation service spécial"), ES63M);
    // Comes last because it writes into the fields created above.
    ChargerLigne();
}

void TfrmDetailVariationStock::ChargerLigne() {
    const TLigneVariation& ligne = m_table.Ligne(m_ligne);
    EdCompte3->setText(ligne.Numero + QLatin1Char(' ') + ligne.Libelle);
    EdCompte6->setText(ligne.NumeroCompte6);
    EG63M->SetValue(ligne.EG63M);
    ES63M->SetValue(ligne.ES63M);
    // The starting amounts are kept apart from the fields, which the user is about to change.
    m_generaleInitiale = ligne.EG63M;
    m_specialeInitiale = ligne.ES63M;
    Serv_Gen->SetValue(ligne.ServGen);
    Serv_Spe->SetValue(ligne.ServSpe);
    SommeCpt3->SetValue(ligne.S3M);
}

void TfrmDetailVariationStock::EnregistrerLigne() {
    // Writes both amounts together, whether or not they changed.
    m_table.EcrireVariations(m_ligne, EG63M->GetValue(), ES63M->GetValue());
}

bool TfrmDetailVariationStock::ControlerEcran() {
    try {
        // The totals include this row as it was on opening, so its old amount is taken out before
        // the new one is added. With a total of 1000, a starting amount of 200 and an entry of
        // 350, the account would reach 350 + (1000 - 200) = 1150, and this is compared with the
        // budget total. Equality gives no warning.
        const Montant generale = EG63M->GetValue();
        const Montant speciale = ES63M->GetValue();
        // The 603x account's variations beyond its budget totals: a warning only.
        if (generale + (m_totalGeneral - m_generaleInitiale) > Serv_Gen->GetValue())
            AfficherMessage(
                QStringLiteral("Le montant total de la variation du service général ne devrait pas "
                               "être supérieur aux dépenses budgétaires"),
                mtWarning, mbOK);
        else if (speciale + (m_totalSpecial - m_specialeInitiale) > Serv_Spe->GetValue())
            AfficherMessage(
                QStringLiteral("Le montant total de la variation du service spécial ne devrait pas "
                               "être supérieur aux dépenses budgétaires"),
                mtWarning, mbOK);
        // Checked whatever the warnings: the account cannot vary by more than its balance.
        if (generale + speciale > SommeCpt3->GetValue()) {
            // The two amounts are refused as a sum, so neither is wrong by itself; the focus goes
            // to the first one. With a balance of 500, entries of 300 and 200 pass, while 300 and
            // 201 do not.
            EG63M->setFocus();
            AfficherMessage(
                QStringLiteral("La somme des variations ne peut être supérieur au solde du compte"),
                mtWarning, mbOK);
            return false;
        }
        return true;
    } catch (std::exception& erreur) {
        // A check that could not be made does not let the entry through.
        GererErreur(erreur, -1, QStringLiteral("TfrmDetailVariationStock.ControlerEcran"), -1);
        return false;
    }
}

void TfrmDetailVariationStock::btOkClick() {
    // The inherited handler runs first, so that the mrNone set below has the last word and keeps
    // the dialog open when the check refuses or an exception is raised.
    TfrmCModeleDetail::btOkClick();
    try {
        dmMain->StartTrans(true);
        if (!ControlerEcran())
            setModalResult(mrNone);
        // Also reached after a refusal: ControlerEcran reads fields and shows messages, so there
        // is nothing to undo and the transaction is simply ended.
        dmMain->CommitTrans();
    } catch (std::exception& erreur) {
        GererErreur(erreur, -1, QStringLiteral("TfrmDetailVariationStock.btOkClick"), LogMiseAJour);
        dmMain->RollbackTrans();
        // A failure is treated like a refusal: the dialog stays open with the amounts entered, and
        // the table is not written.
        setModalResult(mrNone);
    }
}

bool OuvrirDetailVariationStock(const QString& caption, TTableVariations& table, int ligne,
                                const Montant& totalGeneral, const Montant& totalSpecial) {
    // The form takes the row's values in its constructor, so the row must be up to date in the
    // table before this call.
    const auto detail = std::make_unique<TfrmDetailVariationStock>(table, ligne, totalGeneral, totalSpecial);
    detail->setFormAcces(fmModification);
    detail->AppliquerFormAcces();
    detail->setWindowTitle(caption);
    // Leaving by any way other than OK returns here, before the table is written.
    if (detail->exec() != mrOk)
        return false;
    detail->EnregistrerLigne();
    return true;
}
