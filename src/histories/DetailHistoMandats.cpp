/*
 * Supplies the mandate wording to the shared detail form and opens it through
 * OuvrirDetailFeuillet.
 */
#include "DetailHistoMandats.h"

// The texts are matched by position with the fields of TTextesDetail, so a change of order there
// must be repeated here.
TfrmDetailHistoMandats::TfrmDetailHistoMandats(TdmHistoFeuillet& module, QWidget* parent)
    : TfrmDetailHistoFeuillet(
          module,
          {QStringLiteral("TfrmDetailHistoMandats"), QStringLiteral("Modification d'un feuillet de mandat"),
           QStringLiteral("Visualisation d'un feuillet de mandat"), QStringLiteral("Mandat"),
           QStringLiteral("edNoMandat"),
           QStringLiteral("Le mandat a été modifié !\nVoulez-vous éditer ses nouvelles valeurs ?"),
           QStringLiteral("Le mandat n'existe plus.\nVeuillez rafraîchir votre affichage."),
           QStringLiteral("TAVO : "), 374},
          parent) {}

TModalResult OuvrirDetailHistoMandats(TdmHistoFeuillet* module, int mode) {
    return OuvrirDetailFeuillet<TfrmDetailHistoMandats>(module, mode);
}
