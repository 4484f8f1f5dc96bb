#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The one code page of every file the application exchanges as bytes (dBase tables, the academic upload's
// text files): Windows ANSI, code page 1252. The upload turns the tables' text into its text files as it
// stands, so both must share a code page, and 1252 is the upload's. It holds every character of the
// latin1 database (and "Œ", "œ", "€" besides), so no text read from the database is ever lost.
namespace TexteAnsi {

// A character outside the code page becomes "?", as the system's own conversion does.
QByteArray Encoder(QStringView texte);
QString Decoder(QByteArrayView octets);

} // namespace TexteAnsi
