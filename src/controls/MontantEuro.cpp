/*
 * Leaves the euro inactive at each load and reports success.
 */
#include "MontantEuro.h"

bool TGlobalEuro::Charger() {
    m_actif = false;
    return true;
}
