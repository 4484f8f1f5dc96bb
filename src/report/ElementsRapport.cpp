/*
 * Builds the components of a report's bands and holds the little behaviour they have of their own.
 * Most constructors only record the type tag, the name and the designed box. Variables gather a
 * value record by record: reinitialiser starts a run, accumuler takes in each record and valeur
 * gives the result. Containers own their elements and find them by name, and a sub-report element
 * points to a report that it may or may not own.
 */
#include "ElementsRapport.h"

#include "EtatImpression.h"
#include "Rapport.h"

TElement::TElement(TTypeElement type, QString nom, Longueur gaucheElement, Longueur hautElement,
                   Longueur largeurElement, Longueur hauteurElement)
    : gauche(gaucheElement), haut(hautElement), largeur(largeurElement), hauteur(hauteurElement),
      m_type(type), m_nom(std::move(nom)) {}

TElement::~TElement() = default;

TEtiquette::TEtiquette(QString nom, Longueur gaucheElement, Longueur hautElement, QString texteEtiquette,
                       Longueur largeurElement)
    : TElementTexte(TTypeElement::Etiquette, std::move(nom), gaucheElement, hautElement, largeurElement, 0),
      texte(std::move(texteEtiquette)) {
    // A width of 0 means "as wide as the text"; any other width is kept and the text is aligned in
    // it.
    autoTaille = largeurElement == 0;
}

// The container owns the label; the pointer returned is for further settings and is valid until
// the container is emptied or destroyed.
TEtiquette* Etiquette(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur haut,
                      const QString& texte, Longueur largeur, const TPolice& police,
                      Qt::Alignment alignement) {
    auto* etiquette = conteneur.ajouter<TEtiquette>(nom, gauche, haut, texte, largeur);
    etiquette->police = police;
    etiquette->alignement = alignement;
    return etiquette;
}

TMemo::TMemo(QString nom, Longueur gaucheElement, Longueur hautElement, Longueur largeurElement,
             Longueur hauteurElement, QString texteMemo)
    : TElementTexte(TTypeElement::Memo, std::move(nom), gaucheElement, hautElement, largeurElement,
                    hauteurElement),
      texte(std::move(texteMemo)) {}

TTexteDonnee::TTexteDonnee(QString nom, Longueur gaucheElement, Longueur hautElement, Longueur largeurElement,
                           QString champDonnee)
    : TElementTexte(TTypeElement::TexteDonnee, std::move(nom), gaucheElement, hautElement, largeurElement, 0),
      champ(std::move(champDonnee)) {}

TTexteRiche::TTexteRiche(QString nom, Longueur gaucheElement, Longueur hautElement, Longueur largeurElement,
                         Longueur hauteurElement, QString texteRiche)
    : TElementTexte(TTypeElement::TexteRiche, std::move(nom), gaucheElement, hautElement, largeurElement,
                    hauteurElement),
      texte(std::move(texteRiche)) {}

TVariable::TVariable(QString nom, Longueur gaucheElement, Longueur hautElement, Longueur largeurElement,
                     Calcul calculVariable, QString champVariable)
    : TElementTexte(TTypeElement::Variable, std::move(nom), gaucheElement, hautElement, largeurElement, 0),
      calcul(calculVariable), champ(std::move(champVariable)) {}

// The type inside the variant depends on calcul: a Montant for a sum, a qint64 for a count. A
// value given by definirValeur is therefore seen only with Personnalise.
QVariant TVariable::valeur() const {
    switch (calcul) {
    case Calcul::Somme:
        return QVariant::fromValue(m_somme);
    case Calcul::Compte:
        return QVariant::fromValue(m_compte);
    case Calcul::Personnalise:
        break;
    }
    return m_valeur;
}

// Clears all three results whatever calcul is. With Personnalise, surCalcul then receives an
// invalid QVariant for the first record and has to accept it as a starting point.
void TVariable::reinitialiser() {
    m_somme = Montant();
    m_compte = 0;
    m_valeur = QVariant();
}

