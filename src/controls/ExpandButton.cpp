/*
 * Folds a widget to a thin strip and gives it back its height, either through a free-standing
 * arrow that acts on a panel handed to it, or through a panel that carries its own arrow and close
 * cross. Both remember the height and its limits in a THauteurPliable, filled on folding and read
 * on unfolding. In the self-folding panel a click first turns the arrow, then reaches setState,
 * which does the folding and signals it. Drags move a panel vertically only, and the self-folding
 * one then settles at the top or bottom of its parent.
 */
#include "ExpandButton.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include <algorithm>

// The three values must be read before setFixedHeight, which overwrites both limits. Folding twice
// in a row would store the strip as the height to restore, so callers fold only from the unfolded
// state.
void THauteurPliable::Plier(QWidget* panel, int strip) {
    hauteur = panel->height();
    minimum = panel->minimumHeight();
    maximum = panel->maximumHeight();
    panel->setFixedHeight(strip);
}

void THauteurPliable::Deplier(QWidget* panel) const {
    // Equal limits mean the height was fixed before folding, so it is fixed again.
    if (minimum == maximum) {
        panel->setFixedHeight(hauteur);
        return;
    }
    // The limits are loosened before the resize, which would otherwise be held to the strip. A
    // panel 40 high with limits 0 and QWIDGETSIZE_MAX is pinned at 11 when folded, then gets its
    // limits back and returns to 40.
    panel->setMinimumHeight(std::min(minimum, hauteur));
    panel->setMaximumHeight(std::max(maximum, hauteur));
    panel->resize(panel->width(), hauteur);
}

namespace {

// Moves a panel vertically in its parent, kept inside the parent's client area when asked.
void DeplacerVerticalement(QWidget* panel, int haut, bool borne) {
    // The inner max keeps the upper bound from going below 0 when the panel is taller than its
    // parent, as clamp needs ordered bounds. A 40-high panel in a 300-high parent stays between 0
    // and 260.
    if (borne && panel->parentWidget())
        haut = std::clamp(haut, 0, std::max(0, panel->parentWidget()->height() - panel->height()));
    panel->move(panel->x(), haut);
}

void DessinerDoubleLigne(QPainter& p, const QPalette& palette, int x1, int x2, int y) {
    p.setPen(palette.color(QPalette::Light));
    p.drawLine(x1, y, x2, y);
    p.setPen(palette.color(QPalette::Dark));
    p.drawLine(x1, y + 1, x2, y + 1);
}

} // namespace

// ------------------------------------------------------------------------------------------------ arrow

TExpandButton::TExpandButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover); // repainted as the mouse comes and goes
    setFixedSize(9, 9);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &TExpandButton::Basculer);
}

// Turns the arrow only: no panel is folded and no signal is raised. Basculer does both.
void TExpandButton::setState(TExpandState state) {
    m_state = state;
    update();
}

void TExpandButton::setPanel(QWidget* panel) {
    m_panel = panel;
    if (panel) {
        move(1, 1);
        // Gives Deplier a height to use if the arrow was set to esCollapse through setState,
        // without Plier having run.
        m_hauteurs.hauteur = panel->height();
    }
}

// Without a panel, or once it is destroyed, the arrow still turns and signals. The signals come
// after the folding, so receivers see the new height.
void TExpandButton::Basculer() {
    QWidget* panel = m_panel.data();
    if (m_state == esExpand) {
        setState(esCollapse);
        if (panel)
            m_hauteurs.Plier(panel, TExpandPanel::HauteurPliee);
        emit OnCollapse();
    } else {
        setState(esExpand);
        if (panel)
            m_hauteurs.Deplier(panel);
        emit OnExpand();
    }
}

void TExpandButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_effect && underMouse())
        p.fillRect(rect(), palette().color(QPalette::Midlight));
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QPolygon fleche = m_state == esExpand ? QPolygon({QPoint(1, 2), QPoint(8, 2), QPoint(4, 7)})
                                                : QPolygon({QPoint(2, 1), QPoint(7, 4), QPoint(2, 8)});
    p.drawPolygon(fleche);
}

void TExpandButton::mousePressEvent(QMouseEvent* event) {
    m_deplace = false;
    // Global coordinates stay valid while the panel moves under the mouse. Pressing at global y
    // 500 with the panel at 120 stores 380; moving to 530 then puts the panel at 150.
    m_departGlisser = m_canMove && m_panel && event->button() == Qt::LeftButton
                          ? static_cast<int>(event->globalPosition().y()) - m_panel->y()
                          : -1;
    QAbstractButton::mousePressEvent(event);
}

