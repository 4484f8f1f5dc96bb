/*
 * Walks a form's widgets to decide which fields the keyboard visits. EstLectureSeule is the shared
 * test: one function uses it to drop read-only fields from the Tab chain, the other to skip them
 * while looking for the first field open to input. No state is kept, so each call judges the
 * widgets as they stand at that moment.
 */
#include "ChaineSaisie.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

bool EstLectureSeule(const QWidget* champ) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(champ))
        return edit->isReadOnly();
    // Dates are covered here too, as QDateEdit derives from QAbstractSpinBox.
    if (const auto* nombre = qobject_cast<const QAbstractSpinBox*>(champ))
        return nombre->isReadOnly();
    if (const auto* texte = qobject_cast<const QTextEdit*>(champ))
        return texte->isReadOnly();
    if (const auto* texte = qobject_cast<const QPlainTextEdit*>(champ))
        return texte->isReadOnly();
    return false;
}

void SortirLecturesSeulesDeLaTabulation(QWidget* racine) {
    const QList<QWidget*> champs = racine->findChildren<QWidget*>();
    for (QWidget* champ : champs) {
        if (!EstLectureSeule(champ))
            continue;
        // With the parts a compound field is made of (the line edit of a date).
        QList<QWidget*> parties = champ->findChildren<QWidget*>();
        parties << champ;
        for (QWidget* partie : std::as_const(parties)) {
            // Nothing here gives Qt::TabFocus back: a field made writable later needs its focus
            // policy set again.
            if (partie->focusPolicy() & Qt::TabFocus)
                partie->setFocusPolicy(Qt::ClickFocus);
        }
    }
}

namespace {

// The field a widget of the Tab chain stands for: a compound field's part stands for the field.
const QWidget* Champ(const QWidget* widget, const QWidget* racine) {
    for (const QWidget* parent = widget->parentWidget(); parent && parent != racine;
         parent = parent->parentWidget()) {
        if (parent->focusProxy() == widget)
            return parent;
    }
    return widget;
}

} // namespace

QWidget* PremierChampSaisissable(QWidget* racine) {
    const QWidget* fenetre = racine->window();
    // The focus chain is a ring through the whole window, so the walk ends on coming back to
    // `racine`, which is itself not a candidate.
    for (QWidget* widget = racine->nextInFocusChain(); widget != racine;
         widget = widget->nextInFocusChain()) {
        if (widget == fenetre)
            continue;
        if (!racine->isAncestorOf(widget) || widget->focusProxy())
            continue;
        // isVisibleTo asks whether the field would show along with its window, so the search also
        // works before the window is on screen.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled() || !widget->isVisibleTo(fenetre))
            continue;
        if (EstLectureSeule(widget) || EstLectureSeule(Champ(widget, racine)))
            continue;
        return widget;
    }
    return nullptr;
}
