#pragma once

#include "InstallationEssai.h"
#include "Montant.h"
#include "TypeDefs.h"
#include "UdmMain.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <initializer_list>
#include <memory>
#include <ostream>

// A small year built by hand on top of the demo template, for the tests of the accounting computations:
// establishments, reference-plan accounts with the codes a test needs, ledger entries and budget rows,
// each row written with the values the test states (bound, as the application writes them). Identifiers
// are taken above those of the demo. The session is a real one, connected to the test server; Entrer()
// makes an establishment the session's.
class FixtureComptable {
public:
    FixtureComptable();
    ~FixtureComptable();
    FixtureComptable(const FixtureComptable&) = delete;
    FixtureComptable& operator=(const FixtureComptable&) = delete;

    TdmMain& Session() { return *m_session; }
    InstallationEssai& Installation() { return m_installation; }

    // A new identifier for a row the test writes itself, and a new establishment identifier: unique in
    // the run, so that the tests of a suite never meet each other's rows.
    static int NouvelId();
    static QString NouvelEtablissement();

    // Writes one row; `base` is the yearly database unless an imported budget database is named.
    void Inserer(const QString& table, const QVariantMap& colonnes,
                 const QString& base = QStringLiteral("kelm2016"));
    // Runs a statement of the test (an update to set a case up).
    void Executer(const QString& sql, const QVariantMap& valeurs = {},
                  const QString& base = QStringLiteral("kelm2016"));
    // The first column of the first row of a query of the test, read as the application reads it.
    QVariant Valeur(const QString& sql, const QVariantMap& valeurs = {},
                    const QString& base = QStringLiteral("kelm2016"));

    // ---- Establishments and the ledger
    void Etablissement(const QString& id, const QString& agence, int typeStructure = 1,
                       const QString& comptaBud = QStringLiteral("O"));
    // An account of the reference plan carrying these function and authorisation codes. Its number is
    // `numero` made unique in the run (NumeroReference gives it back).
    int CompteReference(const QString& numero, const QStringList& fonctions = {},
                        const QStringList& autorisations = {});
    QString NumeroReference(int reference);
    int Compte(const QString& etablissement, const QString& numero, int reference, bool subdivision = false);

    struct Ligne {
        int Compte;
        Montant Debit;
        Montant Credit;
    };
    // An entry and its lines; a null origin writes NULL.
    int Ecriture(const QString& etablissement, const QVariant& origine, std::initializer_list<Ligne> lignes,
                 const QString& valeurs = QStringLiteral("G"), int numero = 0);

    // ---- Budget rows (in `base`: the yearly database, or an imported budget database)
    enum class TEtatOrdre { Emis, NonEmis, Rejete };
    // A reference service of the establishment and its service; the SERVICE_ID.
    int Service(const QString& etablissement, const QString& typeService, const QString& utilisation,
                const QString& base = QStringLiteral("kelm2016"));
    // An imputation of the service on the budget account numbered `numero`; the IMPUTATION_ID.
    int Imputation(const QString& etablissement, int service, const QString& numero,
                   const QString& base = QStringLiteral("kelm2016"));
    // A batch of the establishment when issued, a reject when rejected; the columns of an order.
    QVariantMap Ordre(const QString& etablissement, TEtatOrdre etat,
                      const QString& base = QStringLiteral("kelm2016"));
    int Reception(const QString& etablissement, const QString& base = QStringLiteral("kelm2016"));

    // ---- The session
    // Makes the establishment the session's: its identity and year-end account loaded, the list of
    // establishments loaded (once).
    void Entrer(const QString& etablissement);
    // Creates the establishment's Ordanel with one printed state per piece.
    int CreerOrdanel(const QString& etablissement);

private:
    QSqlDatabase Base(const QString& base);

    InstallationEssai m_installation;
    std::unique_ptr<TdmMain> m_session;
    std::unique_ptr<TEtablissement> m_etablissement;
    std::unique_ptr<TEtablissements> m_liste;
};

// An exact amount written as in a ledger: M("1234.56").
Montant M(const char* texte);

// Amounts read as amounts in the test reports.
inline void PrintTo(const Montant& montant, std::ostream* sortie) {
    *sortie << montant.versTexte().toStdString();
}
