#include "Annee.h"
#include "Familles.h"
#include "Feuillets.h"
#include "OrdresPaiement.h"
#include "Reductions.h"
#include "Reversements.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// Budget documents of the year, each producing one ledger entry (its origin is the batch code of
// BORDEREAUX) and one row of OPERATIONS_BUDGETAIRES.
enum class Sorte { Mandat, OrdreRecette, Reversement, Reduction, MandatRejete, Extourne };

struct Document {
    Sorte sorte;
    Imputation* imputation;
    QDate date;
    Montant montant;
    int ordre;
    // An order of the year-end work: the accounts its entry moves instead of a third party, with their
    // amounts.
    std::vector<std::pair<QString, Montant>> contreparties = {};
    // Attachments of a mandate; 0: drawn at random (the documents added for the controls draw nothing, so
    // that the rest of the year stays what it was).
    int pieces = 0;
};

// The third-party account that a budget account's documents are taken in charge on.
QString compteTiers(const QString& compte) {
    if (compte.startsWith(u'2'))
        return QStringLiteral("404");
    if (compte == QStringLiteral("6411"))
        return QStringLiteral("421");
    if (compte == QStringLiteral("6451"))
        return QStringLiteral("431");
    // National grants are deducted from what the families owe.
    if (compte == QStringLiteral("6571") || compte == QStringLiteral("7062") ||
        compte == QStringLiteral("7067"))
        return QStringLiteral("4112");
    if (compte == QStringLiteral("7411"))
        return QStringLiteral("4411");
    if (compte == QStringLiteral("7442") || compte == QStringLiteral("1312"))
        return QStringLiteral("4412");
    // A contribution between services is charged to one and received by the other: it nets out there.
    if (compte == QStringLiteral("6588") || compte == QStringLiteral("7588"))
        return QStringLiteral("4672");
    if (compte.startsWith(u'6'))
        return QStringLiteral("401");
    return QStringLiteral("4111");
}

// The third party a refund of charges is owed by: the supplier, or for a contribution between services
// the service it was charged to.
QString tiersReversement(const QString& compte) {
    return compte == QStringLiteral("6588") ? compteTiers(compte) : QStringLiteral("409");
}

QDate jourDeLAnnee(int jour) {
    return Annee::date(1, 1).addDays(std::clamp(jour, 0, 364));
}

class Execution {
public:
    Execution(Annee& annee, const Etablissement& e)
        : m_annee(annee), m_e(e), m_base(Annee::baseBudget(e)), m_sortie(annee.sortie),
          m_feuillets(annee, e, bordereauDe(), receptionDe()),
          m_reversements(annee, e, bordereauDe(), receptionDe()),
          m_reductions(annee, e, m_feuillets, bordereauDe(), receptionDe()) {}

    void generer();

private:
    Table& table(const QString& nom, const QStringList& colonnes) {
        return m_sortie.table(m_base, nom, colonnes);
    }
    Table& tablePrincipale(const QString& nom, const QStringList& colonnes) {
        return m_sortie.table(Annee::baseAnnuelle(), nom, colonnes);
    }
    FeuilletsDemo::TBordereau bordereauDe() {
        return [this](const QString& code, QDate date) { return bordereau(code, date); };
    }
    FeuilletsDemo::TReception receptionDe() {
        return [this](QDate date) { return reception(date); };
    }
    std::vector<Imputation*> imputations(QChar utilisation);
    Imputation* imputation(const char* service, QChar utilisation, const char* compte);

    void preparerDocuments();
    // Each quarter the catering service contributes to the general services' costs.
    void contributions(int& ordre);
    // One expense service of one establishment ends slightly over its credits.
    void depassementDeCredits(int& ordre);
    void ecrireDocuments();
    int bordereau(const QString& code, QDate date);
    int reception(QDate date);
    void operationBudgetaire(const QString& code, const Imputation& i, Montant montant, QDate date,
                             const QString& tiers);
    void ecrire(const Document& d);
    void contreparties(const Document& d, void (GrandLivre::*sens)(const QString&, Montant, const QString&));
    // The year-end work carried by its orders: depreciation, its neutralisation, the share of subsidies,
    // the stock variation.
    void ordresDeFinDAnnee();
    void mandat(const Document& d, int numero);
    void ordreRecette(const Document& d, int numero);
    void reversement(const Document& d);
    void reduction(const Document& d);
    void mandatRejete(const Document& d, int numero);
    int ecrireMandat(const Document& d, int numero, int pieces);
    void liquidation(const Document& d, int mandat, Valeur rejet, const QString& reference);
    void extourne(const Document& d);
    void reglementsOuverture();
    void reglements();
    void ordresPaiement();
    void finDAnnee();

