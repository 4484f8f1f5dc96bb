#pragma once

#include "UdmAssistControles.h"

#include <QList>
#include <QString>

#include <memory>

class TTableauSection;

// One account of control 17: a carried-forward balance, on its side.
struct TLigneReportANouveau {
    QString Compte;
    Montant Debit;
    Montant Credit;
};

// Controls 17, 18 and 20, on the capital accounts: the carried-forward balance is not credit and debit
// at once (17); how much of the year's investments the reserves financed, for information (18); the
// investment subsidies against their amortisation (20). Controls 18 and 20 are not applicable in the
// edition whose network code is 0.
class TControles17a20 final : public TGroupeControles {
public:
    explicit TControles17a20(TdmAssistControles& module);
    ~TControles17a20() override;

    quint8 Controle17(int& cas);
    quint8 Controle18(int& cas);
    quint8 Controle20(int& cas);
    void EditerControle17(int numero);
    void EditerControle18(int numero);
    void EditerControle20(int numero);

    // Control 17: the credit carry-forwards then the debit ones, kept for a blocking result only.
    const QList<TLigneReportANouveau>& LignesC16() const { return m_lignesC16; }
    // Control 18: the year's investments that the year's financing does not cover.
    const Montant& Immo() const { return m_immo; }
    // Control 20: the year's (AFD, AFC, SBD, SBC) and the opening entries' (AFD0...) debits and credits
    // of the subsidies' amortisation ('AMFIN') and of the subsidies ('SUBIN'), and their balances.
    struct TSubventions {
        Montant AFD, AFC, SBD, SBC;
        Montant AFD0, AFC0, SBD0, SBC0;
        Montant SoldeAmfin;    // debit balance of the amortisation
        Montant SoldeSubin;    // credit balance of the subsidies
        bool Virement = false; // the year's transfers of the two sides differ
    };
    const TSubventions& SubventionsC18() const { return m_c18; }

    // A framed block of two amount rows (caption, " : ", amount).
    struct TCadreC18 {
        TRegion* Region = nullptr;
        struct TRangee {
            TEtiquette* Libelle = nullptr;
            TEtiquette* Montant = nullptr;
        };
        TRangee Rangees[2];
    };

private:
    void ConstruireSectionC16();
    void ConstruireSectionC15();
    void ConstruireSectionC18();

    QList<TLigneReportANouveau> m_lignesC16;
    Montant m_immo;
    TSubventions m_c18;

    std::unique_ptr<TTableauSection> m_tableauC16;
    TEtiquette* m_etatC16 = nullptr;
    TEtiquette* m_etatC15 = nullptr;
    TMemo* m_commentairesC15 = nullptr;
    TCadreC18 m_cadreC18Ano1;
    TCadreC18 m_cadreC18Ano2;
    TEtiquette* m_etatC18 = nullptr;
};
