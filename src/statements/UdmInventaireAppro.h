#pragma once

#include "LectureJournal.h"
#include "UdmTavoModIB.h"

#include <QList>
#include <QString>

#include <optional>

// The update state of an inventory line held by a dialog until it is written.
enum class TEtatLigneJustif : quint8 { Nouvelle = 0, Supprimee = 1, Modifiee = 2, Enregistree = 3 };

// One inventory line in memory: counted goods ('G': quantity by unit value) or a value justified outside
// the application ('H': a global value).
struct TLignesJustif {
    int Id = -1; // INVENTAIRE_ID; -1 for a line never saved
    int CompteReferenceId = 0;
    QString Numero; // the stock account's number and label
    QString Libelle;
    QString Designation;
    QString Observations;
    QChar Type = QLatin1Char('H');
    Montant ValeurGlobale; // the value entered for 'H'
    QString Unite;
    Montant Quantite;
    Montant ValeurUnitaire;
    Montant ValeurTotale; // quantity by unit value for 'G'
    TEtatLigneJustif Etat = TEtatLigneJustif::Nouvelle;

    // What VALEUR_GLOBALE holds for the line.
    Montant Valeur() const { return Type == QLatin1Char('H') ? ValeurGlobale : ValeurTotale; }
};

// A stock account of the establishment whose balance is not zero, as the inventory list shows it.
struct TCompteStock {
    int CompteReferenceId = 0;
    QString Numero;
    QString Libelle;
    int NbInventaires = 0;
    Montant Debit;
    Montant Credit;
    std::optional<Montant> MontantInventaire; // none without any line
};

// One row of piece 11: an inventory line of a stock account, with the account's sums.
struct TLigneInventaire {
    int CompteReferenceId = 0;
    QString Numero;
    QString Designation;
    QString Unite;
    Montant Nombre;
    Montant ValeurUnitaire;
    Montant ValeurGlobale;
    QString Observations;
    Montant SommeDebit;
    Montant SommeCredit;
};

// Piece "11", the supply inventory: each stock account (authorised 'STOCK') of the establishment whose
// balance is not zero, justified by the inventory lines the user enters (INVENTAIRES). The lines of an
// account whose balance came back to zero are deleted wherever the account is met. Piece 11 lists the
// lines account by account, carrying the amount printed so far from page to page; it is marked printed
// after a complete print to a printer by a user with full rights on "Inventaire des approvisionnements".
class TdmInventaireAPPRO : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmInventaireAPPRO(QObject* owner = nullptr);
    ~TdmInventaireAPPRO() override;

    // The stock accounts whose balance is not zero, by number, after a fresh read.
    QList<TCompteStock> ChargerGrille();
    // True when the stock account's balance is not zero; otherwise its inventory lines are deleted (on
    // their own, outside any transaction). The sums stay readable on SoldeDebit and SoldeCredit.
    bool CompteASolde(int referenceId);
    Montant SoldeDebit() const { return m_soldeDebit; }
    Montant SoldeCredit() const { return m_soldeCredit; }
    bool ExisteInventaire(int inventaireId);
    // The lines of the stock account, saved, by designation, after a fresh read: the reading
    // EnregistrerLignes is checked against, with the account's lines as a group (their total is what the
    // dialog checks).
    QList<TLignesJustif> LireLignes(int referenceId);
    // Writes the lines by their state in one journalled transaction: all or none. Refused with EConcurrence
    // when another user changed or deleted a line shown, or saved lines of the account, since the last
    // LireLignes; refused with message 745 when the account's stored lines would then exceed its balance.
    // The written lines are back to saved (a new line with its identifier) once committed; on a failure
    // the transaction is rolled back, the lines keep their states and the failure goes to the caller.
    void EnregistrerLignes(QList<TLignesJustif>& lignes);

    // Prepares the piece after a fresh read; unless `sansApercu`, previews it and marks it printed (in a
    // journalled transaction of its own) after a complete print to a printer by a user with full rights.
    // A failure is reported here, a marking that failed rolled back: false then.
    bool Imprimer(bool sansApercu);
    // Before each layout: the common header, the running amounts cleared and the title of the piece.
    void pprDocumentBeforePrint();

    const QList<TLigneInventaire>& Lignes() const { return m_lignes; }

private:
    QList<TLignesJustif> ChargerLignes(int referenceId);
    // EnregistrerLignes' writes, inside its transaction; the identifiers of the new lines by index.
    QHash<qsizetype, int> EcrireLignes(const QList<TLignesJustif>& lignes);
    // Inside the save's transaction: the stored lines of the account read last do not exceed its balance.
    void ControlerSoldeStocke();
    void ChargerLignesRapport();
    void Marquer();
    QVariant ValeurChamp(int index, const QString& champ) const;
    void ConstruireRapport();
    void ConstruireEnteteTableau();
    void ConstruireLignes();
    void ConstruireFin();
    // The amount of the current line as the piece prints it; zero for a blank.
    Montant ValeurAffichee(int index) const;

    TLectureJournal m_lecture; // the lines of the account as LireLignes last read them
    int m_compteLu = 0;
    Montant m_soldeDebit;
    Montant m_soldeCredit;
    QList<TLigneInventaire> m_lignes;
    // The amount printed so far (carried from page to page), the lines of the account being printed, the
    // balances of the accounts closed so far, and the account of the previous line printed (none at the
    // top of a page).
    Montant m_aReporter;
    Montant m_sousTotal;
    Montant m_totalSoldes;
    int m_comptePrecedent = -1;
};
