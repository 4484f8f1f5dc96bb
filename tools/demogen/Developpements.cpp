/*
 * Adds less common documents to the execution of each establishment: activities, a mandate
 * reversing last year's charges to pay, a re-imputation certificate and a memo of receipts. A
 * short-lived Developpements object per establishment looks up the imputations it needs, writes
 * new rows through Sortie, and leaves mandates, numbering and UPDATE statements to OrdresAjoutes.
 * The steps share the imputations held by Annee, which must be filled beforehand; the
 * re-imputation appends one to them and reads the activities set before it. The three document
 * steps return without writing when an imputation they need is not found.
 */
#include "Annee.h"
#include "Familles.h"
#include "OrdresAjoutes.h"

#include <map>

namespace {

using Ligne = std::map<QString, Valeur>;

// Amounts rounded to the cent.
Montant pourcentage(const Montant& montant, int pourcent) {
    // The integer divisions cut the result to the cent below instead of rounding to the nearest.
    // 12 per cent of 10.99: 109900 becomes 1099 cents, times 12 is 13188, divided by 100 is 131,
    // and the last factor gives 13100, that is 1.31.
    return Montant::depuisDixMilliemes(montant.dixMilliemes() / 100 * pourcent / 100 * 100);
}

// The documents that one establishment adds to its execution, numbered after the ordinary ones.
class Developpements {
public:
    // The year and the establishment are kept by reference, so the object must not outlive either
    // of them.
    Developpements(Annee& annee, const Etablissement& e)
        : m_annee(annee), m_e(e), m_base(Annee::baseBudget(e)), m_sortie(annee.sortie),
          m_ordres(annee, e, 900) {}

    void generer();

private:
    Imputation* imputation(const char* service, QChar utilisation, const char* compte);
    int activite(const QString& code, const QString& libelle, const std::vector<Imputation*>& imputations);
    void instruction(const QString& sql) { m_ordres.instruction(sql); }

    void extourne();
    void reimputation();
    void memoire();

