/*
 * Lays out the general schedule as a report and binds it to the figures the module holds.
 * ConstruireRapport builds the static layout once: a detail band holding six inline sub-reports,
 * of which one is shown per record. LierSections then attaches the data sources and decides how
 * many of those sections the copy gets, so it must run after ConstruireRapport, which sets the
 * pointers it uses, and after the counts are loaded. While printing, the detail handler stores the
 * current section in m_section, and the page header takes its title and labels from it. Totals are
 * worked out in the summary handlers at print time, not when the layout is built.
 */
#include "UdmBordereauGene.h"

#include "UGlobals.h"

#include <memory>

namespace {

// The tables share this width and their columns must fill it exactly: the list's last column
// starts at 220 mm and is 64 mm wide, which gives 284.
const Longueur LargeurTableau = mm(284);
const Longueur HauteurLigne = mm(6);
// The list of documents: the installation's documents hold on one page.
const Longueur HauteurLigneListe = mm(4);
// Height of the heading frame; it has to hold two lines of text, placed at 1.5 mm and 5.5 mm by
// EntetesColonnes.
const Longueur HauteurEnteteColonnes = mm(10.5);

// A column of a table: its left edge, width, two heading lines and the field of its cells.
struct TColonne {
    // Measured from the left edge of the table, not from the previous column, so changing one
    // width means moving the columns after it as well.
    Longueur gauche;
    Longueur largeur;
    // The headings hold accented letters and are read as UTF-8, so this source must stay in that
    // encoding.
    const char* ligne1;
    const char* ligne2;
    // Field name asked of the data source, which must match a name tested in LierSections. Null
    // means Cellules creates no cell: the column is left blank or filled by a control of its own.
    const char* champ;
    Qt::Alignment alignement;
};

// The designation has no field because ConstruireListe prints it through a stretching memo, while
// the observations column stays empty to be written in.
const TColonne ColonnesListe[] = {
    {mm(0), mm(30), "Numéros d'ordre ", "des pièces", "NUMERO", Qt::AlignHCenter},
    {mm(30), mm(150), "Désignation des pièces", "", nullptr, Qt::AlignLeft},
    {mm(180), mm(40), "Nombre de", "Pièces Produites", "NB_PJ", Qt::AlignHCenter},
    {mm(220), mm(64), "Observations", "", nullptr, Qt::AlignLeft}};

// The seven counts of the service pages, after the service's code and designation.
const Longueur XNombres = mm(110);
// Seven equal columns share what is left after the first 110 mm: 110 + 174 = 284, the width of the
// table.
const Longueur LargeurNombre = mm(174) / 7;

// The order must follow TDonneesReport::TColonne, since the heading at position i stands above the
// field Ni, which reads Nombres[i].
const char* const EntetesDepenses[7][2] = {
    {"Mandats", ""}, {"Réimputations", ""},         {"Pièces", "Justificatives"},
    {"Total", ""},   {"Ordres de", "Reversements"}, {"Pièces", "Justificatives"},
    {"Total", ""}};
// Same positions as the expense headings, so that both pages share one layout and one set of
// totals; only the wording differs.
const char* const EntetesRecettes[7][2] = {{"Ordres de", "Recettes"},
                                           {"Réimputations", ""},
                                           {"Pièces", "Justificatives"},
                                           {"Total", ""},
                                           {"Atténuations ", "de Recettes"},
                                           {"Pièces", "Justificatives"},
                                           {"Total", ""}};

// TOTAL is not stored in TDonneesOrdresPaiement: the data source adds the orders and their
// attachments when the cell is read.
const TColonne ColonnesOrdres[] = {{mm(0), mm(30), "Numéros ", "des comptes", "NUMERO", Qt::AlignLeft},
                                   {mm(30), mm(110), "Intitulé", "", "LIBELLE", Qt::AlignLeft},
                                   {mm(140), mm(30), "Ordres de", "Paiement", "ORDRES", Qt::AlignHCenter},
                                   {mm(170), mm(30), "Pièces", "Justificatives", "PIECES", Qt::AlignHCenter},
                                   {mm(200), mm(30), "Total", "", "TOTAL", Qt::AlignHCenter},
                                   {mm(230), mm(54), "Observations", "", nullptr, Qt::AlignLeft}};

TPolice Police(int taille, bool gras = false) {
    TPolice police;
    police.taille = taille;
    police.gras = gras;
    return police;
}

// The headings of a table, repeated at the top of each of its pages: a group on a constant key.
void EntetesColonnes(TRapport& rapport, const QString& prefixe, const std::vector<TColonne>& colonnes) {
    // The prefix keeps the control names of one table distinct from those of the others, as the
    // same function builds the headings of four tables.
    TGroupe& groupe = rapport.ajouterGroupe(prefixe + QStringLiteral("Entete"), QString());
    // The key is the same for every record, so the group never breaks: its header opens the table
    // once and then returns only because repeterEntete is set.
    groupe.cle = [](const TSourceDonnees&, int) { return QString(); };
    groupe.repeterEntete = true;
    TBande& entete = groupe.entete();
    // One millimetre more than the frame, which leaves a gap between the headings and the first
    // row.
    entete.hauteur = HauteurEnteteColonnes + mm(1);
    entete.ajouter<TForme>(prefixe + QStringLiteral("Cadre"), 0, 0, LargeurTableau, HauteurEnteteColonnes);
    for (qsizetype i = 0; i < static_cast<qsizetype>(colonnes.size()); ++i) {
        const TColonne& c = colonnes[i];
        const QString suffixe = QString::number(i);
        // The first column needs no separator, as the left side of the frame already draws it.
        if (i > 0)
            entete.ajouter<TTrait>(prefixe + QStringLiteral("Separateur") + suffixe, c.gauche, 0, 0,
                                   HauteurEnteteColonnes, TTrait::Position::Gauche);
        Etiquette(entete, prefixe + QStringLiteral("Titre") + suffixe + QStringLiteral("a"), c.gauche,
                  mm(1.5), QString::fromUtf8(c.ligne1), c.largeur, Police(9, true), Qt::AlignHCenter);
        Etiquette(entete, prefixe + QStringLiteral("Titre") + suffixe + QStringLiteral("b"), c.gauche,
                  mm(5.5), QString::fromUtf8(c.ligne2), c.largeur, Police(9, true), Qt::AlignHCenter);
    }
}

// Creates the data-bound cells of a row. Each is inset by 1 mm on both sides so that text does not
// touch the separators: a column 30 mm wide gets a cell of 28 mm.
void Cellules(TBande& detail, const QString& prefixe, const std::vector<TColonne>& colonnes,
              Longueur haut = mm(1), int taille = 9) {
    for (const TColonne& c : colonnes) {
        if (!c.champ)
            continue;
        auto* donnee = detail.ajouter<TTexteDonnee>(prefixe + QString::fromLatin1(c.champ), c.gauche + mm(1),
                                                    haut, c.largeur - mm(2), QString::fromLatin1(c.champ));
        donnee->police = Police(taille);
        donnee->alignement = c.alignement;
    }
}

// A line of a summary: its label, then figures under columns.
TEtiquette* Chiffre(TBande& bande, const QString& nom, Longueur gauche, Longueur haut, Longueur largeur) {
    // Created without text: the caller keeps the pointer and a before-print handler writes the
    // figure.
    return Etiquette(bande, nom, gauche, haut, QString(), largeur, Police(9, true), Qt::AlignHCenter);
}

QString TitreExercice() {
    return QStringLiteral("ORDANEL DE L'EXERCICE  ") + QString::number(AnneeExercice);
}

} // namespace

