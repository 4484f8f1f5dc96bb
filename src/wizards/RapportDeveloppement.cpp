/*
 * Lays out the report of a development on the module's `pprDocument`, from a model that supplies
 * the texts, field names and amount cells. The layout is built once; the handlers hung on the
 * bands then run during printing and decide, from the current record, which regions show and what
 * their labels say. Year and extourne operations have separate regions: they share one place in
 * the detail and the service footer, where the last character of RUPTURE picks one, and stand one
 * below the other in the section footer and the summary. The handlers copy what they need from the
 * model, but hold pointers to the report's elements and a reference to the module, which must both
 * outlive the printing.
 */
#include "RapportDeveloppement.h"

#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmTavoModIB.h"

#include <memory>

namespace {

// Columns, from the left margin: account number, account label, then five amounts.
const Longueur XNumero = 0;
const Longueur LargeurNumero = mm(24);
// Starts 1 mm after the number column ends at 24 mm; the label column in turn ends at 25 + 103 =
// 128 mm, 1 mm before the amounts.
const Longueur XLibelle = mm(25);
const Longueur LargeurLibelle = mm(103);
const Longueur XMontants = mm(129);
const Longueur LargeurMontant = mm(31);
// 129 + 5 × 31 = 284 mm, which must stay within the 297 mm of an A4 sheet in landscape, margins
// included: widening one amount column by 1 mm adds 5 mm here.
const Longueur LargeurTableau = XMontants + 5 * LargeurMontant;
// Left edge of an amount column counted from 0: XMontant(3) is 129 + 3 × 31 = 222 mm, where the
// two situation columns begin.
constexpr Longueur XMontant(int colonne) {
    return XMontants + colonne * LargeurMontant;
}

const Longueur EcartTitre = mm(2);
// The amount titles stand in two tiers, 6 mm for the titles over several columns and 9 mm for
// those of single columns; the number and label boxes span both, 15 mm.
const Longueur HauteurTitresHaut = mm(6);
const Longueur HauteurTitresBas = mm(9);
const Longueur HauteurLigne = mm(4.5);
const Longueur HauteurTotal = mm(5.5);

// Returns the element it styles, with its own type, so that creating and styling fit in one
// expression. It suits any element that has `police` and `alignement`.
template <class T> T* Texte(T* element, const TPolice& police, Qt::Alignment alignement = Qt::AlignLeft) {
    element->police = police;
    element->alignement = alignement;
    return element;
}

// A titled box of the column titles: a frame and its text centred, on as many lines as it needs.
void Case(TConteneurElements& region, const QString& nom, Longueur gauche, Longueur haut, Longueur largeur,
          Longueur hauteur, const QString& texte) {
    region.ajouter<TForme>(QStringLiteral("pps") + nom, gauche, haut, largeur, hauteur);
    // The text is 0.5 mm inside the frame on both sides. It starts 0.8 mm down and is 1 mm shorter
    // than the frame, so it ends 0.2 mm above the bottom edge.
    auto* memo = region.ajouter<TMemo>(QStringLiteral("ppm") + nom, gauche + mm(0.5), haut + mm(0.8),
                                       largeur - mm(1), hauteur - mm(1), texte);
    Texte(memo, Police(8, true), Qt::AlignHCenter);
}

// A line of five amounts in a region, with its title in the label column; the sums are reset with
// `groupe` (the whole report without one).
void AjouterMontants(TRegion& region, const QString& prefixe, const QString& titre,
                     const TCellulesMontants& cellules, const TPolice& police, const TGroupe* groupe) {
    // The service footers pass no title, because they put the service code in this same label
    // column.
    if (!titre.isEmpty())
        Etiquette(region, prefixe + QStringLiteral("Titre"), XLibelle, mm(0.8), titre, LargeurLibelle,
                  police);
    // The index gives both the cell and its place, so a cell's rank in the array is its column on
    // the page.
    for (int colonne = 0; colonne < 5; ++colonne) {
        const TCelluleMontant& cellule = cellules[colonne];
        const Longueur x = XMontant(colonne);
        switch (cellule.Type) {
        case TCelluleMontant::Genre::Libre:
            // The width is cut by 1 mm to keep right-aligned amounts apart: column 0 starts at 129
            // mm, its text ends at 159 mm and column 1 starts at 160 mm.
            Etiquette(region, cellule.Nom, x, mm(0.8), {}, LargeurMontant - mm(1), police, Qt::AlignRight);
            break;
        case TCelluleMontant::Genre::Donnee: {
            auto* donnee =
                region.ajouter<TTexteDonnee>(cellule.Nom, x, mm(0.8), LargeurMontant - mm(1), cellule.Champ);
            donnee->montant = true;
            Texte(donnee, police, Qt::AlignRight);
            break;
        }
        case TCelluleMontant::Genre::Somme: {
            auto* somme = region.ajouter<TVariable>(cellule.Nom, x, mm(0.8), LargeurMontant - mm(1),
                                                    TVariable::Calcul::Somme, cellule.Champ);
            somme->montant = true;
            somme->remise = groupe ? TVariable::Remise::Groupe : TVariable::Remise::Rapport;
            // The sum keeps this pointer, so it must be the address of the report's own group, as
            // returned by ajouterGroupe, and not that of a copy.
            somme->groupe = groupe;
            Texte(somme, police, Qt::AlignRight);
            break;
        }
        }
    }
}

// The value goes through Montant first, so that zero is judged on the amount and not on the raw
// form the database gave it.
bool EstZero(const QVariant& valeur) {
    return Montant::depuisSql(valeur).estNul();
}

// The part is the last character of RUPTURE: "121" belongs to the extourne, "120" to the year. An
// empty value does not end in '1' and so counts as the year.
bool PartieExtourne(const TEtatImpression& etat) {
    return etat.valeur(QStringLiteral("RUPTURE")).toString().endsWith(QLatin1Char('1'));
}

// Services of type "S" share the first section with the general ones.
QString Section(const QString& type) {
    // Both the break between sections and the choice of their title go through this function, so
    // the two agree: "S" and "G" give "G", while "Z" stays "Z".
    return type == QLatin1String("S") ? QStringLiteral("G") : type;
}

// Fills the title, draws the boxes of the column titles and installs two handlers: one for the
// start of the report, which places the boxes, and one for the page header, which refreshes its
// labels.
void ConstruireEntete(TdmTavoModIB& module, const TModeleRapportDeveloppement& modele) {
    TRapport& rapport = module.pprDocument;
    TBande& entete = rapport.entete();
    module.ppmTitre->texte = modele.Titre;
    module.ppmTitre->police = Police(12, true);
    module.pplNumPiece->texte = modele.NumeroPiece;

    // Below the title, wherever the common header leaves it.
    const Longueur hauteur = HauteurTitresHaut + HauteurTitresBas;
    auto* colonnes =
        entete.ajouter<TRegion>(QStringLiteral("ppRegTitresColonnes"), 0, 0, LargeurTableau, hauteur);
    colonnes->sous = module.ppmTitre;
    Case(*colonnes, QStringLiteral("TitreNumeros"), XNumero, 0, LargeurNumero, hauteur, modele.TitreNumeros);
    // The box runs up to the first amount column, 129 - 25 = 104 mm, 1 mm more than the label
    // texts below it.
    Case(*colonnes, QStringLiteral("TitreIntitules"), XLibelle, 0, XMontants - XLibelle, hauteur,
         modele.TitreIntitules);
    Case(*colonnes, QStringLiteral("TitreMontants"), XMontants, 0, 3 * LargeurMontant, HauteurTitresHaut,
         modele.TitreMontants);
    // Covers the last two columns, from 222 to 284 mm, right after the box over the first three,
    // which runs from 129 to 222 mm.
    Case(*colonnes, QStringLiteral("TitreSituation"), XMontant(3), 0, 2 * LargeurMontant, HauteurTitresHaut,
         modele.TitreSituation);
    // `value` gives an empty text past the end of the list, so a model with fewer than five titles
    // gets empty boxes. The element names count from 1, the columns from 0.
    for (int colonne = 0; colonne < 5; ++colonne)
        Case(*colonnes, QStringLiteral("TitreColonne%1").arg(colonne + 1), XMontant(colonne),
             HauteurTitresHaut, LargeurMontant, HauteurTitresBas, modele.TitresColonnes.value(colonne));

    // The module's own preparation runs first, so that the place computed next takes in whatever
    // it does to the title. With a title at 20 mm that is 6 mm high, the boxes start at 20 + 6 + 2
    // = 28 mm.
    rapport.avantImpression = [&module, colonnes] {
        module.pprDocumentBeforePrint();
        colonnes->haut = module.ppmTitre->haut + module.ppmTitre->hauteur + EcartTitre;
    };
    entete.avantImpression = [&module](const TEtatImpression& etat) {
        // The current establishment is read while printing, not when the layout is built.
        module.pplLibEtab->texte = EtablissementCourant->TypeStructure == 3
                                       ? QStringLiteral("Budget Annexe :")
                                       : QStringLiteral("Etablissement :");
        module.pplNumPage->texte = QString::number(etat.numeroPage());
    };
}

// The bands of the services and of the account lines show what they print through regions, hidden when
// the record prints nothing: a band whose regions are all hidden takes no room. Once a band is done its
// regions go back to the state of an ordinary line, which is what the layout measures when it decides
// whether a service still fits on the page (it measures the bands as they stand).
void Retablir(TBande& bande, TRegion* montree, TRegion* cachee) {
    bande.apresImpression = [montree, cachee](const TEtatImpression&) {
        montree->visible = true;
        // The service header has a single region and passes null for the second one.
        if (cachee)
            cachee->visible = false;
    };
}

// Builds the header and the footer of a service. The group breaks on RUPTURE, which also carries
// the part, so a service with both kinds of operations gets a header and a footer for each, and
// the part does not change within one group.
void ConstruireServices(const TModeleRapportDeveloppement& modele, TGroupe& services) {
    services.garderEnsemble = true;
    services.repeterEntete = true;
    TBande& entete = services.entete();
    auto* titre = entete.ajouter<TRegion>(QStringLiteral("ppRegEnteteService"), 0, 0, LargeurTableau, mm(9));
    Etiquette(*titre, QStringLiteral("pplService"), XNumero, mm(2), QStringLiteral("SERVICE"), LargeurNumero,
              Police(9, true));
    Texte(titre->ajouter<TTexteDonnee>(QStringLiteral("ppDBCodeService"), XLibelle, mm(2), mm(12),
                                       modele.ChampCode),
          Police(9, true));
    Etiquette(*titre, QStringLiteral("pplTiret"), XLibelle + mm(12), mm(2), QStringLiteral("-"), mm(3),
              Police(9, true));
    // The code takes 25 to 37 mm and the dash 37 to 40 mm; the label gets the rest, 284 - 25 - 15
    // = 244 mm.
    Texte(titre->ajouter<TTexteDonnee>(QStringLiteral("ppDBLibelleService"), XLibelle + mm(15), mm(2),
                                       LargeurTableau - XLibelle - mm(15), QStringLiteral("CDLIBCHAP")),
          Police(9, true));
    // Created empty: the text depends on the part and is set by the header's handler each time it
    // prints.
    TEtiquette* operations = Etiquette(*titre, QStringLiteral("ppLabel5"), XLibelle, mm(5.6), {},
                                       LargeurLibelle, Police(8, false, true));

    TBande& pied = services.pied();
    // Both regions have the same place and height. The footer's handler shows at most one of them,
    // so they never print over each other.
    auto* annee =
        pied.ajouter<TRegion>(QStringLiteral("ppRegBasG1"), 0, 0, LargeurTableau, HauteurTotal + mm(1));
    auto* extourne =
        pied.ajouter<TRegion>(QStringLiteral("ppRegBasG1Ext"), 0, 0, LargeurTableau, HauteurTotal + mm(1));
    for (TRegion* region : {annee, extourne}) {
        // The element names start with the region's own name, which keeps the two copies made by
        // this loop distinct.
        region->ajouter<TTrait>(region->nom() + QStringLiteral("Trait"), XMontants, mm(0.3),
                                LargeurTableau - XMontants, 0);
        Etiquette(*region, region->nom() + QStringLiteral("Total"), XNumero, mm(0.8),
                  QStringLiteral("TOTAL SERVICE"), LargeurNumero + mm(4), Police(8, true));
        Texte(region->ajouter<TTexteDonnee>(region->nom() + QStringLiteral("Code"), XLibelle, mm(0.8),
                                            LargeurLibelle, modele.ChampCode),
              Police(8, true));
    }
    // Both sets of sums are tied to the service group, so they start again with each service and
    // part.
    AjouterMontants(*annee, QStringLiteral("ppRegBasG1"), {}, modele.PiedService, Police(8, true), &services);
    AjouterMontants(*extourne, QStringLiteral("ppRegBasG1Ext"), {}, modele.PiedServiceExt, Police(8, true),
                    &services);

    // A place-holder (id -1) and the service coded as the document says print neither header nor footer.
    const auto visible = [champ = modele.ChampCode,
                          code = modele.CodeSansEntete](const TEtatImpression& etat) {
        // A CHAPITRE_ID that is null or not a number reads as 0, so this test hides only a true
        // -1.
        return etat.valeur(QStringLiteral("CHAPITRE_ID")).toInt() != -1 &&
               etat.valeur(champ).toString() != code;
    };
    entete.avantImpression = [titre, operations, visible,
                              extourneTexte = modele.LibelleExtourne](const TEtatImpression& etat) {
        titre->visible = visible(etat);
        operations->texte = PartieExtourne(etat) ? extourneTexte : QStringLiteral("Opérations de l'année");
    };
    Retablir(entete, titre, nullptr);
    pied.avantImpression = [annee, extourne, visible,
                            remplir = modele.RemplirPiedService](const TEtatImpression& etat) {
        const bool montre = visible(etat);
        const bool partieExtourne = PartieExtourne(etat);
        annee->visible = montre && !partieExtourne;
        extourne->visible = montre && partieExtourne;
        // The labels are filled only for a footer that prints. The handler is optional in the
        // model, and calling an empty std::function would throw.
        if (montre && remplir)
            remplir(etat);
    };
    // The year's region is the ordinary state; without this, a footer just printed for the
    // extourne would be measured with the wrong region showing.
    Retablir(pied, annee, extourne);
}

// Builds the account line in two versions at the same place, one for each part; the handler shows
// one of them, or neither when the amounts are zero.
void ConstruireDetail(TRapport& rapport, const TModeleRapportDeveloppement& modele) {
    TBande& detail = rapport.detail();
    auto* annee = detail.ajouter<TRegion>(QStringLiteral("ppRegDetail"), 0, 0, LargeurTableau, HauteurLigne);
    auto* extourne =
        detail.ajouter<TRegion>(QStringLiteral("ppRegDetailExt"), 0, 0, LargeurTableau, HauteurLigne);
    for (TRegion* region : {annee, extourne}) {
        // Only the extourne copy gets a suffix, so the year's elements keep their plain names.
        const QString suffixe = region == extourne ? QStringLiteral("Ext") : QString();
        Texte(region->ajouter<TTexteDonnee>(QStringLiteral("ppDBNumeroCompte") + suffixe, XNumero, mm(0.5),
                                            LargeurNumero, QStringLiteral("CDNCPT")),
              Police(8));
        Texte(region->ajouter<TTexteDonnee>(QStringLiteral("ppDBLibelleCompte") + suffixe, XLibelle, mm(0.5),
                                            LargeurLibelle, QStringLiteral("CDLIBCPT")),
              Police(8));
    }
    // Puts a field in an amount column with the same 1 mm gap as the totals, so that the figures
    // line up from the lines to the footers.
    const auto montant = [](TRegion& region, const QString& nom, int colonne, const QString& champ) {
        auto* donnee =
            region.ajouter<TTexteDonnee>(nom, XMontant(colonne), mm(0.5), LargeurMontant - mm(1), champ);
        donnee->montant = true;
        Texte(donnee, Police(8), Qt::AlignRight);
    };
    montant(*annee, QStringLiteral("ppDBMontantBrut"), 0, modele.ChampsAnnee[0]);
    montant(*annee, QStringLiteral("ppDBMontantDeduit"), 1, modele.ChampsAnnee[1]);
    montant(*annee, QStringLiteral("ppDBMontantNet"), 2, modele.ChampsAnnee[2]);
    // The extourne has one amount, shown both as gross (column 0) and as net (column 2); the
    // deduction column stays blank.
    montant(*extourne, QStringLiteral("ppDBMontantBrutExt"), 0, modele.ChampExtourne);
    montant(*extourne, QStringLiteral("ppDBMontantNetExt"), 2, modele.ChampExtourne);

    // A line whose amounts are all 0 is not printed (its amounts still count in the sums).
    detail.avantImpression = [annee, extourne, nuls = modele.ChampsNuls](const TEtatImpression& etat) {
        // One amount other than zero is enough to print the line. With an empty ChampsNuls nothing
        // turns this true, and no line prints at all.
        bool montre = false;
        for (const QString& champ : nuls)
            montre = montre || !EstZero(etat.valeur(champ));
        const bool partieExtourne = PartieExtourne(etat);
        annee->visible = montre && !partieExtourne;
        extourne->visible = montre && partieExtourne;
    };
    Retablir(detail, annee, extourne);
}

// Builds the outer group: a title at its head and, for the first section, two lines of totals at
// its foot.
void ConstruireSections(const TModeleRapportDeveloppement& modele, TGroupe& sections) {
    sections.nouvellePage = true;
    // The key replaces the raw service type, so going from "G" to "S" does not break the section.
    // Records typed G, G, S, Z give two sections, the second one starting at Z on a new page.
    sections.cle = [](const TSourceDonnees& source, int enregistrement) {
        return Section(source.valeur(enregistrement, QStringLiteral("CODE_SERVICE")).toString());
    };
    TBande& entete = sections.entete();
    entete.hauteur = mm(9);
    TEtiquette* titre = Etiquette(entete, QStringLiteral("pplbTitreSection"), XNumero, mm(2), {},
                                  LargeurTableau, Police(11, true));
    entete.avantImpression = [titre, premiere = modele.TitrePremiereSection,
                              deuxieme = modele.TitreDeuxiemeSection](const TEtatImpression& etat) {
        const QString section = Section(etat.valeur(QStringLiteral("CODE_SERVICE")).toString());
        // The title is chosen on the merged type, so a section that opens on an "S" service gets
        // the first title too. A type other than these leaves the label as it was.
        if (section == QLatin1String("G"))
            titre->texte = premiere;
        else if (section == QLatin1String("Z"))
            titre->texte = deuxieme;
    };

    TBande& pied = sections.pied();
    // The footer stacks three regions without a gap: the title from 2 to 8 mm, the year from 8 to
    // 13.5 mm, the extourne from 13.5 to 19 mm. Changing one height means moving those below it.
    auto* titreTotaux =
        pied.ajouter<TRegion>(QStringLiteral("ppRegBasG0Titre"), 0, mm(2), LargeurTableau, mm(6));
    titreTotaux->ajouter<TTrait>(QStringLiteral("ppLigneTotauxSection"), 0, 0, LargeurTableau, 0);
    Etiquette(*titreTotaux, QStringLiteral("pplTotauxSection"), XNumero, mm(1.2), modele.TitrePiedSection,
              LargeurTableau, Police(9, true));
    auto* annee = pied.ajouter<TRegion>(QStringLiteral("ppRegBasG0"), 0, mm(8), LargeurTableau, HauteurTotal);
    auto* extourne = pied.ajouter<TRegion>(QStringLiteral("ppRegBasG0Ext"), 0, mm(8) + HauteurTotal,
                                           LargeurTableau, HauteurTotal);
    AjouterMontants(*annee, QStringLiteral("ppRegBasG0"), QStringLiteral("Opérations de l'année"),
                    modele.PiedSection, Police(8, true), &sections);
    AjouterMontants(*extourne, QStringLiteral("ppRegBasG0Ext"), modele.LibelleExtourne, modele.PiedSectionExt,
                    Police(8, true), &sections);
    // Shown when the section ends on a special service, hidden when it ends on a general or a capital one;
    // an annex budget has no first-section totals.
    pied.avantImpression = [&pied, remplir = modele.RemplirPiedSection](const TEtatImpression& etat) {
        // The raw type is read here, not the merged one, because "S" and "G" have opposite effects
        // on this footer.
        const QString type = etat.valeur(QStringLiteral("CODE_SERVICE")).toString();
        if (type == QLatin1String("S"))
            pied.visible = true;
        else if (type == QLatin1String("G") || type == QLatin1String("Z"))
            pied.visible = false;
        // Placed after the choice by type so that it overrides it.
        if (EtablissementCourant->TypeStructure == 3)
            pied.visible = false;
        // The fill handler runs only when the footer will print, and only if the model has one.
        if (pied.visible && remplir)
            remplir();
    };
}

// Builds the general totals, laid out like the section footer: title from 2 to 9 mm, then two
// lines of 5.5 mm each.
void ConstruireSommaire(TRapport& rapport, const TModeleRapportDeveloppement& modele) {
    TBande& sommaire = rapport.sommaire();
    sommaire.nouvellePage = true;
    auto* titre =
        sommaire.ajouter<TRegion>(QStringLiteral("ppRegSommTitre"), 0, mm(2), LargeurTableau, mm(7));
    titre->ajouter<TTrait>(QStringLiteral("ppLigneSommaire"), 0, 0, LargeurTableau, 0);
    Etiquette(*titre, QStringLiteral("pplTotauxGeneraux"), XNumero, mm(1.5), modele.TitreSommaire,
              LargeurTableau, Police(10, true));
    auto* annee =
        sommaire.ajouter<TRegion>(QStringLiteral("ppRegSommaire"), 0, mm(9), LargeurTableau, HauteurTotal);
    auto* extourne = sommaire.ajouter<TRegion>(QStringLiteral("ppRegSommaireExt"), 0, mm(9) + HauteurTotal,
                                               LargeurTableau, HauteurTotal);
    // Without a group, the sums run over the whole report instead of starting again at each
    // section.
    AjouterMontants(*annee, QStringLiteral("ppRegSommaire"), QStringLiteral("Opérations de l'année"),
                    modele.Sommaire, Police(8, true), nullptr);
    AjouterMontants(*extourne, QStringLiteral("ppRegSommaireExt"), modele.LibelleExtourne, modele.SommaireExt,
                    Police(8, true), nullptr);
    sommaire.avantImpression = [remplir = modele.RemplirSommaire](const TEtatImpression&) {
        if (remplir)
            remplir();
    };
}

} // namespace

// The groups are added from the outside in, sections and then services, which puts the services
// within the sections. `sections` is still used after the second group is added, so the report
// must keep its groups at fixed addresses.
void ConstruireRapportDeveloppement(TdmTavoModIB& module, TModeleRapportDeveloppement modele) {
    TRapport& rapport = module.pprDocument;
    rapport.nomDocument = modele.NomDocument;
    rapport.format.orientation = QPageLayout::Landscape;
    ConstruireEntete(module, modele);
    TGroupe& sections = rapport.ajouterGroupe(QStringLiteral("CODE_SERVICE"), QStringLiteral("CODE_SERVICE"));
    TGroupe& services = rapport.ajouterGroupe(QStringLiteral("CHAPITRE_ID"), QStringLiteral("RUPTURE"));
    ConstruireSections(modele, sections);
    ConstruireServices(modele, services);
    ConstruireDetail(rapport, modele);
    ConstruireSommaire(rapport, modele);
}
