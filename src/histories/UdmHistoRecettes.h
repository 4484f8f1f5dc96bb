#pragma once

#include "EditionFeuillets.h"
#include "UdmHistoFeuillet.h"

// The revenue orders of the budget sheets: an order is listed once per source it comes from (revenue
// entries, memoirs, memoir corrections, external invoices) once its bordereau is issued; its count is
// ORDRES_RECETTES.NB_PIECES_MODIFIE, carried to the later 'RC' bordereaux. The sheets add the
// re-imputation certificates on the accounts they leave and reach.
class TdmHistoRecettes : public TdmHistoFeuillet {
    Q_OBJECT
public:
    explicit TdmHistoRecettes(QObject* owner = nullptr);

    // The sources of a list row (its column SOURCE).
    enum TSource { SourceRecettes = 1, SourceMemoires = 2, SourceRectifsMemoire = 3, SourceFacturesExt = 4 };
    // The kinds of line of the sheets (COLUMN15).
    enum TGenreLigne {
        LigneRecette = 1,
        LigneCertificatEmetteur = 2,
        LigneCertificatRecepteur = 3,
        LigneMemoire = 4,
        LigneRectifMemoire = 5,
        LigneFactureExt = 6
    };

    static TDefinitionFeuillet Feuillets();

protected:
    QString SqlGrilleVisu(int genre) const override;
    QString SqlValeursSelection() const override;
    QString SqlInfos() const override;
    QString SqlEdition(int genre) const override;
};
