/*
 * Rolls back through dmMain and reports a standard exception instead of passing it to the caller.
 */
#include "AnnulationTransaction.h"

#include "GestionMessages.h"
#include "UdmMain.h"

#include <exception>

void AnnulerTransaction(const QString& localisation, int log) {
    try {
        dmMain->RollbackTrans();
    } catch (const std::exception& erreur) {
        GererErreur(erreur, -1, localisation, log);
    }
}
