/*
 * Lays a report out as positioned items on pages, in two passes. The first walks the records: a
 * report runs as a section, which owns its pages, and as a flow, which owns the current record,
 * the open groups and the variables. Bands are generated in their own coordinates, given room on a
 * page, then copied onto it. These steps share the page state (page open, current height, body
 * still empty), so room is prepared before a band is placed. The second pass writes the page
 * numbers once the page totals are known.
 */
#include "GenerateurPages.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

// The pointers gathered here stay owned by the bands, so the elements must outlive the flow that
// keeps them. Regions are searched too, or a sum nested in one would be neither reset nor
// accumulated.
void collecterVariables(const TConteneurElements& conteneur, std::vector<TVariable*>& variables) {
    for (const auto& element : conteneur.elements()) {
        if (element->type() == TTypeElement::Variable)
            variables.push_back(static_cast<TVariable*>(element.get()));
        else if (element->type() == TTypeElement::Region)
            collecterVariables(static_cast<const TRegion&>(*element), variables);
    }
}

// Tells imprimerDetail whether a band generated before accumulation holds outdated sums. Regions
// are searched as in collecterVariables; a nested sum would otherwise print without its own line.
bool contientVariable(const TConteneurElements& conteneur) {
    return std::any_of(conteneur.elements().cbegin(), conteneur.elements().cend(), [](const auto& element) {
        return element->type() == TTypeElement::Variable ||
               (element->type() == TTypeElement::Region &&
                contientVariable(static_cast<const TRegion&>(*element)));
    });
}

// A band that puts something on a page even when empty of data: its height or its elements.
bool bandeImprimable(const TBande& bande) {
    return bande.visible && (bande.hauteur > 0 || !bande.elements().empty());
}

// An amount without the decimals it does not need: sums of counts read "12", sums of amounts "12.5".
QString texteMontantBrut(const Montant& montant) {
    QString texte = montant.versTexte(Montant::Decimales);
    // The decimal point stops the loop: "10.50" becomes "10.5", while "10.00" becomes "10." and
    // then "10", its integer zero kept. The text must therefore carry a point.
    while (texte.endsWith(u'0'))
        texte.chop(1);
    if (texte.endsWith(u'.'))
        texte.chop(1);
    return texte;
}

QString texteParDefaut(const QVariant& valeur) {
    // QVariant has no built-in text conversion for a custom type, so amounts are recognised before
    // toString is tried.
    if (valeur.typeId() == qMetaTypeId<Montant>())
        return texteMontantBrut(valeur.value<Montant>());
    return valeur.toString();
}

QString normaliserFinsDeLigne(QString texte) {
    // Pairs go first: if each "\r" were replaced before them, "\r\n" would become "\n\n" and print
    // an extra blank line.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(u'\r', u'\n');
    return texte;
}

} // namespace

TGenerateurPages::TGenerateurPages(const IMetriquesTexte& metriques) : m_metriques(metriques) {}

TDocumentRapport TGenerateurPages::generer(TRapport& rapport) {
    // An earlier call moved the member out, so it gets a fresh value before use.
    m_document = TDocumentRapport();
    m_document.nomDocument = rapport.nomDocument;
    genererSection(rapport);
    numeroterPages();
    return std::move(m_document);
}

// ---- what the handlers see

int TGenerateurPages::numeroPage() const {
    return m_document.pages.isEmpty() ? 0 : m_document.pages.back().numero;
}

int TGenerateurPages::numeroPageAbsolu() const {
    // The count of pages so far is also the current page's number, because ouvrirPage appends the
    // page before it calls debutPage.
    return m_document.nombrePages();
}

int TGenerateurPages::numeroPageRapport() const {
    return m_sections.empty() ? 0 : sectionCourante().pages;
}

int TGenerateurPages::enregistrement() const {
    const TFlux* flux = fluxCourant();
    return flux ? flux->courant : -1;
}

int TGenerateurPages::nombreEnregistrements() const {
    const TFlux* flux = fluxCourant();
    // A flow without a source makes one pass internally, but handlers are told there are 0
    // records.
    return flux && flux->source ? flux->nombre : 0;
}

QVariant TGenerateurPages::valeur(const QString& champ) const {
    const TFlux* flux = fluxCourant();
    // An invalid QVariant comes back without a source or before the first record. Rich text relies
    // on it to leave its marks as written.
    if (!flux || !flux->source || flux->courant < 0)
        return {};
    return flux->source->valeur(flux->courant, champ);
}

bool TGenerateurPages::donneesTerminees() const {
    const TFlux* flux = fluxCourant();
    // No flow counts as finished: genererSection closes the main report's last page after
    // genererFlux has popped the flow.
    return !flux || flux->termine;
}

// ---- reports, groups and records

