/*
 * Lays out and fills three forms held in one landscape document: the two parts of the minutes of a
 * handover of service, and the administrative attestation that follows them. The constructor
 * builds the layout once, with its fixed wording, and leaves the session's values empty.
 * Initialiser then runs RemplirDocument, which finds elements by name and sets their texts from
 * the session's globals, so a name changed in the layout must change there too. Callbacks on the
 * header bands set the establishment's caption, and in the first part the page number, only when a
 * page prints. What the signatories must write in is left as blanks or dotted lines.
 */
#include "UdmPVRemiseService.h"

#include "Exceptions.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <exception>

namespace {

const QString Localisation = QStringLiteral("TdmPVRemiseService.Initialiser");
constexpr int LogImpression =
    520; // "Une erreur est survenue lors de l'impression du PV de remise de service."

// A run of blanks left for handwriting; kept whole when the text wraps.
QString Blanc(int largeur = 30) {
    // U+00A0 is the no-break space. Words written against the run without an ordinary space are
    // held to it as well: in "M" + Blanc() + "sortant" the letter, the gap and the word go to the
    // next line together.
    return QString(largeur, QChar(0x00A0));
}

const Longueur LargeurPage = mm(284);
// The right-hand column of the headers ends exactly at the page width: 196 + 88 = 284 mm. Changing
// one of these three lengths means adjusting the others.
const Longueur XCadre = mm(196);
const Longueur LargeurCadre = mm(88);

// Which parts of the identity block a form's header carries.
enum TBlocEntete { Complet, Reduit };

// The header of a form: the identity block (academy, year, ministry, name, town, edition date) for a
// complete header, and on every form the establishment's id, the collectivity's box and the piece and
// page numbers. Names end with the form's suffix ("F1", "F2", "Att").
// Returns the establishment's label, which says an annex budget when the header prints.
TEtiquette* ConstruireEntete(TBande& entete, const QString& s, TBlocEntete bloc) {
    // Labels created here with an empty text are filled later: the establishment's caption by
    // LibelleEtablissement when the header prints, the others by RemplirDocument, which looks them
    // up by the same name and suffix.
    const TPolice normale = Police(9);
    const TPolice grasse = Police(9, true);
    entete.hauteurDynamique = true;
    // The reduced header lacks these elements and the edition date below, so code that looks them
    // up by name must leave out a form built with Reduit.
    if (bloc == Complet) {
        Etiquette(entete, QStringLiteral("pplAcademie") + s, 0, 0, {}, mm(110), grasse);
        Etiquette(entete, QStringLiteral("pplExercice") + s, 0, mm(5), {}, mm(60), grasse);
        Etiquette(entete, QStringLiteral("pplMinistere") + s, mm(80), 0, {}, mm(110), grasse,
                  Qt::AlignHCenter);
        Etiquette(entete, QStringLiteral("pplPatronyme") + s, 0, mm(15), {}, mm(150), grasse);
        Etiquette(entete, QStringLiteral("pplVille") + s, 0, mm(20), {}, mm(150), normale);
    }
    // The caption gets 28 mm and the establishment's id starts right where it ends, so a longer
    // caption than the two in LibelleEtablissement needs both figures changed.
    TEtiquette* libelle = Etiquette(entete, QStringLiteral("pplLibEtab") + s, 0, mm(10), {}, mm(28), normale);
    Etiquette(entete, QStringLiteral("pplNumEtab") + s, mm(28), mm(10), {}, mm(40), grasse);
    entete.ajouter<TForme>(QStringLiteral("ppsParaphe") + s, XCadre, 0, LargeurCadre, mm(8));
    // The text sits inside the box with 2 mm free on either side, hence a width of 88 - 4 = 84 mm.
    Etiquette(entete, QStringLiteral("pplParaphe") + s, XCadre + mm(2), mm(2), {}, LargeurCadre - mm(4),
              normale);
    Etiquette(entete, QStringLiteral("pplLibPiece") + s, XCadre, mm(10), QStringLiteral("PIECE N° :"), mm(24),
              normale);
    Etiquette(entete, QStringLiteral("pplNumPiece") + s, XCadre + mm(24), mm(10), {}, mm(20), grasse);
    if (bloc == Complet) {
        Etiquette(entete, QStringLiteral("pplLibEdition") + s, XCadre, mm(15), QStringLiteral("EDITE LE : "),
                  mm(24), normale);
        Etiquette(entete, QStringLiteral("pplDateEdition") + s, XCadre + mm(24), mm(15), {}, mm(30), normale);
    }
    return libelle;
}

// Called from the headers' callbacks, so the caption follows the establishment that is current
// when the page prints, whereas the id beside it keeps the value RemplirDocument gave it.
// EtablissementCourant must be set at that time, as it is dereferenced directly.
void LibelleEtablissement(TEtiquette& libelle) {
    libelle.texte = EtablissementCourant->TypeStructure == 3 ? QStringLiteral("Budget annexe : ")
                                                             : QStringLiteral("Etablissement : ");
}

// An element of a form by name; a name the layout lacks is a fault of this unit.
template <class T> T& Element(TRapport& rapport, const QString& nom) {
    // Used for elements of the header, the detail and the summary bands alike. Raising here makes
    // a name that differs between layout and filling stop the preparation, instead of leaving an
    // empty field on a printed form.
    if (T* element = rapport.element<T>(nom))
        return *element;
    throw Exception(QStringLiteral("Elément absent du document : ") + nom);
}

// Adds the page caption and number under the piece number and returns the number's label. The
// height is the caller's because the complete header already has the edition date at 15 mm: the
// first part uses 20 mm, the second, with its reduced header, 15 mm.
TEtiquette* AjouterPage(TBande& entete, const QString& s, Longueur haut) {
    Etiquette(entete, QStringLiteral("pplLibPage") + s, XCadre, haut, QStringLiteral("PAGE :"), mm(24),
              Police(9));
    return Etiquette(entete, QStringLiteral("pplNumPage") + s, XCadre + mm(24), haut, {}, mm(20),
                     Police(9, true));
}

// Centres the text by giving the label the whole page width and centred alignment, so a title
// needs no position of its own beyond its height.
TEtiquette* Titre(TBande& entete, const QString& nom, Longueur haut, const QString& texte, double taille) {
    return Etiquette(entete, nom, 0, haut, texte, LargeurPage, Police(taille, true), Qt::AlignHCenter);
}

// The academy's label, after its caption unless the label already says it is an academy's.
QString Academie(const QString& legende, const QString& libelle) {
    // Ignoring case does not ignore accents, so both spellings are tested. "ACADEMIE DE LYON"
    // comes back unchanged, while "Lyon" with the caption "Académie de " gives "Académie de Lyon".
    // An empty label leaves the caption alone.
    if (libelle.startsWith(QStringLiteral("Académie"), Qt::CaseInsensitive) ||
        libelle.startsWith(QStringLiteral("Academie"), Qt::CaseInsensitive))
        return libelle;
    return legende + libelle;
}

// Texts stacked in a band, each below the previous one with the designed gap whatever its height.
class TPile {
public:
    // Keeps a reference to the band, so a pile is a tool for the time of the layout and must not
    // outlive the band.
    TPile(TBande& bande, Longueur gauche, Longueur largeur, const TPolice& police)
        : m_bande(bande), m_gauche(gauche), m_largeur(largeur), m_police(police) {}

