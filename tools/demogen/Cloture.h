#pragma once

class Annee;
struct Etablissement;

// How a year-end account says classes 6 and 7 were balanced.
enum class SoldeOrdanel {
    NonSolde,   // not yet: SOLDE6_7 'N', SOLDE_MANUEL 'N'
    Validation, // by this application's closing entries: 'O', 'N'
    Manuel,     // by entries of the general accounting: 'O', 'O'
};

// The year-end account as the prior controls leave it: controls stamped with the highest document numbers
// of that moment (read once the year is loaded, as the stamp reads them), classes 6 and 7 as `solde`
// says, every piece not printed yet.
void ecrireOrdanel(Annee& annee, const Etablissement& e, int ordanel, SoldeOrdanel solde);
