#pragma once

#include <QFrame>

// A panel whose Css sets its bevel and its enabling together. A disabled panel keeps every control inside
// it from taking the focus or any input, and they look disabled (the platform's disabled colours): this is
// how a detail form makes its input panel read-only.
class TCPanel : public QFrame {
    Q_OBJECT
public:
    enum TProperty { tpRaiseEnabled, tpRaiseDisabled, tpNormalEnabled, tpNormalDisabled };

    explicit TCPanel(QWidget* parent = nullptr);

    TProperty Css() const { return m_css; }
    void setCss(TProperty css); // every value also makes the panel visible

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void AppliquerCss(TProperty css);

    TProperty m_css = tpRaiseEnabled;
    QString m_caption;
};
