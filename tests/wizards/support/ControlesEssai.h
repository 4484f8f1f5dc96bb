#pragma once

#include "FixtureComptable.h"
#include "UdmAssistControles.h"

#include <PageRapport.h>

#include <QMap>
#include <QString>
#include <QStringList>

// Stand-in checks for the controls whose own are not in the table yet, so that a run can be stamped: each
// answers `resultat` and prints no section.
void CompleterTable(TdmAssistControles& module, quint8 resultat = ResultatSansAnomalie);

// The results list laid out, and what it prints: the text of every element shown (first occurrence),
// and the texts of one element in print order.
struct ListeLue {
    TDocumentRapport Document;
    QMap<QString, QString> Textes;
    QStringList TextesDe(const QString& nom) const;
    bool Montre(const QString& nom) const { return Textes.contains(nom); }
};
ListeLue LireListe(TdmAssistControles& module);

// An establishment of the agency with an account per number, each on a reference account of its own
// carrying the functions given; the session's establishment once entered.
class EtablissementEssai {
public:
    explicit EtablissementEssai(FixtureComptable& f);
    const QString& Id() const { return m_id; }
    // The establishment's account numbered `numero` (created at the first call with those functions).
    int Compte(const QString& numero, const QStringList& fonctions = {});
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
