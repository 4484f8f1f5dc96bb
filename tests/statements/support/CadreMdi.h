#pragma once

#include "FenetrePrincipale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>

// The main window as the list windows see it: its MDI area and bars. It installs itself while it lives.
class CadreMdi : public QMainWindow, public IFenetrePrincipale {
public:
    CadreMdi() : m_zone(new QMdiArea), m_barre(new QWidget(this)) {
        setCentralWidget(m_zone);
        resize(1200, 800);
        InstallerFenetrePrincipale(this);
    }
    ~CadreMdi() override {
        // The list windows go first, as they do when the application ends.
        m_zone->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallerFenetrePrincipale(nullptr);
    }
    QMdiArea* ZoneMdi() const override { return m_zone; }
    QWidget* BarreOutils() const override { return m_barre; }
    QMenuBar* BarreMenus() const override { return menuBar(); }
    QIcon ImageAction(int) const override { return {}; }
    QAction* ActionConvertisseur() const override { return nullptr; }

private:
    QMdiArea* m_zone;
    QWidget* m_barre;
};
