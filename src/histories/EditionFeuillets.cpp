/*
 * Lays out and prints the budget sheets: a table of lines for each account of a service, the
 * account's totals, then a recap of the service's accounts. TEditionFeuillets builds the report's
 * bands once, from a definition that gives field names, titles and a visibility rule; callbacks
 * then set what depends on the page or line being printed. Account footers push their totals into
 * a shared TRecapService, which is the data source of the sub-report in the service footer.
 * TEnteteFeuillet fills the establishment block of both page headers. DefinirSource comes before
 * Generer or Imprimer.
 */
#include "EditionFeuillets.h"

#include "ModeleModule.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QSqlQuery>

namespace {

// The sheet's table, from the left margin (A4 portrait: 197.3 mm between the margins).
const Longueur XDate = mm(0);
// Each position is a column's left edge and the width is the gap to the next one: the number
// column takes 39 - 22 = 17 mm. Moving an edge therefore resizes the columns on both sides of it.
const Longueur XNumero = mm(22);
const Longueur XBordereau = mm(39);
const Longueur XMontant = mm(53);
const Longueur XPieces = mm(86);
const Longueur XReference = mm(106);
const Longueur LargeurTableau = mm(197);
const Longueur Marge = mm(1);

// The recap's table.
const Longueur XRecapCompte = mm(0);
const Longueur XRecapLibelle = mm(25);
const Longueur XRecapMontant = mm(92);
const Longueur XRecapPieces = mm(127);
const Longueur XRecapOrdres = mm(157);
const Longueur XRecapCertificats = mm(177);

// Height of one printed line. A rejected line adds a second region of the same height, 9.6 mm in
// all, which is why DebutPage counts it as two.
const Longueur HauteurLigne = mm(4.8);
const Longueur HauteurLigneBloc = mm(5);
const Longueur HautTexte = mm(0.6);

const TPolice PoliceBloc = Police(9);
const TPolice PoliceLigne = Police(8);
const TPolice PoliceTitreColonne = Police(8, true);
const TPolice PoliceTotal = Police(8, true);

// Adds a data field inset by Marge on both sides, so that its text keeps clear of the column
// rules: a 17 mm column leaves 15 mm for the text. Callers pass the column's own edge and width,
// not the inset ones.
TTexteDonnee* Donnee(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur largeur,
                     const QString& champ, Qt::Alignment alignement) {
    auto* donnee =
        conteneur.ajouter<TTexteDonnee>(nom, gauche + Marge, HautTexte, largeur - 2 * Marge, champ);
    donnee->police = PoliceLigne;
    donnee->alignement = alignement;
    return donnee;
}

// The rules between the columns of one row of a table, from its top for `hauteur`.
void Colonnes(TConteneurElements& conteneur, const QString& nom, const std::vector<Longueur>& bords,
              Longueur haut, Longueur hauteur) {
    // The number gives each rule a distinct name under the common prefix, starting at 1 for the
    // leftmost edge.
    int n = 0;
    for (Longueur x : bords)
        conteneur.ajouter<TTrait>(nom + QString::number(++n), x, haut, 0, hauteur, TTrait::Position::Gauche);
}

void Ligne(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur haut,
           Longueur largeur) {
    conteneur.ajouter<TTrait>(nom, gauche, haut, largeur, 0, TTrait::Position::Haut);
}

// Reads a count through Montant, then divides by its scale to come back to whole units; a fraction
// would be dropped. An invalid value counts as 0.
qint64 Entier(const QVariant& valeur) {
    return valeur.isValid() ? Montant::depuisSql(valeur).dixMilliemes() / Montant::Echelle : 0;
}

// Seven edges for six columns. The line region and the rejection region share this list so that
// their vertical rules join up. It must stay below the constants it copies, which are initialised
// in the order they are written.
const std::vector<Longueur> BordsFeuillet = {XDate,   XNumero,    XBordereau,    XMontant,
                                             XPieces, XReference, LargeurTableau};

} // namespace

// ---- The recap

QVariant TRecapService::valeur(int enregistrement, const QString& champ) const {
    // A record outside the list yields an invalid value, as an unknown field name does at the end.
    if (enregistrement < 0 || enregistrement >= m_entrees.size())
        return {};
    const TEntreeRecap& entree = m_entrees[enregistrement];
    const QString nom = champ.toUpper();
    if (nom == QLatin1String("NO_SERVICE"))
        return entree.service;
    if (nom == QLatin1String("NO_COMPTE"))
        return entree.compte;
    if (nom == QLatin1String("LIB_COMPTE"))
        return entree.libelle;
    // Amounts leave as text, which the recap's formatter reads back through Montant::depuisSql.
    if (nom == QLatin1String("MONTANT"))
        return entree.montant.versTexte();
    if (nom == QLatin1String("NB_PIECES"))
        return entree.pieces;
    // This column's name comes from the definition. The requested name has been put in capitals,
    // so m_champNombre has to be in capitals to match.
    if (nom == m_champNombre)
        return entree.ordres;
    if (nom == QLatin1String("NB_CERTIFS"))
        return entree.certificats;
    return {};
}

// ---- The establishment block

