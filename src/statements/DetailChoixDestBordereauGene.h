#pragma once

#include "CModeleDetail.h"

class QButtonGroup;
class QRadioButton;
class TdmBordereauGene;

// "Impression du Bordereau Général": the copy to print, for the control authorities (cover and list) or
// for the judge of the accounts (all six pages); OK previews it.
class TfrmdetailChoixDestBordereauGene : public TfrmCModeleDetail {
    Q_OBJECT
public:
    explicit TfrmdetailChoixDestBordereauGene(TdmBordereauGene* module, QWidget* parent = nullptr);

    QButtonGroup* rgDestinataire;
    QRadioButton* rbAutorites;
    QRadioButton* rbJuge;

protected:
    bool Valider() override;

private:
    TdmBordereauGene* m_dm;
};
