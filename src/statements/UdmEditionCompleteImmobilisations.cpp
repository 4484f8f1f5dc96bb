// The fixed-asset table's preparation for the complete edition, in a unit of its own: its module's
// header declares a failure class of the same name as the general-values balance's.

#include "UdmEditionComplete.h"

#include "MessageKelm.h"
#include "UdmAssistTableauImmo.h"
#include "UdmEdition.h"

TSectionEdition PreparerTableauImmobilisations(TContexteEdition& contexte) {
    auto module = std::make_unique<TdmAssistTableauImmo>();
    module->Vide = !contexte.Choix.ImmobilisationsRemplies;
    if (!module->Vide && TdmEdition::ExisteImmobilisations())
        module->ChargerRepartition();
    TSectionEdition section;
    module->Imprimer(true);
    if (!module->Vide && module->NombreComptesRetenus() == 0) {
        // A filled table without any account: nothing to print, nothing to mark.
        AfficherMessage(
            QStringLiteral("Tableau des immobilisations : aucun compte n'a travaillé. Demandez un "
                           "document vide."),
            mtWarning, mbOK);
        section.Module = std::move(module);
        return section;
    }
    section.Rapport = &module->pprDocument;
    section.Module = std::move(module);
    return section;
}
