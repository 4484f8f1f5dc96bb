/*
 * Lays out the printed statement that develops an account's balance and supplies its field values
 * from m_edition. ConstruireRapport creates the bands and hooks callbacks onto them; at print time
 * those callbacks copy the current reference number into the group's head and total line and keep
 * the page foot informed of what was printed. The running sum m_somme is shared: the detail band
 * adds each line to it, the group's foot shows it and then clears it for the next reference
 * account.
 */
#include "UdmEtatDevSoldeCompteTitre.h"

#include "UUtils.h"

using namespace UdmEtatDevSoldeCompteTitre;

namespace {

// The table, from the band's left edge: nature and series, count, unit value, amount.
const Longueur XNature = mm(30);
// Each position is the right edge of one column and the left edge of the next, so moving one
// changes two widths: the count column runs from 150 to 185, which is 35 mm.
const Longueur XNombre = mm(150);
const Longueur XValeur = mm(185);
const Longueur XMontant = mm(220);
const Longueur XFin = mm(260);
// Kept free on both sides of a data cell: of the 35 mm of the count column, 32 are left for the
// text.
const Longueur Marge = mm(1.5);

const Longueur HauteurTitreGroupe = mm(14);
const Longueur HauteurEnteteTableau = mm(11);
const Longueur HauteurLigne = mm(5.5);
const Longueur HauteurTotal = mm(7);

// Draws the vertical rules as zero-width lines, numbered from 1 after the prefix. Head and detail
// both use it, so their rules still meet when a column edge moves.
void Colonnes(TConteneurElements& conteneur, const QString& prefixe, Longueur haut, Longueur hauteur) {
    int n = 0;
    for (const Longueur x : {XNature, XNombre, XValeur, XMontant, XFin})
        conteneur.ajouter<TTrait>(prefixe + QString::number(++n), x, haut, 0, hauteur,
                                  TTrait::Position::Gauche);
}

} // namespace