void TdmBordereauGene::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.legendeApercu = QStringLiteral("Bordereau Général");
    // Only a starting value: LierSections sets the name again according to the copy.
    rapport.nomDocument = QStringLiteral("VZ-Bordereau Autorites");
    ppmTitre->police = Police(12, true);
    // The header is filled from the establishment, then its title's top is the one each page starts from.
    rapport.avantImpression = [this] {
        // This call must come first, because the title's top is read just after it. The header
        // handler computes its positions from that saved value, so its shifts do not add up from
        // page to page.
        pprDocumentBeforePrint();
        m_topTitre = ppmTitre->haut;
    };
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        ppBandeEnteteBeforePrint(etat);
    };
    rapport.piedPage().visible = false;
    // Takes the horizontal place of the establishment label. The top of 0 is provisional, since
    // ppBandeEnteteBeforePrint sets it for each page.
    pplLibSiret = rapport.entete().ajouter<TEtiquette>(QStringLiteral("pplLibSiret"), pplLibEtab->gauche, 0,
                                                       QStringLiteral("SIRET :"), pplLibEtab->largeur);
    pplLibSiret->alignement = Qt::AlignRight;
    pplSiret = rapport.entete().ajouter<TEtiquette>(QStringLiteral("pplSiret"), pplNumEtab->gauche, 0,
                                                    QString(), pplNumEtab->largeur);

    // One record per section: each begins on a new page and prints its own report inline, so that its
    // rows flow over as many pages as they need under the common header.
    TBande& detail = rapport.detail();
    detail.hauteur = 1;
    detail.nouvellePage = true;
    // Creates an inline sub-report and files it under its section number, the index the detail
    // handler uses to show or hide it.
    const auto section = [&detail, this](TSection s, const char* nom) {
        auto* sousRapport = detail.ajouter<TSousRapport>(QString::fromLatin1(nom), 0, 0, LargeurTableau, 0,
                                                         TSousRapport::Mode::EnLigne);
        m_sousRapports[s] = sousRapport;
        return sousRapport;
    };
    // The reports of the cover and of the recapitulation are not kept: they have no rows to bind,
    // and their labels are filled by LierSections or by their own handler.
    ConstruireCouverture(*section(Couverture, "ppSRCouverture"));
    m_rapportListe = &ConstruireListe(*section(Liste, "ppSRListe"));
    m_rapportDepenses = &ConstruireServices(*section(Depenses, "ppSRDepenses"), true);
    m_rapportRecettes = &ConstruireServices(*section(Recettes, "ppSRRecettes"), false);
    m_rapportOrdres = &ConstruireOrdresPaiement(*section(OrdresPaiement, "ppSROrdresPaiement"));
    ConstruireRecapitulatif(*section(Recapitulatif, "ppSRRecapitulatif"));
    // Selects the section of the current record and hides the five others. All six pointers are
    // dereferenced even for the copy that prints two sections, so every sub-report must have been
    // built.
    detail.avantImpression = [this](const TEtatImpression& etat) {
        m_section = static_cast<TSection>(etat.valeur(QStringLiteral("SECTION")).toInt());
        for (int s = Couverture; s <= Recapitulatif; ++s)
            m_sousRapports[s]->visible = s == m_section;
    };
}

