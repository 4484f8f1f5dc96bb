#pragma once

#include "ModeleAssistant.h"

#include <memory>

class QLabel;
class TCButton;
class TdmAssistSolde67;

// The preparation wizard of the class 6 and 7 closing. Its creation replaces the Ordanel's proposals
// with new ones in a transaction that stays open while the user checks the coherence of the results and
// prints the proposals; Terminer, once they went to a printer, commits it. The opener rolls back
// whatever is left open.
class TfrmAssistPrepaSolde67 : public TfrmModeleAssistant {
    Q_OBJECT
public:
    // Takes the run's module. A failure of the writes is reported and rolled back, then EAbort is raised:
    // no wizard is shown, nothing was written.
    explicit TfrmAssistPrepaSolde67(std::unique_ptr<TdmAssistSolde67> module, QWidget* parent = nullptr);
    ~TfrmAssistPrepaSolde67() override;

    TdmAssistSolde67& Module() const { return *m_module; }

    QLabel* Label1;
    QWidget* TabSheet4;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* lbResultatGeneral;
    QLabel* Label9;
    QLabel* lbResultatBudgetaire;
    QWidget* TabSheet2;
    QLabel* Label2;
    QLabel* Label3;
    TCButton* btEditer;
    QWidget* TabSheet3;
    QLabel* Label4;
    QLabel* Label5;

    // Suivant: on page 0 the coherence of the two results decides between the incoherence page, where
    // the wizard can only go back, and the print page.
    void btNextClick();
    void btEditerClick();

protected:
    void InitialiserPage(int page) override;
    bool ControlePage(int page) override;
    void Executer() override;

private:
    void ConstruirePages();
    void Preparer();

    std::unique_ptr<TdmAssistSolde67> m_module;
};

// Opens the wizard with the caption, unless classes 6 and 7 were balanced by hand (message 714); whatever
// way it closes, a transaction still open is rolled back. The modal result, 0 when refused or failed.
int OuvrirAssistPrepaSolde67(const QString& caption);
