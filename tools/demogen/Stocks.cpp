/*
 * Gives the agency and one college their year-end stock movements: budget documents, matching
 * ledger entries and inventory lines. The sign of the drawn variation chooses between a reversal
 * order and a mandate, and both update the totals of the variation's imputation held in the year.
 * Inventories are computed from the ledger balance, so they come after the entries that move it.
 * The imputation totals are written last, once the documents have added to them. Identifiers come
 * from the shared year, while order numbers are counted per Stocks object.
 */
#include "Annee.h"
#include "Familles.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using Ligne = std::map<QString, Valeur>;

// The college whose stock variation does not balance against its budget.
const QString CollegeDesequilibre = QStringLiteral("0690003C");
// Used both as the ledger account facing the stock accounts and as the budget account by which
// imputations are recognised.
const QString Variation = QStringLiteral("6032");
const QString Denrees = QStringLiteral("321");
const QString Fournitures = QStringLiteral("322");
const QString MatieresPremieres = QStringLiteral("311");

// Foodstuffs counted in the kitchens: designation, unit, unit value.
const struct {
    // These texts hold accented letters, so they are read back with fromUtf8.
    const char* designation;
    const char* unite;
    // Kept as text with three decimals, so that the price is parsed exactly and never passes
    // through a floating-point value.
    const char* prix;
} Articles[] = {
    {"Boeuf surgelé", "kg", "9.850"},         {"Filets de poisson", "kg", "8.420"},
    {"Légumes surgelés", "kg", "2.150"},      {"Tomates pelées", "boîte 4/4", "1.380"},
    {"Haricots verts", "boîte 4/4", "1.650"}, {"Pâtes alimentaires", "kg", "1.120"},
    {"Riz long grain", "kg", "1.340"},        {"Farine de blé", "kg", "0.780"},
    {"Sucre en poudre", "kg", "1.050"},       {"Huile de tournesol", "litre", "1.890"},
    {"Lait demi-écrémé", "litre", "0.820"},   {"Fromage à pâte dure", "kg", "11.400"},
};

// The parsed result is dereferenced without a test, so pass only literals that are valid amounts,
// such as "9.850".
Montant Texte(const char* texte) {
    return *Montant::depuisTexte(QString::fromLatin1(texte));
}

// A part of an amount, in whole cents.
Montant Part(const Montant& total, int pourcent) {
    // The amount is cut to cents, the share is truncated to a cent, then scaled back to
    // ten-thousandths. For 30 % of 123.45: 1234500 gives 12345 cents, then 3703, then 370300,
    // which is 37.03. Multiplying by the percentage before the second division keeps the
    // precision.
    return Montant::depuisDixMilliemes(total.dixMilliemes() / 100 * pourcent / 100 * 100);
}

// What one establishment's stocks add to the year: the budget documents of its stock variation, its
// inventory lines and its stored variations.
class Stocks {
public:
    // The object keeps references to the year and the establishment, so both must outlive it. The
    // name of the budget database is worked out once and used for each budget table.
    Stocks(Annee& annee, const Etablissement& e)
        : m_annee(annee), m_e(e), m_base(Annee::baseBudget(e)), m_sortie(annee.sortie) {}

