/*
 * Builds the whole demo year by running the families in sequence on one shared Annee, then
 * finishes the ledger and the output and returns the number of establishments and of ledger lines.
 * The order of the calls matters, as each family relies on what earlier ones left in the year.
 */
#include "Generateur.h"

#include "Annee.h"
#include "Familles.h"
#include "Sortie.h"

#include <QDir>

#include <stdexcept>

Bilan genererAnnee(const QString& dossier, std::uint64_t graine, bool grand) {
    // mkpath() also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(dossier))
        throw std::runtime_error("cannot create " + dossier.toStdString());
    Sortie sortie(dossier);
    Annee annee(sortie, graine, grand);
    genererEtablissements(annee);
    genererUtilisateurs(annee);
    genererReferentiel(annee);
    genererLiaisonsSacd(annee);
    genererBudget(annee);
    genererOuverture(annee);
    genererExecution(annee);
    genererDeveloppements(annee);
    genererModificationsBudget(annee);
    genererBalances(annee);
    genererHistorique(annee);
    genererProvisions(annee);
    genererControlesPrealables(annee);
    genererImmobilisations(annee);
    genererStocks(annee);
    // Has to follow the families that add orders, since it derives the services' movements from
    // the imputations' execution.
    genererSuiviServices(annee);
    genererCloture(annee);
    genererFichesDeCompte(annee);
    genererEtatsOrdanel(annee);
    genererDeveloppementsSoldes(annee);
    genererSignatures(annee);
    genererAnnexesSaisies(annee);
    genererEditionComplete(annee);
    annee.grandLivre.terminer();

    // GEN_ID() goes on after the highest identifier of the demo.
    sortie.table(Annee::baseAnnuelle(), QStringLiteral("gen_identifiant"), {QStringLiteral("ID")})
        .ligne({annee.dernierId()});
    // Unlike the identifiers, this counter starts at 1.
    sortie.table(Annee::baseAnnuelle(), QStringLiteral("gen_numero_debiteur"), {QStringLiteral("ID")})
        .ligne({1});

    QStringList importes;
    for (const Etablissement& e : annee.etablissements)
        if (e.budgetImporte)
            importes << e.id;
    sortie.terminer(importes);
    return {static_cast<int>(annee.etablissements.size()),
            sortie.nombreLignes(Annee::baseAnnuelle(), QStringLiteral("LIGNES_ECRITURES"))};
}
