#pragma once

#include "VisuHistoFeuillet.h"

// "Feuillets budgétaires des reversements": the lines of the year's edited reversal orders and their
// sheets.
class TfrmVisuHistoReversements : public TfrmVisuHistoFeuillet {
    Q_OBJECT
public:
    explicit TfrmVisuHistoReversements(QWidget* parent = nullptr);

protected:
    TModalResult OuvrirDetail(int mode) override;
};
