#pragma once

class QWidget;

// Where the keyboard goes in a form: from one field the user can change to the next.

// A field that shows a value the user cannot change (a read-only edit, date or text).
bool EstLectureSeule(const QWidget* champ);

// Takes every read-only field under `racine` out of the Tab chain; a click still gives it the focus, so
// that its text can be selected and copied.
void SortirLecturesSeulesDeLaTabulation(QWidget* racine);

// The first field under `racine`, in Tab order, that the user can change and reach now (shown, enabled);
// nullptr when there is none (a read-only form).
QWidget* PremierChampSaisissable(QWidget* racine);
