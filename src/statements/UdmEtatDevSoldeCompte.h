#pragma once

#include "EtatLigne.h"
#include "LectureJournal.h"
#include "PiedTableau.h"
#include "UdmTavoModIB.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The rows of piece "18". Other units have classes of the same names for other documents: these live in
// the unit's namespace.
namespace UdmEtatDevSoldeCompte {

// One operation of a development, as the development form edits it.
struct TOperationDev {
    int Identifiant = -1; // LIGNE_DEVELOPPEMENT_ID; -1 for a line created on screen
    int AnneeExercice = 0;
    QString Libelle;
    Montant Debit;
    Montant Credit;
    int Numero = -1; // the operation's number; -1 when none was given
    TEtatLigne Etat = elNouvelle;
};

// One row of the printed document: the account (copied on each of its rows) and one of its operations.
// An account without operations gives one row whose operation part is empty (year 0, number 0).
struct TEditionDevCpt {
    int CompteReferenceId = 0;
    QString Numero;
    QString Libelle;
    Montant Debit;
    Montant Credit;
    Montant EtatJointDebit;
    Montant EtatJointCredit;
    int AnneeOperation = 0;
    int NumeroOperation = 0;
    QString LibelleOperation;
    Montant DebitOperation;
    Montant CreditOperation;

    bool SansOperation() const { return AnneeOperation == 0 && NumeroOperation == 0; }
    bool AvecEtatJoint() const { return !EtatJointDebit.estNul() || !EtatJointCredit.estNul(); }
};

} // namespace UdmEtatDevSoldeCompte

// The account-balance developments, piece "18": the accounts whose balance must be justified (chosen
// and grouped by the base's check), the loading and saving of one account's development, the texts of
// the list window's rows, and the document, one account a page, with the marking of the developments
// and of the piece. The screens keep the current account in IndexCourant.
class TdmEtatDevSoldeCompte : public TdmTavoModIB {
    Q_OBJECT
public:
    // The pages of the list window.
    enum TPage { Saisie = 0, Document = 1 };

    explicit TdmEtatDevSoldeCompte(QObject* owner = nullptr);
    ~TdmEtatDevSoldeCompte() override;

    QList<TCompteDev> Comptes;
    int IndexCourant = 0;
    // The number the document's first page shows; 0 numbers the pages from 1.
    int PageDebut = 0;
    // The accounts to justify found by the last check (those with an incoherent development included).
    int NombreAJustifier = 0;

    // Runs the check in its own transaction and keeps its accounts: every account to justify on the
    // entry page, only those with a coherent development on the document page. True when some account
    // is listed. A failure is logged and raised again.
    bool ChargerComptes(TPage page);
    // The five cells of the list row of the account at `index`: number, label, debit and credit
    // balance, and the state column ("OUI" when the development must still be made on the entry page,
    // when it is printed on the document page).
    QStringList LigneGrille(TPage page, int index) const;
    QString TexteEtat(TPage page, int index) const;
    // Index of the first account of that number; 0 when none.
    int IndexCompte(const QString& numero) const;
    TCompteDev& CompteCourant() { return Comptes[IndexCourant]; }

    // The operations of a development, by year, number and identifier; none for 0.
    QList<UdmEtatDevSoldeCompte::TOperationDev> ChargerOperations(int developpementId);
    // The current account's development as its form shows it, read for the form that saves it: the
    // development row read again into the account (another user may have saved or deleted it since the
    // list was read), then its operations. The reading EnregistrerDeveloppement is checked against.
    QList<UdmEtatDevSoldeCompte::TOperationDev> LireDeveloppement();
    // Saves the current account's development in a journalled transaction of its own: the development row
    // (made unprinted by every save, and the piece with it), then the operations by their state. Refused
    // with EConcurrence when another user changed or deleted the development or one of its operations
    // since the last LireDeveloppement. Answers its DEVELOPPEMENT_ID; the caller stores it in the account.
    // A failure is rolled back and rises with the lines half written: the caller keeps its own copy.
    int EnregistrerDeveloppement(QList<UdmEtatDevSoldeCompte::TOperationDev>& lignes,
                                 const Montant& etatJointDebit, const Montant& etatJointCredit);
    // The number of the previous year's account of a reference account; empty when it has none.
    QString NumeroCompteExAnt(int compteReferenceId);
    // The same for several reference accounts, in one query: only those that have one.
    QHash<int, QString> NumerosComptesExAnt(const QList<int>& references);
    // The operations of several developments, in one query, by development.
    QHash<int, QList<UdmEtatDevSoldeCompte::TOperationDev>>
    ChargerOperations(const QList<int>& developpements);

