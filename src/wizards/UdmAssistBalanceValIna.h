#pragma once

#include "UdmAssistBalanceValGen.h"

// The trial balance of inactive values, piece "8": the accounts of the root of function 'VALIN' with
// their movements and exit balances, without merging subdivisions, without leaving out the rows without
// movement and without recapitulation, under the titles "BALANCE DEFINITIVE" and "DES COMPTES DE VALEURS
// INACTIVES". No wizard and no file.
class TdmAssistBalanceValIna : public TdmAssistBalanceValGen {
    Q_OBJECT
public:
    explicit TdmAssistBalanceValIna(QObject* owner = nullptr);

    // Ends the session's transaction, selects the inactive values and works out their balances.
    void ChargerBalance();
    // Builds the balance; unless `preparationSeule` (the complete edition) previews it, and marks piece
    // "8" printed in a transaction of its own after a printing by a user with full rights on
    // "ActionBalValInactives". A failure ends the session's transaction and is raised. The module does not
    // free itself: the caller owns it.
    void ImprimerPiece8(bool preparationSeule);
};
