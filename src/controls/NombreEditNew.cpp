/*
 * Filters typed characters through a hook that derived fields override, and aligns the text
 * according to focus.
 */
#include "NombreEditNew.h"

#include <QKeyEvent>

TNombreEditNew::TNombreEditNew(QWidget* parent) : TCustomEdit(parent) {
    setFocusState(false);
}

void TNombreEditNew::setFocusState(bool focus) {
    QLineEdit::setAlignment((focus ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
}

bool TNombreEditNew::FiltrerCaractere(QChar) const {
    return true;
}

void TNombreEditNew::keyPressEvent(QKeyEvent* event) {
    QChar caractere = CaractereDeLaTouche(event);
    if (caractere.isNull()) {
        TCustomEdit::keyPressEvent(event);
        return;
    }
    // A "-" skips FiltrerCaractere only when signs are allowed; otherwise the filter judges it. A
    // refused character reaches TaperCaractere as a null QChar.
    const bool accepte =
        m_signe && caractere == QLatin1Char('-') ? PositionSaisie() == 0 : FiltrerCaractere(caractere);
    if (accepte)
        emit OnKeyPress(caractere);
    else
        caractere = QChar();
    TaperCaractere(event, caractere);
}
