#pragma once

#include "Longueur.h"
#include "PoliceRapport.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>

#include <unordered_map>

// How long a text is and how high a line is, in report lengths. Pagination depends on nothing else of
// the fonts, so that tests can lay reports out with fixed metrics and assert exact geometry.
class IMetriquesTexte {
public:
    virtual ~IMetriquesTexte() = default;
    virtual Longueur largeur(const TPolice& police, const QString& texte) const = 0;
    virtual Longueur hauteurLigne(const TPolice& police) const = 0;
};

// Every character as wide as every other and every line as high, whatever the font: geometry that a
// test can compute by hand.
class TMetriquesFixes final : public IMetriquesTexte {
public:
    TMetriquesFixes(Longueur largeurCaractere, Longueur hauteurLigne)
        : m_largeurCaractere(largeurCaractere), m_hauteurLigne(hauteurLigne) {}
    Longueur largeur(const TPolice&, const QString& texte) const override {
        return static_cast<Longueur>(texte.size()) * m_largeurCaractere;
    }
    Longueur hauteurLigne(const TPolice&) const override { return m_hauteurLigne; }

private:
    Longueur m_largeurCaractere;
    Longueur m_hauteurLigne;
};

// The real fonts, measured at a fixed high resolution so that one layout serves the screen, the printer
// and PDF alike. Widths are cached per font and text: reports repeat the same labels and amounts.
class TMetriquesQt final : public IMetriquesTexte {
public:
    explicit TMetriquesQt(int pointsParPouce = 1200);
    Longueur largeur(const TPolice& police, const QString& texte) const override;
    Longueur hauteurLigne(const TPolice& police) const override;

    // The metrics that printing and previewing use (created on first use, main thread only).
    static const TMetriquesQt& standard();

private:
    struct TPoliceMesuree {
        QFontMetricsF metriques;
        Longueur hauteurLigne = 0;
    };
    const TPoliceMesuree& mesuree(const TPolice& police) const;
    Longueur versLongueur(double pixels) const;

    int m_pointsParPouce;
    QImage m_surface; // the device whose resolution the fonts are measured at
    mutable std::unordered_map<QString, TPoliceMesuree> m_polices;
    mutable QHash<QString, Longueur> m_largeurs;
};