    Annee& m_annee;
    const Etablissement& m_e;
    const QString m_base;
    Sortie& m_sortie;
    std::vector<Document> m_documents;
    std::map<std::pair<QString, int>, int> m_bordereaux; // (code, month) -> BORDEREAU_ID
    std::map<QString, int> m_numerosBordereaux;
    std::map<Sorte, int> m_numeros;
    // Amounts taken in charge on each third-party account, month by month, to be settled the month
    // after (debtors' side positive, creditors' side negative).
    std::map<std::pair<QString, int>, Montant> m_aRegler;
    FeuilletsDemo m_feuillets;
    ReversementsDemo m_reversements;
    ReductionsDemo m_reductions;
};

std::vector<Imputation*> Execution::imputations(QChar utilisation) {
    std::vector<Imputation*> liste;
    for (Imputation& i : m_annee.imputations)
        if (i.etablissement == m_e.id && i.utilisation == utilisation)
            liste.push_back(&i);
    return liste;
}

Imputation* Execution::imputation(const char* service, QChar utilisation, const char* compte) {
    for (Imputation* i : imputations(utilisation))
        if (i->service == QLatin1String(service) && i->compte == QLatin1String(compte))
            return i;
    return nullptr;
}

void Execution::preparerDocuments() {
    Hasard& h = m_annee.hasard;
    int ordre = 0;
    // Expenses: liquidations spread over the year, each mandated; about nine tenths of the budget.
    for (Imputation* i : imputations(u'D')) {
        const int n = i->pieces * m_annee.echelle;
        if (n == 0)
            continue;
        const std::int64_t moyen = i->budgetise.dixMilliemes() / 100 * 9 / 10 / n; // in cents
        const std::size_t premier = m_documents.size();
        std::int64_t total = 0; // in cents
        for (int k = 0; k < n; ++k) {
            const QDate date = jourDeLAnnee(k * 350 / n + static_cast<int>(h.entier(0, 9)));
            m_documents.push_back(
                {Sorte::Mandat, i, date, h.centimes(moyen * 6 / 10, moyen * 14 / 10), ordre++});
            total += m_documents.back().montant.dixMilliemes() / 100;
        }
        // At most 97 % of the budget: the one service over its credits is chosen below.
        const std::int64_t plafond = i->budgetise.dixMilliemes() / 100 * 97 / 100;
        if (total > plafond)
            for (std::size_t d = premier; d < m_documents.size(); ++d)
                m_documents[d].montant = Montant::depuisDixMilliemes(m_documents[d].montant.dixMilliemes() /
                                                                     100 * plafond / total * 100);
    }
    // Receipts: revenue orders; the national grants are received quarter by quarter for exactly what
    // was paid, so that the grants service ends at zero.
    for (Imputation* i : imputations(u'R')) {
        const int n = i->pieces * m_annee.echelle;
        if (i->service == QStringLiteral("SBN") || n == 0)
            continue;
        const std::int64_t moyen = i->budgetise.dixMilliemes() / 100 * 95 / 100 / n;
        for (int k = 0; k < n; ++k) {
            const QDate date = jourDeLAnnee(k * 340 / n + static_cast<int>(h.entier(5, 15)));
            m_documents.push_back(
                {Sorte::OrdreRecette, i, date, h.centimes(moyen * 8 / 10, moyen * 12 / 10), ordre++});
        }
    }
    if (Imputation* recettesBourses = imputation("SBN", u'R', "7411")) {
        Montant parTrimestre[4];
        for (const Document& d : m_documents)
            if (d.imputation->service == QStringLiteral("SBN") && d.sorte == Sorte::Mandat)
                parTrimestre[(d.date.month() - 1) / 3] += d.montant;
        for (int t = 0; t < 4; ++t)
            if (!parTrimestre[t].estNul())
                m_documents.push_back({Sorte::OrdreRecette, recettesBourses, Annee::date(3 * t + 3, 20),
                                       parTrimestre[t], ordre++});
    }
    // Refunds of energy charges, reductions of catering receipts, a mandate rejected by the
    // accountant, and the reversal of last year's charge to pay.
    if (Imputation* energie = imputation("ALO", u'D', "6061")) {
        for (int k = 0; k < 2 * m_annee.echelle; ++k)
            m_documents.push_back({Sorte::Reversement, energie,
                                   jourDeLAnnee(60 + k * 250 / (2 * m_annee.echelle)),
                                   h.centimes(15000, 60000), ordre++});
        m_documents.push_back({Sorte::Extourne, energie, Annee::date(1, 15),
                               -m_annee.grandLivre.solde(m_e.id, QStringLiteral("4686")), ordre++});
    }
    Imputation* recettesReduites = imputation("SRH", u'R', "7062");
    if (recettesReduites == nullptr)
        recettesReduites = imputation("AP", u'R', "7067");
    if (recettesReduites != nullptr)
        for (int k = 0; k < 2 * m_annee.echelle; ++k)
            m_documents.push_back({Sorte::Reduction, recettesReduites,
                                   jourDeLAnnee(90 + k * 200 / (2 * m_annee.echelle)),
                                   h.centimes(2000, 12000), ordre++});
    if (Imputation* fournitures = imputation("ALO", u'D', "6064"))
        m_documents.push_back(
            {Sorte::MandatRejete, fournitures, Annee::date(5, 12), h.centimes(20000, 40000), ordre++});

    contributions(ordre);
    depassementDeCredits(ordre);

    std::sort(m_documents.begin(), m_documents.end(), [](const Document& a, const Document& b) {
        return a.date != b.date ? a.date < b.date : a.ordre < b.ordre;
    });
}

