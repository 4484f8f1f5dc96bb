/*
 * Lays out the payment order history as a report: one sheet per account, then a recap section
 * placed in the main report's summary. The constructor builds each band once, with callbacks that
 * fill headers, labels and totals while pages are laid out. DefinirSources then hands over the
 * rows and counts each account's distinct orders beforehand, because the account footer only looks
 * that count up. Generer and Imprimer just run the finished report, so the sources have to be set
 * before either. Columns, rules and titles share the same edge constants, which keeps them
 * aligned.
 */
#include "EditionOrdresPaiement.h"

#include "UUtils.h"
#include "UdmMain.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// The history's table, from the left margin (A4 portrait: 197 mm between the margins).
const Longueur XDate = mm(0);
// Each constant is a column's left edge and also the right edge of the column before it, so moving
// one resizes two columns. The order column runs from 24 to 46 mm and is 22 mm wide.
const Longueur XOrdre = mm(24);
const Longueur XBordereau = mm(46);
const Longueur XMontant = mm(68);
const Longueur XPieces = mm(103);
const Longueur XReference = mm(127);
const Longueur LargeurTableau = mm(197);

// The recap's table.
const Longueur XRecapCompte = mm(0);
const Longueur XRecapLibelle = mm(24);
const Longueur XRecapMontant = mm(110);
const Longueur XRecapPieces = mm(145);
const Longueur XRecapOrdres = mm(172);

// Left free on both sides of a cell's text, which is why widths below subtract it twice.
const Longueur Marge = mm(1);
const Longueur HauteurLigne = mm(4.8);
const Longueur HautTexte = mm(0.6);
const Longueur HauteurTotal = mm(6);

const TPolice PoliceLigne = Police(8);
const TPolice PoliceTotal = Police(8, true);

// Serves both as the formatMontant of the two reports and as the first half of MontantAffiche, so
// lines and totals go through the same mask. A null amount gives an empty text, not a zero.
QString TexteMontant(const QVariant& valeur) {
    if (!valeur.isValid() || valeur.isNull())
        return {};
    return FormaterMontant(Montant::depuisSql(valeur));
}

// An amount as a line prints it, read back.
Montant MontantAffiche(const QVariant& valeur) {
    // Going through the text drops whatever the mask doesn't print. With a mask of two decimals,
    // two lines of 10.004 each print 10.00 and add up to 20.00, where the raw sum of 20.008 would
    // print 20.01 and seem wrong to a reader adding the lines.
    return TexteEnMontant(TexteMontant(valeur));
}

// Places a field between two column edges and returns it, so that the caller can still set its
// format or its montant flag.
TTexteDonnee* Donnee(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur droite,
                     const QString& champ, Qt::Alignment alignement, const TPolice& police = PoliceLigne) {
    // For the order column, edges 24 and 46 give a text that starts at 25 mm and is 20 mm wide.
    auto* donnee =
        conteneur.ajouter<TTexteDonnee>(nom, gauche + Marge, HautTexte, droite - gauche - 2 * Marge, champ);
    donnee->police = police;
    donnee->alignement = alignement;
    return donnee;
}

// The rules of a row of a table: between its columns and under it.
void Cadre(TConteneurElements& conteneur, const QString& nom, const std::vector<Longueur>& bords,
           Longueur hauteur) {
    // The counter gives every vertical rule its own element name: nom followed by 1, 2, 3 and so
    // on, from left to right.
    int n = 0;
    for (Longueur x : bords)
        conteneur.ajouter<TTrait>(nom + QString::number(++n), x, 0, 0, hauteur, TTrait::Position::Gauche);
    // The bottom rule runs from the first edge to the last, so bords must not be empty and must be
    // in ascending order.
    conteneur.ajouter<TTrait>(nom + QStringLiteral("Bas"), bords.front(), hauteur,
                              bords.back() - bords.front(), 0, TTrait::Position::Haut);
}