TRapport& TdmBordereauGene::ConstruireCouverture(TSousRapport& sousRapport) {
    TRapport& couverture = sousRapport.creerRapport();
    TBande& detail = couverture.detail();
    detail.hauteur = mm(110);
    // The three labels kept as members depend on the financial year and the establishment, so they
    // stay empty until LierSections fills them.
    pplExerciceCouverture = Etiquette(detail, QStringLiteral("pplExerciceCouverture"), 0, mm(30), QString(),
                                      LargeurTableau, Police(20, true), Qt::AlignHCenter);
    Etiquette(detail, QStringLiteral("pplBGPresentePar"), 0, mm(60), QStringLiteral("PRESENTE PAR :"),
              LargeurTableau, Police(14), Qt::AlignHCenter);
    pplOrdonnateur = Etiquette(detail, QStringLiteral("pplOrdonnateur"), 0, mm(78), QString(), LargeurTableau,
                               Police(14), Qt::AlignHCenter);
    pplAgentComptable = Etiquette(detail, QStringLiteral("pplAgentComptable"), 0, mm(90), QString(),
                                  LargeurTableau, Police(14), Qt::AlignHCenter);
    return couverture;
}

TRapport& TdmBordereauGene::ConstruireListe(TSousRapport& sousRapport) {
    TRapport& liste = sousRapport.creerRapport();
    const std::vector<TColonne> colonnes(std::begin(ColonnesListe), std::end(ColonnesListe));
    EntetesColonnes(liste, QStringLiteral("ppListe"), colonnes);
    TBande& detail = liste.detail();
    detail.hauteur = HauteurLigneListe;
    // Text of size 8 set 0.5 mm down, smaller than in the other tables, to suit rows only 4 mm
    // high.
    Cellules(detail, QStringLiteral("ppDBListe"), colonnes, mm(0.5), 8);
    auto* designation = detail.ajouter<TMemo>(QStringLiteral("ppmDesignation"), mm(31), mm(0.5), mm(148),
                                              HauteurLigneListe - mm(0.5));
    designation->police = Police(8);
    // The designation may take several lines, as when the handler below adds line breaks, so the
    // memo has to grow with its text.
    designation->etirer = true;
    auto* trait =
        detail.ajouter<TTrait>(QStringLiteral("ppLigneListe"), 0, HauteurLigneListe, LargeurTableau, 0);
    // The rule is tied to the memo because the row's height varies. Its top is then set just under
    // the memo's initial bottom: 0.5 + 3.5 + 0.2 = 4.2 mm, replacing the 4 mm given above.
    trait->sous = designation;
    trait->haut = designation->haut + designation->hauteur + mm(0.2);
    // Completes the label for certain piece numbers. The index is checked first because the band
    // may be printed with no matching document, in which case the memo is left as it is. In the
    // authorities' copy, piece "1" receives the mark " (1)" that refers to the note in
    // ppmCommentaire.
    detail.avantImpression = [this, designation](const TEtatImpression& etat) {
        const int index = etat.enregistrement();
        if (index < 0 || index >= static_cast<int>(m_documents.size()))
            return;
        const TDonneesDocument& document = m_documents[index];
        QString texte = document.Libelle;
        if (document.Numero == QLatin1String("1") && !m_juge)
            texte += QStringLiteral(" (1)");
        else if (document.Numero == QLatin1String("20"))
            texte += QStringLiteral("\n\nPOUR UNE GESTION SCINDEE");
        else if (document.Numero == QLatin1String("23") || document.Numero == QLatin1String("24"))
            texte += QStringLiteral("\n");
        designation->texte = texte;
    };
    TBande& sommaire = liste.sommaire();
    sommaire.hauteur = mm(12);
    // Its text depends on the copy and is set by LierSections; in the authorities' copy it carries
    // the note that the mark (1) refers to.
    ppmCommentaire =
        sommaire.ajouter<TMemo>(QStringLiteral("ppmCommentaire"), 0, mm(2), LargeurTableau, mm(8));
    ppmCommentaire->police = Police(9, true);
    ppmCommentaire->etirer = true;
    return liste;
}

