/*
 * Builds the texts and row tables that the sections place under their own elements. The
 * constructor of TTableauSection lays out an inline sub-report once: a group header with the
 * headings, a detail band with one cell per column, and a footer rule, all placed from the column
 * widths. Afficher later shows it and hands it a row source built on the caller's reader, so the
 * layout stays fixed while the data changes. Callers add closing texts through Pied() and
 * Sommaire().
 */
#include "UdmAssistControlesTableaux.h"

#include <algorithm>

namespace {

const Longueur LigneTitre = mm(4);
const Longueur Ecart = mm(1);
// A text column after another column starts a little to its right.
const Longueur Retrait = mm(5);

} // namespace

TPolice PoliceSection(bool gras) {
    TPolice police;
    police.taille = 9;
    police.gras = gras;
    return police;
}

// The text is created empty and the caller sets it on the returned pointer.
TEtiquette* TexteSection(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur haut,
                         Longueur largeur, bool gras, Qt::Alignment alignement) {
    auto* texte = conteneur.ajouter<TEtiquette>(nom, gauche, haut, QString(), largeur);
    // One line high, so that what is placed below it keeps its gap when it is hidden.
    texte->hauteur = LigneSection;
    texte->police = PoliceSection(gras);
    texte->alignement = alignement;
    return texte;
}

TTableauSection::TTableauSection(TRegion& region, const TElement* sous, const QString& nom,
                                 const QList<TColonneSection>& colonnes,
                                 const QList<TSurTitreSection>& surTitres, const QString& texteAuDessus)
    : m_colonnes(colonnes) {
    // Placed just under the element `sous`, from its top and height as they stand now, so `sous`
    // must not be null and must already have its height. Largeur() works here because m_colonnes
    // is set in the initialiser list.
    m_sousRapport = region.ajouter<TSousRapport>(nom, 0, sous->haut + sous->hauteur, Largeur() + MargeSection,
                                                 0, TSousRapport::Mode::EnLigne);
    m_sousRapport->sous = const_cast<TElement*>(sous);
    TRapport& rapport = m_sousRapport->creerRapport();

    // One group over every row: its header carries the headings onto each page the rows run over.
    m_groupe = &rapport.ajouterGroupe(nom, QString());
    m_groupe->repeterEntete = true;
    TBande& entete = m_groupe->entete();
    Longueur haut = 0;
    if (!texteAuDessus.isEmpty()) {
        TexteSection(entete, nom + QStringLiteral("_Entete"), MargeSection, haut, 0, true)->texte =
            texteAuDessus;
        haut += LigneSection;
    }
    if (!surTitres.isEmpty()) {
        for (const TSurTitreSection& s : surTitres) {
            // The heading spans its columns: over widths of 30 and 25 mm it is 55 mm wide and its
            // rule 53 mm, 1 mm short at each end so that neighbouring rules do not touch.
            Longueur largeur = 0;
            for (int i = s.Premiere; i < s.Premiere + s.Nombre; ++i)
                largeur += m_colonnes.at(i).Largeur;
            const QString suffixe = m_colonnes.at(s.Premiere).Champ;
            TexteSection(entete, QStringLiteral("ppLSurTitre") + suffixe, Gauche(s.Premiere), haut, largeur,
                         true, Qt::AlignHCenter)
                ->texte = s.Titre;
            entete.ajouter<TTrait>(QStringLiteral("ppTraitSurTitre") + suffixe, Gauche(s.Premiere) + Ecart,
                                   haut + LigneTitre, largeur - 2 * Ecart, 0);
        }
        haut += LigneSection;
    }
    // Every heading gets the height of the tallest one: a single '\n' in one title makes them all
    // two lines, 8 mm, and the rule below clears them all.
    Longueur lignesTitre = 1;
    for (const TColonneSection& c : m_colonnes)
        lignesTitre = std::max(lignesTitre, Longueur(c.Titre.count(u'\n')) + 1);
    for (qsizetype i = 0; i < m_colonnes.size(); ++i) {
        const TColonneSection& c = m_colonnes.at(i);
        // Left-aligned columns after the first start 5 mm in and lose that width, which keeps them
        // off a right-aligned amount before them. The cells below repeat the same shift to stay
        // under their headings.
        const Longueur retrait = i > 0 && !c.Droite ? Retrait : 0;
        auto* titre = entete.ajouter<TMemo>(QStringLiteral("ppLTitre") + c.Champ, Gauche(int(i)) + retrait,
                                            haut, c.Largeur - retrait, LigneTitre * lignesTitre, c.Titre);
        titre->police = PoliceSection(true);
        titre->alignement = c.Droite ? Qt::AlignRight : Qt::AlignLeft;
        titre->retourLigne = false;
    }
    haut += LigneTitre * lignesTitre + Ecart;
    entete.ajouter<TTrait>(nom + QStringLiteral("_TraitEntete"), MargeSection, haut, Largeur(), 0);
    entete.hauteur = haut + Ecart;

    TBande& detail = rapport.detail();
    detail.hauteur = LigneSection;
    for (qsizetype i = 0; i < m_colonnes.size(); ++i) {
        const TColonneSection& c = m_colonnes.at(i);
        const Longueur retrait = i > 0 && !c.Droite ? Retrait : 0;
        auto* cellule = detail.ajouter<TTexteDonnee>(
            QStringLiteral("ppDB") + c.Champ, Gauche(int(i)) + retrait, 0, c.Largeur - retrait, c.Champ);
        cellule->police = PoliceSection();
        cellule->alignement = c.Droite ? Qt::AlignRight : Qt::AlignLeft;
        // The reader's text is printed as it is, so amounts must arrive already formatted.
        cellule->format = [](const QVariant& valeur) { return valeur.toString(); };
    }

    TBande& pied = m_groupe->pied();
    pied.ajouter<TTrait>(nom + QStringLiteral("_TraitPied"), MargeSection, Ecart, Largeur(), 0);
    pied.hauteur = 2 * Ecart;
}

TBande& TTableauSection::Pied() const {
    return m_groupe->pied();
}

TBande& TTableauSection::Sommaire() const {
    return m_sousRapport->rapport()->sommaire();
}

// The margin plus the widths of the columns before this one. Passing the number of columns gives
// the right edge, which Largeur() relies on.
Longueur TTableauSection::Gauche(int colonne) const {
    Longueur gauche = MargeSection;
    for (int i = 0; i < colonne; ++i)
        gauche += m_colonnes.at(i).Largeur;
    return gauche;
}

Longueur TTableauSection::Largeur() const {
    return Gauche(int(m_colonnes.size())) - MargeSection;
}

void TTableauSection::Afficher(int lignes, TLecteur lecteur) const {
    m_sousRapport->visible = true;
    // The source keeps the reader, so whatever the reader refers to must live as long as the
    // source can call it. A later call replaces the source.
    m_sousRapport->rapport()->definirSource(std::make_shared<TSourceCode>(
        lignes, [lecteur = std::move(lecteur), lignes](int ligne, const QString& champ) -> QVariant {
            // The group's key (no field) is the same for every row.
            if (champ.isEmpty() || ligne < 0 || ligne >= lignes)
                return QString();
            return lecteur(ligne, champ);
        }));
}
