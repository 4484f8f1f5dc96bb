/*
 * Supplies what the shared list window needs to show the revenue orders: its texts, its data
 * module, its sheets and the form that opens on the current row.
 */
#include "VisuHistoRecettes.h"

#include "DetailHistoRecettes.h"
#include "UdmHistoRecettes.h"

TfrmVisuHistoRecettes::TfrmVisuHistoRecettes(QWidget* parent)
    : TfrmVisuHistoFeuillet(
          {QStringLiteral("TfrmVisuHistoRecettes"), QStringLiteral("Feuillets budgétaires des recettes"),
           QStringLiteral("Edition des feuillets budgétaires des recettes"), QStringLiteral("Un service"),
           QStringLiteral("TAVO : Erreur lors de l'affichage de la fiche détail d'un ordre de recette"),
           QStringLiteral("TAVO : Erreur lors de l'édition des feuillets budgétaires des ordres de recettes"),
           QStringLiteral("Impossible d'imprimer les feuillets budgétaires des ordres de recettes."), 444, 6},
          parent) {
    // Called in the constructor's body because the base part must be built first; an exception
    // from here means that no window is created.
    Installer(new TdmHistoRecettes, TdmHistoRecettes::Feuillets());
}

TModalResult TfrmVisuHistoRecettes::OuvrirDetail(int mode) {
    return OuvrirDetailHistoRecettes(Module(), mode);
}
