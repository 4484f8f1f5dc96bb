#pragma once

class QWidget;

// The frame of a dialog whose size is fixed: a title and a close icon, no minimise or maximise button,
// whatever the window manager. Qt already asks for that (Motif hints), which most window managers follow;
// openbox among others gives every dialog and utility window those buttons, and leaves them out only for
// a tool bar: on X11 such a dialog is announced as a tool bar first, then as the dialog it is, for the
// window managers that go by the first type they know. Call before the dialog shows; a dialog whose size
// is not fixed is left as it is.
void DemanderCadreFixe(QWidget* dialogue);
