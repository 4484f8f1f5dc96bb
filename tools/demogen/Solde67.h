#pragma once

#include "Montant.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class Annee;
struct Etablissement;

// The class 6 and 7 closing of the demo, computed as the application's preparation computes it, so that
// what the demo seeds is what a user would get.

// One proposed line: exactly one side is given.
struct LigneSolde67 {
    QString numero;
    std::optional<Montant> debit;
    std::optional<Montant> credit;
};
using EcritureSolde67 = std::vector<LigneSolde67>;

// The proposals of the establishment's ledger as it stands: entry A (the result account debited with the
// debit balances, each credited), entry B (each credit balance debited, the result account credited), or
// only one of them when every balance is on the same side; into 120 for a surplus, 129 otherwise.
std::vector<EcritureSolde67> propositionsSolde67(const Annee& annee, const Etablissement& e);
// The proposals as the preparation stores them for the Ordanel, numbered from 1 and dated `date`.
void ecrirePropositionsSolde67(Annee& annee, const Etablissement& e, int ordanel,
                               const std::vector<EcritureSolde67>& propositions, QDate date);
// The ledger entries of origin 'VZ' that the validation copies from them, dated `date`.
void validerPropositionsSolde67(Annee& annee, const Etablissement& e,
                                const std::vector<EcritureSolde67>& propositions, QDate date);

// The colleges whose budget accounting is held in the yearly database are left ready to close: controls
// stamped, income statement printed, classes 6 and 7 not balanced and no proposals.
bool pretACloturer(const Etablissement& e);
// The income statement (piece "6") marked printed on the Ordanel, once its printed states are loaded.
void marquerCompteResultatEdite(Annee& annee, int ordanel);
