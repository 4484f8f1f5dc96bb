/*
 * Lays out the result statement as a landscape banded report and fills the parts that depend on
 * the page being printed. ConstruireRapport nests three groups (page, family, type); plain fields
 * are read by name through the source that LierPipeline installs, while labels and totals are
 * written by callbacks just before their band prints. Those callbacks find their row with
 * LigneCourante and look up totals in m_familles and m_totauxPages, so both must be filled before
 * printing. The page header's callback also records in m_pageProduits which side is listed, and
 * the footer's callback relies on it.
 */
#include "UdmCompteResultat.h"

#include "UGlobals.h"
#include "UUtils.h"

#include <memory>

using namespace UdmCompteResultat;

namespace {

// Columns of the table, from the band's left edge: the labels (families, types, sub-types further in),
// then the four amounts: the year's and the previous year's of each line, and the partial totals of
// both years (families, pages, result and self-financing capacity).
const Longueur XFamille = mm(2);
const Longueur XType = mm(6);
const Longueur XSousType = mm(12);
const Longueur XMontantN = mm(138);
const Longueur XRappelN1 = mm(174);
const Longueur XTotalN = mm(210);
const Longueur XTotalN1 = mm(246);
// Amount columns start 36 mm apart and are 34 mm wide, which leaves a 2 mm gap: the first ends at
// 138 + 34 = 172 and the next starts at 174. The last ends at 280, inside the 284 mm table.
const Longueur LargeurMontant = mm(34);
const Longueur LargeurTableau = mm(284);

const Longueur HauteurEnteteTableau = mm(13);
const Longueur HauteurFamille = mm(5.5);
const Longueur HauteurLigne = mm(4.4);
const Longueur HauteurTotalFamille = mm(5.5);
// Must hold three lines, the last starting at 12.5 mm. ConstruireTotaux also subtracts this height
// to place the block on the page, so changing it moves the block as well.
const Longueur HauteurTotalPage = mm(18);
const Longueur HauteurPied = mm(15);

// The labels of the totals and of the notes end with dots up to a given length.
QString Pointilles(const QString& texte, int longueur) {
    // The length counts characters, not millimetres, so labels padded to the same length can still
    // differ in printed width. A text already longer than the length comes back whole, without
    // dots.
    return texte.leftJustified(longueur, u'.');
}

// The family total's label, by the family's place on its page; the cycle restarts after the third.
QString LibelleTotalFamille(bool produits, int rang) {
    static const QString Charges[] = {Pointilles(QStringLiteral("TOTAL CHARGES D'EXPLOITATION "), 100),
                                      Pointilles(QStringLiteral("TOTAL CHARGES FINANCIERES "), 102),
                                      Pointilles(QStringLiteral("TOTAL CHARGES EXCEPTIONNELLES "), 95)};
    static const QString Produits[] = {Pointilles(QStringLiteral("TOTAL PRODUITS D'EXPLOITATION "), 100),
                                       Pointilles(QStringLiteral("TOTAL PRODUITS FINANCIERS "), 104),
                                       Pointilles(QStringLiteral("TOTAL PRODUITS EXCEPTIONNELS "), 98)};
    // Rank 0 picks the first label, 1 the second, 2 the third, and 3 gives 3 % 3 = 0, the first
    // again. The rank must not be negative, because % would then yield a negative index.
    return (produits ? Produits : Charges)[rang % 3];
}

// A zero amount prints as a blank rather than as a figure. The totals block depends on this: it
// passes a zero Montant to leave a cell empty.
QString Texte(const Montant& montant) {
    return montant.estNul() ? QString() : FormaterMontant(montant);
}

// The elements of one band, in one font unless told otherwise.
class TPlacement {
public:
    // Keeps a reference to the band, so a placement must not outlive it. The elements it creates
    // belong to the band's layout and stay usable after the placement is gone, which is why
    // callbacks can hold on to the returned pointers.
    TPlacement(TConteneurElements& bande, double taille, bool gras = false) : m_bande(bande) {
        m_police.taille = taille;
        m_police.gras = gras;
    }

