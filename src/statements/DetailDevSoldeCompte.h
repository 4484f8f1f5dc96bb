#pragma once

#include "DetailDeveloppement.h"
#include "UdmEtatDevSoldeCompte.h"

// The development of one account's balance: the account and its balance, the detailed statement already
// attached to it ("Etat détaillé joint déjà calculé"), the balance left to justify, and the operations
// that make it up, entered one by one (TfrmDetailLigneDevSoldeCompte) and saved together. The operations'
// balance must equal the balance to justify to the cent. "Suivant" saves and goes on to the next account
// of the list window; a refused or failed save keeps the form on the account with what the user entered.
class TfrmDetailDevSoldeCompte : public TfrmDetailDeveloppement {
    Q_OBJECT
public:
    // The current account is the module's IndexCourant; `grilleListe`, the list window's grid, follows
    // "Suivant" (nullptr: no list to follow).
    TfrmDetailDevSoldeCompte(TdmEtatDevSoldeCompte* module, TDraltStringGrid* grilleListe,
                             QWidget* parent = nullptr);

    TCEdit* edNumero;
    TCEdit* edLibelle;
    TCEdit* edDebit;
    TCEdit* edCredit;
    TCEdit* CedSoldeDebiteur;
    TCEdit* CedSoldeCrediteur;
    TCEdit* CedDebitBS;
    TCEdit* CedCreditBS;
    TCEdit* edSoldeJustifDebit;
    TCEdit* edSoldeJustifCredit;
    TCEdit* edSoldeDetailDebit;
    TCEdit* edSoldeDetailCredit;

    // The operations of the account, as entered; the grid shows those not deleted.
    QList<UdmEtatDevSoldeCompte::TOperationDev>& Lignes() { return m_lignes; }
    const TCompteDev& Compte() const { return m_dm->CompteCourant(); }

    void initialiserGrille() override;
    void CalculerSoldeAJustifier();

protected:
    void initialiser() override;
    bool ControlerEcran() override;
    void modifier() override;
    bool Valider() override;
    void ActionAjouterExecute() override;
    void ActionModifierExecute() override;
    void SupprimerLigne(int position) override;
    void ctBoutonSuivantClick() override;

private:
    void CreerCompte();
    // A change of the attached debit (or credit): the other side goes to 0 while the user types in it.
    void EtatJointChange(TCEdit* modifie, TCEdit* autre);

    TdmEtatDevSoldeCompte* m_dm;
    TDraltStringGrid* m_grilleListe;
    QList<UdmEtatDevSoldeCompte::TOperationDev> m_lignes;
    Montant m_totalDebit;
    Montant m_totalCredit;
    bool m_enregistre = false;
    bool m_initialisation = false;
};
