/*
 * Rolls back the open transaction from inside an error handler without letting a second failure
 * out.
 */
#include "AnnulationSurEchec.h"

#include "ServerLog.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <exception>

void AnnulerTransactionOuverte() noexcept {
    // Without a data module or a transaction there is nothing to undo.
    if (!dmMain || !dmMain->EnTransaction())
        return;
    // The function is noexcept: an exception leaving it would end the program.
    try {
        dmMain->RollbackTrans();
    } catch (const std::exception& erreur) {
        if (ServerLogGlobal)
            ServerLogGlobal->AddMsgError(
                QStringLiteral("VZAL : Annulation de la transaction impossible après un échec : ") +
                    QString::fromUtf8(erreur.what()),
                QStringLiteral("AnnulerTransactionOuverte"));
    }
}
