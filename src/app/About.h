#pragma once

#include "CForm.h"

class QLabel;
class TBoutonOK;

// The about box: the product, its family and its version.
class TfrmAboutBox : public TCForm {
    Q_OBJECT
public:
    explicit TfrmAboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Comments;
    QLabel* Version;
    TBoutonOK* OKButton;

    void FormCreate();
};

TModalResult OuvrirAboutBox();
