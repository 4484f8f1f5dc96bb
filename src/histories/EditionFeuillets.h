#pragma once

#include "Rapport.h"

#include "Montant.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QSqlQuery;
class QWidget;

// What a line of a budget sheet shows, by its kind.
struct TVisibiliteLigne {
    bool date = true;
    bool numeros = true; // the document's and the bordereau's numbers
    bool pieces = true;
    bool rejet = true; // a rejected line prints its "REJET" line
};

// The columns of a family's sheet query that the sheets read.
struct TChampsFeuillet {
    QString date;
    QString numero;
    QString bordereau;
    QString codeService;
    QString libelleService;
    QString compte;
    QString libelleCompte;
    QString montant;
    QString reference;
    QString pieces;
    QString rejet;        // not NULL on a rejected line
    QString montantRejet; // printed on the "REJET" line
    QString genre;        // the kind of line; empty when the family has none
    QString ordres;       // summed into the account's documents; empty: its distinct documents of kind 1
    QString certificats;  // summed into its certificates; empty: the family counts none
};

// A family's sheets: texts, columns and rules.
struct TDefinitionFeuillet {
    QString nomDocument;        // "VZ-Feuillets bud recettes"
    QString legendeApercu;      // the preview's caption
    QString titre;              // "FEUILLET BUDGETAIRE DES ORDRES DE RECETTES"
    QString colonneNumero;      // "ORDRE", "MANDAT"
    QString libelleNombre;      // "NOMBRE ORDRES", "NOMBRE MANDATS"
    QString sousTitreRecap;     // "(ORDRES DE RECETTES)"
    QString colonneNombreRecap; // "ORDRES", "MANDATS"
    QString champNombreRecap;   // the recap's field of that count: "NB_ORDRES", "NB_MANDATS"
    TChampsFeuillet champs;
    // Kinds of line; every field shows and every rejected line doubles when not given.
    std::function<TVisibiliteLigne(int genre)> visibilite;
    // Line heights a page holds; a rejected line takes two.
    int lignesParPage = 38;
};

// One line of a service's recap: an account and its totals as its sheet printed them.
struct TEntreeRecap {
    QString service;
    QString compte;
    QString libelle;
    Montant montant;
    qint64 pieces = 0;
    qint64 ordres = 0;
    qint64 certificats = 0;
};

// The recap of the service being printed, fed by the account footers: NO_SERVICE, NO_COMPTE, LIB_COMPTE,
// MONTANT, NB_PIECES, the family's count and NB_CERTIFS of each entry; any other name is empty.
class TRecapService final : public TSourceDonnees {
public:
    explicit TRecapService(QString champNombre) : m_champNombre(std::move(champNombre)) {}

    void Vider() { m_entrees.clear(); }
    void Ajouter(TEntreeRecap entree) { m_entrees.append(std::move(entree)); }
    const QVector<TEntreeRecap>& Entrees() const { return m_entrees; }

    int nombreEnregistrements() const override { return static_cast<int>(m_entrees.size()); }
    QVariant valeur(int enregistrement, const QString& champ) const override;

private:
    QString m_champNombre;
    QVector<TEntreeRecap> m_entrees;
};

// A column title of a table's two-row titles: over both rows, or over sub-titles (upper row), or under a
// title that spans them (lower row), or a title on two lines, its text's two lines separated by '\n' (the
// second line's element is named after the first's, followed by "Suite").
struct TTitreColonne {
    enum class TRang { DeuxRangs, Haut, Bas, DeuxLignes };
    const char* nom;
    QString texte;
    Longueur gauche;
    Longueur droite;
    TRang rang;
};

// The two-row titles of a table at `haut` in `conteneur`, framed and ruled between the columns; the
// elements placed.
std::vector<TElement*> TitresColonnes(TConteneurElements& conteneur, const QString& nom, Longueur haut,
                                      const std::vector<TTitreColonne>& titres);

// The establishment block that heads every page of the sheets and of their recaps, filled from the session
// establishment each time a header prints, and the title below it.
class TEnteteFeuillet {
public:
    // Places the block and the title (empty) at the top of `bande`.
    explicit TEnteteFeuillet(TBande& bande);

