#pragma once

#include "Annee.h"

#include <QDate>
#include <QString>

#include <map>
#include <utility>
#include <vector>

// Orders that a family adds to an establishment's execution once the execution's own are written: each
// in a bordereau of its own, numbered after `dernierNumero`, with its entry in the ledger and among the
// budget operations; the imputations' totals, already written, are raised once the year is loaded.
class OrdresAjoutes {
public:
    using Ligne = std::map<QString, Valeur>;

    OrdresAjoutes(Annee& annee, const Etablissement& e, int dernierNumero);

    // A statement on the establishment's budget database, once the year is loaded: `%1` names it.
    void instruction(const QString& sql);
    // Raises a total of the imputation (CHARGES_BRUTES, RECETTES_BRUTES...) once the year is loaded.
    void ajouter(const Imputation& i, const char* colonne, const Montant& montant);

    // A new bordereau of the origin: its id; its number is `numero()`.
    int bordereau(const QString& origine, QDate date);
    int numero() const { return m_numero; }
    int nouveauNumero() { return ++m_numero; }

    // A mandate and its liquidation, whose lines (amount, overrun flag) go on the imputation; its entry
    // (the imputation's account against `contrepartie`) in the ledger and among the budget operations.
    // The liquidation; `premiereLigne` its first line.
    int mandat(Imputation& i, const Montant& montant, QDate date, const Valeur& origine,
               const QString& reference, const std::vector<std::pair<Montant, const char*>>& lignes,
               int& premiereLigne, const QString& contrepartie = QStringLiteral("401"));
    // A revenue order entered on the imputation, its entry (`contrepartie` against the imputation's
    // account) in the ledger and among the budget operations, the imputation's receipts raised.
    void ordreRecettes(Imputation& i, const Montant& montant, QDate date, const QString& reference,
                       const QString& contrepartie);
    void operationBudgetaire(const QString& code, const Imputation& i, const Montant& montant, QDate date,
                             const QString& tiers);

private:
    Annee& m_annee;
    const Etablissement& m_e;
    const QString m_base;
    Sortie& m_sortie;
    int m_numero;
};
