#pragma once

#include "EditionFeuillets.h"
#include "UdmHistoFeuillet.h"

// The revenue-reduction orders of the budget sheets: an order is listed once per source it gathers
// (cancellations entered, memoir corrections, credit notes on external invoices) once its bordereau is
// issued; its count is ORDRES_ANNUL_RECETTES.NB_PIECES_MODIFIE, carried to the later 'AR' bordereaux.
// The sheets print every cancellation line with its own amount, and the orders of the two other sources
// once per service and account with the order's amount.
class TdmHistoReductions : public TdmHistoFeuillet {
    Q_OBJECT
public:
    explicit TdmHistoReductions(QObject* owner = nullptr);

    // The sources of a list row (its column SOURCE).
    enum TSource { SourceAnnulations = 1, SourceRectifsMemoire = 2, SourceAvoirsExt = 3 };

    static TDefinitionFeuillet Feuillets();

protected:
    QString SqlGrilleVisu(int genre) const override;
    QString SqlValeursSelection() const override;
    QString SqlInfos() const override;
    QString SqlEdition(int genre) const override;
};
