#pragma once

#include "CButton.h"
#include "CForm.h"
#include "UdmHistoFeuillet.h"

#include <QString>

class QLineEdit;
class QSpinBox;
class TCEdit;

// What a family's detail form says.
struct TTextesDetail {
    QString classe;         // "TfrmDetailHistoRecettes": the location of its log lines
    QString modification;   // the caption in mode 1
    QString visualisation;  // the caption in mode 2
    QString libelleNumero;  // "Ordre", "Mandat"
    QString nomNumero;      // "edNoOrdre", "edNoMandat"
    QString question;       // asked when the count changed since the list was read
    QString introuvable;    // said when the row is gone
    QString prefixeJournal; // "TAVO : ", "LURV : "
    int aide = 0;           // the topic of the help button
};

// The detail of a budget-sheet row, opened from the list in mode 1 (modification) or 2 (visualisation):
// its bordereau, number, imputation, reference and amount for display, and its attachment count, the
// only field a user with full rights may change. OK saves the count in one transaction (the data
// module's EnregistrerNbPieces); a refused save leaves the form open with OK disabled.
class TfrmDetailHistoFeuillet : public TCForm {
    Q_OBJECT
public:
    TfrmDetailHistoFeuillet(TdmHistoFeuillet& module, TTextesDetail textes, QWidget* parent = nullptr);

    QLineEdit* EdNoBordereau;
    QLineEdit* edNoOrdre;
    QLineEdit* edService;
    QLineEdit* edCompte;
    QLineEdit* edNatureOperation;
    TCEdit* edMontant;
    QSpinBox* seNbPieces;
    TCButton* btOK;
    TCButton* btCancel;
    TCButton* btHelp;

    // The caption and the fields of the mode; false for a mode that is neither 1 nor 2.
    bool DefinirMode(int mode);
    // Reads the row again and fills the fields: mrYes to show the form, anything else not to (the user
    // declined the changed values, or the row is gone).
    TModalResult AfficherValeurs();
    void btOKClick();

private:
    TdmHistoFeuillet& m_module;
    TTextesDetail m_textes;
};

// Opens the detail of the module's current row in `mode` for a family's form of class T; the form's modal
// result (mrOk after a saved correction), or mrCancel when it is not shown (no module, another mode, or
// the values were not shown).
template <class T> TModalResult OuvrirDetailFeuillet(TdmHistoFeuillet* module, int mode) {
    if (!module)
        return mrCancel;
    T detail(*module);
    if (!detail.DefinirMode(mode) || detail.AfficherValeurs() != mrYes)
        return mrCancel;
    return detail.exec();
}
