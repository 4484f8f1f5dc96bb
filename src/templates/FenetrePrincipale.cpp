/*
 * Holds the program's single pointer to the installed main window, without owning it.
 */
#include "FenetrePrincipale.h"

namespace {
IFenetrePrincipale* fenetrePrincipale = nullptr;
}

IFenetrePrincipale* FenetrePrincipale() {
    return fenetrePrincipale;
}

void InstallerFenetrePrincipale(IFenetrePrincipale* fenetre) {
    fenetrePrincipale = fenetre;
}
