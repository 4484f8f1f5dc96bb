// The recording printer of the report layer's tests, for the list printed from its preview.
#include "../../report/support/ImprimanteEnregistreuse.cpp"
