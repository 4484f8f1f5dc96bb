#pragma once

#include "UdmTavoModIB.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TSourceRequete;

// One line of a proposed class 6/7 closing entry: exactly one of the debit and the credit is given, the
// other side is NULL.
struct TLigneEcriture {
    int Ecriture = 0;
    int CompteCgId = 0;
    int NumeroLigne = 0;
    QString Reference;
    std::optional<Montant> Debit;
    std::optional<Montant> Credit;
};

// One row of the result's distribution: a special service (code, label, surplus or deficit), or, for the
// totals holder, the year's result, the general service and the totals.
struct TObjetReport {
    QString Code;
    QString Libelle;
    Montant ResultExercice;
    Montant SGE;
    Montant SGD;
    Montant SPE;
    Montant SPD;
    Montant TotSPE;
    Montant TotSPD;
    Montant TotGeneE;
    Montant TotGeneD;
};

// The class 6 and 7 closing entries of the session establishment as proposed before their validation:
// entry A balances the debit balances against the result account, entry B the credit balances.
struct TPropositionsSolde67 {
    Montant Resultat;       // credit minus debit of classes 6 and 7
    int CompteResultat = 0; // the account of function 'EXCED' (surplus) or 'DEFIC' (zero or deficit)
    QList<QList<TLigneEcriture>> Ecritures; // A, B or both, in that order, lines numbered from 1
};

// False, after a warning, when the database holds the session Ordanel's closing as done, validated or by
// hand: another run may have done it since the session loaded the Ordanel, whose flags then take it. The
// row stays locked to the end of the transaction, so that no other run's validation commits between this
// reading and the writes that rely on it.
bool ControlerSolde67NonEffectue();

// The preparation of the class 6 and 7 closing: the proposed entries stored for the session's Ordanel
// (ECRITURES_SOLDES, LIGNES_ECRITURES_SOLDES), the coherence of the general and budget results, the
// distribution of the result between the general service and the special services, and the report of
// both ("VZ-Ecritures solde 6-7"). Writes in the caller's transaction; catches nothing.
class TdmAssistSolde67 : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmAssistSolde67(QObject* owner = nullptr);
    ~TdmAssistSolde67() override;

    // False, after message 714, when the session's Ordanel was found balanced by hand; false as well when
    // the database holds its closing as done (ControlerSolde67NonEffectue).
    bool ControlerSoldeManuel();
    // Deletes every proposed entry of the session's Ordanel with its lines.
    void SupprimerPropositions();
    // Computes the proposals and writes them.
    void PreparerEcritures();
    // The proposals from the present balances of classes 6 and 7. Raises when no account of the
    // establishment carries the result function it needs: nothing may then be written.
    TPropositionsSolde67 CalculerPropositions();
    // Writes them for the session's Ordanel, numbered after its proposals, dated the working date.
    void EcrirePropositions(TPropositionsSolde67& propositions);
    // The general (accounting) result and the budget result of the establishment; incoherent when the
    // general result is 0, differs from the budget result, and the result accounts do not explain it.
    void ControlerCoherence(Montant& resultatGeneral, Montant& resultatBudgetaire, bool& incoherence);
    // Reads the proposals of the session's Ordanel for the report.
    void SelectPropositions();
    // Fills the special services' rows and the totals.
    void CalculerVentilation();
    // Fills the distribution's texts and rows, without previewing (the tests lay the report out).
    void PreparerEdition();
    // Prepares the report and previews it; Imprime then tells whether it went to a printer.
    void ImprimerPropositions();

    const TObjetReport& Totaux() const { return m_totaux; }
    // The special services' rows (one blank row when no special service has a result).
    const QList<TObjetReport>& Services() const { return m_services; }
    // The page where the proposals ended (-1 while they are being laid out).
    int PageMarqueur() const { return m_pageMarqueur; }

private:
    void AjouterService(const QString& code, const QString& libelle, const Montant& resultat);

    // ---- Report (UdmAssistSolde67Rapport.cpp)
    void ConstruireRapport();
    void ConstruireEntetes();
    void ConstruirePropositions();
    void ConstruireVentilation();
    QVariant ppJITPipeline1GetFieldValue(int index, const QString& champ) const;
    void RemplirVentilation();

    std::shared_ptr<TSourceRequete> m_propositions;
    TObjetReport m_totaux;
    QList<TObjetReport> m_services;
    int m_pageMarqueur = -1;
    // The entry number of the line before: repeated numbers are left out.
    QVariant m_dernierNumero;
    // The distribution's amounts that the totals holder fills, with their field.
    std::vector<std::pair<TEtiquette*, QString>> m_montantsVentilation;
    TEtiquette* m_resultatExercice = nullptr;
    TEtiquette* m_dateVentilation = nullptr;
    TTexteDonnee* m_numeroEcriture = nullptr;
    TTexteDonnee* m_compteDebiteur = nullptr;
    TTexteDonnee* m_compteCrediteur = nullptr;
    TTrait* m_traitFinPage = nullptr;
};