void TGenerateurPages::genererSection(TRapport& rapport) {
    // The page still open belongs to the enclosing section. It is closed before the push because
    // fermerPage prints the footer of the report on top of the stack.
    if (m_pageOuverte)
        fermerPage(false);
    // This is only a request: ouvrirPage consumes the flag, so the numbers restart with the next
    // page really opened.
    if (rapport.reinitialiserNumeros)
        m_redemarrerNumeros = true;
    m_sections.push_back(TSection{&rapport});
    genererFlux(rapport);
    // A report with nothing to lay out still prints its page, with its header and footer.
    if (sectionCourante().pages == 0 && !arretee() &&
        (bandeImprimable(rapport.entete()) || bandeImprimable(rapport.piedPage())))
        ouvrirPage();
    // The argument is true at the end of each section, nested ones included. The parent is then
    // left without an open page and gets a new one at its next printable band.
    if (m_pageOuverte)
        fermerPage(true);
    m_sections.pop_back();
}

// Runs the title, records, groups and summary of one report inside the section on top of the
// stack, so a section must have been pushed. An inline sub-report comes straight here and goes on
// from the current height of its parent's page.
void TGenerateurPages::genererFlux(TRapport& rapport) {
    auto nouveau = std::make_unique<TFlux>();
    nouveau->rapport = &rapport;
    nouveau->source = rapport.source();
    // Without a source the loop below still runs once, so the detail band is laid out one time.
    nouveau->nombre = nouveau->source ? nouveau->source->nombreEnregistrements() : 1;
    nouveau->section = m_sections.size() - 1;
    for (TBande* bande : rapport.bandes())
        collecterVariables(*bande, nouveau->variables);
    // The stack holds pointers, so the reference taken next stays valid when sub-reports push
    // their own flows and the vector reallocates.
    m_flux.push_back(std::move(nouveau));
    TFlux& flux = fluxCourant();

    if (rapport.avantImpression)
        rapport.avantImpression();
    for (TVariable* variable : flux.variables)
        variable->reinitialiser();

    imprimerBande(rapport.titre());
    // A title breaks the page after itself; for the other bands imprimerBande breaks before them.
    if (rapport.titre().nouvellePage && m_pageOuverte && !m_corpsVide)
        fermerPage(false);

    // Level 0 is the outermost group, and a rupture equal to this count means no key changed. The
    // first record uses 0, which opens the groups from the outside in.
    const size_t nombreGroupes = rapport.groupes().size();
    for (int i = 0; i < flux.nombre && !arretee(); ++i) {
        // The outermost group whose key changes with this record.
        size_t rupture = i == 0 ? 0 : nombreGroupes;
        if (i > 0 && flux.source) {
            // A change at an outer level breaks the inner ones too, even if their keys are equal.
            // With three groups and a new key at level 1, levels 2 and 1 close on record i - 1,
            // then levels 1 and 2 open on record i.
            for (size_t g = 0; g < nombreGroupes; ++g) {
                const TGroupe& groupe = *rapport.groupes()[g];
                if (groupe.valeurCle(*flux.source, i) != groupe.valeurCle(*flux.source, i - 1)) {
                    rupture = g;
                    break;
                }
            }
        }
        if (i > 0) {
            flux.courant = i - 1; // footers show the last record of their group
            while (flux.groupesOuverts > rupture && !arretee())
                fermerGroupe(flux, flux.groupesOuverts - 1);
        }
        flux.courant = i;
        for (size_t g = rupture; g < nombreGroupes && !arretee(); ++g)
            ouvrirGroupe(flux, g);
        if (!arretee())
            imprimerDetail(flux);
    }
    // courant stays on the last record, so the final group footers and the summary can still read
    // its fields.
    flux.termine = true;
    while (flux.groupesOuverts > 0 && !arretee())
        fermerGroupe(flux, flux.groupesOuverts - 1);
    if (!arretee())
        imprimerBande(rapport.sommaire());
    m_flux.pop_back();
}

void TGenerateurPages::ouvrirGroupe(TFlux& flux, size_t niveau) {
    TGroupe& groupe = *flux.rapport->groupes()[niveau];
    // Group sums restart on opening, not on closing, so the previous group's footer has already
    // printed them.
    for (TVariable* variable : flux.variables) {
        if (variable->remise == TVariable::Remise::Groupe && variable->groupe == &groupe)
            variable->reinitialiser();
    }
    if (groupe.reinitialiserNumeroPage) {
        // An open page with an empty body is withdrawn rather than closed, so no blank page comes
        // out before the restart.
        if (m_pageOuverte && m_corpsVide)
            annulerPage();
        else if (m_pageOuverte)
            fermerPage(false);
        // Raised after annulerPage, which puts the flag back to its earlier value and would undo
        // it.
        m_redemarrerNumeros = true;
    } else if (groupe.nouvellePage && m_pageOuverte && !m_corpsVide) {
        fermerPage(false);
    }
    if (groupe.garderEnsemble && m_pageOuverte && !m_corpsVide) {
        // The group moves only if that helps. With 300 left and a body of 900, a group of 500 goes
        // to a new page; one of 1200 would not fit there either, so it starts here.
        const Longueur hauteur = mesurerGroupe(flux, niveau);
        if (hauteur > espaceRestant() && hauteur <= m_limiteBas - m_hautCorps)
            fermerPage(false);
    }
    // While its header prints, only the groups around it are repeated on a new page.
    flux.groupesOuverts = niveau;
    imprimerBande(groupe.entete());
    flux.groupesOuverts = niveau + 1;
}

