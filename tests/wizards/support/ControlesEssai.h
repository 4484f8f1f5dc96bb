#pragma once

#include "FixtureComptable.h"
#include "TexteImprime.h"
#include "UdmAssistControles.h"

#include <PageRapport.h>

#include <QMap>
#include <QString>
#include <QStringList>

// A stand-in check in place of one control's own: it answers `resultat` and prints no section.
void RemplacerControle(TdmAssistControles& module, int numero, quint8 resultat);

// The results list laid out, and what it prints: the text of every element shown (first occurrence),
// and the texts of one element in print order.
struct ListeLue {
    TDocumentRapport Document;
    QMap<QString, QString> Textes;
    QStringList TextesDe(const QString& nom) const;
    bool Montre(const QString& nom) const { return Textes.contains(nom); }
    // The rows of a table: for each printed line that shows the first element, the texts of the elements
    // (empty for one the line does not show).
    QList<QStringList> Rangees(const QStringList& noms) const;
    // The elements in the order in which they first print a text.
    QStringList Ordre(const QStringList& noms) const;
};
ListeLue LireListe(TdmAssistControles& module);

// An establishment of the agency with an account per number, each on a reference account of its own
// carrying the functions given; the session's establishment once entered.
class EtablissementEssai {
public:
    explicit EtablissementEssai(FixtureComptable& f);
    const QString& Id() const { return m_id; }
    // The establishment's account numbered `numero` (created at the first call with those function and
    // authorisation codes).
    int Compte(const QString& numero, const QStringList& fonctions = {},
               const QStringList& autorisations = {});
    int Ecriture(const QVariant& origine, std::initializer_list<FixtureComptable::Ligne> lignes,
                 const QString& valeurs = QStringLiteral("G"), int numero = 0);
    // A printed journal of the establishment holding the entries, with its total.
    void Journal(const QList<int>& ecritures, const Montant& total,
                 const QString& valeurs = QStringLiteral("G"));
    // A card of the account with its running totals, carrying the lines of the entries given.
    void Fiche(int compte, int numero, const Montant& debit, const Montant& credit,
               const QList<int>& ecritures);
    void Entrer() { m_f.Entrer(m_id); }

private:
    FixtureComptable& m_f;
    QString m_id;
    QMap<QString, int> m_comptes;
};
