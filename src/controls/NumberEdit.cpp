/*
 * Keeps a double and its text in step: Ecrire formats the value, and Value parses the text,
 * falling back on the stored number. Typing changes only the text; the stored value catches up
 * when focus leaves or a paste succeeds.
 */
#include "NumberEdit.h"

#include <QKeyEvent>

#include <cmath>
#include <optional>

namespace {

std::optional<double> LireNombre(const QString& texte) {
    bool ok = false;
    const double valeur = texte.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return valeur;
}

} // namespace

TNumberEdit::TNumberEdit(QWidget* parent) : TCustomEdit(parent) {
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    Ecrire();
}

double TNumberEdit::Value() const {
    if (text() == QStringLiteral("-"))
        return 0;
    return LireNombre(text()).value_or(m_valeur);
}

void TNumberEdit::setValue(double valeur) {
    m_valeur = valeur;
    Ecrire();
}

void TNumberEdit::setDecimalCount(int decimales) {
    if (decimales == m_decimalCount)
        return;
    // A negative count is treated as zero decimals.
    m_decimalCount = std::max(0, decimales);
    Ecrire();
}

void TNumberEdit::Ecrire() {
    // The format pads to 15 characters and trimmed removes the padding: 3.14159 with two decimals
    // becomes "3.14".
    setText(QString::asprintf("%15.*f", m_decimalCount, m_valeur).trimmed());
}

void TNumberEdit::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    // During editing the new alignment is only stored; focusOutEvent applies it.
    if (!hasFocus())
        QLineEdit::setAlignment(alignment | Qt::AlignVCenter);
}

void TNumberEdit::Coller(const QString& texte) {
    if (isReadOnly())
        return;
    const std::optional<double> valeur = LireNombre(texte);
    if (!valeur)
        return;
    // Where negatives are not allowed the sign is dropped rather than the paste refused: "-5"
    // gives 5.
    setValue(m_allowNegative ? *valeur : std::fabs(*valeur));
}

void TNumberEdit::keyPressEvent(QKeyEvent* event) {
    QChar caractere = CaractereDeLaTouche(event);
    if (caractere.isNull()) {
        TCustomEdit::keyPressEvent(event);
        return;
    }
    const bool permis = EstChiffre(caractere) || caractere == QLatin1Char('.') ||
                        (caractere == QLatin1Char('-') && m_allowNegative);
    if (!permis || !DecimaleAcceptee(caractere, m_decimalCount))
        caractere = QChar();
    else
        emit OnKeyPress(caractere);
    TaperCaractere(event, caractere);
}

void TNumberEdit::focusInEvent(QFocusEvent* event) {
    TCustomEdit::focusInEvent(event);
    if (!Entree())
        return;
    QLineEdit::setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    emit OnEnter();
}

void TNumberEdit::focusOutEvent(QFocusEvent* event) {
    TCustomEdit::focusOutEvent(event);
    if (!Sortie(event))
        return;
    // Brings the text to its standard form: with two decimals, "12.5" becomes "12.50", and an
    // empty text returns to the last value.
    setValue(Value());
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    emit OnExit();
}
