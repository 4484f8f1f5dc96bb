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

    // Another caption for Appliquer (e.g. "Enregistrer"): the button widens to the left to show it whole,
    // its right edge kept beside the next button.
    void LibellerAppliquer(const QString& libelle);

    void AppliquerFormAcces() override;
    virtual void btAppliquerClick();

protected:
    // Valider, the dialog staying open; true when the values were saved.
    bool AppliquerSaisie();
    // Where Appliquer stands in the design's button bar.
    void PlacerAppliquer(int gauche);

private:
    int m_gaucheAppliquer = 0;
};