    Annee& m_annee;
    const Etablissement& m_e;
    const QString m_base;
    Sortie& m_sortie;
    OrdresAjoutes m_ordres; // bordereaux, mandates and orders of this family: 901 and on
};

// Returns the first match, or null when the establishment has none, which callers must test. The
// pointer aims into m_annee.imputations: take it as stale once an element has been added there,
// and look it up again.
Imputation* Developpements::imputation(const char* service, QChar utilisation, const char* compte) {
    for (Imputation& i : m_annee.imputations)
        if (i.etablissement == m_e.id && i.service == QLatin1String(service) &&
            i.utilisation == utilisation && i.compte == QLatin1String(compte))
            return &i;
    return nullptr;
}

// An activity whose code is shorter than five characters, given to the imputations.
int Developpements::activite(const QString& code, const QString& libelle,
                             const std::vector<Imputation*>& imputations) {
    const int id = m_annee.nouvelId();
    m_sortie.table(m_base, QStringLiteral("ACTIVITES"))
        .ligne(Ligne{{QStringLiteral("ACTIVITE_ID"), id},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                     {QStringLiteral("CODE"), code},
                     {QStringLiteral("LIBELLE"), libelle}});
    QStringList ids;
    // The activity is set in memory as well as by the UPDATE below, because reimputation() later
    // copies activiteId from the administration's imputation.
    for (Imputation* i : imputations) {
        i->activiteId = id;
        ids << QString::number(i->id);
    }
    // With no imputation the list would be IN (), which is not valid SQL; the activity's row is
    // then written alone.
    if (!ids.isEmpty())
        instruction(QStringLiteral("UPDATE `%1`.IMPUTATIONS SET ACTIVITE_ID = ") + QString::number(id) +
                    QStringLiteral(" WHERE IMPUTATION_ID IN (") + ids.join(u',') + QStringLiteral(");"));
    return id;
}

// The invoice of last year's charges to pay, reversed in January: the reversed amount is liquidated as
// extourne ('X'), the part above it as an overrun. The extourne credits opened are the reversed amount
// rounded up to the hundred.
void Developpements::extourne() {
    Imputation* energie = imputation("ALO", u'D', "6061");
    if (energie == nullptr || energie->mandatsExtournes.estNul())
        return;
    const Montant extourne = energie->mandatsExtournes;
    // The overrun comes on top of the reversed amount: for 1 234.56 reversed it is 148.14, and the
    // mandate totals 1 382.70.
    const Montant depassement = pourcentage(extourne, 12);
    int ligne = 0;
    const int liquidation = m_ordres.mandat(*energie, extourne + depassement, Annee::date(2, 12), "X",
                                            QStringLiteral("Facture des charges à payer 2015"),
                                            {{extourne, "N"}, {depassement, "O"}}, ligne);
    // A hundred is 1 000 000 ten-thousandths, and adding 999 999 before dividing rounds up. 1
    // 234.56 gives 13 hundreds, so 1 300 of credits; exactly 1 300.00 also gives 13, not 14.
    const std::int64_t centaines = (extourne.dixMilliemes() + 999999) / 1000000;
    const QString id = QString::number(energie->id);
    instruction(QStringLiteral("UPDATE `%1`.IMPUTATIONS SET CHARGES_BRUTES = CHARGES_BRUTES + ") +
                (extourne + depassement).versTexte() + QStringLiteral(", CHARGES_BRUTES_EXTOURNE = ") +
                extourne.versTexte() + QStringLiteral(", BUDGETISE_EXTOURNE = ") +
                Montant::depuisEntier(centaines * 100).versTexte() +
                QStringLiteral(" WHERE IMPUTATION_ID = ") + id + u';');
    // MAX keeps the subquery to a single value even when the imputation has several reversed
    // mandates. The condition is on the liquidation, so its lines all receive the same
    // MANDAT_EXTOURNE_ID.
    instruction(
        QStringLiteral("UPDATE `%1`.LIQUIDATIONS_IMPUTATIONS SET MANDAT_EXTOURNE_ID = (SELECT"
                       " MAX(MANDAT_EXTOURNE_ID) FROM `%1`.MANDATS_EXTOURNES WHERE IMPUTATION_ID = ") +
        id + QStringLiteral(") WHERE LIQUIDATION_ID = ") + QString::number(liquidation) + u';');
}

// Supplies bought for a class but used by the administration: two fifths re-imputed, on the same account,
// to the administration's service by a certificate.
void Developpements::reimputation() {
    Imputation* fournitures = imputation("AP", u'D', "6067");
    Imputation* administration = imputation("ALO", u'D', "6061");
    if (fournitures == nullptr || administration == nullptr)
        return;
    // The target starts as a copy of the supplies' imputation to keep its account, then takes a
    // new id and the service and activity of the administration. The account of the
    // administration's imputation is not used: 6061 only serves to find the service.
    Imputation cible = *fournitures;
    cible.id = m_annee.nouvelId();
    cible.service = administration->service;
    cible.typeService = administration->typeService;
    cible.serviceId = administration->serviceId;
    cible.activiteId = administration->activiteId;
    cible.pieces = 0;
    // The copied totals belong to the supplies' imputation; left in place, they would count its
    // budget and charges twice.
    cible.budgetise = cible.chargesBrutes = cible.recettesBrutes = cible.reversements =
        cible.annulations = {};
    const QDate date = Annee::date(4, 8);
    // With a budget of 5 000.00 the mandate is 500.00, of which 200.00 are re-imputed and 300.00
    // stay on the supplies.
    const Montant montant = pourcentage(fournitures->budgetise, 10);
    const Montant reimpute = pourcentage(montant, 40);
    int ligne = 0;
    const int liquidation = m_ordres.mandat(*fournitures, montant, date, std::nullopt,
                                            QStringLiteral("Fournitures de bureau"), {{montant, "N"}}, ligne);
    instruction(QStringLiteral("UPDATE `%1`.LIQUIDATIONS_IMPUTATIONS SET MONTANT_REIMPUTE = ") +
                reimpute.versTexte() + QStringLiteral(" WHERE LIQUIDATION_IMPUTATION_ID = ") +
                QString::number(ligne) + u';');
    // Only the part kept is added here; the re-imputed part goes straight into the row of the
    // target below, so the two together make up the mandate.
    m_ordres.ajouter(*fournitures, "CHARGES_BRUTES", montant - reimpute);

    const int certificat = m_annee.nouvelId();
    m_sortie
        .table(m_base, QStringLiteral("CERTIFICATS_REIMPUTATION"),
               {QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), QStringLiteral("NUMERO"),
                QStringLiteral("DATE_EDITION"), QStringLiteral("ETABLISSEMENT_ID")})
        .ligne({certificat, 1, date.addDays(20), m_e.id});
    // The re-imputation ties the certificate to the liquidation line it takes from, whose id is in
    // ligne. It concerns an expense, hence the null receipt line.
    const int reimputation = m_annee.nouvelId();
    m_sortie
        .table(m_base, QStringLiteral("REIMPUTATIONS"),
               {QStringLiteral("REIMPUTATION_ID"), QStringLiteral("CERTIFICAT_REIMPUTATION_ID"),
                QStringLiteral("REJET_ID"), QStringLiteral("BUDGETAIRE"), QStringLiteral("DATE_VALIDATION"),
                QStringLiteral("ETAB_ID"), QStringLiteral("LIQUIDATION_IMPUTATION_ID"),
                QStringLiteral("RECETTE_IMPUTATION_ID")})
        .ligne({reimputation, certificat, std::nullopt, "N", date.addDays(20), m_e.id, ligne, std::nullopt});
    // A second line of the same liquidation carries the re-imputed amount on the target. It points
    // to the re-imputation that created it and has nothing re-imputed in its turn.
    m_sortie.table(m_base, QStringLiteral("LIQUIDATIONS_IMPUTATIONS"))
        .ligne(Ligne{{QStringLiteral("LIQUIDATION_IMPUTATION_ID"), m_annee.nouvelId()},
                     {QStringLiteral("LIQUIDATION_ID"), liquidation},
                     {QStringLiteral("IMPUTATION_ID"), cible.id},
                     {QStringLiteral("MONTANT"), reimpute},
                     {QStringLiteral("MONTANT_REIMPUTE"), Montant()},
                     {QStringLiteral("REIMPUTATION_ID"), reimputation},
                     {QStringLiteral("DEPASSEMENT"), "N"}});
    m_sortie.table(m_base, QStringLiteral("IMPUTATIONS"))
        .ligne(Ligne{{QStringLiteral("IMPUTATION_ID"), cible.id},
                     {QStringLiteral("SERVICE_ID"), cible.serviceId},
                     {QStringLiteral("COMPTE_ID"), cible.compteId},
                     {QStringLiteral("ACTIVITE_ID"), cible.activiteId},
                     {QStringLiteral("VALIDE"), "O"},
                     {QStringLiteral("BUDGETISE"), Montant()},
                     {QStringLiteral("CHARGES_BRUTES"), reimpute},
                     {QStringLiteral("RECETTES_BRUTES"), Montant()},
                     {QStringLiteral("REVERSEMENTS"), Montant()},
                     {QStringLiteral("ANNULATIONS_RECETTES"), Montant()}});
    // Added last, since fournitures and administration point into this list and may no longer be
    // valid afterwards.
    m_annee.imputations.push_back(cible);
}

