/*
 * Lays out a landscape balance sheet and feeds it while it prints. ConstruireRapport creates the
 * bands and their labels; before a band with amounts prints, its callback finds the current row of
 * m_structure through LigneCourante and writes that row's texts into labels that are reused from
 * row to row. Flags carry state between bands: the category lines tell the footer whether to show
 * its notes, and the working-capital page gives the header its title. The layout has to exist
 * before RemplirFondsDeRoulement fills the last page, and LierPipeline ties the document to the
 * rows.
 */
#include "UdmBilan.h"

#include "UGlobals.h"
#include "UUtils.h"

#include <memory>

using namespace UdmBilan;

namespace {

// Columns of the table, from the band's left edge: the label, the marker beside it, then the four
// amounts of the assets ("Exercice N": gross, depreciation, net; "Exercice N-1": net). The liabilities
// show their year's amount in the depreciation column.
const Longueur XLibelle = mm(2);
const Longueur XSousLibelle = mm(8);
// The label ends at 126 mm (2 + 124), 1 mm short of the marker. Category and subcategory labels
// start further right and are narrowed to end at the same place.
const Longueur LargeurLibelle = mm(124);
const Longueur XMarque = mm(127);
const Longueur XBrut = mm(138);
const Longueur XDepre = mm(174);
const Longueur XNet = mm(210);
const Longueur XNetN1 = mm(248);
// The year's columns start 36 mm apart (138, 174, 210), so 34 mm leaves a gap of 2 mm. The last
// column ends at 282 mm (248 + 34), just inside the table's 284.
const Longueur LargeurMontant = mm(34);
const Longueur LargeurTableau = mm(284);

const Longueur HauteurEnteteTableau = mm(16);
const Longueur HauteurSynthese = mm(8);
const Longueur HauteurLigne = mm(5.5);
const Longueur HauteurTotal = mm(7);
const Longueur HauteurTotalGeneral = mm(8);
const Longueur HauteurPiedTableau = mm(10);

// The working-capital page: a framed block per figure, its label, then three amount columns.
const Longueur XBlocFdr = mm(20);
// The frame runs from 20 to 270 mm; the label starts 4 mm inside it and the last amount ends at
// 266 mm (228 + 38), 4 mm before its right edge.
const Longueur LargeurBlocFdr = mm(250);
const Longueur XLibelleFdr = mm(24);
const Longueur XAnterieure = mm(140);
const Longueur XEnCours = mm(184);
const Longueur XVariation = mm(228);
const Longueur LargeurMontantFdr = mm(38);
const Longueur HautColonnesFdr = mm(8);
const Longueur HautPremierBlocFdr = mm(18);
const Longueur HauteurBlocFdr = mm(12);
// Blocks 12 mm high every 20 mm leave 8 mm between them: their tops fall at 18, 38, 58 and 78 mm.
const Longueur PasBlocsFdr = mm(20);

// The text comes from the source field named by champ, so these elements need no callback, unlike
// the amounts, which are labels written just before their band prints.
TTexteDonnee* Donnee(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur haut,
                     Longueur largeur, const QString& champ, const TPolice& police) {
    auto* donnee = conteneur.ajouter<TTexteDonnee>(nom, gauche, haut, largeur, champ);
    donnee->police = police;
    return donnee;
}

void Trait(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur haut,
           Longueur largeur) {
    conteneur.ajouter<TTrait>(nom, gauche, haut, largeur, 0);
}

} // namespace

// Const because it changes the labels pointed to, not the pointers. The print callbacks hold their
// own copy of the structure, which is const inside a lambda that isn't mutable, and could not call
// it otherwise.
void TdmBilan::TCellulesRapport::Afficher(const TCellules& cellules) const {
    Brut->texte = cellules.Brut;
    Depre->texte = cellules.Depre;
    Net->texte = cellules.Net;
    NetN1->texte = cellules.NetN1;
}

