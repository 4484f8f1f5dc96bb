// The platform tests' OutilsExternes, for the files of the developments.
#include "../../platform/support/OutilsExternes.cpp"
