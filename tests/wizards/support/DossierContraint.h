#pragma once

#include "../../platform/support/DossierContraint.h"
