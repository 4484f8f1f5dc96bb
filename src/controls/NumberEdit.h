#pragma once

#include "CustomEdit.h"

// A field holding a floating number, shown with DecimalCount decimals and no thousands separators; keys are
// filtered before they reach the text, and a paste replaces the value. Right-aligned while not edited.
class TNumberEdit : public TCustomEdit {
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget* parent = nullptr);

    // The text as a number; "-" alone gives 0, a text that does not read as a number the last value written.
    double Value() const;
    void setValue(double valeur);
    int DecimalCount() const { return m_decimalCount; }
    void setDecimalCount(int decimales);
    bool AllowNegative() const { return m_allowNegative; }
    void setAllowNegative(bool negatif) { m_allowNegative = negatif; }
    // The alignment outside editing; while edited the text is left-aligned.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

protected:
    void Coller(const QString& texte) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Ecrire();

    double m_valeur = 0;
    int m_decimalCount = 0;
    bool m_allowNegative = true;
    Qt::Alignment m_alignment = Qt::AlignRight;
};
