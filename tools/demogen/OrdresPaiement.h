#pragma once

#include "Annee.h"

#include <QDate>
#include <QString>

#include <functional>

// The accountant's payment orders of an establishment, kept in the yearly database whatever its budget
// accounting, each with its ledger entry: the advances on subsidies paid to its sports association, and
// (not for an annex budget) the school trips: the coach company and the families' refunds to the sundry
// creditors on 4671, the lodging on 4678, and the licences refunded to the association on 4678. The
// agency's trips fill three pages of the history of 4671. Orders are numbered in date order and their
// bordereaux are the monthly payment-order bordereaux; a few attachment counts were corrected here.
class OrdresPaiementDemo {
public:
    using TBordereau = std::function<int(const QString& origine, QDate date)>;

    OrdresPaiementDemo(Annee& annee, const Etablissement& e, TBordereau bordereau);

    void generer();

private:
    struct Paiement {
        QString compte;
        char type; // 'B' beneficiary, 'D' addressee, 'O' sundry creditors
        int destinataire;
        Montant montant;
        QString reference;
        int pieces;
    };
    struct Ordre {
        QDate date;
        int rang; // keeps the orders of one day in the order they were made
        std::vector<Paiement> paiements;
    };

    int destinataire(const QString& raisonSociale);
    void ecrire(Ordre& ordre, int numero);

    Annee& m_annee;
    const Etablissement& m_e;
    TBordereau m_bordereau;
    std::vector<Ordre> m_ordres;
    int m_paiements = 0;
};
