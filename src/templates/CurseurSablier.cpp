/*
 * Pushes a wait cursor on Qt's override stack and pops it exactly once, from Retablir or the
 * destructor.
 */
#include "CurseurSablier.h"

#include <QApplication>

TCurseurSablier::TCurseurSablier() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TCurseurSablier::~TCurseurSablier() {
    Retablir();
}

void TCurseurSablier::Retablir() {
    if (!m_actif)
        return;
    m_actif = false;
    QApplication::restoreOverrideCursor();
}
