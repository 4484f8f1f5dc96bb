/*
 * Turns a design position into distances from the bar's right and bottom edges, then moves the
 * controls back to those distances at each resize of the bar. Placer records or replaces an
 * anchor, PlacerComme derives one from another control's, and Appliquer does the moving: for one
 * control at placement, for the whole list from the event filter.
 */
#include "AncrageBasDroite.h"

#include <QEvent>

#include <QWidget>
#include <algorithm>

TAncrageBasDroite::TAncrageBasDroite(QWidget* barre, QSize tailleConception)
    : QObject(barre), m_barre(barre), m_tailleConception(tailleConception) {
    barre->installEventFilter(this);
}

void TAncrageBasDroite::Placer(QWidget* controle, int left, int top) {
    // In a bar designed 535 wide, a 75-wide button at left 294 gets droite = 535 - 294 - 75 = 166;
    // once the bar is 600 wide it stands at 600 - 166 - 75 = 359.
    const Ancre ancre{controle, m_tailleConception.width() - left - controle->width(),
                      m_tailleConception.height() - top - controle->height()};
    auto existante = std::find_if(m_ancres.begin(), m_ancres.end(),
                                  [controle](const Ancre& a) { return a.controle == controle; });
    if (existante != m_ancres.end())
        *existante = ancre;
    else
        m_ancres.append(ancre);
    Appliquer(ancre);
}

void TAncrageBasDroite::PlacerComme(QWidget* controle, const QWidget* modele) {
    auto place = std::find_if(m_ancres.cbegin(), m_ancres.cend(),
                              [modele](const Ancre& a) { return a.controle == modele; });
    if (place == m_ancres.cend())
        return;
    // The distances are turned back into a left and a top with this control's own size, so two
    // controls of different widths still share their right edge.
    Placer(controle, m_tailleConception.width() - place->droite - controle->width(),
           m_tailleConception.height() - place->bas - controle->height());
}

void TAncrageBasDroite::Appliquer(const Ancre& ancre) const {
    // The pointer becomes null when the control is destroyed; its entry stays in the list and is
    // skipped.
    QWidget* c = ancre.controle.data();
    if (!c)
        return;
    c->move(m_barre->width() - ancre.droite - c->width(), m_barre->height() - ancre.bas - c->height());
}

bool TAncrageBasDroite::eventFilter(QObject* objet, QEvent* event) {
    if (objet == m_barre && event->type() == QEvent::Resize) {
        for (const Ancre& ancre : std::as_const(m_ancres))
            Appliquer(ancre);
    }
    return QObject::eventFilter(objet, event);
}
