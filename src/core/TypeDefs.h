#pragma once

#include "Montant.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

// The access level of a menu action for the session user. List windows receive it; detail forms receive
// an access mode chosen from it. A document is marked printed only at fmReadWrite.
enum TFormMode { fmNone = 0, fmReadOnly = 1, fmModifyOnly = 2, fmReadWrite = 3 };

// The year-end account of an establishment (one row of ORDANELS). Id 0: the row does not exist yet.
// The setters only store: a part that writes one of these columns commits first, then calls the setter.
class TOrdanel {
public:
    void Charger(const QString& etablissementId);

    bool Controle() const { return m_controle; }
    bool SoldeManuel() const { return m_soldeManuel; }
    bool Solde67() const { return m_solde67; }
    int Id() const { return m_id; }
    QDate DateInventaire() const { return m_dateInventaire; } // invalid when NULL
    int DernierNumeroOrdreReversement() const { return m_dernierNumeroOrdreReversement; }
    int DernierNumeroEcritureIna() const { return m_dernierNumeroEcritureIna; }
    int DernierNumeroMandat() const { return m_dernierNumeroMandat; }
    int DernierNumeroOrdreAnnulRecette() const { return m_dernierNumeroOrdreAnnulRecette; }
    int DernierNumeroEcritureGen() const { return m_dernierNumeroEcritureGen; }
    int DernierRejet() const { return m_dernierRejet; }
    int DernierNumeroOrdreRecette() const { return m_dernierNumeroOrdreRecette; }
    int DernierNumeroCertifReimp() const { return m_dernierNumeroCertifReimp; }
    int DernierNumeroDBM() const { return m_dernierNumeroDBM; }
    int DernierNumeroDO() const { return m_dernierNumeroDO; }

    void SetControle(bool valeur) { m_controle = valeur; }
    void SetSoldeManuel(bool valeur) { m_soldeManuel = valeur; }
    void SetSolde67(bool valeur) { m_solde67 = valeur; }
    void SetId(int valeur) { m_id = valeur; }
    void SetDateInventaire(const QDate& valeur) { m_dateInventaire = valeur; }
    void SetDernierNumeroOrdreReversement(int valeur) { m_dernierNumeroOrdreReversement = valeur; }
    void SetDernierNumeroEcritureIna(int valeur) { m_dernierNumeroEcritureIna = valeur; }
    void SetDernierNumeroMandat(int valeur) { m_dernierNumeroMandat = valeur; }
    void SetDernierNumeroOrdreAnnulRecette(int valeur) { m_dernierNumeroOrdreAnnulRecette = valeur; }
    void SetDernierNumeroEcritureGen(int valeur) { m_dernierNumeroEcritureGen = valeur; }
    void SetDernierRejet(int valeur) { m_dernierRejet = valeur; }
    void SetDernierNumeroOrdreRecette(int valeur) { m_dernierNumeroOrdreRecette = valeur; }
    void SetDernierNumeroCertifReimp(int valeur) { m_dernierNumeroCertifReimp = valeur; }
    void SetDernierNumeroDBM(int valeur) { m_dernierNumeroDBM = valeur; }
    void SetDernierNumeroDO(int valeur) { m_dernierNumeroDO = valeur; }

private:
    bool m_controle = false;
    bool m_soldeManuel = false;
    bool m_solde67 = false;
    int m_id = 0;
    QDate m_dateInventaire;
    int m_dernierNumeroOrdreReversement = 0;
    int m_dernierNumeroEcritureIna = 0;
    int m_dernierNumeroMandat = 0;
    int m_dernierNumeroOrdreAnnulRecette = 0;
    int m_dernierNumeroEcritureGen = 0;
    int m_dernierRejet = 0;
    int m_dernierNumeroOrdreRecette = 0;
    int m_dernierNumeroCertifReimp = 0;
    int m_dernierNumeroDBM = 0;
    int m_dernierNumeroDO = 0;
};

// Where an establishment shows its identifier (the main window's status bar for the session
// establishment; nothing for the elements of the list).
using TAfficheurEtablissement = std::function<void(const QString& identifiant)>;

// An establishment as the session knows it: identity, agency, addresses, administrative attachments,
// accounting modes and its year-end account. Loaded by Charger; never written to the database here.
class TEtablissement {
public:
    explicit TEtablissement(TAfficheurEtablissement barreEtat = {});

    void Charger(const QString& identifiant);
    // The part of the identity held by the imported budget database (open first).
    void ChargerDepuisLurv();
    void ChargerBudgetPrincipal();
    void Afficher() const;
    void SetSiret(const QString& siret) { Siret = siret; }

    TAfficheurEtablissement BarreEtat;
    QString Id;
    QString AgenceId; // equal to Id for an agency
    QString Patronyme;
    QString PatronymeAbrege;
    QString Gestionnaire;
    QString ChefEtablissement;
    QString Comptable;
    QString LibelleComptable;
    QString Domiciliation;
    QString Rib;
    QString Adresse1;
    QString Adresse2;
    QString CodePostal;
    QString Ville;
    QString Telephone;
    QString Telecopie;
    QString Email;
    int NbFactures = 0;
    QChar ComptaGene = QLatin1Char(' ');
    QChar ComptaBud = QLatin1Char(' '); // 'O' here, 'N' in an imported budget database
    int CompteDiversesDep = 0;
    int CompteMenuesDep = 0;
    int CompteSacd = 0;
    QChar Encaissements = QLatin1Char(' ');
    int MinistereId = -1;
    QString LibMinistere;
    QString AbregeMinistere;
    QString AcademieId;
    QString LibAcademie;
    int CollectiviteId = -1;
    QString Collectivite;
    QString LibCollectivite;
    int RegionId = -1;
    QString LibRegion;
    QString DepartementId;
    QString LibDepartement;
    QString LettreEncaissements;
    TOrdanel Ordanel;
    int TypeStructure = 0;   // 3: an annex budget
    QString BudgetPrincipal; // the main-budget establishment of an annex budget
    QString PatronymeBudgetPrincipal;
    QString VilleBudgetPrincipal; // its postcode, a blank, its town
    QString Siret;
    bool Tavon = false; // left out of this application's choice list
    bool Telepaiement = false;

private:
    // Addresses and administrative attachments, read alike from this database and the imported one.
    void ChargerCoordonnees(const QSqlQuery& requete);
};