// Builds the expense page or the receipt page from the same layout. The flag chooses the headings,
// the wording of the totals and the prefix of the control names; the rows come later, from
// LierSections.
TRapport& TdmBordereauGene::ConstruireServices(TSousRapport& sousRapport, bool depenses) {
    TRapport& rapport = sousRapport.creerRapport();
    const QString prefixe = depenses ? QStringLiteral("ppDep") : QStringLiteral("ppRec");
    const auto& titres = depenses ? EntetesDepenses : EntetesRecettes;
    std::vector<TColonne> colonnes = {
        {mm(0), mm(25), "Codification", "des services", "CODE", Qt::AlignLeft},
        {mm(25), mm(85), "Désignation des services", "", "LIBELLE", Qt::AlignLeft}};
    static const char* const Champs[7] = {"N0", "N1", "N2", "N3", "N4", "N5", "N6"};
    // Column i takes heading i and field Ni, and starts i widths after 110 mm. For i = 3 that is
    // about 184.6 mm, under "Total", with field N3, which is Nombres[Total1].
    for (int i = 0; i < 7; ++i)
        colonnes.push_back({XNombres + LargeurNombre * i, LargeurNombre, titres[i][0], titres[i][1],
                            Champs[i], Qt::AlignHCenter});
    EntetesColonnes(rapport, prefixe, colonnes);

    // The operating section's heading prints before its 'G' services and again before its 'S' ones.
    TGroupe& section = rapport.ajouterGroupe(prefixe + QStringLiteral("Section"), QStringLiteral("SECTION"));
    TBande& enteteSection = section.entete();
    enteteSection.hauteur = mm(11);
    auto* titreSection =
        enteteSection.ajouter<TMemo>(prefixe + QStringLiteral("TitreSection"), mm(1), mm(1), mm(109), mm(9));
    titreSection->police = Police(9, true);
    // Any section other than "A" gets the capital operations heading. Its leading line break puts
    // the text on the second line, level with the section's name in the other heading.
    enteteSection.avantImpression = [titreSection](const TEtatImpression& etat) {
        titreSection->texte = etat.valeur(QStringLiteral("SECTION")).toString() == QLatin1String("A")
                                  ? QStringLiteral("Services budgétaires\nSection de Fonctionnement")
                                  : QStringLiteral("\nSection Opérations en capital");
    };

    TBande& detail = rapport.detail();
    detail.hauteur = HauteurLigne;
    Cellules(detail, prefixe + QStringLiteral("DB"), colonnes);
    detail.ajouter<TTrait>(prefixe + QStringLiteral("Ligne"), 0, HauteurLigne, LargeurTableau, 0);

    // Totals, the journal bordereaux under the totals they add to, and the general totals.
    TBande& sommaire = rapport.sommaire();
    sommaire.hauteur = mm(24);
    sommaire.ajouter<TForme>(prefixe + QStringLiteral("CadreTotaux"), 0, mm(1), LargeurTableau, mm(21));
    const QString general = depenses ? QStringLiteral("Total général des pièces de dépenses")
                                     : QStringLiteral("Total général des pièces de recettes");
    const QString libelles[3] = {QStringLiteral("Totaux des pièces justificatives"),
                                 QStringLiteral("Nombre de bordereaux journaux"), general};
    std::array<std::array<TEtiquette*, 7>, 3> totaux{};
    for (int ligne = 0; ligne < 3; ++ligne) {
        // The three lines start at 2.5, 8.5 and 14.5 mm, inside the frame that runs from 1 to 22
        // mm.
        const Longueur haut = mm(2) + HauteurLigne * ligne + mm(0.5);
        Etiquette(sommaire, prefixe + QStringLiteral("LibTotal") + QString::number(ligne), mm(2), haut,
                  libelles[ligne], mm(105), Police(9, true));
        for (int i = 0; i < 7; ++i) {
            if (ligne > 0 && i != TDonneesReport::Total1 && i != TDonneesReport::Total2)
                continue;
            totaux[ligne][i] = Chiffre(
                sommaire, prefixe + QStringLiteral("Total") + QString::number(ligne) + QString::number(i),
                XNombres + LargeurNombre * i, haut, LargeurNombre);
        }
    }
    // The label pointers are captured by value, since the local array is gone when the band
    // prints. The counts are read from the members at that moment, so the figures are those loaded
    // last.
    sommaire.avantImpression = [this, depenses, totaux](const TEtatImpression&) {
        const std::vector<TDonneesReport>& lignes = depenses ? m_depenses : m_recettes;
        // Mandates or receipt orders belong to the first total; reversals or reductions belong to
        // the second.
        const int bordereaux1 = depenses ? m_bordereaux.Mandats : m_bordereaux.Recettes;
        const int bordereaux2 = depenses ? m_bordereaux.Reversements : m_bordereaux.Reductions;
        const auto poser = [&totaux](int ligne, int colonne, int valeur) {
            totaux[ligne][colonne]->texte = QString::number(valeur);
        };
        for (int i = 0; i < 7; ++i)
            poser(0, i, Somme(lignes, i));
        poser(1, TDonneesReport::Total1, bordereaux1);
        poser(1, TDonneesReport::Total2, bordereaux2);
        // The general total adds the journal bordereaux to the documents: with 120 under Total1
        // and 8 mandate bordereaux, the three lines show 120, 8 and 128.
        poser(2, TDonneesReport::Total1, Somme(lignes, TDonneesReport::Total1) + bordereaux1);
        poser(2, TDonneesReport::Total2, Somme(lignes, TDonneesReport::Total2) + bordereaux2);
    };
    return rapport;
}

