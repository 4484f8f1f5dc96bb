#pragma once

#include "VisuHistoFeuillet.h"

// "Feuillets budgétaires des recettes": the year's issued revenue orders and their sheets.
class TfrmVisuHistoRecettes : public TfrmVisuHistoFeuillet {
    Q_OBJECT
public:
    explicit TfrmVisuHistoRecettes(QWidget* parent = nullptr);

protected:
    TModalResult OuvrirDetail(int mode) override;
};
