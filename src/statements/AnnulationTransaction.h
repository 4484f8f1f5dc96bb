#pragma once

// After a failure: rolls the session's transaction back when one is open. The failure that brought the
// caller here is the one to report, so a rollback that fails in turn is not.
void AnnulerTransactionOuverte();
