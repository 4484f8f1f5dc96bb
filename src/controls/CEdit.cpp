/*
 * Checks an edit's text at each change and switches an amount between its bare and formatted
 * forms. Keys and pastes are normalised first, then TexteModifie accepts the new text or puts back
 * the last valid one. m_formate decides whether the check applies: entering the field clears it,
 * while leaving and SetValue set it, because formatted text would not pass. m_derniereValeur
 * follows each readable text, so GetValue has an amount to give when the text cannot be read.
 */
#include "CEdit.h"

#include "Apparence.h"
#include "UGlobals.h"
#include "UUtils.h"

#include <QKeyEvent>

#include <optional>

namespace {

// The amount of a text as GetValue reads it: nothing when it does not read as one.
std::optional<Montant> LireMontant(const QString& texte) {
    // An empty text or a lone "-", the start of a negative figure, counts as a default amount and
    // not as unreadable, so the previous amount is not kept for it.
    if (texte == QStringLiteral("-") || texte.trimmed().isEmpty())
        return Montant();
    QString nettoye = NettoyerNombre(texte);
    nettoye.replace(QLatin1Char(','), QLatin1Char('.'));
    return Montant::depuisTexte(nettoye);
}

} // namespace

TCEdit::TCEdit(QWidget* parent) : TCustomEdit(parent), m_decimalCount(NbDecimales) {
    resize(150, sizeHint().height());
    connect(this, &QLineEdit::textChanged, this, &TCEdit::TexteModifie);
}

void TCEdit::setCss(TProperty css) {
    m_css = css;
    setReadOnly(css == tpReadOnly);
    AppliquerFocusLectureSeule(this, css == tpReadOnly);
    AppliquerApparence(this, css != tpDisabled, css == tpReadOnly);
}

bool TCEdit::TexteValide(const QString& texte) const {
    if (m_typeEdit == teDefault || texte.isEmpty())
        return true;
    qsizetype separateur = -1;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (EstChiffre(c))
            continue;
        if (c == QLatin1Char('-') && i == 0)
            continue;
        if (EstMontant() && c == QLatin1Char('.') && separateur < 0) {
            separateur = i;
            continue;
        }
        return false;
    }
    if (!EstMontant())
        return true;
    // Leaves room for the separator and decimals: with MaxLength 10 and 2 decimals, a figure
    // without separator may have 7 characters, sign included.
    if (separateur < 0)
        return MaxLength() == 0 || texte.size() < MaxLength() - m_decimalCount;
    // With 2 decimals, "12.34" passes (5 - 2 - 1 = 2) and "12.345" is refused (6 - 2 - 1 = 3).
    return texte.size() - separateur - 1 <= m_decimalCount;
}

void TCEdit::TexteModifie() {
    if (m_retablissement)
        return;
    if (!m_formate) {
        if (TexteValide(text())) {
            m_dernierTexteValide = text();
        } else {
            const int curseur = cursorPosition();
            // setText emits textChanged and re-enters this method; the flag makes the inner call
            // return, so OnChange is raised once per change.
            m_retablissement = true;
            setText(m_dernierTexteValide);
            m_retablissement = false;
            setCursorPosition(std::max(0, curseur - 1));
        }
    }
    if (const std::optional<Montant> valeur = LireMontant(text()))
        m_derniereValeur = *valeur;
    emit OnChange();
}

void TCEdit::keyPressEvent(QKeyEvent* event) {
    QChar caractere = CaractereDeLaTouche(event);
    if (caractere.isNull()) {
        TCustomEdit::keyPressEvent(event);
        return;
    }
    // Handlers receive the character as typed, before a comma becomes a point or a "-" is dropped.
    emit OnKeyPress(caractere);
    if (EstMontant() && (caractere == QLatin1Char('.') || caractere == QLatin1Char(',')))
        caractere = QLatin1Char('.');
    if (caractere == QLatin1Char('-') && !m_signed && m_typeEdit != teDefault)
        caractere = QChar();
    TaperCaractere(event, caractere);
}

void TCEdit::Coller(const QString& texte) {
    // A pasted text is taken as if typed: ',' is the separator in an amount, '-' needs Signed.
    if (!m_signed && m_typeEdit != teDefault && texte.contains(QLatin1Char('-')))
        return;
    TCustomEdit::Coller(EstMontant() ? QString(texte).replace(QLatin1Char(','), QLatin1Char('.')) : texte);
}

void TCEdit::focusInEvent(QFocusEvent* event) {
    TCustomEdit::focusInEvent(event);
    if (!Entree())
        return;
    emit OnEnter();
    m_formate = false;
    // What a refused text gives way to from now on: the field's own text, or for an amount the figure it
    // holds (forgetting it would let one wrong key empty a filled field).
    if (EstMontant()) {
        // Computed before setText below, which runs the check and may need this text to fall back
        // on.
        const QString figure = GetValue().versTexte(m_decimalCount);
        m_dernierTexteValide = TexteValide(figure) ? figure : QString();
        setText(NettoyerNombre(text()));
    } else {
        m_dernierTexteValide = TexteValide(text()) ? text() : QString();
    }
    selectAll();
}

void TCEdit::focusOutEvent(QFocusEvent* event) {
    TCustomEdit::focusOutEvent(event);
    if (!Sortie(event))
        return;
    emit OnExit();
    // Set before the formatted text is written, since its thousands separators would fail
    // TexteValide. OnExit comes earlier, so an amount changed by its handler is formatted too.
    m_formate = true;
    if (EstMontant())
        setText(FormaterMontant(GetValue(), m_decimalCount));
    setCursorPosition(0);
    deselect();
}

Montant TCEdit::GetValue() const {
    return LireMontant(text()).value_or(m_derniereValeur);
}

void TCEdit::SetValue(const Montant& valeur) {
    m_formate = true;
    m_derniereValeur = valeur;
    if (EstMontant())
        setText(FormaterMontant(valeur, m_decimalCount));
}
