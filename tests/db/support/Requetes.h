#pragma once

#include "Montant.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

// Small helpers of the database tests: each runs one statement with bound values and fails the
// current test on a database error.
namespace requetes {

// The first column of the first row (an invalid QVariant when there is no row).
QVariant valeur(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs = {});
qint64 entier(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs = {});
// An amount read as text, NULL giving zero.
Montant montant(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs = {});
// Every row, every column.
std::vector<QVariantList> lignes(const QSqlDatabase& db, const QString& sql,
                                 const QVariantList& valeurs = {});
// Runs a statement; returns whether the server accepted it (the error is reported, not fatal).
bool executer(const QSqlDatabase& db, const QString& sql, const QVariantList& valeurs = {});

} // namespace requetes