    TMemo* Ajouter(const QString& nom, const QString& texte, Longueur ecart = 0, Longueur retrait = 0) {
        // The position is computed from design heights, where each text counts for 3 mm. In the
        // first part the first text is at 4 mm and the following ones, without a gap, at 7, 10 and
        // 13 mm. For the first text of a pile the gap is the distance from the top of the band.
        const Longueur haut = m_dernier ? m_dernier->haut + m_dernier->hauteur + ecart : ecart;
        // The indent is taken off the width as well as added to the left, so indented and plain
        // texts share the same right edge: in the second part 10 + 274 = 284 mm.
        auto* memo = m_bande.ajouter<TMemo>(nom, m_gauche + retrait, haut, m_largeur - retrait, mm(3), texte);
        memo->police = m_police;
        memo->etirer = true;
        // Ties the text to the one above it, which may grow because it stretches. Without the link
        // the design position alone would apply and a wrapped paragraph would run into the next
        // one. It is null for the first text.
        memo->sous = m_dernier;
        m_dernier = memo;
        return memo;
    }
    TMemo* Dernier() const { return m_dernier; }

private:
    TBande& m_bande;
    Longueur m_gauche;
    Longueur m_largeur;
    TPolice m_police;
    TMemo* m_dernier = nullptr;
};

// A null or empty string in the list becomes an empty line: {"a", "", "b"} gives "a", a blank
// line, then "b". The forms' vertical spacing inside a memo rests on this.
QString Lignes(const QStringList& lignes) {
    return lignes.join(u'\n');
}

const QString Pointilles = QStringLiteral("..................");
// An indent that wrapping keeps.
const QString Retrait = QString(8, QChar(0x00A0));

// The designed paragraph before the table of the availabilities.
const QString ParagrapheInventaire = QStringLiteral(
    "Après nous être fait remettre les livres, états, documents et pièces comptables, ainsi que les fonds et "
    "valeurs de l'établissement, nous avons arrêté les écritures à la date de la remise de service et "
    "constaté, après vérification, les disponibilités de l'établissement :");

} // namespace