// Builds the page of link accounts, one row per account. Its summary has the same three lines as
// the service pages, but with a single total column to which the bordereaux are added.
TRapport& TdmBordereauGene::ConstruireOrdresPaiement(TSousRapport& sousRapport) {
    TRapport& rapport = sousRapport.creerRapport();
    const std::vector<TColonne> colonnes(std::begin(ColonnesOrdres), std::end(ColonnesOrdres));
    EntetesColonnes(rapport, QStringLiteral("ppOp"), colonnes);
    TBande& detail = rapport.detail();
    detail.hauteur = HauteurLigne;
    Cellules(detail, QStringLiteral("ppOpDB"), colonnes);
    detail.ajouter<TTrait>(QStringLiteral("ppOpLigne"), 0, HauteurLigne, LargeurTableau, 0);

    TBande& sommaire = rapport.sommaire();
    sommaire.hauteur = mm(24);
    sommaire.ajouter<TForme>(QStringLiteral("ppOpCadreTotaux"), 0, mm(1), LargeurTableau, mm(21));
    const QString libelles[3] = {QStringLiteral("TOTAUX des pièces justificatives"),
                                 QStringLiteral("Nombre de bordereaux journaux"),
                                 QStringLiteral("Total général des pièces de paiements")};
    for (int ligne = 0; ligne < 3; ++ligne) {
        const Longueur haut = mm(2) + HauteurLigne * ligne + mm(0.5);
        Etiquette(sommaire, QStringLiteral("ppOpLibTotal") + QString::number(ligne), mm(2), haut,
                  libelles[ligne], mm(135), Police(9, true));
    }
    // The tops repeat those of the line labels (2.5 mm, then one row height further each time),
    // and the left edges are those of the columns being totalled.
    TEtiquette* ordres = Chiffre(sommaire, QStringLiteral("ppOpTotalOrdres"), mm(140), mm(2.5), mm(30));
    TEtiquette* pieces = Chiffre(sommaire, QStringLiteral("ppOpTotalPieces"), mm(170), mm(2.5), mm(30));
    TEtiquette* total = Chiffre(sommaire, QStringLiteral("ppOpTotal"), mm(200), mm(2.5), mm(30));
    TEtiquette* bordereaux =
        Chiffre(sommaire, QStringLiteral("ppOpBordereaux"), mm(200), mm(2.5) + HauteurLigne, mm(30));
    TEtiquette* general =
        Chiffre(sommaire, QStringLiteral("ppOpTotalGeneral"), mm(200), mm(2.5) + HauteurLigne * 2, mm(30));
    // The label pointers are copied into the handler, which outlives this function. The sums start
    // from zero at each call, so printing the band again does not accumulate them, and an empty
    // list gives zeros.
    sommaire.avantImpression = [=, this](const TEtatImpression&) {
        int nombreOrdres = 0;
        int nombrePieces = 0;
        for (const TDonneesOrdresPaiement& ligne : m_ordresPaiement) {
            nombreOrdres += ligne.Ordres;
            nombrePieces += ligne.Pieces;
        }
        ordres->texte = QString::number(nombreOrdres);
        pieces->texte = QString::number(nombrePieces);
        total->texte = QString::number(nombreOrdres + nombrePieces);
        bordereaux->texte = QString::number(m_bordereaux.OrdresPaiement);
        // Taken from the same method as the recapitulation, so that both pages show one figure.
        general->texte = QString::number(PiecesOrdresPaiement());
    };
    return rapport;
}

