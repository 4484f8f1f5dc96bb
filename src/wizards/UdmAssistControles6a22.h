#pragma once

#include "UdmAssistControles.h"

#include <QList>
#include <QString>

#include <memory>

class TTableauSection;

// One inactive-value account of control 6.
struct TDonneesReportC20 {
    QString NumeroCompte;
    Montant DebitOuverture, DebitExercice, DebitTotal;
    Montant CreditOuverture, CreditExercice, CreditTotal;
    Montant SoldeDebiteur, SoldeCrediteur;
};

// One row of control 16: fixed assets against their amortisation and depreciation.
struct TLigneC17 {
    QString CompteI;
    Montant SoldeI;
    QString CompteA;
    Montant SoldeA;
    QString Difference; // the residual value, empty when it means nothing
    QString Resultat;   // "ANOMALIE" or empty
};

// One variation account of control 21 whose movements differ from its stock accounts'.
struct TLigneC21 {
    QString NumeroCompte67;
    Montant SoldeDebit67, SoldeCredit67;
    QString NumeroCompte3; // the class and sub-class of the stock account
    Montant SoldeDebit3, SoldeCredit3;
    Montant Difference;
};

// One prior-year account of control 22.
struct TDonneesReportC22 {
    QString NumeroCompte;
    QString LibelleCompte;
    Montant BilanEntreeDebit, BilanEntreeCredit;
    Montant OperationsDebit, OperationsCredit;
};

// Controls 6, 16, 21 and 22: the inactive-value accounts that carry entries, for information (6); the
// fixed assets against their amortisation and depreciation (16); the stock variation accounts against the
// stock accounts (21); the prior-year accounts that carry amounts (22).
class TControles6a22 final : public TGroupeControles {
public:
    explicit TControles6a22(TdmAssistControles& module);
    ~TControles6a22() override;

    quint8 Controle6(int& cas);
    quint8 Controle16(int& cas);
    quint8 Controle21(int& cas);
    quint8 Controle22(int& cas);
    void EditerControle6(int numero);
    void EditerControle16(int numero);
    void EditerControle21(int numero);
    void EditerControle22(int numero);

    const QList<TDonneesReportC20>& ComptesC20() const { return m_comptesC20; }
    // The totals of control 6's columns.
    const TDonneesReportC20& TotauxC20() const { return m_totauxC20; }
    const QList<TLigneC17>& LignesC17() const { return m_lignesC17; }
    // Amortisation and depreciation above the fixed assets' value.
    bool NoteC17() const { return m_noteC17; }
    const QList<TLigneC21>& LignesC21() const { return m_lignesC21; }
    const QList<TDonneesReportC22>& ComptesC22() const { return m_comptesC22; }

private:
    void ConstruireSectionC20();
    void ConstruireSectionC17();
    void ConstruireSectionC21();
    void ConstruireSectionC22();
    void AjouterLigneC17(const QString& compteI, const Montant& soldeI, const QString& compteA,
                         const Montant& soldeA, bool anomalie);

    // Control 16 abroad is not applicable: its section says so.
    const bool m_etranger;

    QList<TDonneesReportC20> m_comptesC20;
    TDonneesReportC20 m_totauxC20;
    QList<TLigneC17> m_lignesC17;
    bool m_noteC17 = false;
    QList<TLigneC21> m_lignesC21;
    QList<TDonneesReportC22> m_comptesC22;

    TEtiquette* m_etatC20 = nullptr;
    std::unique_ptr<TTableauSection> m_tableauC20;
    QList<TEtiquette*> m_totauxImprimesC20;
    TEtiquette* m_enteteC17 = nullptr;
    std::unique_ptr<TTableauSection> m_tableauC17;
    TEtiquette* m_etatC17 = nullptr;
    TEtiquette* m_noteImprimeeC17 = nullptr;
    TEtiquette* m_etatC21E = nullptr;
    TEtiquette* m_etatC21 = nullptr;
    TEtiquette* m_pasDAnomalieC21 = nullptr;
    std::unique_ptr<TTableauSection> m_tableauC21;
    TEtiquette* m_etatC22 = nullptr;
    TEtiquette* m_pasDAnomalieC22 = nullptr;
    std::unique_ptr<TTableauSection> m_tableauC22;
};