    TEtiquette* Etiquette(const QString& nom, Longueur gauche, Longueur haut, const QString& texte = {},
                          Longueur largeur = 0, Qt::Alignment alignement = Qt::AlignLeft) const {
        auto* etiquette = m_bande.ajouter<TEtiquette>(nom, gauche, haut, texte, largeur);
        etiquette->police = m_police;
        etiquette->alignement = alignement;
        return etiquette;
    }
    // Created without text, for a callback to fill at print time. Inside this class the method's
    // name hides the type Montant, so an unqualified Montant here means the method.
    TEtiquette* Montant(const QString& nom, Longueur gauche, Longueur haut) const {
        return Etiquette(nom, gauche, haut, {}, LargeurMontant, Qt::AlignRight);
    }
    // Bound to a field name, so the report's source supplies its value for each row and no
    // callback is needed.
    TTexteDonnee* Champ(const QString& nom, Longueur gauche, Longueur haut, Longueur largeur,
                        const QString& champ, Qt::Alignment alignement = Qt::AlignLeft) const {
        auto* donnee = m_bande.ajouter<TTexteDonnee>(nom, gauche, haut, largeur, champ);
        donnee->police = m_police;
        donnee->alignement = alignement;
        return donnee;
    }
    void Regle(const QString& nom, Longueur haut) const {
        m_bande.ajouter<TTrait>(nom, 0, haut, LargeurTableau, 0);
    }

private:
    TConteneurElements& m_bande;
    TPolice m_police;
};

} // namespace

// ---- Layout of the document -----------------------------------------------------------------------------

void TdmCompteResultat::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 6");
    rapport.legendeApercu = QStringLiteral("Compte de résultat");
    rapport.format.orientation = QPageLayout::Landscape;
    ppmTitre->police.taille = 12;
    ppmTitre->police.gras = true;
    // Each page says which side it lists, and its number.
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        ppBandeEnteteYBeforePrint(etat);
    };
    // The order matters: the first call adds the page group, the second nests the family and type
    // groups inside it, and the third takes the first group to be the page group.
    ConstruireEnteteTableau();
    ConstruireLignes();
    ConstruireTotaux();
    ConstruirePied();
}

void TdmCompteResultat::ConstruireEnteteTableau() {
    // A change of TYPE_PAGE starts a new page, but the titles and totals are chosen from the row's
    // Sens. Rows sharing a TYPE_PAGE must therefore share a Sens and stand next to each other.
    TGroupe& page = pprDocument.ajouterGroupe(QStringLiteral("ppGroup1"), QStringLiteral("TYPE_PAGE"));
    page.nouvellePage = true;
    page.repeterEntete = true;
    TBande& entete = page.entete();
    entete.hauteur = HauteurEnteteTableau;
    entete.ajouter<TForme>(QStringLiteral("ppsCadreEntete"), 0, mm(1), LargeurTableau, mm(10));
    TEtiquette* colonne =
        TPlacement(entete, 12, true).Etiquette(QStringLiteral("pplColonne"), XFamille, mm(3.5));
    const struct {
        const char* nom;
        Longueur gauche;
        const char* texte;
    } colonnes[] = {{"pplLibMontantN", XMontantN, "MONTANT N"},
                    {"pplLibRappelN1", XRappelN1, "RAPPEL N-1"},
                    {"pplLibTotalN", XTotalN, "TOTAUX PARTIELS N"},
                    {"pplLibTotalN1", XTotalN1, "TOTAUX PARTIELS N-1"}};
    for (const auto& c : colonnes) {
        // On two lines should a title not fit on one.
        auto* titre = entete.ajouter<TMemo>(QString::fromLatin1(c.nom), c.gauche, mm(4.2), LargeurMontant,
                                            mm(6), QString::fromUtf8(c.texte));
        titre->police.taille = 8.5;
        titre->police.gras = true;
        titre->alignement = Qt::AlignHCenter;
        // mid(6) drops the "pplLib" prefix, so "pplLibMontantN" gives "ppLigneMontantN"; names in
        // the table need that six-character prefix. The vertical rule stands 1 mm left of its
        // column, in the middle of the gap between two amounts.
        entete.ajouter<TTrait>(QStringLiteral("ppLigne") + QString::fromLatin1(c.nom).mid(6),
                               c.gauche - mm(1), mm(1), 0, mm(10), TTrait::Position::Gauche);
    }
    // The heading is chosen at print time because one band serves both sides. Without a current
    // row the label keeps its last text.
    entete.avantImpression = [this, colonne](const TEtatImpression& etat) {
        if (const TDonneesReportCptRes* ligne = LigneCourante(etat))
            colonne->texte =
                ligne->Sens == QLatin1String("2") ? QStringLiteral("PRODUITS") : QStringLiteral("CHARGES");
    };
}