// Nests the reports as they print: the main document holds the minutes, then the attestation; the
// minutes hold their first part, then the second. The containers have bands of zero height, so
// they add no space of their own around the forms.
TdmPVRemiseService::TdmPVRemiseService(QObject* owner)
    : TdmTavoModIB(owner), ppRptRemiseService(QStringLiteral("ppRptRemiseService")) {
    // Must be set before the Construire methods run, since each copies this name into its own
    // report.
    ppRptRemiseService.nomDocument = QStringLiteral("VZ-PV remise de service");
    ppRptRemiseService.format.orientation = QPageLayout::Landscape;
    ppRptRemiseService.peripherique = TPeripherique::Ecran;
    TBande& detail = ppRptRemiseService.detail();
    detail.hauteur = 0;
    auto* pv = detail.ajouter<TSousRapport>(QStringLiteral("ppSubRemiseService"), 0, 0, 0, 0,
                                            TSousRapport::Mode::Section);
    TRapport& minutes = pv->creerRapport();
    minutes.format.orientation = QPageLayout::Landscape;
    minutes.detail().hauteur = 0;
    auto* f1 = minutes.detail().ajouter<TSousRapport>(QStringLiteral("ppSubF1"), 0, 0, 0, 0,
                                                      TSousRapport::Mode::Section);
    auto* f2 = minutes.detail().ajouter<TSousRapport>(QStringLiteral("ppSubF2"), 0, 0, 0, 0,
                                                      TSousRapport::Mode::Section);
    auto* attestation = detail.ajouter<TSousRapport>(QStringLiteral("ppSubAttestation"), 0, 0, 0, 0,
                                                     TSousRapport::Mode::Section);
    // These addresses are how RemplirDocument and the layout methods reach the forms afterwards;
    // the reports themselves are created by the sub-reports.
    m_partie1 = &f1->creerRapport();
    m_partie2 = &f2->creerRapport();
    m_attestation = &attestation->creerRapport();
    ConstruirePartie1(*m_partie1);
    ConstruirePartie2(*m_partie2);
    ConstruireAttestation(*m_attestation);
}

TdmPVRemiseService::~TdmPVRemiseService() = default;

// Fills the forms and prints nothing itself. On success the document is ready and the result is
// true; a standard exception is reported through GererErreur and gives false, in which case the
// forms may be partly filled. It can be called again, because the filling replaces texts and never
// appends to them.
bool TdmPVRemiseService::Initialiser() {
    try {
        // What other users committed counts.
        dmMain->StartTrans(true);
        dmMain->RollbackTrans();
        dmMain->StartTrans(true);
        RemplirDocument();
        dmMain->CommitTrans();
        return true;
    } catch (std::exception& erreur) {
        // The rollback has its own handler so that its failure does not hide the first error: both
        // are then reported, the rollback's before the one that caused it.
        try {
            dmMain->RollbackTrans();
        } catch (std::exception& annulation) {
            dmMain->GererErreur(annulation, -1, Localisation, LogImpression);
        }
        dmMain->GererErreur(erreur, -1, Localisation, LogImpression);
        return false;
    }
}

