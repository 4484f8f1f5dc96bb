/*
 * Adapts the shared list window to the reversal orders: the base drives the window, and this class
 * provides the wording, the data and the detail form.
 */
#include "VisuHistoReversements.h"

#include "DetailHistoReversements.h"
#include "UdmHistoReversements.h"

TfrmVisuHistoReversements::TfrmVisuHistoReversements(QWidget* parent)
    : TfrmVisuHistoFeuillet(
          {QStringLiteral("TfrmVisuHistoReversements"),
           QStringLiteral("Feuillets budgétaires des reversements"),
           QStringLiteral("Edition des feuillets budgétaires des reversements"), QStringLiteral("Un Service"),
           QStringLiteral("LURV : Erreur lors de l'affichage de la fiche détail d'un ordre de reversement"),
           QStringLiteral(
               "LURV : Erreur lors de l'édition des feuillets budgétaires des ordres de reversement"),
           QStringLiteral("Impossible d'imprimer les feuillets budgétaires des ordres de reversement."), 375,
           5},
          parent) {
    Installer(new TdmHistoReversements, TdmHistoReversements::Feuillets());
}

// `mode` comes from the base, 1 for Modifier and 2 for Visualiser, and the form's modal result
// goes back to it.
TModalResult TfrmVisuHistoReversements::OuvrirDetail(int mode) {
    return OuvrirDetailHistoReversements(Module(), mode);
}
