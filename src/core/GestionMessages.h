#pragma once

#include "MessageKelm.h"

#include <QString>

#include <exception>

// The numbered messages and the central error handler. The central data module's methods of these names
// forward here. Log lines go to the session's log client (ServerLogGlobal); without one they are lost.

// Shows entry `numero` in the dialog its kind chooses (AVER warning, ERBD and ERSY error, INFO information,
// all with OK; CONF a Yes/No question titled "Information") and returns the answer; 0 for the other kinds.
// An entry without text shows "Message n° N" and logs a warning; a number the table lacks shows nothing
// and logs an error.
TModalResult GetMessage(int numero);

// The entry's text; "Message n° N" for an entry whose text is not known; "-1" when the table lacks the
// number.
QString GetTexteMessage(int numero);

// Writes one log line for entry `numero`: for the log kinds (LINF, LERR, LWAR, LSYS, LUSE) a line of that
// level made of "VZAL : ", the entry's text, " : " and the detail; for any other kind, and for a number the
// table lacks (-1 when the caller has no log entry), an error line "VZAL : " and the detail alone.
void GetLog(int numero, const QString& detail, const QString& emplacement);

// The central handler of a failure: shows message `message` (-1: the error's own text as a warning) and
// logs entry `log` with the error's text as the detail. A database error (exactly EMyError) reported with
// -1 shows and logs entry 870 for a duplicate key (1062), 871 for a row still referenced (1451) and 872 for
// a lock wait time-out (1205) or a deadlock (1213) instead of the server's text, and for a connection
// lost (2006, 2013: the server no longer answers) the start-up's "Connexion à la BD impossible : " with its
// French reason; reported with a message number, its text becomes that entry's text. The error's text is
// updated in place (the const overload leaves it as it is). The error is neither raised again nor rolled
// back: callers roll their transaction back afterwards.
void GererErreur(std::exception& erreur, int message, const QString& emplacement, int log);
void GererErreur(const std::exception& erreur, int message, const QString& emplacement, int log);
