/*
 * Gives the shared detail form its texts for reductions of revenue orders and opens it on the
 * current row.
 */
#include "DetailHistoReductions.h"

// Texts go by position into TTextesDetail, ending with the journal prefix and the help topic. The
// number field keeps the name edNoOrdre, as for revenue orders.
TfrmDetailHistoReductions::TfrmDetailHistoReductions(TdmHistoFeuillet& module, QWidget* parent)
    : TfrmDetailHistoFeuillet(module,
                              {QStringLiteral("TfrmDetailHistoReductions"),
                               QStringLiteral("Modification d'un feuillet de réduction de recette"),
                               QStringLiteral("Visualisation d'un feuillet de réduction de recette"),
                               QStringLiteral("Ordre"), QStringLiteral("edNoOrdre"),
                               QStringLiteral("L'ordre de réduction de recettes a été modifié !\n"
                                              "Voulez-vous éditer ses nouvelles valeurs ?"),
                               QStringLiteral("L'ordre de réduction de recettes n'existe plus.\n"
                                              "Veuillez rafraîchir votre affichage."),
                               QStringLiteral("LURV : "), 447},
                              parent) {}

// A mode other than 1 or 2 gives mrCancel before the row is read again.
TModalResult OuvrirDetailHistoReductions(TdmHistoFeuillet* module, int mode) {
    return OuvrirDetailFeuillet<TfrmDetailHistoReductions>(module, mode);
}
