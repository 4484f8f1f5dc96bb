#pragma once

#include "BudgetEssai.h"
#include "UdmAssistChargesProduitsExe.h"

#include <QString>
#include <QStringList>

// The small years of the tests of pieces 3 and 4, worked out by hand in DeveloppementsEssai.cpp: the
// establishment's services, imputations and documents, and the rows the developments must give.

// Charges: a general service AP (two accounts with charges, refunds, a re-imputation, liquidations that do
// not count, an account whose only liquidation is an extourne without overrun), a special service SRH
// (charges and extourne), a capital service OPC with credits and nothing done; activities "13PEDA" (read
// "13PED") and "VS" (shorter than five characters), "0SRVGEN" (left out).
void ConstruireCharges(TBudgetEssai& budget);
extern const QStringList LignesChargesAttendues;
extern const QStringList ActivitesChargesAttendues;

// Products: a general service AP (receipts entered, re-imputed, memos and their rectifications, receipts
// that do not count, cancellations), a special service SRH (an external invoice, a credit note and a
// cancellation of the same amount), a capital service OPC (a negative receipt, a memo).
void ConstruireProduits(TBudgetEssai& budget);
extern const QStringList LignesProduitsAttendues;
extern const QStringList ActivitesProduitsAttendues;

// A row as the expectations write it: its kind, service code, account number, part ("0", "1", or "-" for
// the totals that carry none), then its amounts with two decimals, in the row's order.
QString Decrire(const TLigneGenre<TDevCharges>& ligne);
QString Decrire(const TLigneGenre<TDevChargesAct>& ligne);
QString Decrire(const TLigneGenre<TDevProduits>& ligne);
QString Decrire(const TLigneGenre<TDevProduitsAct>& ligne);

template <class TLigne> QStringList Decrire(const QList<TLigneGenre<TLigne>>& lignes) {
    QStringList texte;
    for (const auto& ligne : lignes)
        texte << Decrire(ligne);
    return texte;
}
