#pragma once

#include <QString>

// After a failure: rolls the session's transaction back when one is open. The failure that brought the
// caller here is the one to report, so a rollback that fails in turn is not.
void AnnulerTransactionOuverte();

// After a failure the document reported: rolls the session's transaction back; a rollback that fails in
// turn is reported too, under the document's location and log message.
void AnnulerTransaction(const QString& localisation, int log);
