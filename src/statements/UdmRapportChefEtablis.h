#pragma once

#include "UdmTavoModIB.h"

// The covers of the reports on the Ordanel: piece "9", the report of the head of establishment (the
// authorising officer) presented by the head and the agency's accounting agent, and piece "9BIS", the
// accounting agent's own report when it is kept apart. Nothing is read but the session's establishment;
// nothing is stored but the piece's printed mark.
class TdmRapportChefEtablis : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmRapportChefEtablis(QObject* owner = nullptr);
    ~TdmRapportChefEtablis() override;

    // Which cover, set before Initialiser: the head's ("9") or the accounting agent's ("9BIS").
    bool ChefEtablissement = true;

    // The only entry. With `apercu` it previews the cover and marks its piece printed after a complete
    // print to a printer by a user with full rights on the cover's action, then commits; without, it
    // leaves the report ready for a caller that prints it inside another report. Failures are reported
    // here and rolled back: false.
    bool Initialiser(bool apercu);

    TMemo* ppmLigne1 = nullptr;
    TMemo* ppmLigne2 = nullptr;
    TMemo* ppmRenvoi = nullptr;

private:
    void ConstruireRapport();
    void PreparerCouverture();
    void MarquerCouverture();
};
