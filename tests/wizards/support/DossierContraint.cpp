// The platform tests' DossierContraint, for the files of the developments.
#include "../../platform/support/DossierContraint.cpp"