void TdmPVRemiseService::RemplirDocument() {
    // Dereferenced without a test, so a current establishment must have been chosen before the
    // document is prepared.
    const TEtablissement& etab = *EtablissementCourant;
    const QString exercice = QStringLiteral("EXERCICE ") + QString::number(AnneeExercice);
    const QString ministere = QStringLiteral("MINISTERE : ") + etab.LibMinistere;
    const QString paraphe =
        QStringLiteral("PARAPHE : ") + etab.Collectivite + QLatin1Char(' ') + etab.LibCollectivite;
    const QString edition = DateTravail.toString(FormatDateCourt);
    const auto texte = [](TRapport& rapport, const QString& nom, const QString& valeur) {
        Element<TEtiquette>(rapport, nom).texte = valeur;
    };
    // The suffix paired with each report is the one its layout method passed to ConstruireEntete;
    // a wrong pair would make Element raise.
    for (const auto& [rapport, s] : {std::pair<TRapport*, QString>{m_partie1, QStringLiteral("F1")},
                                     {m_partie2, QStringLiteral("F2")},
                                     {m_attestation, QStringLiteral("Att")}}) {
        texte(*rapport, QStringLiteral("pplNumEtab") + s, etab.Id);
        texte(*rapport, QStringLiteral("pplParaphe") + s, paraphe);
        // The second part was built with the reduced header. The texts below do not exist in it
        // and looking them up would raise.
        if (rapport == m_partie2)
            continue;
        texte(*rapport, QStringLiteral("pplExercice") + s, exercice);
        texte(*rapport, QStringLiteral("pplMinistere") + s, ministere);
        texte(*rapport, QStringLiteral("pplPatronyme") + s, etab.Patronyme);
        texte(*rapport, QStringLiteral("pplVille") + s, etab.Ville);
        texte(*rapport, QStringLiteral("pplDateEdition") + s, edition);
    }
    // Set outside the loop because the caption differs between the two forms: mixed case on the
    // minutes, capitals on the attestation.
    texte(*m_partie1, QStringLiteral("pplAcademieF1"),
          Academie(QStringLiteral("Académie de "), etab.LibAcademie));
    texte(*m_attestation, QStringLiteral("pplAcademieAtt"),
          Academie(QStringLiteral("ACADEMIE DE "), etab.LibAcademie));
    // Both parts of the minutes carry the same piece number, as they form one piece; the
    // attestation is the next one.
    texte(*m_partie1, QStringLiteral("pplNumPieceF1"), QStringLiteral("23"));
    texte(*m_partie2, QStringLiteral("pplNumPieceF2"), QStringLiteral("23"));
    texte(*m_attestation, QStringLiteral("pplNumPieceAtt"), QStringLiteral("24"));
    // A fixed number, unlike the first part's: that part is laid out on two pages, its text and
    // then the table on a page of its own, which makes this one the third. Lengthening the first
    // part beyond two pages means changing this figure.
    texte(*m_partie2, QStringLiteral("pplNumPageF2"), QStringLiteral("3"));

    const auto memo = [](TRapport& rapport, const QString& nom, const QStringList& lignes) {
        Element<TMemo>(rapport, nom).texte = Lignes(lignes);
    };
    // The minutes, first part.
    memo(*m_partie1, QStringLiteral("ppmSortant"),
         {QStringLiteral("1°) La situation des services confiés à : M"), QString(),
          QStringLiteral("grade :") + Blanc(60) + QStringLiteral("sortant"), QString()});
    memo(*m_partie1, QStringLiteral("ppmEntrant"),
         {QStringLiteral("2°) De la remise de ces services à : M"), QString(),
          QStringLiteral("grade :") + Blanc(60) + QStringLiteral("entrant"), QString(), QString()});
    // The empty entries at the head and the end of the list are the only space around this
    // section, because the memos of the first part are stacked without a gap between them.
    memo(
        *m_partie1, QStringLiteral("ppmSituation"),
        {QString(), QString(), QStringLiteral("1 - SITUATION DES SERVICES"), QString(),
         Retrait + QStringLiteral("Le") + Blanc() + QStringLiteral("à") + Blanc(),
         QStringLiteral("nous soussignés (1)"), QStringLiteral("avons procédé à la remise de service de : "),
         QStringLiteral("M") + Blanc() + QStringLiteral("sortant à M") + Blanc() + QStringLiteral("entrant,"),
         QStringLiteral("en présence de "),
         QStringLiteral("M") + Blanc() + QStringLiteral("représentant le Trésorier-Payeur général."),
         QString(), QString()});
    // Exactly one empty line after the designed paragraph, however often the forms are prepared.
    memo(*m_partie1, QStringLiteral("ppmInventaire"), {ParagrapheInventaire, QString()});

    // The availabilities: the items one every other line, dotted lines facing them in the column of the
    // sub-items or of the main items, the total at the end.
    enum Colonne { Principale, SousPoste, Aucune };
    // One row of the table: the item's text, and the column in which a dotted line faces it. A row
    // marked Aucune, used for spacing and for a heading, has none.
    struct Ligne {
        QString poste;
        Colonne pointilles;
    };
    const QList<Ligne> postes = {{QStringLiteral("- Caisse"), Principale},
                                 {Retrait + QStringLiteral("- Billets de banque"), SousPoste},
                                 {Retrait + QStringLiteral("- Pièces de monnaie"), SousPoste},
                                 {QString(), Aucune},
                                 {QStringLiteral("- Compte courant postal"), Principale},
                                 {QStringLiteral("- Compte au Trésor"), Principale},
                                 {QStringLiteral("- Chèques à encaisser"), Principale},
                                 {QStringLiteral("- Avances"), Principale},
                                 {QStringLiteral("- "), Principale},
                                 {QStringLiteral("- "), Principale},
                                 {QString(), Aucune},
                                 {QStringLiteral("Pour mémoire"), Aucune},
                                 {Retrait + QStringLiteral("- Chèques à payer CCP"), SousPoste},
                                 {Retrait + QStringLiteral("- Chèques à payer au Trésor"), SousPoste},
                                 {QString(), Aucune},
                                 {QStringLiteral("- Montant des valeurs inactives"), Principale}};
    // Three memos printed side by side stand for one table, so the lists must stay the same
    // length, line for line. Anything added to one needs a counterpart in the two others.
    QStringList colonne1;
    QStringList colonne2;
    QStringList colonne3;
    // Each item takes two lines in each list, its own and an empty one. "- Caisse" thus gives dots
    // in the third column and an empty string in the second; "- Billets de banque" gives the
    // reverse.
    for (const Ligne& ligne : postes) {
        colonne1 << ligne.poste << QString();
        colonne2 << (ligne.pointilles == SousPoste ? Pointilles : QString()) << QString();
        colonne3 << (ligne.pointilles == Principale ? Pointilles : QString()) << QString();
    }
    colonne1 << QString() << QString();
    colonne2 << QStringLiteral("TOTAL") << Pointilles;
    colonne3 << QString() << Pointilles;
    memo(*m_partie1, QStringLiteral("ppmPostes"), colonne1);
    memo(*m_partie1, QStringLiteral("ppmSousPostes"), colonne2);
    memo(*m_partie1, QStringLiteral("ppmMontants"), colonne3);
}

