#include "UdmBilan.h"

#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <algorithm>
#include <exception>
#include <optional>

using namespace UdmBilan;

namespace {

// Category hidden from the balance sheet of an annex budget (financial fixed assets).
constexpr int CategorieImmobilisationsFinancieres = 111;
constexpr int TypeStructureBudgetAnnexe = 3;

// The side of a root, from its synthesis: an asset root when ACTIF is 'O', otherwise a liability root
// when PASSIF is 'O', otherwise neither (it adds nothing).
TCote Cote(const QVariant& actif, const QVariant& passif) {
    if (actif.toString().trimmed() == QLatin1String("O"))
        return TCote::Actif;
    if (passif.toString().trimmed() == QLatin1String("O"))
        return TCote::Passif;
    return TCote::Aucun;
}

QString SansBlancsFinaux(const QString& texte) {
    qsizetype fin = texte.size();
    while (fin > 0 && texte.at(fin - 1).isSpace())
        --fin;
    return texte.left(fin);
}

QString Cadre(const QVariant& valeur, int largeur) {
    return QStringLiteral("%1").arg(valeur.toInt(), largeur);
}

// What the accounts of a root add: `sens` 1 their debit minus their credit, -1 their credit minus their
// debit, 0 nothing (a root of neither side). With `selonSens` an account counts only when that amount is
// positive (third-party accounts belong to the side of their balance). `trouve` tells whether an account
// begins with the prefix (case-sensitive), whatever it added.
template <class Filtre>
Montant SommeRacine(const std::vector<TTotalCompte>& comptes, const QString& prefixe, int sens,
                    bool selonSens, Filtre garder, bool& trouve) {
    Montant total;
    trouve = false;
    auto it =
        std::lower_bound(comptes.cbegin(), comptes.cend(), prefixe,
                         [](const TTotalCompte& compte, const QString& p) { return compte.Numero < p; });
    for (; it != comptes.cend() && it->Numero.startsWith(prefixe); ++it) {
        if (!garder(it->Numero))
            continue;
        trouve = true;
        const Montant montant = sens > 0 ? it->Debit - it->Credit : it->Credit - it->Debit;
        if (sens != 0 && !(selonSens && montant <= Montant()))
            total += montant;
    }
    return total;
}

// Gross amount of a root: debit minus credit on the asset side, credit minus debit on the liability
// side. Third-party accounts (roots of class 4 and 18) are taken only on the side of their balance.
Montant MontantBrutRacine(const std::vector<TTotalCompte>& comptes, const QString& racine, TCote cote,
                          bool& trouve) {
    const int sens = cote == TCote::Actif ? 1 : cote == TCote::Passif ? -1 : 0;
    const bool selonSens = racine.startsWith(u'4') || racine.startsWith(QLatin1String("18"));
    return SommeRacine(
        comptes, racine, sens, selonSens, [](const QString&) { return true; }, trouve);
}

// Depreciation of a root: credit minus debit on the asset side, debit minus credit on the liability
// side. The depreciation of other tangible assets sets the accounts marked "bi" apart under its own
// root "2818%bi"; the provisions of class 4 count only on the side of their balance.
Montant MontantDepreRacine(const std::vector<TTotalCompte>& comptes, const QString& racine, TCote cote) {
    static const QString Marque = QStringLiteral("bi");
    static const QString RacineAutres = QStringLiteral("2818");
    static const QString RacineMarquee = QStringLiteral("2818%bi");
    const bool marquee = racine == RacineMarquee;
    const int sens = cote == TCote::Actif ? -1 : cote == TCote::Passif ? 1 : 0;
    bool trouve = false;
    return SommeRacine(
        comptes, marquee ? RacineAutres : racine, sens, racine.startsWith(u'4'),
        [&](const QString& numero) {
            const bool compteMarque = numero.contains(Marque);
            return marquee ? compteMarque : !(racine == RacineAutres && compteMarque);
        },
        trouve);
}

Montant Lire(const QString& texte) {
    return TexteEnMontant(texte);
}

// The roots suffix of a category label, chosen by the first roots of the category.
QString SuffixeRacines(const QString& racines) {
    if (racines.isEmpty())
        return {};
    if (racines.startsWith(QLatin1String("(211")))
        return QStringLiteral(" (21)");
    if (racines.startsWith(QLatin1String("(13")))
        return QStringLiteral(" (131 à 138 - 139)");
    if (racines.startsWith(QLatin1String("(18-")))
        return QStringLiteral(" (46 - 47 - 18 sauf 185)");
    if (racines.startsWith(QLatin1String("(409")))
        return QStringLiteral(" (409, 411 à 418)");
    if (racines.startsWith(QLatin1String("(401")))
        return QStringLiteral(" (401 à 408, 419)");
    return QStringLiteral(" ") + racines + QStringLiteral(")");
}

} // namespace