void TdmCompteResultat::ConstruireLignes() {
    TGroupe& famille = pprDocument.ajouterGroupe(QStringLiteral("ppGroup2"), QStringLiteral("ID_FAMILLE"));
    TBande& enteteFamille = famille.entete();
    enteteFamille.hauteur = HauteurFamille;
    TPlacement(enteteFamille, 9.5, true)
        .Champ(QStringLiteral("ppDBLibFamille"), XFamille, mm(1.2), XMontantN - XFamille,
               QStringLiteral("LIB_FAMILLE"));

    // The type's line and the sub-type's: the label, then the year's and the previous year's amounts.
    const auto ligneMontants = [](TBande& bande, Longueur gauche, const QString& nom) {
        bande.hauteur = HauteurLigne;
        const TPlacement place(bande, 9);
        // Field names are derived from the element name: "SousType" reads LIB_SOUSTYPE,
        // MNT_SOUSTYPE and MNT_SOUSTYPEN1. Renaming an element here therefore changes the fields
        // asked of ppJITCptResultatGetFieldValue.
        const QString champ = nom.toUpper();
        place.Champ(QStringLiteral("ppDBLib") + nom, gauche, mm(0.6), XMontantN - gauche - mm(2),
                    QStringLiteral("LIB_") + champ);
        place.Champ(QStringLiteral("ppDBMnt") + nom, XMontantN, mm(0.6), LargeurMontant,
                    QStringLiteral("MNT_") + champ, Qt::AlignRight);
        place.Champ(QStringLiteral("ppDBMnt") + nom + QStringLiteral("N1"), XRappelN1, mm(0.6),
                    LargeurMontant, QStringLiteral("MNT_") + champ + QStringLiteral("N1"), Qt::AlignRight);
    };
    TGroupe& type = pprDocument.ajouterGroupe(QStringLiteral("ppGroup3"), QStringLiteral("ID_TYPE"));
    // The type's own line is this group's header and its sub-types are the detail rows, so keeping
    // the group together avoids parting a type from its sub-types.
    type.garderEnsemble = true;
    ligneMontants(type.entete(), XType, QStringLiteral("Type"));
    TBande& ligneSousType = pprDocument.detail();
    ligneMontants(ligneSousType, XSousType, QStringLiteral("SousType"));
    ligneSousType.avantImpression = [this, &ligneSousType](const TEtatImpression& etat) {
        const TDonneesReportCptRes* ligne = LigneCourante(etat);
        // A type without sub-types still has a row, which feeds the type's header; its empty
        // detail line is hidden. The flag is set on each row, both ways, since the same band
        // prints them all.
        ligneSousType.visible = ligne && !ligne->LibelleSousType.isEmpty();
    };

    // The reference famille is used again here after the type group was added, so adding a group
    // must not move the existing ones.
    TBande& totalFamille = famille.pied();
    totalFamille.hauteur = HauteurTotalFamille;
    const TPlacement total(totalFamille, 9, true);
    TEtiquette* libelle = total.Etiquette(QStringLiteral("pplLibTotalFamille"), XType, mm(1.2));
    TEtiquette* totalN = total.Montant(QStringLiteral("pplTotalFamilleN"), XTotalN, mm(1.2));
    TEtiquette* totalN1 = total.Montant(QStringLiteral("pplTotalFamilleN1"), XTotalN1, mm(1.2));
    totalFamille.avantImpression = [this, libelle, totalN, totalN1](const TEtatImpression& etat) {
        const TDonneesReportCptRes* ligne = LigneCourante(etat);
        if (!ligne)
            return;
        // The key pairs the side with the family, so one family identifier can carry separate
        // totals for charges and products. The footer must still see a row of the family it
        // closes.
        const TFamille totaux = m_familles.value({ligne->Sens, ligne->FamilleResultatId});
        // The label follows the rank and not the family's own name: rank 1 on the products side
        // gives "TOTAL PRODUITS FINANCIERS".
        libelle->texte = LibelleTotalFamille(ligne->Sens == QLatin1String("2"), totaux.Rang);
        totalN->texte = Texte(totaux.Totaux.N);
        totalN1->texte = Texte(totaux.Totaux.N1);
    };
}

