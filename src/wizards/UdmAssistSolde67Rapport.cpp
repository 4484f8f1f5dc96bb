/*
 * Lays out and fills a report in two parts: the table of proposed closing entries, then, on a new
 * page, the distribution of the result. The Construire methods create the bands and keep pointers
 * to the elements whose text or visibility changes later. PreparerEdition then writes the
 * distribution's texts through these pointers, so the layout must exist first. While the pages are
 * produced, the handlers share m_pageMarqueur, which tells the two parts apart, and
 * m_dernierNumero, which hides repeated entry numbers.
 */
#include "UdmAssistSolde67.h"

#include "UGlobals.h"
#include "UUtils.h"

#include <tuple>

namespace {

const QString TitrePropositions = QStringLiteral("PROPOSITION D'ECRITURES DE SOLDE");

// Columns of the proposals, from the band's left edge.
const Longueur XDate = 0;
const Longueur XNumero = mm(21);
const Longueur XPoint = mm(30);
const Longueur XNumeroLigne = mm(31);
const Longueur XCompteDebiteur = mm(40);
const Longueur XCompteCrediteur = mm(65);
const Longueur XLibelle = mm(92);
const Longueur XReference = mm(180);
const Longueur XDebit = mm(206);
// The longest labels of the plan fit their column; the reference is always "Solde du compte".
const Longueur LargeurLibelle = XReference - XLibelle - mm(1);
const Longueur LargeurReference = mm(24);
const Longueur XCredit = mm(246);
const Longueur LargeurMontant = mm(38);
// The credit column ends exactly here: 246 + 38 = 284 mm. Widening an amount column means changing
// this width too, as the rules are drawn with it.
const Longueur LargeurTableau = mm(284);
const Longueur HauteurTitres = mm(10);
// At most 27 lines a page; the last one closes the page with a rule below it.
constexpr int LignesParPage = 27;
const Longueur HauteurLigne = pouces(0.1875);
// Twice the height of an ordinary line, which leaves room between the text and the rule at the
// bottom of the band.
const Longueur HauteurDerniereLigne = pouces(0.375);

// The distribution of the result: the services, then the surpluses and the deficits.
const Longueur XCadre = mm(20);
const Longueur LargeurCadre = mm(245);
const Longueur XService = mm(22);
const Longueur XCode = mm(30);
const Longueur XLibelleService = mm(52);
const Longueur XExcedents = mm(172);
const Longueur XDeficits = mm(220);
// The deficits end on the frame's right edge: 220 + 45 = 265 mm, the same as 20 + 245.
const Longueur LargeurColonne = mm(45);
// Below the common header, where the block begins.
const Longueur HautVentilation = mm(8);
// The fixed part of the distribution takes 48 mm from its top, so the services start at 8 + 48 =
// 56 mm. The band's height uses the same value.
const Longueur HautSousRapport = HautVentilation + mm(48);

// Adds a data field 0.5 mm below the top of its band, in the common 8 point font. The container
// keeps the ownership; the pointer returned serves to set a format or to change the visibility
// later.
TTexteDonnee* Donnee(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur largeur,
                     const QString& champ, Qt::Alignment alignement = Qt::AlignLeft) {
    auto* donnee = conteneur.ajouter<TTexteDonnee>(nom, gauche, mm(0.5), largeur, champ);
    donnee->police = Police(8);
    donnee->alignement = alignement;
    return donnee;
}

// A rule `largeur` long.
void Trait(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur haut,
           Longueur largeur) {
    conteneur.ajouter<TTrait>(nom, gauche, haut, largeur, 0);
}

// The amounts of the distribution: empty for 0, otherwise without their sign.
QString MontantAbsolu(const Montant& montant) {
    // The column, surplus or deficit, already tells the sign: -120 is printed as 120.
    return montant.estNul() ? QString() : FormaterMontant(montant.valeurAbsolue());
}

} // namespace

// ---- Layout of the document ------------------------------------------------------------------------------

