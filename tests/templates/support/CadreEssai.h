#pragma once

#include "FenetrePrincipale.h"

#include <QMainWindow>

class QMenu;
class TSpeedButton;

// A main window for the tests of the list windows: an MDI area under a tool-bar panel that holds one
// speed button of its own (tag 1), a menu bar with the main window's groups, and an image list of
// numbered icons. It installs itself while it lives.
class TCadreEssai : public QMainWindow, public IFenetrePrincipale {
    Q_OBJECT
public:
    TCadreEssai();
    ~TCadreEssai() override;

    QMdiArea* ZoneMdi() const override { return m_zone; }
    QWidget* BarreOutils() const override { return m_barre; }
    QMenuBar* BarreMenus() const override;
    QIcon ImageAction(int index) const override;
    QAction* ActionConvertisseur() const override { return m_convertisseur; }

    TSpeedButton* sbSelectionnerEtablissement;
    // The captions of the menu bar's items, in order.
    QStringList Menus() const;

private:
    QMdiArea* m_zone;
    QWidget* m_barre;
    QAction* m_convertisseur;
};
