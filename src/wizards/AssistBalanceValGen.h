#pragma once

#include "ModeleAssistant.h"
#include "UdmAssistBalanceValGen.h"

#include <memory>

class QLabel;
class QRadioButton;
class TCComboBox;
class TCEdit;

// The wizard of the trial balance of general values (piece "2"): an introduction, the choice of printing
// everything or from a class (with the number of the first credit page), the confirmation and the result.
// Terminer previews the balance; a printing by a user with full rights writes FVZAC1.DBF and marks the
// piece printed in a transaction of its own. Nothing is left open between the pages.
class TfrmAssistBalanceValGen : public TfrmModeleAssistant {
    Q_OBJECT
public:
    explicit TfrmAssistBalanceValGen(QWidget* parent = nullptr);
    ~TfrmAssistBalanceValGen() override;

    TdmAssistBalanceValGen& Module() { return *m_module; }

    QLabel* lbIntroduction;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    QRadioButton* rbTout;
    QRadioButton* rbDepuis;
    TCComboBox* cbClasse;
    TCEdit* edPage;
    QLabel* lbFin;

    void btNextClick();
    void btCancelClick();
    void rbDepuisClick();
    void cbClasseExit();

protected:
    void InitialiserPage(int page) override;
    bool ControlePage(int page) override;
    void Executer() override;

private:
    std::unique_ptr<TdmAssistBalanceValGen> m_module;
};
