#include "UdmAssistControlesSections.h"

#include "UUtils.h"

#include <algorithm>

namespace {

// Rows of a quarter inch: a frame of three rows is 0.8125 inch high, one of four 1.0625 inch.
const Longueur HauteurRangee = pouces(0.25);
const Longueur MargeCadre = pouces(0.03125);
// A heading line of a table.
const Longueur HauteurLigneTitre = mm(4.5);

Longueur HauteurCadre(int rangees) {
    return 2 * MargeCadre + HauteurRangee * std::max(rangees, 1);
}

TCadre ConstruireCadre(TRegion& section, const QString& nom, const TElement* sous) {
    TCadre cadre;
    cadre.Region = section.ajouter<TRegion>(nom, GaucheSection, 0, LargeurCadre, HauteurCadre(3));
    cadre.Forme =
        cadre.Region->ajouter<TForme>(nom + QStringLiteral("_Cadre"), 0, 0, LargeurCadre, HauteurCadre(3));
    for (size_t i = 0; i < cadre.Rangees.size(); ++i) {
        const Longueur haut = MargeCadre + HauteurRangee * static_cast<Longueur>(i);
        // "pplLibRegionC1_Ano_1": the frame's name without its "pp".
        const QString suffixe = nom.mid(2) + QLatin1Char('_') + QString::number(i + 1);
        auto& rangee = cadre.Rangees.at(i);
        rangee.Libelle = EtiquetteControles(*cadre.Region, QStringLiteral("pplLib") + suffixe,
                                            GaucheLibelleCadre, haut, LargeurLibelleCadre);
        rangee.DeuxPoints = EtiquetteControles(*cadre.Region, QStringLiteral("pplDeuxPoints") + suffixe,
                                               GaucheDeuxPointsCadre, haut);
        rangee.DeuxPoints->texte = QStringLiteral(" : ");
        rangee.Montant =
            EtiquetteControles(*cadre.Region, QStringLiteral("pplMnt") + suffixe, GaucheMontantCadre, haut,
                               LargeurMontantCadre, false, Qt::AlignRight);
    }
    cadre.Region->sous = const_cast<TElement*>(sous);
    return cadre;
}

} // namespace

TPolice PoliceControles(bool gras) {
    TPolice police;
    police.taille = 9;
    police.gras = gras;
    return police;
}

TEtiquette* EtiquetteControles(TConteneurElements& conteneur, const QString& nom, Longueur gauche,
                               Longueur haut, Longueur largeur, bool gras, Qt::Alignment alignement) {
    auto* etiquette = conteneur.ajouter<TEtiquette>(nom, gauche, haut, QString(), largeur);
    etiquette->police = PoliceControles(gras);
    etiquette->alignement = alignement;
    return etiquette;
}

// ---- Frames of amount rows ----------------------------------------------------------------------------

void TCadre::Remplir(const QList<std::pair<QString, ::Montant>>& lignes) const {
    for (qsizetype i = 0; i < qsizetype(Rangees.size()); ++i) {
        const TRangee& rangee = Rangees.at(static_cast<size_t>(i));
        const bool visible = i < lignes.size();
        rangee.Libelle->visible = visible;
        // The colon and the amount follow their caption.
        rangee.DeuxPoints->visible = visible;
        rangee.Montant->visible = visible;
        if (visible) {
            rangee.Libelle->texte = lignes.at(i).first;
            rangee.Montant->texte = FormaterMontant(lignes.at(i).second);
        }
    }
    Region->hauteur = HauteurCadre(static_cast<int>(std::clamp<qsizetype>(lignes.size(), 1, 4)));
    Forme->hauteur = Region->hauteur;
}

TSectionCadres TSectionCadres::Construire(TdmAssistControles& module, int numero, const QString& nomOk,
                                          const QString& nomAnomalie, const QString& nomEtat, int tag) {
    TRegion& region = module.Region(numero);
    TMemo& titre = module.TitreRegion(numero);
    TSectionCadres section;
    section.Tag = tag;
    section.Ok = ConstruireCadre(region, nomOk, &titre);
    section.Ok.Region->haut = titre.haut + titre.hauteur + EcartTitreSection;
    // The anomaly frame takes the place of the no-anomaly frame, which is hidden when it shows.
    section.Anomalie = ConstruireCadre(region, nomAnomalie, section.Ok.Region);
    section.Etat = EtiquetteControles(region, nomEtat, GaucheSection, 0, 0, true);
    section.Etat->sous = section.Anomalie.Region;
    module.Etiqueter(section.Ok.Region, tag);
    module.Etiqueter(section.Anomalie.Region, -tag);
    return section;
}

void TSectionCadres::Afficher(TdmAssistControles& module, bool anomalie,
                              const QList<std::pair<QString, ::Montant>>& lignes, const QString& etat) const {
    module.AfficherGroupe(Tag, !anomalie);
    module.AfficherGroupe(-Tag, anomalie);
    (anomalie ? Anomalie : Ok).Remplir(lignes);
    // Each element keeps its place below the one before it, whatever their heights.
    Anomalie.Region->haut = Ok.Region->haut + Ok.Region->hauteur;
    Etat->haut = Anomalie.Region->haut + Anomalie.Region->hauteur + EcartEtatSection;
    Etat->texte = etat;
}

