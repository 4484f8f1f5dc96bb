#pragma once

#include "LectureJournal.h"
#include "Montant.h"
#include "UdmTavoModIB.h"

#include <QDate>
#include <QString>

#include <optional>

class TConnexionAnneeSuivante;

// The values of the year-end account that no ledger provides, as the establishment settings show and
// save them. A date the database holds as NULL is an invalid QDate.
struct TParametresOrdanel {
    QDate DateInventaire;          // justification of the inventory
    QDate DateDevCpteTitre;        // development of the inactive-value accounts
    Montant Cautionnement;         // the accounting agent's bond
    int LogementsOccupes = 0;      // occupied staff lodgings
    QDate DateNominationComptable; // the accounting agent's nomination
};

// The data module of the establishment settings: the session establishment's ORDANELS row and its SIRET,
// the printed marks of the documents that show them, and the copy of the nomination date into the next
// year's database.
class TdmParamEtab : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmParamEtab(QObject* owner = nullptr);

    // Reads the session establishment's values, after a transaction reset so that the read sees what other
    // users committed; false when the establishment has no ORDANELS row. The reading Enregistrer is
    // checked against.
    bool ChargerDonnees();
    // What ChargerDonnees read (NULL amounts and counts read 0); nothing before it or without a row. Saving
    // compares the new values with these.
    const std::optional<TParametresOrdanel>& Charges() const { return m_charges; }
    // The establishment's SIRET as ChargerDonnees read it (whether or not there is an Ordanel).
    const QString& Siret() const { return m_siret; }

    // The values the screen starts from: what was read, a missing date of the inventory or of the
    // development being 31 December of the year, a missing nomination date the establishment's own
    // (ETABLISSEMENTS), else 1 January of the year. Without a row: those defaults, no bond, no lodging.
    TParametresOrdanel ValeursEcran();
    // ETABLISSEMENTS.DATE_NOMINATION_COMPTABLE of the session establishment; invalid when NULL or unreadable.
    QDate DateNominationComptable();

    // The whole save, in one journalled transaction: the printed marks of the documents whose values
    // change, the lodgings beyond a lowered count, the upload to redo when the SIRET or the nomination date
    // changes, the ORDANELS values and the SIRET; after the commit, the session's inventory date and SIRET,
    // then the copy of the nomination date into the next year's database. Refused with EConcurrence when
    // another user changed the Ordanel or the establishment since ChargerDonnees. A failure before the
    // commit is rolled back and raised: nothing is saved and the session is unchanged. `siret` is the
    // number's digits.
    void Enregistrer(const TParametresOrdanel& valeurs, const QString& siret);

    // ORDANELS of the session establishment; raises when the establishment has no row.
    void MajDonnees(const TParametresOrdanel& valeurs);
    void MajSiret(const QString& siret);
    // Deletes the session Ordanel's lodgings numbered above `nombre` when it is below the count read.
    void SupprimerLogements(int nombre);

    // Writes the nomination date into the next year's ETABLISSEMENTS when that database exists (a missing
    // one is skipped without a word). A failure is logged and told to the user; this year's data are not
    // touched either way. True unless it failed.
    bool TransfertToEtabNplus1(const QDate& date);

private:
    void DoMajDateNomenEtab(TConnexionAnneeSuivante& connexion, const QDate& date);

    std::optional<TParametresOrdanel> m_charges;
    QString m_siret;
    TLectureJournal m_lecture; // the Ordanel and the establishment as ChargerDonnees last read them
};