void TdmAssistSolde67::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Ecritures solde 6-7");
    rapport.legendeApercu = QStringLiteral("Propositions d'écritures de solde des classes 6 et 7");
    rapport.format.orientation = QPageLayout::Landscape;
    ppmTitre->police = Police(12, true);
    ConstruireEntetes();
    ConstruirePropositions();
    ConstruireVentilation();
}

// Sets the handlers of the document and of its pages. They decide everything from m_pageMarqueur:
// -1 while the proposals are being laid out, afterwards the page on which their totals were
// printed.
void TdmAssistSolde67::ConstruireEntetes() {
    TRapport& rapport = pprDocument;
    // Each layout starts from a clean state. With the marker of a previous run, the proposals'
    // title would be hidden from the first page on, and the footer rule could appear under the
    // proposals.
    rapport.avantImpression = [this] {
        pprDocumentBeforePrint();
        m_pageMarqueur = -1;
        m_dernierNumero = QVariant();
    };
    // The proposals' pages carry their title; the distribution has its own.
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        // The header of the page that ends the proposals is decided while the marker is still -1,
        // so that page keeps its title. The distribution begins on a new page, where the marker is
        // set and the title goes.
        pplNumPage->texte = QString::number(etat.numeroPage());
        ppmTitre->texte = TitrePropositions;
        ppmTitre->visible = m_pageMarqueur < 0;
    };
    // Below a page of the distribution that goes on over the next one, a rule closes its block.
    TBande& pied = rapport.piedPage();
    pied.hauteur = mm(3);
    pied.visible = false;
    Trait(pied, QStringLiteral("ppLigneBasVentilation"), XCadre, mm(1), LargeurCadre);
    // Decided as each page opens. If the proposals end on page 3, the marker is still -1 when page
    // 3 opens and its footer stays hidden; page 4 finds the marker at 3 and shows the rule. The
    // capture refers to the report's own band, not to the local name, so it outlives this method.
    rapport.debutPage = [this, &pied](const TEtatImpression& etat) {
        pied.visible = m_pageMarqueur >= 0 && etat.numeroPage() > m_pageMarqueur;
    };
}

