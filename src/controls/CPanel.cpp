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
    BloquerSaisie(css == tpRaiseDisabled || css == tpNormalDisabled);
}

void TCPanel::BloquerSaisie(bool bloquer) {
    if (bloquer == m_bloque)
        return;
    m_bloque = bloquer;
    if (bloquer) {
        // Disabled widgets take no focus and no input; drawn with the colours of the enabled state, the
        // panel and what it holds keep their usual look.
        m_avaitPalette = testAttribute(Qt::WA_SetPalette);
        m_paletteAvant = palette();
        QPalette actif = palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            actif.setBrush(QPalette::Disabled, r, actif.brush(QPalette::Active, r));
        }
        setPalette(actif);
        setEnabled(false);
    } else {
        setEnabled(true);
        setPalette(m_avaitPalette ? m_paletteAvant : QPalette());
    }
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
