#pragma once

#include "CForm.h"
#include "UdmEtatModifications.h"

#include <memory>

class QGroupBox;
class QRadioButton;
class TBitBtn;

// The dialog of the statement of budget modifications: the layout ("par DBM" or "par DBM et type
// d'opération"), then OK prints the statement and closes the dialog. A failure while the statement is
// built is reported and the dialog is left.
class TfrmEtatModifications : public TCForm {
    Q_OBJECT
public:
    explicit TfrmEtatModifications(QWidget* parent = nullptr);
    ~TfrmEtatModifications() override;

    TdmEtatModifications& Module() { return *m_module; }
    // Some operation line concerns the establishment's services.
    bool ExisteModifications();

    QGroupBox* rgEtat;
    QRadioButton* rbParDBM;
    QRadioButton* rbParType;
    TBitBtn* btnOK;
    TBitBtn* btnAnnuler;
    TBitBtn* btnAide;

    void btnOKClick();

private:
    std::unique_ptr<TdmEtatModifications> m_module;
};

// Opens the dialog when the establishment has modifications to print, and answers its modal result;
// otherwise tells the user so and answers -1. A database failure is reported; -1 then.
int OuvrirEtatModifications();
