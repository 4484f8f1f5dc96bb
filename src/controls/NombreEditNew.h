#pragma once

#include "CustomEdit.h"

// The base of the amount field TNombreCurrency: keys are filtered before they reach the text ('-' only at
// the start when Signe, the rest by FiltrerCaractere), and the text is right-aligned while not edited.
class TNombreEditNew : public TCustomEdit {
    Q_OBJECT
public:
    explicit TNombreEditNew(QWidget* parent = nullptr);

    bool Signe() const { return m_signe; }
    void setSigne(bool signe) { m_signe = signe; }

protected:
    // Stores whether the field is being edited and shows it (left-aligned while edited).
    virtual void setFocusState(bool focus);
    // Whether a typed character (other than an accepted '-') may reach the text; all may in the base.
    virtual bool FiltrerCaractere(QChar caractere) const;

    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_signe = true;
};