    // The mandate of a stock that fell: its amount, its liquidation and the liquidation's line.
    struct TMandat {
        Montant Somme;
        // Zero means that no mandate was issued, because the stock rose or did not move;
        // genererStocks tests this before it reassigns or stores anything.
        int Liquidation = 0;
        int Ligne = 0;
    };
    // The year-end stock count, as the execution drew it, booked by the budget document that varies the
    // stock: a reversal order when it rose, a mandate when it fell.
    TMandat VariationBudgetaire(const QString& service);
    // A reversal order on the account's variation (a stock that rose), with its entry.
    void Reversement(const QString& service, const QString& stock, const Montant& montant,
                     const QString& libelle);
    // A mandate on the variation (a stock that fell), with its entry; the liquidation's line.
    int Mandat(const QString& service, const QString& stock, const Montant& montant, int& liquidation);
    // Moves part of a liquidation line to another service by a certificate (the ledger does not move).
    void Reimputer(int liquidation, int ligne, const QString& service, const Montant& montant);
    // Credits opened on the imputation by a validated decision of the board.
    void Credits(const QString& service, const Montant& montant);
    // Lines of the foodstuffs counted (by quantity and unit value), the rest justified by a paper
    // inventory, so that they justify the account's balance exactly.
    void Inventaire(const QString& compte, int parArticle);
    // In the calls made here, type 'G' marks a line counted by quantity and unit value, and 'H'
    // one that rests on a paper inventory and gives only a total.
    void LigneInventaire(const QString& compte, const QString& designation, const QString& unite,
                         const Montant& nombre, const Montant& unitaire, const Montant& valeur,
                         const QString& observations, QChar type);
    // The code is "MD" for a mandate; any other value is treated as a reversal order.
    void OperationBudgetaire(const QString& code, const QString& service, const QString& stock,
                             const Montant& montant);

private:
    // Finds the establishment's expense imputation on 6032 for the service, or adds one to the
    // year's list. An added one gets no IMPUTATIONS row here: genererStocks writes it at the end,
    // with its final totals.
    Imputation& ImputationVariation(const QString& service);
    // Adds the slip that carries one order and returns its id. Each call takes the next number,
    // the first being 951.
    int Bordereau(const QString& origine);

    Annee& m_annee;
    const Etablissement& m_e;
    const QString m_base;
    Sortie& m_sortie;
    int m_numero = 950; // the bordereaux and orders of this family
};

