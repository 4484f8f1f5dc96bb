#pragma once

#include "EtatImpression.h"
#include "MetriquesTexte.h"
#include "PageRapport.h"
#include "Rapport.h"

#include <memory>
#include <vector>

// Lays a report out into pages: a function of the report (its bands, elements, handlers), its data and
// the text metrics. A first pass places every band; a second fills what needs the page count.
class TGenerateurPages final : private TEtatImpression {
public:
    explicit TGenerateurPages(const IMetriquesTexte& metriques);
    TDocumentRapport generer(TRapport& rapport);

private:
    // A report whose pages are being made: its header and footer decorate them.
    struct TSection {
        TRapport* rapport = nullptr;
        int pages = 0;
        bool arretee = false; // its page limit was reached
    };
    // A report whose records are being laid out (the section's own, or an inline sub-report).
    struct TFlux {
        TRapport* rapport = nullptr;
        const TSourceDonnees* source = nullptr;
        int nombre = 0;
        int courant = -1;
        bool termine = false;
        size_t groupesOuverts = 0;
        std::vector<TVariable*> variables;
        size_t section = 0; // index of the section it prints in
    };
    // A band laid out from its own top: its items, height and the top-level blocks it may split at.
    struct TBandeGeneree {
        Longueur hauteur = 0;
        QVector<TItemPlace> items;
        QVector<int> blocDeItem;
        QVector<std::pair<Longueur, Longueur>> blocs;
        std::vector<TElement*> places;
        std::vector<TSousRapport*> sousRapports;
    };
    struct TPlacement {
        Longueur haut = 0;
        Longueur bas = 0;
    };

    // TEtatImpression
    int numeroPage() const override;
    int numeroPageAbsolu() const override;
    int numeroPageRapport() const override;
    int enregistrement() const override;
    int nombreEnregistrements() const override;
    QVariant valeur(const QString& champ) const override;
    bool donneesTerminees() const override;
    int lignesDansPage() const override { return m_lignesPage; }
    bool dernierePage() const override { return m_dernierePage; }
    Longueur positionCourante() const override { return m_y; }
    Longueur espaceRestant() const override { return m_limiteBas - m_y; }

    void genererSection(TRapport& rapport);
    void genererFlux(TRapport& rapport);
    void ouvrirGroupe(TFlux& flux, size_t niveau);
    void fermerGroupe(TFlux& flux, size_t niveau);
    void imprimerDetail(TFlux& flux);
    void imprimerBande(TBande& bande);

    bool arretee() const;
    bool ouvrirPage();
    void fermerPage(bool derniere);
    void annulerPage();
    bool sautPage();
    bool preparerPlace(const TBande& bande, Longueur hauteur);
    void placer(TBande& bande, TBandeGeneree& generee);
    void placerEnMorceaux(TBandeGeneree& generee);
    void ajouterItems(const TBandeGeneree& generee, Longueur decalage, int premierBloc, int dernierBloc);
    void signalerPlacement(TBande& bande, const TBandeGeneree& generee);
    void genererSousRapports(const TBandeGeneree& generee);
    void reprendreEntetes();

    TBandeGeneree genererBande(TBande& bande);
    void genererElements(const TConteneurElements& conteneur, Longueur origineX, Longueur origineY,
                         const QString& nomBande, TBandeGeneree& generee, int bloc, Longueur& basMax,
                         std::vector<std::pair<const TElement*, TPlacement>>& placements);
    Longueur genererTexte(TElementTexte& element, const QString& texte, bool multiligne, bool etirer,
                          Longueur x, Longueur y, const QString& nomBande, TBandeGeneree& generee);
    QString texteElement(const TElement& element) const;
    QString texteValeur(const QVariant& valeur, const TFormatValeur& format, bool montant) const;
    QStringList couperLignes(const TPolice& police, const QString& texte, Longueur largeur,
                             bool retourLigne) const;
    Longueur mesurerGroupe(TFlux& flux, size_t niveau);
    Longueur mesurerBande(TBande& bande);

    void numeroterPages();
    static QString texteNumerotation(const QString& format, int numero, int nombre);

    TFlux& fluxCourant() { return *m_flux.back(); }
    const TFlux* fluxCourant() const { return m_flux.empty() ? nullptr : m_flux.back().get(); }
    TSection& sectionCourante() { return m_sections.back(); }
    const TSection& sectionCourante() const { return m_sections.back(); }
    TPageRapport& pageCourante() { return m_document.pages.back(); }

    const IMetriquesTexte& m_metriques;
    TDocumentRapport m_document;
    std::vector<TSection> m_sections;
    std::vector<std::unique_ptr<TFlux>> m_flux;

    bool m_pageOuverte = false;
    bool m_corpsVide = true;
    bool m_dernierePage = false;
    bool m_redemarrerNumeros = true;
    bool m_mesure = false; // measuring: no handler runs, nothing is placed
    int m_numero = 0;
    int m_sequence = 0;
    int m_lignesPage = 0;
    Longueur m_y = 0;
    Longueur m_hautCorps = 0; // where the body of the current page begins, below the header
    Longueur m_limiteBas = 0;
    // Numbering before the current page opened, to take back a page that stayed empty.
    int m_numeroAvant = 0;
    int m_sequenceAvant = 0;
    bool m_redemarrerAvant = false;
};
