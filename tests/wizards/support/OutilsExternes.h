#pragma once

#include "../../platform/support/OutilsExternes.h"
