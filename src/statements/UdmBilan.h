#pragma once

#include "UdmTavoModIB.h"

#include <QList>
#include <QString>

#include <vector>

// The rows and figures of the balance sheet (piece "7"). Other units have classes of the same names for
// other documents: these live in the unit's namespace.
namespace UdmBilan {

// The texts of the amount cells of one printed line; an empty text is an empty cell.
struct TCellules {
    QString Brut;
    QString Depre;
    QString Net;
    QString NetN1;
};

// Running totals of the lines as they are displayed.
struct TTotaux {
    Montant Brut;
    Montant Depre;
    Montant Net;
    Montant NetN1;

    void Ajouter(const TCellules& cellules);
    TCellules Cellules() const;
};

// One row of the layout: a pair category / sub-category (no sub-category: IdSCat 0 and LibSCat empty),
// with what its lines and the totals that close on it print.
struct TDonneesReport {
    QString NumPage; // "1" and "2" the assets, "3" and "4" the liabilities
    QString Col1;    // "ACTIF" or "PASSIF"
    QString LibSynthese;
    int IdSynthese = 0; // the synthesis's ORDRE: the rules of the totals test it
    int IdCat = 0;
    QString LibCategorie; // the category's own label, without its roots
    int IdSCat = 0;
    QString LibSCat;
    // "(" followed by the category's roots joined by "-", once the amounts are computed.
    QString Racines;
    QString Cle; // sort key: the document's order

    // The category line (printed with the first row of its category) and the sub-category line.
    TCellules Categorie;
    TCellules SousCategorie;
    // On the last row of its synthesis and of its page: the totals printed after it.
    bool TotalSyntheseVisible = false;
    TTotaux TotalSynthese;
    bool TotalGeneralVisible = false;
    TTotaux TotalGeneral;

    bool Actif() const { return Col1 == QLatin1String("ACTIF"); }
    // The category label with its roots suffix (pipeline field LIB_CAT).
    QString LibCat() const;
    // "(a)" beside the carried-forward result, "(b)" beside the year's result, else empty.
    QString Marque() const;
    QString LibelleTotalSynthese() const;
};

// An amount of a category: one item per root, so a category's amount is the sum of its items.
struct TDonneesMntBrut {
    int CategorieId = 0;
    ::Montant Montant;
};

struct TDonneesMntDepre {
    int CategorieId = 0;
    ::Montant Montant;
};

// The side of a root, from its synthesis.
enum class TCote { Actif, Passif, Aucun };

// A root of a category (the accounts whose number begins with it) or of its depreciation.
struct TRacine {
    bool Depreciation = false;
    QString Racine;
    int Categorie = 0;
    int CategorieRacines = 0; // the category whose line lists it: a sub-category's is its parent
    TCote Cote = TCote::Aucun;
};

// The sums of the entry lines of one account of the establishment.
using TTotalCompte = TSommesCompte;

// The figures of the working-capital page; the total treasury only for structure types 1 and 2.
struct TFondsDeRoulement {
    Montant FdrN1;
    Montant FdrN;
    Montant BfdrN1;
    Montant BfdrN;
    bool AvecTresorerieTotale = false;
    Montant TresorerieTotaleN1;
    Montant TresorerieTotaleN;

    Montant TresorerieN1() const { return FdrN1 - BfdrN1; }
    Montant TresorerieN() const { return FdrN - BfdrN; }
};

} // namespace UdmBilan

// The balance sheet, piece "7": the assets and liabilities of the year's closing position beside the
// previous year's (the opening entries), then the working-capital page. Its layout comes from the
// reference tables, its amounts from the session establishment's ledger.
class TdmBilan : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmBilan(QObject* owner = nullptr);
    ~TdmBilan() override;

    // The only entry. With `apercu` it computes, previews, marks the piece printed when the user printed
    // it with full rights, and commits; without, it computes in a transaction of its own and commits,
    // leaving the report ready for a caller that prints it inside another report. Failures are reported
    // here and rolled back; nothing is raised.
    void Initialiser(bool apercu);

    // Header of the base, then the table's footer space grown by what the header gave up.
    void pprDocumentBeforePrint();

private:
    // Pipeline ppJITCatBilan: the field of the layout row at `index`.
    QVariant ppJITCatBilanGetFieldValue(int index, const QString& champ) const;

    // ---- Computation (UdmBilanCalculs.cpp)
    // The layout rows and the roots of the amounts.
    void ChargerStructure();
    // The sums of both years, each list in number order, with the working-capital codes (`avecCodes`)
    // unless reading them failed.
    TSommesExercices OuvrirComptes(bool& avecCodes);
    void CalculerMontants(const std::vector<UdmBilan::TTotalCompte>& comptesN,
                          const std::vector<UdmBilan::TTotalCompte>& comptesN1);
    void AjouterRacine(const QString& racine, int categorieRacines);
    template <class T> static Montant MontantCategorie(const QList<T>& liste, int categorie, bool& trouve);
    Montant MontantNetN1(int categorie) const;
    UdmBilan::TCellules CellulesLigne(int categorie, bool ligneCategorie) const;
    void CalculerLignes();
    // From the accounts' sums already read and the codes the accounts carry, read here when they did not
    // come with the sums.
    void CalculerFondsDeRoulement(const TSommesExercices& sommes, bool avecCodes);

    // ---- Report (UdmBilanRapport.cpp)
    // The four amount cells of one kind of line ("pplMntBrut", "pplMntSBrut"...).
    struct TCellulesRapport {
        TEtiquette* Brut = nullptr;
        TEtiquette* Depre = nullptr;
        TEtiquette* Net = nullptr;
        TEtiquette* NetN1 = nullptr;
        void Afficher(const UdmBilan::TCellules& cellules) const;
    };
    // The three amounts of one block of the working-capital page.
    struct TMontantsFdr {
        TEtiquette* N1 = nullptr;
        TEtiquette* N = nullptr;
        TEtiquette* Variation = nullptr;
    };

    void ConstruireRapport();
    void ConstruireEnteteTableau();
    void ConstruireLignes();
    void ConstruireTotaux();
    void ConstruireFondsDeRoulement();
    TCellulesRapport AjouterCellules(TConteneurElements& bande, const QString& infixe, Longueur haut,
                                     const TPolice& police);
    void RemplirFondsDeRoulement();
    void LierPipeline();
    void ppBandeEnteteYBeforePrint(const TEtatImpression& etat);
    void PlacerColonnes(bool actif);
    const UdmBilan::TDonneesReport* LigneCourante(const TEtatImpression& etat) const;

    QList<UdmBilan::TDonneesReport> m_structure;
    std::vector<UdmBilan::TRacine> m_racines;
    QList<UdmBilan::TDonneesMntBrut> m_brutN;
    QList<UdmBilan::TDonneesMntBrut> m_brutN1;
    QList<UdmBilan::TDonneesMntDepre> m_depreN;
    QList<UdmBilan::TDonneesMntDepre> m_depreN1;
    UdmBilan::TFondsDeRoulement m_fdr;

    std::vector<TCellulesRapport> m_cellules;
    std::vector<TEtiquette*> m_titresColonnes;
    std::vector<TTrait*> m_reglesColonnes;
    TEtiquette* m_titreExerciceN = nullptr;
    std::vector<TMontantsFdr> m_montantsFdr;
    TRegion* m_regionTresorerieTotale = nullptr;
    // The table's page footer as designed, and whether the page being laid out is the working-capital
    // page or shows the markers (a) and (b).
    Longueur m_hauteurPiedDessin = 0;
    bool m_pageFondsDeRoulement = false;
    bool m_marquesSurPage = false;
};
