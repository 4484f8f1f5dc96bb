#pragma once

#include <QPointer>
#include <QToolButton>

class QAction;

// A speed button of a tool-bar panel: it never takes the focus and runs its action when clicked, taking
// the action's image, short hint, enabling and visibility. A flat one (auto-raise), 10 pixels wide,
// disabled and without action, is a separator; OrdonnerBoutons lays both kinds out by their Tag.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);
    static TSpeedButton* Separateur(QWidget* parent);

    QAction* Action() const { return m_action; }
    // Binds the button to the action (nullptr unbinds it); a separator stays as it is.
    void setAction(QAction* action);
    // Takes the action's state again, after the button changed panel (which hides a widget).
    void Synchroniser();

private:
    QPointer<QAction> m_action;
    QMetaObject::Connection m_suivi;
};