TEnteteFeuillet::TEnteteFeuillet(TBande& bande) : m_bande(bande) {
    // Rows are 5 mm apart, so ligne(3) lies at 15 mm. These are starting positions: Remplir moves
    // the city, the supporting establishment and the title according to the establishment's data.
    const auto ligne = [](int n) { return HauteurLigneBloc * n; };
    const auto etiquette = [&bande](const char* nom, Longueur gauche, Longueur haut, const QString& texte,
                                    Longueur largeur, Qt::Alignment alignement = Qt::AlignLeft) {
        return Etiquette(bande, QString::fromLatin1(nom), gauche, haut, texte, largeur, PoliceBloc,
                         alignement);
    };
    const Longueur xLibelle = mm(30);
    const Longueur largeurLibelle = mm(45);
    const Longueur xValeur = mm(76);
    const Longueur largeurValeur = mm(72);
    const Longueur xDroite = mm(150);
    m_libMinistere = etiquette("pplLibMinistere", xLibelle, ligne(0), QStringLiteral("Ministère : "),
                               largeurLibelle, Qt::AlignRight);
    m_ministere = etiquette("pplMinistere", xValeur, ligne(0), {}, mm(121));
    etiquette("pplLibAcademie", 0, ligne(1), QStringLiteral("Académie :"), mm(17));
    m_academie = etiquette("pplAcademie", mm(17), ligne(1), {}, mm(40));
    etiquette("pplLibExercice", 0, ligne(2), QStringLiteral("Exercice :"), mm(17));
    m_exercice = etiquette("pplExercice", mm(17), ligne(2), {}, mm(20));
    m_libEtab = etiquette("pplLibEtab", xLibelle, ligne(1), {}, largeurLibelle, Qt::AlignRight);
    m_numEtab = etiquette("pplNumEtab", xValeur, ligne(1), {}, largeurValeur);
    m_patronyme = etiquette("pplPatronymeEtab", xValeur, ligne(2), {}, largeurValeur);
    m_adresse1 = etiquette("pplAdresse1", xValeur, ligne(3), {}, largeurValeur);
    m_adresse2 = etiquette("pplAdresse2", xValeur, ligne(4), {}, largeurValeur);
    m_ville = etiquette("pplVilleEtab", xValeur, ligne(5), {}, largeurValeur);
    m_libSupport = etiquette("pplLibEtabSupport", xLibelle, ligne(6),
                             QStringLiteral("Etablissement support : "), largeurLibelle, Qt::AlignRight);
    m_numSupport = etiquette("pplNumEtabSupport", xValeur, ligne(6), {}, mm(20));
    m_patronymeSupport = etiquette("pplPatronymeEtabSupport", xValeur + mm(20), ligne(6), {}, mm(100));
    m_villeSupport = etiquette("pplVilleEtabSupport", xValeur, ligne(7), {}, largeurValeur);
    m_collectivite = etiquette("pplCollectivite", xDroite, ligne(1), {}, mm(47));
    etiquette("pplLibDateEdition", xDroite, ligne(2), QStringLiteral("Edité le : "), mm(16));
    m_dateEdition = etiquette("pplDateEdition", xDroite + mm(16), ligne(2), {}, mm(31));
    etiquette("pplLibNumPage", xDroite, ligne(3), QStringLiteral("Page : "), mm(11));
    auto* page =
        bande.ajouter<TVariablePage>(QStringLiteral("pplNumPage"), xDroite + mm(11), ligne(3), mm(20));
    page->police = PoliceBloc;
    // The title starts at row 8, 40 mm down. What is laid out below it is measured from this
    // position, then moved with it by Remplir.
    m_titre = bande.ajouter<TMemo>(QStringLiteral("ppmTitre"), 0, ligne(8), LargeurTableau, mm(6));
    m_titre->police = Police(12, true);
    m_titre->alignement = Qt::AlignHCenter;
}

// Records the element's present distance from the title; Remplir later puts it at the title's new
// position plus that distance. Call it once the element has its final place and before Remplir has
// moved the title. An element built 10 mm below the title at 40 mm lands at 45 mm when the title
// goes to 35 mm.
void TEnteteFeuillet::SuivreTitre(TElement* element) {
    m_suiveurs.emplace_back(element, element->haut - m_titre->haut);
}

void TEnteteFeuillet::Titres(const QString& nom, Longueur haut, const std::vector<TTitreColonne>& titres) {
    // Rules and texts alike are registered, otherwise part of the heading would stay behind when
    // the title moves.
    for (TElement* element : TitresColonnes(m_bande, nom, haut, titres))
        SuivreTitre(element);
}