// Creates one band's four amount labels, empty until Afficher fills them. The infix keeps the
// names of different bands apart: "S" gives pplMntSBrut where the category line, with no infix,
// has pplMntBrut.
TdmBilan::TCellulesRapport TdmBilan::AjouterCellules(TConteneurElements& bande, const QString& infixe,
                                                     Longueur haut, const TPolice& police) {
    const auto cellule = [&](const QString& nom, Longueur gauche) {
        return Etiquette(bande, QStringLiteral("pplMnt") + infixe + nom, gauche, haut, {}, LargeurMontant,
                         police, Qt::AlignRight);
    };
    TCellulesRapport cellules{cellule(QStringLiteral("Brut"), XBrut),
                              cellule(QStringLiteral("Depre"), XDepre), cellule(QStringLiteral("Net"), XNet),
                              cellule(QStringLiteral("Net_N1"), XNetN1)};
    // The stored copy and the returned one point to the same labels. PlacerColonnes goes through
    // this list to move or hide them, so amounts created without this function would stay in place
    // on the liabilities.
    m_cellules.push_back(cellules);
    return cellules;
}

// ---- Layout of the document -----------------------------------------------------------------------------

void TdmBilan::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 7");
    rapport.legendeApercu = QStringLiteral("Bilan");
    rapport.format.orientation = QPageLayout::Landscape;
    ppmTitre->police = Police(12, true);

    // Every page says which page it is and what it shows (table or working capital).
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        ppBandeEnteteYBeforePrint(etat);
    };
    rapport.avantImpression = [this] {
        pprDocumentBeforePrint();
        // The working-capital page raises this flag at the end of a run; without the reset, a
        // second run would open under that page's title.
        m_pageFondsDeRoulement = false;
    };
    // Cleared as a page starts, raised by its category lines and read by its footer, so the notes
    // depend on the markers of that page alone.
    rapport.debutPage = [this](const TEtatImpression&) { m_marquesSurPage = false; };

    // The order counts: ConstruireTotaux finds the groups by position, 0 for the page group and 1
    // for the synthesis group, both added by ConstruireEnteteTableau. A group inserted before them
    // would shift the totals to the wrong footers.
    ConstruireEnteteTableau();
    ConstruireLignes();
    ConstruireTotaux();
    ConstruireFondsDeRoulement();
}

