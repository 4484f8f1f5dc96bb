#pragma once

#include <QList>
#include <QString>
#include <Qt>

#include <functional>

class TDraltStringGrid;

// One column of a grid that only shows rows; a width of 0 hides it (values kept out of sight).
struct TColonneAffichage {
    QString Titre;
    int Largeur = 0;
    Qt::Alignment Alignement = Qt::AlignLeft;
};

// Makes the grid a read-only list of rows: nothing edited in place, the whole row selected, the columns
// given (a grid that has as many already keeps its rows and takes the new titles and widths). The screen
// handles Return and the double-click itself.
void PreparerGrilleAffichage(TDraltStringGrid& grille, const QList<TColonneAffichage>& colonnes);

class QAction;
class QPoint;
class QWidget;

// The three actions on the lines of a development form: "&Ajouter...", "&Modifier..." and "&Supprimer".
struct TActionsLignes {
    QAction* Ajouter = nullptr;
    QAction* Modifier = nullptr;
    QAction* Supprimer = nullptr;
};

// Creates the actions (owned by `form`), their buttons one under the other from `position` in `panneau`
// (each enabled as its action), and the grid's pop-up menu, offered while `menuOffert` says so. A
// double-click on the grid runs "&Modifier...".
TActionsLignes CreerActionsLignes(QWidget* form, QWidget* panneau, TDraltStringGrid& grille,
                                  const QPoint& position, std::function<bool()> menuOffert);
