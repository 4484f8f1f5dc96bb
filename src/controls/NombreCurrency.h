#pragma once

#include "Montant.h"
#include "NombreEditNew.h"

// A fixed-point amount field with the session's number of decimals: it shows the amount with thousands
// separators outside editing and in fixed notation while edited. Typed keys are filtered (digits and one
// decimal separator, no more decimals than the field has); a pasted text must pass the same rules as a
// whole, or nothing changes. A text that no longer reads as an amount keeps the last amount: never 0.
class TNombreCurrency : public TNombreEditNew {
    Q_OBJECT
public:
    explicit TNombreCurrency(QWidget* parent = nullptr);

    int Decimales() const { return m_decimales; }

    // The amount of the text; the first ',' of the text becomes the decimal separator in the field itself.
    Montant GetValue();
    void SetValue(const Montant& valeur);

    // Whether a whole text passes the rules the keys obey.
    bool TexteAdmis(const QString& texte) const;

protected:
    bool FiltrerCaractere(QChar caractere) const override;
    void Coller(const QString& texte) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_decimales;
    Montant m_valeur;
};