Imputation& Stocks::ImputationVariation(const QString& service) {
    for (Imputation& i : m_annee.imputations)
        if (i.etablissement == m_e.id && i.service == service && i.utilisation == u'D' &&
            i.compte == Variation)
            return i;
    // The service's expense side, with a budget account of its own for the variation.
    const Imputation* modele = nullptr;
    // Zero stands for no budget account found yet. One scan looks for two things: an expense
    // imputation of the service to copy, and a variation account that another service of the
    // establishment may already use.
    int compte = 0;
    for (const Imputation& i : m_annee.imputations) {
        if (i.etablissement != m_e.id)
            continue;
        if (i.service == service && i.utilisation == u'D')
            modele = &i;
        if (i.compte == Variation)
            compte = i.compteId;
    }
    // The account is shared by the services, so its row is created only when no imputation of the
    // establishment refers to it. COMPTES must have been opened earlier, as this form of table()
    // throws otherwise.
    if (compte == 0) {
        compte = m_annee.nouvelId();
        m_sortie.table(m_base, QStringLiteral("COMPTES"))
            .ligne(Ligne{{QStringLiteral("COMPTE_ID"), compte},
                         {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                         {QStringLiteral("COMPTE_REFERENCE_ID"), m_annee.compteReferenceBudget(Variation)}});
    }
    // The copy brings the service, activity and other links along with it. The service must
    // therefore have at least one expense imputation, or there is nothing to copy.
    Imputation i = *modele;
    i.id = m_annee.nouvelId();
    i.compte = Variation;
    i.compteId = compte;
    i.pieces = 0;
    // The copied totals belong to the model's own account; left in place, they would be counted a
    // second time under the variation.
    i.budgetise = i.chargesBrutes = i.recettesBrutes = i.reversements = i.annulations =
        i.mandatsExtournes = {};
    m_annee.imputations.push_back(i);
    return m_annee.imputations.back();
}

// The number is increased while the row is being built, so a caller that wants the order to bear
// the same number must read m_numero + 1 beforehand.
int Stocks::Bordereau(const QString& origine) {
    const int id = m_annee.nouvelId();
    const QDate jour = Annee::date(12, 31);
    m_sortie.table(m_base, QStringLiteral("BORDEREAUX"))
        .ligne(Ligne{{QStringLiteral("BORDEREAU_ID"), id},
                     {QStringLiteral("NUMERO"), ++m_numero},
                     {QStringLiteral("DATE_EDITION"), jour},
                     {QStringLiteral("DATE_MANDATEMENT"), jour},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                     {QStringLiteral("ORIGINE"), origine},
                     {QStringLiteral("TOTAL_NB_PIECES_ANTERIEURS"), 0}});
    return id;
}

void Stocks::OperationBudgetaire(const QString& code, const QString& service, const QString& stock,
                                 const Montant& montant) {
    // A reversal order is linked to the stock account it raises, a mandate paid on the one it lowers.
    const int compteStock = m_annee.compteCg(m_e.id, stock);
    const bool mandat = code == QStringLiteral("MD");
    // The two kinds of document share one layout: the variation is the account charged and the
    // stock account the one paid on. Only the link account differs, being NULL for a mandate.
    m_sortie.table(Annee::baseAnnuelle(), QStringLiteral("OPERATIONS_BUDGETAIRES"))
        .ligne(
            Ligne{{QStringLiteral("OPERATION_BUDGETAIRE_ID"), m_annee.nouvelId()},
                  {QStringLiteral("ETSNUM"), m_e.id},
                  {QStringLiteral("ECRCOD"), code},
                  {QStringLiteral("NCMPTE"), Variation},
                  {QStringLiteral("SERVCODE"), service},
                  {QStringLiteral("MONTANT"), montant},
                  {QStringLiteral("REJET"), ""},
                  {QStringLiteral("ETAT_ECRITURE"), "V"},
                  {QStringLiteral("DATE_VALIDATION"), Annee::date(12, 31)},
                  {QStringLiteral("COMPTE_LIAISON_ID"), mandat ? Valeur(std::nullopt) : Valeur(compteStock)},
                  {QStringLiteral("COMPTE_PRISE_EN_CHARGE_ID"), m_annee.compteCg(m_e.id, Variation)},
                  {QStringLiteral("COMPTE_PAIEMENT_ID"), compteStock}});
}

// One rise produces an order, its slip, the reversal line, a ledger entry and a budget operation,
// all for the same amount. Keep them in step, since the imputation total and the stock balance are
// both built from it.
void Stocks::Reversement(const QString& service, const QString& stock, const Montant& montant,
                         const QString& libelle) {
    Imputation& i = ImputationVariation(service);
    const int ordre = m_annee.nouvelId();
    // Read before Bordereau raises the counter below, so that the order and its slip carry the
    // same number.
    const int numero = m_numero + 1;
    m_sortie.table(m_base, QStringLiteral("ORDRES_REVERSEMENT"))
        .ligne(Ligne{{QStringLiteral("ORDRE_REVERSEMENT_ID"), ordre},
                     {QStringLiteral("BORDEREAU_ID"), Bordereau(QStringLiteral("RV"))},
                     {QStringLiteral("NUMERO"), numero},
                     {QStringLiteral("MONTANT"), montant},
                     {QStringLiteral("NB_PIECES"), 1}});
    m_sortie.table(m_base, QStringLiteral("REVERSEMENTS"))
        .ligne(Ligne{{QStringLiteral("REVERSEMENT_ID"), m_annee.nouvelId()},
                     {QStringLiteral("ORDRE_REVERSEMENT_ID"), ordre},
                     {QStringLiteral("IMPUTATION_ID"), i.id},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                     {QStringLiteral("MONTANT"), montant},
                     {QStringLiteral("REFERENCE"), libelle},
                     {QStringLiteral("DATE_SAISIE"), Annee::date(12, 31)}});
    // Kept apart from the gross charges, which a reversal does not reduce here.
    i.reversements += montant;
    GrandLivre& livre = m_annee.grandLivre;
    livre.ouvrir(m_e.id, QStringLiteral("RV"), Annee::date(12, 31),
                 QStringLiteral("Ordre de reversement n° %1 - %2").arg(numero).arg(libelle));
    // Debiting the stock raises its balance, and crediting 6032 lowers the year's charge by as
    // much. The mandate books the opposite way.
    livre.debit(stock, montant);
    livre.credit(Variation, montant);
    livre.clore();
    OperationBudgetaire(QStringLiteral("RV"), service, stock, montant);
}

// Two identifiers come out: the liquidation through the reference parameter and its line as the
// return value. Reimputer needs both, one to attach a new line and the other to mark the old one.
int Stocks::Mandat(const QString& service, const QString& stock, const Montant& montant, int& liquidation) {
    Imputation& i = ImputationVariation(service);
    const int mandat = m_annee.nouvelId();
    // As for a reversal order, the number is taken before the slip is created, so the two agree.
    const int numero = m_numero + 1;
    m_sortie.table(m_base, QStringLiteral("MANDATS"))
        .ligne(Ligne{{QStringLiteral("MANDAT_ID"), mandat},
                     {QStringLiteral("BORDEREAU_ID"), Bordereau(QStringLiteral("MD"))},
                     {QStringLiteral("NUMERO"), numero},
                     {QStringLiteral("MONTANT"), montant},
                     {QStringLiteral("EDITE"), "O"},
                     {QStringLiteral("NB_PIECES"), 1}});
    liquidation = m_annee.nouvelId();
    m_sortie.table(m_base, QStringLiteral("LIQUIDATIONS"))
        .ligne(Ligne{
            {QStringLiteral("LIQUIDATION_ID"), liquidation},
            {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
            {QStringLiteral("MANDAT_ID"), mandat},
            {QStringLiteral("REFERENCE"), QStringLiteral("Consommation de denrées")},
        });
    const int ligne = m_annee.nouvelId();
    // The reassigned amount starts at zero, and a later certificate changes it by an UPDATE
    // because the row has already been handed to the file.
    m_sortie.table(m_base, QStringLiteral("LIQUIDATIONS_IMPUTATIONS"))
        .ligne(Ligne{{QStringLiteral("LIQUIDATION_IMPUTATION_ID"), ligne},
                     {QStringLiteral("LIQUIDATION_ID"), liquidation},
                     {QStringLiteral("IMPUTATION_ID"), i.id},
                     {QStringLiteral("MONTANT"), montant},
                     {QStringLiteral("MONTANT_REIMPUTE"), Montant()},
                     {QStringLiteral("DEPASSEMENT"), "N"}});
    i.chargesBrutes += montant;
    GrandLivre& livre = m_annee.grandLivre;
    livre.ouvrir(m_e.id, QStringLiteral("MD"), Annee::date(12, 31),
                 QStringLiteral("Mandat n° %1 - variation des stocks").arg(numero));
    // The consumed goods become a charge and leave the stock, so the balance that Inventaire reads
    // afterwards is already reduced.
    livre.debit(Variation, montant);
    livre.credit(stock, montant);
    livre.clore();
    OperationBudgetaire(QStringLiteral("MD"), service, stock, montant);
    return ligne;
}

// The original line keeps its full amount and records what was moved away, while a second line on
// the same liquidation carries the moved part. For a mandate of 1000.00 reassigned at 30 %, the
// first line shows 1000.00 with 300.00 reassigned and the second shows 300.00.
void Stocks::Reimputer(int liquidation, int ligne, const QString& service, const Montant& montant) {
    Imputation& source = ImputationVariation(QStringLiteral("SRH"));
    Imputation& cible = ImputationVariation(service);
    const QDate date = Annee::date(12, 31);
    // The text values are substituted first and fill %1 and %2; the line's id then takes the
    // remaining %3.
    m_sortie.instruction(QStringLiteral("UPDATE `%1`.LIQUIDATIONS_IMPUTATIONS SET MONTANT_REIMPUTE = %2"
                                        " WHERE LIQUIDATION_IMPUTATION_ID = %3;")
                             .arg(m_base, montant.versTexte())
                             .arg(ligne));
    const int certificat = m_annee.nouvelId();
    m_sortie.table(m_base, QStringLiteral("CERTIFICATS_REIMPUTATION"))
        .ligne(Ligne{{QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), certificat},
                     {QStringLiteral("NUMERO"), 2},
                     {QStringLiteral("DATE_EDITION"), date},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id}});
    // The reassignment points to the line it takes from, and the new line below points back to the
    // reassignment, so the move can be followed in both directions.
    const int reimputation = m_annee.nouvelId();
    m_sortie.table(m_base, QStringLiteral("REIMPUTATIONS"))
        .ligne(Ligne{{QStringLiteral("REIMPUTATION_ID"), reimputation},
                     {QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), certificat},
                     {QStringLiteral("BUDGETAIRE"), "N"},
                     {QStringLiteral("DATE_VALIDATION"), date},
                     {QStringLiteral("ETAB_ID"), m_e.id},
                     {QStringLiteral("LIQUIDATION_IMPUTATION_ID"), ligne}});
    m_sortie.table(m_base, QStringLiteral("LIQUIDATIONS_IMPUTATIONS"))
        .ligne(Ligne{{QStringLiteral("LIQUIDATION_IMPUTATION_ID"), m_annee.nouvelId()},
                     {QStringLiteral("LIQUIDATION_ID"), liquidation},
                     {QStringLiteral("IMPUTATION_ID"), cible.id},
                     {QStringLiteral("MONTANT"), montant},
                     {QStringLiteral("MONTANT_REIMPUTE"), Montant()},
                     {QStringLiteral("REIMPUTATION_ID"), reimputation},
                     {QStringLiteral("DEPASSEMENT"), "N"}});
    source.chargesBrutes -= montant;
    cible.chargesBrutes += montant;
}

