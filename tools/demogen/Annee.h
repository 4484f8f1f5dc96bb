#pragma once

#include "GrandLivre.h"
#include "Hasard.h"
#include "Sortie.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// An establishment of the demo agency.
struct Etablissement {
    QString id;
    QString patronyme;
    QString abrege;
    QString adresse;
    QString codePostal;
    QString ville;
    QString chef;
    int typeStructure = 2;      // 1 lycée, 2 collège, 3 annex budget (SACD)
    bool agence = false;        // the accounting agency itself
    bool budgetImporte = false; // budget accounting held in its imported budget database
    QString support;            // for an annex budget: the establishment that carries it
    bool restauration = true;   // runs a catering and boarding service (stocks, meals, tickets)
    bool boursiers = true;      // pays national grants (service "SBN")

    // Where its treasury moves: the Treasury account, or for an annex budget, which holds no cash of its
    // own, the treasury between budgets that its support holds for it.
    QString compteTresorerie() const {
        return support.isEmpty() ? QStringLiteral("515") : QStringLiteral("1851");
    }
};

// One budget imputation (service x account), with the running totals the execution fills.
struct Imputation {
    int id = 0;
    QString etablissement;
    QString service;   // code of the reference service
    QChar typeService; // 'G', 'S' or 'Z'
    QChar utilisation; // 'D' expenses, 'R' receipts
    QString compte;    // number of the budget account
    int serviceId = 0;
    int compteId = 0;
    int activiteId = 0;
    int pieces = 1; // operations a year at the smallest scale
    Montant budgetise;
    Montant chargesBrutes;
    Montant recettesBrutes;
    Montant reversements;
    Montant annulations;
    Montant mandatsExtournes; // last year's charges to pay reversed on it
};

// The demo year being generated: the output, the chance, the identifiers and what each family of data
// leaves for the next ones.
class Annee {
public:
    static constexpr int Exercice = 2016;

    Annee(Sortie& sortie, std::uint64_t graine, bool grand);

    Sortie& sortie;
    Hasard hasard;
    GrandLivre grandLivre;
    const bool grand;
    // Operations a year per imputation are multiplied by this (the large year has many more).
    const int echelle;

    std::vector<Etablissement> etablissements;
    std::vector<Imputation> imputations;
    // The year-end variation of the stocks (positive when they fell) that the stocks family books by its
    // own budget documents, drawn by the execution among its other year-end work.
    QHash<QString, Montant> variationsStocks;

    static QString baseAnnuelle() { return QStringLiteral("kelm2016"); }
    static QString baseSuivante() { return QStringLiteral("kelm2017"); }
    // The database that holds the establishment's budget tables.
    static QString baseBudget(const Etablissement& e);
    QStringList basesBudget() const;

    // A new row identifier, unique across every table, as the server's GEN_ID() hands them out.
    int nouvelId() { return ++m_dernierId; }
    int dernierId() const { return m_dernierId; }

    const Etablissement& etablissement(const QString& id) const;
    const Etablissement& agence() const;

    // Reference plan (COMPTE_REFERENCE_ID by number) and the general accounts of each establishment.
    void noterCompteReferencePlan(const QString& numero, int id) { m_plan.insert(numero, id); }
    int compteReferencePlan(const QString& numero) const;
    void noterCompteCg(const QString& etablissement, const QString& numero, int id);
    int compteCg(const QString& etablissement, const QString& numero) const;

    // Budget reference accounts (COMPTE_REFERENCE_ID of COMPTES_REFERENCES by number).
    void noterCompteReferenceBudget(const QString& numero, int id) { m_budget.insert(numero, id); }
    int compteReferenceBudget(const QString& numero) const;

    static QDate date(int mois, int jour) { return QDate(Exercice, mois, jour); }

private:
    int m_dernierId = 10000;
    QHash<QString, int> m_plan;
    QHash<QString, int> m_budget;
    QHash<QString, int> m_comptesCg;
};
