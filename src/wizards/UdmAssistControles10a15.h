#pragma once

#include "UdmAssistControlesSections.h"

#include <QList>
#include <QString>

#include <memory>

// One account of control 12 (sub-accounts merged under their reference account's number), with its
// sums: over the year's entries and the opening-balance account ("OP"), over the other opening entries
// ("BE").
struct TDonneesReportC8 {
    int CompteCgId = 0;
    int CompteReferenceId = 0;
    QString NumeroCompte;        // the reference account's number once sub-accounts are merged
    QString EtatSolde;           // "Solde anormalement DEBITEUR" or "Solde anormalement CREDITEUR"
    bool Bloquant = false;       // the reference account carries 'SBLQ'
    bool NonRegroupable = false; // the reference account carries 'NRGRP'
    QString NumeroReference;
    bool Subdivision = false;
    Montant DebitOP, DebitBE, CreditOP, CreditBE;
    QString Autorisation1;
    QString Autorisation2;
    Montant Solde; // |C - D|
    bool Anomalie = false;
};

// One account of control 13 whose debits differ from the manual payment orders.
struct TDonneesReportC10 {
    QString NumeroCompte;
    QString TypeBalance; // "Débit"
    Montant Balance;     // debits of the year less the budget operations 'MX' of the account
    Montant OrdresPaiement;
    Montant Difference; // |orders - ledger|
};

// One side of a pair of control 14 in discord: the establishment's name, its account, the sums of the
// account and the difference with the other side (D1 - C2 or D2 - C1).
struct TLigneC11 {
    QString Etablissement;
    QString Comptes;
    Montant Debit;
    Montant Credit;
    Montant Difference;
};

// Controls 10 to 15: expense services over their credits (10), contributions between services on 6588
// and 7588 (11), sense of balances (12), manual payment orders (13), liaison and treasury accounts between
// an establishment and its annex budgets (14), result and self-financing capacity of the ledger against
// the budget's (15).
class TControles10a15 final : public TGroupeControles {
public:
    explicit TControles10a15(TdmAssistControles& module);
    ~TControles10a15() override;

    quint8 Controle10(int& cas);
    quint8 Controle11(int& cas);
    quint8 Controle12(int& cas);
    quint8 Controle13(int& cas);
    quint8 Controle14(int& cas);
    quint8 Controle15(int& cas);
    void EditerControle10(int numero);
    void EditerControle11(int numero);
    void EditerControle12(int numero);
    void EditerControle13(int numero);
    void EditerControle14(int numero);
    void EditerControle15(int numero);

    // Control 10: the expense services, and how many are over their credits.
    struct TServices {
        int Depenses = 0;
        int EnDepassement = 0;
    };
    const TServices& Services() const { return m_services; }
    // Control 11: N6588 and N7588.
    struct TContributions {
        Montant N6588;
        Montant N7588;
    };
    const TContributions& Contributions() const { return m_contributions; }
    // Control 12: the accounts whose balance is abnormal, by number, and whether one of them blocks.
    const QList<TDonneesReportC8>& SoldesAnormaux() const { return m_sens; }
    bool SensBloquant() const { return m_sensBloquant; }
    // Control 13.
    const QList<TDonneesReportC10>& OrdresPaiement() const { return m_ordresPaiement; }
    // Control 14: the pairs in discord, two lines each (liaison accounts, then treasury accounts).
    const QList<TLigneC11>& Liaisons() const { return m_liaisons; }
    // Control 15: RES_GEN, CAF_GEN (the ledger), RES_BUD, CAF_BUD (the budget).
    struct TResultatCaf {
        Montant ResultatGeneral;
        Montant CafGenerale;
        Montant ResultatBudgetaire;
        Montant CafBudgetaire;
    };
    const TResultatCaf& ResultatCaf() const { return m_resultatCaf; }

private:
    struct TSections;
    void ConstruireSections();
    // Control 12: one row per account and sense authorisation, the exception roots set aside, the second
    // authorisation of an account joined to its first.
    QList<TDonneesReportC8> ChargerSoldesSens();
    // Control 12: sub-accounts of a subdivided reference account are merged when their balances lean the
    // same way.
    static void RegrouperSousComptes(QList<TDonneesReportC8>& lignes);

    TServices m_services;
    TContributions m_contributions;
    QList<TDonneesReportC8> m_sens;
    bool m_sensBloquant = false;
    QList<TDonneesReportC10> m_ordresPaiement;
    QList<TLigneC11> m_liaisons;
    TResultatCaf m_resultatCaf;
    std::unique_ptr<TSections> m_sections;
};
