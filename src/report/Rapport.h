#pragma once

#include "ElementsRapport.h"
#include "EtatImpression.h"
#include "Imprimante.h"
#include "MetriquesTexte.h"
#include "PageRapport.h"
#include "SourceDonnees.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

enum class TTypeBande { Titre, EntetePage, EnteteGroupe, Detail, PiedGroupe, PiedPage, Sommaire };

using TEvenementImpression = std::function<void(const TEtatImpression&)>;

// A band of a report: its elements and how it takes its place on the pages.
class TBande final : public TConteneurElements {
public:
    TBande(TTypeBande type, QString nom);

    TTypeBande type() const { return m_type; }
    const QString& nom() const { return m_nom; }

    Longueur hauteur = 0;
    bool visible = true;
    // The height follows what is visible: the band ends at the bottom of its lowest visible element
    // (the common header shrinks when its lower lines move up).
    bool hauteurDynamique = false;
    // The band begins on a new page (the title: the report goes on on a new page after it).
    bool nouvellePage = false;
    // Printed at this height from the top of the sheet (0: where the previous band ended); on the next
    // page when the page is already filled below it. Handlers may set it for the page being laid out.
    Longueur positionImpression = 0;
    // A band taller than the room left may be split between pages, between its elements.
    bool scindable = false;
    // Detail: at most so many lines on a page (0: as many as fit). Read at each line, so that a
    // handler may change it for the page being laid out.
    int lignesParPage = 0;
    // Page footer: left out on the last page of the report.
    bool pasSurDernierePage = false;

    // Before the band is laid out (the handler may fill, hide or move its elements, or hide the band),
    // and after it was placed on a page.
    TEvenementImpression avantImpression;
    TEvenementImpression apresImpression;

private:
    TTypeBande m_type;
    QString m_nom;
};

// A break on a key of the records, with its header and footer bands.
class TGroupe {
public:
    TGroupe(QString nom, QString champ);

    const QString& nom() const { return m_nom; }
    TBande& entete() { return m_entete; }
    TBande& pied() { return m_pied; }
    const TBande& entete() const { return m_entete; }
    const TBande& pied() const { return m_pied; }

    // The break key: the field's text, unless a key function is given (a key that sees "S" as "G").
    QString champ;
    std::function<QString(const TSourceDonnees& source, int enregistrement)> cle;

    bool nouvellePage = false;
    bool reinitialiserNumeroPage = false; // each group starts on a new page numbered 1
    bool garderEnsemble = false;          // a group that fits on a page is not split
    bool repeterEntete = false;           // the header prints again at the top of the group's next pages
    // Before the footer of a group that ends.
    TEvenementImpression avantRupture;

    QString valeurCle(const TSourceDonnees& source, int enregistrement) const;

private:
    QString m_nom;
    TBande m_entete;
    TBande m_pied;
};

enum class TPeripherique { Ecran, Imprimante };

// A report: page setup, bands, groups, data source and the document's handlers. Laying it out gives
// the page model (generer); imprimer previews it on screen, or prints it, as its device says.
class TRapport {
public:
    explicit TRapport(QString nom = QStringLiteral("pprDocument"));
    ~TRapport();
    TRapport(const TRapport&) = delete;
    TRapport& operator=(const TRapport&) = delete;

    const QString& nom() const { return m_nom; }

    QString nomDocument = QStringLiteral("Report"); // the print job's name
    TFormatPage format;
    TPeripherique peripherique = TPeripherique::Ecran;
    QString legendeApercu = QStringLiteral("Aperçu avant impression");
    bool apercuMaximise = true;
    int limitePages = 0;               // the report stops after so many pages (0: no limit)
    bool reinitialiserNumeros = false; // as a section of another report, its pages are numbered from 1
    // How amounts are shown (elements and variables marked as amounts): the documents install the
    // application's formatting; without it an amount shows two decimals and NULL nothing.
    TFormatValeur formatMontant;

    TBande& titre() { return m_titre; }
    TBande& entete() { return m_entete; }
    TBande& detail() { return m_detail; }
    TBande& piedPage() { return m_piedPage; }
    TBande& sommaire() { return m_sommaire; }

    // Groups from the outermost to the innermost.
    TGroupe& ajouterGroupe(QString nom, QString champ);
    const std::vector<std::unique_ptr<TGroupe>>& groupes() const { return m_groupes; }

    // Without a source the detail band prints once.
    void definirSource(std::shared_ptr<const TSourceDonnees> source) { m_source = std::move(source); }
    const TSourceDonnees* source() const { return m_source.get(); }

    // Every band, groups' bands included, in print order.
    std::vector<TBande*> bandes();
    TBande* bande(const QString& nom);
    // An element of any band, by name (nullptr when there is none, or not of that kind).
    TElement* element(const QString& nom);
    template <class T> T* element(const QString& nom) { return dynamic_cast<T*>(element(nom)); }

    // Handlers: before each layout ("before print"), at the start and the end of each page, when a job
    // sent to a printer completed (never after a preview alone, a file or some pages only), and when a job
    // failed (never for a cancelled dialog), with what went wrong.
    std::function<void()> avantImpression;
    TEvenementImpression debutPage;
    TEvenementImpression finPage;
    std::function<void()> impressionTerminee;
    std::function<void(const QString& cause)> echecImpression;

    TDocumentRapport generer(const IMetriquesTexte& metriques = TMetriquesQt::standard());

    // Print: lays the report out, then previews it (modal, the user may print it from there) or sends it
    // to the printer. Returns when the preview is closed or the job is done.
    void imprimer(QWidget* parent = nullptr);

private:
    // Calls the handler that the job's outcome calls for.
    void rendreCompte(const TResultatImpression& resultat);

    QString m_nom;
    TBande m_titre;
    TBande m_entete;
    TBande m_detail;
    TBande m_piedPage;
    TBande m_sommaire;
    std::vector<std::unique_ptr<TGroupe>> m_groupes;
    std::shared_ptr<const TSourceDonnees> m_source;
};

// Several reports printed as one job: each keeps its own layout, header and footer, and the page
// numbers run on from one to the next (unless a section restarts them).
class TRapportCombine final : public TRapport {
public:
    explicit TRapportCombine(QString nom = QStringLiteral("pprEdition"));
    void ajouterSection(TRapport& section);
    // Detaches every section (their reports belong to their modules).
    void retirerSections();
    int nombreSections() const { return m_sections; }

private:
    int m_sections = 0;
};
