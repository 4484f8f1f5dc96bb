#pragma once

#include "Montant.h"

#include <QString>

// What the benchmarks of the developments share: their reference queries' sums and readings.

// SUM(expression) as DECIMAL(19,5).
QString Somme(const QString& expression);

// The products by source, one row per service (and account with `parCompte`, else 0) and source: receipts
// (0 entered on issued and valid orders outside the extourne, 1 re-imputed, 2 memos, 3 their
// rectifications, 4 external invoices), cancellations (5 of receipts entered, 6 memo rectifications, 7
// credit notes) and 8 the products and budget on extourne of the services of use R (with
// `compteReference`, of the imputations that have an account and its reference account only). Each source
// is summed apart, as the documents take each one's absolute value. Parameter :E, the establishment.
QString RequeteProduitsParSource(bool parCompte, bool compteReference);

// The totals of a reference query's rows: for charges the four sums; for products the gross receipts
// (each source's absolute value less its re-imputed amount), the cancellations and the extourne.
struct TTotaux {
    Montant a, b, c, d;
    int lignes = 0;
};

// The totals of RequeteProduitsParSource's rows on the main connection.
TTotaux LireProduits(const QString& sql, const QString& etablissement);
// The count that a query of one row gives for the establishment.
int Compter(const QString& sql, const QString& etablissement);
// Prints a difference between a document's figure and its reference query's.
void Comparer(const char* document, const char* figure, const Montant& extraction, const Montant& requete);
