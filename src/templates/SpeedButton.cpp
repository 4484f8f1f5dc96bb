/*
 * Ties a tool button to a QAction in both directions: a click triggers the action, and the
 * action's changed signal brings its state back through Synchroniser.
 */
#include "SpeedButton.h"

#include <QAction>

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    resize(23, 22);
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_action)
            m_action->trigger();
    });
}

TSpeedButton* TSpeedButton::Separateur(QWidget* parent) {
    auto* separateur = new TSpeedButton(parent);
    separateur->setAutoRaise(true);
    separateur->setEnabled(false);
    separateur->resize(10, 22);
    return separateur;
}

void TSpeedButton::setAction(QAction* action) {
    // Otherwise the former action would go on refreshing this button.
    disconnect(m_suivi);
    m_action = action;
    if (action)
        m_suivi = connect(action, &QAction::changed, this, &TSpeedButton::Synchroniser);
    Synchroniser();
}

void TSpeedButton::Synchroniser() {
    // Auto-raise marks a separator; without this exit, its missing action would hide it.
    if (autoRaise())
        return;
    if (!m_action) {
        setHidden(true);
        return;
    }
    setIcon(m_action->icon());
    setToolTip(m_action->toolTip());
    setEnabled(m_action->isEnabled());
    setHidden(!m_action->isVisible());
}
