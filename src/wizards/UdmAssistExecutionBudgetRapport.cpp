/*
 * Lays out the printed budget execution in landscape: service rows grouped by section, then by
 * service type, with totals in the group footers, and a financing table after the last row.
 * ConstruireRapport creates the elements with mostly empty labels and ties callbacks to the bands;
 * at printing these callbacks read the current group values, the totals of
 * TdmAssistExecutionBudget, CAF and LignesFinancement, and fill the labels. The amounts must
 * therefore be extracted before the printing, not before the layout is built. The callbacks keep
 * `this` and element pointers, so both must still exist while the report prints.
 */
#include "UdmAssistExecutionBudget.h"

#include "UGlobals.h"
#include "UUtils.h"

namespace {

// The execution's columns, from the left margin: code, label, net expenses, net receipts.
const Longueur XCode = mm(20);
// A column's width is the distance to the next start: the label runs from 50 to 170 mm, so 120 mm.
// Moving one start resizes its neighbour too.
const Longueur XLibelle = mm(50);
const Longueur XDepenses = mm(170);
const Longueur XRecettes = mm(215);
const Longueur LargeurMontant = mm(45);
// 215 + 45 = 260 mm; the section title, the heading region and the rules above the totals all end
// there.
const Longueur FinTableau = XRecettes + LargeurMontant;
const Longueur HauteurLigne = mm(5);

// The financing table's columns: employment, its amount, the resource's amount, the resource.
const Longueur XEmploi = mm(4);
const Longueur XMontantEmploi = mm(122);
const Longueur XMontantRessource = mm(160);
const Longueur XRessource = mm(198);
// Must stay equal to both gaps, 122 to 160 and 160 to 198 mm, since these starts are plain numbers
// and do not follow a change of this width.
const Longueur LargeurFinancement = mm(38);
const Longueur FinFinancement = mm(284);
const Longueur HauteurFinancement = mm(6);
// Counts the data lines only. Heights and loops add 2 for the totals and the working capital line.
constexpr int NombreLignesFinancement = 6;

QString Texte(const Montant& montant) {
    return FormaterMontant(montant);
}

// Draws a frame with a centred bold text inside it. The two prefixes let one `nom` serve both
// elements under different names, and the text is inset by half a millimetre on each side.
void Case(TRegion& region, const QString& nom, Longueur gauche, Longueur haut, Longueur largeur,
          Longueur hauteur, const QString& texte) {
    region.ajouter<TForme>(QStringLiteral("pps") + nom, gauche, haut, largeur, hauteur);
    auto* memo = region.ajouter<TMemo>(QStringLiteral("ppm") + nom, gauche + mm(0.5), haut + mm(1),
                                       largeur - mm(1), hauteur - mm(1), texte);
    memo->police = Police(8, true);
    memo->alignement = Qt::AlignHCenter;
}

// A totals line of the execution: its title in the label column, its two amounts.
struct TLigneTotal {
    // These are pointers to elements created in the band, so the copies held by the callbacks
    // write to the same labels.
    TRegion* Region;
    TEtiquette* Titre;
    TEtiquette* Depenses;
    TEtiquette* Recettes;

    void Remplir(const QString& titre, const QString& depenses, const QString& recettes) const {
        Titre->texte = titre;
        Depenses->texte = depenses;
        Recettes->texte = recettes;
    }
};

TLigneTotal LigneTotal(TConteneurElements& bande, const QString& nom, Longueur haut, TElement* sous) {
    auto* region = bande.ajouter<TRegion>(nom, 0, haut, FinTableau, HauteurLigne + mm(1));
    region->sous = sous;
    region->ajouter<TTrait>(nom + QStringLiteral("Trait"), XCode, 0, FinTableau - XCode, 0);
    const TPolice gras = Police(9, true);
    return {
        region,
        Etiquette(*region, nom + QStringLiteral("Titre"), XLibelle, mm(1), {}, XDepenses - XLibelle, gras),
        Etiquette(*region, nom + QStringLiteral("Depenses"), XDepenses, mm(1), {}, LargeurMontant - mm(1),
                  gras, Qt::AlignRight),
        Etiquette(*region, nom + QStringLiteral("Recettes"), XRecettes, mm(1), {}, LargeurMontant - mm(1),
                  gras, Qt::AlignRight)};
}

} // namespace

