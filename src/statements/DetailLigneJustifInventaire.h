#pragma once

#include "CModeleDetailAppliquer.h"
#include "UdmInventaireAppro.h"

class QGroupBox;
class QRadioButton;
class TCEdit;
class TfrmDetailJustifInventaire;

// One inventory line of the account being justified: a designation and its remark, then either a value
// justified outside the application ("Justifié hors Kelm") or a quantity at a unit value ("A justifier
// dans Kelm"). Accepted lines go to the account dialog's list, which writes them; the lines of an
// account never total more than its balance. "Appliquer" (creation only) keeps the dialog open for the
// next line.
class TfrmDetailLigneJustifInventaire : public TfrmCModeleDetailAppliquer {
    Q_OBJECT
public:
    TfrmDetailLigneJustifInventaire(TfrmDetailJustifInventaire* justification, TFormAcces mode,
                                    QWidget* parent = nullptr);

    TCEdit* EdCompte;
    TCEdit* EdLibelle;
    TCEdit* CedDesignation;
    TCEdit* CedObservations;
    QGroupBox* rgJustif;
    QRadioButton* rbHorsKelm;
    QRadioButton* rbDansKelm;
    QGroupBox* gbHorsKelm;
    TCEdit* CedValeurGlobale;
    QGroupBox* gbDansKelm;
    TCEdit* CedUnite;
    TCEdit* CedQuantite;
    TCEdit* CedValeurUnitaire;
    TCEdit* CedValeurTotale;

    void btAppliquerClick() override;

protected:
    void initialiser() override;
    void ActiverControles() override;
    bool ControlerEcran() override;
    void Ajouter() override;
    void modifier() override;
    bool Valider() override;
    void FormActivate() override;

private:
    // The choice changed by the user: the values start again from nothing.
    void rgJustifClick();
    void CalculerValeurTotale();
    void Choisir(bool horsKelm);
    bool HorsKelm() const;
    // The line as the fields give it.
    TLignesJustif LigneSaisie() const;

    TfrmDetailJustifInventaire* m_justification;
    TFormAcces m_mode;
    Montant m_ancienneValeur; // the line's value before the change; 0 for a new line
    // Quantity by unit value to the ten-thousandth: the box shows it rounded to the session's decimals.
    Montant m_valeurTotale;
};
