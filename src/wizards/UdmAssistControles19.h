#pragma once

#include "UdmAssistControles.h"

#include <QList>
#include <QString>

#include <memory>

class TTableauSection;

// One account of control 19: its absolute balance and side.
struct TDonneesReportC12 {
    QString NumeroCompte;
    QString LibelleCompte;
    Montant Solde; // absolute
    bool Crediteur = false;
    QChar Marque = u' '; // '*': a credit balance that does not block the edition
};

// Control 19, treasury. For an establishment (structure type 1 or 2): the treasury accounts are listed
// with the document that supports each balance, a credit balance blocks when the account carries 'SBLQ';
// a debit balance of the accounts of expenses to settle ('PMECR') blocks; the internal transfers ('VIRCO',
// 581) must be settled. For an annex budget (type 3), which holds no cash, any class 5 balance blocks.
// Result 4 ("A vérifier") when only treasury balances are listed.
class TControle19 final : public TGroupeControles {
public:
    explicit TControle19(TdmAssistControles& module);
    ~TControle19() override;

    quint8 Controle19(int& cas);
    void EditerControle19(int numero);

    // The supporting document of a treasury account's balance, by its number.
    static QString SelectLibelleCompteC12(const QString& numero);

    const QList<TDonneesReportC12>& Tresorerie() const { return m_tresorerie; }
    const QList<TDonneesReportC12>& DebitsPMECR() const { return m_pmecr; }
    const QList<TDonneesReportC12>& Classe5() const { return m_classe5; }
    bool VirementsSoldes() const { return m_virementsSoldes; }
    // The balance (debit minus credit) of the last transfer account read.
    const Montant& SoldeVirco() const { return m_soldeVirco; }

private:
    void ControlerEtablissement();
    void ControlerBudgetAnnexe();
    void ConstruireSection();

    QList<TDonneesReportC12> m_tresorerie;
    QList<TDonneesReportC12> m_pmecr;
    QList<TDonneesReportC12> m_classe5;
    Montant m_soldeVirco;
    bool m_virementsSoldes = true;
    bool m_creditBloquant = false;
    bool m_debitPmecr = false;
    bool m_classe5NonSoldee = false;
    bool m_marque = false;

    TEtiquette* m_etat = nullptr;
    TRegion* m_ligne581 = nullptr;
    TEtiquette* m_libelle581 = nullptr;
    TEtiquette* m_montant581 = nullptr;
    std::unique_ptr<TTableauSection> m_tableau;
    std::unique_ptr<TTableauSection> m_tableauBis;
    TEtiquette* m_etatBis = nullptr;
    std::unique_ptr<TTableauSection> m_tableauTer;
    TEtiquette* m_etatTer = nullptr;
};
