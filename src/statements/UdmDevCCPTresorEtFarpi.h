#pragma once

#include "LectureJournal.h"
#include "TypeDefs.h"
#include "UdmTavoModIB.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One reconciling operation of the deposit account, as the statement dialog keeps it until saved; its
// state (TItemUpdatable::Modified) is one of EtatLigne. A class of this unit, distinct from the lines of the
// account-balance developments.
class TOperationDev : public TItemUpdatable {
public:
    int Identifiant = -1; // -1 until stored
    QString Nature;
    ::Montant Montant;
    QDate DateServiceExterieur; // booked by the Treasury accountant
    QDate DateComptable;        // booked by the accounting agent
    QString TypeOperation;      // "EA", "DD" (section II), "ED", "DA" (section III)
};

// Piece "16", the development of the deposit account at the Treasury at 31 December: the balance in the
// agent's books (section I), the operations booked by the Treasury accountant in the year and by the agent
// only in the next one (section II: receipts to add, expenses to deduct), those booked by the agent in the
// year and by the Treasury accountant only in the next one (section III: receipts to deduct, expenses to
// add), and the net amount, which must equal the account's credit balance in the Treasury's books. The
// operations belong to the establishment's deposit account; this system writes and reads the Treasury's
// kind "T" only.
class TdmDevCCPTresorEtFarpi : public TdmTavoModIB {
    Q_OBJECT
public:
    // `genre` is the kind's name ("Trésor"): its first letter is the kind of the operations.
    TdmDevCCPTresorEtFarpi(QObject* owner, const QString& genre);
    ~TdmDevCCPTresorEtFarpi() override;

    const QString Genre; // "T"

    // ---- The account (each read sets its fields below)

    // The first reference account of function 'DEPTR': its number and label.
    void OuvrirCompteReference();
    // The establishment's deposit account, with its bank details and its keeper; its COMPTE_DEPOT_ID, 0
    // when it has none.
    int OuvrirCompteDepot(const QString& etablissement);
    // The debit and credit totals of the session establishment's accounts of the function, and their
    // balances: minus the sum of their debit balances (0 when none is in debit).
    ::Montant CalculerSoldeCompte(const QString& fonction);

    QString NumeroCompte;
    QString LibelleCompte;
    int CompteDepotId = 0;
    QString Rib;
    QString Bic;
    QString Iban;
    QString Teneur; // the Treasury accountant who keeps the account
    ::Montant TotalDebit;
    ::Montant TotalCredit;
    ::Montant Solde;            // TotalCredit - TotalDebit: negative for a debit balance
    bool SoldeDebiteur = false; // some account of the function is in debit

    // The account's identification as the document shows it: the IBAN in groups of four with SEPA, the
    // RIB otherwise.
    QString IdentificationCompte() const;

    // ---- The operations

    // The stored operations of the kind on the deposit account last opened, as stored, by type then id.
    QList<TOperationDev> ChargerOperations();
    // The same, read for the dialog that saves them: the reading EnregistrerOperations is checked against.
    QList<TOperationDev> LireOperations();
    // Writes each operation by its state in a journalled transaction of its own: the new ones are inserted
    // with an identifier, the changed ones updated, the deleted ones deleted and left out; every one left is
    // as stored. Refused with EConcurrence when another user changed or deleted an operation since the last
    // LireOperations. A failure is rolled back and rises with the list half written: the caller keeps
    // its own copy.
    void EnregistrerOperations(QList<TOperationDev>& operations);

    // ---- The document

    // The only entry of the document: after a fresh read, the session establishment's account, balance and
    // stored operations; with `apercu` it previews and, after a complete print to a printer at full rights,
    // marks the piece printed in a journalled transaction of its own; without, the report is left ready for
    // a caller that prints it inside another report, and nothing is marked. Failures rise.
    void Imprimer(bool apercu);

    // The totals of the last preparation, signed as the document prints them.
    ::Montant TotalType(const QString& type) const;
    ::Montant MontantNetII() const;
    ::Montant MontantNet() const;

private:
    // EnregistrerOperations' writes, inside its transaction.
    void EcrireOperations(QList<TOperationDev>& operations);

    TLectureJournal m_lecture; // the operations as LireOperations last read them
    // One line of sections II and III: an operation, or the empty line of a type without any.
    struct TLigneDev {
        QString Section; // "II", "III"
        QString Type;
        QString Nature;
        std::optional<::Montant> Montant;
        QDate DateServiceExterieur;
        QDate DateComptable;
    };

    void PreparerLignes(const QList<TOperationDev>& operations);
    QVariant ppJITEtatDevGetFieldValue(int index, const QString& champ) const;
    void ConstruireRapport();
    void ConstruireEntete();
    void ConstruireSections();
    void ConstruireSommaire();
    void pprDocumentPreviewFormCreate();

    // The account's texts in the header and section I.
    TEtiquette* m_comptable = nullptr;
    TEtiquette* m_numeroCompte = nullptr;
    TEtiquette* m_ribTresor = nullptr;
    TEtiquette* m_libelleTresor = nullptr;
    TEtiquette* m_debit = nullptr;
    TEtiquette* m_credit = nullptr;
    TEtiquette* m_anormalementCrediteur = nullptr;
    TEtiquette* m_solde = nullptr;

    QList<TLigneDev> m_lignes;
    QHash<QString, ::Montant> m_totaux; // by type, as the lines display them
};
