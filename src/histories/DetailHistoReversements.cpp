/*
 * Supplies the shared budget-sheet detail form with the names, titles, labels and messages used
 * for reversal orders, and opens that form through the shared template function.
 */
#include "DetailHistoReversements.h"

TfrmDetailHistoReversements::TfrmDetailHistoReversements(TdmHistoFeuillet& module, QWidget* parent)
    : TfrmDetailHistoFeuillet(module,
                              {QStringLiteral("TfrmDetailHistoReversements"),
                               QStringLiteral("Modification d'un feuillet de reversement"),
                               QStringLiteral("Visualisation d'un feuillet de reversement"),
                               QStringLiteral("Ordre"), QStringLiteral("edNoOrdre"),
                               QStringLiteral("L'ordre de reversement a été modifié !\n"
                                              "Voulez-vous éditer ses nouvelles valeurs ?"),
                               QStringLiteral("La ligne de l'ordre de reversement n'existe plus.\n"
                                              "Veuillez rafraîchir votre affichage."),
                               QStringLiteral("LURV : "), 376},
                              parent) {}

TModalResult OuvrirDetailHistoReversements(TdmHistoFeuillet* module, int mode) {
    // The template argument is what selects this form and its texts; module and mode are handed on
    // exactly as received, and the shared function's result goes back to the caller.
    return OuvrirDetailFeuillet<TfrmDetailHistoReversements>(module, mode);
}