// The sum of a field's amounts as the lines print them.
TVariable* SommeAffichee(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur droite,
                         const QString& champ) {
    // A custom calculation is needed because a plain sum of the field would add the stored
    // amounts, not the printed ones.
    auto* somme = conteneur.ajouter<TVariable>(nom, gauche + Marge, HautTexte, droite - gauche - 2 * Marge,
                                               TVariable::Calcul::Personnalise);
    somme->police = PoliceTotal;
    somme->alignement = Qt::AlignRight;
    somme->montant = true;
    // The running total passes from one call to the next as text in a QVariant, which
    // Montant::depuisSql reads back. The field name is captured by value because the callback runs
    // long after this function has returned.
    somme->surCalcul = [champ](const QVariant& total, const TEtatImpression& etat) {
        return QVariant((Montant::depuisSql(total) + MontantAffiche(etat.valeur(champ))).versTexte());
    };
    return somme;
}

// Sums a count, such as attachments or orders, straight from the field: unlike an amount, it has
// no mask to follow.
TVariable* Somme(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur droite,
                 const QString& champ) {
    auto* somme = conteneur.ajouter<TVariable>(nom, gauche + Marge, HautTexte, droite - gauche - 2 * Marge,
                                               TVariable::Calcul::Somme, champ);
    somme->police = PoliceTotal;
    somme->alignement = Qt::AlignHCenter;
    // Montant holds a scaled number, so dividing by Montant::Echelle brings it back to units and
    // the count prints without the money mask.
    somme->format = [](const QVariant& valeur) {
        return QString::number(Montant::depuisSql(valeur).dixMilliemes() / Montant::Echelle);
    };
    return somme;
}

// Seven edges for six columns, the last one closing the table on the right. These lists must stay
// below the edge constants they copy, since namespace-scope variables of a file are initialised in
// the order they are defined.
const std::vector<Longueur> BordsHistorique = {XDate,   XOrdre,     XBordereau,    XMontant,
                                               XPieces, XReference, LargeurTableau};
const std::vector<Longueur> BordsRecap = {XRecapCompte, XRecapLibelle, XRecapMontant,
                                          XRecapPieces, XRecapOrdres,  LargeurTableau};

} // namespace

// The report's name and settings come before the Construire calls because ConstruireRecap copies
// nomDocument from m_rapport. ConstruireRecap also sets m_recap, which DefinirSources
// dereferences.
TEditionOrdresPaiement::TEditionOrdresPaiement() : m_rapport(QStringLiteral("ppRHistoOrdres")) {
    m_rapport.nomDocument = QStringLiteral("VZ-Feuillets bud ordres paiement");
    m_rapport.legendeApercu =
        QStringLiteral("Aperçu avant impression des feuillets budgétaires des ordres de paiement");
    m_rapport.format.orientation = QPageLayout::Portrait;
    m_rapport.apercuMaximise = true;
    m_rapport.formatMontant = &TexteMontant;
    ConstruireEntete();
    ConstruireCompte();
    ConstruireDetail();
    ConstruireRecap();
}

TEditionOrdresPaiement::~TEditionOrdresPaiement() = default;

void TEditionOrdresPaiement::ConstruireEntete() {
    TBande& entete = m_rapport.entete();
    // Remplir moves the title according to the lines the establishment block fills, so the band's
    // height can't be fixed in advance.
    entete.hauteurDynamique = true;
    m_entete = std::make_unique<TEnteteFeuillet>(entete);
    m_entete->Titre()->texte = QStringLiteral("HISTORIQUE DES ORDRES DE PAIEMENT");
    // The callback keeps this, as do others below, so the object must stay at the same address
    // while its report is in use; the class can't be copied for that reason too.
    entete.avantImpression = [this](const TEtatImpression&) { m_entete->Remplir(); };
}