void TGenerateurPages::fermerGroupe(TFlux& flux, size_t niveau) {
    TGroupe& groupe = *flux.rapport->groupes()[niveau];
    if (groupe.avantRupture)
        groupe.avantRupture(*this);
    // The group still counts as open while its footer prints, so a footer pushed to a new page
    // comes below the repeated header.
    imprimerBande(groupe.pied());
    flux.groupesOuverts = niveau;
}

void TGenerateurPages::imprimerDetail(TFlux& flux) {
    TBande& detail = flux.rapport->detail();
    // With 20 lines per page, the 21st line closes the page. The next one is opened later by
    // preparerPlace, so a line that turns out hidden opens none.
    if (detail.lignesParPage > 0 && m_pageOuverte && m_lignesPage >= detail.lignesParPage)
        fermerPage(false);
    if (detail.avantImpression)
        detail.avantImpression(*this);
    const auto accumuler = [&flux, this] {
        for (TVariable* variable : flux.variables)
            variable->accumuler(*this);
    };
    // A hidden line still counts in the sums.
    if (!detail.visible) {
        accumuler();
        return;
    }
    TBandeGeneree generee = genererBande(detail);
    if (generee.hauteur == 0 && generee.items.isEmpty()) {
        // Nothing of its own to place (the sections of a combined report): no page is opened for it.
        accumuler();
        signalerPlacement(detail, generee);
        genererSousRapports(generee);
        return;
    }
    if (detail.nouvellePage && m_pageOuverte && !m_corpsVide)
        fermerPage(false);
    // The page is chosen before the line counts in the sums, so that a footer carrying a sum forward
    // shows the lines of its own page only.
    if (!preparerPlace(detail, generee.hauteur))
        return;
    accumuler();
    // The first generation gave the height that chose the page, but its sums lacked this line.
    // Generating again shows the new totals, and replacing the whole result keeps sub-reports and
    // placed elements from being listed twice.
    if (contientVariable(detail))
        generee = genererBande(detail);
    placer(detail, generee);
    ++m_lignesPage;
}

// Common path of titles, summaries, and group headers and footers. The handler runs before visible
// is read, so a change it makes to that flag counts for this printing.
void TGenerateurPages::imprimerBande(TBande& bande) {
    if (arretee())
        return;
    if (bande.avantImpression)
        bande.avantImpression(*this);
    if (!bande.visible)
        return;
    TBandeGeneree generee = genererBande(bande);
    // A band with neither height nor items opens no page, yet its handlers and sub-reports still
    // run.
    if (generee.hauteur == 0 && generee.items.isEmpty()) {
        signalerPlacement(bande, generee);
        genererSousRapports(generee);
        return;
    }
    if (bande.nouvellePage && bande.type() != TTypeBande::Titre && m_pageOuverte && !m_corpsVide)
        fermerPage(false);
    if (!preparerPlace(bande, generee.hauteur))
        return;
    placer(bande, generee);
}

// ---- pages

bool TGenerateurPages::arretee() const {
    // Only the section on top of the stack is read: a page limit reached in a nested section stops
    // that section, and its parent carries on once it is popped.
    return !m_sections.empty() && sectionCourante().arretee;
}

bool TGenerateurPages::ouvrirPage() {
    TSection& section = sectionCourante();
    TRapport& rapport = *section.rapport;
    // With limitePages at 3, the request for a fourth page stops the section, and false tells
    // preparerPlace that there is no page to use.
    if (rapport.limitePages > 0 && section.pages >= rapport.limitePages) {
        section.arretee = true;
        return false;
    }
    // Saved for annulerPage, which can therefore undo the latest opening only.
    m_numeroAvant = m_numero;
    m_sequenceAvant = m_sequence;
    m_redemarrerAvant = m_redemarrerNumeros;
    if (m_redemarrerNumeros) {
        ++m_sequence;
        m_numero = 1;
        m_redemarrerNumeros = false;
    } else {
        ++m_numero;
    }
    TPageRapport page;
    page.format = rapport.format;
    page.numero = m_numero;
    page.sequence = m_sequence;
    page.numeroAbsolu = m_document.nombrePages() + 1;
    // The page joins the document before any handler below runs, so numeroPage() already gives its
    // number and ajouterItems writes on it.
    m_document.pages.append(std::move(page));
    ++section.pages;
    m_pageOuverte = true;
    m_corpsVide = true;
    m_lignesPage = 0;
    m_y = rapport.format.margeHaut;

    // Page sums restart in the enclosing flows too, since one page can hold lines of several. The
    // footer of the previous page has already printed them.
    for (const auto& flux : m_flux) {
        for (TVariable* variable : flux->variables) {
            if (variable->remise == TVariable::Remise::Page)
                variable->reinitialiser();
        }
    }
    if (rapport.debutPage)
        rapport.debutPage(*this);
    // Computed after debutPage, so a footer hidden or resized by that handler is taken into
    // account. A sheet of 2970 with a bottom margin of 100 and a footer of 150 gives a limit of
    // 2720.
    const TBande& pied = rapport.piedPage();
    m_limiteBas =
        rapport.format.hauteurPapier() - rapport.format.margeBas - (pied.visible ? pied.hauteur : 0);

    TBande& entete = rapport.entete();
    if (entete.avantImpression)
        entete.avantImpression(*this);
    if (entete.visible) {
        const TBandeGeneree generee = genererBande(entete);
        ajouterItems(generee, m_y, 0, static_cast<int>(generee.blocs.size()) - 1);
        m_y += generee.hauteur;
        signalerPlacement(entete, generee);
    }
    // Taken before the group headers are repeated, so m_limiteBas - m_hautCorps is the body height
    // without them.
    m_hautCorps = m_y;
    reprendreEntetes();
    // Placing the repeated headers marked the body as used. Unless this is set back, a band that
    // does not fit below them would leave behind a page holding nothing else.
    m_corpsVide = true;
    return true;
}

