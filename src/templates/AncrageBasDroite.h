#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// Keeps controls anchored to the bottom right of their bar: each keeps the distances to the bar's right
// and bottom edges that its place gives at the bar's design size, whatever size the bar takes later.
class TAncrageBasDroite : public QObject {
public:
    TAncrageBasDroite(QWidget* barre, QSize tailleConception);

    // Places the control at (left, top) of the design size and anchors it there; a control placed again
    // takes its new place.
    void Placer(QWidget* controle, int left, int top);
    // Gives the control the anchored place of another (two buttons sharing one place).
    void PlacerComme(QWidget* controle, const QWidget* modele);

protected:
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    struct Ancre {
        QPointer<QWidget> controle;
        int droite; // distance from the control's right edge to the bar's right edge
        int bas;    // distance from the control's bottom edge to the bar's bottom edge
    };

    void Appliquer(const Ancre& ancre) const;

    QWidget* m_barre;
    QSize m_tailleConception;
    QList<Ancre> m_ancres;
};