void Execution::contributions(int& ordre) {
    // The receipts of the general services' 7588 are the teaching activities' contributions to their
    // costs: each is charged on AP's 6588 the same day, and AP buys that much less material, so that the
    // establishment's charges stay what they were.
    Imputation* charge = imputation("AP", u'D', "6588");
    Imputation* achats = imputation("AP", u'D', "6067");
    Imputation* produit = imputation("ALO", u'R', "7588");
    if (charge == nullptr || achats == nullptr || produit == nullptr)
        return;
    const std::size_t recus = m_documents.size();
    for (std::size_t r = 0; r < recus; ++r) {
        const Document recette = m_documents[r];
        if (recette.imputation != produit)
            continue;
        m_documents.push_back({Sorte::Mandat, charge, recette.date, recette.montant, ordre++, {}, 1});
        Document* achat = nullptr;
        for (Document& d : m_documents)
            if (d.imputation == achats && d.montant > recette.montant &&
                (achat == nullptr ||
                 std::abs(d.date.daysTo(recette.date)) < std::abs(achat->date.daysTo(recette.date))))
                achat = &d;
        if (achat != nullptr)
            achat->montant -= recette.montant;
    }
}

void Execution::depassementDeCredits(int& ordre) {
    // The first college's "Vie de l'élève" buys some documentation in December beyond its credits.
    const auto college = std::find_if(m_annee.etablissements.cbegin(), m_annee.etablissements.cend(),
                                      [](const Etablissement& e) { return e.typeStructure == 2; });
    Imputation* documentation = imputation("VE", u'D', "6181");
    if (college == m_annee.etablissements.cend() || college->id != m_e.id || documentation == nullptr)
        return;
    Montant credits;
    for (const Imputation* i : imputations(u'D'))
        if (i->service == documentation->service)
            credits += i->budgetise;
    Montant charges;
    for (const Document& d : m_documents)
        if (d.sorte == Sorte::Mandat && d.imputation->service == documentation->service)
            charges += d.montant;
    if (charges >= credits)
        return;
    const Montant depassement = Montant::depuisDixMilliemes(credits.dixMilliemes() / 10000 * 100); // 1 %
    m_documents.push_back(
        {Sorte::Mandat, documentation, Annee::date(12, 15), credits - charges + depassement, ordre++, {}, 1});
}

