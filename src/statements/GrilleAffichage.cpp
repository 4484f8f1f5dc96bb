/*
 * Sets up grids that show rows without editing them, and gives such a grid its add, change and
 * delete commands. The three actions are the centre of the second part: buttons, pop-up menu and
 * double-click all trigger them, so a screen connects its code and sets the enabled state on the
 * actions alone.
 */
#include "GrilleAffichage.h"

#include "DraltStringGrid.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

void PreparerGrilleAffichage(TDraltStringGrid& grille, const QList<TColonneAffichage>& colonnes) {
    grille.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille.setSelectionBehavior(QAbstractItemView::SelectRows);
    grille.setSelectionMode(QAbstractItemView::SingleSelection);
    TGridColumns& definitions = grille.Columns();
    // Only the number of columns is compared. Returning early avoids Clear and AppliquerColonnes,
    // so a screen can retitle or hide columns without refilling the grid.
    if (definitions.Count() == colonnes.size()) {
        // The same columns with other titles or widths: the rows stay.
        for (int i = 0; i < definitions.Count(); ++i) {
            definitions.GetItem(i).setCaption(colonnes.at(i).Titre);
            definitions.GetItem(i).setWidth(colonnes.at(i).Largeur);
            definitions.GetItem(i).setAlignment(colonnes.at(i).Alignement);
        }
        return;
    }
    definitions.Clear();
    // Columns the user may stand on (the grid lets no read-only cell become current); nothing is edited.
    for (const TColonneAffichage& colonne : colonnes)
        definitions.AjouterColonne(colonne.Titre, QString(), false, colonne.Largeur, ctString,
                                   colonne.Alignement);
    grille.AppliquerColonnes();
}

TActionsLignes CreerActionsLignes(QWidget* form, QWidget* panneau, TDraltStringGrid& grille,
                                  const QPoint& position, std::function<bool()> menuOffert) {
    const auto action = [form](const char* nom, const QString& texte) {
        auto* a = new QAction(texte, form);
        a->setObjectName(QString::fromLatin1(nom));
        return a;
    };
    const TActionsLignes actions{action("ActionAjouter", QStringLiteral("&Ajouter...")),
                                 action("ActionModifier", QStringLiteral("&Modifier...")),
                                 action("ActionSupprimer", QStringLiteral("&Supprimer"))};
    // Buttons are 25 high with a step of 31, which leaves a gap of 6: from y = 10 they stand at
    // 10, 41 and 72.
    int haut = position.y();
    for (QAction* a : {actions.Ajouter, actions.Modifier, actions.Supprimer}) {
        auto* bouton = new QPushButton(a->text(), panneau);
        // Drops the six letters of "Action": ActionAjouter gives btAjouter.
        bouton->setObjectName(QStringLiteral("bt") + a->objectName().mid(6));
        bouton->setGeometry(position.x(), haut, 85, 25);
        bouton->setEnabled(a->isEnabled());
        QObject::connect(bouton, &QPushButton::clicked, a, &QAction::trigger);
        // The line above copies the state once; this connection keeps the button in step when the
        // action is enabled or disabled later.
        QObject::connect(a, &QAction::changed, bouton, [bouton, a] { bouton->setEnabled(a->isEnabled()); });
        haut += 31;
    }
    auto* menu = new QMenu(form);
    menu->addActions({actions.Ajouter, actions.Modifier, actions.Supprimer});
    grille.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&grille, &QWidget::customContextMenuRequested, menu,
                     [&grille, menu, menuOffert](const QPoint& point) {
                         // Asked at each request, so the answer follows the screen's current
                         // state. The point is in viewport coordinates, hence the mapping through
                         // the viewport.
                         if (menuOffert())
                             menu->popup(grille.viewport()->mapToGlobal(point));
                     });
    QObject::connect(&grille, &QTableWidget::cellDoubleClicked, actions.Modifier, &QAction::trigger);
    return actions;
}
