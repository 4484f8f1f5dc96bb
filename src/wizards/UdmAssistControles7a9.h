#pragma once

#include "UdmAssistControlesSections.h"

#include <QList>
#include <QString>

#include <memory>

// An account of control 8 whose balance is abnormal for its sense.
struct TLigneC7 {
    QString CompteLib; // number - label
    Montant Debit;
    Montant Credit;
};

// An account of control 9 whose ledger side differs from the budget orders.
struct TDonneesReportC6 {
    QString NumeroCompte; // trailing blanks removed
    QString TypeBalance;  // "Débit" or "Crédit"
    Montant Balance;      // the account's movements of that side
    QString TypeLurv;     // the budget orders compared
    Montant Lurv;
    Montant Difference; // |budget amount - ledger amount|
};

// Controls 7 to 9: last year's result and its allocation (7), the abnormal balances of the
// working-capital accounts then the working-capital variation against the budget's and the non-budget
// operations (8), the operating accounts of classes 6 and 7 against the budget orders, account by
// account (9).
class TControles7a9 final : public TGroupeControles {
public:
    explicit TControles7a9(TdmAssistControles& module);
    ~TControles7a9() override;

    quint8 Controle7(int& cas);
    quint8 Controle8(int& cas);
    quint8 Controle9(int& cas);
    void EditerControle7(int numero);
    void EditerControle8(int numero);
    void EditerControle9(int numero);

    // Control 7: R_open (the result carried forward), R_move (what left the result accounts), R_aff (the
    // allocations).
    struct TResultatAnterieur {
        Montant Ouverture;
        Montant Mouvements;
        Montant Affectations;
    };
    const TResultatAnterieur& ResultatAnterieur() const { return m_resultat; }

    // Control 8: the accounts whose balance is abnormal (when there are some the variation is not
    // computed), or the working capital of both years (FDR_N1, FDR_N), its variation VAR, the variation of
    // the budget's VFB and the non-budget operations ONB.
    struct TFondsDeRoulement {
        QList<TLigneC7> SoldesAnormaux;
        Montant FdrN1;
        Montant FdrN;
        Montant Variation;
        Montant VariationBudgetaire;
        Montant OperationsNonBudgetaires;
        Montant Ecart() const { return Variation - VariationBudgetaire - OperationsNonBudgetaires; }
    };
    const TFondsDeRoulement& FondsDeRoulement() const { return m_fdr; }

    // Control 9: the debits and credits of classes 6 and 7 (T6D, T6C, T7D, T7C) and the discrepancies,
    // class 6 accounts first, by number.
    struct TClasses67 {
        Montant T6D, T6C, T7D, T7C;
        QList<TDonneesReportC6> Ecarts;
    };
    const TClasses67& Classes67() const { return m_classes; }

private:
    struct TSectionC7;
    struct TSectionC6;
    void ConstruireSectionC7();
    void ConstruireSectionC6();
    // The budget orders of every budget account of the establishment, by number (one read).
    struct TOrdresBudget;
    TOrdresBudget LireOrdresBudget() const;

    TResultatAnterieur m_resultat;
    TFondsDeRoulement m_fdr;
    TClasses67 m_classes;

    TSectionCadres m_sectionC5;
    std::unique_ptr<TSectionC7> m_sectionC7;
    std::unique_ptr<TSectionC6> m_sectionC6;
};
