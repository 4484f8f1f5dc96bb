#pragma once

#include <QSqlDatabase>
#include <QString>

// The session's euro settings (EuroGlobal). The euro conversion is never active in this application:
// amounts are entered, stored and shown in the database's single currency. The object exists so that the
// parts that ask whether the euro is active get a definite answer, always no; no amount box with a euro
// counterpart is ever shown.
class TGlobalEuro {
public:
    TGlobalEuro() = default;

    // The main window binds it to the main connection, then loads it before the session establishment.
    void SetConnexion(const QSqlDatabase& connexion) { m_connexion = connexion.connectionName(); }
    QString Connexion() const { return m_connexion; }
    bool Charger();

    bool Actif() const { return m_actif; }

private:
    QString m_connexion;
    bool m_actif = false;
};
