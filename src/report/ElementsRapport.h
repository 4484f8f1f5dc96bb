#pragma once

#include "Longueur.h"
#include "PageRapport.h"
#include "PoliceRapport.h"

#include "Montant.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TEtatImpression;
class TGroupe;
class TRapport;

// Turns a field value into the text printed (the amount hook of the documents is one).
using TFormatValeur = std::function<QString(const QVariant&)>;

enum class TTypeElement {
    Etiquette,
    Memo,
    TexteDonnee,
    TexteRiche,
    Variable,
    VariablePage,
    Trait,
    Forme,
    Region,
    SousRapport,
};

// A component of a band: named so that the document's handlers find it ("pplNumPage"), placed in its
// band (or its region) in report lengths, and free to be hidden or moved while the report is laid out.
class TElement {
public:
    TElement(TTypeElement type, QString nom, Longueur gauche, Longueur haut, Longueur largeur,
             Longueur hauteur);
    virtual ~TElement();
    TElement(const TElement&) = delete;
    TElement& operator=(const TElement&) = delete;

    TTypeElement type() const { return m_type; }
    const QString& nom() const { return m_nom; }

    Longueur gauche;
    Longueur haut;
    Longueur largeur;
    Longueur hauteur;
    bool visible = true;
    // Placed below another element of the same band: the designed gap between the two is kept whatever
    // height the other takes; when the other is hidden this one moves up into its place.
    TElement* sous = nullptr;
    // Called each time the element is laid out on a page (after its text is known).
    std::function<void(TElement&)> surImpression;

    void deplacer(Longueur nouvelleGauche, Longueur nouveauHaut) {
        gauche = nouvelleGauche;
        haut = nouveauHaut;
    }

private:
    TTypeElement m_type;
    QString m_nom;
};

// What every text element has: font, colours and the alignment of its text in its width.
class TElementTexte : public TElement {
public:
    using TElement::TElement;

    TPolice police;
    QColor couleur = Qt::black;
    QColor fond; // invalid: transparent (the documents' texts are transparent)
    Qt::Alignment alignement = Qt::AlignLeft;
    // The width follows the text (kept at the left, the right or the centre of the designed box
    // according to the alignment); otherwise the text is aligned in the designed width.
    bool autoTaille = false;
    // Last say on the text printed ("GetText" handlers).
    std::function<void(QString&)> surTexte;
};

// A fixed text; auto-sized unless given a width.
class TEtiquette final : public TElementTexte {
public:
    TEtiquette(QString nom, Longueur gauche, Longueur haut, QString texte, Longueur largeur = 0);
    QString texte;
};

// A text of several lines, wrapped at word boundaries in its width; it stretches to show them all when
// asked, otherwise the lines beyond its height are not printed.
class TMemo final : public TElementTexte {
public:
    TMemo(QString nom, Longueur gauche, Longueur haut, Longueur largeur, Longueur hauteur,
          QString texte = {});
    QString texte;
    bool retourLigne = true;
    bool etirer = false;
};

// The value of a field of the current record, through a format hook (the amount hook for amounts).
class TTexteDonnee final : public TElementTexte {
public:
    TTexteDonnee(QString nom, Longueur gauche, Longueur haut, Longueur largeur, QString champ);
    QString champ;
    TFormatValeur format;
    bool montant = false; // shown through the report's amount hook when no format is given
};

// A text whose marks "<CHAMP>" are filled with the fields of the current record, laid out like a
// stretching memo (mail merge).
class TTexteRiche final : public TElementTexte {
public:
    TTexteRiche(QString nom, Longueur gauche, Longueur haut, Longueur largeur, Longueur hauteur,
                QString texte);
    QString texte;
    bool etirer = true;
};

// A computed value: the sum or the count of a field over the records laid out, or a value computed by
// the document for each record; reset for each report, page or group.
class TVariable final : public TElementTexte {
public:
    enum class Calcul { Somme, Compte, Personnalise };
    enum class Remise { Rapport, Page, Groupe, Jamais };

    TVariable(QString nom, Longueur gauche, Longueur haut, Longueur largeur, Calcul calcul,
              QString champ = {});

