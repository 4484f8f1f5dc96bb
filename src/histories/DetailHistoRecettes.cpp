/*
 * Gives the shared detail form its texts for revenue orders and opens it on the module's current
 * row.
 */
#include "DetailHistoRecettes.h"

// The initialiser follows the field order of TTextesDetail; two strings swapped would still
// compile and show up in the wrong place.
TfrmDetailHistoRecettes::TfrmDetailHistoRecettes(TdmHistoFeuillet& module, QWidget* parent)
    : TfrmDetailHistoFeuillet(module,
                              {QStringLiteral("TfrmDetailHistoRecettes"),
                               QStringLiteral("Modification d'un feuillet de recette"),
                               QStringLiteral("Visualisation d'un feuillet de recette"),
                               QStringLiteral("Ordre"), QStringLiteral("edNoOrdre"),
                               QStringLiteral("L'ordre de recette a été modifié !\n"
                                              "Voulez-vous éditer ses nouvelles valeurs ?"),
                               QStringLiteral("L'ordre de recette n'existe plus.\n"
                                              "Veuillez rafraîchir votre affichage."),
                               QStringLiteral("TAVO : "), 445},
                              parent) {}

// Returns mrCancel without showing the form when the module is null.
TModalResult OuvrirDetailHistoRecettes(TdmHistoFeuillet* module, int mode) {
    return OuvrirDetailFeuillet<TfrmDetailHistoRecettes>(module, mode);
}
