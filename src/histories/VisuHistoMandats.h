#pragma once

#include "VisuHistoFeuillet.h"

// "Feuillets budgétaires des mandats": the liquidations of the year's admitted mandates and their sheets.
class TfrmVisuHistoMandats : public TfrmVisuHistoFeuillet {
    Q_OBJECT
public:
    explicit TfrmVisuHistoMandats(QWidget* parent = nullptr);

protected:
    TModalResult OuvrirDetail(int mode) override;
};