void TGenerateurPages::reprendreEntetes() {
    const size_t section = m_sections.size() - 1;
    for (const auto& flux : m_flux) {
        // An inline sub-report shares its parent's section, so the parent's open groups are
        // repeated above its own. A sub-report with its own section does not repeat them.
        if (flux->section != section)
            continue;
        for (size_t g = 0; g < flux->groupesOuverts; ++g) {
            TGroupe& groupe = *flux->rapport->groupes()[g];
            if (groupe.repeterEntete)
                imprimerBande(groupe.entete());
        }
    }
}

void TGenerateurPages::fermerPage(bool derniere) {
    TRapport& rapport = *sectionCourante().rapport;
    TBande& pied = rapport.piedPage();
    // Holds while the footer and finPage run and is cleared after them. The page also stays marked
    // as open until then.
    m_dernierePage = derniere;
    if (!(derniere && pied.pasSurDernierePage)) {
        if (pied.avantImpression)
            pied.avantImpression(*this);
        if (pied.visible) {
            // The footer ends at the bottom margin, whatever the height of the page's body.
            const TBandeGeneree generee = genererBande(pied);
            const Longueur haut = rapport.format.hauteurPapier() - rapport.format.margeBas - generee.hauteur;
            ajouterItems(generee, haut, 0, static_cast<int>(generee.blocs.size()) - 1);
            signalerPlacement(pied, generee);
        }
    }
    if (rapport.finPage)
        rapport.finPage(*this);
    m_dernierePage = false;
    m_pageOuverte = false;
}

// Undoes the last ouvrirPage: the page, the section's count and the three saved numbering values.
// Call it only while the body is empty, as whatever is on the page goes with it.
void TGenerateurPages::annulerPage() {
    m_document.pages.removeLast();
    --sectionCourante().pages;
    m_numero = m_numeroAvant;
    m_sequence = m_sequenceAvant;
    m_redemarrerNumeros = m_redemarrerAvant;
    m_pageOuverte = false;
}

bool TGenerateurPages::sautPage() {
    fermerPage(false);
    return ouvrirPage();
}

// Finds an open page with room for the band. False means the section has reached its page limit
// and the caller must not place anything.
bool TGenerateurPages::preparerPlace(const TBande& bande, Longueur hauteur) {
    if (!m_pageOuverte && !ouvrirPage())
        return false;
    // A fixed position replaces the height check. For a position of 2000, a band reached at 1500
    // moves down to 2000, and one reached at 2100 goes to the next page.
    if (bande.positionImpression > 0) {
        if (m_y > bande.positionImpression && !sautPage())
            return false;
        m_y = std::max(m_y, bande.positionImpression);
        return true;
    }
    // On an empty body another page would offer no more room, so the band stays and placer handles
    // the excess.
    if (hauteur > espaceRestant() && !m_corpsVide)
        return sautPage();
    return true;
}

void TGenerateurPages::placer(TBande& bande, TBandeGeneree& generee) {
    const bool tropHaute = generee.hauteur > espaceRestant();
    // A band taller than a whole body is split even when it is not marked as splittable, since no
    // page could hold it in one piece.
    if (tropHaute && (bande.scindable || generee.hauteur > m_limiteBas - m_hautCorps)) {
        placerEnMorceaux(generee);
    } else {
        ajouterItems(generee, m_y, 0, static_cast<int>(generee.blocs.size()) - 1);
        m_y += generee.hauteur;
    }
    // Cleared before the sub-reports run, so that a group restarting the page numbers there does
    // not take this page for an empty one and withdraw it.
    m_corpsVide = false;
    signalerPlacement(bande, generee);
    genererSousRapports(generee);
}

