#pragma once

#include "CModeleDetail.h"

class QButtonGroup;
class QGroupBox;
class TCEdit;
class TdmEdition;

// "Impression de l'édition complète": the copy of the general schedule and the kind of fixed-asset table
// when those documents are selected; OK prints the selection as one report.
class TfrmDetailEditComplete : public TfrmCModeleDetail {
    Q_OBJECT
public:
    TfrmDetailEditComplete(TdmEdition* edition, bool immobilisations, bool bordereau,
                           QWidget* parent = nullptr);

    TCEdit* edEtablissement;
    QGroupBox* gbDestinataire;
    QButtonGroup* rgDestinataire;
    QGroupBox* gbChoix;
    QButtonGroup* RgChoix;

protected:
    void initialiser() override;
    bool Valider() override;

private:
    // OK once each group that asks for a choice has one.
    void ActiverOk();

    TdmEdition* m_edition;
    bool m_immobilisations;
    bool m_bordereau;
    bool m_avecImmobilisations = false;
};
