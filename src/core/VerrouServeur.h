#pragma once

#include <QSqlDatabase>
#include <QString>

// A named user lock of the database server (GET_LOCK), held on one connection while the object lives.
// Two runs of this application that take the same lock run the guarded steps one after the other. The
// server releases it too when the connection ends.
class TVerrouServeur {
public:
    // Waits at most `delai` seconds; raises Exception when the lock is not obtained.
    TVerrouServeur(QSqlDatabase connexion, const QString& nom, int delai = 10);
    ~TVerrouServeur();
    TVerrouServeur(const TVerrouServeur&) = delete;
    TVerrouServeur& operator=(const TVerrouServeur&) = delete;

private:
    QSqlDatabase m_connexion;
    QString m_nom;
};