void TGenerateurPages::placerEnMorceaux(TBandeGeneree& generee) {
    std::vector<int> ordre(static_cast<size_t>(generee.blocs.size()));
    std::iota(ordre.begin(), ordre.end(), 0);
    // Blocks are placed from the top down, whatever their order in the band; the stable sort keeps
    // that order for equal tops.
    std::stable_sort(ordre.begin(), ordre.end(),
                     [&generee](int a, int b) { return generee.blocs[a].first < generee.blocs[b].first; });
    Longueur decalage = m_y; // where the band's top lies on the current page
    for (int bloc : ordre) {
        const auto [haut, bas] = generee.blocs[bloc];
        // A block already at the top of the body is not moved, because a new page would give it no
        // more room.
        if (decalage + bas > m_limiteBas && decalage + haut > m_hautCorps) {
            if (!sautPage())
                return;
            // Shifts the rest of the band so that this block starts at m_y. With m_y at 100 and a
            // block from 500 to 900, the offset is -400: the block lands at 100 and one at 950
            // lands at 550.
            decalage = m_y - haut;
        }
        ajouterItems(generee, decalage, bloc, bloc);
    }
    m_y = std::max(m_y, decalage + generee.hauteur);
}

// Items are relative to the band until here, where copies get the left margin and the vertical
// offset. A range from 0 to the last block takes the whole band; placerEnMorceaux passes one block
// twice.
void TGenerateurPages::ajouterItems(const TBandeGeneree& generee, Longueur decalage, int premierBloc,
                                    int dernierBloc) {
    TPageRapport& page = pageCourante();
    const Longueur marge = page.format.margeGauche;
    for (qsizetype i = 0; i < generee.items.size(); ++i) {
        const int bloc = generee.blocDeItem[i];
        if (bloc < premierBloc || bloc > dernierBloc)
            continue;
        TItemPlace item = generee.items[i];
        item.x += marge;
        item.y += decalage;
        page.items.append(std::move(item));
    }
}

// Runs once the items are on the page. Hidden elements are not in places, so their surImpression
// is not called.
void TGenerateurPages::signalerPlacement(TBande& bande, const TBandeGeneree& generee) {
    for (TElement* element : generee.places) {
        if (element->surImpression)
            element->surImpression(*element);
    }
    if (bande.apresImpression)
        bande.apresImpression(*this);
}

void TGenerateurPages::genererSousRapports(const TBandeGeneree& generee) {
    for (TSousRapport* sousRapport : generee.sousRapports) {
        TRapport* enfant = sousRapport->rapport();
        if (!enfant || arretee())
            continue;
        // A section gets its own pages, header and footer, while the other mode continues on the
        // current page under the parent's.
        if (sousRapport->mode == TSousRapport::Mode::Section)
            genererSection(*enfant);
        else
            genererFlux(*enfant);
    }
}

// ---- bands and elements

TGenerateurPages::TBandeGeneree TGenerateurPages::genererBande(TBande& bande) {
    TBandeGeneree generee;
    std::vector<std::pair<const TElement*, TPlacement>> placements;
    Longueur basMax = 0;
    genererElements(bande, 0, 0, bande.nom(), generee, -1, basMax, placements);
    // With hauteur at 100 and contents ending at 60, a dynamic band takes 60 and a plain one 100.
    // Contents ending at 140 give 140 in both cases.
    generee.hauteur = bande.hauteurDynamique ? basMax : std::max(bande.hauteur, basMax);
    return generee;
}

