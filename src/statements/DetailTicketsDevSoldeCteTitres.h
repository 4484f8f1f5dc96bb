#pragma once

#include "DetailDeveloppement.h"

class QGroupBox;
class TfrmDetailDevSoldeCteTitres;

// One line of tickets in stock: its nature (kind and series), its count and its unit value, the amount
// following both.
class TfrmDetailTicketsDevSoldeCteTitres : public TfrmDetailLigneDeveloppement {
    Q_OBJECT
public:
    explicit TfrmDetailTicketsDevSoldeCteTitres(TfrmDetailDevSoldeCteTitres* developpement,
                                                QWidget* parent = nullptr);

    QGroupBox* gbTickets;
    TCEdit* edNature;
    TCEdit* edNombre;
    TCEdit* edValeurUnitaire;
    TCEdit* edMontant;

protected:
    void initialiser() override;
    bool ControlerEcran() override;
    void Ajouter() override;
    void modifier() override;
    TCEdit* PremierChamp() const override { return edNature; }

private:
    int Nombre() const;
    void edValeurUnitaireChange();

    TfrmDetailDevSoldeCteTitres* m_developpement;
};
