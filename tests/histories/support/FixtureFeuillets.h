#pragma once

#include "EditionFeuillets.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UdmHistoFeuillet.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

// The budget rows of the budget sheets that a test writes by hand for one establishment, in the yearly
// database or in an imported budget database, each with the values the test states.
class FixtureFeuillets {
public:
    FixtureFeuillets(FixtureComptable& f, QString etablissement, QString base = QStringLiteral("kelm2016"));

    const QString& Etablissement() const { return m_etablissement; }
    const QString& Base() const { return m_base; }

    // A service of the establishment with its reference (code, order of the sheets); its SERVICE_ID.
    int Service(const QString& code, const QString& utilisation, int ordre = 1,
                const QString& typeService = QStringLiteral("G"));
    int Imputation(int service, const QString& compte);
    // A bordereau; not issued without an edition date. Its BORDEREAU_ID.
    int Bordereau(int numero, const QString& origine, QDate edition = QDate(2016, 3, 31), int anterieurs = 0,
                  const QString& etablissement = {});
    int Rejet();

    struct Ligne {
        int imputation;
        const char* montant;
    };
    // A revenue order (a count of -1 is NULL); its ORDRE_RECETTES_ID.
    int OrdreRecettes(int numero, int bordereau, const char* montant, int pieces, bool rejete = false);
    // A revenue entry of the order with its imputations; the RECETTE_SAISIE_ID and the imputations' ids.
    std::pair<int, QList<int>> Recette(int ordre, std::initializer_list<Ligne> lignes);
    int Memoire(int ordre, int imputation, const char* montant);
    void RectifMemoire(int memoire, int ordre, const char* montant);
    // An external invoice of the order on one revenue imputation; the id of its imputation line.
    int FactureExt(int ordre, int imputation, const char* montant);
    // A certificate moving `montant` of the revenue imputation `source` (of the entry `saisie`) to
    // `destination`.
    void CertificatRecette(int saisie, int source, int destination, const char* montant, int numero,
                           QDate date);

    int Mandat(int numero, int bordereau, const char* montant, int pieces, bool edite = true);
    // A liquidation of the mandate with its imputations; its LIQUIDATION_ID and the imputations' ids.
    std::pair<int, QList<int>> Liquidation(int mandat, std::initializer_list<Ligne> lignes, int pieces,
                                           bool rejetee = false,
                                           const QString& reference = QStringLiteral("Facture"));
    // A certificate moving `montant` of the liquidation's imputation `source` to `destination`.
    void CertificatLiquidation(int liquidation, int source, int destination, const char* montant, int numero,
                               QDate date);

    // A reversal order (a count of -1 is NULL) and one of its lines; their ids.
    int OrdreReversement(int numero, int bordereau, const char* montant, int pieces, bool rejete = false);
    int Reversement(int ordre, int imputation, const char* montant, int pieces, QDate saisie,
                    const QString& reference = QStringLiteral("Avoir"));

    // A revenue-reduction order (a count of -1 is NULL); its ORDRE_ANNUL_RECETTE_ID. Its lines: a
    // cancellation entered on an imputation, a correction of a memoir, a credit note on an external
    // invoice's imputation line.
    int OrdreReduction(int numero, int bordereau, const char* montant, int pieces, bool rejete = false);
    void Annulation(int ordre, int imputation, const char* montant);
    void RectifReduction(int memoire, int ordre, const char* montant);
    void Avoir(int ligneFacture, int ordre, const char* montant);

    // The payment orders, always in the yearly database: a liaison account of the establishment whose
    // reference account has the function 'PMLON' (its COMPTE_CG_ID), payees, an order, and a manual
    // payment of the type 'B', 'D' or 'O' (its PAIEMENT_ID; no order for 0).
    int CompteLiaison(const QString& numero, const QString& libelle);
    int Beneficiaire(const QString& raisonSociale);
    int Destinataire(const QString& raisonSociale);
    int OrdrePaiement(int numero, int bordereau);
    int Paiement(int ordre, int compte, const char* type, int destinataire, const char* montant, int pieces,
                 const QString& reference);

    // A whole-number column of a row, -1 for NULL.
    int Entier(const QString& table, const QString& colonne, const QString& cle, int id);
    int Anterieurs(int bordereau) {
        return Entier(QStringLiteral("BORDEREAUX"), QStringLiteral("TOTAL_NB_PIECES_ANTERIEURS"),
                      QStringLiteral("BORDEREAU_ID"), bordereau);
    }
    void Executer(const QString& sql, const QVariantMap& valeurs = {}) { m_f.Executer(sql, valeurs, m_base); }

private:
    // A printed certificate and its re-imputation of the imputation `source`; the REIMPUTATION_ID.
    int Certificat(int numero, QDate date, const QString& colonneSource, int source);
    int LigneLiquidation(int liquidation, int imputation, const char* montant, const QVariant& reimputation);

    FixtureComptable& m_f;
    QString m_etablissement;
    QString m_base;
};

// The sheets of a selection of the module, laid out.
TDocumentRapport GenererFeuillets(TdmHistoFeuillet& module, const TDefinitionFeuillet& feuillets,
                                  int genre = 0, const QString& cle = {});

// Makes the list row whose field `champ` is `id` the module's current row.
void ChoisirLigne(TdmHistoFeuillet& module, const QString& champ, int id);

// The suites of the budget sheets: a session and its hand-made rows, on the establishment a test enters.
class TestFeuillets : public TestAvecBase {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new establishment of the yearly database, or the demo's establishment whose budget accounting is
    // imported (0690003C, its imported budget database connected); the session enters it.
    FixtureFeuillets Entrer(bool importee);
    // Another user holds the rows of `base` that `requete` reads until Liberer or the end of the test; the
    // session's statements wait a second for them, then fail.
    void Bloquer(const QString& base, const QString& requete);
    void Liberer();

    std::unique_ptr<FixtureComptable> f;

private:
    QSqlDatabase m_bloqueur;
};
