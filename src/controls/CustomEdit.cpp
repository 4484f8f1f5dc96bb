/*
 * Puts typed and pasted text through one length check before QLineEdit receives it. A printable
 * key goes from keyPressEvent to the OnKeyPress handler, then to TaperCaractere; pasted text
 * reaches Coller from the keyboard, the menu or the middle button. Both ways end in PlacePour,
 * which measures the text as it would stand after the change. Entree and Sortie share one flag
 * that marks a stay in the field.
 */
#include "CustomEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

TCustomEdit::TCustomEdit(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(false);
}

bool TCustomEdit::Entree() {
    if (m_entre)
        return false;
    m_entre = true;
    return true;
}

// After a menu or another window has had the focus, m_entre is still set, so the return makes
// Entree answer false: the whole stay counts as one entry and one exit.
bool TCustomEdit::Sortie(const QFocusEvent* event) {
    if (!m_entre || event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return false;
    m_entre = false;
    return true;
}

void TCustomEdit::setMaxLength(int longueur) {
    m_maxLength = std::max(0, longueur);
}

QString TCustomEdit::TexteApresSaisie(const QString& ajout) const {
    QString texte = text();
    if (hasSelectedText())
        return texte.replace(selectionStart(), selectionLength(), ajout);
    return texte.insert(cursorPosition(), ajout);
}

int TCustomEdit::PositionSaisie() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

// The selection is counted as already gone: with a maximum of 5 and two characters of "12345"
// selected, a paste of 2 fits (5 characters), a paste of 3 does not (6).
bool TCustomEdit::PlacePour(const QString& ajout) const {
    return m_maxLength == 0 || TexteApresSaisie(ajout).size() <= m_maxLength;
}

bool TCustomEdit::DecimaleAcceptee(QChar caractere, int decimales) const {
    const QString texte = text();
    const qsizetype separateur = texte.indexOf(QLatin1Char('.'));
    if (separateur < 0)
        return true;
    if (caractere == QLatin1Char('.'))
        return selectedText().contains(QLatin1Char('.'));
    // With 2 decimals, "12.34" still takes a digit up to the '.', at positions 0 to 2, but none
    // after it, since 5 - 2 - 1 = 2 characters already follow.
    return PositionSaisie() <= separateur || texte.size() - separateur - 1 < decimales;
}

QChar TCustomEdit::CaractereDeLaTouche(const QKeyEvent* event) const {
    const QString texte = event->text();
    // A null character marks an editing key or a shortcut; keyPressEvent then hands the event to
    // QLineEdit without calling the screen's handler.
    if (texte.size() != 1 || texte.at(0) < QLatin1Char(' ') || (event->modifiers() & Qt::ControlModifier))
        return {};
    return texte.at(0);
}

void TCustomEdit::TaperCaractere(QKeyEvent* event, QChar caractere) {
    // Accepted even when the character is dropped, so that a refused key does not travel on to the
    // parent widget.
    event->accept();
    if (caractere.isNull() || !PlacePour(QString(caractere)))
        return;
    if (event->text() == QString(caractere)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // QLineEdit inserts the text of the event, so a character changed by the handler needs an
    // event of its own with the same key and modifiers.
    QKeyEvent remplacee(event->type(), event->key(), event->modifiers(), QString(caractere),
                        event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&remplacee);
}

void TCustomEdit::keyPressEvent(QKeyEvent* event) {
    // Tested before the character: QLineEdit would otherwise paste by itself, without the length
    // check of Coller.
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        Coller(QGuiApplication::clipboard()->text());
        return;
    }
    QChar caractere = CaractereDeLaTouche(event);
    if (caractere.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    emit OnKeyPress(caractere);
    TaperCaractere(event, caractere);
}

void TCustomEdit::Coller(const QString& texte) {
    // A text that is too long is refused whole, not cut. The read-only test is needed because
    // insert() also works on a read-only edit.
    if (isReadOnly() || texte.isEmpty() || !PlacePour(texte))
        return;
    insert(texte);
}

void TCustomEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // The action's text may go on with its shortcut after the word, hence the test on the
        // beginning only.
        if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
            // The standard paste is unhooked first; left in place, it would run as well as Coller.
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this,
                    [this] { Coller(QGuiApplication::clipboard()->text()); });
        }
    }
    // The menu belongs to the caller and popup() returns at once, so the menu deletes itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TCustomEdit::mousePressEvent(QMouseEvent* event) {
    // The middle button pastes the selection on some desktops: through Coller, never behind its back.
    if (event->button() == Qt::MiddleButton) {
        // The press is swallowed, so the caret does not move to the click: the release pastes at
        // the caret or over the selection.
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TCustomEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        if (QGuiApplication::clipboard()->supportsSelection())
            Coller(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
