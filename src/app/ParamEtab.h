#pragma once

#include "CModeleDetail.h"

class QDateEdit;
class QLineEdit;
class TCEdit;
class TdmParamEtab;
struct TParametresOrdanel;

// The dialog "Paramètres pour le ordanel": the values of the session establishment's year-end account
// that no ledger provides (inventory and development dates, the accounting agent's bond and nomination
// date, the occupied lodgings) and its SIRET number. The screen is filled at construction; OK checks the
// values, saves them in one transaction and refreshes the complete-edition list window when one is open.
class TfrmParamEtab : public TfrmCModeleDetail {
    Q_OBJECT
public:
    explicit TfrmParamEtab(QWidget* parent = nullptr);

    TCEdit* CedEtablissement;
    QDateEdit* dtpJustifInventaire;
    QDateEdit* dtpDevCpteTitre;
    QDateEdit* dtpNominAgentCpta;
    TCEdit* CedCautionnement;
    TCEdit* CedLogement;
    QLineEdit* edSiret;

    TdmParamEtab* Module() const { return m_dm; }

    // A SIRET number: 14 digits whose Luhn total (from the last digit, every second digit doubled, a
    // two-digit product counting as the sum of its digits) is a non-zero multiple of 10.
    static bool ControlerSiret(const QString& chiffres);

    // The digits of the SIRET field (the mask's blanks left out).
    QString ChiffresSiret() const;

protected:
    void initialiser() override;
    bool ControlerEcran() override;
    void modifier() override;
    bool Valider() override;

private:
    QDateEdit* CreerDate(const char* nom);
    TParametresOrdanel ValeursSaisies() const;
    // Reloads the complete-edition list windows, whose printed states the save may have changed.
    void RafraichirEditionComplete();

    TdmParamEtab* m_dm;
    bool m_enregistre = false;
};

// Shows the establishment settings modally in the access mode, captioned with the suffix.
TModalResult OuvrirParamEtab(const QString& suffixe, TFormAcces acces);