// Four linked rows are needed: the decision, an operation, the link between them, and the line
// that puts the amount on the imputation. The decision's number is fixed at 2, so a second call
// for the same establishment would repeat it.
void Stocks::Credits(const QString& service, const Montant& montant) {
    Imputation& i = ImputationVariation(service);
    const int dbm = m_annee.nouvelId();
    const QDate validation = Annee::date(11, 25);
    m_sortie.table(m_base, QStringLiteral("DBM"))
        .ligne(Ligne{{QStringLiteral("DBM_ID"), dbm},
                     {QStringLiteral("NUMERO"), 2},
                     {QStringLiteral("TYPE"), "V"},
                     {QStringLiteral("DATE_VALIDATION"), validation},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                     {QStringLiteral("RESULTAT_AC_GLOBAL"), "A"},
                     {QStringLiteral("RESULTAT_CA_GLOBAL"), "A"},
                     {QStringLiteral("EDITION_AC"), "O"}});
    const int operation = m_annee.nouvelId();
    // The operation is dated ten days before the decision is validated, so entry comes before
    // approval.
    m_sortie.table(m_base, QStringLiteral("OPERATIONS"))
        .ligne(Ligne{{QStringLiteral("OPERATION_ID"), operation},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                     {QStringLiteral("ORIGINE"), "M"},
                     {QStringLiteral("DATE_SAISIE"), validation.addDays(-10)}});
    m_sortie.table(m_base, QStringLiteral("OPERATIONS_DBM"))
        .ligne(Ligne{{QStringLiteral("OPERATION_ID"), operation},
                     {QStringLiteral("DBM_ID"), dbm},
                     {QStringLiteral("CODE_OPERATION_ID"), 1},
                     {QStringLiteral("IO"), "N"}});
    m_sortie.table(m_base, QStringLiteral("LIGNES_OPERATIONS"))
        .ligne(Ligne{{QStringLiteral("LIGNE_OPERATION_ID"), m_annee.nouvelId()},
                     {QStringLiteral("OPERATION_ID"), operation},
                     {QStringLiteral("IMPUTATION_ID"), i.id},
                     {QStringLiteral("MONTANT"), montant},
                     {QStringLiteral("SENS"), "E"}});
    // The total in memory follows the line just written; genererStocks later writes BUDGETISE from
    // it.
    i.budgetise += montant;
}

