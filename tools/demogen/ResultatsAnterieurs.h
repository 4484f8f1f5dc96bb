#pragma once

#include "Montant.h"

class Annee;
struct Etablissement;

// The previous year's amount of a result type (RAPPELS_RESULTATS), as last year's run of the application
// copied it: what the type shows this year on the installation's layout of the income statement (its
// roots less its deductions, in the sense of its page), give or take 15 per cent. Read once the year's
// execution is in the ledger, before the class 6 and 7 accounts are balanced.
Montant montantResultatAnterieur(Annee& annee, const Etablissement& e, int type);