void TdmAssistSolde67::ConstruirePropositions() {
    TRapport& rapport = pprDocument;
    // The whole block: its column titles at the top of each of its pages, its totals at its end.
    TGroupe& bloc = rapport.ajouterGroupe(QStringLiteral("ppGroupePropositions"), QString());
    // The key is the same for every record, so this group never breaks: it encloses all the
    // entries, and its footer comes once, after the last line.
    bloc.cle = [](const TSourceDonnees&, int) { return QString(); };
    bloc.repeterEntete = true;
    TBande& titres = bloc.entete();
    titres.hauteur = HauteurTitres;
    Trait(titres, QStringLiteral("ppLigneTitres1"), 0, mm(1), LargeurTableau);
    const auto titre = [&titres](const char* nom, Longueur gauche, const QString& texte, Longueur largeur,
                                 Qt::Alignment alignement = Qt::AlignLeft) {
        // The titles stand at 3 mm, between the rules drawn at 1 and 9 mm of a 10 mm band.
        Etiquette(titres, QString::fromLatin1(nom), gauche, mm(3), texte, largeur, Police(8, true),
                  alignement);
    };
    titre("pplLibDate", XDate, QStringLiteral("Date"), mm(20));
    titre("pplLibNum", XNumero, QStringLiteral("Num."), mm(20));
    titre("pplLibCompteDebiteur", XCompteDebiteur, QStringLiteral("Compte Débiteur"), mm(23));
    titre("pplLibCompteCrediteur", XCompteCrediteur, QStringLiteral("Compte Créditeur"), mm(23));
    titre("pplLibIntitule", XLibelle, QStringLiteral("Intitulé"), LargeurLibelle);
    titre("pplLibReference", XReference, QStringLiteral("Référence"), LargeurReference);
    titre("pplLibMontantDebite", XDebit, QStringLiteral("Montant Débité"), LargeurMontant, Qt::AlignRight);
    titre("pplLibMontantCredite", XCredit, QStringLiteral("Montant Crédité"), LargeurMontant, Qt::AlignRight);
    Trait(titres, QStringLiteral("ppLigneTitres2"), 0, mm(9), LargeurTableau);

    TBande& totaux = bloc.pied();
    totaux.hauteur = mm(12);
    Trait(totaux, QStringLiteral("ppLigneTotaux"), 0, mm(0.5), LargeurTableau);
    // Each label to the left of its amount's column.
    Etiquette(totaux, QStringLiteral("pplTotauxDebit"), XDebit - mm(40), mm(1.5),
              QStringLiteral("Totaux débit"), mm(38), Police(8, true), Qt::AlignRight);
    Etiquette(totaux, QStringLiteral("pplTotauxCredit"), XDebit - mm(40), mm(6.5),
              QStringLiteral("Totaux crédit"), mm(38), Police(8, true), Qt::AlignRight);
    // Adds a total to the block's footer. The sums belong to the outer group and not to the
    // entry's, as they cover all the proposals together.
    const auto somme = [&totaux](const char* nom, Longueur gauche, Longueur haut, const char* champ) {
        auto* variable = totaux.ajouter<TVariable>(QString::fromLatin1(nom), gauche, haut, LargeurMontant,
                                                   TVariable::Calcul::Somme, QString::fromLatin1(champ));
        variable->montant = true;
        variable->police = Police(8, true);
        variable->alignement = Qt::AlignRight;
    };
    somme("ppVarTotalDebit", XDebit, mm(1.5), "DEBIT");
    somme("ppVarTotalCredit", XCredit, mm(6.5), "CREDIT");
    // The distribution's pages come after this one.
    totaux.apresImpression = [this](const TEtatImpression& etat) { m_pageMarqueur = etat.numeroPage(); };

    // The inner group breaks at each new entry number. Its footer is hidden, so entries follow one
    // another without a gap.
    TGroupe& ecriture = rapport.ajouterGroupe(QStringLiteral("ppGroupeEcriture"), QStringLiteral("NUMERO"));
    ecriture.pied().visible = false;

    TBande& detail = rapport.detail();
    // Only the starting height: the handler below sets it again for each line.
    detail.hauteur = HauteurLigne;
    detail.lignesParPage = LignesParPage;
    auto* date = Donnee(detail, QStringLiteral("ppDBDate"), XDate, mm(20), QStringLiteral("DATE_ECRITURE"));
    date->format = [](const QVariant& valeur) { return valeur.toDate().toString(FormatDateCourt); };
    m_numeroEcriture = Donnee(detail, QStringLiteral("ppDBNumero"), XNumero, mm(9), QStringLiteral("NUMERO"),
                              Qt::AlignRight);
    Etiquette(detail, QStringLiteral("pplPoint"), XPoint, mm(0.5), QStringLiteral("."), mm(1.5), Police(8));
    Donnee(detail, QStringLiteral("ppDBNumeroLigne"), XNumeroLigne, mm(9), QStringLiteral("NUMERO_LIGNE"));
    // Both account columns read the same field; the handler below shows only the one on the side
    // that carries the amount.
    m_compteDebiteur = Donnee(detail, QStringLiteral("ppDBCompteDebiteur"), XCompteDebiteur, mm(23),
                              QStringLiteral("NUMERO_COMPTE"));
    m_compteCrediteur = Donnee(detail, QStringLiteral("ppDBCompteCrediteur"), XCompteCrediteur, mm(23),
                               QStringLiteral("NUMERO_COMPTE"));
    Donnee(detail, QStringLiteral("ppDBLibelle"), XLibelle, LargeurLibelle, QStringLiteral("LIBELLE"));
    Donnee(detail, QStringLiteral("ppDBReference"), XReference, LargeurReference,
           QStringLiteral("REFERENCE"));
    Donnee(detail, QStringLiteral("ppDBDebit"), XDebit, LargeurMontant, QStringLiteral("DEBIT"),
           Qt::AlignRight)
        ->montant = true;
    Donnee(detail, QStringLiteral("ppDBCredit"), XCredit, LargeurMontant, QStringLiteral("CREDIT"),
           Qt::AlignRight)
        ->montant = true;
    detail.ajouter<TTrait>(QStringLiteral("ppLigneFinPage"), 0, 0, LargeurTableau, HauteurDerniereLigne,
                           TTrait::Position::Bas);
    // Takes the element added last, so nothing may be added to the band between the rule and this
    // line.
    m_traitFinPage = static_cast<TTrait*>(detail.elements().back().get());
    // Runs before each line and settles its height, its closing rule, its entry number and its
    // account column. The elements are reused from line to line, so each property is set both
    // ways, never only switched on.
    detail.avantImpression = [this, &detail](const TEtatImpression& etat) {
        // The line is laid out before its page opens: a full page's count says that it begins the next one.
        const int lignes = etat.lignesDansPage();
        // With 27 lines a page, a count of 0 or 27 means the first line of a page, and a count of
        // 26 means the 27th and last, which gets the taller band and the rule.
        const bool premiere = lignes == 0 || lignes >= LignesParPage;
        const bool derniere = lignes == LignesParPage - 1;
        detail.hauteur = derniere ? HauteurDerniereLigne : HauteurLigne;
        m_traitFinPage->visible = derniere;
        // The entry number once per entry and page.
        const QVariant numero = etat.valeur(QStringLiteral("NUMERO"));
        // An entry of 30 lines starting at the top of a page shows its number on its 1st line and
        // again on its 28th, the first of the next page; otherwise that page would not say which
        // entry it continues.
        m_numeroEcriture->visible = premiere || numero != m_dernierNumero;
        // Kept even when the number was hidden, since the comparison is with the line just before.
        m_dernierNumero = numero;
        // The account in the column of its side.
        m_compteDebiteur->visible = !etat.valeur(QStringLiteral("DEBIT")).isNull();
        m_compteCrediteur->visible = !etat.valeur(QStringLiteral("CREDIT")).isNull();
    };
}

