#pragma once

#include "DetailHistoFeuillet.h"

// The detail of a revenue-reduction order of the budget sheets.
class TfrmDetailHistoReductions : public TfrmDetailHistoFeuillet {
    Q_OBJECT
public:
    explicit TfrmDetailHistoReductions(TdmHistoFeuillet& module, QWidget* parent = nullptr);
};

// Shows the detail of the current order in mode 1 (modification) or 2 (visualisation); mrOk after a saved
// correction.
TModalResult OuvrirDetailHistoReductions(TdmHistoFeuillet* module, int mode);
