#pragma once

// After a failure, in the handler that rethrows it: rolls the session's transaction back when one is open.
// The failure that brought the caller here is the one the user must be told: a rollback that fails in turn
// is written to the log, never thrown over it.
void AnnulerTransactionOuverte() noexcept;
