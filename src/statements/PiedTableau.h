#pragma once

#include "Longueur.h"

class TRapport;
class TTrait;

// The page footer of the documents whose lines form a table that a page break may cut (pieces "18" and
// "19"): the footer begins where the page's body ends, so that its rule closes the table right under
// its last line. The rule shows when the page ends on a line of the table, not after a group's totals.
class TPiedTableau {
public:
    // Makes the report's page footer under a table that begins at `gauche`.
    void Installer(TRapport& rapport, Longueur gauche, Longueur largeur);
    // What the last band laid out was: a line of the table (or its head), or a group's totals.
    void ApresLigne() { m_apresLigne = true; }
    void ApresTotaux() { m_apresLigne = false; }
    void Reinitialiser() { m_apresLigne = false; }

private:
    TTrait* m_trait = nullptr;
    bool m_apresLigne = false;
};
