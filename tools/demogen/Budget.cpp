/*
 * Builds a demo budget for each establishment and writes it to the base that Annee::baseBudget
 * names. Constant lists of services and model lines are filtered by what the establishment runs
 * and scaled to its size; each line kept becomes an Imputation in annee.imputations. The initial
 * budget is written from those amounts first, then two modifications write their own rows and
 * adjust the same imputations in memory. The imputations therefore end with the amended budget,
 * while the rows of the initial budget keep the earlier amounts.
 */
#include "Annee.h"
#include "Familles.h"

namespace {

struct Service {
    const char* code;
    const char* libelle;
    const char* type; // 'G' general, 'S' special, 'Z' capital operations
    int ordre;
};

const Service Services[] = {
    {"AP", "Activités pédagogiques", "G", 1},
    {"VE", "Vie de l'élève", "G", 2},
    {"ALO", "Administration et logistique", "G", 3},
    {"SRH", "Service de restauration et d'hébergement", "S", 4},
    {"SBN", "Bourses nationales", "S", 5},
    {"OPC", "Opérations en capital", "Z", 6},
};

// An imputation of the demo budget: its service, its use ('D' expenses, 'R' receipts), its account,
// its initial budget in euros for a middle-sized establishment, and its operations a year (none: the
// execution issues its orders itself, the contributions of a service and the year-end work, whose
// receipts are budgeted below what they bring).
struct Modele {
    // Must equal a code of Services: lines are picked up by comparing the two, so one with an
    // unknown code would be dropped without a message.
    const char* service;
    char utilisation;
    const char* compte;
    // Whole euros at 100 percent, before the size of the establishment and annee.echelle are
    // applied.
    int euros;
    // Copied as it stands into the imputation: unlike the amount, it does not grow or shrink with
    // the establishment.
    int pieces;
};

// A service, use and account occur together only once, which trouver relies on since it returns
// the first match. The same account may serve several services: 7442 is a receipt of AP, VE and
// ALO.
const Modele Modeles[] = {
    {"AP", 'D', "6067", 9000, 8},    {"AP", 'D', "6247", 6000, 4},   {"AP", 'D', "6251", 4000, 4},
    {"AP", 'R', "7067", 5000, 3},    {"AP", 'R', "7442", 12000, 2},  {"VE", 'D', "6068", 3000, 5},
    {"VE", 'D', "6181", 1500, 3},    {"VE", 'R', "7442", 4000, 2},   {"ALO", 'D', "6061", 45000, 12},
    {"ALO", 'D', "6064", 4000, 6},   {"ALO", 'D', "6135", 6000, 4},  {"ALO", 'D', "6152", 12000, 6},
    {"ALO", 'D', "616", 3500, 1},    {"ALO", 'D', "626", 3000, 12},  {"ALO", 'D', "6411", 24000, 12},
    {"ALO", 'D', "6451", 9000, 12},  {"ALO", 'R', "7442", 90000, 4}, {"ALO", 'R', "7411", 6000, 2},
    {"ALO", 'R', "7588", 2000, 3},   {"SRH", 'D', "601", 85000, 24}, {"SRH", 'D', "611", 10000, 4},
    {"SRH", 'R', "7062", 100000, 9}, {"SBN", 'D', "6571", 30000, 9}, {"SBN", 'R', "7411", 30000, 3},
    {"OPC", 'D', "2183", 15000, 3},  {"OPC", 'D', "2184", 8000, 2},  {"OPC", 'R', "1312", 20000, 1},
    {"AP", 'D', "6588", 2000, 0},    {"SRH", 'D', "6032", 2000, 0},  {"ALO", 'D', "6811", 24000, 0},
    {"ALO", 'R', "776", 3000, 0},    {"ALO", 'R', "777", 1000, 0},   {"ALO", 'D', "6815", 4000, 0},
    {"ALO", 'D', "6817", 1000, 0},   {"ALO", 'R', "7815", 1000, 0},  {"ALO", 'R', "7817", 400, 0},
};

bool aLeService(const Etablissement& e, const QString& code) {
    // The two optional services are decided by their flags before the structure type is looked at,
    // so a structure of type 3 with the flag set has them too.
    if (code == QStringLiteral("SRH"))
        return e.restauration;
    if (code == QStringLiteral("SBN"))
        return e.boursiers;
    // Of the remaining services, type 3 goes without VE. ALO is kept for every establishment, and
    // both budget modifications below draw on its lines.
    if (e.typeStructure == 3)
        return code == QStringLiteral("AP") || code == QStringLiteral("ALO") || code == QStringLiteral("OPC");
    return true;
}

// Size of an establishment's budget in percent of a middle-sized one.
int taille(const Etablissement& e) {
    // A model line of 9000 euros gives 14400 for type 1, 3600 for type 3 and 9000 for the others,
    // before annee.echelle.
    switch (e.typeStructure) {
    case 1:
        return 160;
    case 3:
        return 40;
    default:
        return 100;
    }
}

Montant euros(std::int64_t n) {
    return Montant::depuisEntier(n);
}

// Holds references, not tables: rows added through it land in the Sortie, which must outlive it
// and keep earlier tables in place while later ones are requested.
struct Tables {
    Table& references;
    Table& services;
    Table& activites;
    Table& comptes;
    Table& operations;
    Table& operationsBi;
    Table& lignes;
    Table& dbm;
    Table& operationsDbm;
};

// The initialisers follow the order of the fields of Tables, all of one type, so swapping two
// would compile and send rows to the wrong table. The column lists matter as much: the calls to
// ligne in this file give bare values, matched to columns by position.
Tables tables(Sortie& sortie, const QString& base) {
    return {
        sortie.table(base, QStringLiteral("SERVICES_REFERENCES"),
                     {QStringLiteral("SERVICE_REFERENCE_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                      QStringLiteral("CODE"), QStringLiteral("LIBELLE"), QStringLiteral("TYPE_SERVICE"),
                      QStringLiteral("ORDRE")}),
        sortie.table(base, QStringLiteral("SERVICES"),
                     {QStringLiteral("SERVICE_ID"), QStringLiteral("SERVICE_REFERENCE_ID"),
                      QStringLiteral("UTILISATION"), QStringLiteral("CREDITS"),
                      QStringLiteral("MOUVEMENTS")}),
        sortie.table(base, QStringLiteral("ACTIVITES"),
                     {QStringLiteral("ACTIVITE_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                      QStringLiteral("CODE"), QStringLiteral("LIBELLE")}),
        sortie.table(base, QStringLiteral("COMPTES"),
                     {QStringLiteral("COMPTE_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                      QStringLiteral("COMPTE_REFERENCE_ID")}),
        sortie.table(base, QStringLiteral("OPERATIONS"),
                     {QStringLiteral("OPERATION_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                      QStringLiteral("ORIGINE"), QStringLiteral("DATE_SAISIE")}),
        sortie.table(base, QStringLiteral("OPERATIONS_BI"),
                     {QStringLiteral("OPERATION_ID"), QStringLiteral("PROVISOIRE_EXECUTOIRE")}),
        sortie.table(base, QStringLiteral("LIGNES_OPERATIONS"),
                     {QStringLiteral("LIGNE_OPERATION_ID"), QStringLiteral("OPERATION_ID"),
                      QStringLiteral("IMPUTATION_ID"), QStringLiteral("MONTANT"), QStringLiteral("SENS")}),
        sortie.table(base, QStringLiteral("DBM"),
                     {QStringLiteral("DBM_ID"), QStringLiteral("NUMERO"), QStringLiteral("TYPE"),
                      QStringLiteral("DATE_VALIDATION"), QStringLiteral("ETABLISSEMENT_ID"),
                      QStringLiteral("RESULTAT_AC_GLOBAL"), QStringLiteral("RESULTAT_CA_GLOBAL"),
                      QStringLiteral("EDITION_AC")}),
        sortie.table(base, QStringLiteral("OPERATIONS_DBM"),
                     {QStringLiteral("OPERATION_ID"), QStringLiteral("DBM_ID"),
                      QStringLiteral("CODE_OPERATION_ID"), QStringLiteral("IO")}),
    };
}

// Compares service, use and account but not the establishment, so the list passed in must hold the
// imputations of one establishment only. Gives null when no line matches.
Imputation* trouver(std::vector<Imputation*>& liste, const char* service, QChar utilisation,
                    const char* compte) {
    for (Imputation* i : liste)
        if (i->service == QLatin1String(service) && i->utilisation == utilisation &&
            i->compte == QLatin1String(compte))
            return i;
    return nullptr;
}

// A validated budget modification: one operation per line, each with its operation code (1 opens
// credits, 3 and 4 move them), every line of direction 'E'.
void modification(Annee& annee, Tables& t, const Etablissement& e, const char* type, int numero,
                  QDate validation, const std::vector<std::pair<Imputation*, Montant>>& mouvements) {
    const int dbm = annee.nouvelId();
    t.dbm.ligne({dbm, numero, type, validation, e.id, "A", "A", "O"});
    for (const auto& [imputation, montant] : mouvements) {
        // An establishment may lack the line looked up by trouver; that movement is then left out,
        // while the DBM row and the other movements stay.
        if (imputation == nullptr)
            continue;
        const int operation = annee.nouvelId();
        const bool reduction = montant.estNegatif();
        // For type 'D', a reduction takes code 3 and an increase 4; for other types, 2 and 1.
        // Moving 500 from 6064 to 626 thus writes code 3 then code 4, each with 500.
        const int code =
            QLatin1String(type) == QLatin1String("D") ? (reduction ? 3 : 4) : (reduction ? 2 : 1);
        t.operations.ligne({operation, e.id, QLatin1String(type) == QLatin1String("D") ? "O" : "M",
                            validation.addDays(-10)});
        t.operationsDbm.ligne({operation, dbm, code, "N"});
        // The amount is stored without its sign, which only the operation code carries from here
        // on.
        t.lignes.ligne({annee.nouvelId(), operation, imputation->id, montant.valeurAbsolue(), "E"});
        // The signed amount goes into memory: at 100 percent and a scale of 1, 6064 falls from
        // 4000 to 3500 and 626 rises from 3000 to 3500.
        imputation->budgetise += montant;
    }
}

} // namespace

void genererBudget(Annee& annee) {
    for (const Etablissement& e : annee.etablissements) {
        Tables t = tables(annee.sortie, Annee::baseBudget(e));
        const int pourcent = taille(e);

        const int activiteGenerale = annee.nouvelId();
        t.activites.ligne({activiteGenerale, e.id, "0SRVGEN", "Activité générale"});
        const int activitePedagogique = annee.nouvelId();
        t.activites.ligne({activitePedagogique, e.id, "13PEDA", "Projets pédagogiques"});

        // Account number to COMPTE_ID for this establishment: an account shared by several
        // services gets a single COMPTES row, and each of its imputations points to it.
        QHash<QString, int> comptes;
        // Positions rather than pointers, because appending further imputations may move those
        // already stored.
        std::vector<std::size_t> nouvelles;
        for (const Service& s : Services) {
            if (!aLeService(e, QLatin1String(s.code)))
                continue;
            const int reference = annee.nouvelId();
            t.references.ligne({reference, e.id, s.code, s.libelle, s.type, s.ordre});
            // Expenses and receipts each get their own SERVICES row under the same service
            // reference.
            for (char utilisation : {'D', 'R'}) {
                const int service = annee.nouvelId();
                Montant credits;
                for (const Modele& m : Modeles) {
                    if (QLatin1String(m.service) != QLatin1String(s.code) || m.utilisation != utilisation)
                        continue;
                    Imputation i;
                    i.id = annee.nouvelId();
                    i.etablissement = e.id;
                    i.service = QLatin1String(s.code);
                    i.typeService = QLatin1Char(s.type[0]);
                    i.utilisation = QLatin1Char(utilisation);
                    i.compte = QLatin1String(m.compte);
                    i.serviceId = service;
                    i.activiteId = i.service == QStringLiteral("AP") ? activitePedagogique : activiteGenerale;
                    i.pieces = m.pieces;
                    // The percentage is applied in 64-bit whole numbers before the scale: 3500 at
                    // 160 percent gives 5600, then times annee.echelle. A fraction of a euro would
                    // be cut off by the division.
                    i.budgetise = euros(std::int64_t{m.euros} * pourcent / 100 * annee.echelle);
                    if (!comptes.contains(i.compte)) {
                        const int compte = annee.nouvelId();
                        t.comptes.ligne({compte, e.id, annee.compteReferenceBudget(i.compte)});
                        comptes.insert(i.compte, compte);
                    }
                    i.compteId = comptes.value(i.compte);
                    credits += i.budgetise;
                    nouvelles.push_back(annee.imputations.size());
                    annee.imputations.push_back(i);
                }
                // Written after the inner loop, once credits holds the sum of the lines for this
                // service and use; the lines already carry the identifier taken above.
                t.services.ligne({service, reference, QString(QLatin1Char(utilisation)), credits, Montant()});
            }
        }

        // The initial budget, voted and made executory before the year began.
        const int initial = annee.nouvelId();
        t.operations.ligne({initial, e.id, "I", QDate(Annee::Exercice - 1, 11, 26)});
        t.operationsBi.ligne({initial, "EXECUTOIRE"});
        std::vector<Imputation*> liste;
        // Pointers are taken only now that all lines of this establishment are appended. They
        // serve until the end of this pass; the next establishment appends again and builds its
        // own list.
        for (std::size_t n : nouvelles) {
            Imputation& i = annee.imputations[n];
            // All lines of the initial budget share one operation, whereas modification creates
            // one per line. This must run before the modifications, which change budgetise.
            t.lignes.ligne({annee.nouvelId(), initial, i.id, i.budgetise, "E"});
            liste.push_back(&i);
        }

        // A decision of the board opening credits, then an order of the head moving some: both
        // validated, so that nothing waits.
        const Montant ouverture = euros(std::int64_t{2000} * pourcent / 100 * annee.echelle);
        // The same amount on an expense and on a receipt keeps the budget balanced: 2000 each at
        // 100 percent, 3200 at 160, 800 at 40, times the scale.
        modification(annee, t, e, "V", 1, Annee::date(6, 20),
                     {{trouver(liste, "ALO", u'D', "6152"), ouverture},
                      {trouver(liste, "ALO", u'R', "7442"), ouverture}});
        // Scaled like the lines themselves, so the 500 taken stays an eighth of the 4000 budgeted
        // on 6064 whatever the size.
        const Montant virement = euros(std::int64_t{500} * pourcent / 100 * annee.echelle);
        modification(annee, t, e, "D", 1, Annee::date(10, 3),
                     {{trouver(liste, "ALO", u'D', "6064"), -virement},
                      {trouver(liste, "ALO", u'D', "626"), virement}});
    }
}
