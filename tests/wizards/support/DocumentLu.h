#pragma once

// The page model read line by line, as the statements' tests read it.
#include "../../statements/support/DocumentLu.h"
