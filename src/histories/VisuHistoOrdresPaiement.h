#pragma once

#include "EditionOrdresPaiement.h"
#include "ModeleVisu.h"
#include "UdmHistoOrdresPaiement.h"
#include "UdmOrdresDePaiement.h"

#include <memory>

// "Feuillets budgétaires des ordres de paiement": the manual payments of the establishment gathered into
// edited payment orders, read afresh at each refresh, always on the yearly database; no selection.
// Modifier (full level only) and Visualiser open the detail of the payment, and the list is read again
// when it closes; Imprimer previews the history by liaison account and its recap.
class TfrmVisuHistoOrdresPaiement : public TfrmModeleVisu {
    Q_OBJECT
public:
    explicit TfrmVisuHistoOrdresPaiement(QWidget* parent = nullptr);
    ~TfrmVisuHistoOrdresPaiement() override;

    TdmHistoOrdresPaiement* HistoOrdres() const { return m_histo; }
    TdmOrdresDePaiement* OrdresDePaiement() const { return m_ordres; }
    TEditionOrdresPaiement& Edition() { return *m_edition; }

protected:
    void RefreshData() override;
    void Modify() override { OuvrirDetail(1); }
    void Visualiser() override { OuvrirDetail(2); }
    void Print() override;

private:
    void RemplirGrille();
    void OuvrirDetail(int mode);
    void dsGrilleVisuDataChange();

    TdmHistoOrdresPaiement* m_histo;
    TdmOrdresDePaiement* m_ordres;
    std::unique_ptr<TEditionOrdresPaiement> m_edition;
    // The payment the window stands on at its creation or at the start of its last action: re-selected
    // by each reading of the list.
    int m_paiement = -1;
};