// Draws a heading of two 5 mm rows from a list of titles, each spanning both rows, placed in one
// of them, or split over two lines. The elements created are returned, rules included, so that a
// caller whose heading moves can shift them together. Neighbouring titles share an edge, so a
// column draws its left rule and the table's right edge is drawn once.
std::vector<TElement*> TitresColonnes(TConteneurElements& conteneur, const QString& nom, Longueur haut,
                                      const std::vector<TTitreColonne>& titres) {
    using R = TTitreColonne::TRang;
    std::vector<TElement*> elements;
    const Longueur rang = mm(5);
    // A zero width makes a vertical rule, another width a horizontal one.
    const auto trait = [&](const QString& suffixe, Longueur gauche, Longueur y, Longueur largeur,
                           Longueur hauteur) {
        elements.push_back(
            conteneur.ajouter<TTrait>(QStringLiteral("ppTrait") + nom + suffixe, gauche, y, largeur, hauteur,
                                      largeur == 0 ? TTrait::Position::Gauche : TTrait::Position::Haut));
    };
    const auto texte = [&](const QString& nomTexte, const QString& contenu, const TTitreColonne& t,
                           Longueur y) {
        elements.push_back(Etiquette(conteneur, nomTexte, t.gauche, y, contenu, t.droite - t.gauche,
                                     PoliceTitreColonne, Qt::AlignHCenter));
    };
    trait(QStringLiteral("Haut"), 0, haut, LargeurTableau, 0);
    trait(QStringLiteral("Bas"), 0, haut + 2 * rang, LargeurTableau, 0);
    trait(QStringLiteral("Droite"), LargeurTableau, haut, 0, 2 * rang);
    int n = 0;
    for (const TTitreColonne& t : titres) {
        const QString nomTexte = QString::fromLatin1(t.nom);
        switch (t.rang) {
        case R::DeuxRangs:
            texte(nomTexte, t.texte, t, haut + mm(2.8));
            break;
        case R::Haut:
            texte(nomTexte, t.texte, t, haut + mm(0.6));
            break;
        case R::Bas:
            texte(nomTexte, t.texte, t, haut + rang + mm(0.6));
            break;
        case R::DeuxLignes:
            texte(nomTexte, t.texte.section(u'\n', 0, 0), t, haut + mm(1.4));
            texte(nomTexte + QStringLiteral("Suite"), t.texte.section(u'\n', 1), t, haut + rang + mm(-0.6));
            break;
        }
        // The number follows the title's place in the list, even when that title draws no rule, so
        // rule names may skip numbers.
        const QString suffixe = QString::number(++n);
        if (t.rang != R::Bas)
            trait(QStringLiteral("Colonne") + suffixe, t.gauche, haut, 0, 2 * rang);
        // A group title is underlined across its full width, which separates it from the titles
        // placed in the lower row.
        if (t.rang == R::Haut)
            trait(QStringLiteral("Groupe") + suffixe, t.gauche, haut + rang, t.droite - t.gauche, 0);
        // A lower title that starts where a group starts already has the group's full-height rule
        // on its left. In the sheet's table, the first title under NUMERO starts at 22 mm like the
        // group and draws nothing, while BORD. at 39 mm gets a rule in the lower row.
        const bool debutGroupe =
            std::any_of(titres.cbegin(), titres.cend(), [&t](const TTitreColonne& autre) {
                return autre.rang == R::Haut && autre.gauche == t.gauche;
            });
        if (t.rang == R::Bas && !debutGroupe)
            trait(QStringLiteral("Colonne") + suffixe, t.gauche, haut + rang, 0, rang);
    }
    return elements;
}

void TEnteteFeuillet::Remplir() {
    // The establishment, the year and the working date are read when a header is about to print,
    // so EtablissementCourant must be set by then.
    const TEtablissement& etab = *EtablissementCourant;
    m_ministere->texte = etab.LibMinistere;
    m_academie->texte = etab.LibAcademie;
    m_exercice->texte = QString::number(AnneeExercice);
    m_libEtab->texte =
        etab.TypeStructure == 3 ? QStringLiteral("Budget annexe : ") : QStringLiteral("Etablissement : ");
    m_numEtab->texte = etab.Id;
    m_patronyme->texte = etab.Patronyme;
    m_adresse1->texte = etab.Adresse1;
    m_adresse2->texte = etab.Adresse2;
    m_ville->texte = etab.CodePostal + QLatin1Char(' ') + etab.Ville.toUpper();
    // The first label that is filled in wins: region, then department, then the plain collectivity
    // text.
    if (!etab.LibRegion.isEmpty())
        m_collectivite->texte = QStringLiteral("Région : ") + etab.LibRegion;
    else if (!etab.LibDepartement.isEmpty())
        m_collectivite->texte = QStringLiteral("Département : ") + etab.LibDepartement;
    else
        m_collectivite->texte = etab.Collectivite;
    m_dateEdition->texte = DateTravail.toString(FormatDateCourt);

    // Without a second address line the city moves up into its place, and the lines below it follow.
    const bool sansAdresse2 = etab.Adresse2.trimmed().isEmpty();
    m_adresse2->visible = !sansAdresse2;
    // Positions start from the second address line, which stays where it was built, so calling
    // this again for another page gives the same layout instead of drifting. That line is at 20
    // mm: the city goes to 20 mm without it and to 25 mm with it.
    Longueur derniere = m_adresse2->haut + (sansAdresse2 ? 0 : HauteurLigneBloc);
    m_ville->haut = derniere;
    // The supporting establishment is shown for structure type 3, the one labelled as an annexed
    // budget above, and then if its main budget is known.
    const bool support = etab.TypeStructure == 3 && !etab.BudgetPrincipal.isEmpty();
    // Visibility is set in both cases, so a change of establishment between two runs cannot leave
    // the earlier state in place.
    for (TEtiquette* ligne : {m_libSupport, m_numSupport, m_patronymeSupport, m_villeSupport})
        ligne->visible = support;
    if (support) {
        m_numSupport->texte = etab.BudgetPrincipal;
        m_patronymeSupport->texte = etab.PatronymeBudgetPrincipal;
        m_villeSupport->texte = etab.VilleBudgetPrincipal;
        for (TEtiquette* ligne : {m_libSupport, m_numSupport, m_patronymeSupport})
            ligne->haut = derniere + HauteurLigneBloc;
        m_villeSupport->haut = derniere + 2 * HauteurLigneBloc;
        derniere = m_villeSupport->haut;
    }
    // The title comes two rows under the last line used. With the city at 20 mm it goes to 30 mm;
    // a supporting establishment adds rows at 25 and 30 mm and pushes the title to 40 mm.
    m_titre->haut = derniere + 2 * HauteurLigneBloc;
    // This has to come after the title's move, since the recorded distances are applied to its new
    // position.
    for (const auto& [element, ecart] : m_suiveurs)
        element->haut = m_titre->haut + ecart;
}

// ---- The sheets

