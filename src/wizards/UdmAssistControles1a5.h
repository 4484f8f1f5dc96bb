#pragma once

#include "UdmAssistControlesSections.h"

#include <QList>
#include <QString>

#include <array>
#include <utility>

// One account of control 3 whose balance differs from its account cards.
struct TDonneesReportC9 {
    QString NumeroCompte; // trailing blanks removed
    Montant DebitCompte;
    Montant DebitFiche;
    Montant CreditCompte;
    Montant CreditFiche;
    Montant DifferenceDebit;  // |balance debit - cards debit|
    Montant DifferenceCredit; // |balance credit - cards credit|
};

// Controls 1 to 5: the balance against the general journals of general and inactive values (1, 2), the
// balance against the account cards (3), the opening entries against the opening-balance account for
// general values (4) and for inactive values (5).
class TControles1a5 final : public TGroupeControles {
public:
    explicit TControles1a5(TdmAssistControles& module);

    quint8 Controle1(int& cas);
    quint8 Controle2(int& cas);
    quint8 Controle3(int& cas);
    quint8 Controle4(int& cas);
    quint8 Controle5(int& cas);
    void EditerControle1(int numero);
    void EditerControle2(int numero);
    void EditerControle3(int numero);
    void EditerControle4(int numero);
    void EditerControle5(int numero);

    // Control 3's accounts, in the order of their numbers as texts.
    const QList<TDonneesReportC9>& ComptesC9() const { return m_comptesC9; }

    // The working amounts of the last run.
    struct TTotauxBalanceJournal {
        Montant D1, C1; // the balance
        Montant D2, C2; // the journal: the entries waiting for a journal and the printed journals
    };
    // The totals of controls 1 and 2 for the values 'G' or 'I'.
    void SommerBalanceJournal(const QString& valeurs, TTotauxBalanceJournal& totaux);
    const TTotauxBalanceJournal& TotauxC1() const { return m_c1; }
    const TTotauxBalanceJournal& TotauxC2() const { return m_c2; }
    // Control 4: A_D, A_C (the opening-balance account), B_D, B_C (the other opening entries).
    std::array<Montant, 4> TotauxC4() const { return {m_aD, m_aC, m_bD, m_bC}; }
    // Control 5: P_D, P_C (the taking-over account), V_D, V_C (the other inactive values).
    std::array<Montant, 4> TotauxC5() const { return {m_pD, m_pC, m_vD, m_vC}; }

private:
    quint8 ControleBalanceJournal(const QString& valeurs, TTotauxBalanceJournal& totaux, int& cas);
    void EditerBalanceJournal(int numero, const TTotauxBalanceJournal& totaux, const QString& valeurs);
    void ConstruireSectionC9();

    TTotauxBalanceJournal m_c1;
    TTotauxBalanceJournal m_c2;
    QList<TDonneesReportC9> m_comptesC9;
    Montant m_aD, m_aC, m_bD, m_bC; // control 4
    Montant m_pD, m_pC, m_vD, m_vC; // control 5

    TSectionCadres m_sectionC1;
    TSectionCadres m_sectionC2;
    TSectionCadres m_sectionC4;
    TSectionCadres m_sectionC5;
    TEtiquette* m_etatC9Ok = nullptr;
    TSousRapport* m_sousRapportC9 = nullptr;
    struct TBlocC9 {
        TEtiquette* Libelle = nullptr;
        TEtiquette* Montant = nullptr;
    };
    std::array<TBlocC9, 3> m_blocC9{};
};
