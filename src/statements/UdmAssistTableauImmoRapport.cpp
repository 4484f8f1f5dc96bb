/*
 * Lays out the fixed-assets table as a report and supplies its values. ConstruireRapport sets up
 * the column titles and two sub-reports in the body band, and leaves m_premierRapport and
 * m_secondRapport pointing at their reports. PreparerRapport then binds the data sources, so it
 * must run after the construction and once m_premier and m_second are filled. The sources answer
 * requests for a field name with formatted text, while callbacks run before a band prints write
 * the page number and the totals, read at that moment from m_total, TotalFamille and Vide.
 */
#include "UdmAssistTableauImmo.h"

#include "MetriquesTexte.h"
#include "PoliceRapport.h"
#include "UUtils.h"

#include <array>
#include <memory>

namespace {

// Columns of the document, from the band's left edge: the account's number and label, then six amounts.
const Longueur LargeurTableau = mm(284);
const Longueur XNumero = 0;
const Longueur LargeurNumero = mm(20);
const Longueur XLibelle = mm(20);
const Longueur LargeurLibelle = mm(82);
const Longueur XMontants = mm(102);
// Six columns of 30.3 mm starting at 102 mm end at 283.8 mm, just inside the 284 mm frame;
// widening one means rechecking that sum.
const Longueur LargeurColonne = mm(30.3);
const Longueur Marge = mm(1.5);
const Longueur HauteurLigne = mm(6);
const Longueur HautTexte = mm(1.3);
// Serves twice: as the line limit given to the first table's detail band and as the minimum number
// of rows PreparerRapport asks for.
constexpr int LignesParPage = 11;

// The amount fields in the order of their columns.
const char* const ChampsMontants[] = {"MontantNet",  "AmortNet", "DepreNet",
                                      "ANeutralise", "AReel",    "Residuelle"};

// Columns count from 0: column 2 starts at 102 + 2 × 30.3 = 162.6 mm.
Longueur XColonne(int colonne) {
    return XMontants + LargeurColonne * colonne;
}

// The pointers must keep the order of ChampsMontants, since callers use one index for both.
// `colonne` must be 0 to 5, and the reference returned lives no longer than `ligne`.
const Montant& MontantDe(const TObjTableau& ligne, int colonne) {
    const Montant* montants[] = {&ligne.MontantNet,  &ligne.AmortNet, &ligne.DepreNet,
                                 &ligne.ANeutralise, &ligne.AReel,    &ligne.Residuelle};
    return *montants[colonne];
}

// A boxed line of the table: its frame and the rules between its columns.
void Cadre(TBande& bande, const QString& prefixe, Longueur hauteur) {
    bande.ajouter<TForme>(prefixe + QStringLiteral("Cadre"), 0, 0, LargeurTableau, hauteur);
    // The number column needs no rule of its own at its left, where the frame already draws one.
    bande.ajouter<TTrait>(prefixe + QStringLiteral("TraitLibelle"), XLibelle, 0, 0, hauteur,
                          TTrait::Position::Gauche);
    // Rules sit on the left edge of the amount columns; the frame closes the last one on the
    // right.
    for (int colonne = 0; colonne < 6; ++colonne)
        bande.ajouter<TTrait>(prefixe + QStringLiteral("Trait%1").arg(colonne), XColonne(colonne), 0, 0,
                              hauteur, TTrait::Position::Gauche);
}

TTexteDonnee* Donnee(TBande& bande, const QString& nom, Longueur gauche, Longueur largeur,
                     const QString& champ, Qt::Alignment alignement) {
    // The margin is taken off both sides, so the 82 mm label column leaves 79 mm for text.
    auto* donnee = bande.ajouter<TTexteDonnee>(nom, gauche + Marge, HautTexte, largeur - 2 * Marge, champ);
    donnee->police = Police(9);
    donnee->alignement = alignement;
    return donnee;
}

// A line of the table's body with the account's number and label; `suffixe` tells the two tables apart.
void LigneCompte(TBande& bande, const QString& suffixe) {
    bande.hauteur = HauteurLigne;
    Cadre(bande, QStringLiteral("ppDetail") + suffixe, HauteurLigne);
    Donnee(bande, QStringLiteral("ppDBCompteRef") + suffixe, XNumero, LargeurNumero,
           QStringLiteral("CompteRef"), Qt::AlignLeft);
    auto* libelle = Donnee(bande, QStringLiteral("ppDBCompteLib") + suffixe, XLibelle, LargeurLibelle,
                           QStringLiteral("CompteLib"), Qt::AlignLeft);
    // A label too long for its column ends with an ellipsis rather than over the amounts.
    const Longueur place = libelle->largeur;
    // Copied into the callback below with the width, because it runs after this function has
    // returned.
    const TPolice police = libelle->police;
    libelle->surTexte = [place, police](QString& texte) {
        const IMetriquesTexte& metriques = TMetriquesQt::standard();
        if (metriques.largeur(police, texte) <= place)
            return;
        const QString suite = QStringLiteral("…");
        // The width is measured with the ellipsis included, dropping one character at a time. If
        // even one character does not fit, the loop stops on an empty text and the ellipsis stands
        // alone.
        while (!texte.isEmpty() && metriques.largeur(police, texte + suite) > place)
            texte.chop(1);
        // Trimming keeps a cut that falls after a space from leaving a gap: "Matériel " becomes
        // "Matériel…".
        texte = texte.trimmed() + suite;
    };
}

// The cell starts empty; the caller writes a fixed label at once or keeps the pointer for a
// callback to fill at print time.
TEtiquette* CelluleTotal(TBande& bande, const QString& nom, Longueur gauche, Longueur largeur,
                         Qt::Alignment alignement) {
    return Etiquette(bande, nom, gauche + Marge, HautTexte, QString(), largeur - 2 * Marge, Police(9, true),
                     alignement);
}

} // namespace

