#pragma once

#include "CModeleDetail.h"
#include "UBoutonsKelm.h"

// The detail form with an Appliquer button that saves without closing; Appliquer is the default button
// and is shown only when creating.
class TfrmCModeleDetailAppliquer : public TfrmCModeleDetail {
    Q_OBJECT
public:
    explicit TfrmCModeleDetailAppliquer(QWidget* parent = nullptr);

    TBoutonAppliquer* BtAppliquer;

    void AppliquerFormAcces() override;
    virtual void btAppliquerClick();

protected:
    // Valider, the dialog staying open; true when the values were saved.
    bool AppliquerSaisie();
};