TRapport& TdmBordereauGene::ConstruireRecapitulatif(TSousRapport& sousRapport) {
    TRapport& rapport = sousRapport.creerRapport();
    TBande& detail = rapport.detail();
    detail.hauteur = mm(80);
    const char* const libelles[5] = {"Pièces générales", "Pièces justificatives des dépenses",
                                     "Pièces justificatives des recettes",
                                     "Pièces justificatives des ordres de paiement", "Total Général"};
    // Centres the frame, which is 164 mm wide, in the table's width: (284 - 164) / 2 = 60.
    const Longueur gauche = mm(60);
    detail.ajouter<TForme>(QStringLiteral("ppRecapCadre"), gauche, mm(10), mm(164), mm(62));
    std::array<TEtiquette*, 5> chiffres{};
    for (int i = 0; i < 5; ++i) {
        // The lines are 11 mm apart and the last one is 4 mm lower, which leaves room for the rule
        // at 58 mm: the fourth starts at 47 mm and the total at 62 mm.
        const Longueur haut = mm(14) + mm(11) * i + (i == 4 ? mm(4) : 0);
        Etiquette(detail, QStringLiteral("ppRecapLib") + QString::number(i), gauche + mm(6), haut,
                  QString::fromUtf8(libelles[i]), mm(110), Police(11, i == 4));
        chiffres[i] = Etiquette(detail, QStringLiteral("ppRecap") + QString::number(i), gauche + mm(120),
                                haut, QString(), mm(36), Police(11, i == 4), Qt::AlignRight);
    }
    detail.ajouter<TTrait>(QStringLiteral("ppRecapTrait"), gauche, mm(58), mm(164), 0);
    // The order of the values must follow that of the labels above. The total is the sum of the
    // four figures just printed, so it cannot differ from them.
    detail.avantImpression = [this, chiffres](const TEtatImpression&) {
        const int valeurs[4] = {PiecesGenerales(), PiecesDepenses(), PiecesRecettes(),
                                PiecesOrdresPaiement()};
        int total = 0;
        for (int i = 0; i < 4; ++i) {
            chiffres[i]->texte = QString::number(valeurs[i]);
            total += valeurs[i];
        }
        chiffres[4]->texte = QString::number(total);
    };
    return rapport;
}

