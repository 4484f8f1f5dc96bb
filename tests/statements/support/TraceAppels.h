/*
 * Switches call tracing on in the database and reads back the routines logged for one connection.
 * The constructor notes the number of dmMain's connection, and Routines uses it to leave out calls
 * made by other sessions.
 */
#pragma once

#include "TestDatabase.h"
#include "UdmMain.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// The journal's routines that the session's main connection calls while the object lives, in order
// ("new_transaction rollback_transaction").
class TraceAppels {
public:
    TraceAppels()
        : m_trace(QStringLiteral("UPDATE JOURNAL_ESSAIS SET TRACER_APPELS = 'O'"),
                  QStringLiteral("UPDATE JOURNAL_ESSAIS SET TRACER_APPELS = 'N'")) {
        // CONNECTION_ID() must run on the main connection itself, as it returns the number of
        // whichever connection asks.
        QSqlQuery connexion(dmMain->MyConnection());
        if (connexion.exec(QStringLiteral("SELECT CONNECTION_ID()")) && connexion.next())
            m_session = connexion.value(0);
    }

    // Reads through a separate administrator connection. A failed query gives an empty string,
    // just as no recorded call does.
    std::string Routines() const {
        QStringList routines;
        QSqlQuery suite(TestDatabase::administrateur(QStringLiteral("essai-appels")));
        suite.prepare(
            QStringLiteral("SELECT ROUTINE FROM JOURNAL_APPELS WHERE CONNEXION_ID = ? ORDER BY APPEL_ID"));
        suite.addBindValue(m_session);
        if (suite.exec()) {
            while (suite.next())
                routines << suite.value(0).toString();
        }
        return routines.join(u' ').toStdString();
    }

private:
    ModificationTemporaire m_trace;
    QVariant m_session;
};