void TExpandButton::mouseMoveEvent(QMouseEvent* event) {
    if (m_departGlisser >= 0 && (event->buttons() & Qt::LeftButton)) {
        m_deplace = true;
        // m_viewMoving decides whether the panel is kept inside its parent.
        DeplacerVerticalement(m_panel.data(), static_cast<int>(event->globalPosition().y()) - m_departGlisser,
                              m_viewMoving);
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void TExpandButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool deplace = m_deplace;
    m_departGlisser = -1;
    m_deplace = false;
    if (deplace) {
        // The release that ends a drag is not a click.
        setDown(false);
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

// ------------------------------------------------------------------------------------------------ cross

TCloseButton::TCloseButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    setFixedSize(10, 10);
    setFocusPolicy(Qt::NoFocus);
}

void TCloseButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (isEnabled() && (isDown() || underMouse())) {
        QStyleOptionFrame cadre;
        // initFrom fills the state flags, so the relief is added after it.
        cadre.initFrom(this);
        cadre.lineWidth = 1;
        cadre.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_Frame, &cadre, &p, this);
    }
    p.setPen(isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawLine(2, 2, 7, 7);
    p.drawLine(7, 2, 2, 7);
}

// ------------------------------------------------------------------------------------------------ panel

TExpandPanel::TExpandPanel(QWidget* parent)
    : QFrame(parent), m_bouton(new TExpandButton(this)), m_fermer(new TCloseButton(this)) {
    resize(180, 40);
    // Qt holds back the resize event of a hidden widget, so the height and the place of the cross
    // are set here as well as in resizeEvent.
    m_hauteurs.hauteur = height();
    m_bouton->move(1, 1);
    m_bouton->setEffect(true);
    m_fermer->move(width() - 12, 1);
    connect(m_bouton, &TExpandButton::clicked, this,
            [this] { setState(m_state == esExpand ? esCollapse : esExpand); });
    connect(m_fermer, &TCloseButton::clicked, this, [this] {
        hide();
        emit OnClose(this);
    });
    // Focus moving between two children raises nothing; focus going to no widget at all counts as
    // leaving.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* ancien, QWidget* nouveau) {
        if (Contient(ancien) && !Contient(nouveau))
            emit OnExit(parentWidget());
    });
}

// A null widget is outside, and so is a child that is a window of its own, because isAncestorOf
// stops at window limits.
bool TExpandPanel::Contient(const QWidget* widget) const {
    return widget && (widget == this || isAncestorOf(widget));
}

void TExpandPanel::setState(TExpandState state) {
    if (state == m_state)
        return;
    // The state changes before the height does: resizeEvent stores the height while the state is
    // esExpand, so folding under the old state would replace a stored 40 by 11.
    m_state = state;
    // The arrow's own click handling only turns the arrow: the panel folds itself.
    m_bouton->blockSignals(true);
    m_bouton->setState(state);
    m_bouton->blockSignals(false);
    if (state == esCollapse) {
        m_hauteurs.Plier(this, HauteurPliee);
        emit OnCollapse();
    } else {
        m_hauteurs.Deplier(this);
        emit OnExpand();
    }
}

void TExpandPanel::setShowBars(bool showBars) {
    m_showBars = showBars;
    update();
}

void TExpandPanel::setFrame(bool frame) {
    m_frame = frame;
    update();
}

void TExpandPanel::setCanClose(bool canClose) {
    m_canClose = canClose;
    m_fermer->setEnabled(canClose);
}

// The parent must already be set, since its resizes are watched to keep the panel in place.
void TExpandPanel::setAlign(TAlign align) {
    if (QWidget* parent = parentWidget()) {
        parent->removeEventFilter(this);
        if (align != alNone)
            parent->installEventFilter(this);
    }
    m_align = align;
    AppliquerAlign();
}

void TExpandPanel::AppliquerAlign() {
    QWidget* parent = parentWidget();
    // A panel managed by the parent's layout is left where the layout puts it.
    if (!parent || m_align == alNone || (parent->layout() && parent->layout()->indexOf(this) >= 0))
        return;
    const int haut = m_align == alTop ? 0 : parent->height() - height();
    setGeometry(0, haut, parent->width(), height());
}

bool TExpandPanel::eventFilter(QObject* objet, QEvent* event) {
    if (objet == parentWidget() && event->type() == QEvent::Resize)
        AppliquerAlign();
    return QFrame::eventFilter(objet, event);
}

void TExpandPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    m_fermer->move(width() - 12, 1);
    if (m_state == esExpand)
        m_hauteurs.hauteur = height();
}

void TExpandPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    // The bars run between arrow and cross: at width 180, from 12 to 165, with the cross starting
    // at 168.
    const int droite = width() - 15;
    if (m_showBars) {
        DessinerDoubleLigne(p, palette(), 12, droite, 2);
        DessinerDoubleLigne(p, palette(), 12, droite, 5);
    }
    if (m_frame && m_state == esExpand) {
        QStyleOptionFrame cadre;
        cadre.initFrom(this);
        cadre.rect = rect();
        cadre.lineWidth = 1;
        cadre.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &cadre, &p, this);
        if (!m_showBars)
            DessinerDoubleLigne(p, palette(), 12, droite, 4);
    }
}

void TExpandPanel::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // With the bars shown, the panel's whole own surface is a grip; otherwise only the top band
    // between arrow and cross is.
    const bool surLaPoignee = m_showBars || (point.y() < 7 && point.x() >= 12 && point.x() <= width() - 15);
    if (m_canMove && event->button() == Qt::LeftButton && surLaPoignee) {
        m_decalageGlisser = point.y();
        return;
    }
    QFrame::mousePressEvent(event);
}

void TExpandPanel::mouseMoveEvent(QMouseEvent* event) {
    if (m_decalageGlisser < 0) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    // Stops a parent resize from snapping the panel back during the drag.
    m_align = alNone;
    DeplacerVerticalement(this, mapToParent(event->position().toPoint()).y() - m_decalageGlisser, true);
}

void TExpandPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (m_decalageGlisser < 0) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    m_decalageGlisser = -1;
    const int hauteurParent = parentWidget() ? parentWidget()->height() : 0;
    // The top edge decides: in a 300-high parent, y 100 settles at the top and y 150 at the
    // bottom. setAlign also restores the alignment cleared by the drag.
    setAlign(y() < hauteurParent / 2 ? alTop : alBottom);
}