// The fixed titles and the general service stand in the document's summary band; the special
// services come from a sub-report, because their number varies. Their totals belong to the
// sub-report, so that they follow the last service wherever it falls.
void TdmAssistSolde67::ConstruireVentilation() {
    TBande& bloc = pprDocument.sommaire();
    // The page handlers rely on this break: they treat the pages after the marker as the
    // distribution's.
    bloc.nouvellePage = true;
    bloc.hauteur = HautSousRapport;
    Etiquette(bloc, QStringLiteral("pplTitreVentilation"), 0, HautVentilation,
              QStringLiteral("PROPOSITION DE VENTILATION DU RESULTAT DE L'ETABLISSEMENT"), LargeurTableau,
              Police(12, true), Qt::AlignHCenter);
    Etiquette(bloc, QStringLiteral("pplLibEditeLe"), XCadre, HautVentilation + mm(9),
              QStringLiteral("Edité le"), 0, Police(9));
    // Left blank here, like the result's amount below; RemplirVentilation writes both.
    m_dateVentilation = Etiquette(bloc, QStringLiteral("pplDateVentilation"), XCadre + mm(16),
                                  HautVentilation + mm(9), {}, 0, Police(9));
    Etiquette(bloc, QStringLiteral("pplLibResultat"), XCadre, HautVentilation + mm(17),
              QStringLiteral("RESULTAT DE L'EXERCICE"), 0, Police(10, true));
    m_resultatExercice =
        Etiquette(bloc, QStringLiteral("pplResultExercice"), XExcedents, HautVentilation + mm(17), {},
                  LargeurColonne, Police(10, true), Qt::AlignRight);
    Trait(bloc, QStringLiteral("ppLigneEnteteVentilation1"), XCadre, HautVentilation + mm(26), LargeurCadre);
    Etiquette(bloc, QStringLiteral("pplLibServices"), XService, HautVentilation + mm(27.5),
              QStringLiteral("Services concernés"), 0, Police(9, true));
    Etiquette(bloc, QStringLiteral("pplLibExcedents"), XExcedents, HautVentilation + mm(27.5),
              QStringLiteral("Excédents"), LargeurColonne, Police(9, true), Qt::AlignHCenter);
    Etiquette(bloc, QStringLiteral("pplLibDeficits"), XDeficits, HautVentilation + mm(27.5),
              QStringLiteral("Déficits"), LargeurColonne, Police(9, true), Qt::AlignHCenter);
    Trait(bloc, QStringLiteral("ppLigneEnteteVentilation2"), XCadre, HautVentilation + mm(32.5),
          LargeurCadre);
    Etiquette(bloc, QStringLiteral("pplLibServiceGeneral"), XService, HautVentilation + mm(34),
              QStringLiteral("SERVICE GENERAL"), 0, Police(9, true));
    // Creates a blank amount and records it with its field name, for RemplirVentilation to fill. A
    // new amount therefore needs a call here and a case in ppJITPipeline1GetFieldValue, nothing
    // else.
    const auto montant = [this](TConteneurElements& conteneur, const char* nom, Longueur gauche,
                                Longueur haut, const char* champ, bool gras) {
        m_montantsVentilation.emplace_back(Etiquette(conteneur, QString::fromLatin1(nom), gauche, haut, {},
                                                     LargeurColonne, Police(9, gras), Qt::AlignRight),
                                           QString::fromLatin1(champ));
    };
    montant(bloc, "ppSGE", XExcedents, HautVentilation + mm(34), "SGE", false);
    montant(bloc, "ppSGD", XDeficits, HautVentilation + mm(34), "SGD", false);
    Etiquette(bloc, QStringLiteral("pplLibServicesSpeciaux"), XService, HautVentilation + mm(41),
              QStringLiteral("SERVICES SPECIAUX"), 0, Police(9, true));
    // Placed at the band's lower edge with no height of its own, so that the rows come under the
    // fixed part.
    auto* services = bloc.ajouter<TSousRapport>(QStringLiteral("ppSousRapportServices"), 0, HautSousRapport,
                                                LargeurTableau, 0, TSousRapport::Mode::EnLigne);

    TRapport& lignes = services->creerRapport();
    // Starts with 0 records, as the services are not known yet; RemplirVentilation puts in a
    // source with the real count.
    lignes.definirSource(std::make_shared<TSourceCode>(
        0, [this](int index, const QString& champ) { return ppJITPipeline1GetFieldValue(index, champ); }));
    TBande& ligne = lignes.detail();
    ligne.hauteur = mm(5);
    // The field names must match those tested in ppJITPipeline1GetFieldValue: an unknown name
    // raises nothing and leaves the column blank.
    for (const auto& [nom, champ, gauche, largeur, alignement] :
         {std::tuple{"ppDBNumService", "NumService", XCode, mm(20), Qt::AlignLeft},
          std::tuple{"ppDBLibService", "LibService", XLibelleService, mm(118), Qt::AlignLeft},
          std::tuple{"ppDBSPE", "SPE", XExcedents, LargeurColonne, Qt::AlignRight},
          std::tuple{"ppDBSPD", "SPD", XDeficits, LargeurColonne, Qt::AlignRight}}) {
        auto* donnee = ligne.ajouter<TTexteDonnee>(QString::fromLatin1(nom), gauche, mm(0.5), largeur,
                                                   QString::fromLatin1(champ));
        donnee->police = Police(9);
        donnee->alignement = alignement;
    }
    TBande& fin = lignes.sommaire();
    fin.hauteur = mm(16);
    Trait(fin, QStringLiteral("ppLigneTotauxVentilation"), XCadre, mm(1), LargeurCadre);
    Etiquette(fin, QStringLiteral("pplLibTotaux"), XService, mm(2.5), QStringLiteral("TOTAUX"), 0,
              Police(9, true));
    montant(fin, "ppTotSPE", XExcedents, mm(2.5), "TotSPE", true);
    montant(fin, "ppTotSPD", XDeficits, mm(2.5), "TotSPD", true);
    Etiquette(fin, QStringLiteral("pplLibTotalGeneral"), XService, mm(8.5), QStringLiteral("TOTAL GENERAL"),
              0, Police(9, true));
    montant(fin, "ppTotGeneE", XExcedents, mm(8.5), "TotGeneE", true);
    montant(fin, "ppTotGeneD", XDeficits, mm(8.5), "TotGeneD", true);
    Trait(fin, QStringLiteral("ppLigneBasTotaux"), XCadre, mm(14.5), LargeurCadre);
}

