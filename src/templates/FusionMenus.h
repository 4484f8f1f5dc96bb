#pragma once

class QAction;
class QMenuBar;
class QWidget;

// Menu merging of the list windows: the top-level items of a window's own menu bar are inserted into the
// main window's menu bar while the window is active, among the main items in the order of their group
// index (an item goes after every main item of a lower or equal group), and taken out again afterwards.

// The group index of a top-level menu item (the dynamic property "GroupIndex", 0 when unset).
int GroupIndex(const QAction* item);
void DefinirGroupIndex(QAction* item, int groupIndex);

// Inserts every item of `menu` into `principal`; items already there stay where they are.
void FusionnerMenus(QMenuBar* principal, const QMenuBar* menu);
// Takes the items of `menu` out of `principal`.
void RetirerMenus(QMenuBar* principal, const QMenuBar* menu);

// Help context 5 on every top-level item of every menu bar that the window holds.
void InitAideMenus(QWidget* fenetre);
