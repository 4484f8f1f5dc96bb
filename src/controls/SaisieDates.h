#pragma once

// The keyboard of every date field of the application (QDateEdit and its kin, on any screen): Tab and
// Shift+Tab leave the field at once, as they leave any other field; the Left and Right arrows, and typing
// the date separator ("/"), move from one section (day, month, year) to the next.
//
// Installed once for the whole application; the dialogs' and list windows' templates install it, so every
// screen built on them has it.
void InstallerSaisieDates();
