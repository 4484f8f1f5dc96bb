#pragma once

#include "AssistChargesProduitsExe.h"
#include "UdmAssistProduits.h"

#include <memory>

// The wizard of the development of products (piece "4"), opened from the main menu.
class TfrmAssistProduits : public TfrmAssistChargesProduitsExe {
    Q_OBJECT
public:
    explicit TfrmAssistProduits(QWidget* parent = nullptr);
    ~TfrmAssistProduits() override;

    TdmAssistProduits& Module() override { return *m_module; }

protected:
    void Imprimer() override;

private:
    std::unique_ptr<TdmAssistProduits> m_module;
};