// ---- Rows ---------------------------------------------------------------------------------------------

void TTotaux::Ajouter(const TCellules& cellules) {
    Brut += Lire(cellules.Brut);
    Depre += Lire(cellules.Depre);
    Net += Lire(cellules.Net);
    NetN1 += Lire(cellules.NetN1);
}

TCellules TTotaux::Cellules() const {
    return {FormaterMontant(Brut), FormaterMontant(Depre), FormaterMontant(Net), FormaterMontant(NetN1)};
}

QString TDonneesReport::LibCat() const {
    return LibCategorie + SuffixeRacines(Racines);
}

QString TDonneesReport::Marque() const {
    if (Racines.startsWith(QLatin1String("(110")))
        return QStringLiteral("(a)");
    if (Racines.startsWith(QLatin1String("(120")))
        return QStringLiteral("(b)");
    return {};
}

QString TDonneesReport::LibelleTotalSynthese() const {
    if (IdSynthese == 5)
        return QStringLiteral("Total ressources stables");
    if (IdSynthese == 6)
        return QStringLiteral("Total passif circulant");
    return QStringLiteral("Total ") + LibSynthese.toLower();
}

// ---- Layout and roots -----------------------------------------------------------------------------------

namespace {

// The reference tables of the document, read as they stand (a few dozen rows each) and joined here: a
// join of the server costs more than the rows. Each kind of row fills its own columns.
enum TColonneReference {
    ColGenre,   // one of the kinds below
    ColId,      // the synthesis, the category, or the category of a root
    ColRacine,  // a root
    ColLibelle, // a synthesis's or a category's label
    ColOrdre,
    ColPage, // a synthesis's page
    ColActif,
    ColPassif,
    ColSynthese, // a category's synthesis
    ColParent,   // a category's parent, NULL for a top category
};

constexpr int GenreSynthese = 0;
constexpr int GenreCategorie = 1;
constexpr int GenreRacine = 2;
constexpr int GenreRacineDepre = 3;

struct TSynthese {
    int Page = 0;
    int Ordre = 0;
    QString Libelle;
    QVariant Actif;
    QVariant Passif;
};

struct TCategorie {
    int Id = 0;
    int Synthese = 0;
    std::optional<int> Parent;
    QString Libelle;
    int Ordre = 0;
};

} // namespace