// A positive drawn value is a fall in stock and a negative one a rise. The credits opened for a
// fall go to the next hundred strictly above the amount: 1234.56 opens 1300, and 1200.00 also
// opens 1300, so they always cover the mandate.
Stocks::TMandat Stocks::VariationBudgetaire(const QString& service) {
    const Montant diminution = m_annee.variationsStocks.value(m_e.id);
    TMandat mandat;
    // An establishment with no drawn variation reads as zero too, and gets no document at all.
    if (diminution.estNul())
        return mandat;
    const bool baisse = !diminution.estNegatif();
    // The sign has served its purpose by now; the documents and entries take a positive amount and
    // show the direction by their kind.
    const Montant montant = diminution.valeurAbsolue();
    if (!baisse) {
        Reversement(service, Denrees, montant, QStringLiteral("Stock de denrées au 31/12"));
        return mandat;
    }
    // The consumption is a charge of the budget: credits are opened for it first.
    Credits(service, Montant::depuisEntier((montant.dixMilliemes() / Montant::Echelle / 100 + 1) * 100));
    mandat.Somme = montant;
    // The call fills both identifiers, the line by its result and the liquidation by reference.
    mandat.Ligne = Mandat(service, Denrees, montant, mandat.Liquidation);
    return mandat;
}