// Binds the layout to the copy and to the loaded data. The sources fix their number of rows here,
// so this must be called again after a list is reloaded. EtablissementCourant is dereferenced and
// must be set beforehand.
void TdmBordereauGene::LierSections() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument =
        m_juge ? QStringLiteral("VZ-Bordereau juge du compte") : QStringLiteral("VZ-Bordereau Autorites");
    const TEtablissement& etab = *EtablissementCourant;
    pplNumPiece->texte = QStringLiteral("1");
    pplSiret->texte = etab.Siret;
    ppmCommentaire->texte =
        m_juge ? QStringLiteral("Exemplaire destiné au juge du Compte ou pôle d'apurement")
               : QStringLiteral(
                     "Exemplaire destiné aux autorités de contrôle\n(1) Ces pièces ne sont pas à "
                     "produire à l'occasion de la transmission du ordanel aux autorités de contrôle.");
    pplExerciceCouverture->texte = QStringLiteral("ORDANEL DE L'EXERCICE ") + QString::number(AnneeExercice);
    pplOrdonnateur->texte = etab.ChefEtablissement.trimmed() + QStringLiteral(", Ordonnateur");
    pplAgentComptable->texte = etab.Comptable.trimmed() + QStringLiteral(", Agent comptable");

    // The sections of the copy: the cover and the list always, the supporting documents for the judge.
    const int nombreSections = m_juge ? Recapitulatif + 1 : Liste + 1;
    // Returns the record's index for any field, so SECTION is the TSection value itself: records 0
    // and 1 are the cover and the list, and the judge's copy goes on to 5. The order of that enum
    // is therefore the order of printing.
    rapport.definirSource(std::make_shared<TSourceCode>(
        nombreSections, [](int index, const QString&) { return QVariant(index); }));

    // The list of documents; without documents the list prints its headings alone.
    m_rapportListe->definirSource(std::make_shared<TSourceCode>(
        static_cast<int>(m_documents.size()), [this](int index, const QString& champ) -> QVariant {
            const TDonneesDocument& document = m_documents.at(index);
            if (champ == QLatin1String("NUMERO"))
                return document.Numero;
            if (champ == QLatin1String("NB_PJ"))
                return QString::number(document.Numero == QLatin1String("1") && !m_juge ? 0 : document.NbPJ);
            return QVariant();
        }));
    // Makes the source of a service page. It refers to the vector without copying it, so it must
    // be given a member that lives as long as the report, never a temporary.
    const auto services = [](const std::vector<TDonneesReport>& lignes) {
        return std::make_shared<TSourceCode>(
            static_cast<int>(lignes.size()), [&lignes](int index, const QString& champ) -> QVariant {
                const TDonneesReport& ligne = lignes.at(index);
                if (champ == QLatin1String("SECTION"))
                    return ligne.Section;
                if (champ == QLatin1String("CODE"))
                    return ligne.Code;
                if (champ == QLatin1String("LIBELLE"))
                    return ligne.Libelle;
                // The digit of the field name is the index of the count: "N4" reads Nombres[4],
                // the second kind of order. A digit above 6 would make at() throw.
                if (champ.size() == 2 && champ.at(0) == u'N')
                    return QString::number(ligne.Nombres.at(champ.at(1).digitValue()));
                return QVariant();
            });
    };
    m_rapportDepenses->definirSource(services(m_depenses));
    m_rapportRecettes->definirSource(services(m_recettes));
    // Rows of the payment orders. The total is computed on request: an account with 3 orders and 5
    // attachments shows 8.
    m_rapportOrdres->definirSource(std::make_shared<TSourceCode>(
        static_cast<int>(m_ordresPaiement.size()), [this](int index, const QString& champ) -> QVariant {
            const TDonneesOrdresPaiement& ligne = m_ordresPaiement.at(index);
            if (champ == QLatin1String("NUMERO"))
                return ligne.Numero;
            if (champ == QLatin1String("LIBELLE"))
                return ligne.Libelle;
            if (champ == QLatin1String("ORDRES"))
                return QString::number(ligne.Ordres);
            if (champ == QLatin1String("PIECES"))
                return QString::number(ligne.Pieces);
            if (champ == QLatin1String("TOTAL"))
                return QString::number(ligne.Ordres + ligne.Pieces);
            return QVariant();
        }));
}