void TdmBilan::ChargerStructure() {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT 0, SYNTHESE_BILAN_ID, NULL, LIBELLE, ORDRE, PAGE, ACTIF, PASSIF, NULL, NULL"
            " FROM SYNTHESES_BILANS"
            " UNION ALL SELECT 1, CATEGORIE_BILAN_ID, NULL, LIBELLE, ORDRE, NULL, NULL, NULL,"
            " SYNTHESE_BILAN_ID, CAT_CATEGORIE_BILAN_ID FROM CATEGORIES_BILANS"
            " UNION ALL SELECT 2, CATEGORIE_BILAN_ID, RACINE, NULL, NULL, NULL, NULL, NULL, NULL, NULL"
            " FROM CATEGORIES_BILANS_RACINES WHERE RACINE IS NOT NULL AND TRIM(RACINE) <> ''"
            " UNION ALL SELECT 3, CATEGORIE_BILAN_ID, RACINE, NULL, NULL, NULL, NULL, NULL, NULL, NULL"
            " FROM AMORTISSEMENTS_BILANS WHERE RACINE IS NOT NULL"
            // Categories by identifier; the roots of each category in their order.
            " ORDER BY 1, 2, 3"));
    QHash<int, TSynthese> syntheses;
    std::vector<TCategorie> categories;
    QHash<int, qsizetype> indexCategories;
    m_racines.clear();
    while (TdmModeleModule::Suivant(requete)) {
        const int id = requete.value(ColId).toInt();
        switch (requete.value(ColGenre).toInt()) {
        case GenreSynthese:
            syntheses.insert(id, {requete.value(ColPage).toInt(), requete.value(ColOrdre).toInt(),
                                  SansBlancsFinaux(requete.value(ColLibelle).toString()),
                                  requete.value(ColActif), requete.value(ColPassif)});
            break;
        case GenreCategorie:
            indexCategories.insert(id, static_cast<qsizetype>(categories.size()));
            categories.push_back(
                {id, requete.value(ColSynthese).toInt(),
                 requete.isNull(ColParent) ? std::nullopt : std::optional(requete.value(ColParent).toInt()),
                 SansBlancsFinaux(requete.value(ColLibelle).toString()), requete.value(ColOrdre).toInt()});
            break;
        default: {
            // A root counts only when its category and the category's synthesis exist.
            const auto categorie = indexCategories.constFind(id);
            if (categorie == indexCategories.cend())
                break;
            const TCategorie& c = categories.at(*categorie);
            const auto synthese = syntheses.constFind(c.Synthese);
            if (synthese == syntheses.cend())
                break;
            // A sub-category's roots are listed on its category's line.
            m_racines.push_back({requete.value(ColGenre).toInt() == GenreRacineDepre,
                                 SansBlancsFinaux(requete.value(ColRacine).toString()), id,
                                 c.Parent.value_or(id), Cote(synthese->Actif, synthese->Passif)});
            break;
        }
        }
    }

    // The layout rows: each top category with each of its sub-categories of the same synthesis, or alone.
    // Sorted on the key; of a key shared by sub-categories of equal order, the lowest sub-category stays.
    const bool budgetAnnexe =
        EtablissementCourant && EtablissementCourant->TypeStructure == TypeStructureBudgetAnnexe;
    QMap<QString, TDonneesReport> lignes;
    for (const TCategorie& categorie : categories) {
        const auto synthese = syntheses.constFind(categorie.Synthese);
        if (categorie.Parent || synthese == syntheses.cend() ||
            (budgetAnnexe && categorie.Id == CategorieImmobilisationsFinancieres))
            continue;
        TDonneesReport ligne;
        ligne.IdCat = categorie.Id;
        const bool actif = synthese->Actif.toString().trimmed() == QLatin1String("O");
        ligne.NumPage = synthese->Page == 1   ? (actif ? QStringLiteral("1") : QStringLiteral("3"))
                        : synthese->Page == 2 ? (actif ? QStringLiteral("2") : QStringLiteral("4"))
                                              : QStringLiteral("4");
        ligne.Col1 = actif ? QStringLiteral("ACTIF") : QStringLiteral("PASSIF");
        ligne.LibSynthese = synthese->Libelle;
        ligne.IdSynthese = synthese->Ordre;
        ligne.LibCategorie = categorie.Libelle;
        const QString cle = ligne.NumPage + QLatin1Char('C') + Cadre(synthese->Ordre, 2) +
                            Cadre(categorie.Ordre, 2) + Cadre(categorie.Id, 3);
        bool avecSousCategorie = false;
        for (const TCategorie& sousCategorie : categories) {
            if (sousCategorie.Parent != categorie.Id || sousCategorie.Synthese != categorie.Synthese)
                continue;
            avecSousCategorie = true;
            TDonneesReport ligneSousCategorie = ligne;
            ligneSousCategorie.IdSCat = sousCategorie.Id;
            ligneSousCategorie.LibSCat = sousCategorie.Libelle;
            ligneSousCategorie.Cle = cle + QLatin1Char('C') + Cadre(sousCategorie.Ordre, 2);
            if (!lignes.contains(ligneSousCategorie.Cle))
                lignes.insert(ligneSousCategorie.Cle, ligneSousCategorie);
        }
        if (!avecSousCategorie) {
            ligne.Cle = cle + QStringLiteral("C00");
            lignes.insert(ligne.Cle, ligne);
        }
    }
    m_structure = lignes.values();
}

