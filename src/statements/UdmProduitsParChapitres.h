#pragma once

#include "UdmAssistChargesProduitsExe.h"

#include <QList>

// The development of products by service ("DEVELOPPEMENT DES PRODUITS PAR SERVICE"), twin of the charges
// by service: for every receipt service that has imputations, the year's gross receipt orders, their
// cancellations and the net products against the forecasts, what the realisation leaves above or below
// them, then the products on extourne. Marks nothing and writes nothing.
class TdmProduitsParChapitres : public TdmAssistChargesProduitsExe {
    Q_OBJECT
public:
    explicit TdmProduitsParChapitres(QObject* owner = nullptr);
    ~TdmProduitsParChapitres() override;

    void ExtractionDonnees() override;
    // Extracts and previews "VZ-Produits par service"; failures are logged and raised to the caller.
    void ImpDevProduitsChapitres();

    QList<TDevProduits> Lignes;
};