void TdmBilan::ConstruireEnteteTableau() {
    // A change of NUM_PAGE in the rows starts a new page with its own table header, so the rows
    // decide the page breaks between tables.
    TGroupe& page = pprDocument.ajouterGroupe(QStringLiteral("4"), QStringLiteral("NUM_PAGE"));
    page.nouvellePage = true;
    TBande& entete = page.entete();
    entete.hauteur = HauteurEnteteTableau;
    entete.ajouter<TForme>(QStringLiteral("ppsCadreEntete"), 0, mm(1), LargeurTableau, mm(13));
    Donnee(entete, QStringLiteral("ppDBCol1"), XLibelle, mm(5), LargeurLibelle, QStringLiteral("COL1"),
           Police(12, true));
    // Spans the three columns of the year: 210 + 34 - 138 = 106 mm. The pointer is kept because
    // the liabilities need the title narrower and further right.
    m_titreExerciceN =
        Etiquette(entete, QStringLiteral("pplLibExerciceN"), XBrut, mm(2), QStringLiteral("Exercice N"),
                  XNet + LargeurMontant - XBrut, Police(10, true), Qt::AlignHCenter);
    Etiquette(entete, QStringLiteral("pplLibExerciceN1"), XNetN1, mm(2), QStringLiteral("Exercice N-1"),
              LargeurMontant, Police(10, true), Qt::AlignHCenter);
    // Kept together so that PlacerColonnes can hide them on the liabilities, where the year titles
    // alone head the two amounts; the N-1 column's own title goes with the others.
    m_titresColonnes = {
        Etiquette(entete, QStringLiteral("pplLibMntBrut"), XBrut, mm(8.5), QStringLiteral("Montant Brut"),
                  LargeurMontant, Police(9), Qt::AlignHCenter),
        Etiquette(entete, QStringLiteral("pplLibMntDepre"), XDepre, mm(8.5), QStringLiteral("Amort et prov"),
                  LargeurMontant, Police(9), Qt::AlignHCenter),
        Etiquette(entete, QStringLiteral("pplLibMntNet"), XNet, mm(8.5), QStringLiteral("Montant Net"),
                  LargeurMontant, Police(9), Qt::AlignHCenter),
        Etiquette(entete, QStringLiteral("pplLibMntNet_N1"), XNetN1, mm(8.5), QStringLiteral("Montant Net"),
                  LargeurMontant, Police(9), Qt::AlignHCenter),
    };
    // Rules between the columns of the year and under its title.
    m_reglesColonnes = {
        entete.ajouter<TTrait>(QStringLiteral("ppLigneExerciceN"), XBrut, mm(7.5),
                               XNet + LargeurMontant - XBrut, 0),
        entete.ajouter<TTrait>(QStringLiteral("ppLigneColonne1"), XDepre - mm(1), mm(7.5), 0, mm(6.5),
                               TTrait::Position::Gauche),
        entete.ajouter<TTrait>(QStringLiteral("ppLigneColonne2"), XNet - mm(1), mm(7.5), 0, mm(6.5),
                               TTrait::Position::Gauche),
    };
    // This rule and the next one are not stored, since they bound the year columns on both sides
    // of the balance sheet and never have to be hidden.
    entete.ajouter<TTrait>(QStringLiteral("ppLigneColonneN"), XBrut - mm(2), mm(1), 0, mm(13),
                           TTrait::Position::Gauche);
    entete.ajouter<TTrait>(QStringLiteral("ppLigneColonneN1"), XNetN1 - mm(2), mm(1), 0, mm(13),
                           TTrait::Position::Gauche);
    // The table header prints before the rows under it, so the columns are already in place for
    // them. Without a current row, the last placement stays.
    entete.avantImpression = [this](const TEtatImpression& etat) {
        if (const TDonneesReport* ligne = LigneCourante(etat))
            PlacerColonnes(ligne->Actif());
    };

    TGroupe& synthese = pprDocument.ajouterGroupe(QStringLiteral("5"), QStringLiteral("LIB_SYNTHESE"));
    TBande& enteteSynthese = synthese.entete();
    enteteSynthese.hauteur = HauteurSynthese;
    Donnee(enteteSynthese, QStringLiteral("ppDBLibSynthese"), XLibelle, mm(2.5), LargeurLibelle,
           QStringLiteral("LIB_SYNTHESE"), Police(10, true));
}

void TdmBilan::ConstruireLignes() {
    TGroupe& categorie = pprDocument.ajouterGroupe(QStringLiteral("6"), QStringLiteral("ID_CAT"));
    categorie.garderEnsemble = true;
    TBande& ligneCategorie = categorie.entete();
    ligneCategorie.hauteur = HauteurLigne;
    Donnee(ligneCategorie, QStringLiteral("ppDBLibCat"), XLibelle + mm(2), mm(1), LargeurLibelle - mm(2),
           QStringLiteral("LIB_CAT"), Police(9));
    // The marker is created empty and gets its text from each row in the callback below.
    TEtiquette* marque =
        Etiquette(ligneCategorie, QStringLiteral("pplMarque"), XMarque, mm(1), {}, mm(8), Police(9));
    const TCellulesRapport cellulesCategorie = AjouterCellules(ligneCategorie, {}, mm(1), Police(9));
    // The label pointers are captured by value because the local variables are gone once this
    // method returns, while the callback runs later, at print time.
    ligneCategorie.avantImpression = [this, marque, cellulesCategorie](const TEtatImpression& etat) {
        const TDonneesReport* ligne = LigneCourante(etat);
        if (!ligne)
            return;
        cellulesCategorie.Afficher(ligne->Categorie);
        marque->texte = ligne->Marque();
        // Accumulates over the page: one marked line is enough, and later lines without a marker
        // must not clear it.
        m_marquesSurPage = m_marquesSurPage || !marque->texte.isEmpty();
    };

    TBande& ligneSousCategorie = pprDocument.detail();
    ligneSousCategorie.hauteur = HauteurLigne;
    Donnee(ligneSousCategorie, QStringLiteral("ppDBLibSCat"), XSousLibelle, mm(1), LargeurLibelle - mm(6),
           QStringLiteral("LIB_S_CAT"), Police(9));
    const TCellulesRapport cellulesSousCategorie =
        AjouterCellules(ligneSousCategorie, QStringLiteral("S"), mm(1), Police(9));
    // The band is captured by reference: it belongs to the document, not to this method, so the
    // reference outlives the call.
    ligneSousCategorie.avantImpression = [this, &ligneSousCategorie,
                                          cellulesSousCategorie](const TEtatImpression& etat) {
        const TDonneesReport* ligne = LigneCourante(etat);
        // A row with no subcategory label has nothing to detail: its amounts appear on the
        // category line and this band is left out.
        ligneSousCategorie.visible = ligne && !ligne->LibSCat.isEmpty();
        if (ligneSousCategorie.visible)
            cellulesSousCategorie.Afficher(ligne->SousCategorie);
    };
}

