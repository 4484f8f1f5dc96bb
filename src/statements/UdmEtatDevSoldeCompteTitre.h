#pragma once

#include "EtatLigne.h"
#include "LectureJournal.h"
#include "PiedTableau.h"
#include "UdmTavoModIB.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class QStandardItemModel;

// The rows of piece "19". Other units have classes of the same names for other documents: these live in
// the unit's namespace.
namespace UdmEtatDevSoldeCompteTitre {

// One line of tickets in stock, as the development form edits it.
struct TOperationDevTitre {
    int Identifiant = -1; // LIGNE_DEVELOPPEMENT_TITRE_ID; -1 for a line created on screen
    QString Nature;
    int Nombre = 0;
    Montant ValeurUnitaire;
    Montant Montant_; // Nombre × ValeurUnitaire
    TEtatLigne Etat = elNouvelle;
};

// One inactive-value account of the establishment (function 'TVALP' or 'TVALC', with entry lines) and
// its development.
struct TCompteTitres {
    int CompteCgId = 0;
    QString Numero;
    QString Libelle;
    int CompteReferenceId = 0;
    QString NumeroReference;
    QString LibelleReference;
    Montant Debit;
    Montant Credit;
    int DeveloppementId = -1;
    bool Edite = false;
    std::optional<Montant> TotalTickets; // nothing while the development has no line

    Montant SoldeDebiteur() const { return TdmTavoModIB::CalculerSolde(0, Debit, Credit); }
};

// One row of the list window: an account on "saisie", a reference account on "document".
struct TLigneListe {
    int Id = 0; // COMPTE_CG_ID, or COMPTE_REFERENCE_ID
    QString Numero;
    QString Libelle;
    Montant Debit;
    Montant Credit;
    std::optional<Montant> TotalTickets;
};

// One printed line: a ticket line of a developed account, under its reference account.
struct TLigneEdition {
    QString NumeroReference;
    QString Nature;
    int Nombre = 0;
    Montant ValeurUnitaire;
    Montant Montant_;
};

} // namespace UdmEtatDevSoldeCompteTitre

// The inactive-value developments, piece "19": the tickets in stock that make up the debit balance of
// the establishment's inactive-value accounts. It gives the list window's rows (an account per row on
// "saisie"; on "document", a reference account whose accounts' debit balances its tickets cover exactly),
// loads and saves one account's tickets, and prints the document, one reference account a page.
class TdmEtatDevSoldeCompteTitre : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmEtatDevSoldeCompteTitre(QObject* owner = nullptr);
    ~TdmEtatDevSoldeCompteTitre() override;

    // The list window's current row: a COMPTE_CG_ID on "saisie", a COMPTE_REFERENCE_ID on "document".
    int IdCourant = -1;
    // The mode of the last load, "saisie" or "document".
    QString Mode() const { return m_mode; }

    // Reads the accounts and builds the list of the mode ("saisie" or "document"): the rows in debit and,
    // on "document", only the reference accounts whose tickets equal their accounts' debit balances; the
    // developments of the others are made unprinted (committed). The model's columns: identifier,
    // "Compte", "Libellé", "Solde", the credit (hidden), then "A développer " ("Oui" while the tickets do
    // not match the balance) or "Edité        " ("Oui" once printed). The module keeps the model.
    QStandardItemModel* ChargerGrille(const QString& etablissement, const QString& mode);
    const QList<UdmEtatDevSoldeCompteTitre::TLigneListe>& Liste() const { return m_liste; }
    // The row of that identifier; nullptr when it is not listed.
    const UdmEtatDevSoldeCompteTitre::TLigneListe* Ligne(int id) const;
    // The texts of the columns "Solde" and "A développer " / "Edité        " of a row.
    static QString TexteSolde(const UdmEtatDevSoldeCompteTitre::TLigneListe& ligne);
    QString TexteEtat(const UdmEtatDevSoldeCompteTitre::TLigneListe& ligne) const;
    // Every development of the reference account's accounts is printed (document mode only).
    bool EstEdite(int compteReferenceId) const;

    // The tickets of the current account's development, by identifier.
    QList<UdmEtatDevSoldeCompteTitre::TOperationDevTitre> ChargerTickets();
    // The same, read for the form that saves them: the reading EnregistrerDeveloppement is checked against.
    QList<UdmEtatDevSoldeCompteTitre::TOperationDevTitre> LireTickets();
    // Saves the current account's development in a journalled transaction of its own, made unprinted with
    // its piece. Refused with EConcurrence when another user changed or deleted the development or one of
    // its lines since the last LireTickets. A failure is rolled back and rises with the lines half written:
    // the caller keeps its own copy.
    void EnregistrerDeveloppement(QList<UdmEtatDevSoldeCompteTitre::TOperationDevTitre>& lignes);
    // The date of the statement; 1 January of the year when none is set.
    QDate DateDeveloppement();
    // EDITE of every development of the establishment's accounts of the reference account; unprinting one
    // also unprints the piece.
    void MajEdite(int compteReferenceId, bool edite);

    // "single" prints the current reference account, anything else every reference account listed; the
    // check runs first in its own committed transaction. Unless `sansImpression` the document is
    // previewed; printed to a printer by a user with full rights on "ActionSoldeTitres", it marks the
    // printed developments, and the piece once none of the establishment is left unprinted. A failure
    // rolls back and is raised.
    void ImprimerPiece19(const QString& mode, bool sansImpression);

    // The complete edition's entry: the "document" list of the session establishment, then the whole
    // document laid out without preview, nothing marked. The report (pprDocument) is then ready to be
    // included as a section of the combined report.
    void PreparerEditionComplete();

    // The rows of the last document built.
    const QList<UdmEtatDevSoldeCompteTitre::TLigneEdition>& Edition() const { return m_edition; }
    // The accounts read by the last load.
    const QList<UdmEtatDevSoldeCompteTitre::TCompteTitres>& Comptes() const { return m_comptes; }

private:
    void LireComptes(const QString& etablissement);
    // EnregistrerDeveloppement's writes, inside its transaction.
    void EcrireDeveloppement(QList<UdmEtatDevSoldeCompteTitre::TOperationDevTitre>& lignes);
    void ConstruireListe();
    // The printed rows: one per ticket line of the developed accounts of the reference accounts kept.
    void ChargerEdition(const QList<int>& references);

    // ---- Report (UdmEtatDevSoldeCompteTitreRapport.cpp)
    void ConstruireRapport();
    QVariant ppJitEditionGetFieldValue(int index, const QString& champ) const;
    void MarquerImpression(bool unique);

    TLectureJournal m_lecture; // the tickets as LireTickets last read them
    QString m_mode;
    QList<UdmEtatDevSoldeCompteTitre::TCompteTitres> m_comptes;
    QList<UdmEtatDevSoldeCompteTitre::TLigneListe> m_liste;
    // Document mode: the reference accounts that have a development, and those with one not printed.
    QSet<int> m_referencesDeveloppees;
    QSet<int> m_referencesNonEditees;
    QStandardItemModel* m_modele;

    QList<UdmEtatDevSoldeCompteTitre::TLigneEdition> m_edition;
    TEtiquette* m_numeroReference = nullptr;
    TEtiquette* m_dateEtat = nullptr;
    TEtiquette* m_totalNumero = nullptr;
    TEtiquette* m_total = nullptr;
    Montant m_somme;
    TPiedTableau m_piedPage;
};