void TdmCompteResultat::ConstruireTotaux() {
    // Relies on ConstruireEnteteTableau having run: the front group is the page group, and its
    // footer prints once the last family of that side is closed.
    TBande& bloc = pprDocument.groupes().front()->pied();
    bloc.hauteur = HauteurTotalPage;
    const TPlacement place(bloc, 9, true);
    place.Regle(QStringLiteral("ppLigneTotalPage1"), mm(0.5));
    place.Regle(QStringLiteral("ppLigneTotalPage2"), mm(1.2));
    const Longueur hauts[] = {mm(2.5), mm(7.5), mm(12.5)};
    // Runs parallel to hauts, and the callback uses the same indexes: 0 for the page total, 1 for
    // the result, 2 for the capacity.
    const QString noms[] = {QStringLiteral("TotalPage"), QStringLiteral("Resultat"), QStringLiteral("Caf")};
    struct TLigneBloc {
        TEtiquette* Libelle;
        TEtiquette* N;
        TEtiquette* N1;
    };
    std::vector<TLigneBloc> lignes;
    for (int i = 0; i < 3; ++i) {
        lignes.push_back(
            {place.Etiquette(QStringLiteral("pplLib") + noms[i], XFamille, hauts[i]),
             place.Montant(QStringLiteral("ppl") + noms[i] + QStringLiteral("N"), XTotalN, hauts[i]),
             place.Montant(QStringLiteral("ppl") + noms[i] + QStringLiteral("N1"), XTotalN1, hauts[i])});
    }
    // The vector of label pointers is copied into the callback, since the local one is gone by the
    // time the band prints.
    bloc.avantImpression = [this, &bloc, lignes](const TEtatImpression& etat) {
        const TDonneesReportCptRes* ligne = LigneCourante(etat);
        if (!ligne)
            return;
        const bool produits = ligne->Sens == QLatin1String("2");
        const TTotaux totaux = m_totauxPages.value(ligne->Sens);
        lignes[0].Libelle->texte = produits ? Pointilles(QStringLiteral("TOTAL GENERAL DES PRODUITS "), 100)
                                            : Pointilles(QStringLiteral("TOTAL GENERAL DES CHARGES "), 100);
        lignes[0].N->texte = Texte(totaux.N);
        lignes[0].N1->texte = Texte(totaux.N1);
        // A surplus on the charges page, a deficit on the products page, as a positive amount.
        const auto montant = [produits](const Montant& valeur) {
            // With a result of 500, the charges page shows 500 and the products page a blank; with
            // -500 the charges page is blank and the products page shows 500. Zero is blank on
            // both.
            return produits ? Texte(valeur.estNegatif() ? -valeur : Montant())
                            : Texte(valeur > Montant() ? valeur : Montant());
        };
        lignes[1].Libelle->texte = produits
                                       ? Pointilles(QStringLiteral("RESULTAT DE L'EXERCICE (DEFICIT) "), 100)
                                       : Pointilles(QStringLiteral("RESULTAT DE L'EXERCICE (EXCEDENT) "), 95);
        lignes[1].N->texte = montant(m_resultatN);
        lignes[1].N1->texte = montant(m_resultatN1);
        // The year's capacity is not shown when the year's amounts are not computed.
        lignes[2].Libelle->texte =
            produits ? Pointilles(QStringLiteral("IAF "), 129) : Pointilles(QStringLiteral("CAF "), 128);
        lignes[2].N->texte = m_mode == TModeSolde::RG2 ? QString() : montant(m_cafN);
        // The previous year's capacity is shown in RG2 mode too; that mode blanks just the current
        // year's cell.
        lignes[2].N1->texte = montant(m_cafN1);
        // At the foot of the page, above the notes.
        const TFormatPage& format = pprDocument.format;
        // Measured from the top of the paper so that the block ends where the page footer begins.
        // With 210 mm paper and a 10 mm bottom margin: 210 - 10 - 15 - 18 = 167 mm.
        bloc.positionImpression =
            format.hauteurPapier() - format.margeBas - pprDocument.piedPage().hauteur - HauteurTotalPage;
    };
}