void TdmBilan::ConstruireTotaux() {
    // Relies on the order in which the groups were added; at(1) is the synthesis group and at(0)
    // the page group.
    const auto& groupes = pprDocument.groupes();
    TBande& totalSynthese = groupes.at(1)->pied();
    totalSynthese.hauteur = HauteurTotal;
    Trait(totalSynthese, QStringLiteral("ppLigneTotalSynthese"), 0, mm(0.5), LargeurTableau);
    TEtiquette* libelle = Etiquette(totalSynthese, QStringLiteral("pplLibTotalSynthese"), XLibelle, mm(1.5),
                                    {}, LargeurLibelle, Police(10, true));
    const TCellulesRapport cellulesSynthese =
        AjouterCellules(totalSynthese, QStringLiteral("TotSynth"), mm(1.5), Police(10, true));
    totalSynthese.avantImpression = [this, &totalSynthese, libelle,
                                     cellulesSynthese](const TEtatImpression& etat) {
        const TDonneesReport* ligne = LigneCourante(etat);
        totalSynthese.visible = ligne && ligne->TotalSyntheseVisible;
        if (!totalSynthese.visible)
            return;
        libelle->texte = ligne->LibelleTotalSynthese();
        cellulesSynthese.Afficher(ligne->TotalSynthese.Cellules());
        // At the foot of the table, above the general total on the pages that close a side.
        const TFormatPage& format = pprDocument.format;
        // Measured up from the bottom of the paper. On a page that closes a side, the band starts
        // 15 mm (7 + 8) plus 0.01 inch above the footer, otherwise 7 mm plus that margin. The
        // footer's height is read here, at print time, because pprDocumentBeforePrint changes it.
        totalSynthese.positionImpression =
            format.hauteurPapier() - format.margeBas - pprDocument.piedPage().hauteur - HauteurTotal -
            (ligne->TotalGeneralVisible ? HauteurTotalGeneral : 0) - pouces(0.01);
    };

    TBande& totalGeneral = groupes.at(0)->pied();
    totalGeneral.hauteur = HauteurTotalGeneral;
    Trait(totalGeneral, QStringLiteral("ppLigneTotalGeneral1"), 0, mm(0.5), LargeurTableau);
    Trait(totalGeneral, QStringLiteral("ppLigneTotalGeneral2"), 0, mm(1.2), LargeurTableau);
    Etiquette(totalGeneral, QStringLiteral("pplLibTotalGeneral"), XLibelle, mm(2.3),
              QStringLiteral("Total Général"), LargeurLibelle, Police(10, true));
    const TCellulesRapport cellulesGenerales =
        AjouterCellules(totalGeneral, QStringLiteral("TotGen"), mm(2.3), Police(10, true));
    totalGeneral.avantImpression = [this, &totalGeneral, cellulesGenerales](const TEtatImpression& etat) {
        const TDonneesReport* ligne = LigneCourante(etat);
        totalGeneral.visible = ligne && ligne->TotalGeneralVisible;
        if (totalGeneral.visible)
            cellulesGenerales.Afficher(ligne->TotalGeneral.Cellules());
    };

    // The explanations of the markers, on the page that shows them.
    TBande& pied = pprDocument.piedPage();
    pied.hauteur = HauteurPiedTableau;
    // Keeps the height as designed, so that each run can add the header offset to it afresh.
    m_hauteurPiedDessin = pied.hauteur;
    TEtiquette* noteA =
        Etiquette(pied, QStringLiteral("pplNoteA"), XLibelle, mm(1),
                  QStringLiteral("(a) report à nouveau précédé du signe - si négatif"), 0, Police(8));
    TEtiquette* noteB = Etiquette(pied, QStringLiteral("pplNoteB"), XLibelle, mm(5),
                                  QStringLiteral("(b) résultat précédé du signe - si négatif"), 0, Police(8));
    pied.avantImpression = [this, noteA, noteB](const TEtatImpression&) {
        noteA->visible = m_marquesSurPage;
        noteB->visible = m_marquesSurPage;
    };
    // The total's callback sets the position only when the band is visible; clearing it as the
    // page ends keeps one page's position from reaching the next.
    pprDocument.finPage = [&totalSynthese](const TEtatImpression&) { totalSynthese.positionImpression = 0; };
}