void Stocks::LigneInventaire(const QString& compte, const QString& designation, const QString& unite,
                             const Montant& nombre, const Montant& unitaire, const Montant& valeur,
                             const QString& observations, QChar type) {
    // The full column list is given on each call, so whichever line comes first opens the table.
    // The list must stay identical to any other used for INVENTAIRES, or table() throws.
    m_sortie
        .table(Annee::baseAnnuelle(), QStringLiteral("INVENTAIRES"),
               {QStringLiteral("INVENTAIRE_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                QStringLiteral("COMPTE_REFERENCE_CG_ID"), QStringLiteral("DESIGNATION"),
                QStringLiteral("UNITE"), QStringLiteral("NOMBRE"), QStringLiteral("VALEUR_UNITAIRE"),
                QStringLiteral("VALEUR_GLOBALE"), QStringLiteral("OBSERVATIONS"),
                QStringLiteral("TYPE_JUSTIF")})
        .ligne({m_annee.nouvelId(), m_e.id, m_annee.compteReferencePlan(compte), designation, unite, nombre,
                unitaire, valeur, observations, QString(type)});
}

void Stocks::Inventaire(const QString& compte, int parArticle) {
    // Read from the ledger as it stands, so entries on this account have to be booked before the
    // call.
    const Montant solde = m_annee.grandLivre.solde(m_e.id, compte);
    // The quantities counted, then a multiple of them that leaves a fifth of the balance or more to the
    // paper inventory.
    std::vector<Montant> nombres;
    Montant valeurComptee;
    for (const auto& article : Articles)
        for (int k = 0; k < parArticle; ++k) {
            // Gives varied but repeatable quantities from 5 to 27: the first is 5 + 7 % 23 = 12,
            // the second 5 + 14 % 23 = 19, the fourth 5 + 28 % 23 = 10. The size is read before
            // the new element is added.
            nombres.push_back(Montant::depuisEntier(5 + (static_cast<int>(nombres.size() + 1) * 7) % 23));
            valeurComptee += nombres.back().multiplie(Texte(article.prix));
        }
    // With one lot per article the base quantities are worth 698.33. For a balance of 10000.00,
    // four fifths is 8000.00, and 8000.00 / 698.33 truncates to 11, so 7681.63 is counted and
    // 2318.37 is left. The outer minimum of 1 stops the quantities from becoming zero; the inner
    // one prevents a division by zero.
    const std::int64_t multiple = std::max<std::int64_t>(
        1, solde.dixMilliemes() / 5 * 4 / std::max<std::int64_t>(1, valeurComptee.dixMilliemes()));
    // Starts at the whole balance and loses each counted value, so what is left at the end is
    // exactly what the lines have not justified.
    Montant reste = solde;
    std::size_t n = 0;
    for (const auto& article : Articles) {
        for (int k = 1; k <= parArticle; ++k) {
            // This loop must visit articles and lots in the same order as the first one, because
            // the quantities are matched by position alone.
            const Montant nombre = nombres[n++] * multiple;
            const Montant unitaire = Texte(article.prix);
            const Montant valeur = nombre.multiplie(unitaire);
            reste -= valeur;
            QString designation = QString::fromUtf8(article.designation);
            if (parArticle > 1)
                designation += QStringLiteral(" - lot %1").arg(k, 2, 10, QLatin1Char('0'));
            LigneInventaire(compte, designation, QString::fromUtf8(article.unite), nombre, unitaire, valeur,
                            {}, u'G');
        }
    }
    // Taking the remainder instead of computing a value makes the lines add up to the ledger
    // balance to the last decimal.
    LigneInventaire(compte, QStringLiteral("Epicerie et divers"), {}, {}, {}, reste,
                    QStringLiteral("Inventaire papier du 31/12"), u'H');
}

} // namespace

