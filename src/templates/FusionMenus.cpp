/*
 * Shares top-level actions between two menu bars: the window's own bar keeps its items while the
 * main bar shows the same actions at the place their group index gives. The index is stored on the
 * action itself, so it has to be set before FusionnerMenus runs.
 */
#include "FusionMenus.h"

#include "BitBtn.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace {
const char* const ProprieteGroupe = "GroupIndex";
constexpr int ContexteAideMenus = 5;
} // namespace

int GroupIndex(const QAction* item) {
    return item->property(ProprieteGroupe).toInt();
}

void DefinirGroupIndex(QAction* item, int groupIndex) {
    item->setProperty(ProprieteGroupe, groupIndex);
}

void FusionnerMenus(QMenuBar* principal, const QMenuBar* menu) {
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items) {
        if (principal->actions().contains(item))
            continue;
        // A null position makes insertAction append, which is right when no main item has a higher
        // group. With main groups 0, 2 and 5, an item of group 2 goes before the 5, and a second
        // one goes after the first.
        QAction* avant = nullptr;
        const QList<QAction*> existants = principal->actions();
        for (QAction* existant : existants) {
            if (GroupIndex(existant) > GroupIndex(item)) {
                avant = existant;
                break;
            }
        }
        principal->insertAction(avant, item);
    }
}

void RetirerMenus(QMenuBar* principal, const QMenuBar* menu) {
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items)
        principal->removeAction(item);
}

void InitAideMenus(QWidget* fenetre) {
    const QList<QMenuBar*> barres = fenetre->findChildren<QMenuBar*>();
    for (QMenuBar* barre : barres) {
        const QList<QAction*> items = barre->actions();
        for (QAction* item : items) {
            // An item that triggers directly has no menu and gets no help context.
            if (QMenu* menu = item->menu())
                setHelpContext(menu, ContexteAideMenus);
        }
    }
}
