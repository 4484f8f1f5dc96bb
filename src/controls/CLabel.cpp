#include "CLabel.h"

TCLabel::TCLabel(QWidget* parent) : QLabel(parent) {}

TCLabel::TCLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void TCLabel::setCss(TProperty css) {
    m_css = css;
    setEnabled(css == tpEnabled);
    // A label not yet placed in a window is shown with it, not as a window of its own.
    if (parentWidget())
        setVisible(true);
}
