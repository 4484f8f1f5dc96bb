#pragma once

#include "DetailHistoFeuillet.h"

// The detail of a revenue order of the budget sheets.
class TfrmDetailHistoRecettes : public TfrmDetailHistoFeuillet {
    Q_OBJECT
public:
    explicit TfrmDetailHistoRecettes(TdmHistoFeuillet& module, QWidget* parent = nullptr);
};

// Shows the detail of the current order in mode 1 (modification) or 2 (visualisation); mrOk after a saved
// correction.
TModalResult OuvrirDetailHistoRecettes(TdmHistoFeuillet* module, int mode);
