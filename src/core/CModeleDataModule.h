#pragma once

#include "ModeleModule.h"

// The link of the data-module chain on which the report modules are built. Report elements of our report
// layer are drawn transparent unless a document asks otherwise, so the module has no look to adjust at
// creation.
class TCDataModule : public TdmModeleModule {
    Q_OBJECT
public:
    explicit TCDataModule(QObject* owner = nullptr);
};
