#pragma once

#include "CModeleDetailAppliquer.h"

// The detail form with an Editer button that closes it with OK so that the caller prints. Editer is the
// default button and is shown in every mode; Appliquer only in fmStandard. Any value the user changes in
// a typed edit or a combo disables Editer until the values are saved, so that nothing unsaved is printed.
class TfrmCModeleDetailEditer : public TfrmCModeleDetailAppliquer {
    Q_OBJECT
public:
    explicit TfrmCModeleDetailEditer(QWidget* parent = nullptr);

    TCButton* btEditer;

    void AppliquerFormAcces() override;
    // Saves; Editer comes back only when the values were saved.
    void btAppliquerClick() override;
    void btEditerClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SurveillerSaisies();

    bool m_saisiesSurveillees = false;
};
