/*
 * Adds Appliquer to the bar and sends its click to the base form's ValiderSaisie without setting a
 * modal result, so a save leaves the dialog open. The button's design left is remembered, so that
 * a longer caption can widen it and anchor it again by its right edge.
 */
#include "CModeleDetailAppliquer.h"

#include "AncrageBasDroite.h"

#include <algorithm>

TfrmCModeleDetailAppliquer::TfrmCModeleDetailAppliquer(QWidget* parent) : TfrmCModeleDetail(parent) {
    BtAppliquer = new TBoutonAppliquer(PanelBouton);
    BtAppliquer->setObjectName(QStringLiteral("BtAppliquer"));
    BtAppliquer->resize(75, 25);
    PlacerAppliquer(216);
    BtAppliquer->setDefault(true);
    setTabOrder(btAide, BtAppliquer);
    connect(BtAppliquer, &TBitBtn::OnClick, this, &TfrmCModeleDetailAppliquer::btAppliquerClick);
}

void TfrmCModeleDetailAppliquer::PlacerAppliquer(int gauche) {
    m_gaucheAppliquer = gauche;
    AncrageBoutons()->Placer(BtAppliquer, gauche, HautBoutons);
}

void TfrmCModeleDetailAppliquer::LibellerAppliquer(const QString& libelle) {
    BtAppliquer->setText(libelle);
    // At left 216 and width 75 the right edge is 291; a caption that needs 100 moves the left to
    // 191. The button only grows: a shorter caption keeps the present width.
    const int droite = m_gaucheAppliquer + BtAppliquer->width();
    BtAppliquer->resize(std::max(BtAppliquer->width(), BtAppliquer->sizeHint().width()),
                        BtAppliquer->height());
    PlacerAppliquer(droite - BtAppliquer->width());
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
