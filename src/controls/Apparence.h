#pragma once

class QWidget;

// The look that the Css of the typed edit and of the combo sets: enabled or not, drawn in the window colour
// or, read-only, in the button-face colour; and visible (within its window).
void AppliquerApparence(QWidget* controle, bool active, bool faceBouton);