void TdmBilan::ConstruireFondsDeRoulement() {
    TBande& page = pprDocument.sommaire();
    page.nouvellePage = true;
    // 18 + 4 x 20 = 98 mm, enough for the fourth block, which ends at 90 mm.
    page.hauteur = HautPremierBlocFdr + 4 * PasBlocsFdr;
    Etiquette(page, QStringLiteral("pplLibAnneeAnterieure"), XAnterieure, HautColonnesFdr,
              QStringLiteral("Année antérieure"), LargeurMontantFdr, Police(10, true), Qt::AlignHCenter);
    Etiquette(page, QStringLiteral("pplLibAnneeEnCours"), XEnCours, HautColonnesFdr,
              QStringLiteral("Année en cours"), LargeurMontantFdr, Police(10, true), Qt::AlignHCenter);
    Etiquette(page, QStringLiteral("pplLibVariation"), XVariation, HautColonnesFdr,
              QStringLiteral("Variation"), LargeurMontantFdr, Police(10, true), Qt::AlignHCenter);

    // Each call appends one entry to m_montantsFdr, so the order of the calls below fixes the
    // indexes RemplirFondsDeRoulement uses: 0 working capital, 1 requirement, 2 cash, 3 total
    // cash.
    const auto bloc = [this](TConteneurElements& conteneur, const QString& nom, Longueur haut,
                             const QString& titre) {
        conteneur.ajouter<TForme>(QStringLiteral("pps") + nom, XBlocFdr, haut, LargeurBlocFdr,
                                  HauteurBlocFdr);
        Etiquette(conteneur, QStringLiteral("ppl") + nom, XLibelleFdr, haut + mm(3.5), titre, 0,
                  Police(10, true));
        const auto montant = [&](const QString& suffixe, Longueur gauche) {
            return Etiquette(conteneur, QStringLiteral("ppl") + nom + suffixe, gauche, haut + mm(3.5), {},
                             LargeurMontantFdr, Police(10), Qt::AlignRight);
        };
        m_montantsFdr.push_back({montant(QStringLiteral("N1"), XAnterieure),
                                 montant(QStringLiteral("N"), XEnCours),
                                 montant(QStringLiteral("Variation"), XVariation)});
    };
    bloc(page, QStringLiteral("FondsDeRoulement"), HautPremierBlocFdr, QStringLiteral("FONDS DE ROULEMENT"));
    bloc(page, QStringLiteral("BesoinFondsDeRoulement"), HautPremierBlocFdr + PasBlocsFdr,
         QStringLiteral("BESOIN EN FONDS DE ROULEMENT"));
    bloc(page, QStringLiteral("Tresorerie"), HautPremierBlocFdr + 2 * PasBlocsFdr,
         QStringLiteral("TRESORERIE"));
    // The last block sits in a region of its own so that frame, label and amounts can be hidden at
    // once. Its top inside the region is 0, as the region already stands at 78 mm.
    m_regionTresorerieTotale =
        page.ajouter<TRegion>(QStringLiteral("ppRegionTresorerieTotale"), 0,
                              HautPremierBlocFdr + 3 * PasBlocsFdr, LargeurTableau, HauteurBlocFdr);
    bloc(*m_regionTresorerieTotale, QStringLiteral("TresorerieTotale"), 0,
         QStringLiteral("TRESORERIE totale (inclus les budgets annexes)"));
    page.avantImpression = [this](const TEtatImpression&) { m_pageFondsDeRoulement = true; };
}