// Runs before PreparerRapport, which dereferences the two report pointers set by the last two
// calls.
void TdmAssistTableauImmo::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 10");
    rapport.legendeApercu = QStringLiteral("Tableau des immobilisations");
    ppmTitre->police = Police(12, true);
    ConstruireEnteteColonnes();
    ConstruirePremierTableau();
    ConstruireSecondTableau();
}

void TdmAssistTableauImmo::ConstruireEnteteColonnes() {
    // Below the title on every page, wherever the header's lower lines left it.
    TBande& entete = pprDocument.entete();
    const Longueur hauteur = mm(11);
    // The titles, frame and rules are placed relative to this region, so moving its top moves the
    // whole block.
    auto* region =
        entete.ajouter<TRegion>(QStringLiteral("ppRegionColonnes"), 0,
                                ppmTitre->haut + ppmTitre->hauteur + mm(3), LargeurTableau, hauteur);
    // The title moves up where the header has fewer lines; the column titles follow it.
    entete.avantImpression = [this, region](const TEtatImpression& etat) {
        pplNumPage->texte = QString::number(etat.numeroPage());
        // Same formula as at creation; the 3 mm gap has to be changed in both places.
        region->haut = ppmTitre->haut + ppmTitre->hauteur + mm(3);
    };
    region->ajouter<TForme>(QStringLiteral("ppsCadreColonnes"), 0, 0, LargeurTableau, hauteur);
    // A null `seconde` marks a title that fits on one line.
    const struct {
        const char* nom;
        Longueur gauche;
        Longueur largeur;
        const char* premiere;
        const char* seconde;
    } titres[] = {
        {"pplNumCompte", XNumero, LargeurNumero, "Numéro du", "compte"},
        {"pplIntitule", XLibelle, LargeurLibelle, "Intitulé du compte", nullptr},
        {"pplMontantNet", XColonne(0), LargeurColonne, "Montant net", nullptr},
        {"pplAmortissement", XColonne(1), LargeurColonne, "Amortissement 28", nullptr},
        {"pplDepreciation", XColonne(2), LargeurColonne, "Dépréciation 29", nullptr},
        {"pplANeutralise", XColonne(3), LargeurColonne, "Amortissement", "neutralisé"},
        {"pplAReel", XColonne(4), LargeurColonne, "Amortissement", "réel"},
        {"pplResiduelle", XColonne(5), LargeurColonne, "Valeur résiduelle", nullptr},
    };
    for (const auto& t : titres) {
        const QString nom = QString::fromLatin1(t.nom);
        const bool deuxLignes = t.seconde != nullptr;
        // In the 11 mm box a single line starts at 3.5 mm, while a pair starts at 1.2 mm and 5.6
        // mm. The titles hold accents, hence the UTF-8 conversion where the names use Latin-1.
        Etiquette(*region, nom, t.gauche, deuxLignes ? mm(1.2) : mm(3.5), QString::fromUtf8(t.premiere),
                  t.largeur, Police(9, true), Qt::AlignHCenter);
        if (deuxLignes)
            Etiquette(*region, nom + QStringLiteral("2"), t.gauche, mm(5.6), QString::fromUtf8(t.seconde),
                      t.largeur, Police(9, true), Qt::AlignHCenter);
        // The first column is skipped because the frame is already its left edge.
        if (t.gauche != XNumero)
            region->ajouter<TTrait>(nom + QStringLiteral("Trait"), t.gauche, 0, 0, hauteur,
                                    TTrait::Position::Gauche);
    }
}

