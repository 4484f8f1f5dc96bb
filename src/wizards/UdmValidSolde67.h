#pragma once

#include "UdmTavoModIB.h"

// The validation of the class 6 and 7 closing: the proposals that the preparation committed for the
// session's Ordanel become the establishment's ledger entries of origin 'VZ', and the Ordanel is marked
// balanced by this application. Writes in the caller's transaction; catches nothing; prints nothing.
class TdmValidSolde67 : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmValidSolde67(QObject* owner = nullptr);
    ~TdmValidSolde67() override;

    // True when the validation may run; otherwise the user was told why (messages 713 and 774, or the
    // proposals no longer balance the present accounts of classes 6 and 7).
    bool ControlerValidation();
    // The proposals, added to the present ledger, leave every account of classes 6 and 7 at zero.
    bool PropositionsSoldentClasses67();
    // Copies every proposed entry into the ledger, numbered after the establishment's highest entry and
    // dated the working date, then sets SOLDE6_7 'O' and SOLDE_MANUEL 'N'.
    void ValiderEcritures();
};
