// The recording printer of the report layer's tests, for the documents that print from their preview.
#include "../../report/support/ImprimanteEnregistreuse.cpp"
