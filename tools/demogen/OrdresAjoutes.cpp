/*
 * Writes additional mandates and receipt orders as table rows, and gives each a balanced ledger
 * entry and a budget operation. Both kinds of order start by calling bordereau, which advances
 * m_numero; the order row and the ledger label then reuse that number, so an order and its
 * bordereau share it. Rows go to the establishment's budget database, except the budget
 * operations, which go to the yearly one. Totals are raised by SQL updates through ajouter and
 * instruction: ordreRecettes does this itself, while mandat leaves it to its caller.
 */
#include "OrdresAjoutes.h"

// The year and the establishment are kept by reference, so both must outlive this object.
// Numbering continues from `dernierNumero`: given 970, the first bordereau is 971.
OrdresAjoutes::OrdresAjoutes(Annee& annee, const Etablissement& e, int dernierNumero)
    : m_annee(annee), m_e(e), m_base(Annee::baseBudget(e)), m_sortie(annee.sortie), m_numero(dernierNumero) {}

void OrdresAjoutes::instruction(const QString& sql) {
    m_sortie.instruction(sql.arg(m_base));
}

void OrdresAjoutes::ajouter(const Imputation& i, const char* colonne, const Montant& montant) {
    const QString c = QLatin1String(colonne);
    // `%1` stays in the text here for instruction to fill with the database name. The amount is
    // added to the stored value, so successive raises accumulate, but a NULL column would stay
    // NULL. The Imputation in memory is not changed; that is left to the caller.
    instruction(QStringLiteral("UPDATE `%1`.IMPUTATIONS SET ") + c + QStringLiteral(" = ") + c +
                QStringLiteral(" + ") + montant.versTexte() + QStringLiteral(" WHERE IMPUTATION_ID = ") +
                QString::number(i.id) + u';');
}

// One counter serves all origins: after 970, a mandate followed by a receipt order takes 971 and
// then 972. The caller must read m_numero before asking for another bordereau, since the return
// value is the id and not the number.
int OrdresAjoutes::bordereau(const QString& origine, QDate date) {
    const int id = m_annee.nouvelId();
    m_sortie.table(m_base, QStringLiteral("BORDEREAUX"))
        .ligne(Ligne{{QStringLiteral("BORDEREAU_ID"), id},
                     {QStringLiteral("NUMERO"), ++m_numero},
                     {QStringLiteral("DATE_EDITION"), date},
                     {QStringLiteral("DATE_MANDATEMENT"), date},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                     {QStringLiteral("ORIGINE"), origine},
                     {QStringLiteral("TOTAL_NB_PIECES_ANTERIEURS"), 0}});
    return id;
}

// The amounts in `lignes` must add up to `montant`: the mandate, the ledger and the budget
// operation take the total, the lines their own amounts, and nothing here compares the two. The
// imputation's charges are not raised, so the caller does it both by ajouter and in memory.
int OrdresAjoutes::mandat(Imputation& i, const Montant& montant, QDate date, const Valeur& origine,
                          const QString& reference,
                          const std::vector<std::pair<Montant, const char*>>& lignes, int& premiereLigne,
                          const QString& contrepartie) {
    const int mandat = m_annee.nouvelId();
    // Braced initialisers are evaluated from left to right, so bordereau has already advanced
    // m_numero when NUMERO reads it. With NUMERO placed first, the mandate would carry the
    // previous number.
    m_sortie.table(m_base, QStringLiteral("MANDATS"))
        .ligne(Ligne{{QStringLiteral("MANDAT_ID"), mandat},
                     {QStringLiteral("BORDEREAU_ID"), bordereau(QStringLiteral("MD"), date)},
                     {QStringLiteral("NUMERO"), m_numero},
                     {QStringLiteral("MONTANT"), montant},
                     {QStringLiteral("EDITE"), "O"},
                     {QStringLiteral("NB_PIECES"), 1}});
    const int liquidation = m_annee.nouvelId();
    m_sortie.table(m_base, QStringLiteral("LIQUIDATIONS"))
        .ligne(Ligne{{QStringLiteral("LIQUIDATION_ID"), liquidation},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                     {QStringLiteral("MANDAT_ID"), mandat},
                     {QStringLiteral("ORIGINE"), origine},
                     {QStringLiteral("REFERENCE"), reference}});
    // Zero means that no line has been written yet: the first id replaces it and later ones leave
    // it alone. With empty `lignes` the caller gets 0 back.
    premiereLigne = 0;
    for (const auto& [ligne, depassement] : lignes) {
        const int id = m_annee.nouvelId();
        if (premiereLigne == 0)
            premiereLigne = id;
        m_sortie.table(m_base, QStringLiteral("LIQUIDATIONS_IMPUTATIONS"))
            .ligne(Ligne{{QStringLiteral("LIQUIDATION_IMPUTATION_ID"), id},
                         {QStringLiteral("LIQUIDATION_ID"), liquidation},
                         {QStringLiteral("IMPUTATION_ID"), i.id},
                         {QStringLiteral("MONTANT"), ligne},
                         {QStringLiteral("MONTANT_REIMPUTE"), Montant()},
                         {QStringLiteral("DEPASSEMENT"), depassement}});
    }
    GrandLivre& livre = m_annee.grandLivre;
    livre.ouvrir(m_e.id, QStringLiteral("MD"), date, QStringLiteral("Mandat n° %1").arg(m_numero));
    // The imputation's account takes the debit: an allowance on 6815 against provision 151 debits
    // 6815 and credits 151 for the same amount.
    livre.debit(i.compte, montant);
    livre.credit(contrepartie, montant);
    livre.clore();
    operationBudgetaire(QStringLiteral("MD"), i, montant, date, contrepartie);
    return liquidation;
}