// ---- Amounts ------------------------------------------------------------------------------------------

TSommesExercices TdmBilan::OuvrirComptes(bool& avecCodes) {
    // N-1 is read from the opening entries, which carry the previous year's closing balances. The
    // working-capital codes come with the sums; should that read fail, the sums are read alone and the
    // codes by the working-capital page, so that each failure is told by its own message.
    TSommesExercices sommes;
    try {
        sommes = SommesComptesExercices(TFiguresFondsDeRoulement::Codes());
        avecCodes = true;
    } catch (std::exception&) {
        sommes = SommesComptesExercices();
        avecCodes = false;
    }
    // In number order, as the walk by root needs it (the prefix comparison is case-sensitive).
    for (std::vector<TTotalCompte>* comptes : {&sommes.N, &sommes.N1})
        std::sort(comptes->begin(), comptes->end(),
                  [](const TTotalCompte& a, const TTotalCompte& b) { return a.Numero < b.Numero; });
    return sommes;
}

void TdmBilan::CalculerMontants(const std::vector<TTotalCompte>& comptesN,
                                const std::vector<TTotalCompte>& comptesN1) {
    m_brutN.clear();
    m_brutN1.clear();
    m_depreN.clear();
    m_depreN1.clear();
    for (const TRacine& racine : m_racines) {
        const TCote cote = racine.Cote;
        if (!racine.Depreciation) {
            AjouterRacine(racine.Racine, racine.CategorieRacines);
            bool trouve = false;
            m_brutN.append({racine.Categorie, MontantBrutRacine(comptesN, racine.Racine, cote, trouve)});
            const Montant n1 = MontantBrutRacine(comptesN1, racine.Racine, cote, trouve);
            if (trouve)
                m_brutN1.append({racine.Categorie, n1});
        } else {
            m_depreN.append({racine.Categorie, MontantDepreRacine(comptesN, racine.Racine, cote)});
            m_depreN1.append({racine.Categorie, MontantDepreRacine(comptesN1, racine.Racine, cote)});
        }
    }
}

void TdmBilan::AjouterRacine(const QString& racine, int categorieRacines) {
    for (TDonneesReport& ligne : m_structure) {
        if (ligne.IdCat != categorieRacines)
            continue;
        ligne.Racines += (ligne.Racines.isEmpty() ? QStringLiteral("(") : QStringLiteral("-")) + racine;
        return;
    }
}

template <class T> Montant TdmBilan::MontantCategorie(const QList<T>& liste, int categorie, bool& trouve) {
    Montant total;
    trouve = false;
    for (const T& item : liste) {
        if (item.CategorieId != categorie)
            continue;
        trouve = true;
        total += item.Montant;
    }
    return total;
}

Montant TdmBilan::MontantNetN1(int categorie) const {
    bool trouve = false;
    return MontantCategorie(m_brutN1, categorie, trouve) - MontantCategorie(m_depreN1, categorie, trouve);
}

// ---- Lines and totals, as the document displays them -----------------------------------------------

TCellules TdmBilan::CellulesLigne(int categorie, bool ligneCategorie) const {
    bool avecBrut = false;
    bool avecDepre = false;
    const Montant brut = MontantCategorie(m_brutN, categorie, avecBrut);
    const Montant depre = MontantCategorie(m_depreN, categorie, avecDepre);
    TCellules cellules;
    // A category line leaves a cell empty when nothing feeds it; a sub-category line always shows its
    // gross and net amounts.
    if (avecBrut || !ligneCategorie)
        cellules.Brut = FormaterMontant(brut);
    if (avecDepre)
        cellules.Depre = FormaterMontant(depre);
    // The net is what a reader computes from the two cells as they are printed.
    if (!ligneCategorie || !cellules.Brut.isEmpty() || !cellules.Depre.isEmpty())
        cellules.Net = FormaterMontant(Lire(cellules.Brut) - Lire(cellules.Depre));
    cellules.NetN1 = FormaterMontant(MontantNetN1(categorie));
    return cellules;
}

