#include "Annee.h"
#include "Familles.h"

void genererSuiviServices(Annee& annee) {
    // The budget application keeps on each service its movements (charges less refunds, or receipts less
    // their cancellations), read here from the totals of its imputations once the year is loaded; its
    // credits are what the budget and its modifications opened (`Budget.cpp`, `ModificationsBudget.cpp`).
    for (const QString& base : annee.basesBudget())
        annee.sortie.instruction(
            QStringLiteral("UPDATE `%1`.SERVICES SER SET"
                           " MOUVEMENTS = (SELECT COALESCE(SUM(CASE WHEN SER.UTILISATION = 'D'"
                           " THEN IMP.CHARGES_BRUTES - IMP.REVERSEMENTS"
                           " ELSE IMP.RECETTES_BRUTES - IMP.ANNULATIONS_RECETTES END), 0)"
                           " FROM `%1`.IMPUTATIONS IMP WHERE IMP.SERVICE_ID = SER.SERVICE_ID);")
                .arg(base));
}
