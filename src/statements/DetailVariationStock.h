#pragma once

#include "CModeleDetail.h"
#include "UdmCalculVariation.h"

class TCEdit;
class TNombreCurrency;

// The variations of one class 3 account for general and special services, beside its 603x account's
// budget totals and its balance. Exceeding a budget total only warns; variations that add up to more than
// the account's balance are refused. The row is written into the table once the form closes with OK.
class TfrmDetailVariationStock : public TfrmCModeleDetail {
    Q_OBJECT
public:
    // `totalGeneral` and `totalSpecial`: what the variations of the row's 603x account add up to now.
    TfrmDetailVariationStock(TTableVariations& table, int ligne, const Montant& totalGeneral,
                             const Montant& totalSpecial, QWidget* parent = nullptr);

    TCEdit* EdCompte3;
    TCEdit* EdCompte6;
    TNombreCurrency* Serv_Gen;
    TNombreCurrency* Serv_Spe;
    TNombreCurrency* SommeCpt3;
    TNombreCurrency* EG63M;
    TNombreCurrency* ES63M;

    void btOkClick() override;
    // The two amounts entered into the row.
    void EnregistrerLigne();

protected:
    bool ControlerEcran() override;
    bool Valider() override { return true; }

private:
    void ChargerLigne();

    TTableVariations& m_table;
    int m_ligne;
    Montant m_totalGeneral;
    Montant m_totalSpecial;
    Montant m_generaleInitiale;
    Montant m_specialeInitiale;
};

// Shows the entry of the table's row modally; true when it closed with OK, the row then written.
bool OuvrirDetailVariationStock(const QString& caption, TTableVariations& table, int ligne,
                                const Montant& totalGeneral, const Montant& totalSpecial);