    Calcul calcul;
    QString champ;
    Remise remise = Remise::Rapport;
    const TGroupe* groupe = nullptr; // for Remise::Groupe
    // Records the variable passes over (lines that a sum skips).
    std::function<bool(const TEtatImpression&)> ignorer;
    // Personnalise: the new value from the current one, for each record.
    std::function<QVariant(const QVariant& courante, const TEtatImpression&)> surCalcul;
    bool montant = false;
    TFormatValeur format;

    // Somme: a Montant; Compte: a count; Personnalise: what surCalcul gave.
    QVariant valeur() const;
    Montant somme() const { return m_somme; }
    qint64 compte() const { return m_compte; }

    void reinitialiser();
    void accumuler(const TEtatImpression& etat);
    void definirValeur(const QVariant& valeur) { m_valeur = valeur; }

private:
    Montant m_somme;
    qint64 m_compte = 0;
    QVariant m_valeur;
};

// Page numbering known once the whole document is laid out: in its format "%1" stands for the page's
// number (restarted where the report restarts it) and "%2" for the number of pages that share that
// numbering ("Page %1 / %2").
class TVariablePage final : public TElementTexte {
public:
    TVariablePage(QString nom, Longueur gauche, Longueur haut, Longueur largeur,
                  QString format = QStringLiteral("%1"));
    QString format;
};

// A rule along one side of its box.
class TTrait final : public TElement {
public:
    enum class Position { Haut, Bas, Gauche, Droite };
    TTrait(QString nom, Longueur gauche, Longueur haut, Longueur largeur, Longueur hauteur,
           Position position = Position::Haut);
    Position position;
    Longueur epaisseur = mm(0.265); // 3/4 point
    QColor couleur = Qt::black;
};

class TForme final : public TElement {
public:
    enum class Type { Rectangle, Ellipse };
    TForme(QString nom, Longueur gauche, Longueur haut, Longueur largeur, Longueur hauteur,
           Type forme = Type::Rectangle);
    Type forme;
    Longueur epaisseur = mm(0.265);
    QColor couleur = Qt::black;
    QColor fond; // invalid: clear brush
};

// Elements owned in design order; lookups by name go down into regions.
class TConteneurElements {
public:
    TConteneurElements() = default;
    TConteneurElements(const TConteneurElements&) = delete;
    TConteneurElements& operator=(const TConteneurElements&) = delete;
    virtual ~TConteneurElements();

    template <class T, class... Arguments> T* ajouter(Arguments&&... arguments) {
        auto element = std::make_unique<T>(std::forward<Arguments>(arguments)...);
        T* ajoute = element.get();
        m_elements.push_back(std::move(element));
        return ajoute;
    }
    const std::vector<std::unique_ptr<TElement>>& elements() const { return m_elements; }
    TElement* chercher(const QString& nom) const;
    void vider() { m_elements.clear(); }

private:
    std::vector<std::unique_ptr<TElement>> m_elements;
};

// A block of elements hidden or moved together; its elements are placed from its own corner. It grows
// with what it holds.
class TRegion final : public TElement, public TConteneurElements {
public:
    TRegion(QString nom, Longueur gauche, Longueur haut, Longueur largeur, Longueur hauteur);
};

// A label of that font and alignment, added to `conteneur`; auto-sized without a width.
TEtiquette* Etiquette(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur haut,
                      const QString& texte, Longueur largeur, const TPolice& police,
                      Qt::Alignment alignement = Qt::AlignLeft);

// Another report printed from this place: inline, its records flow in the pages of the report that
// holds it; as a section, it prints its own pages with its own layout, header and footer, and the page
// numbers run on.
class TSousRapport final : public TElement {
public:
    enum class Mode { EnLigne, Section };
    TSousRapport(QString nom, Longueur gauche, Longueur haut, Longueur largeur, Longueur hauteur, Mode mode);
    ~TSousRapport() override;

    Mode mode;
    TRapport* rapport() const { return m_rapport; }
    // A report owned by someone else (a document module's own report in a combined report).
    void definirRapport(TRapport* rapport) { m_rapport = rapport; }
    // A report owned by this element.
    TRapport& creerRapport();

private:
    TRapport* m_rapport = nullptr;
    std::unique_ptr<TRapport> m_rapportPropre;
};