// ---- Layout of the forms
// ------------------------------------------------------------------------------------

void TdmPVRemiseService::ConstruirePartie1(TRapport& partie) {
    // Takes the name already given to the main document, so the constructor's order matters. Only
    // the layout is made here; the four paragraphs and the table's columns stay empty until
    // RemplirDocument.
    partie.nomDocument = ppRptRemiseService.nomDocument;
    partie.format.orientation = QPageLayout::Landscape;
    TBande& entete = partie.entete();
    TEtiquette* libelle = ConstruireEntete(entete, QStringLiteral("F1"), Complet);
    TEtiquette* page = AjouterPage(entete, QStringLiteral("F1"), mm(20));
    auto* titre = Titre(entete, QStringLiteral("pplTitreF1"), mm(27),
                        QStringLiteral("PROCES-VERBAL DE REMISE DE SERVICE"), 14);
    auto* constatant =
        Titre(entete, QStringLiteral("pplConstatantF1"), mm(34), QStringLiteral("CONSTATANT"), 12);
    TTrait* trait = entete.ajouter<TTrait>(QStringLiteral("ppTraitF1"), 0, mm(42), LargeurPage, 0);
    // The identity block and the titles on the part's first page only; the page number on every page.
    std::vector<TElement*> premierePage = {titre, constatant};
    // These names must be ones the complete header creates, as the pointers found are used
    // directly at print time. The establishment, the collectivity's box and the piece number are
    // left out of the list on purpose of the layout: they print on both pages.
    for (const char* nom : {"pplAcademieF1", "pplExerciceF1", "pplMinistereF1", "pplPatronymeF1",
                            "pplVilleF1", "pplLibEditionF1", "pplDateEditionF1"})
        premierePage.push_back(entete.chercher(QString::fromLatin1(nom)));
    // The callback keeps pointers to elements of the same band and runs before each printing of
    // the header. Visibility is set both ways each time, so the titles come back when the document
    // is printed again.
    entete.avantImpression = [premierePage, libelle, page, trait](const TEtatImpression& etat) {
        const bool premiere = etat.numeroPageRapport() == 1;
        for (TElement* element : premierePage)
            element->visible = premiere;
        // Without the titles the rule closes the header below the page number.
        trait->haut = premiere ? mm(42) : mm(26);
        LibelleEtablissement(*libelle);
        // The number shown counts pages over the whole document, while the test above counts them
        // within this part. The two serve different ends and are not interchangeable.
        page->texte = QString::number(etat.numeroPageAbsolu());
    };

    TBande& detail = partie.detail();
    detail.hauteur = 0;
    TPile pile(detail, mm(10), mm(264), Police(10));
    pile.Ajouter(QStringLiteral("ppmSortant"), {}, mm(4));
    pile.Ajouter(QStringLiteral("ppmEntrant"), {});
    pile.Ajouter(QStringLiteral("ppmSituation"), {});
    pile.Ajouter(QStringLiteral("ppmInventaire"), {});

    // The table of the availabilities, on the part's second page.
    TBande& tableau = partie.sommaire();
    // Without the page break the table would follow the paragraphs, the part could fit on one
    // page, and the fixed page number of the second part would no longer match.
    tableau.nouvellePage = true;
    tableau.hauteur = 0;
    // The columns start at the same height and use the same font, so that line n of one faces line
    // n of the others.
    const auto colonne = [&tableau](const char* nom, Longueur gauche, Longueur largeur) {
        auto* memo = tableau.ajouter<TMemo>(QString::fromLatin1(nom), gauche, mm(4), largeur, mm(3));
        memo->police = Police(10);
        memo->etirer = true;
        // A wrapped item would add a line to its column only and shift everything below it away
        // from its dots; lines are therefore kept unwrapped.
        memo->retourLigne = false;
    };
    colonne("ppmPostes", mm(30), mm(90));
    colonne("ppmSousPostes", mm(125), mm(50));
    colonne("ppmMontants", mm(185), mm(50));
}

