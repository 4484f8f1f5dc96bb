#pragma once

#include "CModeleDetail.h"

class QRadioButton;
class QGroupBox;
class TdmAssistTableauImmo;

// "Edition du tableau des immobilisations": piece 10 printed empty ("Vide"), or filled ("Rempli") from the
// entry screen of its distribution. The dialog owns the module both use.
class TfrmChoixEditTableauImmo : public TfrmCModeleDetail {
    Q_OBJECT
public:
    explicit TfrmChoixEditTableauImmo(QWidget* parent = nullptr);

    QGroupBox* RgChoix;
    QRadioButton* RbVide;
    QRadioButton* RbRempli;

    TdmAssistTableauImmo* Module() const { return m_dm; }

protected:
    void initialiser() override;
    bool Valider() override;

private:
    void RgChoixClick();

    TdmAssistTableauImmo* m_dm;
};

void OuvrirChoixEditTableauImmo(const QString& suffixe);
