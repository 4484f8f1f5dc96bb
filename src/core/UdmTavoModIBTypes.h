#pragma once

#include "Montant.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Carriers of the shared accounting computations of the report-module base (TdmTavoModIB).

// The operating section holds the general ('G') and special ('S') services; a service of any other type
// ('Z', 'I', ...) is a capital one.
inline bool ServiceDeFonctionnement(const QString& typeService) {
    return typeService == QLatin1String("G") || typeService == QLatin1String("S");
}

// Filter of the budget-execution amounts. A part applies only when its value is given: the service when
// ServiceId is not -1, the strings when they are not empty. The service and the service type share the
// join of the services, the root and the number the join of the budget accounts.
struct TValeursJointure {
    // Prefix of the budget reference account's number, compared without regard to case.
    QString Racine;
    // -1 no service filter; -2 the services used in receipts (UTILISATION 'R'); -3 the services used in
    // expenses ('D'); any other value one SERVICE_ID.
    int ServiceId = -1;
    // Exact number of the budget reference account.
    QString Numero;
    // TYPE_SERVICE of the reference service ('G', 'S', any other for capital operations), or "Ref"
    // followed by a SERVICE_REFERENCE_ID.
    QString TypeService;
};

// How a reading of budget amounts is keyed: one sum, by service (SERVICE_ID), by the number of the
// budget reference account, or by service type (TdmTavoModIB::ReversementsMoinsLiquidationsParType, which
// names the types).
enum class TCleMontantsBudget { Aucune, Service, Numero, TypeService };

// A reading of the six budget amounts of every service of the establishment, or of every budget account
// number of Numeros, each key as a filter of that one service (or number) gives them.
struct TLectureMontantsBudget {
    TCleMontantsBudget Cle = TCleMontantsBudget::Service;
    QStringList Numeros;
    bool ControleExtournes = false;
};

// The six budget amounts of one key (MontantRecettes ... MontantReversements).
struct TMontantsBudget {
    Montant Recettes;
    Montant RecettesExtournees;
    Montant Annulations;
    Montant Liquidations;
    Montant MandatsExtournes;
    Montant Reversements;
};

// What the budget execution document reads of the budget, every source of the establishment walked once
// (TdmTavoModIB::MontantsExecutionBudget).
struct TMontantsExecutionBudget {
    // Every service's six amounts (SERVICE_ID as text), as MontantsBudgetParCle by service.
    QHash<QString, TMontantsBudget> ParService;
    // The six amounts of the budget account numbers asked for, the reversal control on, as
    // MontantsBudgetParCle by number.
    QHash<QString, TMontantsBudget> ParNumero;
    // The self-financing capacity and the operating result, as CalculerCAFBudgetaire.
    Montant CAF;
    Montant Resultat;
};

// Which accounts a ledger selection reads.
enum class TSelectionMouvements {
    Compte = 0,            // one general account: the value is its COMPTE_CG_ID
    Fonction = 1,          // the accounts whose reference account carries the function (FONCTION_COMPTE)
    PrefixeNumero = 2,     // the accounts whose number begins with the value (case ignored)
    HorsPrefixeNumero = 3, // the accounts whose number does not begin with the value
    Autorisation = 4,      // the accounts whose reference account carries the authorisation (AUTORISE_COMPTE)
    Aucune = 5,            // every account of the establishment
};

// Which entries a ledger selection reads, by their origin ('BE' opening entries carried forward, 'VZ' the
// class 6/7 closing entries of this application). An entry without origin is an ordinary entry: it is
// kept by every exclusion and left out by "Seulement".
class TFiltreOrigine {
public:
    static TFiltreOrigine Toutes() { return {}; }
    static TFiltreOrigine Seulement(const QString& origine) { return {origine, {}, false}; }
    static TFiltreOrigine Hors(const QString& origine, const QString& secondeOrigine = {}) {
        return {origine, secondeOrigine, true};
    }
    // "N1" reads the previous year's figures: the opening entries alone; anything else the whole year.
    static TFiltreOrigine Variante(const QString& variante);

    bool Filtre() const { return !m_origine.isEmpty(); }
    bool Exclure() const { return m_exclure; }
    const QString& Origine() const { return m_origine; }
    const QString& SecondeOrigine() const { return m_secondeOrigine; }

private:
    TFiltreOrigine() = default;
    TFiltreOrigine(QString origine, QString secondeOrigine, bool exclure)
        : m_origine(std::move(origine)), m_secondeOrigine(std::move(secondeOrigine)), m_exclure(exclure) {}

    QString m_origine;
    QString m_secondeOrigine;
    bool m_exclure = false;
};

// A further restriction of a ledger selection, from a closed set.
struct TConditionMouvements {
    enum TGenre {
        Aucune,
        Classes67,   // the accounts of classes 6 and 7
        HorsPrefixe, // the accounts whose number does not begin with Valeur (case ignored)
        HorsFonction // the accounts whose reference account does not carry the function Valeur
    };
    TGenre Genre = Aucune;
    QString Valeur;
};

// One general account with the sums of its entry lines, as a ledger selection gives it.
struct TMouvementsCompte {
    int CompteCgId = 0;
    QString Numero;
    QString Libelle;
    Montant Debit;
    Montant Credit;
    bool Subdivision = false;
    QString LibelleReference;
    int CompteReferenceId = 0;
    QString NumeroReference;
};

// One row of the stock and work-in-progress accounts (STOCKS_ENCOURS) of the establishment.
struct TStockEnCours {
    QString NumeroCptRefPlan;
    QString NumeroCptRef;
    int CompteReferenceId = 0;
    QString Libelle;
    int CompteCgIdVariation = 0; // the establishment's account numbered NumeroCptRef (0: none)
    int CompteCgId = 0;          // the establishment's account of the reference account (0: not read)
};

// One account whose balance must be justified by a development (or, once grouped, all the subdivision
// accounts of one reference account).
struct TCompteDev {
    int CompteCgId = 0;
    int CompteReferenceId = 0;
    QString Numero; // the reference account's number once grouped
    QString NumeroReference;
    QString Libelle; // the reference account's label once grouped
    QString LibelleReference;
    bool Subdivision = false;
    QString Autorisation; // 'ZJUST' or 'SJUST'
    bool Regroupe = false;
    int DeveloppementId = 0; // 0 while no saved development was found
    bool Edite = false;
    bool Coherent = false; // the development matches the balance
    Montant Debit;
    Montant DebitBE;
    Montant EtatJointDebit; // justified by a detailed statement attached to the account
    Montant DebitLignes;    // sum of the development's lines
    Montant Credit;
    Montant CreditBE;
    Montant EtatJointCredit;
    Montant CreditLignes;
};

// One line of the income statement, as the copy into the next year's database reads it.
struct TDonneesReportCptRes {
    QString Sens; // '1' charges, '2' products
    QString LibelleFamille;
    QString LibelleType;
    QString LibelleSousType;
    ::Montant Montant;
    ::Montant MontantSousType;
    int TypeResultatId = 0; // 999: the line of the self-financing capacity (CAF-IAF)
    int SousTypeResultatId = 0;
    int FamilleResultatId = 0;
    ::Montant Rappel;
    ::Montant RappelSousType;
    bool AvecComptes = false;
};
