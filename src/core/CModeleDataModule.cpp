/*
 * Passes the owner to the base class and adds nothing.
 */
#include "CModeleDataModule.h"

TCDataModule::TCDataModule(QObject* owner) : TdmModeleModule(owner) {}