void TdmAssistExecutionBudget::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 5");
    rapport.format.orientation = QPageLayout::Landscape;
    pplNumPiece->texte = QStringLiteral("5");
    ppmTitre->police = Police(12, true);
    // The execution's pages carry its title; a page of the financing table alone carries its own.
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        pplNumPage->texte = QString::number(etat.numeroPage());
        ppmTitre->texte = QStringLiteral("EXECUTION DU BUDGET");
        ppmTitre->visible = !etat.donneesTerminees();
    };

    // ---- Sections: their title and the column headings.
    TGroupe& sections = rapport.ajouterGroupe(QStringLiteral("SECTION"), QStringLiteral("SECTION"));
    // A section that runs over several pages shows its title and column headings again on each.
    sections.repeterEntete = true;
    TBande& enteteSection = sections.entete();
    TEtiquette* titreSection = Etiquette(enteteSection, QStringLiteral("pplTitreSection"), XCode, mm(3), {},
                                         FinTableau - XCode, Police(10, true));
    auto* colonnes =
        enteteSection.ajouter<TRegion>(QStringLiteral("ppRegColonnes"), 0, mm(10), FinTableau, mm(10));
    Case(*colonnes, QStringLiteral("Code"), XCode, 0, XLibelle - XCode, mm(10),
         QStringLiteral("Code du service"));
    Case(*colonnes, QStringLiteral("Intitule"), XLibelle, 0, XDepenses - XLibelle, mm(10),
         QStringLiteral("Intitulé du service"));
    Case(*colonnes, QStringLiteral("Depenses"), XDepenses, 0, LargeurMontant, mm(10),
         QStringLiteral("Montant net des dépenses"));
    Case(*colonnes, QStringLiteral("Recettes"), XRecettes, 0, LargeurMontant, mm(10),
         QStringLiteral("Montant net des recettes"));
    enteteSection.avantImpression = [titreSection](const TEtatImpression& etat) {
        // Any value other than "A" takes the second title, which suits rows whose section is
        // either "A" or "Z".
        titreSection->texte = etat.valeur(QStringLiteral("SECTION")).toString() == QLatin1String("A")
                                  ? QStringLiteral("Première section : fonctionnement")
                                  : QStringLiteral("Deuxième section : opérations en capital");
    };

    // ---- Service types, each kept on one page, with the totals of the general and the special services.
    TGroupe& types = rapport.ajouterGroupe(QStringLiteral("TYPE_SERVICE"), QStringLiteral("TYPE_SERVICE"));
    types.garderEnsemble = true;
    TBande& piedType = types.pied();
    const TLigneTotal totalType = LigneTotal(piedType, QStringLiteral("ppRegTotalType"), mm(0.5), nullptr);
    // `totalType` is captured by value because the local variable ends with this method; the
    // footer belongs to the report and is captured by reference.
    piedType.avantImpression = [this, totalType, &piedType](const TEtatImpression& etat) {
        const QString type = etat.valeur(QStringLiteral("TYPE_SERVICE")).toString();
        // Set for each type, to true as well as to false, because the same band serves every
        // group. A hidden band keeps the texts of the previous type, as nothing prints them.
        piedType.visible = !BudgetAnnexe() && ServiceDeFonctionnement(type);
        if (!piedType.visible)
            return;
        // The section is passed with the type, so the total covers the rows of the group being
        // closed.
        const TBudget t = TotalType(etat.valeur(QStringLiteral("SECTION")).toString(), type);
        totalType.Remplir(type == QLatin1String("G") ? QStringLiteral("Total services généraux")
                                                     : QStringLiteral("Total services spéciaux"),
                          Texte(t.DepensesNettes), Texte(t.RecettesNettes));
    };

    // ---- The services.
    TBande& detail = rapport.detail();
    const TPolice police = Police(9);
    // Adds one data-bound text to the detail band; `c` names the field read for each row, not a
    // text to print. The references to the band and the font are used only during this method.
    const auto champ = [&detail, &police](const QString& nom, Longueur x, Longueur largeur, const QString& c,
                                          Qt::Alignment alignement, bool montant) {
        auto* donnee = detail.ajouter<TTexteDonnee>(nom, x, mm(0.8), largeur, c);
        donnee->police = police;
        donnee->alignement = alignement;
        donnee->montant = montant;
    };
    champ(QStringLiteral("ppDBCode"), XCode + mm(1), XLibelle - XCode - mm(2), QStringLiteral("CODE"),
          Qt::AlignLeft, false);
    champ(QStringLiteral("ppDBLibelle"), XLibelle + mm(1), XDepenses - XLibelle - mm(2),
          QStringLiteral("LIBELLE"), Qt::AlignLeft, false);
    champ(QStringLiteral("ppDBDepenses"), XDepenses, LargeurMontant - mm(1), QStringLiteral("DEPENSES"),
          Qt::AlignRight, true);
    champ(QStringLiteral("ppDBRecettes"), XRecettes, LargeurMontant - mm(1), QStringLiteral("RECETTES"),
          Qt::AlignRight, true);
    detail.hauteur = HauteurLigne;

    // ---- The first section's totals, its result and its capacity (or insufficiency) of self-financing;
    // after the last section, the general total.
    TBande& piedSection = sections.pied();
    // The footer's lines start at 1, 7, 13 and 21 mm: a step of 6 mm, plus 2 mm of space before
    // the general total. Each names its predecessor through `sous`, so a line added in between has
    // to be linked into that chain.
    const TLigneTotal totalSection =
        LigneTotal(piedSection, QStringLiteral("ppRegTotalSection"), mm(1), nullptr);
    const TLigneTotal resultat = LigneTotal(piedSection, QStringLiteral("ppRegResultat"),
                                            mm(1) + HauteurLigne + mm(1), totalSection.Region);
    const TLigneTotal caf = LigneTotal(piedSection, QStringLiteral("ppRegCAF"),
                                       mm(1) + 2 * (HauteurLigne + mm(1)), resultat.Region);
    const TLigneTotal totalGeneral = LigneTotal(piedSection, QStringLiteral("ppRegTotalGeneral"),
                                                mm(3) + 3 * (HauteurLigne + mm(1)), caf.Region);
    piedSection.avantImpression = [this, totalSection, resultat, caf,
                                   totalGeneral](const TEtatImpression& etat) {
        const QString section = etat.valeur(QStringLiteral("SECTION")).toString();
        const bool premiere = section == QLatin1String("A");
        const TBudget t = TotalSection(section);
        // A budget for which BudgetAnnexe() is true loses this total but keeps the result and the
        // capacity.
        totalSection.Region->visible = premiere && !BudgetAnnexe();
        resultat.Region->visible = premiere;
        caf.Region->visible = premiere;
        totalSection.Remplir(QStringLiteral("Total de la première section"), Texte(t.DepensesNettes),
                             Texte(t.RecettesNettes));
        // The result goes in the receipts column with its sign: receipts of 100 against expenses
        // of 120 print -20, and the expenses column stays empty.
        resultat.Remplir(QStringLiteral("Résultat"), {}, Texte(t.RecettesNettes - t.DepensesNettes));
        // A negative capacity changes the title but keeps its minus sign in the amount; zero is
        // titled CAF.
        caf.Remplir(CAF.estNegatif() ? QStringLiteral("IAF") : QStringLiteral("CAF"), {}, Texte(CAF));
        // True only once the rows are exhausted, so the footers of earlier sections leave the
        // general total out.
        totalGeneral.Region->visible = etat.donneesTerminees();
        const TBudget g = TotalGeneral();
        totalGeneral.Remplir(QStringLiteral("Total exécution budgétaire"), Texte(g.DepensesNettes),
                             Texte(g.RecettesNettes));
    };

    // ---- The financing table, kept together on one page.
    TBande& sommaire = rapport.sommaire();
    // The height is 20 + 8 x 6 = 68 mm. The headings end at 15 mm, the lines run from 16 to 64 mm,
    // and 4 mm remain below.
    auto* financement =
        sommaire.ajouter<TRegion>(QStringLiteral("ppRegFinancement"), 0, mm(6), FinFinancement,
                                  mm(20) + (NombreLignesFinancement + 2) * HauteurFinancement);
    Etiquette(*financement, QStringLiteral("pplTitreFinancement"), 0, 0,
              QStringLiteral("TABLEAU DE FINANCEMENT"), FinFinancement, Police(12, true), Qt::AlignHCenter);
    Case(*financement, QStringLiteral("Emplois"), XEmploi, mm(8), XMontantRessource - XEmploi, mm(7),
         QStringLiteral("Emplois"));
    Case(*financement, QStringLiteral("Ressources"), XMontantRessource, mm(8),
         FinFinancement - XMontantRessource, mm(7), QStringLiteral("Ressources"));
    const Longueur hautLignes = mm(16);
    const TPolice policeFinancement = Police(8);
    QList<std::array<TEtiquette*, 4>> cellules;
    // Indexes 0 to 5 are the data lines, 6 the totals and 7 the working capital; the last two are
    // bold. Element names count from 1.
    for (int i = 0; i < NombreLignesFinancement + 2; ++i) {
        // The text sits 1 mm below the top of its line: for the totals, i = 6, that is 16 + 36 + 1
        // = 53 mm.
        const Longueur y = hautLignes + i * HauteurFinancement + mm(1);
        const TPolice p = i < NombreLignesFinancement ? policeFinancement : Police(8, true);
        const QString n = QString::number(i + 1);
        cellules.append({Etiquette(*financement, QStringLiteral("pplEmploi") + n, XEmploi + mm(1), y, {},
                                   XMontantEmploi - XEmploi - mm(2), p),
                         Etiquette(*financement, QStringLiteral("pplMontantEmploi") + n, XMontantEmploi, y,
                                   {}, LargeurFinancement - mm(1), p, Qt::AlignRight),
                         Etiquette(*financement, QStringLiteral("pplMontantRessource") + n, XMontantRessource,
                                   y, {}, LargeurFinancement - mm(1), p, Qt::AlignRight),
                         Etiquette(*financement, QStringLiteral("pplRessource") + n, XRessource + mm(1), y,
                                   {}, FinFinancement - XRessource - mm(2), p)});
    }
    const Longueur hauteurLignes = (NombreLignesFinancement + 2) * HauteurFinancement;
    financement->ajouter<TForme>(QStringLiteral("ppsFinancement"), XEmploi, hautLignes,
                                 FinFinancement - XEmploi, hauteurLignes);
    // The position is part of the name, which keeps the three vertical rules apart.
    for (const Longueur x : {XMontantEmploi, XMontantRessource, XRessource})
        financement->ajouter<TTrait>(QStringLiteral("ppTraitFinancement%1").arg(x), x, hautLignes, 0,
                                     hauteurLignes, TTrait::Position::Gauche);
    // Falls at 16 + 36 = 52 mm, between the sixth data line and the totals.
    financement->ajouter<TTrait>(QStringLiteral("ppTraitTotaux"), XEmploi,
                                 hautLignes + NombreLignesFinancement * HauteurFinancement,
                                 FinFinancement - XEmploi, 0);

    // The list of label pointers is copied into the callback, since the local list is gone by the
    // time of printing.
    sommaire.avantImpression = [this, cellules](const TEtatImpression&) {
        for (int i = 0; i < NombreLignesFinancement; ++i) {
            // value() returns a default line when the list is shorter than six, so the index
            // cannot run past its end.
            const TFinancement& l = LignesFinancement.value(i);
            cellules.at(i)[0]->texte = l.LibelleEmploi;
            // The line of the sales of fixed assets has no employment.
            cellules.at(i)[1]->texte = i == 3 ? QString() : Texte(l.MontantEmploi);
            cellules.at(i)[2]->texte = Texte(l.MontantRessource);
            cellules.at(i)[3]->texte = l.LibelleRessource;
        }
        const Montant emplois = TotalEmplois();
        const Montant ressources = TotalRessources();
        const auto& totaux = cellules.at(NombreLignesFinancement);
        totaux[0]->texte = QStringLiteral("Total des emplois");
        totaux[1]->texte = Texte(emplois);
        totaux[2]->texte = Texte(ressources);
        totaux[3]->texte = QStringLiteral("Total des ressources");
        const auto& fonds = cellules.at(NombreLignesFinancement + 1);
        fonds[0]->texte = QStringLiteral("Apports au fonds de roulement");
        // The difference is written on the smaller side, which makes both columns balance:
        // employments of 100 and resources of 130 put 30 under the employments. The opposite case
        // fills the resources column, and equal totals leave both empty.
        fonds[1]->texte = ressources > emplois ? Texte(ressources - emplois) : QString();
        fonds[2]->texte = emplois > ressources ? Texte(emplois - ressources) : QString();
        fonds[3]->texte = QStringLiteral("Prélèvements sur le fonds de roulement");
    };
}