void TdmPVRemiseService::ConstruirePartie2(TRapport& partie) {
    partie.nomDocument = ppRptRemiseService.nomDocument;
    partie.format.orientation = QPageLayout::Landscape;
    TBande& entete = partie.entete();
    TEtiquette* libelle = ConstruireEntete(entete, QStringLiteral("F2"), Reduit);
    // The returned label is not kept: this part's number is set by name in RemplirDocument, not by
    // the header's callback.
    AjouterPage(entete, QStringLiteral("F2"), mm(15));
    entete.ajouter<TTrait>(QStringLiteral("ppTraitF2"), 0, mm(21), LargeurPage, 0);
    entete.avantImpression = [libelle](const TEtatImpression&) { LibelleEtablissement(*libelle); };

    TBande& detail = partie.detail();
    detail.hauteur = 0;
    const TPolice police = Police(9);
    // Unlike the first part, the wording is complete from the start, since it depends on nothing
    // in the session. RemplirDocument touches only this form's header.
    TPile pile(detail, 0, LargeurPage, police);
    pile.Ajouter(
        QStringLiteral("ppmInventaireMagasin"),
        QStringLiteral("De l'inventaire des denrées et marchandises existant en magasin, il ressort qu'à "
                       "ce même jour, la valeur des approvisionnements de toute nature s'élève à") +
            Blanc() +
            QStringLiteral(", et que la valeur du patrimoine est, d'après les comptes de bilan estimée à") +
            Blanc() + QStringLiteral("(valeur brute)."),
        mm(3));
    pile.Ajouter(QStringLiteral("ppmRemiseA"),
                 Lignes({QString(), QStringLiteral("2 - REMISE DE SERVICE A ")}));
    pile.Ajouter(
        QStringLiteral("ppmNouveauComptable"),
        QStringLiteral("M") + Blanc() +
            QStringLiteral(", nouveau comptable, nous ayant justifié de sa nomination et de sa prestation "
                           "de serment et présenté :"),
        mm(1), mm(10));
    pile.Ajouter(
        QStringLiteral("ppmExtrait"),
        QStringLiteral("- L'extrait d'inscription n°") + Blanc(15) + QStringLiteral("délivré le") +
            Blanc(15) +
            QStringLiteral("constatant que l'A.F.C.M. consent à substituer sa garantie pour une somme de") +
            Blanc(20) + QStringLiteral("au cautionnement d'égale somme (2)."),
        mm(1), mm(10));
    pile.Ajouter(
        QStringLiteral("ppmCertificat"),
        QStringLiteral("- Le certificat de versement du cautionnement d'un montant de") + Blanc(20) +
            QStringLiteral("(2), qui lui est imposé, nous avons procédé à la remise des services dont il a "
                           "désormais la charge tels qu'ils sont décrits dans la première partie "
                           "(situation des services) au présent procès-verbal."),
        mm(1), mm(10));
    pile.Ajouter(QStringLiteral("ppmLivres"),
                 QStringLiteral("Nous avons également remis à M") + Blanc() +
                     QStringLiteral("les livres, états, pièces, etc... relatifs aux dits services. "),
                 mm(1), mm(10));
    pile.Ajouter(
        QStringLiteral("ppmPriseEnCharge"),
        QStringLiteral("Après cette remise, M") + Blanc() +
            QStringLiteral("a déclaré,  prendre en charge, sous la réserve déterminée de l'article 17 du "
                           "décret n°64-1022 du 29 septembre 1964, tous les éléments de la comptabilité "
                           "ainsi que les denrées et marchandises existant en magasin et le matériel "
                           "inscrit à l'inventaire."),
        mm(1), mm(10));
    const QString bordereau = QStringLiteral("bordereau n°");
    pile.Ajouter(
        QStringLiteral("ppmObservations"),
        Lignes({QString(), QStringLiteral("3 - OBSERVATIONS"),
                QStringLiteral("- Les écritures de dépenses sont arrêtées au mandat n°") + Blanc(15) +
                    bordereau + Blanc(15),
                QStringLiteral("- Les écritures de reversement sont arrêtées à l'ordre de reversement n°") +
                    Blanc(15) + bordereau + Blanc(15),
                QStringLiteral("- Les écritures de recettes sont arrêtées à l'ordre de recette n°") +
                    Blanc(15) + bordereau + Blanc(15),
                QStringLiteral(
                    "- Les écritures d'annulation ou de réductions d'ordre de recette sont arrêtées à "
                    "l'ordre d'annulation-réduction n°") +
                    Blanc(15) + QStringLiteral("bordereau n° "),
                QStringLiteral("- Les ordres de paiement de l'ordonnateur sont arrêtés au n°") + Blanc(15) +
                    bordereau + Blanc(15),
                QStringLiteral("- Les ordres de paiement du comptable sont arrêtés au n°") + Blanc(15) +
                    bordereau + Blanc(15),
                QStringLiteral("- La situation des dépenses engagées est donnée dans le tableau ci-joint"),
                QStringLiteral("- Etat d'avancement des opérations d'intégration du patrimoine à la date de "
                               "l'installation : ")}),
        mm(1));
    TMemo* presentation = pile.Ajouter(
        QStringLiteral("ppmPresentation"),
        Lignes({QStringLiteral("- Situation de présentation des ordanels "), QString(), QString(),
                QStringLiteral("- Situation de présentation des ordanels au juge des comptes : "), QString(),
                QString()}),
        mm(3));
    // Narrowed from the full width to leave room on the right for the authorities, which start at
    // the same 120 mm.
    presentation->largeur = mm(120);
    auto* autorites = detail.ajouter<TMemo>(QStringLiteral("ppmAutorites"), mm(120), 0, mm(120), mm(3),
                                            Lignes({QStringLiteral("à l'autorité académique : "),
                                                    QStringLiteral("à la collectivité de rattachement : "),
                                                    QStringLiteral("au représentant de l'Etat : ")}));
    autorites->police = police;
    autorites->etirer = true;
    // Sharing the link and the height of the left text, rather than hanging below it, puts the two
    // side by side; they move together when the observations above grow. This memo is outside the
    // pile, so the next text follows the left one, whose six lines outrun the three here.
    autorites->sous = presentation->sous;
    autorites->haut = presentation->haut;
    TMemo* faitA = pile.Ajouter(QStringLiteral("ppmFaitA"),
                                QStringLiteral("Fait à") + Blanc() + QStringLiteral(", le "), mm(2));
    faitA->largeur = mm(120);
    // The signatories side by side below the place and date.
    const Longueur hautSignatures = faitA->haut + faitA->hauteur + mm(4);
    const auto signataire = [&](const char* nom, Longueur gauche, const QString& texte) {
        auto* memo =
            detail.ajouter<TMemo>(QString::fromLatin1(nom), gauche, hautSignatures, mm(90), mm(3), texte);
        memo->police = police;
        memo->etirer = true;
        memo->sous = faitA;
        return memo;
    };
    signataire("ppmOrdonnateur", 0, QStringLiteral("L'Ordonnateur,"));
    // Kept in a variable because it has four lines where its neighbours have one: the notes must
    // start below the tallest of the three.
    TMemo* sortant = signataire("ppmComptableSortant", mm(95),
                                Lignes({QStringLiteral("Le Comptable sortant  (3),"), QString(), QString(),
                                        QStringLiteral("Le Représentant du Trésorier Payeur Général,")}));
    signataire("ppmComptableEntrant", mm(190), QStringLiteral("Le Comptable entrant,"));

    auto* notes = detail.ajouter<TMemo>(
        QStringLiteral("ppmNotesF2"), 0, sortant->haut + sortant->hauteur + mm(8), LargeurPage, mm(3),
        Lignes({QStringLiteral("(1) Nom de l'Ordonnateur"), QStringLiteral("(2) Rayer la mention inutile"),
                QStringLiteral("(3) Ou son représentant")}));
    notes->police = Police(8);
    notes->etirer = true;
    notes->sous = sortant;
}

