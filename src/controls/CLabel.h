#pragma once

#include <QLabel>

// A label whose Css sets its enabling; every value also makes it visible.
class TCLabel : public QLabel {
    Q_OBJECT
public:
    enum TProperty { tpEnabled, tpDisabled };

    explicit TCLabel(QWidget* parent = nullptr);
    explicit TCLabel(const QString& caption, QWidget* parent = nullptr);

    TProperty Css() const { return m_css; }
    void setCss(TProperty css);

private:
    TProperty m_css = tpEnabled;
};
