#pragma once

#include "ModeleAssistant.h"

class QLabel;
class QRadioButton;
class TCButton;
class TCEdit;
class TdmRemonteeAcademique;

// The wizard of the academic upload. Page 0 checks that the five document files of pieces 2 to 4 are in
// the establishment's export folder and that the establishment's settings hold the nomination date and
// the SIRET; page 1 asks whether the accounting agent changed (a change first asks for the hand-over
// minutes: the wizard closes); page 2 prints the transmittal form; page 3 takes the destination folder;
// Terminer generates the package (the window's module does it all, the database changing only once the
// whole package is written) and the last page says how it went.
class TfrmAssistRemonteeAcademique : public TfrmModeleAssistant {
    Q_OBJECT
public:
    explicit TfrmAssistRemonteeAcademique(TdmRemonteeAcademique& module, QWidget* parent = nullptr);

    QLabel* Label1;
    QWidget* TabSheet2;
    QRadioButton* RbAgentComptNon;
    QRadioButton* RbAgentComptOui;
    QWidget* TabSheet3;
    TCButton* btEditer;
    QWidget* TabSheet4;
    TCEdit* edDossierTransfertRemAca;
    TCButton* btParcourir;
    QWidget* TabSheet5;
    QLabel* lbEtape; // the step of the generation under way
    QWidget* TabSheet6;
    QLabel* lbRemontteResult;

    void btEditerClick();
    void btParcourirClick();

protected:
    void InitialiserPage(int page) override;
    bool ControlePage(int page) override;
    void Executer() override;
    bool FormCloseQuery() override;

private:
    void ConstruirePages();
    bool ControlerFichiersPresents();
    bool ControlerParametresEtab();
    bool ControlerDossier();
    void Refuser();

    TdmRemonteeAcademique& m_module;
    // The agent changed: the wizard closes without asking.
    bool m_fermer = false;
};
