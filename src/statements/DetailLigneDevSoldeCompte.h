#pragma once

#include "DetailDeveloppement.h"

class TfrmDetailDevSoldeCompte;

// One operation of a balance development: its year of origin, its optional number, its text and its
// debit or credit.
class TfrmDetailLigneDevSoldeCompte : public TfrmDetailLigneDeveloppement {
    Q_OBJECT
public:
    explicit TfrmDetailLigneDevSoldeCompte(TfrmDetailDevSoldeCompte* developpement,
                                           QWidget* parent = nullptr);

    TCEdit* edExercice;
    TCEdit* edNumeroOperation;
    TCEdit* edDetailOperation;
    TCEdit* edDebit;
    TCEdit* edCredit;

protected:
    void initialiser() override;
    bool ControlerEcran() override;
    void Ajouter() override;
    void modifier() override;
    TCEdit* PremierChamp() const override { return edExercice; }

private:
    // An amount typed in one side empties the other.
    void MontantChange(TCEdit* modifie, TCEdit* autre);
    int Numero() const;

    TfrmDetailDevSoldeCompte* m_developpement;
    bool m_initialisation = false;
};
