#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>

enum TExpandState { esExpand, esCollapse };

// Where a movable panel settles in its parent when it is released after a drag.
enum TAlign { alNone, alTop, alBottom };

// The height a folded panel gets back, with its height limits, so that it unfolds inside a layout too.
struct THauteurPliable {
    int hauteur = 0;
    int minimum = 0;
    int maximum = QWIDGETSIZE_MAX;

    void Plier(QWidget* panel, int strip); // remembers, then folds to the strip
    void Deplier(QWidget* panel) const;
};

// The 9 x 9 arrow that folds a panel: pointing down when unfolded, right when folded. Given a panel of
// its own (Panel), a click folds it to an 11-pixel strip and unfolds it to the height it had; a drag with
// CanMove moves that panel.
class TExpandButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TExpandButton(QWidget* parent = nullptr);

    TExpandState State() const { return m_state; }
    void setState(TExpandState state);
    bool Effect() const { return m_effect; }
    void setEffect(bool effect) { m_effect = effect; }
    QWidget* Panel() const { return m_panel; }
    void setPanel(QWidget* panel);
    bool CanMove() const { return m_canMove; }
    void setCanMove(bool canMove) { m_canMove = canMove; }
    bool ViewMoving() const { return m_viewMoving; }
    void setViewMoving(bool viewMoving) { m_viewMoving = viewMoving; }

    QSize sizeHint() const override { return {9, 9}; }

signals:
    void OnExpand();
    void OnCollapse();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Basculer();

    TExpandState m_state = esExpand;
    bool m_effect = false;
    QPointer<QWidget> m_panel;
    THauteurPliable m_hauteurs;
    bool m_canMove = true;
    bool m_viewMoving = true;
    int m_departGlisser = -1; // global y where a drag of the panel started, -1 when none
    bool m_deplace = false;
};

// The 10 x 10 close cross of the panel: raised under the mouse, sunken while pressed; disabled (drawn in a
// system colour) when the panel cannot be closed.
class TCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TCloseButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A panel whose top edge carries an arrow that folds it to an 11-pixel strip and unfolds it again, two
// grip bars, and a close cross. It may hold any controls. Folding keeps the height it had unfolded (taken
// again at every resize while unfolded) and gives it back on unfolding, also inside a layout.
class TExpandPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int HauteurPliee = 11;

    explicit TExpandPanel(QWidget* parent = nullptr);

    TExpandState State() const { return m_state; }
    void setState(TExpandState state);
    bool ShowBars() const { return m_showBars; }
    void setShowBars(bool showBars);
    bool Frame() const { return m_frame; }
    void setFrame(bool frame);
    bool CanClose() const { return m_canClose; }
    void setCanClose(bool canClose);
    bool CanMove() const { return m_canMove; }
    void setCanMove(bool canMove) { m_canMove = canMove; }
    bool CanExitAndClose() const { return m_canExitAndClose; }
    void setCanExitAndClose(bool valeur) { m_canExitAndClose = valeur; }
    TAlign Align() const { return m_align; }
    void setAlign(TAlign align);

    TExpandButton* BoutonDeplier() const { return m_bouton; }
    TCloseButton* BoutonFermer() const { return m_fermer; }

signals:
    void OnClose(TExpandPanel* panel);
    void OnExpand();
    void OnCollapse();
    void OnExit(QWidget* sender); // the focus left the panel; sender is the panel's parent

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    void AppliquerAlign();
    bool Contient(const QWidget* widget) const;

    TExpandButton* m_bouton;
    TCloseButton* m_fermer;
    TExpandState m_state = esExpand;
    bool m_showBars = true;
    bool m_frame = false;
    bool m_canClose = true;
    bool m_canMove = false;
    bool m_canExitAndClose = false;
    TAlign m_align = alNone;
    THauteurPliable m_hauteurs; // the height it had unfolded, taken again at every resize while unfolded
    int m_decalageGlisser = -1; // where the mouse holds the panel during a drag, -1 when none
};