void TdmAssistTableauImmo::ConstruirePremierTableau() {
    // The body prints once and holds the two tables, the second below the first.
    TBande& corps = pprDocument.detail();
    auto* premier = corps.ajouter<TSousRapport>(QStringLiteral("ppSousRapport1"), 0, 0, LargeurTableau, 0,
                                                TSousRapport::Mode::EnLigne);
    // Kept because the source is bound later, by PreparerRapport.
    m_premierRapport = &premier->creerRapport();
    TBande& detail = m_premierRapport->detail();
    LigneCompte(detail, QStringLiteral("1"));
    detail.lignesParPage = LignesParPage;
    for (int colonne = 0; colonne < 6; ++colonne) {
        // The field name also builds the element's name, and ValeurPremierTableau compares against
        // the same array, so a renamed field stays consistent across the three.
        const QString champ = QString::fromLatin1(ChampsMontants[colonne]);
        Donnee(detail, QStringLiteral("ppDB") + champ + QStringLiteral("1"), XColonne(colonne),
               LargeurColonne, champ, Qt::AlignRight);
    }

    TBande& total = m_premierRapport->sommaire();
    total.hauteur = HauteurLigne;
    Cadre(total, QStringLiteral("ppTotal1"), HauteurLigne);
    // Set once here and untouched by the callback, so the word "Total" remains when the amounts
    // are blank.
    CelluleTotal(total, QStringLiteral("pplTotal1"), XLibelle, LargeurLibelle, Qt::AlignLeft)->texte =
        QStringLiteral("Total");
    // The array is captured by value below, so the callback holds its own copy of the pointers.
    std::array<TEtiquette*, 6> cellules{};
    for (int colonne = 0; colonne < 6; ++colonne)
        cellules[static_cast<std::size_t>(colonne)] = CelluleTotal(
            total,
            QStringLiteral("pplTot") + QString::fromLatin1(ChampsMontants[colonne]) + QStringLiteral("1"),
            XColonne(colonne), LargeurColonne, Qt::AlignRight);
    // The totals show only when the table has rows (never on the empty form).
    total.avantImpression = [this, cellules](const TEtatImpression&) {
        // m_total is read when the band prints, so it has to be computed by then.
        for (int colonne = 0; colonne < 6; ++colonne)
            cellules[static_cast<std::size_t>(colonne)]->texte =
                m_premier.isEmpty() ? QString() : FormaterMontant(MontantDe(m_total, colonne));
    };
}

