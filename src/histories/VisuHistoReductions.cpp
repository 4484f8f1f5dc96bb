/*
 * Specialises the shared list window for the orders that reduce revenue, leaving selection,
 * reading and printing to the base and giving it only texts, module, sheets and detail form.
 */
#include "VisuHistoReductions.h"

#include "DetailHistoReductions.h"
#include "UdmHistoReductions.h"

// The braces fill TTextesVisu by position, so a value added or moved must follow the order of its
// fields; the last two are help context 446 and list column 6.
TfrmVisuHistoReductions::TfrmVisuHistoReductions(QWidget* parent)
    : TfrmVisuHistoFeuillet(
          {QStringLiteral("TfrmVisuHistoReductions"),
           QStringLiteral("Feuillets budgétaires des réductions de recettes"),
           QStringLiteral("Edition des feuillets budgétaires des réductions de recettes"),
           QStringLiteral("Un service"),
           QStringLiteral(
               "TAVO : Erreur lors de l'affichage de la fiche détail d'un ordre de réduction de recettes"),
           QStringLiteral("TAVO : Erreur lors de l'édition des feuillets budgétaires des ordres de "
                          "réductions de recettes"),
           QStringLiteral(
               "Impossible d'imprimer les feuillets budgétaires des ordres de réductions de recettes."),
           446, 6},
          parent) {
    Installer(new TdmHistoReductions, TdmHistoReductions::Feuillets());
}

TModalResult TfrmVisuHistoReductions::OuvrirDetail(int mode) {
    return OuvrirDetailHistoReductions(Module(), mode);
}
