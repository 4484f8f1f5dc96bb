#pragma once

#include "UdmTavoModIB.h"

#include <QString>

// The minutes of the hand-over of the accounting service from the outgoing agent to the incoming one
// ("PROCES-VERBAL DE REMISE DE SERVICE", in two parts) followed by the head of establishment's
// administrative attestation about the outgoing agent: forms completed by hand, of which the application
// prints the establishment's identity and the fixed texts with their blanks. Only the complete edition
// prints them, as one section of its own layout (landscape); nothing is read but the session's
// establishment, nothing is marked here.
class TdmPVRemiseService : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmPVRemiseService(QObject* owner = nullptr);
    ~TdmPVRemiseService() override;

    // The forms: the minutes' two parts and the attestation, each a section with its own header.
    TRapport ppRptRemiseService;

    // Prepares ppRptRemiseService for the complete edition, which adds it as a section of its combined
    // report. A failure is reported here and rolled back: false, and the forms are not to be printed.
    bool Initialiser();

    // Sets every header label and text of the three forms from the session's establishment.
    void RemplirDocument();

private:
    void ConstruirePartie1(TRapport& partie);
    void ConstruirePartie2(TRapport& partie);
    void ConstruireAttestation(TRapport& attestation);

    TRapport* m_partie1 = nullptr;
    TRapport* m_partie2 = nullptr;
    TRapport* m_attestation = nullptr;
};