// A memo for the school trips, issued in June, takes the class activities' receipts above their forecast:
// a fifth of the service's forecast.
void Developpements::memoire() {
    Imputation* voyages = imputation("AP", u'R', "7067");
    if (voyages == nullptr)
        return;
    // The sum tests the service id alone, without the establishment, so it relies on no two
    // establishments sharing a service id.
    Montant prevision;
    for (const Imputation& i : m_annee.imputations)
        if (i.serviceId == voyages->serviceId)
            prevision += i.budgetise;
    const QDate date = Annee::date(6, 15);
    const Montant montant = pourcentage(prevision, 20);
    const int ordre = m_annee.nouvelId();
    m_sortie.table(m_base, QStringLiteral("ORDRES_RECETTES"))
        .ligne(Ligne{{QStringLiteral("ORDRE_RECETTES_ID"), ordre},
                     {QStringLiteral("NUMERO"), m_ordres.nouveauNumero()},
                     {QStringLiteral("BORDEREAU_ID"), m_ordres.bordereau(QStringLiteral("RC"), date)},
                     {QStringLiteral("MONTANT"), montant},
                     {QStringLiteral("REFERENCE"), QStringLiteral("Mémoire voyages scolaires")}});
    m_sortie
        .table(m_base, QStringLiteral("MEMOIRES"),
               {QStringLiteral("MEMOIRE_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                QStringLiteral("ORDRE_RECETTES_ID"), QStringLiteral("IMPUTATION_ID"),
                QStringLiteral("MONTANT")})
        .ligne({m_annee.nouvelId(), m_e.id, ordre, voyages->id, montant});
    // The label reads back the number drawn for the order above: drawing another one in between
    // would name the wrong memo. Debit and credit carry the same amount, which keeps the entry
    // balanced.
    GrandLivre& livre = m_annee.grandLivre;
    livre.ouvrir(m_e.id, QStringLiteral("RC"), date, QStringLiteral("Mémoire n° %1").arg(m_ordres.numero()));
    livre.debit(QStringLiteral("4112"), montant);
    livre.credit(voyages->compte, montant);
    livre.clore();
    m_ordres.operationBudgetaire(QStringLiteral("RC"), *voyages, montant, date, QStringLiteral("4112"));
    m_ordres.ajouter(*voyages, "RECETTES_BRUTES", montant);
}

// The order matters: the activities come first, while the collected pointers are still valid and
// before reimputation() copies an activity.
void Developpements::generer() {
    std::vector<Imputation*> vieScolaire;
    std::vector<Imputation*> administration;
    for (Imputation& i : m_annee.imputations) {
        if (i.etablissement != m_e.id)
            continue;
        if (i.service == QStringLiteral("VE"))
            vieScolaire.push_back(&i);
        else if (i.service == QStringLiteral("ALO"))
            administration.push_back(&i);
    }
    if (!vieScolaire.empty())
        activite(QStringLiteral("VS"), QStringLiteral("Vie scolaire"), vieScolaire);
    activite(QStringLiteral("ADM"), QStringLiteral("Administration"), administration);
    extourne();
    reimputation();
    memoire();
}

} // namespace

// A new object for each establishment restarts the added numbers at 901.
void genererDeveloppements(Annee& annee) {
    for (const Etablissement& e : annee.etablissements)
        Developpements(annee, e).generer();
}
