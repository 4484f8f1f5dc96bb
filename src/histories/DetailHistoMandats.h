#pragma once

#include "DetailHistoFeuillet.h"

// The detail of a liquidation of an admitted mandate in the budget sheets.
class TfrmDetailHistoMandats : public TfrmDetailHistoFeuillet {
    Q_OBJECT
public:
    explicit TfrmDetailHistoMandats(TdmHistoFeuillet& module, QWidget* parent = nullptr);
};

// Shows the detail of the current liquidation in mode 1 (modification) or 2 (visualisation); mrOk after a
// saved correction.
TModalResult OuvrirDetailHistoMandats(TdmHistoFeuillet* module, int mode);
