#pragma once

#include "FixtureComptable.h"

#include <QString>

#include <ostream>

// An establishment ready for the academic upload, on a small fixture: its identity (SIRET, agent,
// nomination date, academy, collectivity), its Ordanel with pieces 2 to 4 printed and classes 6 and 7
// balanced, and the five document files of pieces 2 to 4 in its export folder, under the export root
// (DossierTransfert, a folder of the test's own). The files' records are those the expected text files below
// are made of: BALANCE of three lines (negative, empty and twelve-digit amounts, an accented label, an empty
// label), CHARGES empty, one line each for PRODUITS, CHARGACT and PRODACT.
class TRemonteeEssai {
public:
    // `typeStructure` 3 makes an annex budget of the support `support`; `collectivite` 0 a collectivity
    // without region (department "038").
    TRemonteeEssai(FixtureComptable& f, int typeStructure = 2, const QString& support = {},
                   int collectivite = 2);

    const QString& Etablissement() const { return m_id; }
    int Ordanel() const { return m_ordanel; }
    QString DossierEtablissement() const; // ends with '/'
    QString Source(const QString& fichier) const { return DossierEtablissement() + fichier; }

    // Writes the five document files anew, as pieces 2 to 4 print them (ANEX, AGNUM and NUMORD empty).
    void EcrireFichiers() const;
    // A label of account of FVZAC1 ("LVZNCPT" of its first record) replaced.
    void EcrireLibelleBalance(const QString& libelle) const;

    // The lines the package's text files must hold for `numero` (the upload number), as text: encode them
    // in latin1 to compare bytes.
    QString Balance(int numero) const;
    QString Produits(int numero) const;
    QString ChargesActivite(int numero) const;
    QString ProduitsActivite(int numero) const;

    static const QString Agence;
    static const QString Siret;

private:
    FixtureComptable& m_f;
    QString m_id;
    int m_ordanel = 0;
};

// Texts read as texts in the test reports.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}
