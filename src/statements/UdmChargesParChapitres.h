#pragma once

#include "UdmAssistChargesProduitsExe.h"

#include <QList>

// The development of charges by service ("DEVELOPPEMENT DES CHARGES PAR SERVICE"), not a numbered piece:
// for every expense service, the year's gross mandates, refunds and net charges against the credits opened
// and those not used, then the charges and credits on extourne; the services of types G and S in the first
// section, every other type in the second. It reads the establishment's budget on its budget route, marks
// nothing and writes nothing.
class TdmChargesParChapitres : public TdmAssistChargesProduitsExe {
    Q_OBJECT
public:
    explicit TdmChargesParChapitres(QObject* owner = nullptr);
    ~TdmChargesParChapitres() override;

    // The rows, one per service and block in report order (with the place-holders); a failure is logged
    // and raised again.
    void ExtractionDonnees() override;
    // Extracts and previews "VZ-Charges par service"; failures are logged and raised to the caller.
    void ImpDevChargesChapitres();

    QList<TDevCharges> Lignes;
};
