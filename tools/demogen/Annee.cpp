/*
 * Answers the lookups that the data generators share: which database holds an establishment's
 * budget, and which identifier an account number was given. Identifiers must be noted before they
 * are asked for; a failed lookup throws std::logic_error, so no row is written with a missing key.
 */
#include "Annee.h"

#include <stdexcept>

// Members initialise in the order the class declares them: grandLivre receives this object before
// grand, echelle, the vectors and the maps exist, so its constructor must not read them.
Annee::Annee(Sortie& s, std::uint64_t graine, bool g)
    : sortie(s), hasard(graine), grandLivre(*this), grand(g), echelle(g ? 75 : 1) {}

// An imported budget for 0690003C gives "lurvtavo16a0690003c".
QString Annee::baseBudget(const Etablissement& e) {
    return e.budgetImporte ? QStringLiteral("lurvtavo16a") + e.id.toLower() : baseAnnuelle();
}

QStringList Annee::basesBudget() const {
    QStringList bases{baseAnnuelle()};
    for (const Etablissement& e : etablissements)
        if (e.budgetImporte)
            bases << baseBudget(e);
    return bases;
}

// The reference points into the vector, so adding an establishment may invalidate it.
const Etablissement& Annee::etablissement(const QString& id) const {
    for (const Etablissement& e : etablissements)
        if (e.id == id)
            return e;
    throw std::logic_error("unknown establishment " + id.toStdString());
}

const Etablissement& Annee::agence() const {
    for (const Etablissement& e : etablissements)
        if (e.agence)
            return e;
    throw std::logic_error("no agency");
}

int Annee::compteReferencePlan(const QString& numero) const {
    // value() gives 0 for an absent number, so 0 can never be a recorded identifier.
    const int id = m_plan.value(numero);
    if (id == 0)
        throw std::logic_error("no account " + numero.toStdString() + " in the reference plan");
    return id;
}

void Annee::noterCompteCg(const QString& etablissement, const QString& numero, int id) {
    // Noting the same pair again replaces its identifier.
    m_comptesCg.insert(etablissement + QLatin1Char('|') + numero, id);
}

int Annee::compteCg(const QString& etablissement, const QString& numero) const {
    const int id = m_comptesCg.value(etablissement + QLatin1Char('|') + numero);
    if (id == 0)
        throw std::logic_error("no account " + numero.toStdString() + " for " + etablissement.toStdString());
    return id;
}

int Annee::compteReferenceBudget(const QString& numero) const {
    const int id = m_budget.value(numero);
    if (id == 0)
        throw std::logic_error("no budget account " + numero.toStdString());
    return id;
}
