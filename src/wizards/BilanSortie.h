#pragma once

#include "CForm.h"

class QGroupBox;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TCButton;
class TCEdit;
class TFolderDialog;

// "Transfert des bilans de sortie": the folder where the exit balances' package goes (proposed under the
// export root, "TRANSF/<id>/BILANSRT"). OK checks the folder (absolute, created on request, writable, not
// inside the transfer's own working folder, which is removed at its end) and keeps the dialog open on a
// refusal; otherwise the package is written and the dialog closes, whatever the outcome.
class TFrmBilanSortie : public TCForm {
    Q_OBJECT
public:
    explicit TFrmBilanSortie(QWidget* parent = nullptr);

    QGroupBox* gbDossier;
    TCEdit* edRepertoire;
    TCButton* btParcourir;
    TBoutonOK* btOK;
    TBoutonAnnuler* btAnnuler;
    TBoutonAide* BoutonAide;
    TFolderDialog* fdRepCG;

    void btParcourirClick();
    void btOKClick();
    bool ControlerDossier();
    // Writes the package for a user with full rights on the transfer (message 878 otherwise, or when there
    // is no balance any more) and says how it went.
    void Executer();
};

// Shows the dialog modally with the caption; its modal result.
TModalResult OuvrirBilanSortie(const QString& caption);
