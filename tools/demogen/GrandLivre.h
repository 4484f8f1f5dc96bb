#pragma once

#include "Montant.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class Annee;

// The general ledger of the demo: entries are built line by line and must balance; their numbers and
// printed journals are given once every entry is known (terminer), in date order per establishment.
class GrandLivre {
public:
    explicit GrandLivre(Annee& annee) : m_annee(annee) {}

    // Starts an entry. VALEURS 'G' for general values, 'I' for inactive values (class 8).
    void ouvrir(const QString& etablissement, const QString& origine, QDate date, const QString& libelle,
                QChar valeurs = u'G');
    void debit(const QString& numero, Montant montant, const QString& reference = {});
    void credit(const QString& numero, Montant montant, const QString& reference = {});
    // Writes the open entry; an entry that does not balance is a fault of the generator. An annex
    // budget's treasury movement is mirrored in its support's accounts (the support holds the cash).
    int clore();

    // Debits minus credits of an account so far.
    Montant solde(const QString& etablissement, const QString& numero) const;
    // The accounts of an establishment that the entries so far moved, in number order.
    QStringList comptes(const QString& etablissement) const;

    // Numbers the entries, groups those of January to November into monthly printed journals and
    // writes ECRITURES and JOURNAUX_GENERAUX.
    void terminer();

private:
    struct Ligne {
        QString numero;
        Montant debit;
        Montant credit;
        QString reference;
    };
    struct Ecriture {
        int id = 0;
        QString etablissement;
        QString origine;
        QDate date;
        QString libelle;
        QChar valeurs;
        Montant total;
        int ordre = 0;
    };

    void ligne(const QString& numero, Montant debit, Montant credit, const QString& reference);
    void mirroirSupport(const Ecriture& ecriture, Montant mouvementTresor);

    Annee& m_annee;
    bool m_ouverte = false;
    Ecriture m_courante;
    std::vector<Ligne> m_lignes;
    std::vector<Ecriture> m_ecritures;
    QHash<QString, Montant> m_soldes;
};
