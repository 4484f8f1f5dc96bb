#pragma once

#include "AssistChargesProduitsExe.h"
#include "UdmAssistCharges.h"

#include <memory>

// The wizard of the development of charges (piece "3"), opened from the main menu.
class TfrmAssistCharges : public TfrmAssistChargesProduitsExe {
    Q_OBJECT
public:
    explicit TfrmAssistCharges(QWidget* parent = nullptr);
    ~TfrmAssistCharges() override;

    TdmAssistCharges& Module() override { return *m_module; }

protected:
    void Imprimer() override;

private:
    std::unique_ptr<TdmAssistCharges> m_module;
};
