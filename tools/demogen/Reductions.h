#pragma once

#include "Annee.h"
#include "Feuillets.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

// What the budget sheets of revenue reductions show: orders of cancellations entered (one of them of
// three lines, two of which are equal), of corrections of a memoir and of credit notes on an external
// invoice, one order rejected by the accountant (it makes no entry), and attachment counts, a few of them
// corrected, that the bordereaux carry. The execution writes each reduction of the establishment through
// it, and books each order it gives back.
class ReductionsDemo {
public:
    using TBordereau = std::function<int(const QString& origine, QDate date)>;
    using TReception = std::function<int(QDate date)>;

    // An order to book: its number, the imputation it reduces and its amount.
    struct Ordre {
        int numero;
        Imputation* imputation;
        Montant montant;
    };

    ReductionsDemo(Annee& annee, const Etablissement& e, const FeuilletsDemo& recettes, TBordereau bordereau,
                   TReception reception);

    // Writes the reduction of `montant` on `i` as one order or two (part of it on the establishment's last
    // memoir or external invoice, when there is one that large), and the orders' lines.
    std::vector<Ordre> ordres(Imputation& i, QDate date, Montant montant);

private:
    Table& table(const QString& nom, const QStringList& colonnes);
    void ecrireOrdre(int id, int numero, QDate date, Montant montant, const QString& reference, Valeur rejet);
    void annulation(int ordre, const Imputation& i, Montant montant);
    // The last memoir (source 2) or external invoice (source 3), when there is one that `montant` may
    // reduce; the order that reduces it.
    FeuilletsDemo::Piece piece(int source, Montant montant) const;
    Ordre surPiece(int source, const FeuilletsDemo::Piece& piece, QDate date, Montant montant);

    Annee& m_annee;
    const Etablissement& m_e;
    const QString m_base;
    const FeuilletsDemo& m_recettes;
    TBordereau m_bordereau;
    TReception m_reception;
    int m_reductions = 0; // the reductions of the execution so far
    int m_numeros = 0;    // the numbers given so far, the rejected order's included
};