TEditionFeuillets::TEditionFeuillets(TDefinitionFeuillet definition)
    : m_definition(std::move(definition)), m_rapport(QStringLiteral("ppEditionHisto")),
      m_recap(std::make_shared<TRecapService>(m_definition.champNombreRecap)) {
    m_rapport.nomDocument = m_definition.nomDocument;
    m_rapport.legendeApercu = m_definition.legendeApercu;
    m_rapport.format.orientation = QPageLayout::Portrait;
    m_rapport.apercuMaximise = true;
    m_rapport.formatMontant = &TEditionFeuillets::TexteMontant;
    // Clears what an earlier run of the same report left behind, so that stale accounts do not
    // reach the recap and the first document is not taken for one already counted. This callback
    // and the others capture this, so the object must keep its address while the report is in use.
    m_rapport.avantImpression = [this] {
        m_recap->Vider();
        m_dernierNumero = QVariant();
    };
    m_rapport.debutPage = [this](const TEtatImpression& etat) { DebutPage(etat); };

    ConstruireEntete();
    const TChampsFeuillet& champs = m_definition.champs;
    TGroupe& service = m_rapport.ajouterGroupe(QStringLiteral("Service"), champs.codeService);
    service.nouvellePage = true;
    service.reinitialiserNumeroPage = true;
    // The recap holds one service at a time: emptied here, filled by the account footers, then
    // read by the service footer.
    service.entete().avantImpression = [this](const TEtatImpression&) { m_recap->Vider(); };
    TGroupe& compte = m_rapport.ajouterGroupe(QStringLiteral("Compte"), champs.compte);
    compte.cle = [this](const TSourceDonnees& source, int enregistrement) {
        return CleCompte(source, enregistrement);
    };
    compte.nouvellePage = true;
    // Forgetting the last number makes the count start afresh, so a document present in two
    // accounts counts in both.
    compte.entete().avantImpression = [this](const TEtatImpression&) { m_dernierNumero = QVariant(); };
    ConstruireDetail();
    ConstruirePiedCompte(compte);
    // The service group is used again after the account group was added, so the references
    // returned by ajouterGroupe must remain valid as groups are added.
    ConstruireRecap(service);
}

TEditionFeuillets::~TEditionFeuillets() = default;

// Formats the amount with the print mask and reads the text back, so the total adds the figures
// shown on the lines. If the mask rounds, the total follows the rounded figures rather than the
// stored ones.
Montant TEditionFeuillets::MontantAffiche(const QVariant& valeur) {
    return TexteEnMontant(TdmModeleModule::FormaterMontantMasque(Montant::depuisSql(valeur)));
}

// A null or invalid amount gives an empty text, which leaves the cell blank instead of printing a
// formatted amount.
QString TEditionFeuillets::TexteMontant(const QVariant& valeur) {
    if (!valeur.isValid() || valeur.isNull())
        return {};
    return TdmModeleModule::FormaterMontantMasque(Montant::depuisSql(valeur));
}

// The service is part of the key, so the same account number in two successive services makes two
// groups. The separator keeps the parts distinct: without it, service 1 with account 23 and
// service 12 with account 3 would both read 123.
QString TEditionFeuillets::CleCompte(const TSourceDonnees& source, int enregistrement) const {
    const TChampsFeuillet& champs = m_definition.champs;
    return source.valeur(enregistrement, champs.codeService).toString() + QLatin1Char('\x1f') +
           source.valeur(enregistrement, champs.compte).toString();
}

TVisibiliteLigne TEditionFeuillets::Visibilite(const TSourceDonnees& source, int enregistrement) const {
    // With no rule, or no field giving the line's kind, the default values of TVisibiliteLigne
    // apply.
    if (!m_definition.visibilite || m_definition.champs.genre.isEmpty())
        return {};
    return m_definition.visibilite(source.valeur(enregistrement, m_definition.champs.genre).toInt());
}

// The presence of a value marks the rejection, whatever it contains: a zero counts as rejected
// too.
bool TEditionFeuillets::Rejetee(const TSourceDonnees& source, int enregistrement) const {
    const QVariant rejet = source.valeur(enregistrement, m_definition.champs.rejet);
    return rejet.isValid() && !rejet.isNull();
}

void TEditionFeuillets::ConstruireEntete() {
    TBande& entete = m_rapport.entete();
    // Remplir moves the title and what follows it, so the header's height has to follow its
    // contents.
    entete.hauteurDynamique = true;
    m_entete = std::make_unique<TEnteteFeuillet>(entete);
    m_entete->Titre()->texte = m_definition.titre;
    const TChampsFeuillet& champs = m_definition.champs;
    const Longueur titre = m_entete->Titre()->haut;
    // Ties an element to the title. The SERVICE and COMPTE rows, 10 and 15 mm below the title, go
    // through here; the column headings are tied by Titres.
    const auto suivre = [this](TElement* element) {
        m_entete->SuivreTitre(element);
        return element;
    };
    const auto ligneCompte = [&](const char* nom, const QString& libelle, const QString& code,
                                 const QString& intitule, Longueur haut) {
        const QString n = QString::fromLatin1(nom);
        suivre(Etiquette(entete, QStringLiteral("ppl") + n, 0, haut, libelle, mm(20), Police(10, true)));
        suivre(Etiquette(entete, QStringLiteral("pplDeuxPoints") + n, mm(20), haut, QStringLiteral(":"),
                         mm(4), Police(10, true)));
        auto* valeur = entete.ajouter<TTexteDonnee>(QStringLiteral("ppdb") + n, mm(24), haut, mm(30), code);
        valeur->police = Police(10, true);
        suivre(valeur);
        auto* libelleValeur =
            entete.ajouter<TTexteDonnee>(QStringLiteral("ppdbLib") + n, mm(54), haut, mm(143), intitule);
        libelleValeur->police = Police(10, true);
        suivre(libelleValeur);
    };
    ligneCompte("Service", QStringLiteral("SERVICE"), champs.codeService, champs.libelleService,
                titre + mm(10));
    ligneCompte("Compte", QStringLiteral("COMPTE"), champs.compte, champs.libelleCompte, titre + mm(15));

    // The column titles: "NUMERO" over the document's and the bordereau's numbers.
    using R = TTitreColonne::TRang;
    m_entete->Titres(
        QStringLiteral("Titre"), titre + mm(22),
        {{"pplTitreDate", QStringLiteral("DATE"), XDate, XNumero, R::DeuxRangs},
         {"pplTitreNumero", QStringLiteral("NUMERO"), XNumero, XMontant, R::Haut},
         {"pplTitreOrdre", m_definition.colonneNumero, XNumero, XBordereau, R::Bas},
         {"pplTitreBordereau", QStringLiteral("BORD."), XBordereau, XMontant, R::Bas},
         {"pplTitreMontant", QStringLiteral("MONTANT"), XMontant, XPieces, R::DeuxRangs},
         {"pplTitrePieces", QStringLiteral("PIECE JUST."), XPieces, XReference, R::DeuxRangs},
         {"pplTitreReferences", QStringLiteral("REFERENCES"), XReference, LargeurTableau, R::DeuxRangs}});
    entete.avantImpression = [this](const TEtatImpression&) { m_entete->Remplir(); };
}