    TMemo* Titre() const { return m_titre; }
    // Fills the block; the title goes two lines below its last line, and every element given to
    // SuivreTitre keeps its distance to the title.
    void Remplir();
    void SuivreTitre(TElement* element);
    // The two-row titles of a table at `haut` below the block, framed and ruled between the columns.
    void Titres(const QString& nom, Longueur haut, const std::vector<TTitreColonne>& titres);

private:
    TBande& m_bande;
    TEtiquette* m_libMinistere;
    TEtiquette* m_ministere;
    TEtiquette* m_academie;
    TEtiquette* m_exercice;
    TEtiquette* m_libEtab;
    TEtiquette* m_numEtab;
    TEtiquette* m_patronyme;
    TEtiquette* m_adresse1;
    TEtiquette* m_adresse2;
    TEtiquette* m_ville;
    TEtiquette* m_libSupport;
    TEtiquette* m_numSupport;
    TEtiquette* m_patronymeSupport;
    TEtiquette* m_villeSupport;
    TEtiquette* m_collectivite;
    TEtiquette* m_dateEdition;
    TMemo* m_titre;
    std::vector<std::pair<TElement*, Longueur>> m_suiveurs;
};

// The budget sheets of a family: one sheet per service and account (a new page for each account, the
// page numbers restarting with each service), its lines with their "REJET" lines, the account's totals
// and counts, and after each service the recap of its accounts as a section of its own. Amounts show
// with the session's mask, and totals add the amounts as the lines show them.
class TEditionFeuillets {
public:
    explicit TEditionFeuillets(TDefinitionFeuillet definition);
    ~TEditionFeuillets();
    TEditionFeuillets(const TEditionFeuillets&) = delete;
    TEditionFeuillets& operator=(const TEditionFeuillets&) = delete;

    TRapport& Rapport() { return m_rapport; }
    const TDefinitionFeuillet& Definition() const { return m_definition; }
    const TRecapService& Recap() const { return *m_recap; }

    // The rows of the sheet query (read once: the query may go).
    void DefinirSource(QSqlQuery& requete);
    TDocumentRapport Generer(const IMetriquesTexte& metriques = TMetriquesQt::standard());
    // Lays out and previews the sheets; the user prints from the preview.
    void Imprimer(QWidget* parent);

    // A line's amount as it prints, read back.
    static Montant MontantAffiche(const QVariant& valeur);
    static QString TexteMontant(const QVariant& valeur);

private:
    void ConstruireEntete();
    void ConstruireDetail();
    void ConstruirePiedCompte(TGroupe& compte);
    void ConstruireRecap(TGroupe& service);
    void DebutPage(const TEtatImpression& etat);
    void AvantLigne(const TEtatImpression& etat);
    TVisibiliteLigne Visibilite(const TSourceDonnees& source, int enregistrement) const;
    bool Rejetee(const TSourceDonnees& source, int enregistrement) const;
    QString CleCompte(const TSourceDonnees& source, int enregistrement) const;

    TDefinitionFeuillet m_definition;
    TRapport m_rapport;
    std::shared_ptr<TRecapService> m_recap;
    std::shared_ptr<const TSourceDonnees> m_source;
    std::unique_ptr<TEnteteFeuillet> m_entete;
    std::unique_ptr<TEnteteFeuillet> m_enteteRecap;
    TRapport* m_rapportRecap = nullptr;
    TEtiquette* m_serviceRecap = nullptr;

    // The line being laid out.
    TElement* m_date = nullptr;
    TElement* m_numero = nullptr;
    TElement* m_bordereau = nullptr;
    TElement* m_pieces = nullptr;
    TRegion* m_regionRejet = nullptr;
    TElement* m_traitFermeture = nullptr;
    // The account's totals.
    TVariable* m_totalMontant = nullptr;
    TVariable* m_totalPieces = nullptr;
    TVariable* m_nombreOrdres = nullptr;
    TVariable* m_nombreCertificats = nullptr;
    // The line after which the page's table closes, the page being full (-1: the account ends first).
    int m_derniereLignePage = -1;
    // The number of the last document of kind 1 counted in the account (counted by distinct numbers).
    QVariant m_dernierNumero;
};