void TdmAssistTableauImmo::ConstruireSecondTableau() {
    TBande& corps = pprDocument.detail();
    auto* second = corps.ajouter<TSousRapport>(QStringLiteral("ppSousRapport2"), 0, 0, LargeurTableau, 0,
                                               TSousRapport::Mode::EnLigne);
    m_secondRapport = &second->creerRapport();
    // An empty title band that leaves 5 mm above the second table.
    m_secondRapport->titre().hauteur = mm(5);

    // One group per family, never split across pages, closed by its total.
    TGroupe& famille =
        m_secondRapport->ajouterGroupe(QStringLiteral("ppGroupFamille"), QStringLiteral("GroupBreak"));
    // The family is the first four characters: "28131" and "28135" both give "2813". A shorter
    // value is kept whole.
    famille.cle = [](const TSourceDonnees& source, int enregistrement) {
        return source.valeur(enregistrement, QStringLiteral("GroupBreak")).toString().left(4);
    };
    famille.garderEnsemble = true;

    TBande& detail = m_secondRapport->detail();
    LigneCompte(detail, QStringLiteral("2"));
    // The lines of this table carry one amount, the net; the other five columns are framed but
    // stay empty.
    Donnee(detail, QStringLiteral("ppDBMontantNet2"), XColonne(0), LargeurColonne,
           QStringLiteral("MontantNet"), Qt::AlignRight);

    TBande& total = famille.pied();
    // The band is 9 mm high for a 6 mm frame, which leaves 3 mm of white after the family's total.
    total.hauteur = HauteurLigne + mm(3);
    Cadre(total, QStringLiteral("ppTotal2"), HauteurLigne);
    CelluleTotal(total, QStringLiteral("pplTotal2"), XLibelle, LargeurLibelle, Qt::AlignLeft)->texte =
        QStringLiteral("Total");
    // Columns 0, 2 and 5 are the places of MontantNet, DepreNet and Residuelle in ChampsMontants,
    // so these totals line up with the column titles.
    auto* net =
        CelluleTotal(total, QStringLiteral("pplTotMontantNet2"), XColonne(0), LargeurColonne, Qt::AlignRight);
    auto* depre =
        CelluleTotal(total, QStringLiteral("pplTotDepreNet2"), XColonne(2), LargeurColonne, Qt::AlignRight);
    auto* residuelle =
        CelluleTotal(total, QStringLiteral("pplTotResiduelle2"), XColonne(5), LargeurColonne, Qt::AlignRight);
    total.avantImpression = [this, net, depre, residuelle](const TEtatImpression& etat) {
        // On the blank form the cells are cleared explicitly, since a label keeps its text from
        // one printing to the next.
        if (Vide) {
            net->texte.clear();
            depre->texte.clear();
            residuelle->texte.clear();
            return;
        }
        // The key must be cut exactly as in `famille.cle`, otherwise the total looked up would not
        // be that of the group being closed.
        const TTotalFamille totaux =
            TotalFamille(etat.valeur(QStringLiteral("GroupBreak")).toString().left(4));
        net->texte = FormaterMontant(totaux.Net);
        depre->texte = FormaterMontant(totaux.Depre);
        residuelle->texte = FormaterMontant(totaux.Residuelle);
    };
}

void TdmAssistTableauImmo::PreparerRapport() {
    pplNumPiece->texte = QStringLiteral("10");
    ppmTitre->texte = QStringLiteral("TABLEAU DES IMMOBILISATIONS, AMORTISSEMENTS ET DEPRECIATIONS");
    // At least eleven lines: blank ones complete the first table.
    const int lignes = std::max(LignesParPage, static_cast<int>(m_premier.size()));
    // With 3 accounts the source has 11 rows, 8 of them blank; with 14 it has 14. The row count is
    // fixed here but the values are read later through `this`, so m_premier must not change in
    // between.
    m_premierRapport->definirSource(std::make_shared<TSourceCode>(
        lignes, [this](int index, const QString& champ) { return ValeurPremierTableau(index, champ); }));
    // No padding here: an empty m_second gives a source without rows.
    m_secondRapport->definirSource(std::make_shared<TSourceCode>(
        static_cast<int>(m_second.size()),
        [this](int index, const QString& champ) { return ValeurSecondTableau(index, champ); }));
}

QVariant TdmAssistTableauImmo::ValeurPremierTableau(int index, const QString& champ) const {
    // Beyond the rows, blank lines complete the table.
    if (index < 0 || index >= m_premier.size())
        return QStringLiteral(" ");
    // The list holds pointers, and an entry within range must not be null.
    const TObjTableau& ligne = *m_premier.at(index);
    for (int colonne = 0; colonne < 6; ++colonne)
        if (champ == QLatin1String(ChampsMontants[colonne]))
            return FormaterMontant(MontantDe(ligne, colonne));
    return TexteLigne(ligne, champ);
}

QVariant TdmAssistTableauImmo::ValeurSecondTableau(int index, const QString& champ) const {
    if (index < 0 || index >= m_second.size())
        return QString();
    const TObjTableau& ligne = *m_second.at(index);
    // On the blank form the account's number and label still print; the amount alone is withheld.
    if (champ == QLatin1String("MontantNet"))
        return Vide ? QString() : FormaterMontant(ligne.MontantNet);
    return TexteLigne(ligne, champ);
}

// Shared by both tables for the fields that are plain text; an unknown name gives an empty string.
QString TdmAssistTableauImmo::TexteLigne(const TObjTableau& ligne, const QString& champ) {
    if (champ == QLatin1String("CompteRef"))
        return ligne.CompteRef;
    if (champ == QLatin1String("CompteLib"))
        return ligne.CompteLib;
    if (champ == QLatin1String("GroupBreak"))
        return ligne.GroupBreak;
    return {};
}
