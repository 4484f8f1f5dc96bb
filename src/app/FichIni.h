#pragma once

#include "CForm.h"

class TBitBtn;
class TBoutonAnnuler;
class TBoutonOK;
class TCEdit;

// The first-start dialog: where the INI file of the last user name goes.
class TfrmFichIni : public TCForm {
    Q_OBJECT
public:
    explicit TfrmFichIni(QWidget* parent = nullptr);

    TCEdit* cedNom;
    TBitBtn* BitBtnFich;
    TBoutonOK* btOK;
    TBoutonAnnuler* btAnnuler;

    // The save dialog that picks the file; the chosen name, expanded to a full path, goes to cedNom.
    void BitBtnFichClick();
};

// Shows the dialog with `chemin` and reads the path back into it (also after Cancel).
TModalResult OuvrirFichIni(QString& chemin);
