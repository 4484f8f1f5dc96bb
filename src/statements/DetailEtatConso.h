#pragma once

#include "CModeleDetailAppliquer.h"
#include "UdmEtatConso.h"

class QDateEdit;
class TCComboBox;
class TCEdit;
class TfrmEtatConsommation;

// One period of occupation of a lodging: checked, then written at once in a journalled transaction of its
// own. OK writes and closes; "Appliquer" (when adding) writes and asks the list for a further entry. A
// refused check or a failed write keeps the dialog open with what was typed.
class TfrmDetailEtatConso : public TfrmCModeleDetailAppliquer {
    Q_OBJECT
public:
    explicit TfrmDetailEtatConso(TfrmEtatConsommation* liste, QWidget* parent = nullptr);

    TCEdit* CedNumero;
    TCEdit* CedNom;
    TCEdit* CedQualite;
    QDateEdit* dtpDebut;
    QDateEdit* dtpFin;
    TCEdit* CedMontant;
    TCComboBox* cbxNatConsess;
    TCEdit* CedAllocations;
    TCEdit* CedRemboursement;

    // The entry written (its identifier -1 when none was).
    const TConsommation& Consommation() const { return m_consommation; }
    // "Appliquer" wrote the entry: the list opens the dialog again for another one.
    bool SaisieSuivante() const { return m_suivante; }

    void btOkClick() override;
    void btAppliquerClick() override;
    bool ControlerEcran() override;

protected:
    void FormShow() override;

private:
    void initialiser() override;
    void cbxNatConsessChange();
    TConsommation Saisie() const;
    // Writes the entry through the list's module; false when it failed (reported, rolled back).
    bool Ecrire(const QString& emplacement);

    TfrmEtatConsommation* m_liste;
    TConsommation m_consommation;
    int m_id = 0; // the entry changed; 0 when adding
    bool m_suivante = false;
};

struct TResultatSaisieConso {
    int Identifiant = -1;
    bool Suivante = false;
};

// Opens the entry dialog on the list: fmAjout adds an entry, fmModification and fmVisualisation show the
// list's current row.
TResultatSaisieConso OuvrirDetailEtatConso(const QString& suffixe, TFormAcces acces,
                                           TfrmEtatConsommation* liste);
