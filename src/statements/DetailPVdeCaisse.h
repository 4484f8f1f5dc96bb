#pragma once

#include "CModeleDetailAppliquer.h"

class TCEdit;
class TfrmVisuPVdeCaisse;

// One active value of the cash and portfolio minutes, added to or changed in the entry dialog's working
// copy: nothing is stored until the count is saved there. "Appliquer" adds several values in a row.
class TfrmDetailPVdeCaisse : public TfrmCModeleDetailAppliquer {
    Q_OBJECT
public:
    explicit TfrmDetailPVdeCaisse(TfrmVisuPVdeCaisse* appelant, QWidget* parent = nullptr);

    TCEdit* CedLibelle;
    TCEdit* CedMontant;

    // An empty value to add, or the value of the caller's selected row to change.
    void initialiser() override;
    void btAppliquerClick() override;

protected:
    bool ControlerEcran() override;
    bool Valider() override;

private:
    TfrmVisuPVdeCaisse* m_appelant;
    int m_index = -1; // the value changed, in the caller's working copy
};

// Opens the value dialog modally on the caller's working copy: fmAjout adds, fmModification changes the
// selected value.
void OuvrirDetailPVdeCaisse(const QString& caption, TFormAcces mode, TfrmVisuPVdeCaisse* appelant);
