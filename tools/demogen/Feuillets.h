#pragma once

#include "Annee.h"

#include <QDate>
#include <QString>

#include <functional>
#include <utility>

// What the budget sheets of an establishment show besides plain revenue entries: revenue orders issued
// from memoirs, memoir corrections and external invoices, re-imputation certificates moving part of a
// grant to another service, one rejected revenue order, attachment counts (a few of them corrected) with
// the carried counts of the bordereaux consistent, and at the agency enough mandates on one service and
// account to fill three sheets. The execution writes each revenue order of the establishment through it.
class FeuilletsDemo {
public:
    // The execution's batches (the one of an origin for a date) and receptions (of a date).
    using TBordereau = std::function<int(const QString& origine, QDate date)>;
    using TReception = std::function<int(QDate date)>;

    FeuilletsDemo(Annee& annee, const Etablissement& e, TBordereau bordereau, TReception reception);

    // Before the execution: the volumes, and the counts that the loaded year carries from bordereau to
    // bordereau.
    void preparer();
    // Writes revenue order n° `numero` of `montant` on `i` and the rows it is issued from; false for the
    // rejected order, which makes no entry.
    bool ordreRecettes(Imputation& i, QDate date, Montant montant, int numero);

    // The last memoir and the last external invoice (its revenue imputation line) written so far, which a
    // revenue reduction may correct; an id of 0 when there is none.
    struct Piece {
        int id = 0;
        Imputation* imputation = nullptr;
        Montant montant;
    };
    Piece dernierMemoire() const { return m_dernierMemoire; }
    Piece derniereFactureExt() const { return m_derniereFacture; }

private:
    Table& table(const QString& nom, const QStringList& colonnes);
    Imputation* imputation(const char* service, QChar utilisation, const char* compte);
    void ordre(int id, int numero, QDate date, Montant montant, const QString& reference, Valeur rejet);
    // A revenue entry of the order on one imputation: its id and its imputation line's.
    std::pair<int, int> recette(int ordre, const Imputation& i, Montant montant, Montant reimpute);
    void ligneRecette(int id, Valeur saisie, const Imputation& i, Montant montant, Montant reimpute,
                      Valeur facture, Valeur reimputation);
    void certificat(int saisie, int source, Imputation& depuis, Imputation& vers, Montant montant,
                    QDate date);
    void reporterPieces(const QString& origine, const QString& documents, const QString& pieces);

    Annee& m_annee;
    const Etablissement& m_e;
    const QString m_base;
    TBordereau m_bordereau;
    TReception m_reception;
    int m_ventes = 0;
    int m_subventions = 0;
    int m_produitsDivers = 0;
    int m_certificats = 0;
    Piece m_dernierMemoire;
    Piece m_derniereFacture;
};
