#pragma once

#include <QIcon>

class QAction;
class QMdiArea;
class QMenuBar;
class QWidget;

// What the list windows need of the application's main window: the MDI area they live in, the tool bar
// that receives their speed buttons while they are active, the menu bar that receives their "Selection"
// menu, and the images of their actions. The main window implements it and installs itself at its
// creation; tests install a small frame of their own.
class IFenetrePrincipale {
public:
    virtual ~IFenetrePrincipale() = default;

    virtual QMdiArea* ZoneMdi() const = 0;
    // The tool-bar panel (tbMain_NEW): speed buttons placed by OrdonnerBoutons, ordered by their Tag.
    virtual QWidget* BarreOutils() const = 0;
    // The menu bar (mmMainMenu): each top-level menu action carries its group index (DefinirGroupIndex),
    // which decides where a list window's menu is merged in.
    virtual QMenuBar* BarreMenus() const = 0;
    // An image of the action image list (ilImgRes); a null icon for an index it does not hold.
    virtual QIcon ImageAction(int index) const = 0;
    // The euro converter action ("&Euro...", F2), offered by the pop-up menu of the plain detail forms.
    virtual QAction* ActionConvertisseur() const = 0;
    // Recomputes the main menu after a screen changed what it depends on (the state of the developments
    // enables the complete edition); the main window reports its own failures. Nothing by default.
    virtual void RafraichirMenus() {}
};

// The installed main window; nullptr before one is installed.
IFenetrePrincipale* FenetrePrincipale();
// Installs the main window (nullptr removes it); the caller keeps ownership.
void InstallerFenetrePrincipale(IFenetrePrincipale* fenetre);
