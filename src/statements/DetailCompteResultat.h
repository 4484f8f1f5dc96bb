#pragma once

#include "CModeleDetailAppliquer.h"
#include "UdmCompteResultat.h"

class QLabel;
class TCEdit;
class TfrmVisuCompteResultat;

// The correction of one previous year's result amount: the current row of the list window, its
// amount entered (signed) and saved at once. "Appliquer" saves and walks on to the next row, and is
// offered only while there is one; OK saves and closes. A save that fails is reported and the dialog
// stays on its row with the amount typed.
class TfrmDetailCompteResultat : public TfrmCModeleDetailAppliquer {
    Q_OBJECT
public:
    explicit TfrmDetailCompteResultat(TfrmVisuCompteResultat* visu, QWidget* parent = nullptr);

    TCEdit* EdChargeProduit;
    TCEdit* CEdGroupe;
    TCEdit* CEdLigne;
    QLabel* LbResultat;
    TCEdit* EdResultat;

    void AppliquerFormAcces() override;
    void btAppliquerClick() override;

protected:
    void initialiser() override;
    void modifier() override;
    bool Valider() override;

private:
    TfrmVisuCompteResultat* m_visu;
    TResultat m_resultat;
};