// A record prints as a line region, with a rejection region of the same height under it. The
// elements that vary from line to line are kept in members for AvantLigne to show or hide; the
// amount and the reference are not among them and stay visible.
void TEditionFeuillets::ConstruireDetail() {
    const TChampsFeuillet& champs = m_definition.champs;
    TBande& detail = m_rapport.detail();
    detail.hauteur = 0;
    auto* ligne =
        detail.ajouter<TRegion>(QStringLiteral("ppRegionLigne"), 0, 0, LargeurTableau, HauteurLigne);
    m_date =
        Donnee(*ligne, QStringLiteral("ppdbDate"), XDate, XNumero - XDate, champs.date, Qt::AlignHCenter);
    // The cast is valid because Donnee returns a TTexteDonnee; the member is declared with a more
    // general type.
    static_cast<TTexteDonnee*>(m_date)->format = &TdmMain::ChampDateGetText;
    m_numero = Donnee(*ligne, QStringLiteral("ppdbNumero"), XNumero, XBordereau - XNumero, champs.numero,
                      Qt::AlignHCenter);
    m_bordereau = Donnee(*ligne, QStringLiteral("ppdbBordereau"), XBordereau, XMontant - XBordereau,
                         champs.bordereau, Qt::AlignHCenter);
    auto* montant = Donnee(*ligne, QStringLiteral("ppDBMontant"), XMontant, XPieces - XMontant,
                           champs.montant, Qt::AlignRight);
    montant->montant = true;
    m_pieces = Donnee(*ligne, QStringLiteral("ppdbPieces"), XPieces, XReference - XPieces, champs.pieces,
                      Qt::AlignHCenter);
    Donnee(*ligne, QStringLiteral("ppdbReference"), XReference, LargeurTableau - XReference, champs.reference,
           Qt::AlignLeft);
    Colonnes(*ligne, QStringLiteral("ppColonneLigne"), BordsFeuillet, 0, HauteurLigne);

    // Repeats the line's columns, with the rejected amount under the amount and the word REJET
    // under the reference.
    m_regionRejet = detail.ajouter<TRegion>(QStringLiteral("ppRegionRejet"), 0, HauteurLigne, LargeurTableau,
                                            HauteurLigne);
    auto* montantRejet = Donnee(*m_regionRejet, QStringLiteral("ppDBMontantRejet"), XMontant,
                                XPieces - XMontant, champs.montantRejet, Qt::AlignRight);
    montantRejet->montant = true;
    auto* rejet = Etiquette(*m_regionRejet, QStringLiteral("pplRejet"), XReference + Marge, HautTexte,
                            QStringLiteral("REJET"), LargeurTableau - XReference - 2 * Marge, PoliceLigne);
    rejet->police.gras = true;
    Colonnes(*m_regionRejet, QStringLiteral("ppColonneRejet"), BordsFeuillet, 0, HauteurLigne);

    // Under the last line a page holds; it moves up under the line when there is no rejection line.
    m_traitFermeture =
        detail.ajouter<TTrait>(QStringLiteral("ppTraitFermeture"), 0, 2 * HauteurLigne, LargeurTableau, 0);
    m_traitFermeture->sous = m_regionRejet;
    detail.avantImpression = [this](const TEtatImpression& etat) { AvantLigne(etat); };
}

// The same elements serve for successive records, so each flag is set again here, both to shown
// and to hidden; otherwise a line would inherit the state of the one before. It relies on
// DebutPage having set m_derniereLignePage for the current page.
void TEditionFeuillets::AvantLigne(const TEtatImpression& etat) {
    const TSourceDonnees& source = *m_rapport.source();
    const int enregistrement = etat.enregistrement();
    const TVisibiliteLigne visibilite = Visibilite(source, enregistrement);
    m_date->visible = visibilite.date;
    m_numero->visible = visibilite.numeros;
    m_bordereau->visible = visibilite.numeros;
    m_pieces->visible = visibilite.pieces;
    m_regionRejet->visible = visibilite.rejet && Rejetee(source, enregistrement);
    // The page's last line closes the table; the account's last line leaves it to the totals.
    m_traitFermeture->visible = enregistrement == m_derniereLignePage;
}

