#pragma once

#include "CButton.h"
#include "CForm.h"
#include "UdmOrdresDePaiement.h"

class QLineEdit;
class QSpinBox;

// The detail of a manual payment of the payment orders, opened from their list in mode 1 (modification)
// or 2 (visualisation): its establishment, liaison account, bordereau, order, edition date, amount, payee
// and reference for display, and its attachment count, the only field a user with full rights may
// change. OK saves the count in one journalled transaction; a failure is reported and the form stays
// open with what was typed.
class TfrmDetailOrdreDePaiement : public TCForm {
    Q_OBJECT
public:
    TfrmDetailOrdreDePaiement(TdmOrdresDePaiement& module, int mode, QWidget* parent = nullptr);

    QLineEdit* edEtablissement;
    QLineEdit* edCompte;
    QLineEdit* edBordereau;
    QLineEdit* edOrdre;
    QLineEdit* edDate;
    QLineEdit* edMontant;
    QLineEdit* edDestinataire;
    QLineEdit* edReference;
    QSpinBox* seNbPiecesJointes;
    TCButton* btOK;
    TCButton* btAnnuler;
    TCButton* btAide;

    // Fills the fields from the payment read (TdmOrdresDePaiement::DefinirRequeteEcranDetail).
    void AfficherValeurs();
    void btOKClick();

private:
    TdmOrdresDePaiement& m_module;
};

// Shows the detail of the payment in mode 1 (modification) or 2 (visualisation); mrOk after a saved
// correction, mrCancel otherwise. A payment that can no longer be read is said gone and not shown.
TModalResult OuvrirDetailOrdreDePaiement(TdmOrdresDePaiement* module, int mode, int paiement);
