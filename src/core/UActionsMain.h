#pragma once

#include <QList>
#include <QString>

class QAction;
class QObject;

// The actions of the main window: their names are also the keys of the users' profiles (LIGNES_MENUS.NAME),
// their categories group what the menu state enables together.

namespace CategoriesActions {
inline const QString Ordanel = QStringLiteral("Ordanel"); // documents and wizards
inline const QString Ordanel2 = QStringLiteral("Ordanel2");
inline const QString Parametres = QStringLiteral("Parametres");
inline const QString Affichage = QStringLiteral("Affichage");
inline const QString Fenetre = QStringLiteral("Fenêtre");
inline const QString Aide = QStringLiteral("Aide");
} // namespace CategoriesActions

struct TDefinitionAction {
    TDefinitionAction(QString nom, QString categorie, QString libelle, QString aide = {},
                      QString raccourci = {}, bool cochee = false)
        : Nom(std::move(nom)), Categorie(std::move(categorie)), Libelle(std::move(libelle)),
          Aide(std::move(aide)), Raccourci(std::move(raccourci)), Cochee(cochee) {}

    QString Nom;
    QString Categorie; // empty for the actions of no category
    QString Libelle;   // as the menu shows it
    QString Aide;      // "short|long": the tool tip, then the status bar's text; one text serves both
    QString Raccourci;
    bool Cochee; // a check mark, on at start
};

// Every action of the main window, in the order of its action list.
const QList<TDefinitionAction>& DefinitionsActionsMain();

// The actions as children of `proprietaire`: object name, text, tool tip, status tip, shortcut, check mark,
// and the category in the dynamic property "Categorie".
QList<QAction*> CreerActionsMain(QObject* proprietaire);

QString CategorieAction(const QAction* action);