// Every agency, then every establishment with general accounting, each fully loaded; element 0 is the
// agency with the lowest identifier. Loaded once per run.
class TEtablissements {
public:
    void SelEtablissements();
    void RemplirListe(QSqlQuery& requete);
    TEtablissement* Agence() const { return m_elements.empty() ? nullptr : m_elements.front().get(); }
    int Count() const { return int(m_elements.size()); }
    TEtablissement* Items(int index) const { return m_elements.at(index).get(); }

private:
    std::vector<std::unique_ptr<TEtablissement>> m_elements;
};

// The logged-in user and the access level of each action name for the session establishment.
class TUser {
public:
    TUser(int id, const QString& nom, const QString& motDePasse);

    void ChargerDroits();
    TFormMode NiveauAcces(const QString& action) const;

    int Id() const { return m_id; }
    int ProfilId() const { return m_profilId; }
    const QString& Nom() const { return m_nom; }
    // Only compared when the user changes it; never logged or shown.
    const QString& MotDePasse() const { return m_motDePasse; }
    void SetMotDePasse(const QString& motDePasse) { m_motDePasse = motDePasse; }
    // Action name and NIVEAU_ACCES, in the order the profile gives them.
    const QList<QPair<QString, int>>& Droits() const { return m_droits; }
    bool Special() const { return m_special; }

private:
    int m_id;
    int m_profilId = -1;
    QString m_nom;
    QString m_motDePasse;
    QList<QPair<QString, int>> m_droits;
    bool m_special = false;
};

// One line of the concordance of annex budgets: the support's liaison account against its twin.
class TConcordance {
public:
    const QString& Etablissement() const { return m_etablissement; }
    const QString& CompteSupport() const { return m_compteSupport; }
    const QString& LibelleSupport() const { return m_libelleSupport; }
    Montant DebitSupport() const { return m_debitSupport; }
    Montant CreditSupport() const { return m_creditSupport; }
    Montant SoldeSupport() const { return m_soldeSupport; }
    const QString& EtabJumeau() const { return m_etabJumeau; }
    const QString& PatronymeJumeau() const { return m_patronymeJumeau; }
    const QString& CompteJumeau() const { return m_compteJumeau; }
    Montant DebitJumeau() const { return m_debitJumeau; }
    Montant CreditJumeau() const { return m_creditJumeau; }
    Montant SoldeJumeau() const { return m_soldeJumeau; }
    bool Coherent() const { return m_coherent; }

    void SetEtablissement(const QString& valeur) { m_etablissement = valeur; }
    void SetCompteSupport(const QString& valeur) { m_compteSupport = valeur; }
    void SetLibelleSupport(const QString& valeur) { m_libelleSupport = valeur; }
    void SetDebitSupport(const Montant& valeur) { m_debitSupport = valeur; }
    void SetCreditSupport(const Montant& valeur) { m_creditSupport = valeur; }
    void SetSoldeSupport(const Montant& valeur) { m_soldeSupport = valeur; }
    void SetEtabJumeau(const QString& valeur) { m_etabJumeau = valeur; }
    void SetPatronymeJumeau(const QString& valeur) { m_patronymeJumeau = valeur; }
    void SetCompteJumeau(const QString& valeur) { m_compteJumeau = valeur; }
    void SetDebitJumeau(const Montant& valeur) { m_debitJumeau = valeur; }
    void SetCreditJumeau(const Montant& valeur) { m_creditJumeau = valeur; }
    void SetSoldeJumeau(const Montant& valeur) { m_soldeJumeau = valeur; }
    void SetCoherent(bool valeur) { m_coherent = valeur; }

private:
    QString m_etablissement;
    QString m_compteSupport;
    QString m_libelleSupport;
    Montant m_debitSupport;
    Montant m_creditSupport;
    Montant m_soldeSupport;
    QString m_etabJumeau;
    QString m_patronymeJumeau;
    QString m_compteJumeau;
    Montant m_debitJumeau;
    Montant m_creditJumeau;
    Montant m_soldeJumeau;
    bool m_coherent = false;
};

// A list item that can copy another item's state.
class TItem {
public:
    TItem() = default;
    TItem(const TItem&) = default;
    TItem& operator=(const TItem&) = default;
    virtual ~TItem() = default;
    // Copies what this kind of item understands of `source`; an item of an unrelated kind is refused.
    virtual void Assign(const TItem& source);
};

// A list item that carries its own modification state (0 unchanged; the subclasses give the other
// values their meaning, 2 meaning changed).
class TItemUpdatable : public TItem {
public:
    unsigned char Modified() const { return m_modified; }
    void SetModified(unsigned char valeur) { m_modified = valeur; }
    void Assign(const TItem& source) override;

private:
    unsigned char m_modified = 0;
};

// The code carried by an item of a combo box.
class TObjComboID {
public:
    explicit TObjComboID(const QString& id) : Id(id) {}
    QString Id;
};
