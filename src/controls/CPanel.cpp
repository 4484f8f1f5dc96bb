#include "CPanel.h"

#include <QPainter>

TCPanel::TCPanel(QWidget* parent) : QFrame(parent) {
    setCaption(QStringLiteral(" "));
    AppliquerCss(tpRaiseEnabled);
}

void TCPanel::setCss(TProperty css) {
    AppliquerCss(css);
    // A panel not yet placed in a window is shown with it, not as a window of its own.
    if (parentWidget())
        setVisible(true);
}

void TCPanel::AppliquerCss(TProperty css) {
    m_css = css;
    const bool releve = css == tpRaiseEnabled || css == tpRaiseDisabled;
    setFrameShape(releve ? QFrame::Panel : QFrame::NoFrame);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    setEnabled(css == tpRaiseEnabled || css == tpNormalEnabled);
}

void TCPanel::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void TCPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_caption.trimmed().isEmpty())
        return;
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}