void TGenerateurPages::genererElements(const TConteneurElements& conteneur, Longueur origineX,
                                       Longueur origineY, const QString& nomBande, TBandeGeneree& generee,
                                       int bloc, Longueur& basMax,
                                       std::vector<std::pair<const TElement*, TPlacement>>& placements) {
    for (const auto& possede : conteneur.elements()) {
        TElement& element = *possede;
        int blocElement = bloc;
        // A negative bloc marks the top level of the band, where each element starts its own
        // block. A region hands its block down to its children, so they stay together when the
        // band is split.
        if (blocElement < 0) {
            blocElement = static_cast<int>(generee.blocs.size());
            generee.blocs.append({0, 0});
        }
        Longueur haut = origineY + element.haut;
        // Keeps the designed gap below the other element. If that one was drawn from 100 to 120
        // but now ends at 160, an element drawn at 130 goes to 160 + 130 - 120 = 170. The other
        // must come earlier in the walk, or the designed position holds.
        if (element.sous) {
            const auto reference =
                std::find_if(placements.cbegin(), placements.cend(),
                             [&element](const auto& p) { return p.first == element.sous; });
            if (reference != placements.cend())
                haut = reference->second.bas + element.haut - (element.sous->haut + element.sous->hauteur);
        }
        // A hidden element ends where it starts. Its placement is still recorded below, so the
        // elements hanging under it move up into its space.
        Longueur bas = haut;
        if (element.visible) {
            const Longueur x = origineX + element.gauche;
            switch (element.type()) {
            case TTypeElement::Etiquette:
            case TTypeElement::TexteDonnee:
            case TTypeElement::Variable:
            case TTypeElement::VariablePage:
                bas = haut + genererTexte(static_cast<TElementTexte&>(element), texteElement(element), false,
                                          true, x, haut, nomBande, generee);
                break;
            case TTypeElement::Memo: {
                auto& memo = static_cast<TMemo&>(element);
                bas = haut + genererTexte(memo, texteElement(memo), memo.retourLigne, memo.etirer, x, haut,
                                          nomBande, generee);
                break;
            }
            case TTypeElement::TexteRiche: {
                auto& riche = static_cast<TTexteRiche&>(element);
                bas = haut + genererTexte(riche, texteElement(riche), true, riche.etirer, x, haut, nomBande,
                                          generee);
                break;
            }
            case TTypeElement::Trait: {
                const auto& trait = static_cast<const TTrait&>(element);
                TItemPlace item;
                item.type = TItemPlace::Type::Trait;
                item.nom = trait.nom();
                item.bande = nomBande;
                item.couleur = trait.couleur;
                item.epaisseur = trait.epaisseur;
                item.x = x;
                item.y = haut;
                // Only the chosen edge of the box is drawn, but the whole box height counts for
                // bas, so the element keeps its space in the band.
                switch (trait.position) {
                case TTrait::Position::Haut:
                    item.largeur = trait.largeur;
                    break;
                case TTrait::Position::Bas:
                    item.y = haut + trait.hauteur;
                    item.largeur = trait.largeur;
                    break;
                case TTrait::Position::Gauche:
                    item.hauteur = trait.hauteur;
                    break;
                case TTrait::Position::Droite:
                    item.x = x + trait.largeur;
                    item.hauteur = trait.hauteur;
                    break;
                }
                generee.items.append(item);
                bas = haut + trait.hauteur;
                break;
            }
            case TTypeElement::Forme: {
                const auto& forme = static_cast<const TForme&>(element);
                TItemPlace item;
                item.type = forme.forme == TForme::Type::Ellipse ? TItemPlace::Type::Ellipse
                                                                 : TItemPlace::Type::Rectangle;
                item.nom = forme.nom();
                item.bande = nomBande;
                item.x = x;
                item.y = haut;
                item.largeur = forme.largeur;
                item.hauteur = forme.hauteur;
                item.couleur = forme.couleur;
                item.fond = forme.fond;
                item.epaisseur = forme.epaisseur;
                generee.items.append(item);
                bas = haut + forme.hauteur;
                break;
            }
            case TTypeElement::Region: {
                // Children that grow push the region's bottom down: for a region at 50 with a
                // height of 40 and a memo ending at 120, bas is 120 instead of 90.
                Longueur basEnfants = haut;
                genererElements(static_cast<const TRegion&>(element), x, haut, nomBande, generee, blocElement,
                                basEnfants, placements);
                bas = std::max(haut + element.hauteur, basEnfants);
                break;
            }
            case TTypeElement::SousRapport:
                // A measurement must leave nothing to run or signal, so sub-reports and placed
                // elements are not recorded then. A sub-report counts for its element's height
                // only; its contents are laid out after the band.
                if (!m_mesure)
                    generee.sousRapports.push_back(static_cast<TSousRapport*>(&element));
                bas = haut + element.hauteur;
                break;
            }
            // Keeps blocDeItem parallel to items, however many the element produced. For a region
            // the recursion has already done so.
            while (generee.blocDeItem.size() < generee.items.size())
                generee.blocDeItem.append(blocElement);
            if (!m_mesure)
                generee.places.push_back(&element);
            basMax = std::max(basMax, bas);
        }
        placements.emplace_back(&element, TPlacement{haut, bas});
        if (bloc < 0)
            generee.blocs[blocElement] = {haut, bas};
    }
}

