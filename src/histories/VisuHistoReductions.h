#pragma once

#include "VisuHistoFeuillet.h"

// "Feuillets budgétaires des réductions de recettes": the year's edited revenue-reduction orders and their
// sheets.
class TfrmVisuHistoReductions : public TfrmVisuHistoFeuillet {
    Q_OBJECT
public:
    explicit TfrmVisuHistoReductions(QWidget* parent = nullptr);

protected:
    TModalResult OuvrirDetail(int mode) override;
};