// ---- Filling it
// -----------------------------------------------------------------------------------------------

QVariant TdmAssistSolde67::ppJITPipeline1GetFieldValue(int index, const QString& champ) const {
    // The totals holder's fields, the same on every record.
    const TObjetReport& totaux = m_totaux;
    // The totals are tested before the index is looked at, so they can be asked for with index -1.
    // The year's result keeps its sign, as it has no surplus or deficit column to tell it.
    if (champ == QLatin1String("ResultExercice"))
        return FormaterMontant(totaux.ResultExercice);
    // The special services' totals are printed even at zero, unlike the general service's amounts
    // below.
    if (champ == QLatin1String("TotSPE"))
        return FormaterMontant(totaux.TotSPE);
    if (champ == QLatin1String("TotSPD"))
        return FormaterMontant(totaux.TotSPD);
    if (champ == QLatin1String("SGE"))
        return MontantAbsolu(totaux.SGE);
    if (champ == QLatin1String("SGD"))
        return MontantAbsolu(totaux.SGD);
    // When both grand totals are 0, the surplus column shows a zero, so that the line is not left
    // without an amount. With 0 and 300, the surplus column stays blank and the deficit column
    // shows 300.
    if (champ == QLatin1String("TotGeneE"))
        return totaux.TotGeneE.estNul() && totaux.TotGeneD.estNul() ? FormaterMontant(Montant())
                                                                    : MontantAbsolu(totaux.TotGeneE);
    if (champ == QLatin1String("TotGeneD"))
        return MontantAbsolu(totaux.TotGeneD);
    // From here on the field belongs to one service, so the index must be in range before
    // m_services is read.
    if (index < 0 || index >= m_services.size())
        return {};
    const TObjetReport& service = m_services.at(index);
    if (champ == QLatin1String("NumService"))
        return service.Code;
    if (champ == QLatin1String("LibService"))
        return service.Libelle;
    if (champ == QLatin1String("SPE"))
        return MontantAbsolu(service.SPE);
    if (champ == QLatin1String("SPD"))
        return MontantAbsolu(service.SPD);
    return {};
}

