#include "AnnulationTransaction.h"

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
