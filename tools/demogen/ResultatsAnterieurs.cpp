#include "ResultatsAnterieurs.h"

#include "Annee.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The installation's layout (db/donnees-installation.sql): the roots of each type, less its deductions;
// the charges are the types below 40.
struct TypeResultat {
    int type;
    std::vector<const char*> racines;
    std::vector<const char*> deductions;
};

const TypeResultat Types[] = {
    {10, {"60"}, {"601", "602", "603", "606"}},
    {11, {"601", "602"}, {}},
    {12, {"603"}, {}},
    {13, {"606"}, {}},
    {14, {"61"}, {}},
    {15, {"62"}, {}},
    {16, {"63"}, {}},
    {17, {"64"}, {}},
    {18, {"65"}, {}},
    {19, {"68"}, {}},
    {20, {"66"}, {}},
    {30, {"67"}, {"675"}},
    {31, {"675"}, {}},
    {40, {"70"}, {}},
    {41, {"71"}, {}},
    {42, {"74"}, {"741", "744"}},
    {43, {"741"}, {}},
    {44, {"744"}, {}},
    {45, {"75"}, {}},
    {46, {"78"}, {}},
    {50, {"76"}, {}},
    {60, {"77"}, {"775", "776", "777"}},
    {61, {"775"}, {}},
    {62, {"776", "777"}, {}},
};

// Debit minus credit of the establishment's accounts under the roots.
Montant solde(const Annee& annee, const Etablissement& e, const std::vector<const char*>& racines) {
    Montant total;
    for (const QString& numero : annee.grandLivre.comptes(e.id)) {
        if (std::any_of(racines.cbegin(), racines.cend(),
                        [&numero](const char* racine) { return numero.startsWith(QLatin1String(racine)); }))
            total += annee.grandLivre.solde(e.id, numero);
    }
    return total;
}

} // namespace

Montant montantResultatAnterieur(Annee& annee, const Etablissement& e, int type) {
    const auto it = std::find_if(std::cbegin(Types), std::cend(Types),
                                 [type](const TypeResultat& t) { return t.type == type; });
    const std::int64_t pourcentage = annee.hasard.entier(85, 115);
    if (it == std::cend(Types))
        return Montant();
    const Montant debitMoinsCredit = solde(annee, e, it->racines) - solde(annee, e, it->deductions);
    const Montant annee2016 = type < 40 ? debitMoinsCredit : -debitMoinsCredit;
    // To the cent: the amount of 2015 is no finer than the ledger's.
    return Montant::depuisDixMilliemes(annee2016.dixMilliemes() * pourcentage / 10000 * 100);
}
