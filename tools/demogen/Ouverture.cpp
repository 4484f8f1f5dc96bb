#include "Annee.h"
#include "Familles.h"

namespace {

const QString Ouverture = QStringLiteral("BE");
const QString Bilan = QStringLiteral("890");

// The closing balances of 2015 of an establishment, as opening entries of 2016: gross assets against
// the opening-balance account, then that account against depreciation and liabilities, so that the
// account's debit, its credit and both sides of the opening entries carry the same total.
struct Bilan2015 {
    std::vector<std::pair<QString, Montant>> actif;
    std::vector<std::pair<QString, Montant>> passif;

    Montant total(const std::vector<std::pair<QString, Montant>>& cote) const {
        Montant t;
        for (const auto& [numero, montant] : cote)
            t += montant;
        return t;
    }
};

// An amount in whole cents between min and max euros for a middle-sized establishment, scaled to the
// establishment (pourcent) and to the year's size.
Montant montant(Annee& annee, int pourcent, std::int64_t min, std::int64_t max) {
    const std::int64_t facteur = std::int64_t{pourcent} * annee.echelle;
    return annee.hasard.centimes(min * facteur, max * facteur);
}

int pourcent(const Etablissement& e) {
    return e.typeStructure == 1 ? 160 : e.typeStructure == 3 ? 40 : 100;
}

void ecrire(Annee& annee, const Etablissement& e, Bilan2015& b) {
    // What the listed amounts leave over is the carried-forward result of earlier years.
    const Montant reste = b.total(b.actif) - b.total(b.passif);
    if (reste.estNegatif())
        b.actif.push_back({QStringLiteral("119"), -reste});
    else if (!reste.estNul())
        b.passif.push_back({QStringLiteral("110"), reste});

    GrandLivre& livre = annee.grandLivre;
    const QDate jour = Annee::date(1, 1);
    livre.ouvrir(e.id, Ouverture, jour, QStringLiteral("Bilan d'entrée - actif"));
    for (const auto& [numero, m] : b.actif)
        livre.debit(numero, m);
    livre.credit(Bilan, b.total(b.actif));
    livre.clore();
    livre.ouvrir(e.id, Ouverture, jour, QStringLiteral("Bilan d'entrée - passif"));
    livre.debit(Bilan, b.total(b.passif));
    for (const auto& [numero, m] : b.passif)
        livre.credit(numero, m);
    livre.clore();
}

} // namespace

void genererOuverture(Annee& annee) {
    // Annex budgets first: their treasury and liaison balances are mirrored in their support's.
    QHash<QString, std::pair<Montant, Montant>> liaisons;
    for (const Etablissement& e : annee.etablissements) {
        if (e.support.isEmpty())
            continue;
        const int p = pourcent(e);
        Bilan2015 b;
        const Montant tresor = montant(annee, p, 40000, 60000);
        const Montant liaison = montant(annee, p, 8000, 12000);
        b.actif = {{QStringLiteral("2183"), montant(annee, p, 15000, 25000)}, {e.compteTresorerie(), tresor}};
        b.passif = {{QStringLiteral("28183"), montant(annee, p, 5000, 9000)},
                    {QStringLiteral("102"), montant(annee, p, 10000, 14000)},
                    {QStringLiteral("185"), liaison},
                    {QStringLiteral("401"), montant(annee, p, 1000, 3000)}};
        ecrire(annee, e, b);
        auto& l = liaisons[e.support];
        l.first += tresor;
        l.second += liaison;
    }

    for (const Etablissement& e : annee.etablissements) {
        if (!e.support.isEmpty())
            continue;
        const int p = pourcent(e);
        Bilan2015 b;
        const auto [tresorSacd, liaisonSacd] = liaisons.value(e.id);
        b.actif = {
            {QStringLiteral("205"), montant(annee, p, 4000, 8000)},
            {QStringLiteral("2135"), montant(annee, p, 80000, 120000)},
            {QStringLiteral("2183"), montant(annee, p, 30000, 50000)},
            {QStringLiteral("2184"), montant(annee, p, 20000, 35000)},
            {QStringLiteral("4112"), montant(annee, p, 6000, 12000)},
            {QStringLiteral("4411"), montant(annee, p, 2000, 5000)},
            {QStringLiteral("486"), montant(annee, p, 300, 900)},
            {QStringLiteral("515"), montant(annee, p, 150000, 220000) + tresorSacd},
            // The subsidies already carried to the results (139) are a debit balance.
            {QStringLiteral("139"), montant(annee, p, 4000, 8000)},
        };
        if (e.restauration)
            b.actif.push_back({QStringLiteral("321"), montant(annee, p, 6000, 10000)});
        if (e.agence)
            b.actif.push_back({QStringLiteral("531"), montant(annee, 100, 200, 600)});
        if (!liaisonSacd.estNul())
            b.actif.push_back({QStringLiteral("1852"), liaisonSacd});
        b.passif = {
            {QStringLiteral("2805"), montant(annee, p, 2000, 4000)},
            {QStringLiteral("28135"), montant(annee, p, 30000, 45000)},
            {QStringLiteral("28183"), montant(annee, p, 15000, 25000)},
            {QStringLiteral("28184"), montant(annee, p, 8000, 15000)},
            {QStringLiteral("102"), montant(annee, p, 60000, 80000)},
            {QStringLiteral("1311"), montant(annee, p, 20000, 30000)},
            {QStringLiteral("10682"), montant(annee, p, 40000, 60000)},
            {QStringLiteral("120"), montant(annee, p, 5000, 15000)},
            {QStringLiteral("401"), montant(annee, p, 8000, 15000)},
            {QStringLiteral("4686"), montant(annee, p, 300, 600)},
        };
        if (!tresorSacd.estNul())
            b.passif.push_back({QStringLiteral("1851"), tresorSacd});
        ecrire(annee, e, b);

        // Inactive values: the canteen tickets held, against the account of their taking over.
        if (e.restauration) {
            const Montant tickets = montant(annee, p, 800, 1500);
            annee.grandLivre.ouvrir(e.id, Ouverture, Annee::date(1, 1),
                                    QStringLiteral("Bilan d'entrée - tickets"), u'I');
            annee.grandLivre.debit(QStringLiteral("861"), tickets);
            annee.grandLivre.credit(QStringLiteral("865"), tickets);
            annee.grandLivre.clore();
        }
    }
}