// ---- Filling it -------------------------------------------------------------------------------------------

void TdmBilan::RemplirFondsDeRoulement() {
    // The change is the current year minus the previous one: 1000 then 1200 gives 200, and a fall
    // comes out negative.
    const auto remplir = [](const TMontantsFdr& ligne, const Montant& n1, const Montant& n) {
        ligne.N1->texte = FormaterMontant(n1);
        ligne.N->texte = FormaterMontant(n);
        ligne.Variation->texte = FormaterMontant(n - n1);
    };
    remplir(m_montantsFdr.at(0), m_fdr.FdrN1, m_fdr.FdrN);
    remplir(m_montantsFdr.at(1), m_fdr.BfdrN1, m_fdr.BfdrN);
    remplir(m_montantsFdr.at(2), m_fdr.TresorerieN1(), m_fdr.TresorerieN());
    remplir(m_montantsFdr.at(3), m_fdr.TresorerieTotaleN1, m_fdr.TresorerieTotaleN);
    // The fourth block's texts are filled in either case; this flag alone decides whether they
    // show.
    m_regionTresorerieTotale->visible = m_fdr.AvecTresorerieTotale;
}

void TdmBilan::LierPipeline() {
    // The row count is taken now, while the values are fetched later by index. After m_structure
    // is refilled with another number of rows, the source has to be bound again.
    pprDocument.definirSource(std::make_shared<TSourceCode>(
        static_cast<int>(m_structure.size()),
        [this](int index, const QString& champ) { return ppJITCatBilanGetFieldValue(index, champ); }));
}

// Returns null when the index falls outside the rows, which the callbacks test before using it.
// The pointer leads into m_structure and holds only as long as that list is unchanged.
const TDonneesReport* TdmBilan::LigneCourante(const TEtatImpression& etat) const {
    const int index = etat.enregistrement();
    return index >= 0 && index < m_structure.size() ? &m_structure.at(index) : nullptr;
}

// On the assets, the year has three amounts at 138, 174 and 210 mm. On the liabilities, the Brut
// label carries the single amount and moves to 174 mm, while the other two are hidden. The N-1
// amount stays where it is.
void TdmBilan::PlacerColonnes(bool actif) {
    for (const TCellulesRapport& cellules : m_cellules) {
        cellules.Brut->gauche = actif ? XBrut : XDepre;
        cellules.Depre->visible = actif;
        cellules.Net->visible = actif;
    }
    for (TEtiquette* titre : m_titresColonnes)
        titre->visible = actif;
    for (TTrait* regle : m_reglesColonnes)
        regle->visible = actif;
    m_titreExerciceN->gauche = actif ? XBrut : XDepre;
    // The title follows its amounts: 106 mm wide over three columns, 34 mm over one.
    m_titreExerciceN->largeur = actif ? XNet + LargeurMontant - XBrut : LargeurMontant;
}

void TdmBilan::ppBandeEnteteYBeforePrint(const TEtatImpression& etat) {
    // The two pages of assets carry no number; the numbering starts with the liabilities.
    const int page = etat.numeroPageRapport();
    // Page 3 of the report is numbered 1 and page 4 is numbered 2; on the first two, the caption
    // is hidden along with the number.
    pplLibNumPage->visible = page > 2;
    pplNumPage->texte = page > 2 ? QString::number(page - 2) : QString();
    ppmTitre->texte = m_pageFondsDeRoulement ? QStringLiteral("FONDS DE ROULEMENT") : QStringLiteral("BILAN");
}

// Starts from the stored design height, not the current one, so repeated runs don't pile up the
// offset: with an offset of 3 mm, the footer is 13 mm high each time.
void TdmBilan::pprDocumentBeforePrint() {
    TdmTavoModIB::pprDocumentBeforePrint();
    // The table keeps its height: what the header gave up at the top, the footer takes at the bottom.
    pprDocument.piedPage().hauteur = m_hauteurPiedDessin + DecalageEntete;
}