// Copies the totals into the labels and gives the sub-report its rows. m_totaux and m_services
// must be filled before. The labels and the row count are fixed here, while the rows' values are
// read from m_services on demand: after a change to either, this must run again.
void TdmAssistSolde67::RemplirVentilation() {
    m_dateVentilation->texte = DateTravail.toString(FormatDateCourt);
    m_resultatExercice->texte = ppJITPipeline1GetFieldValue(-1, QStringLiteral("ResultExercice")).toString();
    for (const auto& [etiquette, champ] : m_montantsVentilation)
        etiquette->texte = ppJITPipeline1GetFieldValue(-1, champ).toString();
    // Found by its name, which must stay the one given in ConstruireVentilation.
    auto* services = pprDocument.element<TSousRapport>(QStringLiteral("ppSousRapportServices"));
    services->rapport()->definirSource(std::make_shared<TSourceCode>(
        static_cast<int>(m_services.size()),
        [this](int index, const QString& champ) { return ppJITPipeline1GetFieldValue(index, champ); }));
}

void TdmAssistSolde67::PreparerEdition() {
    RemplirVentilation();
    ConfigurerEntete(0);
}

// Calls neither SelectPropositions nor CalculerVentilation: the caller runs them first, otherwise
// the report shows whatever the members hold at that moment.
void TdmAssistSolde67::ImprimerPropositions() {
    PreparerEdition();
    pprDocument.imprimer();
}
