#pragma once

#include "ModeleAssistant.h"

class QLabel;
class TCButton;
class TCEdit;
class TdmAssistChargesProduitsExe;

// The wizard of the developments (charges, products, budget execution): a welcome page that names the
// document, the page of the optional transfer folder of the user's export, the confirmation page and the
// result. The folder is checked before the user goes on: an absolute path on a readable file system, at
// most 110 characters, created on request, that can be written to. Terminer prints the document in a
// transaction committed at the end; any failure rolls it back (the failure was logged where it happened)
// and the result page says that the edition was not done.
class TfrmAssistChargesProduitsExe : public TfrmModeleAssistant {
    Q_OBJECT
public:
    // `contexteAide` is the help context of the first page, the next pages taking the following ones;
    // `document` names the document on the welcome and confirmation pages.
    TfrmAssistChargesProduitsExe(int contexteAide, const QString& document, QWidget* parent = nullptr);

    QLabel* Label6;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    TCEdit* edDossierTransfert;
    TCButton* btParcourir;
    QLabel* lbNomDocument;
    QLabel* lbFin;

    void btParcourirClick();

protected:
    void InitialiserPage(int page) override;
    // The folder page is checked, then its folder given to the module.
    bool ControlePage(int page) override;
    void Executer() override;

    // The development module, and its print routine.
    virtual TdmAssistChargesProduitsExe& Module() = 0;
    virtual void Imprimer() = 0;

private:
    bool ControlerDossierTransfert();
    void Refuser();

    int m_contexteAide;
};
