#include "CModeleDetailAppliquer.h"

#include "AncrageBasDroite.h"

TfrmCModeleDetailAppliquer::TfrmCModeleDetailAppliquer(QWidget* parent) : TfrmCModeleDetail(parent) {
    BtAppliquer = new TBoutonAppliquer(PanelBouton);
    BtAppliquer->setObjectName(QStringLiteral("BtAppliquer"));
    BtAppliquer->resize(75, 25);
    AncrageBoutons()->Placer(BtAppliquer, 216, HautBoutons);
    BtAppliquer->setDefault(true);
    setTabOrder(btAide, BtAppliquer);
    connect(BtAppliquer, &TBitBtn::OnClick, this, &TfrmCModeleDetailAppliquer::btAppliquerClick);
}

void TfrmCModeleDetailAppliquer::AppliquerFormAcces() {
    TfrmCModeleDetail::AppliquerFormAcces();
    BtAppliquer->setVisible(FormAcces() == fmAjout);
}

void TfrmCModeleDetailAppliquer::btAppliquerClick() {
    AppliquerSaisie();
}

bool TfrmCModeleDetailAppliquer::AppliquerSaisie() {
    return ValiderSaisie(QStringLiteral("TfrmCModeleDetailAppliquer.btAppliquerClick"));
}