void TdmCompteResultat::ConstruirePied() {
    TBande& pied = pprDocument.piedPage();
    pied.hauteur = HauteurPied;
    // The notes are wanted on the last page as well, which is the products page when both sides
    // are printed in that order.
    pied.pasSurDernierePage = false;
    const TPlacement place(pied, 8);
    TEtiquette* renvoi = place.Etiquette(QStringLiteral("pplRenvoi"), XFamille, mm(1));
    const QList<TEtiquette*> note = {
        place.Etiquette(QStringLiteral("pplYComprisTitre"), XFamille, mm(4.5),
                        QStringLiteral("* Y compris :")),
        place.Etiquette(QStringLiteral("pplCreditBailMobilier"), XSousType, mm(8),
                        Pointilles(QStringLiteral("- redevances de crédit-bail mobilier "), 100)),
        place.Etiquette(QStringLiteral("pplCreditBailImmobilier"), XSousType, mm(11.5),
                        Pointilles(QStringLiteral("- redevances de crédit-bail immobilier "), 100)),
    };
    // Takes the side from m_pageProduits rather than from a row, so the page header's callback
    // must have run first for the same page.
    pied.avantImpression = [this, renvoi, note](const TEtatImpression&) {
        renvoi->texte =
            m_pageProduits
                ? Pointilles(QStringLiteral("(1) Dont produits afférents à des exercices antérieurs "), 192)
                : Pointilles(QStringLiteral("(1) Dont charges afférentes à des exercices antérieurs "), 191);
        // The leasing notes concern charges, so they disappear on products pages, and on charges
        // pages too when CodeReseau is 0. Visibility is reset for each page because the labels are
        // shared.
        for (TEtiquette* ligne : note)
            ligne->visible = !m_pageProduits && CodeReseau != 0;
    };
}

// ---- Filling it -------------------------------------------------------------------------------------------

void TdmCompteResultat::LierPipeline() {
    // The CAF row appended afterwards is never printed.
    pprDocument.definirSource(std::make_shared<TSourceCode>(
        static_cast<int>(m_lignes.size()),
        [this](int index, const QString& champ) { return ppJITCptResultatGetFieldValue(index, champ); }));
}

// Gives null when the report has no valid record, and callers must test for it. The pointer leads
// into m_lignes, so it holds only until that list changes.
const TDonneesReportCptRes* TdmCompteResultat::LigneCourante(const TEtatImpression& etat) const {
    const int index = etat.enregistrement();
    return index >= 0 && index < m_lignes.size() ? &m_lignes.at(index) : nullptr;
}

// Runs before the page's other bands need m_pageProduits. A page without a current row counts as a
// charges page.
void TdmCompteResultat::ppBandeEnteteYBeforePrint(const TEtatImpression& etat) {
    const TDonneesReportCptRes* ligne = LigneCourante(etat);
    m_pageProduits = ligne && ligne->Sens == QLatin1String("2");
    ppmTitre->texte = m_pageProduits ? QStringLiteral("COMPTE DE RESULTAT - PRODUITS")
                                     : QStringLiteral("COMPTE DE RESULTAT - CHARGES");
    pplNumPage->texte = QString::number(etat.numeroPage());
}
