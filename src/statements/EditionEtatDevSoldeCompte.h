#pragma once

#include "CModeleDetail.h"

class QSpinBox;
class TCEdit;
class TdmEtatDevSoldeCompte;

// The printing of one account's development (piece "18"): the account, and the number its first page
// bears ("N° de page", 0 for the ordinary numbering). OK previews the page and marks it as the module
// says.
class TfrmEditionEtatDevSoldeCompte : public TfrmCModeleDetail {
    Q_OBJECT
public:
    // The account is the module's current one.
    explicit TfrmEditionEtatDevSoldeCompte(TdmEtatDevSoldeCompte* module, QWidget* parent = nullptr);

    TCEdit* edNumero;
    TCEdit* edLibelle;
    QSpinBox* sedNumeroPage;

protected:
    void initialiser() override;
    bool ControlerEcran() override { return true; }
    bool Valider() override;
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    TdmEtatDevSoldeCompte* m_dm;
};
