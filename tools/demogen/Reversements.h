#pragma once

#include "Annee.h"

#include <QDate>
#include <QString>

#include <functional>

// What the budget sheets of reversal orders show: orders of one line or of two lines on one account, one
// order rejected by the accountant (it makes no entry), and attachment counts on the lines, a few of them
// corrected, that the orders and the bordereaux carry. The execution writes each reversal order of the
// establishment through it.
class ReversementsDemo {
public:
    // The execution's batches (the one of an origin for a date) and receptions (of a date).
    using TBordereau = std::function<int(const QString& origine, QDate date)>;
    using TReception = std::function<int(QDate date)>;

    ReversementsDemo(Annee& annee, const Etablissement& e, TBordereau bordereau, TReception reception);

    // Writes the reversal order of `montant` on `i` and its lines; its number, which the entry names.
    int ordre(const Imputation& i, QDate date, Montant montant);

private:
    Table& table(const QString& nom, const QStringList& colonnes);
    void ecrireOrdre(int id, int numero, QDate date, Montant montant, Valeur rejet, int pieces);
    int ligne(int ordre, const Imputation& i, Montant montant, QDate date, int pieces);
    // The attachments the budget application counted on a line; a few were corrected here since.
    static int pieces(int numero, int rang);

    Annee& m_annee;
    const Etablissement& m_e;
    const QString m_base;
    TBordereau m_bordereau;
    TReception m_reception;
    int m_ordres = 0;  // the reversals of the execution so far
    int m_numeros = 0; // the numbers given so far, the rejected order's included
};