void TdmBordereauGene::ppBandeEnteteBeforePrint(const TEtatImpression& etat) {
    // Titles and labels follow the section being printed, whatever the number of pages before it.
    const bool couverture = m_section == Couverture;
    // The cover carries neither piece number, page number nor edition date; it shows the SIRET
    // instead. Both states are set on each call because the same controls serve every page.
    for (TEtiquette* etiquette :
         {pplLibPiece, pplNumPiece, pplLibNumPage, pplNumPage, pplLibDateEdition, pplDateEdition})
        etiquette->visible = !couverture;
    pplLibSiret->visible = couverture;
    pplSiret->visible = couverture;
    // The cover is not counted: the second physical page prints as page 1. The 0 this gives on the
    // cover is not seen, as the label is hidden there.
    pplNumPage->texte = QString::number(etat.numeroPage() - 1);
    // The height of one header line, taken from the distance between two of its standard
    // positions.
    const Longueur ligneEntete = TopVilleEtabSupport - TopNumEtabSupport;
    // Positions start from the saved m_topTitre and not from the controls' current tops, so the
    // result is the same however many pages have been printed.
    pplLibSiret->haut = m_topTitre - ligneEntete;
    pplSiret->haut = pplLibSiret->haut;
    // The list's title sits one header line lower than the others. The normal top is set again for
    // the other sections, otherwise they would keep the list's offset.
    ppmTitre->haut = m_section == Liste ? m_topTitre + ligneEntete : m_topTitre;
    const QString annee = TitreExercice();
    // The title memo is shared by all pages, so each section must set its text, the cover by
    // clearing it. There is no default case: a section added to TSection without a case here would
    // keep the title of the page before.
    switch (m_section) {
    case Couverture:
        ppmTitre->texte.clear();
        break;
    case Liste:
        ppmTitre->texte = annee + QStringLiteral("\nBORDEREAU GENERAL DES PIECES PRODUITES\n ");
        break;
    case Depenses:
        ppmTitre->texte =
            annee +
            QStringLiteral("\nPIECES JUSTIFICATIVES DES DEPENSES (MANDATS ET ORDRES DE REVERSEMENTS)\n ");
        break;
    case Recettes:
        ppmTitre->texte =
            annee + QStringLiteral("\nPIECES JUSTIFICATIVES DES RECETTES (ORDRES DE RECETTES ET "
                                   "ATTENUATIONS DE RECETTES)\n ");
        break;
    case OrdresPaiement:
        ppmTitre->texte =
            annee + QStringLiteral("\nPIECES JUSTIFICATIVES DES COMPTES DES CLASSES 1, 2 ET 4\n"
                                   "ORDRES DE PAIEMENT ETABLIS PAR L'ORDONNATEUR OU L'AGENT COMPTABLE");
        break;
    case Recapitulatif:
        // The only title without the financial year; the leading line break keeps its text on the
        // second line, as in the sections where the year comes first.
        ppmTitre->texte = QStringLiteral("\nRECAPITULATIF\n");
        break;
    }
}
