// The page-model reader of the documents' tests, for the results list of the prior controls.
#include "../../statements/support/DocumentLu.cpp"
