#pragma once

#include "DetailDeveloppement.h"
#include "UdmEtatDevSoldeCompteTitre.h"

class TfrmVisuEtatDevSoldeCteTitres;

// The tickets in stock of one inactive-value account: each line a nature (kind and series), a count and a
// unit value (TfrmDetailTicketsDevSoldeCteTitres), their total equal to the account's debit balance to the
// cent. The form holds a transaction from its initialisation to the save, rolled back when it closes
// unsaved. "Suivant" saves and goes on to the list window's next account; a refused or failed save keeps
// the form on the account with what the user entered.
class TfrmDetailDevSoldeCteTitres : public TfrmDetailDeveloppement {
    Q_OBJECT
public:
    // The account is the module's IdCourant, a row of `visu`'s list (nullptr: no list to follow).
    TfrmDetailDevSoldeCteTitres(TdmEtatDevSoldeCompteTitre* module, TfrmVisuEtatDevSoldeCteTitres* visu,
                                QWidget* parent = nullptr);

    TCEdit* edNumero;
    TCEdit* edLibelle;
    TCEdit* edSoldeAJustifier;
    TCEdit* edTotalSaisi;

    QList<UdmEtatDevSoldeCompteTitre::TOperationDevTitre>& Lignes() { return m_lignes; }
    void initialiserGrille() override;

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
    // The debit balance of the current account.
    Montant SoldeAJustifier() const;

    TdmEtatDevSoldeCompteTitre* m_dm;
    TfrmVisuEtatDevSoldeCteTitres* m_visu;
    QList<UdmEtatDevSoldeCompteTitre::TOperationDevTitre> m_lignes;
    Montant m_total;
    bool m_enregistre = false;
};