    // Builds the rows of the account at `index` (or of every account of `comptes` when `tous`) and, unless
    // `sansImpression`, previews them; when the user printed them to a printer with full rights on
    // "ActionSoldeCompte", marks their developments printed and the piece printed when the printed
    // developments are as many as the accounts to justify (unprinted otherwise), in a transaction of its
    // own. A failure rolls back and is raised.
    void ImprimerPiece18(bool tous, bool sansImpression, int index, const QList<TCompteDev>& comptes);

    // The complete edition's entry: the accounts with a coherent development, checked with their own
    // transaction, laid out from page 1 without preview, nothing marked. The report (pprDocument) is then
    // ready to be included as a section of the combined report.
    void PreparerEditionComplete();

    // The rows of the last document built.
    const QList<UdmEtatDevSoldeCompte::TEditionDevCpt>& Lignes() const { return m_lignes; }

private:
    // EnregistrerDeveloppement's writes, inside its transaction.
    int EcrireDeveloppement(QList<UdmEtatDevSoldeCompte::TOperationDev>& lignes,
                            const Montant& etatJointDebit, const Montant& etatJointCredit);

    // ---- Report (UdmEtatDevSoldeCompteRapport.cpp)
    void ConstruireRapport();
    void ConstruireEnteteCompte();
    void ConstruireDetail();
    void ConstruireTotaux();
    QVariant ppJitDevCptGetFieldValue(int index, const QString& champ) const;
    void ppGroupHeaderBand1BeforeGenerate(const TEtatImpression& etat);
    void ppGroupFooterBand1BeforePrint(const TEtatImpression& etat);
    void ppBandeEnteteYBeforeGenerate(const TEtatImpression& etat);
    const UdmEtatDevSoldeCompte::TEditionDevCpt* LigneCourante(const TEtatImpression& etat) const;

    void MarquerImpression(bool tous, int index, const QList<TCompteDev>& comptes);

    TLectureJournal m_lecture; // the development as LireDeveloppement last read it
    QList<UdmEtatDevSoldeCompte::TEditionDevCpt> m_lignes;
    // The previous year's account number of each printed account's reference account, read with the rows.
    QHash<int, QString> m_comptesExAnt;
    TPage m_page = Saisie;

    // Elements the handlers fill.
    TRegion* m_regionCompte = nullptr;
    TEtiquette* m_numeroCompte = nullptr;
    TEtiquette* m_libelleCompte = nullptr;
    TEtiquette* m_debitCompte = nullptr;
    TEtiquette* m_creditCompte = nullptr;
    TEtiquette* m_libelleSolde = nullptr;
    TEtiquette* m_deuxPointsSolde = nullptr;
    TEtiquette* m_montantSolde = nullptr;
    TRegion* m_regionTableau = nullptr;
    TRegion* m_regionEtatJoint = nullptr;
    TEtiquette* m_exerciceEtatJoint = nullptr;
    TMemo* m_libelleEtatJoint = nullptr;
    TEtiquette* m_debitEtatJoint = nullptr;
    TEtiquette* m_creditEtatJoint = nullptr;
    TRegion* m_regionTotaux = nullptr;
    TEtiquette* m_totalDebit = nullptr;
    TEtiquette* m_totalCredit = nullptr;
    TEtiquette* m_soldeDebit = nullptr;
    TEtiquette* m_soldeCredit = nullptr;
    TEtiquette* m_libelleBilanEntree = nullptr;
    TEtiquette* m_bilanEntreeDebit = nullptr;
    TEtiquette* m_bilanEntreeCredit = nullptr;
    TEtiquette* m_note = nullptr;
    // The operations' sums of the account being laid out, as the lines display them.
    Montant m_sommeDebit;
    Montant m_sommeCredit;
    // The account whose header was laid out last: a header for the same account is its next page's.
    QString m_compteEntete;
    TPiedTableau m_piedPage;
};