int Execution::bordereau(const QString& code, QDate date) {
    int& id = m_bordereaux[{code, date.month()}];
    if (id == 0) {
        id = m_annee.nouvelId();
        const QDate edition =
            std::min(QDate(date.year(), date.month(), date.daysInMonth()), Annee::date(12, 31));
        // Payment orders are the general accounting's: their batches stay in the yearly database.
        Table& t = m_sortie.table(
            code == QStringLiteral("OP") ? Annee::baseAnnuelle() : m_base, QStringLiteral("BORDEREAUX"),
            {QStringLiteral("BORDEREAU_ID"), QStringLiteral("NUMERO"), QStringLiteral("DATE_EDITION"),
             QStringLiteral("DATE_MANDATEMENT"), QStringLiteral("ETABLISSEMENT_ID"),
             QStringLiteral("ORIGINE"), QStringLiteral("TOTAL_NB_PIECES_ANTERIEURS")});
        t.ligne({id, ++m_numerosBordereaux[code], edition, edition, m_e.id, code, 0});
    }
    return id;
}

int Execution::reception(QDate date) {
    const int id = m_annee.nouvelId();
    table(QStringLiteral("RECEPTIONS"), {QStringLiteral("RECEPTION_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                                         QStringLiteral("CONFIRME"), QStringLiteral("DATE_RECEPTION")})
        .ligne({id, m_e.id, "O", date});
    return id;
}

void Execution::operationBudgetaire(const QString& code, const Imputation& i, Montant montant, QDate date,
                                    const QString& tiers) {
    const int compte = m_annee.compteCg(m_e.id, i.compte);
    const int compteTiers = m_annee.compteCg(m_e.id, tiers);
    const bool extourne = code == QStringLiteral("MX");
    tablePrincipale(QStringLiteral("OPERATIONS_BUDGETAIRES"),
                    {QStringLiteral("OPERATION_BUDGETAIRE_ID"), QStringLiteral("ETSNUM"),
                     QStringLiteral("ECRCOD"), QStringLiteral("NCMPTE"), QStringLiteral("SERVCODE"),
                     QStringLiteral("MONTANT"), QStringLiteral("REJET"), QStringLiteral("ETAT_ECRITURE"),
                     QStringLiteral("DATE_VALIDATION"), QStringLiteral("COMPTE_LIAISON_ID"),
                     QStringLiteral("COMPTE_PRISE_EN_CHARGE_ID"), QStringLiteral("COMPTE_PAIEMENT_ID")})
        .ligne({m_annee.nouvelId(), m_e.id, code, i.compte, i.service, montant, "", "V", date,
                extourne ? Valeur(compteTiers) : Valeur(std::nullopt), compte, compteTiers});
}

void Execution::mandat(const Document& d, int numero) {
    Imputation& i = *d.imputation;
    const int mandat =
        ecrireMandat(d, numero, d.pieces > 0 ? d.pieces : static_cast<int>(m_annee.hasard.entier(1, 3)));
    liquidation(d, mandat, std::nullopt,
                d.contreparties.empty()
                    ? QStringLiteral("Facture %1-%2").arg(d.date.toString(QStringLiteral("yyMM"))).arg(numero)
                    : QStringLiteral("Opération d'ordre"));
    i.chargesBrutes += d.montant;

    const QString tiers = d.contreparties.empty() ? compteTiers(i.compte) : d.contreparties.front().first;
    GrandLivre& livre = m_annee.grandLivre;
    livre.ouvrir(m_e.id, QStringLiteral("MD"), d.date, QStringLiteral("Mandat n° %1").arg(numero));
    livre.debit(i.compte, d.montant);
    contreparties(d, &GrandLivre::credit);
    livre.clore();
    operationBudgetaire(QStringLiteral("MD"), i, d.montant, d.date, tiers);
    if (d.contreparties.empty())
        m_aRegler[{tiers, d.date.month()}] -= d.montant;
}

// The accounts of an order of the year-end, or its third-party account.
void Execution::contreparties(const Document& d,
                              void (GrandLivre::*sens)(const QString&, Montant, const QString&)) {
    GrandLivre& livre = m_annee.grandLivre;
    if (d.contreparties.empty()) {
        (livre.*sens)(d.sorte == Sorte::Reversement ? tiersReversement(d.imputation->compte)
                                                    : compteTiers(d.imputation->compte),
                      d.montant, {});
        return;
    }
    for (const auto& [compte, montant] : d.contreparties)
        (livre.*sens)(compte, montant, {});
}

void Execution::ordreRecette(const Document& d, int numero) {
    Imputation& i = *d.imputation;
    // The order and what it is issued from are the budget sheets'; a rejected order makes no entry.
    if (!m_feuillets.ordreRecettes(i, d.date, d.montant, numero))
        return;
    i.recettesBrutes += d.montant;

    const QString tiers = d.contreparties.empty() ? compteTiers(i.compte) : d.contreparties.front().first;
    GrandLivre& livre = m_annee.grandLivre;
    livre.ouvrir(m_e.id, QStringLiteral("RC"), d.date, QStringLiteral("Ordre de recette n° %1").arg(numero));
    contreparties(d, &GrandLivre::debit);
    livre.credit(i.compte, d.montant);
    livre.clore();
    operationBudgetaire(QStringLiteral("RC"), i, d.montant, d.date, tiers);
    if (d.contreparties.empty())
        m_aRegler[{tiers, d.date.month()}] += d.montant;
}

void Execution::reversement(const Document& d) {
    Imputation& i = *d.imputation;
    const int numero = m_reversements.ordre(i, d.date, d.montant);
    i.reversements += d.montant;

    const QString tiers =
        d.contreparties.empty() ? tiersReversement(i.compte) : d.contreparties.front().first;
    GrandLivre& livre = m_annee.grandLivre;
    livre.ouvrir(m_e.id, QStringLiteral("RV"), d.date,
                 QStringLiteral("Ordre de reversement n° %1").arg(numero));
    contreparties(d, &GrandLivre::debit);
    livre.credit(i.compte, d.montant);
    livre.clore();
    operationBudgetaire(QStringLiteral("RV"), i, d.montant, d.date, tiers);
    if (d.contreparties.empty())
        m_aRegler[{tiers, d.date.month()}] += d.montant;
}

void Execution::reduction(const Document& d) {
    // A reduction may be booked as two orders, the second on a memoir's or an invoice's imputation.
    for (const ReductionsDemo::Ordre& ordre : m_reductions.ordres(*d.imputation, d.date, d.montant)) {
        Imputation& i = *ordre.imputation;
        i.annulations += ordre.montant;
        const QString tiers = compteTiers(i.compte);
        GrandLivre& livre = m_annee.grandLivre;
        livre.ouvrir(m_e.id, QStringLiteral("AR"), d.date,
                     QStringLiteral("Réduction de recette n° %1").arg(ordre.numero));
        livre.debit(i.compte, ordre.montant);
        livre.credit(tiers, ordre.montant);
        livre.clore();
        operationBudgetaire(QStringLiteral("AR"), i, ordre.montant, d.date, tiers);
        m_aRegler[{tiers, d.date.month()}] -= ordre.montant;
        // A contribution reduced is given back to the service it was charged to, so that both sides of
        // the contributions still balance.
        Imputation* contribution = imputation("AP", u'D', "6588");
        if (i.compte == QStringLiteral("7588") && contribution != nullptr)
            reversement({Sorte::Reversement, contribution, d.date, ordre.montant, 0, {}, 1});
    }
}

// A mandate the accountant rejected: its batch and rejection slip were issued, it produced no entry.
void Execution::mandatRejete(const Document& d, int numero) {
    const int mandat = ecrireMandat(d, numero, 1);
    const int rejet = m_annee.nouvelId();
    table(QStringLiteral("REJETS"),
          {QStringLiteral("REJET_ID"), QStringLiteral("BORDEREAU_ID"), QStringLiteral("RECEPTION_ID")})
        .ligne({rejet, bordereau(QStringLiteral("RJ"), d.date.addDays(3)), reception(d.date.addDays(2))});
    liquidation(d, mandat, rejet, QStringLiteral("Facture sans service fait"));
}

int Execution::ecrireMandat(const Document& d, int numero, int pieces) {
    const int mandat = m_annee.nouvelId();
    table(QStringLiteral("MANDATS"),
          {QStringLiteral("MANDAT_ID"), QStringLiteral("BORDEREAU_ID"), QStringLiteral("NUMERO"),
           QStringLiteral("MONTANT"), QStringLiteral("EDITE"), QStringLiteral("NB_PIECES")})
        .ligne({mandat, bordereau(QStringLiteral("MD"), d.date), numero, d.montant, "O", pieces});
    return mandat;
}

// The liquidation that a mandate carries, on one imputation line.
void Execution::liquidation(const Document& d, int mandat, Valeur rejet, const QString& reference) {
    const int liquidation = m_annee.nouvelId();
    table(QStringLiteral("LIQUIDATIONS"),
          {QStringLiteral("LIQUIDATION_ID"), QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("MANDAT_ID"),
           QStringLiteral("REJET_ID"), QStringLiteral("ORIGINE"), QStringLiteral("REFERENCE"),
           QStringLiteral("NB_PIECES_MODIFIE"), QStringLiteral("EURO_ID")})
        .ligne({liquidation, m_e.id, mandat, rejet, std::nullopt, reference, std::nullopt, std::nullopt});
    table(QStringLiteral("LIQUIDATIONS_IMPUTATIONS"),
          {QStringLiteral("LIQUIDATION_IMPUTATION_ID"), QStringLiteral("LIQUIDATION_ID"),
           QStringLiteral("IMPUTATION_ID"), QStringLiteral("MONTANT"), QStringLiteral("MONTANT_REIMPUTE"),
           QStringLiteral("REIMPUTATION_ID"), QStringLiteral("MANDAT_EXTOURNE_ID"),
           QStringLiteral("DEPASSEMENT")})
        .ligne({m_annee.nouvelId(), liquidation, d.imputation->id, d.montant, Montant(), std::nullopt,
                std::nullopt, "N"});
}

// Last year's charge to pay comes back at the start of the year.
void Execution::extourne(const Document& d) {
    if (d.montant.estNul() || d.montant.estNegatif())
        return;
    Imputation& i = *d.imputation;
    table(QStringLiteral("MANDATS_EXTOURNES"),
          {QStringLiteral("MANDAT_EXTOURNE_ID"), QStringLiteral("RECEPTION_ID"),
           QStringLiteral("IMPUTATION_ID"), QStringLiteral("MONTANT")})
        .ligne({m_annee.nouvelId(), reception(d.date), i.id, d.montant});
    GrandLivre& livre = m_annee.grandLivre;
    i.mandatsExtournes += d.montant;
    livre.ouvrir(m_e.id, QStringLiteral("MX"), d.date, QStringLiteral("Extourne des charges à payer"));
    livre.debit(QStringLiteral("4686"), d.montant);
    livre.credit(i.compte, d.montant);
    livre.clore();
    operationBudgetaire(QStringLiteral("MX"), i, d.montant, d.date, QStringLiteral("4686"));
}

void Execution::ecrire(const Document& d) {
    const Sorte numerotation = d.sorte == Sorte::MandatRejete ? Sorte::Mandat : d.sorte;
    const int numero = ++m_numeros[numerotation];
    switch (d.sorte) {
    case Sorte::Mandat:
        mandat(d, numero);
        break;
    case Sorte::OrdreRecette:
        ordreRecette(d, numero);
        break;
    case Sorte::Reversement:
        reversement(d);
        break;
    case Sorte::Reduction:
        reduction(d);
        break;
    case Sorte::MandatRejete:
        mandatRejete(d, numero);
        break;
    case Sorte::Extourne:
        extourne(d);
        break;
    }
}

void Execution::ecrireDocuments() {
    for (const Document& d : m_documents)
        ecrire(d);
}

// Each month's third-party amounts are paid or cashed the month after on the treasury account;
// December's wait for next year. At the agency the families pay part of their bills in cash, which is
// paid into the treasury, except the last month's.
void Execution::reglements() {
    GrandLivre& livre = m_annee.grandLivre;
    for (const auto& [cle, montant] : m_aRegler) {
        const auto& [compte, mois] = cle;
        if (mois >= 12 || montant.estNul())
            continue;
        const QDate jour = Annee::date(mois + 1, 12);
        if (montant.estNegatif()) {
            livre.ouvrir(m_e.id, QStringLiteral("PA"), jour, QStringLiteral("Paiements ") + compte);
            livre.debit(compte, -montant);
            livre.credit(m_e.compteTresorerie(), -montant);
            livre.clore();
            continue;
        }
        Montant especes;
        if (m_e.agence && compte == QStringLiteral("4112"))
            especes = Montant::depuisDixMilliemes(montant.dixMilliemes() / 100 * 5 / 100 * 100);
        livre.ouvrir(m_e.id, QStringLiteral("EN"), jour, QStringLiteral("Encaissements ") + compte);
        livre.debit(m_e.compteTresorerie(), montant - especes);
        livre.debit(QStringLiteral("531"), especes);
        livre.credit(compte, montant);
        livre.clore();
        if (!especes.estNul() && mois < 11) {
            livre.ouvrir(m_e.id, QStringLiteral("EN"), jour.addDays(3),
                         QStringLiteral("Versement de la caisse"));
            livre.debit(m_e.compteTresorerie(), especes);
            livre.credit(QStringLiteral("531"), especes);
            livre.clore();
        }
    }
}

// Payment orders of the accountant (kept in the yearly database whatever the budget accounting).
void Execution::ordresPaiement() {
    OrdresPaiementDemo(m_annee, m_e, bordereauDe()).generer();
}

// The year-end work carried by its orders, as the budget accounting issues them ("opérations d'ordre"):
// depreciation mandated on the allowances, its neutralisation and the share of the subsidies carried to
// the results by receipt orders, the stock variation by a mandate (or a refund order when the stock grew).
void Execution::ordresDeFinDAnnee() {
    GrandLivre& livre = m_annee.grandLivre;
    const QDate jour = Annee::date(12, 20);
    const auto ordre = [this](Sorte sorte, Imputation* imputation, QDate date,
                              std::vector<std::pair<QString, Montant>> comptes) {
        Montant total;
        for (const auto& [compte, montant] : comptes)
            total += montant;
        if (imputation != nullptr && !total.estNul())
            ecrire({sorte, imputation, date, total, 0, std::move(comptes), 1});
        return total;
    };

    std::vector<std::pair<QString, Montant>> amortissements;
    for (const auto& [immobilisation, amortissement] :
         {std::pair{QStringLiteral("205"), QStringLiteral("2805")},
          std::pair{QStringLiteral("2135"), QStringLiteral("28135")},
          std::pair{QStringLiteral("2183"), QStringLiteral("28183")},
          std::pair{QStringLiteral("2184"), QStringLiteral("28184")}}) {
        const Montant brut = livre.solde(m_e.id, immobilisation);
        if (brut.estNul() || brut.estNegatif())
            continue;
        amortissements.emplace_back(amortissement,
                                    Montant::depuisDixMilliemes(brut.dixMilliemes() / 100 / 10 * 100));
    }
    const Montant dotations = ordre(Sorte::Mandat, imputation("ALO", u'D', "6811"), jour, amortissements);

    const Montant neutralisation = Montant::depuisDixMilliemes(dotations.dixMilliemes() / 100 * 3 / 10 * 100);
    ordre(Sorte::OrdreRecette, imputation("ALO", u'R', "776"), jour,
          {{QStringLiteral("102"), neutralisation}});

    const Montant subventions = livre.solde(m_e.id, QStringLiteral("1311")) * -1;
    if (!subventions.estNegatif())
        ordre(Sorte::OrdreRecette, imputation("ALO", u'R', "777"), jour,
              {{QStringLiteral("139"),
                Montant::depuisDixMilliemes(subventions.dixMilliemes() / 100 / 20 * 100)}});

    if (m_e.restauration) {
        const Montant stock = livre.solde(m_e.id, QStringLiteral("321"));
        const Montant inventaire = Montant::depuisDixMilliemes(stock.dixMilliemes() / 100 *
                                                               m_annee.hasard.entier(80, 120) / 100 * 100);
        const Montant variation = stock - inventaire;
        Imputation* compte = imputation("SRH", u'D', "6032");
        if (variationStocksParSaFamille(m_annee, m_e))
            m_annee.variationsStocks.insert(m_e.id, variation);
        else if (variation.estNegatif())
            ordre(Sorte::Reversement, compte, Annee::date(12, 31), {{QStringLiteral("321"), -variation}});
        else
            ordre(Sorte::Mandat, compte, Annee::date(12, 31), {{QStringLiteral("321"), variation}});
    }
}

// The closing work of the general accounting before the year-end account: allocation of last year's
// result, the orders of the year-end (above), and the canteen tickets of the year (inactive values).
void Execution::finDAnnee() {
    GrandLivre& livre = m_annee.grandLivre;
    Hasard& h = m_annee.hasard;
    const Montant resultat = -livre.solde(m_e.id, QStringLiteral("120"));
    if (!resultat.estNul()) {
        livre.ouvrir(m_e.id, QStringLiteral("OD"), Annee::date(6, 30),
                     QStringLiteral("Affectation du résultat 2015"));
        livre.debit(QStringLiteral("120"), resultat);
        livre.credit(QStringLiteral("10682"), resultat);
        livre.clore();
    }

    ordresDeFinDAnnee();

    if (m_e.restauration) {
        for (int mois = 2; mois <= 11; mois += 3) {
            const Montant recus = h.centimes(20000, 60000);
            livre.ouvrir(m_e.id, QStringLiteral("OD"), Annee::date(mois, 5),
                         QStringLiteral("Prise en charge de tickets"), u'I');
            livre.debit(QStringLiteral("861"), recus);
            livre.credit(QStringLiteral("865"), recus);
            livre.clore();
            livre.ouvrir(m_e.id, QStringLiteral("OD"), Annee::date(mois + 1, 5),
                         QStringLiteral("Vente de tickets"), u'I');
            livre.debit(QStringLiteral("865"),
                        Montant::depuisDixMilliemes(recus.dixMilliemes() / 100 * 9 / 10 * 100));
            livre.credit(QStringLiteral("861"),
                         Montant::depuisDixMilliemes(recus.dixMilliemes() / 100 * 9 / 10 * 100));
            livre.clore();
        }
    }
}

// The opening balances of suppliers and debtors are settled in January: read before the year's
// documents move those accounts, or the whole year would be paid twice.
void Execution::reglementsOuverture() {
    for (const QString& compte : {QStringLiteral("401"), QStringLiteral("4112"), QStringLiteral("4411")}) {
        const Montant solde = m_annee.grandLivre.solde(m_e.id, compte);
        if (!solde.estNul())
            m_aRegler[{compte, 0}] += solde;
    }
}

void Execution::generer() {
    m_feuillets.preparer();
    reglementsOuverture();
    preparerDocuments();
    ecrireDocuments();
    ordresPaiement();
    reglements();
    finDAnnee();
}

void ecrireImputations(Annee& annee) {
    for (const Imputation& i : annee.imputations) {
        const Etablissement& e = annee.etablissement(i.etablissement);
        annee.sortie
            .table(Annee::baseBudget(e), QStringLiteral("IMPUTATIONS"),
                   {QStringLiteral("IMPUTATION_ID"), QStringLiteral("SERVICE_ID"),
                    QStringLiteral("COMPTE_ID"), QStringLiteral("ACTIVITE_ID"), QStringLiteral("VALIDE"),
                    QStringLiteral("BUDGETISE"), QStringLiteral("CHARGES_BRUTES"),
                    QStringLiteral("RECETTES_BRUTES"), QStringLiteral("REVERSEMENTS"),
                    QStringLiteral("ANNULATIONS_RECETTES")})
            .ligne({i.id, i.serviceId, i.compteId, i.activiteId, "O", i.budgetise, i.chargesBrutes,
                    i.recettesBrutes, i.reversements, i.annulations});
    }
}

} // namespace

void genererExecution(Annee& annee) {
    for (const Etablissement& e : annee.etablissements)
        Execution(annee, e).generer();
    ecrireImputations(annee);
}
