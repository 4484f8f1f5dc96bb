/*
 * Ties the shared list window of budget sheets to the mandates: the constructor hands over the
 * texts, the data module and the sheet definition, and the base window calls back for the detail
 * form.
 */
#include "VisuHistoMandats.h"

#include "DetailHistoMandats.h"
#include "UdmHistoMandats.h"

TfrmVisuHistoMandats::TfrmVisuHistoMandats(QWidget* parent)
    : TfrmVisuHistoFeuillet(
          {QStringLiteral("TfrmVisuHistoMandats"), QStringLiteral("Feuillets budgétaires des mandats"),
           QStringLiteral("Edition des feuillets budgétaires des mandats"), QStringLiteral("Un service"),
           QStringLiteral("LURV : Erreur lors de l'affichage de la fiche détail d'un mandat"),
           QStringLiteral("LURV : Erreur lors de l'édition des feuillets budgétaires des mandats"),
           QStringLiteral("Impossible d'imprimer les feuillets budgétaires des mandats."), 373, 5},
          parent) {
    // The module is created without a parent because Installer takes ownership of it.
    Installer(new TdmHistoMandats, TdmHistoMandats::Feuillets());
}

TModalResult TfrmVisuHistoMandats::OuvrirDetail(int mode) {
    return OuvrirDetailHistoMandats(Module(), mode);
}