void TdmBilan::CalculerLignes() {
    TTotaux synthese;
    TTotaux general;
    for (qsizetype i = 0; i < m_structure.size(); ++i) {
        TDonneesReport& ligne = m_structure[i];
        const TDonneesReport* precedente = i > 0 ? &m_structure[i - 1] : nullptr;
        const TDonneesReport* suivante = i + 1 < m_structure.size() ? &m_structure[i + 1] : nullptr;

        // Breaks as the report's groups see them: page, synthesis, category, the outer breaking the inner.
        const bool debutPage = !precedente || precedente->NumPage != ligne.NumPage;
        const bool debutSynthese = debutPage || precedente->LibSynthese != ligne.LibSynthese;
        const bool debutCategorie = debutSynthese || precedente->IdCat != ligne.IdCat;
        if (debutPage && (ligne.NumPage == QLatin1String("1") || ligne.NumPage == QLatin1String("3")))
            general = {};
        // The capital, the subsidies and the long-term debts add up to one total of stable resources.
        if (debutSynthese && ligne.IdSynthese != 4 && ligne.IdSynthese != 5)
            synthese = {};
        if (debutCategorie) {
            ligne.Categorie = CellulesLigne(ligne.IdCat, true);
            synthese.Ajouter(ligne.Categorie);
            general.Ajouter(ligne.Categorie);
        }
        ligne.SousCategorie = CellulesLigne(ligne.IdSCat, false);
        if (!ligne.LibSCat.isEmpty()) {
            synthese.Ajouter(ligne.SousCategorie);
            general.Ajouter(ligne.SousCategorie);
        }

        const bool finPage = !suivante || suivante->NumPage != ligne.NumPage;
        const bool finSynthese = finPage || suivante->LibSynthese != ligne.LibSynthese;
        if (finSynthese) {
            ligne.TotalSynthese = synthese;
            ligne.TotalSyntheseVisible = ligne.IdSynthese != 3 && ligne.IdSynthese != 4;
        }
        if (finPage) {
            // The first page of each side carries its general total over to the second.
            ligne.TotalGeneral = general;
            ligne.TotalGeneralVisible =
                ligne.NumPage != QLatin1String("1") && ligne.NumPage != QLatin1String("3");
            if (ligne.TotalGeneralVisible)
                general = {};
        }
    }
}

// ---- Working capital ------------------------------------------------------------------------------------

void TdmBilan::CalculerFondsDeRoulement(const TSommesExercices& sommes, bool avecCodes) {
    // The accounts' sums of both years are those of the amounts.
    const QHash<int, TCodesCompte> codes =
        avecCodes ? sommes.Codes : CodesComptes(TFiguresFondsDeRoulement::Codes());
    const TFiguresFondsDeRoulement n1 = FiguresFondsDeRoulement(sommes.N1, codes);
    const TFiguresFondsDeRoulement n = FiguresFondsDeRoulement(sommes.N, codes);
    m_fdr = {};
    m_fdr.FdrN1 = n1.Fdr();
    m_fdr.FdrN = n.Fdr();
    m_fdr.BfdrN1 = n1.Bfdr();
    m_fdr.BfdrN = n.Bfdr();
    const int type = EtablissementCourant->TypeStructure;
    m_fdr.AvecTresorerieTotale = type == 1 || type == 2;
    if (m_fdr.AvecTresorerieTotale) {
        m_fdr.TresorerieTotaleN1 = n1.Tresorerie(m_fdr.TresorerieN1());
        m_fdr.TresorerieTotaleN = n.Tresorerie(m_fdr.TresorerieN());
    }
}
