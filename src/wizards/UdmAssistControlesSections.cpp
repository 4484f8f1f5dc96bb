/*
 * Lays out the result blocks of a report section: a pair of frames with rows of captions and
 * amounts, or a table, each accompanied by a status text. Elements are created once, then each
 * display only changes their texts, visibility, heights and positions. A pair of frames shares one
 * tag, positive for the normal frame and negative for the anomaly frame, which lets the module
 * show one and hide the other. Heights depend on the number of rows filled, so positions are
 * worked out after filling.
 */
#include "UdmAssistControlesSections.h"

#include "UUtils.h"

#include <algorithm>

namespace {

// Rows of a quarter inch: a frame of three rows is 0.8125 inch high, one of four 1.0625 inch.
const Longueur HauteurRangee = pouces(0.25);
const Longueur MargeCadre = pouces(0.03125);

// The margin counts above and below the rows. The minimum of one row keeps an empty frame at
// 0.3125 inch instead of collapsing it to its margins.
Longueur HauteurCadre(int rangees) {
    return 2 * MargeCadre + HauteurRangee * std::max(rangees, 1);
}

TCadre ConstruireCadre(TRegion& section, const QString& nom, const TElement* sous) {
    TCadre cadre;
    // Three rows is only a starting height; Remplir sets the real one for the region and its
    // border together.
    cadre.Region = section.ajouter<TRegion>(nom, MargeSection, 0, LargeurCadre, HauteurCadre(3));
    cadre.Forme =
        cadre.Region->ajouter<TForme>(nom + QStringLiteral("_Cadre"), 0, 0, LargeurCadre, HauteurCadre(3));
    for (size_t i = 0; i < cadre.Rangees.size(); ++i) {
        // Tops are relative to the frame, not to the section: the third row (i = 2) starts at
        // 0.03125 + 0.5 = 0.53125 inch.
        const Longueur haut = MargeCadre + HauteurRangee * static_cast<Longueur>(i);
        // "pplLibRegionC1_Ano_1": the frame's name without its "pp".
        const QString suffixe = nom.mid(2) + QLatin1Char('_') + QString::number(i + 1);
        auto& rangee = cadre.Rangees.at(i);
        rangee.Libelle = TexteSection(*cadre.Region, QStringLiteral("pplLib") + suffixe, GaucheLibelleCadre,
                                      haut, LargeurLibelleCadre);
        rangee.DeuxPoints = TexteSection(*cadre.Region, QStringLiteral("pplDeuxPoints") + suffixe,
                                         GaucheDeuxPointsCadre, haut);
        rangee.DeuxPoints->texte = QStringLiteral(" : ");
        rangee.Montant = TexteSection(*cadre.Region, QStringLiteral("pplMnt") + suffixe, GaucheMontantCadre,
                                      haut, LargeurMontantCadre, false, Qt::AlignRight);
    }
    // The cast only satisfies the type of the field; nothing here modifies the element the frame
    // is placed under.
    cadre.Region->sous = const_cast<TElement*>(sous);
    return cadre;
}

} // namespace

// ---- Frames of amount rows ----------------------------------------------------------------------------

void TCadre::Remplir(const QList<std::pair<QString, ::Montant>>& lignes) const {
    // Goes through the rows of the frame rather than the lines received, so that rows left from a
    // longer previous display are hidden. Lines beyond the last row are not shown.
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
    // Two lines give 0.0625 + 0.5 = 0.5625 inch; no line still gives the height of one row, and
    // more than four give that of four.
    Region->hauteur = HauteurCadre(static_cast<int>(std::clamp<qsizetype>(lignes.size(), 1, 4)));
    Forme->hauteur = Region->hauteur;
}

TSectionCadres TSectionCadres::Construire(TdmAssistControles& module, int numero, const QString& nomOk,
                                          const QString& nomAnomalie, const QString& nomEtat, int tag) {
    TRegion& region = module.Region(numero);
    TMemo& titre = module.TitreRegion(numero);
    TSectionCadres section;
    // The tag must not be zero: its opposite would be the same number, and both frames would fall
    // into one group.
    section.Tag = tag;
    section.Ok = ConstruireCadre(region, nomOk, &titre);
    // Only this top is fixed at construction, from the title. Those of the anomaly frame and of
    // the text depend on heights that change, so Afficher and AfficherEtat set them again each
    // time.
    section.Ok.Region->haut = titre.haut + titre.hauteur + EcartTitreSection;
    // The anomaly frame takes the place of the no-anomaly frame, which is hidden when it shows.
    section.Anomalie = ConstruireCadre(region, nomAnomalie, section.Ok.Region);
    section.Etat = TexteSection(region, nomEtat, MargeSection, 0, 0, true);
    section.Etat->sous = section.Anomalie.Region;
    module.Etiqueter(section.Ok.Region, tag);
    module.Etiqueter(section.Anomalie.Region, -tag);
    return section;
}

void TSectionCadres::Afficher(TdmAssistControles& module, bool anomalie,
                              const QList<std::pair<QString, ::Montant>>& lignes, const QString& etat) const {
    // The two calls take opposite conditions, so one group is shown and the other hidden. Only the
    // shown frame is then filled; the hidden one keeps its former rows and height.
    module.AfficherGroupe(Tag, !anomalie);
    module.AfficherGroupe(-Tag, anomalie);
    (anomalie ? Anomalie : Ok).Remplir(lignes);
    // Each element keeps its place below the one before it, whatever their heights.
    Anomalie.Region->haut = Ok.Region->haut + Ok.Region->hauteur;
    // Uses the anomaly frame's top just computed and the height set by Remplir, so neither step
    // can move below this one.
    Etat->haut = Anomalie.Region->haut + Anomalie.Region->hauteur + EcartEtatSection;
    Etat->texte = etat;
}

// For a result with no amounts to show: both frames are hidden but not emptied, and the next
// Afficher refills the one it shows.
void TSectionCadres::AfficherEtat(TdmAssistControles& module, const QString& etat) const {
    module.AfficherGroupe(Tag, false);
    module.AfficherGroupe(-Tag, false);
    Anomalie.Region->haut = Ok.Region->haut + Ok.Region->hauteur;
    // No gap below the hidden frames: the text stands where they would, as the sections' texts under
    // their title do.
    Etat->haut = Anomalie.Region->haut + Anomalie.Region->hauteur;
    Etat->texte = etat;
}

// ---- Tables ---------------------------------------------------------------------------------------------

TTableauEtat::TTableauEtat(TRegion& region, const TElement* sous, const QString& nom,
                           const QList<TColonneSection>& colonnes, const QString& nomEtat,
                           const QString& texteAuDessus)
    : m_tableau(region, sous, nom, colonnes, {}, texteAuDessus) {
    TBande& sommaire = m_tableau.Sommaire();
    // The text belongs to the table's summary band and not to the region. The band is about 10 mm
    // high and the text starts 2 mm down, which leaves some 8 mm for it.
    sommaire.hauteur = pouces(0.3958);
    m_etat = TexteSection(sommaire, nomEtat, MargeSection, mm(2), 0, true);
}

// The reader is received by value and moved on to the table, so it must not be used again after
// that call.
void TTableauEtat::Afficher(int lignes, TTableauSection::TLecteur lecteur, const QString& etat) const {
    m_etat->texte = etat;
    m_tableau.Afficher(lignes, std::move(lecteur));
}
