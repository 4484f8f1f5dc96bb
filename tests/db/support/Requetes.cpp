/*
 * Runs the statements of the database tests through one function, lancer, which binds the values,
 * executes and reports an error as a test failure. The readers differ only in how much of the
 * result they take and how they convert it.
 */
#include "Requetes.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace requetes {

namespace {

bool lancer(QSqlQuery& q, const QString& sql, const QVariantList& valeurs) {
    // Must be set before execution: it makes the driver hand over decimals as text instead of
    // rounding them to doubles.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = false;
    if (valeurs.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant& v : valeurs)
            q.addBindValue(v);
        // Values are bound by position, in list order. A failed preparation skips execution.
        ok = ok && q.exec();
    }
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return ok;
}

} // namespace

QVariant valeur(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs) {
    QSqlQuery q(db);
    if (!lancer(q, sql, valeurs) || !q.next())
        return {};
    return q.value(0);
}

qint64 entier(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs) {
    // An invalid or NULL value converts to 0.
    return valeur(db, sql, valeurs).toLongLong();
}

Montant montant(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs) {
    return Montant::depuisSql(valeur(db, sql, valeurs));
}

std::vector<QVariantList> lignes(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs) {
    std::vector<QVariantList> resultat;
    QSqlQuery q(db);
    if (!lancer(q, sql, valeurs))
        return resultat;
    while (q.next()) {
        QVariantList ligne;
        for (int i = 0; i < q.record().count(); ++i)
            ligne << q.value(i);
        resultat.push_back(ligne);
    }
    return resultat;
}

bool executer(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs) {
    QSqlQuery q(db);
    return lancer(q, sql, valeurs);
}

} // namespace requetes