void TEditionOrdresPaiement::ConstruireCompte() {
    TGroupe& compte = m_rapport.ajouterGroupe(QStringLiteral("ppGroup2"), QStringLiteral("COMPTE_CG_ID"));
    compte.nouvellePage = true;
    // A sheet of several pages says on each one whose it is and what its columns are.
    compte.repeterEntete = true;
    TBande& entete = compte.entete();
    entete.hauteur = mm(17);
    auto* libelle = Etiquette(entete, QStringLiteral("ppLCompte_Liaison"), 0, mm(1), {}, LargeurTableau,
                              Police(10, true));
    // The label is created empty and filled at print time from the current row, because the
    // account changes from one sheet to the next.
    entete.avantImpression = [libelle](const TEtatImpression& etat) {
        libelle->texte = QStringLiteral("Compte : ") +
                         etat.valeur(QStringLiteral("NUMERO")).toString().trimmed() + QStringLiteral(" - ") +
                         etat.valeur(QStringLiteral("LIBELLE")).toString().trimmed();
    };
    using R = TTitreColonne::TRang;
    TitresColonnes(
        entete, QStringLiteral("Historique"), mm(7),
        {{"pplTitreDate", QStringLiteral("Date d'édition"), XDate, XOrdre, R::DeuxRangs},
         {"pplTitreOrdre", QStringLiteral("Numéro d'ordre"), XOrdre, XBordereau, R::DeuxRangs},
         {"pplTitreBordereau", QStringLiteral("Numéro de\nbordereau"), XBordereau, XMontant, R::DeuxLignes},
         {"pplTitreMontant", QStringLiteral("Montant"), XMontant, XPieces, R::DeuxRangs},
         {"pplTitrePieces", QStringLiteral("Nombre de\npièces jointes"), XPieces, XReference, R::DeuxLignes},
         {"pplTitreReference", QStringLiteral("Référence"), XReference, LargeurTableau, R::DeuxRangs}});

    // The account's totals: its orders under the order numbers, its amount and its attachments.
    TBande& pied = compte.pied();
    // The band is 2 mm taller than the framed row, which leaves a gap under the totals.
    pied.hauteur = HauteurTotal + mm(2);
    // LargeurTableau is left out on purpose: the reference column has no total, so the frame stops
    // at its left edge, 127 mm.
    Cadre(pied, QStringLiteral("ppTraitTotaux"), {XDate, XOrdre, XBordereau, XMontant, XPieces, XReference},
          HauteurTotal);
    Etiquette(pied, QStringLiteral("pplTotaux"), XDate + Marge, mm(1.2), QStringLiteral("TOTAUX"),
              XOrdre - XDate - 2 * Marge, PoliceTotal, Qt::AlignHCenter);
    // A plain label instead of a TVariable, because a sum or a count of rows would count an order
    // again for each of its payments.
    auto* ordres = Etiquette(pied, QStringLiteral("ppLabel2"), XOrdre + Marge, mm(1.2), {},
                             XBordereau - XOrdre - 2 * Marge, PoliceTotal, Qt::AlignHCenter);
    pied.avantImpression = [this, ordres](const TEtatImpression& etat) {
        // The count was worked out in DefinirSources; an account missing from the hash prints 0.
        ordres->texte =
            QString::number(m_ordresParCompte.value(etat.valeur(QStringLiteral("COMPTE_CG_ID")).toInt(), 0));
    };
    // Ties a total to the account group so that it restarts with each account. It also lowers the
    // text from the 0.6 mm set by the helpers to 1.2 mm, as a total row is 6 mm high against 4.8
    // mm for a line. The variable keeps the group's address.
    const auto auGroupe = [&compte](TVariable* variable) {
        variable->remise = TVariable::Remise::Groupe;
        variable->groupe = &compte;
        variable->haut = mm(1.2);
    };
    auGroupe(SommeAffichee(pied, QStringLiteral("ppDBCalcTotalMontant"), XMontant, XPieces,
                           QStringLiteral("MONTANT")));
    auGroupe(
        Somme(pied, QStringLiteral("ppDBCalcTotalPieces"), XPieces, XReference, QStringLiteral("NB_PIECES")));
}

