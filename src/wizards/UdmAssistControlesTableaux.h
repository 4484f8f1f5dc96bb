#pragma once

#include "UdmAssistControles.h"

#include <QList>
#include <QString>

#include <functional>

// Texts and tables of the sections of the prior controls 6 and 16 to 22.

// The list's font, 9 points.
TPolice PoliceSection(bool gras = false);
// A text of a section in that font: auto-sized unless given a width.
TEtiquette* TexteSection(TConteneurElements& conteneur, const QString& nom, Longueur gauche, Longueur haut,
                         Longueur largeur = 0, bool gras = false, Qt::Alignment alignement = Qt::AlignLeft);

// Where the sections place their texts, and the height of one of their lines.
inline const Longueur MargeSection = mm(10);
inline const Longueur LigneSection = mm(4.5);

// A column of a table: the field its cells print (the cell is "ppDB" + Champ, its heading "ppLTitre" +
// Champ), its heading ('\n' breaks it), its width; amounts to the right.
struct TColonneSection {
    QString Champ;
    QString Titre;
    Longueur Largeur = 0;
    bool Droite = false;
};

// A heading over consecutive columns ("ppLSurTitre" + the first column's field).
struct TSurTitreSection {
    QString Titre;
    int Premiere = 0;
    int Nombre = 1;
};

// A table of rows printed right after its section (an inline sub-report): an optional text above it, its
// headings repeated at the top of each page it runs over, one line per row, a rule below the rows; the
// footer (after the rows, only when there are rows) and the summary (always) take what closes it.
class TTableauSection {
public:
    using TLecteur = std::function<QString(int ligne, const QString& champ)>;

    TTableauSection(TRegion& region, const TElement* sous, const QString& nom,
                    const QList<TColonneSection>& colonnes, const QList<TSurTitreSection>& surTitres = {},
                    const QString& texteAuDessus = {});

    TBande& Pied() const;
    TBande& Sommaire() const;
    // The left of a column, from the table's band.
    Longueur Gauche(int colonne) const;
    Longueur Largeur() const;

    // Shown with `lignes` rows, each cell read from the reader (printed as it reads).
    void Afficher(int lignes, TLecteur lecteur) const;
    void Masquer() const { m_sousRapport->visible = false; }

private:
    TSousRapport* m_sousRapport = nullptr;
    TGroupe* m_groupe = nullptr;
    QList<TColonneSection> m_colonnes;
};
