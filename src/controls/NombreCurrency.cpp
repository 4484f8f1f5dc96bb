/*
 * Keeps an amount in m_valeur alongside its text, and converts between them as focus moves.
 * Gaining focus rewrites the text in plain notation for editing; losing it reads the text back and
 * formats it for display.
 */
#include "NombreCurrency.h"

#include "UGlobals.h"
#include "UUtils.h"

TNombreCurrency::TNombreCurrency(QWidget* parent) : TNombreEditNew(parent), m_decimales(NbDecimales) {
    setMaxLength(14);
    SetValue(Montant());
}

bool TNombreCurrency::FiltrerCaractere(QChar caractere) const {
    return (EstChiffre(caractere) || caractere == QLatin1Char('.')) &&
           DecimaleAcceptee(caractere, m_decimales);
}

// With two decimals allowed, "-12.345" has its separator at index 3, leaving 7 - 3 - 1 = 3
// decimals, so it is refused; "12." and an empty text pass.
bool TNombreCurrency::TexteAdmis(const QString& texte) const {
    qsizetype separateur = -1;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (EstChiffre(c) || (c == QLatin1Char('-') && i == 0 && Signe()))
            continue;
        if (c != QLatin1Char('.') || separateur >= 0)
            return false;
        separateur = i;
    }
    return separateur < 0 || texte.size() - separateur - 1 <= m_decimales;
}

void TNombreCurrency::Coller(const QString& texte) {
    if (!TexteAdmis(TexteApresSaisie(texte.trimmed())))
        return;
    TNombreEditNew::Coller(texte.trimmed());
}

Montant TNombreCurrency::GetValue() {
    const QString texte = text();
    // A blank or lone "-" reads as zero, but m_valeur is left as it was.
    if (texte == QStringLiteral("-") || texte.trimmed().isEmpty())
        return Montant();
    const qsizetype virgule = texte.indexOf(QLatin1Char(','));
    if (virgule >= 0)
        setText(QString(texte).replace(virgule, 1, QLatin1Char('.')));
    // The text is read again because the comma may just have been replaced. If it does not parse,
    // the previous amount is returned.
    if (const std::optional<Montant> valeur = Montant::depuisTexte(NettoyerNombre(text())))
        m_valeur = *valeur;
    return m_valeur;
}

void TNombreCurrency::SetValue(const Montant& valeur) {
    m_valeur = valeur;
    setText(FormaterMontant(valeur, m_decimales));
}

void TNombreCurrency::focusInEvent(QFocusEvent* event) {
    TNombreEditNew::focusInEvent(event);
    if (!Entree())
        return;
    setFocusState(true);
    setText(GetValue().versTexte(m_decimales));
    emit OnEnter();
}

void TNombreCurrency::focusOutEvent(QFocusEvent* event) {
    TNombreEditNew::focusOutEvent(event);
    if (!Sortie(event))
        return;
    setFocusState(false);
    setText(FormaterMontant(GetValue(), m_decimales));
    emit OnExit();
}