void TEditionOrdresPaiement::ConstruireDetail() {
    TBande& detail = m_rapport.detail();
    detail.hauteur = HauteurLigne;
    detail.lignesParPage = LignesParPage;
    Donnee(detail, QStringLiteral("ppDBDateEdition"), XDate, XOrdre, QStringLiteral("DATE_EDITION"),
           Qt::AlignHCenter)
        ->format = &TdmMain::ChampDateGetText;
    Donnee(detail, QStringLiteral("ppDBNumeroOrdre"), XOrdre, XBordereau, QStringLiteral("NUMERO_ORDRE"),
           Qt::AlignHCenter);
    Donnee(detail, QStringLiteral("ppDBNumeroBordereau"), XBordereau, XMontant,
           QStringLiteral("NUMERO_BORDEREAU"), Qt::AlignHCenter);
    // The montant flag sends the value through formatMontant, that is TexteMontant, the same
    // function SommeAffichee uses to read back what the line shows.
    Donnee(detail, QStringLiteral("ppDBMontant"), XMontant, XPieces, QStringLiteral("MONTANT"),
           Qt::AlignRight)
        ->montant = true;
    Donnee(detail, QStringLiteral("ppDBNbPieces"), XPieces, XReference, QStringLiteral("NB_PIECES"),
           Qt::AlignHCenter);
    Donnee(detail, QStringLiteral("ppDBReference"), XReference, LargeurTableau, QStringLiteral("REFERENCE"),
           Qt::AlignLeft);
    Cadre(detail, QStringLiteral("ppTraitLigne"), BordsHistorique, HauteurLigne);
}

void TEditionOrdresPaiement::ConstruireRecap() {
    // Sitting in the main report's summary band, the recap comes after the last account's sheet.
    auto* section = m_rapport.sommaire().ajouter<TSousRapport>(
        QStringLiteral("ppSRHistoOrdresRecap"), 0, 0, LargeurTableau, 0, TSousRapport::Mode::Section);
    TRapport& recap = section->creerRapport();
    // The sub-report belongs to its section; m_recap is only a shortcut to it and is valid as long
    // as m_rapport is.
    m_recap = &recap;
    recap.nomDocument = m_rapport.nomDocument;
    recap.format.orientation = QPageLayout::Portrait;
    // The recap is a TRapport of its own, so the mask is set here again to print its amounts like
    // those of the sheets.
    recap.formatMontant = &TexteMontant;

    TBande& entete = recap.entete();
    entete.hauteurDynamique = true;
    m_enteteRecap = std::make_unique<TEnteteFeuillet>(entete);
    m_enteteRecap->Titre()->texte = QStringLiteral("RECAPITULATIF DES ORDRES DE PAIEMENT");
    using R = TTitreColonne::TRang;
    // The table is placed from the title's position at this moment, 10 mm below it, so the title
    // has to exist first.
    m_enteteRecap->Titres(
        QStringLiteral("Recap"), m_enteteRecap->Titre()->haut + mm(10),
        {{"pplRecapTitreCompte", QStringLiteral("Compte"), XRecapCompte, XRecapLibelle, R::DeuxRangs},
         {"pplRecapTitreLibelle", QStringLiteral("Libellé"), XRecapLibelle, XRecapMontant, R::DeuxRangs},
         {"pplRecapTitreMontant", QStringLiteral("Montant"), XRecapMontant, XRecapPieces, R::DeuxRangs},
         {"pplRecapTitrePieces", QStringLiteral("Nombre de pièces\njustificatives"), XRecapPieces,
          XRecapOrdres, R::DeuxLignes},
         {"pplRecapTitreOrdres", QStringLiteral("Nombre\nd'ordres"), XRecapOrdres, LargeurTableau,
          R::DeuxLignes}});
    entete.avantImpression = [this](const TEtatImpression&) { m_enteteRecap->Remplir(); };

    TBande& detail = recap.detail();
    detail.hauteur = HauteurLigne;
    Donnee(detail, QStringLiteral("ppDBCompteRecap"), XRecapCompte, XRecapLibelle, QStringLiteral("NUMERO"),
           Qt::AlignLeft);
    Donnee(detail, QStringLiteral("ppDBLibelleRecap"), XRecapLibelle, XRecapMontant,
           QStringLiteral("LIBELLE"), Qt::AlignLeft);
    Donnee(detail, QStringLiteral("ppDBMontantRecap"), XRecapMontant, XRecapPieces,
           QStringLiteral("SUM_MONTANT"), Qt::AlignRight)
        ->montant = true;
    Donnee(detail, QStringLiteral("ppDBPiecesRecap"), XRecapPieces, XRecapOrdres, QStringLiteral("NB_PIECES"),
           Qt::AlignHCenter);
    // This count comes from the recap query, whereas the sheets use m_ordresParCompte. A change to
    // how orders are counted must be made on both sides for the figures to agree.
    Donnee(detail, QStringLiteral("ppDBOrdresRecap"), XRecapOrdres, LargeurTableau,
           QStringLiteral("NB_ORDRE"), Qt::AlignHCenter);
    Cadre(detail, QStringLiteral("ppTraitRecap"), BordsRecap, HauteurLigne);

    // The total of the recap spans the account and label columns.
    TBande& sommaire = recap.sommaire();
    sommaire.hauteur = HauteurTotal;
    Cadre(sommaire, QStringLiteral("ppTraitTotalRecap"),
          {XRecapCompte, XRecapMontant, XRecapPieces, XRecapOrdres, LargeurTableau}, HauteurTotal);
    Etiquette(sommaire, QStringLiteral("pplTotalRecap"), XRecapCompte + Marge, mm(1.2),
              QStringLiteral("TOTAL DU RECAPITULATIF"), XRecapMontant - XRecapCompte - 2 * Marge,
              PoliceTotal);
    // These totals have no group to restart on, so they keep the default reset and run over all
    // the recap's accounts. Only their height is adjusted, to line up with the label at 1.2 mm.
    for (TVariable* total : {SommeAffichee(sommaire, QStringLiteral("ppDBCalcTotalMontantRecap"),
                                           XRecapMontant, XRecapPieces, QStringLiteral("SUM_MONTANT")),
                             Somme(sommaire, QStringLiteral("ppDBCalcTotalPiecesRecap"), XRecapPieces,
                                   XRecapOrdres, QStringLiteral("NB_PIECES")),
                             Somme(sommaire, QStringLiteral("ppDBCalcTotalOrdresRecap"), XRecapOrdres,
                                   LargeurTableau, QStringLiteral("NB_ORDRE"))})
        total->haut = mm(1.2);
}

