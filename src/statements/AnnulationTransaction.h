#pragma once

#include "AnnulationSurEchec.h"

#include <QString>

// After a failure the document reported: rolls the session's transaction back; a rollback that fails in
// turn is reported too, under the document's location and log message.
void AnnulerTransaction(const QString& localisation, int log);