Longueur TGenerateurPages::genererTexte(TElementTexte& element, const QString& texte, bool multiligne,
                                        bool etirer, Longueur x, Longueur y, const QString& nomBande,
                                        TBandeGeneree& generee) {
    const Longueur hauteurLigne = m_metriques.hauteurLigne(element.police);
    // Only these two kinds can wrap to their width; the other texts break just at their own line
    // ends.
    const bool memo = element.type() == TTypeElement::Memo || element.type() == TTypeElement::TexteRiche;
    QStringList lignes = memo ? couperLignes(element.police, texte, element.largeur, multiligne)
                              : normaliserFinsDeLigne(texte).split(u'\n');
    qsizetype nombre = lignes.size();
    Longueur hauteur = 0;
    if (memo && !etirer && element.hauteur > 0) {
        hauteur = element.hauteur;
        // A fixed height of 50 with lines of 12 shows 4 lines and drops the rest. The inner max
        // prevents a division by zero, and there is always one line at least, so the bounds of the
        // clamp hold.
        nombre = std::clamp<qsizetype>(element.hauteur / std::max(hauteurLigne, 1), 1, nombre);
    } else {
        hauteur = std::max(element.hauteur, static_cast<Longueur>(nombre) * hauteurLigne);
    }
    const bool formatPage = element.type() == TTypeElement::VariablePage;
    for (qsizetype k = 0; k < nombre; ++k) {
        TItemPlace item;
        item.nom = element.nom();
        item.bande = nomBande;
        item.texte = lignes[k];
        item.police = element.police;
        item.couleur = element.couleur;
        item.fond = element.fond;
        item.alignement = element.alignement;
        item.y = y + static_cast<Longueur>(k) * hauteurLigne;
        // A single line gets the full height of the element; several lines share it by line
        // height.
        item.hauteur = nombre == 1 ? hauteur : hauteurLigne;
        item.ajusterLargeur = element.autoTaille;
        // The page total is not known yet, so the item carries its format for numeroterPages to
        // rewrite the text.
        if (formatPage)
            item.formatPage = static_cast<const TVariablePage&>(element).format;
        if (element.autoTaille) {
            const Longueur largeurTexte = m_metriques.largeur(element.police, item.texte);
            item.largeur = largeurTexte;
            // The right edge stays put: in a box at 100 of width 80, a text 50 wide starts at 130
            // and still ends at 180.
            if (element.alignement & Qt::AlignRight)
                item.x = x + element.largeur - largeurTexte;
            else if (element.alignement & Qt::AlignHCenter)
                item.x = x + (element.largeur - largeurTexte) / 2;
            else
                item.x = x;
        } else {
            item.x = x;
            item.largeur = element.largeur;
        }
        generee.items.append(std::move(item));
    }
    return hauteur;
}

QString TGenerateurPages::texteElement(const TElement& element) const {
    QString texte;
    switch (element.type()) {
    case TTypeElement::Etiquette:
        texte = static_cast<const TEtiquette&>(element).texte;
        break;
    case TTypeElement::Memo:
        texte = static_cast<const TMemo&>(element).texte;
        break;
    case TTypeElement::TexteDonnee: {
        const auto& donnee = static_cast<const TTexteDonnee&>(element);
        texte = texteValeur(valeur(donnee.champ), donnee.format, donnee.montant);
        break;
    }
    case TTypeElement::TexteRiche: {
        // Marks "<CHAMP>" take the field's value; a name that is no field stays as written.
        static const QRegularExpression espaceReserve(QStringLiteral("<([A-Za-z0-9_]+)>"));
        const QString& modele = static_cast<const TTexteRiche&>(element).texte;
        qsizetype depuis = 0;
        // Plain text is copied from depuis up to each mark, and the tail after the loop; a
        // template without marks is copied whole there.
        for (auto correspondance = espaceReserve.globalMatch(modele); correspondance.hasNext();) {
            const QRegularExpressionMatch trouve = correspondance.next();
            texte += modele.mid(depuis, trouve.capturedStart() - depuis);
            const QVariant donnee = valeur(trouve.captured(1));
            texte += donnee.isValid() ? texteParDefaut(donnee) : trouve.captured();
            depuis = trouve.capturedEnd();
        }
        texte += modele.mid(depuis);
        break;
    }
    case TTypeElement::Variable: {
        const auto& variable = static_cast<const TVariable&>(element);
        texte = texteValeur(variable.valeur(), variable.format, variable.montant);
        break;
    }
    case TTypeElement::VariablePage:
        // Provisional text: the current number also stands in for the total, which gives the item
        // a first width.
        texte =
            texteNumerotation(static_cast<const TVariablePage&>(element).format, numeroPage(), numeroPage());
        break;
    case TTypeElement::Trait:
    case TTypeElement::Forme:
    case TTypeElement::Region:
    case TTypeElement::SousRapport:
        return {};
    }
    // The kinds without text have returned above, so the cast holds for those that reach this
    // line.
    const auto& texteElementTexte = static_cast<const TElementTexte&>(element);
    if (texteElementTexte.surTexte)
        texteElementTexte.surTexte(texte);
    return texte;
}

QString TGenerateurPages::texteValeur(const QVariant& donnee, const TFormatValeur& format,
                                      bool montant) const {
    if (format)
        return format(donnee);
    if (montant) {
        // The search goes from the innermost flow outwards, so a sub-report without formatMontant
        // uses its parent's. The formatter receives missing values too; they become empty text
        // only when no formatter is found.
        for (auto flux = m_flux.crbegin(); flux != m_flux.crend(); ++flux) {
            if ((*flux)->rapport->formatMontant)
                return (*flux)->rapport->formatMontant(donnee);
        }
        if (!donnee.isValid() || donnee.isNull())
            return {};
        return Montant::depuisSql(donnee).versTexte(2);
    }
    return texteParDefaut(donnee);
}

