#pragma once

class QWidget;

// The look that the Css of the typed edit and of the combo sets: enabled or not, drawn in the window colour
// or, read-only, in the button-face colour; and visible (within its window). A disabled control keeps the
// platform's disabled colours, so that it looks disabled.
void AppliquerApparence(QWidget* controle, bool active, bool faceBouton);

// A read-only field takes the focus from a click (its text can still be selected and copied) but not from
// Tab: the keyboard goes from one field the user can change to the next.
void AppliquerFocusLectureSeule(QWidget* controle, bool lectureSeule);
