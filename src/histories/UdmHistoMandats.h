#pragma once

#include "EditionFeuillets.h"
#include "UdmHistoFeuillet.h"

// The liquidations of the admitted mandates in the budget sheets: a liquidation is listed once its
// mandate is edited and its bordereau issued; its count is LIQUIDATIONS.NB_PIECES_MODIFIE, whose
// correction also moves its mandate's NB_PIECES and the later 'MD' bordereaux. The service is chosen by
// its code.
class TdmHistoMandats : public TdmHistoFeuillet {
    Q_OBJECT
public:
    explicit TdmHistoMandats(QObject* owner = nullptr);

    // The kinds of line of the sheets (COLUMN16).
    enum TGenreLigne { LigneLiquidation = 1, LigneCertificatEmetteur = 2, LigneCertificatRecepteur = 3 };

    static TDefinitionFeuillet Feuillets();

protected:
    QString SqlGrilleVisu(int genre) const override;
    QString SqlValeursSelection() const override;
    QString SqlInfos() const override;
    QString SqlEdition(int genre) const override;
};