// Builds the attestation, with the complete header but no page number. Its body is fixed wording;
// RemplirDocument fills only the header.
void TdmPVRemiseService::ConstruireAttestation(TRapport& attestation) {
    attestation.nomDocument = ppRptRemiseService.nomDocument;
    attestation.format.orientation = QPageLayout::Landscape;
    TBande& entete = attestation.entete();
    TEtiquette* libelle = ConstruireEntete(entete, QStringLiteral("Att"), Complet);
    Titre(entete, QStringLiteral("pplTitreAtt"), mm(27), QStringLiteral("ATTESTATION ADMINISTRATIVE"), 14);
    entete.ajouter<TTrait>(QStringLiteral("ppTraitAtt"), 0, mm(35), LargeurPage, 0);
    entete.avantImpression = [libelle](const TEtatImpression&) { LibelleEtablissement(*libelle); };

    TBande& detail = attestation.detail();
    detail.hauteur = 0;
    const TPolice police = Police(11);
    TPile pile(detail, mm(30), mm(224), police);
    pile.Ajouter(
        QStringLiteral("ppmVu"),
        Lignes({QStringLiteral("Vu le procès-verbal de remise de service"), Retrait + QStringLiteral("du ")}),
        mm(10));
    pile.Ajouter(
        QStringLiteral("ppmChef"),
        Lignes({Retrait + QStringLiteral("Le Chef d'établissement soussigné, ordonnateur des dépenses et des "
                                         "recettes "),
                QString(), QStringLiteral("du") + Blanc(60) + QStringLiteral("(1)"), QString(),
                QStringLiteral("estime que M") + Blanc(60) + QStringLiteral("(2)"), QString(),
                QStringLiteral("agent comptable sortant a (3) n'a pas (3) (4) satisfait à ses obligations "
                               "réglementaires de comptable public."),
                QString()}),
        mm(8));
    TMemo* faitA = pile.Ajouter(QStringLiteral("ppmFaitAAtt"),
                                QStringLiteral("Fait à") + Blanc() + QStringLiteral(", le "), mm(6));
    // Ends at 160 + 94 = 254 mm, the same right edge as the paragraphs, which run from 30 mm over
    // 224 mm.
    auto* chef = detail.ajouter<TMemo>(QStringLiteral("ppmSignatureAtt"), mm(160),
                                       faitA->haut + faitA->hauteur + mm(6), mm(94), mm(3),
                                       QStringLiteral("Le Chef d'établissement, (5)"));
    chef->police = police;
    chef->sous = faitA;
    auto* notes = detail.ajouter<TMemo>(
        QStringLiteral("ppmNotesAtt"), mm(30), chef->haut + chef->hauteur + mm(40), mm(224), mm(3),
        Lignes(
            {QStringLiteral("(1) Nom de l'établissement"),
             QStringLiteral("(2) Nom, prénom et grade du comptable sortant"),
             QStringLiteral("(3) Rayer la mention inutile"),
             QStringLiteral("(4) Dans l'hypothèse où l'agent n'a pas satisfait à ses obligations, établir un "
                            "certificat de carence"),
             QStringLiteral("(5) Indiquer nom et qualité")}));
    notes->police = Police(8);
    notes->etirer = true;
    notes->sous = chef;
}
