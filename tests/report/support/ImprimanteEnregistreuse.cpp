/*
 * Swaps in a printer that notes its jobs for as long as a TInstallationImprimante lives, then
 * reinstalls the previous one.
 */
#include "ImprimanteEnregistreuse.h"

TResultatImpression TImprimanteEnregistreuse::imprimer(const TDocumentRapport& document, QWidget*) {
    // A cancelled or failed job is answered but leaves no entry in travaux.
    if (reponse.etat == TResultatImpression::TEtat::Annule ||
        reponse.etat == TResultatImpression::TEtat::Echec)
        return reponse;
    TTravail travail;
    travail.nomDocument = document.nomDocument;
    travail.pages = document.nombrePages();
    if (!document.pages.isEmpty())
        travail.textesPremierePage = document.pages.front().textes();
    travaux.append(travail);
    return reponse;
}

TInstallationImprimante::TInstallationImprimante() {
    auto imprimante = std::make_unique<TImprimanteEnregistreuse>();
    // Kept before the move below, which empties the unique_ptr.
    m_imprimante = imprimante.get();
    m_precedente = IImprimante::installer(std::move(imprimante));
}

TInstallationImprimante::~TInstallationImprimante() {
    IImprimante::installer(std::move(m_precedente));
}