// Works out how many records go on the page and which one carries the closing rule. With 5 line
// heights, starting at record 10 with heights 1, 2, 1, 2, the sum goes 1, 3, 4 and the next would
// make 6: three records are kept, and if record 13 is in the same account the rule goes under
// record 12. Visibility and rejection are tested as in AvantLigne; the two must agree or the count
// would not match what prints.
void TEditionFeuillets::DebutPage(const TEtatImpression& etat) {
    // The lines this page holds: as many as fit in its line heights, a rejected line taking two.
    const TSourceDonnees* source = m_rapport.source();
    // A negative record number is taken as the start of the source.
    const int premier = std::max(etat.enregistrement(), 0);
    int hauteurs = 0;
    int lignes = 0;
    if (source) {
        const QString compte =
            premier < source->nombreEnregistrements() ? CleCompte(*source, premier) : QString();
        for (int i = premier; i < source->nombreEnregistrements() && CleCompte(*source, i) == compte; ++i) {
            const int hauteur = Visibilite(*source, i).rejet && Rejetee(*source, i) ? 2 : 1;
            if (hauteurs + hauteur > m_definition.lignesParPage)
                break;
            hauteurs += hauteur;
            ++lignes;
        }
    }
    // Kept at one or more, including when there is no source or no record left.
    m_rapport.detail().lignesParPage = std::max(lignes, 1);
    // The page ends inside an account when the next record has the same key. Otherwise -1 matches
    // no record, and the rule at the top of the totals closes the table.
    const bool suite = source && premier + lignes < source->nombreEnregistrements() &&
                       CleCompte(*source, premier + lignes) == CleCompte(*source, premier);
    m_derniereLignePage = suite ? premier + lignes - 1 : -1;
}

// Builds the account's totals and document counts. The variables are kept in members because the
// recap takes its entry from them after the footer has printed, so the recap shows the same totals
// as the sheets.
void TEditionFeuillets::ConstruirePiedCompte(TGroupe& compte) {
    const TChampsFeuillet& champs = m_definition.champs;
    TBande& pied = compte.pied();
    const Longueur hauteurTotaux = mm(6);
    Ligne(pied, QStringLiteral("ppTraitHautTotaux"), 0, 0, LargeurTableau);
    Ligne(pied, QStringLiteral("ppTraitBasTotaux"), 0, hauteurTotaux, XReference);
    // The edges at 22 and 39 mm are left out, since the label spans the first three columns, and
    // the box stops before the references.
    Colonnes(pied, QStringLiteral("ppColonneTotaux"), {XDate, XMontant, XPieces, XReference}, 0,
             hauteurTotaux);
    Etiquette(pied, QStringLiteral("pplTotauxCompte"), XDate, mm(1.2), QStringLiteral("TOTAUX DU COMPTE"),
              XMontant - XDate, PoliceTotal, Qt::AlignHCenter);

    const auto variable = [&pied, &compte](const char* nom, Longueur gauche, Longueur haut, Longueur largeur,
                                           TVariable::Calcul calcul, const QString& champ,
                                           Qt::Alignment alignement) {
        auto* v = pied.ajouter<TVariable>(QString::fromLatin1(nom), gauche + Marge, haut, largeur - 2 * Marge,
                                          calcul, champ);
        // Tied to the account group, the variable starts again with each account.
        v->remise = TVariable::Remise::Groupe;
        v->groupe = &compte;
        v->police = PoliceTotal;
        v->alignement = alignement;
        return v;
    };
    // The amounts as the lines print them, rejected lines left out.
    m_totalMontant = variable("ppVarMontantTotalCompte", XMontant, mm(1.2), XPieces - XMontant,
                              TVariable::Calcul::Personnalise, {}, Qt::AlignRight);
    m_totalMontant->montant = true;
    // Receives the running total and returns the new one, as text that the next call reads back.
    // Lines of 100.00, a rejected 50.00 and 20.00 give 100.00, 100.00 and 120.00.
    m_totalMontant->surCalcul = [this](const QVariant& total, const TEtatImpression& etat) {
        const Montant somme = Montant::depuisSql(total);
        if (Rejetee(*m_rapport.source(), etat.enregistrement()))
            return QVariant(somme.versTexte());
        return QVariant((somme + MontantAffiche(etat.valeur(m_definition.champs.montant))).versTexte());
    };
    // A plain sum of the field over the account's lines, with no test of rejection, unlike the
    // amount.
    m_totalPieces = variable("ppVarPiecesCompte", XPieces, mm(1.2), XReference - XPieces,
                             TVariable::Calcul::Somme, champs.pieces, Qt::AlignHCenter);

    const Longueur hautNombres = hauteurTotaux + mm(2);
    Etiquette(pied, QStringLiteral("pplNombreOrdres"), XDate, hautNombres, m_definition.libelleNombre, mm(32),
              PoliceTotal);
    Etiquette(pied, QStringLiteral("pplDeuxPointsOrdres"), mm(32), hautNombres, QStringLiteral(":"), mm(3),
              PoliceTotal);
    // A definition that names no field for the number of orders has its documents counted from
    // their numbers; otherwise that field is summed.
    if (champs.ordres.isEmpty()) {
        // Documents counted once each: a line of kind 1 counts when its number differs from the last one
        // counted in the account.
        m_nombreOrdres = variable("ppVarNombreOrdres", mm(35), hautNombres, mm(20),
                                  TVariable::Calcul::Personnalise, {}, Qt::AlignLeft);
        // Numbers 12, 12, 13 on lines of kind 1 give 1, 1, 2. Only neighbouring repeats are
        // recognised: 12, 13, 12 gives 3, so a document's lines must follow each other. A line of
        // another kind leaves the remembered number alone. As the callback changes that number, it
        // must run once for each line, in order.
        m_nombreOrdres->surCalcul = [this](const QVariant& nombre, const TEtatImpression& etat) {
            const qint64 documents = nombre.toLongLong();
            if (etat.valeur(m_definition.champs.genre).toInt() != 1)
                return QVariant(documents);
            const QVariant numero = etat.valeur(m_definition.champs.numero);
            if (m_dernierNumero.isValid() && m_dernierNumero == numero)
                return QVariant(documents);
            m_dernierNumero = numero;
            return QVariant(documents + 1);
        };
    } else {
        m_nombreOrdres = variable("ppVarNombreOrdres", mm(35), hautNombres, mm(20), TVariable::Calcul::Somme,
                                  champs.ordres, Qt::AlignLeft);
    }
    // Without a certificates field m_nombreCertificats is not created, hence the test when the
    // recap entry is filled.
    if (!champs.certificats.isEmpty()) {
        const Longueur hautCertificats = hautNombres + mm(5);
        Etiquette(pied, QStringLiteral("pplNombreCertificats"), XDate, hautCertificats,
                  QStringLiteral("NOMBRE CERT."), mm(32), PoliceTotal);
        Etiquette(pied, QStringLiteral("pplDeuxPointsCertificats"), mm(32), hautCertificats,
                  QStringLiteral(":"), mm(3), PoliceTotal);
        m_nombreCertificats = variable("ppVarNombreCertificats", mm(35), hautCertificats, mm(20),
                                       TVariable::Calcul::Somme, champs.certificats, Qt::AlignLeft);
    }

    // The entry is taken after the footer prints, when the variables cover the whole account and
    // before they start again for the next one.
    pied.apresImpression = [this](const TEtatImpression& etat) {
        const TChampsFeuillet& c = m_definition.champs;
        TEntreeRecap entree;
        entree.service = etat.valeur(c.codeService).toString();
        entree.compte = etat.valeur(c.compte).toString();
        entree.libelle = etat.valeur(c.libelleCompte).toString();
        entree.montant = Montant::depuisSql(m_totalMontant->valeur());
        entree.pieces = Entier(m_totalPieces->valeur());
        entree.ordres = Entier(m_nombreOrdres->valeur());
        entree.certificats = m_nombreCertificats ? Entier(m_nombreCertificats->valeur()) : 0;
        m_recap->Ajouter(std::move(entree));
    };
}

