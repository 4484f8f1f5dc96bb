#pragma once

#include "ModeleAssistant.h"

#include <memory>

class QLabel;
class TdmValidSolde67;

// The validation wizard of the class 6 and 7 closing. Its creation copies the committed proposals into
// the ledger in a transaction that stays open while the user reads the warning; Terminer commits it. The
// opener rolls back whatever is left open.
class TfrmAssistValidSolde67 : public TfrmModeleAssistant {
    Q_OBJECT
public:
    // Takes the run's module. A failure of the copy is reported and rolled back, then EAbort is raised:
    // no wizard is shown, nothing was written.
    explicit TfrmAssistValidSolde67(std::unique_ptr<TdmValidSolde67> module, QWidget* parent = nullptr);
    ~TfrmAssistValidSolde67() override;

    TdmValidSolde67& Module() const { return *m_module; }

    QLabel* Label1;
    QWidget* TabSheet2;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QWidget* TabSheet3;
    QLabel* Label5;
    QLabel* Label6;

protected:
    void InitialiserPage(int page) override;
    bool ControlePage(int page) override;
    void Executer() override;

private:
    void ConstruirePages();
    void Valider();

    std::unique_ptr<TdmValidSolde67> m_module;
};

// Opens the wizard with the caption once the validation's checks pass (messages 713 and 774, proposals
// that still balance classes 6 and 7); whatever way it closes, a transaction still open is rolled back.
// The modal result, 0 when refused or failed.
int OuvrirAssistValidSolde67(const QString& caption);
