#pragma once

#include "DetailHistoFeuillet.h"

// The detail of a reversal line of the budget sheets: its order's numbers, its imputation, its own
// amount and its attachment count.
class TfrmDetailHistoReversements : public TfrmDetailHistoFeuillet {
    Q_OBJECT
public:
    explicit TfrmDetailHistoReversements(TdmHistoFeuillet& module, QWidget* parent = nullptr);
};

// Shows the detail of the current reversal line in mode 1 (modification) or 2 (visualisation); mrOk after
// a saved correction.
TModalResult OuvrirDetailHistoReversements(TdmHistoFeuillet* module, int mode);
