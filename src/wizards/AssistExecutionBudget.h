#pragma once

#include "AssistChargesProduitsExe.h"
#include "UdmAssistExecutionBudget.h"

#include <memory>

// The wizard of the budget execution and the financing table (piece "5"), opened from the main menu.
// Terminer previews the piece; a user with full rights marks it printed, or not printed when the preview
// was closed without printing, in a transaction of its own.
class TfrmAssistExecutionBudget : public TfrmAssistChargesProduitsExe {
    Q_OBJECT
public:
    explicit TfrmAssistExecutionBudget(QWidget* parent = nullptr);
    ~TfrmAssistExecutionBudget() override;

    TdmAssistExecutionBudget& Module() override { return *m_module; }

protected:
    // A failure of the folder's check is reported and keeps the wizard on the page.
    bool ControlePage(int page) override;
    void Executer() override;
    void Imprimer() override;

private:
    std::unique_ptr<TdmAssistExecutionBudget> m_module;
};
