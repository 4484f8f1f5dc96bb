#pragma once

#include "CForm.h"

#include <QSqlQuery>

class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TCComboBox;

// The choice of an establishment among those the session user may open: the agency first, then by
// identifier. OK loads the chosen one as the session establishment, unless another user works on its
// group.
class TfrmSelectEtab : public TCForm {
    Q_OBJECT
public:
    explicit TfrmSelectEtab(QWidget* parent = nullptr);

    QSqlQuery qrSelectEtab;
    TCComboBox* cbListeEtab;
    TBoutonOK* btOK;
    TBoutonAnnuler* btCancel;
    TBoutonAide* btHelp;

    void cbListeEtabChange();
    void btOKClick();
};

TModalResult OuvrirSelectEtab();