void TEditionOrdresPaiement::DefinirSources(QSqlQuery& historique, QSqlQuery& recap) {
    auto paiements = std::make_shared<TSourceRequete>(historique);
    // An order counts once in each account it pays on: its number among the account's payments.
    QHash<int, QSet<qint64>> ordres;
    // The sets drop repeats: payments of orders 12, 12 and 15 on one account leave {12, 15}, hence
    // 2 orders. The rows may come in any order for this count. A null number reads as 0, so rows
    // without one count together as a single order.
    for (int ligne = 0; ligne < paiements->nombreEnregistrements(); ++ligne)
        ordres[paiements->valeur(ligne, QStringLiteral("COMPTE_CG_ID")).toInt()].insert(
            paiements->valeur(ligne, QStringLiteral("NUMERO_ORDRE")).toLongLong());
    // Cleared first so that accounts from an earlier call don't linger.
    m_ordresParCompte.clear();
    for (auto it = ordres.cbegin(); it != ordres.cend(); ++it)
        m_ordresParCompte.insert(it.key(), it.value().size());
    // The move leaves paiements empty, so the counting above has to be finished by now.
    m_rapport.definirSource(std::move(paiements));
    m_recap->definirSource(std::make_shared<TSourceRequete>(recap));
}

// A single call lays out the sheets and the recap, since the recap is an element of the main
// report. The metrics passed in measure the texts, which lets a caller replace the Qt ones.
TDocumentRapport TEditionOrdresPaiement::Generer(const IMetriquesTexte& metriques) {
    return m_rapport.generer(metriques);
}

void TEditionOrdresPaiement::Imprimer(QWidget* parent) {
    m_rapport.imprimer(parent);
}
