#pragma once

#include "CModeleDetailEditer.h"
#include "Montant.h"
#include "TypeDefs.h"

#include <QList>
#include <QString>

class QTabWidget;
class TCEdit;
class TdmAssistTableauImmo;

// "Saisie des éléments du tableau des immobilisations": the balance of 2818 distributed over 2181 to 2184,
// the balance of 291 over 212 to 216 and 2181 to 2184, and the neutralised amortisation of 205, 212 to
// 216 and 2181 to 2184 (23 amounts saved together), with what remains to distribute; "Editer" prints
// piece 10 from what is saved. The screen works on its caller's module; only a user at full rights on
// "ActionTabImmobilisations" saves.
class TfrmSaisieTableauImmo : public TfrmCModeleDetailEditer {
    Q_OBJECT
public:
    explicit TfrmSaisieTableauImmo(TdmAssistTableauImmo* module, QWidget* parent = nullptr);

    QTabWidget* Onglets;
    TCEdit* CedSolde_A_2818;
    TCEdit* CedReste_A;
    TCEdit* CedSolde_D_291;
    TCEdit* CedReste_D;

    // The amount edit "CedMontant_" + kind + "_" + root (nullptr when the screen has none).
    TCEdit* Montant_(const QString& genre, const QString& racine) const;
    // The entered amounts, in the order of the form.
    const QList<TCEdit*>& Saisies() const { return m_saisies; }

    // Loads the saved distribution, the balances and the computed amortisation and depreciation.
    void Initialiser();

    // The edits' handlers: an entered "A" or "D" amount remembers its value when it takes the focus and
    // moves the remainder by what changed when it leaves it; a change recomputes the real amortisation.
    void CedMontantEnter(TCEdit* edit);
    void CedMontant_AExit(TCEdit* edit);
    void CedMontant_DExit(TCEdit* edit);
    void CedMontantChange(TCEdit* edit);

    void btOkClick() override;
    void btAppliquerClick() override;
    void Editer();

private:
    TCEdit* CreerMontant(QWidget* parent, const QString& nom, bool saisie);
    QWidget* OngletRepartition(const QString& genre, const QString& compte, TCEdit*& solde, TCEdit*& reste);
    QWidget* OngletNeutralises();
    bool RestesNuls() const;
    void CollecterRepartition();
    // Collects and saves in one transaction; a failure is reported, rolled back, and leaves the screen and
    // the amounts as they are: false then.
    bool Sauvegarder();

    TdmAssistTableauImmo* m_dm;
    TFormMode m_niveau = fmReadOnly;
    QList<TCEdit*> m_saisies;
    Montant m_valeurEntree;
};

// Opens the entry screen on the module, modally, with its caption.
void OuvrirSaisieTableauImmo(TdmAssistTableauImmo* module, const QString& caption);
