#pragma once

#include "FixtureComptable.h"
#include "TexteImprime.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The budget documents of one establishment of a test, written row by row with the values the test
// states: services with their credits, activities, imputations, and the year's liquidations, re-imputations,
// refunds, receipts, memos, invoices and cancellations, each on an order in the state the test asks
// (issued, not issued, rejected). Amounts are given as text ("1000.25"). The establishment is created with
// access for ADMIN (full rights) and LECTEUR (read-only).
class TBudgetEssai {
public:
    using TEtat = FixtureComptable::TEtatOrdre;

    TBudgetEssai(FixtureComptable& f, int typeStructure = 2);
    // The budget documents of an establishment the test made otherwise, or of the demo.
    TBudgetEssai(FixtureComptable& f, QString etablissement);

    const QString& Etablissement() const { return m_etab; }

    int Service(const QString& type, const QString& code, const QString& libelle, int ordre,
                const QString& utilisation, const char* credits);
    // A service of that type and use, named after them, without credits.
    int Service(const QString& type, const QString& utilisation);
    int Activite(const QString& code);
    // An imputation on the budget account `numero` (one account per number); `montants` sets amount columns
    // (BUDGETISE, BUDGETISE_EXTOURNE, CHARGES_BRUTES_EXTOURNE, RECETTES_BRUTES_EXTOURNE).
    int Imputation(int service, const QString& numero, int activite = 0, const QVariantMap& montants = {});

    // ---- Charges
    // A liquidation and its line; `mandat` Emis: mandated, NonEmis: no mandate, Rejete: mandated and
    // rejected. Returns the liquidation.
    int Liquidation(int imputation, const char* montant, const char* reimpute = "0",
                    const QVariant& origine = QVariant(), const char* depassement = "N",
                    TEtat mandat = TEtat::Emis);
    // A line of the liquidation re-imputed on another imputation, by a re-imputation certified or not.
    void LigneReimputee(int liquidation, int imputation, const char* montant,
                        bool reimputationRejetee = false, bool certifiee = false);
    void Reversement(int imputation, const char* montant, TEtat ordre = TEtat::Emis);
    // A mandate reversed at the start of the year (its reception is the establishment's).
    void MandatExtourne(int imputation, const char* montant);

    // ---- Products
    // A receipt entered on an order, with its imputation line; returns the receipt entered.
    int Recette(int imputation, const char* montant, TEtat ordre = TEtat::Emis, const char* reimpute = "0",
                const QVariant& origine = QVariant(), const char* depassement = "N", bool extourne = false);
    // A line of that receipt re-imputed on another imputation.
    void RecetteReimputee(int recette, int imputation, const char* montant);
    int Memoire(int imputation, const char* montant, TEtat ordre = TEtat::Emis);
    // A rectification of a memo on a receipt order, or with `annulation` on a cancellation order.
    void RectifMemoire(int memoire, const char* montant, bool annulation, TEtat ordre = TEtat::Emis);
    // An external invoice on a receipt order, with its imputation line; returns the line.
    int Facture(int imputation, const char* montant, TEtat ordre);
    void Avoir(int ligneFacture, const char* montant, TEtat ordre);
    void AnnulationRecette(int imputation, const char* montant, TEtat ordre = TEtat::Emis);

    // ---- The ledger's side
    // A budget operation passed to the ledger, with its code, budget account and liaison account.
    void OperationBudgetaire(const QString& code, const QString& numero, const char* montant,
                             const QVariant& compteLiaison = QVariant());

private:
    int Ordre(const QString& table, const QString& cle, TEtat etat);

    FixtureComptable& f;
    QString m_etab;
    QHash<QString, int> m_comptes; // account number -> COMPTE_ID
};

// Amount text for the tests' expectations.
inline Montant A(const char* texte) {
    return M(texte);
}