void TVariable::accumuler(const TEtatImpression& etat) {
    // The test comes before any kind of calculation: over three records of which ignorer rejects
    // the second, Compte ends at 2.
    if (ignorer && ignorer(etat))
        return;
    switch (calcul) {
    case Calcul::Somme:
        // Fields of 10, 5 and -3 leave a sum of 12.
        m_somme += Montant::depuisSql(etat.valeur(champ));
        break;
    case Calcul::Compte:
        // The field is not looked at: a record counts even when champ is empty or its value is
        // null.
        ++m_compte;
        break;
    case Calcul::Personnalise:
        // Without a handler the current value stays, for instance one set by definirValeur.
        if (surCalcul)
            m_valeur = surCalcul(m_valeur, etat);
        break;
    }
}

TVariablePage::TVariablePage(QString nom, Longueur gaucheElement, Longueur hautElement,
                             Longueur largeurElement, QString formatPage)
    : TElementTexte(TTypeElement::VariablePage, std::move(nom), gaucheElement, hautElement, largeurElement,
                    0),
      format(std::move(formatPage)) {
    // Same rule as for a label: no width given, so the box follows the text.
    autoTaille = largeurElement == 0;
}

TTrait::TTrait(QString nom, Longueur gaucheElement, Longueur hautElement, Longueur largeurElement,
               Longueur hauteurElement, Position positionTrait)
    : TElement(TTypeElement::Trait, std::move(nom), gaucheElement, hautElement, largeurElement,
               hauteurElement),
      position(positionTrait) {}

TForme::TForme(QString nom, Longueur gaucheElement, Longueur hautElement, Longueur largeurElement,
               Longueur hauteurElement, Type typeForme)
    : TElement(TTypeElement::Forme, std::move(nom), gaucheElement, hautElement, largeurElement,
               hauteurElement),
      forme(typeForme) {}

TConteneurElements::~TConteneurElements() = default;

// Searches in design order and goes into a region as soon as it meets it, so with duplicate names
// the first one found wins. Sub-reports are not entered, and an unknown name gives null.
TElement* TConteneurElements::chercher(const QString& nom) const {
    for (const auto& element : m_elements) {
        if (element->nom() == nom)
            return element.get();
        if (element->type() == TTypeElement::Region) {
            // The cast relies on the tag: TTypeElement::Region must be given to TRegion objects
            // only. It is also what gives access to the container half of the object, which
            // TElement does not know.
            if (TElement* trouve = static_cast<const TRegion&>(*element).chercher(nom))
                return trouve;
        }
    }
    return nullptr;
}

TRegion::TRegion(QString nom, Longueur gaucheElement, Longueur hautElement, Longueur largeurElement,
                 Longueur hauteurElement)
    : TElement(TTypeElement::Region, std::move(nom), gaucheElement, hautElement, largeurElement,
               hauteurElement) {}

// No report is attached yet: rapport() stays null until definirRapport or creerRapport is called.
TSousRapport::TSousRapport(QString nom, Longueur gaucheElement, Longueur hautElement, Longueur largeurElement,
                           Longueur hauteurElement, Mode modeSousRapport)
    : TElement(TTypeElement::SousRapport, std::move(nom), gaucheElement, hautElement, largeurElement,
               hauteurElement),
      mode(modeSousRapport) {}

// Defined here, where Rapport.h makes TRapport complete, because the unique_ptr needs the full
// type to delete it.
TSousRapport::~TSousRapport() = default;

// The new report takes the element's name. A second call destroys the report made by the first, so
// references to that one must no longer be used.
TRapport& TSousRapport::creerRapport() {
    m_rapportPropre = std::make_unique<TRapport>(nom());
    // definirRapport may later point m_rapport elsewhere; the report created here then stays
    // alive, still owned by m_rapportPropre.
    m_rapport = m_rapportPropre.get();
    return *m_rapport;
}
