#pragma once

#include "Longueur.h"
#include "PoliceRapport.h"

#include <QColor>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVector>

// Paper, orientation and margins of a page. Every page of the model carries its own, so that the
// sections of a combined report keep their layouts.
struct TFormatPage {
    QPageSize::PageSizeId papier = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    Longueur margeGauche = mm(6.35);
    Longueur margeHaut = mm(6.35);
    Longueur margeDroite = mm(6.35);
    Longueur margeBas = mm(6.35);

    // Size of the paper as it lies (landscape A4: 297 x 210 mm).
    Longueur largeurPapier() const;
    Longueur hauteurPapier() const;
    // The page layout for a printer or a PDF writer: the paper with no margin, since the model places
    // everything from the corner of the sheet.
    QPageLayout versQPageLayout() const;

    friend bool operator==(const TFormatPage&, const TFormatPage&) = default;
};

// One thing placed on a page: a line of text, a rule or a shape, at its place on the sheet (from the
// paper's top-left corner). A text is one line: memos are laid out into one item per line.
struct TItemPlace {
    enum class Type { Texte, Trait, Rectangle, Ellipse };

    Type type = Type::Texte;
    QString nom;   // the element it comes from ("pplNumPage"), empty for anonymous ones
    QString bande; // the band it was printed in
    Longueur x = 0;
    Longueur y = 0;
    Longueur largeur = 0; // a text's box: the text is aligned in it
    Longueur hauteur = 0; // a rule goes from (x, y) to (x + largeur, y + hauteur)

    // Texts.
    QString texte;
    TPolice police;
    Qt::Alignment alignement = Qt::AlignLeft;
    // Page numbering, filled once the document is laid out: "%1" is the page's number, "%2" the number
    // of pages that share its numbering. Empty for every other text.
    QString formatPage;
    bool ajusterLargeur = false; // the box follows the text's width (auto-sized labels)

    // Colours and pens.
    QColor couleur = Qt::black;
    QColor fond; // invalid: transparent
    Longueur epaisseur = 0;

    Longueur droite() const { return x + largeur; }
    Longueur bas() const { return y + hauteur; }
};

struct TPageRapport {
    TFormatPage format;
    int numero = 0;       // the number the page shows
    int nombrePages = 0;  // pages sharing its numbering (set once the document is complete)
    int sequence = 0;     // numbering run the page belongs to
    int numeroAbsolu = 0; // position in the document, from 1
    QVector<TItemPlace> items;

    // The items of an element, in placing order.
    QList<const TItemPlace*> itemsNommes(const QString& nom) const;
    const TItemPlace* premierItem(const QString& nom) const;
    // Every text of the page, top to bottom then left to right, one line per text item.
    QStringList textes() const;
    bool contientTexte(const QString& texte) const;
};

// A laid-out report: what renderers paint and tests read.
struct TDocumentRapport {
    QString nomDocument; // the print job's name ("VZ-Piece 7")
    QVector<TPageRapport> pages;

    int nombrePages() const { return static_cast<int>(pages.size()); }
};
