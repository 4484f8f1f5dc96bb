#pragma once

#include "CModeleDetail.h"

class QSpinBox;
class TCEdit;
class TfrmVisuBordereauGene;

// The attachment count of the list's current document, from 0 to 999. A save that fails is reported and
// the dialog stays open with the count typed.
class TfrmDetailBordereauGene : public TfrmCModeleDetail {
    Q_OBJECT
public:
    explicit TfrmDetailBordereauGene(TfrmVisuBordereauGene* visu, QWidget* parent = nullptr);

    TCEdit* EdDocument;
    QSpinBox* SpNbPJ;

protected:
    void initialiser() override;
    void modifier() override;
    bool Valider() override;

private:
    TfrmVisuBordereauGene* m_visu;
};
