#pragma once

#include "CustomEdit.h"
#include "Montant.h"

enum TTypeEdit { teCurrency, teNumeric, teDefault };

// The typed edit of the entry screens: free text, whole number or amount, checked at every change of its
// text. An amount field shows its thousands separators outside editing and its bare figure while edited.
//
// - While the user edits the field (and for a text set by code on a field never left nor given a value),
//   each change is checked against TypeEdit: a refused text gives way to the last valid one, the caret one
//   position before where it was. In an amount field '.' and ',' type the decimal separator; without Signed,
//   '-' is refused in amount and number fields.
// - A pasted text is taken as typed keys would be, then checked like them.
// - GetValue reads the amount; SetValue shows one (with its thousands separators) without the check.
// - A text that no longer reads as an amount keeps the last amount the field held: it never turns into 0.
// - A read-only field (tpReadOnly) is left out of the Tab chain; a click still gives it the focus.
class TCEdit : public TCustomEdit {
    Q_OBJECT
public:
    enum TProperty { tpEnabled, tpDisabled, tpReadOnly };

    explicit TCEdit(QWidget* parent = nullptr);

    TProperty Css() const { return m_css; }
    void setCss(TProperty css); // every value also makes the field visible
    TTypeEdit TypeEdit() const { return m_typeEdit; }
    void setTypeEdit(TTypeEdit type) { m_typeEdit = type; }
    int DecimalCount() const { return m_decimalCount; }
    void setDecimalCount(int decimales) { m_decimalCount = decimales; }
    bool Signed() const { return m_signed; }
    void setSigned(bool signe) { m_signed = signe; }

    Montant GetValue() const;
    void SetValue(const Montant& valeur);

    // Whether the text passes the check of the field's kind.
    bool TexteValide(const QString& texte) const;

protected:
    void Coller(const QString& texte) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TexteModifie();
    bool EstMontant() const { return m_typeEdit == teCurrency; }

    TProperty m_css = tpEnabled;
    TTypeEdit m_typeEdit = teDefault;
    int m_decimalCount;
    bool m_signed = false;
    QString m_dernierTexteValide;
    bool m_formate = false;
    bool m_retablissement = false;
    Montant m_derniereValeur;
};