void OrdresAjoutes::ordreRecettes(Imputation& i, const Montant& montant, QDate date, const QString& reference,
                                  const QString& contrepartie) {
    const int ordre = m_annee.nouvelId();
    // The same order of initialisers matters as in mandat: BORDEREAU_ID must come before NUMERO.
    m_sortie.table(m_base, QStringLiteral("ORDRES_RECETTES"))
        .ligne(Ligne{{QStringLiteral("ORDRE_RECETTES_ID"), ordre},
                     {QStringLiteral("BORDEREAU_ID"), bordereau(QStringLiteral("RC"), date)},
                     {QStringLiteral("NUMERO"), m_numero},
                     {QStringLiteral("MONTANT"), montant},
                     {QStringLiteral("REFERENCE"), reference},
                     {QStringLiteral("NB_PIECES_MODIFIE"), 1}});
    const int saisie = m_annee.nouvelId();
    m_sortie.table(m_base, QStringLiteral("RECETTES_SAISIES"))
        .ligne(Ligne{{QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                     {QStringLiteral("ORDRE_RECETTES_ID"), ordre},
                     {QStringLiteral("MONTANT"), montant}});
    // A single line carries the whole amount, so the order, the receipt entered and its line agree
    // without any check.
    m_sortie.table(m_base, QStringLiteral("RECETTES_IMPUTATIONS"))
        .ligne(Ligne{{QStringLiteral("RECETTE_IMPUTATION_ID"), m_annee.nouvelId()},
                     {QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                     {QStringLiteral("IMPUTATION_ID"), i.id},
                     {QStringLiteral("MONTANT"), montant},
                     {QStringLiteral("MONTANT_REIMPUTE"), Montant()},
                     {QStringLiteral("DEPASSEMENT"), "N"}});
    GrandLivre& livre = m_annee.grandLivre;
    livre.ouvrir(m_e.id, QStringLiteral("RC"), date, QStringLiteral("Ordre de recette n° %1").arg(m_numero));
    // The sides are the reverse of a mandate's: a write-back from 151 to 7815 debits 151 and
    // credits 7815.
    livre.debit(contrepartie, montant);
    livre.credit(i.compte, montant);
    livre.clore();
    operationBudgetaire(QStringLiteral("RC"), i, montant, date, contrepartie);
    // The statement raises the row in the database and the next line raises the object by the same
    // amount; dropping either would leave the two totals apart.
    ajouter(i, "RECETTES_BRUTES", montant);
    i.recettesBrutes += montant;
}

void OrdresAjoutes::operationBudgetaire(const QString& code, const Imputation& i, const Montant& montant,
                                        QDate date, const QString& tiers) {
    // Both accounts are looked up by compteCg for this establishment. The imputation's account
    // fills COMPTE_PRISE_EN_CHARGE_ID and the other side COMPTE_PAIEMENT_ID, for mandates and
    // receipt orders alike, so `code` is what tells the direction.
    m_sortie.table(Annee::baseAnnuelle(), QStringLiteral("OPERATIONS_BUDGETAIRES"))
        .ligne(Ligne{{QStringLiteral("OPERATION_BUDGETAIRE_ID"), m_annee.nouvelId()},
                     {QStringLiteral("ETSNUM"), m_e.id},
                     {QStringLiteral("ECRCOD"), code},
                     {QStringLiteral("NCMPTE"), i.compte},
                     {QStringLiteral("SERVCODE"), i.service},
                     {QStringLiteral("MONTANT"), montant},
                     {QStringLiteral("REJET"), ""},
                     {QStringLiteral("ETAT_ECRITURE"), "V"},
                     {QStringLiteral("DATE_VALIDATION"), date},
                     {QStringLiteral("COMPTE_PRISE_EN_CHARGE_ID"), m_annee.compteCg(m_e.id, i.compte)},
                     {QStringLiteral("COMPTE_PAIEMENT_ID"), m_annee.compteCg(m_e.id, tiers)}});
}