void TdmEtatDevSoldeCompteTitre::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 19");
    rapport.legendeApercu = QStringLiteral("Etat développement comptes valeurs inactives");
    ppmTitre->police = Police(12, true);
    // Starting from zero here keeps a print that stopped in the middle of a group from leaving its
    // partial sum to the next one.
    rapport.avantImpression = [this] {
        pprDocumentBeforePrint();
        m_piedPage.Reinitialiser();
        m_somme = Montant();
    };
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        pplNumPage->texte = QString::number(etat.numeroPageAbsolu());
    };

    // One reference account a page; its head prints again on its next pages.
    TGroupe& groupe = rapport.ajouterGroupe(QStringLiteral("ppGroupReference"), QStringLiteral("NUM_REF"));
    groupe.nouvellePage = true;
    groupe.repeterEntete = true;
    TBande& entete = groupe.entete();
    // 25 mm in all: 14 for the title line, then 11 for the framed column heads, which is why the
    // frame and its rules start at HauteurTitreGroupe.
    entete.hauteur = HauteurTitreGroupe + HauteurEnteteTableau;
    Etiquette(entete, QStringLiteral("pplEtat"), XNature, mm(3),
              QStringLiteral("ETAT DE DEVELOPPEMENT DU SOLDE DU COMPTE"), mm(105), Police(11, true),
              Qt::AlignLeft);
    // Empty until the head's callback fills it. It starts at 136 mm, just after the title's end at
    // 135, and ends at 161, where the date label begins.
    m_numeroReference = Etiquette(entete, QStringLiteral("ppDBNumRef"), XNature + mm(106), mm(3), {}, mm(25),
                                  Police(11, true), Qt::AlignLeft);
    m_dateEtat = Etiquette(entete, QStringLiteral("pplDateEtat"), XNature + mm(131), mm(3), {}, mm(60),
                           Police(11, true), Qt::AlignLeft);
    entete.ajouter<TForme>(QStringLiteral("ppsCadreEntete"), XNature, HauteurTitreGroupe, XFin - XNature,
                           HauteurEnteteTableau);
    Colonnes(entete, QStringLiteral("ppLigneEntete"), HauteurTitreGroupe, HauteurEnteteTableau);
    // The height given counts from the top of the framed heads, not of the band: 1.5 and 5.5 mm
    // for a head on two lines, 3.5 for one on a single line.
    const auto titre = [&entete](const char* nom, Longueur gauche, Longueur droite, Longueur haut,
                                 const QString& texte) {
        Etiquette(entete, QString::fromLatin1(nom), gauche, HauteurTitreGroupe + haut, texte, droite - gauche,
                  Police(9, true), Qt::AlignHCenter);
    };
    titre("pplNature1", XNature, XNombre, mm(1.5), QStringLiteral("Nature des tickets et"));
    titre("pplNature2", XNature, XNombre, mm(5.5), QStringLiteral("numéro des séries en stock"));
    titre("pplNombre1", XNombre, XValeur, mm(1.5), QStringLiteral("Nombre de tickets"));
    titre("pplNombre2", XNombre, XValeur, mm(5.5), QStringLiteral("en stock"));
    titre("pplValeur1", XValeur, XMontant, mm(1.5), QStringLiteral("Valeur"));
    titre("pplValeur2", XValeur, XMontant, mm(5.5), QStringLiteral("unitaire"));
    titre("pplMontant", XMontant, XFin, mm(3.5), QStringLiteral("Montant"));
    // The total's label is created further down, with the foot; using it here works because the
    // callback runs at printing, when the whole layout exists.
    entete.avantImpression = [this](const TEtatImpression& etat) {
        m_numeroReference->texte = etat.valeur(QStringLiteral("NUM_REF")).toString();
        m_totalNumero->texte = m_numeroReference->texte;
    };
    entete.apresImpression = [this](const TEtatImpression&) { m_piedPage.ApresLigne(); };

    TBande& detail = rapport.detail();
    detail.hauteur = HauteurLigne;
    Colonnes(detail, QStringLiteral("ppLigneDetail"), 0, HauteurLigne);
    // Returns the text so that the caller can go on setting it, as the two amount columns do with
    // their montant flag.
    const auto donnee = [&detail](const char* nom, Longueur gauche, Longueur droite, const char* champ,
                                  Qt::Alignment alignement) {
        auto* texte = detail.ajouter<TTexteDonnee>(QString::fromLatin1(nom), gauche + Marge, mm(1),
                                                   droite - gauche - 2 * Marge, QString::fromLatin1(champ));
        texte->police = Police(9);
        texte->alignement = alignement;
        return texte;
    };
    donnee("ppDBNature", XNature, XNombre, "NATURE", Qt::AlignLeft);
    donnee("ppDBNombre", XNombre, XValeur, "NOMBRE", Qt::AlignRight);
    donnee("ppDBValeur", XValeur, XMontant, "VALEUR_UNITAIRE", Qt::AlignRight)->montant = true;
    donnee("ppDBMontant", XMontant, XFin, "MONTANT", Qt::AlignRight)->montant = true;
    // The record number is used as an index into m_edition; value() gives a default line for an
    // index outside the list, so no bounds check is needed.
    detail.avantImpression = [this](const TEtatImpression& etat) {
        // The total adds the amounts as the lines show them.
        m_somme += TexteEnMontant(FormaterMontant(m_edition.value(etat.enregistrement()).Montant_));
    };
    detail.apresImpression = [this](const TEtatImpression&) { m_piedPage.ApresLigne(); };

    TBande& pied = groupe.pied();
    pied.hauteur = HauteurTotal;
    pied.ajouter<TForme>(QStringLiteral("ppsCadreTotal"), XNature, 0, XFin - XNature, HauteurTotal);
    pied.ajouter<TTrait>(QStringLiteral("ppLigneTotal"), XMontant, 0, 0, HauteurTotal,
                         TTrait::Position::Gauche);
    Etiquette(pied, QStringLiteral("pplTotal"), XNature + Marge, mm(1.5),
              QStringLiteral("Total égal au solde débiteur du compte"), mm(90), Police(9, true),
              Qt::AlignLeft);
    m_totalNumero = Etiquette(pied, QStringLiteral("ppDBTotalNumRef"), XNature + mm(70), mm(1.5), {}, mm(25),
                              Police(9, true), Qt::AlignLeft);
    m_total = Etiquette(pied, QStringLiteral("ppDBTotal"), XMontant + Marge, mm(1.5), {},
                        XFin - XMontant - 2 * Marge, Police(9, true), Qt::AlignRight);
    pied.avantImpression = [this](const TEtatImpression&) { m_total->texte = FormaterMontant(m_somme); };
    // Cleared only after the foot is printed, since its own callback before printing still reads
    // the sum.
    pied.apresImpression = [this](const TEtatImpression&) {
        m_piedPage.ApresTotaux();
        m_somme = Montant();
    };
    // The page foot takes the table's left edge and width: 260 - 30 = 230 mm.
    m_piedPage.Installer(rapport, XNature, XFin - XNature);
}

// The names tested here must match the fields given to the group and the data texts above: an
// unknown name, like an index out of range, gives an invalid QVariant and no error. The name is
// put in upper case first, so its case does not matter.
QVariant TdmEtatDevSoldeCompteTitre::ppJitEditionGetFieldValue(int index, const QString& champ) const {
    if (index < 0 || index >= m_edition.size())
        return QVariant();
    const TLigneEdition& ligne = m_edition.at(index);
    const QString nom = champ.toUpper();
    if (nom == QLatin1String("NUM_REF"))
        return ligne.NumeroReference;
    if (nom == QLatin1String("NATURE"))
        return ligne.Nature;
    if (nom == QLatin1String("NOMBRE"))
        return ligne.Nombre;
    if (nom == QLatin1String("VALEUR_UNITAIRE"))
        return ligne.ValeurUnitaire.versSql();
    if (nom == QLatin1String("MONTANT"))
        return ligne.Montant_.versSql();
    return QVariant();
}