// Places the recap as a sub-report in the service footer, with m_recap as its source. It depends
// on the account footers having printed first, since they are what fills that source; on its own
// it would have no record.
void TEditionFeuillets::ConstruireRecap(TGroupe& service) {
    auto* section = service.pied().ajouter<TSousRapport>(QStringLiteral("ppSubReportRecapService"), 0, 0,
                                                         LargeurTableau, 0, TSousRapport::Mode::Section);
    TRapport& recap = section->creerRapport();
    m_rapportRecap = &recap;
    recap.nomDocument = m_definition.nomDocument;
    recap.format.orientation = QPageLayout::Portrait;
    recap.formatMontant = &TEditionFeuillets::TexteMontant;
    recap.definirSource(m_recap);
    // This flag governs the titles, fields, rules and totals of the certificates column alike. A
    // change to that column has to be made in each of these places, or headings and figures no
    // longer line up.
    const bool certificats = !m_definition.champs.certificats.isEmpty();

    TBande& entete = recap.entete();
    entete.hauteurDynamique = true;
    m_enteteRecap = std::make_unique<TEnteteFeuillet>(entete);
    TMemo* titre = m_enteteRecap->Titre();
    titre->texte = QStringLiteral("FEUILLET BUDGETAIRE DES COMPTES DU SERVICE");
    // The title is narrowed to run from 30 to 150 mm, and the service code is placed right after
    // it, at 150 mm.
    titre->alignement = Qt::AlignLeft;
    titre->gauche = mm(30);
    titre->largeur = mm(120);
    m_serviceRecap = Etiquette(entete, QStringLiteral("pplServiceRecap"), mm(150), titre->haut, {}, mm(47),
                               Police(12, true));
    m_enteteRecap->SuivreTitre(m_serviceRecap);
    m_enteteRecap->SuivreTitre(Etiquette(entete, QStringLiteral("pplSousTitreRecap"), 0, titre->haut + mm(7),
                                         m_definition.sousTitreRecap, LargeurTableau, Police(10, true),
                                         Qt::AlignHCenter));
    using R = TTitreColonne::TRang;
    // NOMBRE heads one or two columns. With certificates these are 157 to 177 mm and 177 to 197
    // mm; without them the number of orders takes the whole 157 to 197 mm.
    std::vector<TTitreColonne> titres = {
        {"pplRecapTitreCompte", QStringLiteral("COMPTE"), XRecapCompte, XRecapLibelle, R::DeuxRangs},
        {"pplRecapTitreLibelle", QStringLiteral("LIBELLE"), XRecapLibelle, XRecapMontant, R::DeuxRangs},
        {"pplRecapTitreMontant", QStringLiteral("MONTANT"), XRecapMontant, XRecapPieces, R::DeuxRangs},
        {"pplRecapTitrePieces", QStringLiteral("PIECES JUSTIFIC."), XRecapPieces, XRecapOrdres, R::DeuxRangs},
        {"pplRecapTitreNombre", QStringLiteral("NOMBRE"), XRecapOrdres, LargeurTableau, R::Haut},
        {"pplRecapTitreOrdres", m_definition.colonneNombreRecap, XRecapOrdres,
         certificats ? XRecapCertificats : LargeurTableau, R::Bas}};
    if (certificats)
        titres.push_back(
            {"pplRecapTitreCertificats", QStringLiteral("CERT."), XRecapCertificats, LargeurTableau, R::Bas});
    m_enteteRecap->Titres(QStringLiteral("Recap"), titre->haut + mm(15), titres);
    entete.avantImpression = [this](const TEtatImpression&) {
        m_enteteRecap->Remplir();
        // The recap covers a single service, so its first entry gives the code; with no entry the
        // text is emptied rather than left from an earlier page.
        m_serviceRecap->texte = m_recap->Entrees().isEmpty() ? QString() : m_recap->Entrees().front().service;
    };

    TBande& detail = recap.detail();
    // The same name was given to TRecapService at construction, and valeur answers to it for the
    // number of orders.
    const QString nombre = m_definition.champNombreRecap;
    const auto donnee = [&detail](const char* nom, Longueur gauche, Longueur droite, const QString& champ,
                                  Qt::Alignment alignement) {
        return Donnee(detail, QString::fromLatin1(nom), gauche, droite - gauche, champ, alignement);
    };
    donnee("ppdbRecapCompte", XRecapCompte, XRecapLibelle, QStringLiteral("NO_COMPTE"), Qt::AlignLeft);
    donnee("ppdbRecapLibelle", XRecapLibelle, XRecapMontant, QStringLiteral("LIB_COMPTE"), Qt::AlignLeft);
    donnee("ppdbRecapMontant", XRecapMontant, XRecapPieces, QStringLiteral("MONTANT"), Qt::AlignRight)
        ->montant = true;
    donnee("ppdbRecapPieces", XRecapPieces, XRecapOrdres, QStringLiteral("NB_PIECES"), Qt::AlignHCenter);
    donnee("ppdbRecapOrdres", XRecapOrdres, certificats ? XRecapCertificats : LargeurTableau, nombre,
           Qt::AlignHCenter);
    if (certificats)
        donnee("ppdbRecapCertificats", XRecapCertificats, LargeurTableau, QStringLiteral("NB_CERTIFS"),
               Qt::AlignHCenter);
    // With certificates the edges are 0, 25, 92, 127, 157, 177 and 197 mm. The list is reused for
    // the total row, so the detail's rules must be drawn before an edge is taken out.
    std::vector<Longueur> bords = {XRecapCompte, XRecapLibelle, XRecapMontant, XRecapPieces, XRecapOrdres};
    if (certificats)
        bords.push_back(XRecapCertificats);
    bords.push_back(LargeurTableau);
    Colonnes(detail, QStringLiteral("ppColonneRecap"), bords, 0, HauteurLigne);
    // A rule under each row also closes the table after the last one.
    Ligne(detail, QStringLiteral("ppTraitLigneRecap"), 0, HauteurLigne, LargeurTableau);
    detail.hauteur = HauteurLigne;

    TBande& sommaire = recap.sommaire();
    const Longueur hauteurTotal = mm(6);
    // The service's total spans the account and label columns.
    bords.erase(bords.begin() + 1);
    // With the edge at 25 mm gone, the first cell runs from 0 to 92 mm and holds both the label
    // and the service code.
    Colonnes(sommaire, QStringLiteral("ppColonneTotalRecap"), bords, 0, hauteurTotal);
    Ligne(sommaire, QStringLiteral("ppTraitTotalRecap"), 0, hauteurTotal, LargeurTableau);
    Etiquette(sommaire, QStringLiteral("pplTotalService"), XRecapCompte + Marge, mm(1.2),
              QStringLiteral("TOTAL DU SERVICE"), XRecapMontant - XRecapCompte - 2 * Marge, PoliceTotal);
    // Starts at 25 + 12 = 37 mm, to the right of the label's text in the merged cell. The entries
    // of one recap share their service, so the record it is read from makes no difference.
    auto* code =
        sommaire.ajouter<TTexteDonnee>(QStringLiteral("ppdbTotalServiceCode"), XRecapLibelle + mm(12),
                                       mm(1.2), mm(40), QStringLiteral("NO_SERVICE"));
    code->police = PoliceTotal;
    // No group is set here, unlike in the account footer: the sum is over the recap's own records,
    // which are one service's accounts.
    const auto somme = [&sommaire](const char* nom, Longueur gauche, Longueur droite, const QString& champ,
                                   Qt::Alignment alignement) {
        auto* v = sommaire.ajouter<TVariable>(QString::fromLatin1(nom), gauche + Marge, mm(1.2),
                                              droite - gauche - 2 * Marge, TVariable::Calcul::Somme, champ);
        v->police = PoliceTotal;
        v->alignement = alignement;
        return v;
    };
    somme("ppVarTotalMontant", XRecapMontant, XRecapPieces, QStringLiteral("MONTANT"), Qt::AlignRight)
        ->montant = true;
    somme("ppVarTotalPieces", XRecapPieces, XRecapOrdres, QStringLiteral("NB_PIECES"), Qt::AlignHCenter);
    somme("ppVarTotalOrdres", XRecapOrdres, certificats ? XRecapCertificats : LargeurTableau, nombre,
          Qt::AlignHCenter);
    if (certificats)
        somme("ppVarTotalCertificats", XRecapCertificats, LargeurTableau, QStringLiteral("NB_CERTIFS"),
              Qt::AlignHCenter);
}

// The query must deliver its lines by service, then by account, with the lines of one document
// together: page filling stops at the first change of key, and the document count compares
// neighbouring lines. The source is shared between this object and the report.
void TEditionFeuillets::DefinirSource(QSqlQuery& requete) {
    m_source = std::make_shared<TSourceRequete>(requete);
    m_rapport.definirSource(m_source);
}

// Gives the laid-out document back to the caller, using the text metrics supplied; Imprimer runs
// the same report, with the same bands and callbacks, towards printing.
TDocumentRapport TEditionFeuillets::Generer(const IMetriquesTexte& metriques) {
    return m_rapport.generer(metriques);
}

void TEditionFeuillets::Imprimer(QWidget* parent) {
    m_rapport.imprimer(parent);
}
