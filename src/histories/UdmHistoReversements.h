#pragma once

#include "EditionFeuillets.h"
#include "UdmHistoFeuillet.h"

// The reversal orders of the budget sheets: a row is one reversal line, listed once its order's
// bordereau is issued, with its order's amount; its count is REVERSEMENTS.NB_PIECES_MODIFIE, whose
// correction also moves its order's NB_PIECES and the later 'RV' bordereaux. The sheets print every
// line with its own amount.
class TdmHistoReversements : public TdmHistoFeuillet {
    Q_OBJECT
public:
    explicit TdmHistoReversements(QObject* owner = nullptr);

    static TDefinitionFeuillet Feuillets();

protected:
    QString SqlGrilleVisu(int genre) const override;
    QString SqlValeursSelection() const override;
    QString SqlInfos() const override;
    QString SqlEdition(int genre) const override;
};
