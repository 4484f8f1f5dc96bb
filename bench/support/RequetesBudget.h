#pragma once

#include <QString>

// Pieces of the benchmarks' single queries over the budget tables, the establishment bound as ":E".
namespace RequetesBudget {

// The lines of a budget source restricted to the establishment, summed by imputation as T.
QString ParImputation(const char* alias, const QString& somme, const QString& source);
// The imputation's service restricted to the operating section.
QString Section(const char* alias);
// An order issued and not rejected.
QString Emis(const char* alias);
// A scalar subquery, 0 when it finds nothing.
QString Terme(const QString& sql);
// The reference plan's authorisation of the imputation's budget account.
QString Autorise(const char* code);
// The self-financing capacity from the budget, as one scalar query.
QString CAFBudgetaire();

} // namespace RequetesBudget
