#pragma once

#include "Dbf.h"
#include "Exceptions.h"
#include "Montant.h"
#include "UdmTavoModIB.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One row of a trial balance: an account (or a run of subdivisions merged under their reference account),
// or the recapitulation row of a class (class 9).
struct TObjBalance {
    int CompteId = 0;
    int Classe = 0; // 1 to 8; 9 on a recapitulation row
    QString LibelleClasse;
    QString Numero;  // the reference number after a merge; the class digit on a recapitulation row
    QString Libelle; // the reference label after a merge; "TOTAUX CLASSE c" on a recapitulation row
    QString NumeroReference;
    QString LibelleReference;
    QString Subdivision; // 'O': a subdivision of its reference account
    Montant DebitEntree;
    Montant CreditEntree;
    Montant DebitExercice;
    Montant CreditExercice;
    Montant DebitSortie;
    Montant CreditSortie;

    Montant Solde() const { return DebitEntree + DebitExercice - CreditEntree - CreditExercice; }
    Montant SoldeEntree() const { return DebitEntree - CreditEntree; }
    bool EstRecapitulation() const { return Classe == 9; }
};

// The six sums of a class, or of the whole balance, in the order of the rows' amounts.
struct TObjTotaux {
    Montant DebitEntree;
    Montant CreditEntree;
    Montant DebitExercice;
    Montant CreditExercice;
    Montant DebitSortie;
    Montant CreditSortie;

    void Ajouter(const TObjBalance& ligne);
    void Ajouter(const TObjTotaux& totaux);
};

// The trial balance of general values, piece "2": every account of the establishment that has entry lines
// (the inactive values apart), its opening and year movements and its exit balance, subdivisions merged
// into their reference account where their balances agree, by class with the class totals, and the
// recapitulation of the classes. The wizard previews and prints it, writes FVZAC1.DBF into the
// establishment's export folder and marks the piece printed; the complete edition prepares it (mode 1).
class TdmAssistBalanceValGen : public TdmTavoModIB {
    Q_OBJECT
public:
    static constexpr int NbClasses = 9;

    explicit TdmAssistBalanceValGen(QObject* owner = nullptr);
    ~TdmAssistBalanceValGen() override;

    // The rows of the report, by account number, then the eight recapitulation rows.
    QList<TObjBalance> Comptes;
    // Copies of the rows before the starting class was applied: FVZAC1.DBF is written from them.
    QList<TObjBalance> LignesDBF;
    // Slots 0 to 7: classes 1 to 8; slot 8: the general totals.
    std::array<TObjTotaux, NbClasses> TotauxClasses;
    // The numbers of the accounts never merged (reference account authorised 'NRGRP').
    QSet<QString> ComptesNonRegroupes;
    // Set by the wizard: the first class printed, and the number of the first credit page (0 none, -1 no
    // page number printed).
    int ClasseDepart = 1;
    int PremierNumeroPage = 0;
    // The report page on which the debit part ended and the first credit page, found at each layout.
    int PageRupture = -1;
    int PremierePageCredits = -1;

    // Reads the accounts of the establishment that have entry lines with their four movements: the general
    // values for the negation "not ", the inactive values (root of function 'VALIN') for an empty one.
    void SelectionnerComptes(const QString& negation);
    // True when the last selection found no account.
    bool SelectionVide() const { return m_selection.isEmpty(); }

    // Builds the balance. Mode 0 (the wizard) prints the selection the wizard opened: no account line
    // raises EErrorPiece (message 748), otherwise the report is previewed. Mode 1 (the complete edition)
    // ends the session's transaction, selects the general values and prepares the report without printing.
    // For a user with full rights on "ActionBalValGen", mode 1 and a printing in mode 0 write FVZAC1.DBF.
    // Marks nothing; failures are raised.
    void ImprimerPiece2(quint8 mode);

    // The classes of the selection, in selection order, each once: the wizard's choice of starting class.
    QStringList RemplirClasses() const;
    // The account rows (the recapitulation rows apart).
    int NombreLignesComptes() const;

    void ChargerComptes();
    void ChargerComptesNonRegroupes();
    void RegrouperComptes();
    void CalculerSoldes();
    void ConstruireBalance();
    void FiltrerClasseDepart();

    void CreerFichierDBF();
    void RemplirFichierDBF();

protected:
    // What tells piece 8 from piece 2 in the report.
    struct TModeleBalance {
        QString NomDocument;
        QString NumeroPiece;
        QString TitreCredits;
        QString TitreOperationsCredits;
        QString TitreSortie;
        QString TitreSortieDebit;
        QString TitreSortieCredit;
        bool TotauxSansClasse = false; // "TOTAUX" without the class
        bool PremierNumero = true;     // the first credit page may be numbered by the user
    };
    TdmAssistBalanceValGen(QObject* owner, const TModeleBalance& modele);

    // The report is fed with both parts of the rows: the debit part, then the credit part.
    void LierRapport();

private:
    void ConstruireRapport(const TModeleBalance& modele);
    QVariant Champ(int enregistrement, const QString& champ) const;
    bool PageCredits(int pageRapport) const;

    TModeleBalance m_modele;
    QList<TObjBalance> m_selection;
    std::optional<TTableDbf> m_fichier;
};
