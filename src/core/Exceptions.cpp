/*
 * Converts a Qt SQL error into the application's database exception.
 */
#include "Exceptions.h"

#include <QSqlError>

EMyError EMyError::depuis(const QSqlError& erreur) {
    bool ok = false;
    // Qt gives the native code as text; one that is not a number becomes 0.
    const int code = erreur.nativeErrorCode().toInt(&ok);
    QString texte = erreur.databaseText();
    if (texte.isEmpty())
        texte = erreur.text();
    return EMyError(ok ? code : 0, texte);
}