// These are the two establishments for which genererStocks builds a Stocks object; a change to one
// list has to be made in the other.
bool variationStocksParSaFamille(const Annee& annee, const Etablissement& e) {
    return e.id == annee.agence().id || e.id == CollegeDesequilibre;
}

void genererStocks(Annee& annee) {
    // The imputations of the variation that the execution wrote already (the budget's own).
    QSet<int> ecrites;
    // The ids are collected before any document is made, since ImputationVariation adds to this
    // same list. Collected later, a new imputation would be updated at the end without its row
    // ever having been inserted.
    for (const Imputation& i : annee.imputations)
        if (i.compte == Variation)
            ecrites.insert(i.id);
    // The large year counts the kitchens' foodstuffs lot by lot.
    const int parArticle = annee.grand ? 40 : 1;

    // The agency: its foodstuffs' stock count (a rise by reversal order in the small year, a fall by
    // mandate in the large one), and the supplies for the upkeep, which it stocks from this year, counted
    // at the year's end by reversal order: they balance against the budget.
    // Raw materials moved to the supplies in September were moved back: a zero balance, whose inventory
    // of last year is stale. Its foodstuffs are justified; the supplies wait for the user.
    const Etablissement& agence = annee.agence();
    Stocks a(annee, agence);
    // The returned mandate is ignored, as nothing is reassigned for the agency.
    a.VariationBudgetaire(QStringLiteral("SRH"));
    a.Reversement(QStringLiteral("ALO"), Fournitures, Texte("1850.40") * annee.echelle,
                  QStringLiteral("Stock de fournitures d'entretien au 31/12"));
    // The same amount goes one way and then back, so neither account's final balance changes,
    // though both show the movements.
    const Montant reclassement = Montant::depuisEntier(420) * annee.echelle;
    GrandLivre& livre = annee.grandLivre;
    for (const auto& [date, libelle, debit, credit] :
         {std::tuple{Annee::date(9, 15), "Reclassement des matières premières", MatieresPremieres,
                     Fournitures},
          std::tuple{Annee::date(9, 30), "Annulation du reclassement des matières premières", Fournitures,
                     MatieresPremieres}}) {
        livre.ouvrir(agence.id, QStringLiteral("OD"), date, QString::fromUtf8(libelle));
        livre.debit(debit, reclassement);
        livre.credit(credit, reclassement);
        livre.clore();
    }
    // Runs after the variation has moved account 321, so the lines justify the year-end balance.
    a.Inventaire(Denrees, parArticle);
    a.LigneInventaire(MatieresPremieres, QStringLiteral("Farine (ancien stock)"), {}, {}, {}, Texte("180.00"),
                      QStringLiteral("Inventaire 2015"), u'H');
    // The total agrees with its parts: 60 kg at 0.950 make 57.00.
    a.LigneInventaire(MatieresPremieres, QStringLiteral("Semoule (ancien stock)"), QStringLiteral("kg"),
                      Montant::depuisEntier(60), Texte("0.950"), Texte("57.00"), {}, u'G');

    // The college: the foodstuffs consumed were mandated on its catering service, then 30 % of them
    // certified for the administration's general service; its stored entry predates the certificate. (In
    // the large year its stock rose: a reversal order, nothing stored.)
    const Etablissement& college = annee.etablissement(CollegeDesequilibre);
    // A new object starts again from 950, so the college's numbers do not continue the agency's.
    Stocks c(annee, college);
    const auto mandat = c.VariationBudgetaire(QStringLiteral("SRH"));
    if (mandat.Liquidation != 0)
        c.Reimputer(mandat.Liquidation, mandat.Ligne, QStringLiteral("ALO"), Part(mandat.Somme, 30));
    c.Inventaire(Denrees, parArticle);
    // The whole fall is stored with a minus sign on the special service and zero on the general
    // one. For a mandate of 1000.00 the row holds 0 and -1000.00, without the 300.00 that the
    // certificate concerns.
    if (mandat.Liquidation != 0)
        annee.sortie
            .table(Annee::baseAnnuelle(), QStringLiteral("VARIATIONS_STOCKS_ENCOURS"),
                   {QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("NUMERO"),
                    QStringLiteral("VARIATION_SERV_GENE"), QStringLiteral("VARIATION_SERV_SPE")})
            .ligne({college.id, Denrees, Montant(), -mandat.Somme});

    // The imputations of the variation, with their totals.
    for (const Imputation& i : annee.imputations) {
        // The loop covers every establishment's variation imputations, not only those of the two
        // handled above.
        if (i.compte != Variation)
            continue;
        // These rows were already sent with earlier totals, so they are corrected after loading;
        // inserting them again would duplicate the id.
        if (ecrites.contains(i.id)) {
            annee.sortie.instruction(
                QStringLiteral(
                    "UPDATE `%1`.IMPUTATIONS SET BUDGETISE = %2, CHARGES_BRUTES = %3, REVERSEMENTS = %4"
                    " WHERE IMPUTATION_ID = %5;")
                    .arg(Annee::baseBudget(annee.etablissement(i.etablissement)), i.budgetise.versTexte(),
                         i.chargesBrutes.versTexte(), i.reversements.versTexte())
                    .arg(i.id));
            continue;
        }
        // Imputations added by this family are inserted once, with their final totals. Gross
        // receipts and cancellations are written as zero, as ImputationVariation reset them and
        // nothing here adds to them.
        annee.sortie
            .table(Annee::baseBudget(annee.etablissement(i.etablissement)), QStringLiteral("IMPUTATIONS"))
            .ligne(Ligne{{QStringLiteral("IMPUTATION_ID"), i.id},
                         {QStringLiteral("SERVICE_ID"), i.serviceId},
                         {QStringLiteral("COMPTE_ID"), i.compteId},
                         {QStringLiteral("ACTIVITE_ID"), i.activiteId},
                         {QStringLiteral("VALIDE"), "O"},
                         {QStringLiteral("BUDGETISE"), i.budgetise},
                         {QStringLiteral("CHARGES_BRUTES"), i.chargesBrutes},
                         {QStringLiteral("RECETTES_BRUTES"), Montant()},
                         {QStringLiteral("REVERSEMENTS"), i.reversements},
                         {QStringLiteral("ANNULATIONS_RECETTES"), Montant()}});
    }
}