void TSectionCadres::AfficherEtat(TdmAssistControles& module, const QString& etat) const {
    module.AfficherGroupe(Tag, false);
    module.AfficherGroupe(-Tag, false);
    Anomalie.Region->haut = Ok.Region->haut + Ok.Region->hauteur;
    Etat->haut = Anomalie.Region->haut + Anomalie.Region->hauteur + EcartEtatSection;
    Etat->texte = etat;
}

// ---- Tables ---------------------------------------------------------------------------------------------

TTableauControle::TTableauControle(TRegion& region, const TElement* sous, const QString& nom,
                                   const QList<TColonneTableau>& colonnes, const QString& nomEtat,
                                   const QString& surTitre, Longueur hauteurLigne, Longueur hauteurSommaire) {
    m_sousRapport = region.ajouter<TSousRapport>(nom, 0, 0, region.largeur, 0, TSousRapport::Mode::EnLigne);
    m_sousRapport->sous = const_cast<TElement*>(sous);
    TRapport& rapport = m_sousRapport->creerRapport();
    // One group over every row, so that the headings print again on each page the rows run over.
    TGroupe& groupe = rapport.ajouterGroupe(nom + QStringLiteral("_Tableau"), QString());
    groupe.cle = [](const TSourceDonnees&, int) { return QString(); };
    groupe.repeterEntete = true;
    TBande& entete = groupe.entete();
    const bool deuxLignes = std::any_of(colonnes.cbegin(), colonnes.cend(), [](const TColonneTableau& c) {
        return c.Titre.contains(QLatin1Char('\n'));
    });
    const Longueur hauteurTitres = HauteurLigneTitre * (deuxLignes ? 2 : 1);
    const Longueur hautTitres = surTitre.isEmpty() ? 0 : HauteurLigneTitre;
    Longueur largeur = 0;
    for (const TColonneTableau& colonne : colonnes)
        largeur += colonne.Largeur;
    if (!surTitre.isEmpty()) {
        auto* dessus = EtiquetteControles(entete, QStringLiteral("ppLSurTitre") + nom.mid(2), GaucheSection,
                                          0, largeur, true, Qt::AlignCenter);
        dessus->texte = surTitre;
    }
    entete.hauteur = hautTitres + hauteurTitres + mm(1.5);
    TBande& detail = rapport.detail();
    detail.hauteur = hauteurLigne;
    Longueur gauche = GaucheSection;
    int couvertes = 0; // columns still under the heading of a column before them
    for (qsizetype i = 0; i < colonnes.size(); ++i) {
        const TColonneTableau& colonne = colonnes.at(i);
        if (couvertes == 0) {
            Longueur largeurTitre = 0;
            for (qsizetype j = i; j < std::min(colonnes.size(), i + colonne.Portee); ++j)
                largeurTitre += colonnes.at(j).Largeur;
            auto* titre = entete.ajouter<TMemo>(QStringLiteral("ppLTitre") + colonne.Champ, gauche,
                                                hautTitres, largeurTitre, hauteurTitres, colonne.Titre);
            titre->police = PoliceControles(true);
            titre->alignement = Qt::AlignCenter;
            couvertes = std::max(colonne.Portee, 1);
        }
        --couvertes;
        auto* cellule = detail.ajouter<TTexteDonnee>(QStringLiteral("ppDB") + colonne.Champ, gauche + mm(1),
                                                     0, colonne.Largeur - mm(2), colonne.Champ);
        cellule->police = PoliceControles();
        cellule->alignement = colonne.Droite ? Qt::AlignRight : Qt::AlignLeft;
        gauche += colonne.Largeur;
    }
    // A rule under the headings and one closing the rows, across the columns.
    entete.ajouter<TTrait>(nom + QStringLiteral("_Trait"), GaucheSection,
                           hautTitres + hauteurTitres + mm(0.5), largeur, mm(1), TTrait::Position::Haut);
    TBande& sommaire = rapport.sommaire();
    sommaire.hauteur = hauteurSommaire;
    sommaire.ajouter<TTrait>(nom + QStringLiteral("_Fin"), GaucheSection, 0, largeur, mm(1),
                             TTrait::Position::Haut);
    m_etat = EtiquetteControles(sommaire, nomEtat, GaucheSection, mm(2), 0, true);
}

void TTableauControle::Afficher(int lignes, std::function<QVariant(int, const QString&)> lecteur,
                                const QString& etat) const {
    m_sousRapport->visible = true;
    m_etat->texte = etat;
    m_sousRapport->rapport()->definirSource(std::make_shared<TSourceCode>(
        lignes, [lignes, lecteur = std::move(lecteur)](int ligne, const QString& champ) -> QVariant {
            if (ligne < 0 || ligne >= lignes)
                return QString();
            return lecteur(ligne, champ);
        }));
}
