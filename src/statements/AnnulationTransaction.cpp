#include "AnnulationTransaction.h"

#include "GestionMessages.h"
#include "UdmMain.h"

#include <exception>

void AnnulerTransactionOuverte() {
    if (!dmMain || !dmMain->EnTransaction())
        return;
    try {
        dmMain->RollbackTrans();
    } catch (const std::exception&) {
        // The connection itself failed: the transaction ends with it.
    }
}

void AnnulerTransaction(const QString& localisation, int log) {
    try {
        dmMain->RollbackTrans();
    } catch (const std::exception& erreur) {
        GererErreur(erreur, -1, localisation, log);
    }
}