QStringList TGenerateurPages::couperLignes(const TPolice& police, const QString& texte, Longueur largeur,
                                           bool retourLigne) const {
    QStringList lignes;
    for (const QString& paragraphe : normaliserFinsDeLigne(texte).split(u'\n')) {
        // Unwrapped lines keep their spaces as written, whereas wrapping splits on spaces and
        // reduces each run to one.
        if (!retourLigne || largeur <= 0) {
            lignes.append(paragraphe);
            continue;
        }
        const QStringList mots = paragraphe.split(u' ', Qt::SkipEmptyParts);
        // A paragraph without words still takes a line, so blank lines survive wrapping.
        if (mots.isEmpty()) {
            lignes.append(QString());
            continue;
        }
        // Words are never cut: a word wider than the memo stands alone on its line.
        QString ligne = mots.front();
        for (qsizetype i = 1; i < mots.size(); ++i) {
            // The whole candidate line is measured. With a width of 100, if "un deux" takes 60 and
            // "un deux trois" 110, "trois" starts the next line.
            const QString candidate = ligne + u' ' + mots[i];
            if (m_metriques.largeur(police, candidate) <= largeur) {
                ligne = candidate;
            } else {
                lignes.append(ligne);
                ligne = mots[i];
            }
        }
        lignes.append(ligne);
    }
    return lignes;
}

Longueur TGenerateurPages::mesurerBande(TBande& bande) {
    return bande.visible ? genererBande(bande).hauteur : 0;
}

// Texts are read through flux.courant, so the walk moves it from record to record; it must be
// restored before returning, as must m_mesure.
Longueur TGenerateurPages::mesurerGroupe(TFlux& flux, size_t niveau) {
    // The height the group would take from its first record, measured with the bands as they stand
    // (handlers do not run), to decide whether it still fits on the page.
    m_mesure = true;
    const auto& groupes = flux.rapport->groupes();
    const int debut = flux.courant;
    const Longueur plafond = m_limiteBas - m_hautCorps;
    Longueur total = 0;
    for (size_t g = niveau; g < groupes.size(); ++g)
        total += mesurerBande(groupes[g]->entete());
    int i = debut;
    // Measuring stops once the total passes the body height, because ouvrirGroupe leaves any
    // taller group where it is.
    for (; i < flux.nombre && total <= plafond; ++i) {
        if (i > debut) {
            size_t rupture = groupes.size();
            for (size_t g = 0; g < groupes.size(); ++g) {
                // The source cannot be null here: a flow without one has a single record, so i
                // never goes past debut.
                if (groupes[g]->valeurCle(*flux.source, i) != groupes[g]->valeurCle(*flux.source, i - 1)) {
                    rupture = g;
                    break;
                }
            }
            // A change at this level or further out ends the group; a deeper one only adds the
            // footers and headers of the inner groups.
            if (rupture <= niveau)
                break;
            flux.courant = i - 1;
            for (size_t g = rupture; g < groupes.size(); ++g)
                total += mesurerBande(groupes[g]->pied()) + mesurerBande(groupes[g]->entete());
        }
        flux.courant = i;
        total += mesurerBande(flux.rapport->detail());
    }
    // i is one past the last measured record. For a group of records 4 to 6 the loop ends at 7,
    // and the footers are measured on 6.
    flux.courant = std::max(debut, i - 1);
    for (size_t g = niveau; g < groupes.size(); ++g)
        total += mesurerBande(groupes[g]->pied());
    flux.courant = debut;
    m_mesure = false;
    return total;
}

// ---- second pass

QString TGenerateurPages::texteNumerotation(const QString& format, int numero, int nombre) {
    QString texte = format;
    // QString::arg would fill the lowest-numbered mark first, giving the page number to a format
    // that holds only "%2". Here "Page %1 / %2" with 3 and 12 gives "Page 3 / 12".
    texte.replace(QStringLiteral("%1"), QString::number(numero));
    texte.replace(QStringLiteral("%2"), QString::number(nombre));
    return texte;
}

void TGenerateurPages::numeroterPages() {
    // Totals are counted per sequence, so they restart with the numbers: after 3 pages and a
    // restart followed by 2 more, the totals are 3 and 2.
    QHash<int, int> pagesParSequence;
    for (const TPageRapport& page : m_document.pages)
        ++pagesParSequence[page.sequence];
    for (TPageRapport& page : m_document.pages) {
        page.nombrePages = pagesParSequence.value(page.sequence);
        for (TItemPlace& item : page.items) {
            if (item.formatPage.isEmpty())
                continue;
            item.texte = texteNumerotation(item.formatPage, page.numero, page.nombrePages);
            if (!item.ajusterLargeur)
                continue;
            const Longueur largeur = m_metriques.largeur(item.police, item.texte);
            // The box still fits the provisional text. Right-aligned at 130 with a width of 50, a
            // final text 60 wide moves to 120 and still ends at 180.
            if (item.alignement & Qt::AlignRight)
                item.x += item.largeur - largeur;
            else if (item.alignement & Qt::AlignHCenter)
                item.x += (item.largeur - largeur) / 2;
            item.largeur = largeur;
        }
    }
}
