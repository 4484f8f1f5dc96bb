/*
 * Fills the accounting database with rows for tests of the sheets, then generates the sheets or
 * selects a line in their module. Insertions chain through returned ids: a service gives an
 * imputation, a bordereau gives an order or mandate, and these receive detail lines that
 * certificates can later move to another imputation. The test class creates the shared accounting
 * fixture in its setup, and each builder returned on entering an establishment writes through it.
 * The test class can also hold a database lock from a second connection to provoke waiting, and
 * releases it before the final cleanup.
 */
#include "FixtureFeuillets.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

// A negative count stands for NULL, so that 0 remains a real count: -1 stores NULL, 0 stores 0 and
// 3 stores 3.
QVariant Compte(int pieces) {
    return pieces < 0 ? QVariant() : QVariant(pieces);
}

} // namespace

// The base is handed to the calls that write receipts, expenses and their orders; the liaison
// account and payment methods leave it out and so use the default of the accounting fixture.
FixtureFeuillets::FixtureFeuillets(FixtureComptable& f, QString etablissement, QString base)
    : m_f(f), m_etablissement(std::move(etablissement)), m_base(std::move(base)) {}

// Writes two rows: the reference carries the code, label, type and rank, and the service points to
// it. The id returned is the service's, which is the one Imputation takes. Code "A1" gets the
// label "Service A1".
int FixtureFeuillets::Service(const QString& code, const QString& utilisation, int ordre,
                              const QString& typeService) {
    const int reference = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("SERVICES_REFERENCES"),
                {{QStringLiteral("SERVICE_REFERENCE_ID"), reference},
                 {QStringLiteral("ETABLISSEMENT_ID"), m_etablissement},
                 {QStringLiteral("CODE"), code},
                 {QStringLiteral("LIBELLE"), QStringLiteral("Service ") + code},
                 {QStringLiteral("TYPE_SERVICE"), typeService},
                 {QStringLiteral("ORDRE"), ordre}},
                m_base);
    const int service = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("SERVICES"),
                {{QStringLiteral("SERVICE_ID"), service},
                 {QStringLiteral("SERVICE_REFERENCE_ID"), reference},
                 {QStringLiteral("UTILISATION"), utilisation}},
                m_base);
    return service;
}

int FixtureFeuillets::Imputation(int service, const QString& compte) {
    return m_f.Imputation(m_etablissement, service, compte, m_base);
}

// One date fills both the edition and the mandate columns, and an invalid date leaves both NULL.
// An empty establishment means the builder's own; passing another places the bordereau elsewhere
// while the rest of the builder is unchanged.
int FixtureFeuillets::Bordereau(int numero, const QString& origine, QDate edition, int anterieurs,
                                const QString& etablissement) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(
        QStringLiteral("BORDEREAUX"),
        {{QStringLiteral("BORDEREAU_ID"), id},
         {QStringLiteral("NUMERO"), numero},
         {QStringLiteral("DATE_EDITION"), edition.isValid() ? QVariant(edition) : QVariant()},
         {QStringLiteral("DATE_MANDATEMENT"), edition.isValid() ? QVariant(edition) : QVariant()},
         {QStringLiteral("ETABLISSEMENT_ID"), etablissement.isEmpty() ? m_etablissement : etablissement},
         {QStringLiteral("ORIGINE"), origine},
         {QStringLiteral("TOTAL_NB_PIECES_ANTERIEURS"), anterieurs}},
        m_base);
    return id;
}

// Each call makes a new rejection with its own reception, so two rejected orders never share one.
int FixtureFeuillets::Rejet() {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("REJETS"),
                {{QStringLiteral("REJET_ID"), id},
                 {QStringLiteral("RECEPTION_ID"), m_f.Reception(m_etablissement, m_base)}},
                m_base);
    return id;
}

// The rejection is created only when asked for, and while the values are being gathered, so its
// row is already in the database when the order that refers to it is inserted.
int FixtureFeuillets::OrdreRecettes(int numero, int bordereau, const char* montant, int pieces, bool rejete) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("ORDRES_RECETTES"),
                {{QStringLiteral("ORDRE_RECETTES_ID"), id},
                 {QStringLiteral("NUMERO"), numero},
                 {QStringLiteral("BORDEREAU_ID"), bordereau},
                 {QStringLiteral("MONTANT"), M(montant).versSql()},
                 {QStringLiteral("REFERENCE"), QStringLiteral("Titre %1").arg(numero)},
                 {QStringLiteral("NB_PIECES_MODIFIE"), Compte(pieces)},
                 {QStringLiteral("REJET_ID"), rejete ? QVariant(Rejet()) : QVariant()}},
                m_base);
    return id;
}

// The amounts are carried by the lines, not by the entry itself. Returns the entry's id, then the
// line ids in the order given: with lines of 60 and 40, the second id in the list is that of the
// 40 line. CertificatRecette needs both the entry and one of these lines.
std::pair<int, QList<int>> FixtureFeuillets::Recette(int ordre, std::initializer_list<Ligne> lignes) {
    const int saisie = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("RECETTES_SAISIES"),
                {{QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                 {QStringLiteral("ETABLISSEMENT_ID"), m_etablissement},
                 {QStringLiteral("ORDRE_RECETTES_ID"), ordre}},
                m_base);
    QList<int> imputations;
    for (const Ligne& ligne : lignes) {
        const int id = FixtureComptable::NouvelId();
        m_f.Inserer(QStringLiteral("RECETTES_IMPUTATIONS"),
                    {{QStringLiteral("RECETTE_IMPUTATION_ID"), id},
                     {QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                     {QStringLiteral("IMPUTATION_ID"), ligne.imputation},
                     {QStringLiteral("MONTANT"), M(ligne.montant).versSql()}},
                    m_base);
        imputations << id;
    }
    return {saisie, imputations};
}

// The imputation sits on the memoire itself, with no detail line. The id returned is what
// RectifMemoire and RectifReduction take to correct it.
int FixtureFeuillets::Memoire(int ordre, int imputation, const char* montant) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("MEMOIRES"),
                {{QStringLiteral("MEMOIRE_ID"), id},
                 {QStringLiteral("ETABLISSEMENT_ID"), m_etablissement},
                 {QStringLiteral("ORDRE_RECETTES_ID"), ordre},
                 {QStringLiteral("IMPUTATION_ID"), imputation},
                 {QStringLiteral("MONTANT"), M(montant).versSql()}},
                m_base);
    return id;
}

// The correction names no imputation: its row reaches one only through the memoire. It is attached
// to a receipts order, where RectifReduction attaches the same kind of row to a reduction order.
void FixtureFeuillets::RectifMemoire(int memoire, int ordre, const char* montant) {
    m_f.Inserer(QStringLiteral("RECTIFS_MEMOIRE"),
                {{QStringLiteral("RECTIF_MEMOIRE_ID"), FixtureComptable::NouvelId()},
                 {QStringLiteral("MEMOIRE_ID"), memoire},
                 {QStringLiteral("ORDRE_RECETTES_ID"), ordre},
                 {QStringLiteral("ETABLISSEMENT_ID"), m_etablissement},
                 {QStringLiteral("MONTANT"), M(montant).versSql()}},
                m_base);
}

// Writes the invoice and a single line for the same amount. The id returned is the line's and not
// the invoice's, because Avoir credits a line.
int FixtureFeuillets::FactureExt(int ordre, int imputation, const char* montant) {
    const int facture = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("FACTURES_EXT"),
                {{QStringLiteral("FACTURE_EXT_ID"), facture},
                 {QStringLiteral("ETABLISSEMENT_ID"), m_etablissement},
                 {QStringLiteral("ORDRE_RECETTES_ID"), ordre},
                 {QStringLiteral("MONTANT"), M(montant).versSql()}},
                m_base);
    // The line shares its table with those of Recette; it is tied to its parent by the invoice
    // column, and the entry column is left unset.
    const int ligne = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("RECETTES_IMPUTATIONS"),
                {{QStringLiteral("RECETTE_IMPUTATION_ID"), ligne},
                 {QStringLiteral("FACTURE_EXT_ID"), facture},
                 {QStringLiteral("IMPUTATION_ID"), imputation},
                 {QStringLiteral("MONTANT"), M(montant).versSql()}},
                m_base);
    return ligne;
}

// Creates a certificate holding exactly one reimputation. The caller names the column that
// receives the source line, which lets receipts and liquidations share this method. The id
// returned is the reimputation's, since the destination line must carry it; the certificate's own
// id is not given back, so a second call with the same number makes a second certificate.
int FixtureFeuillets::Certificat(int numero, QDate date, const QString& colonneSource, int source) {
    const int certificat = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("CERTIFICATS_REIMPUTATION"),
                {{QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), certificat},
                 {QStringLiteral("NUMERO"), numero},
                 {QStringLiteral("DATE_EDITION"), date},
                 {QStringLiteral("ETABLISSEMENT_ID"), m_etablissement}},
                m_base);
    const int reimputation = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("REIMPUTATIONS"),
                {{QStringLiteral("REIMPUTATION_ID"), reimputation},
                 {QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), certificat},
                 {QStringLiteral("ETAB_ID"), m_etablissement},
                 {colonneSource, source}},
                m_base);
    return reimputation;
}

// Moves part or all of a receipt line to another imputation. With a source line of 100 and an
// amount of 30, the source keeps its 100 and is marked 30 reimputed, and a new line of 30 appears
// on the destination in the same entry. The certificate comes first because the new line needs the
// id of its reimputation.
void FixtureFeuillets::CertificatRecette(int saisie, int source, int destination, const char* montant,
                                         int numero, QDate date) {
    const int reimputation = Certificat(numero, date, QStringLiteral("RECETTE_IMPUTATION_ID"), source);
    m_f.Inserer(QStringLiteral("RECETTES_IMPUTATIONS"),
                {{QStringLiteral("RECETTE_IMPUTATION_ID"), FixtureComptable::NouvelId()},
                 {QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                 {QStringLiteral("IMPUTATION_ID"), destination},
                 {QStringLiteral("MONTANT"), M(montant).versSql()},
                 {QStringLiteral("REIMPUTATION_ID"), reimputation}},
                m_base);
    // The source's own amount is left as it was; only the reimputed part is set. The value is
    // assigned and not added to an earlier one.
    m_f.Executer(
        QStringLiteral(
            "UPDATE RECETTES_IMPUTATIONS SET MONTANT_REIMPUTE = :M WHERE RECETTE_IMPUTATION_ID = :ID"),
        {{QStringLiteral("M"), M(montant).versSql()}, {QStringLiteral("ID"), source}}, m_base);
}

// A mandate takes no rejection here: that is set on each liquidation, so one mandate can hold both
// rejected and accepted ones.
int FixtureFeuillets::Mandat(int numero, int bordereau, const char* montant, int pieces, bool edite) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("MANDATS"),
                {{QStringLiteral("MANDAT_ID"), id},
                 {QStringLiteral("BORDEREAU_ID"), bordereau},
                 {QStringLiteral("NUMERO"), numero},
                 {QStringLiteral("MONTANT"), M(montant).versSql()},
                 {QStringLiteral("EDITE"), edite ? QStringLiteral("o") : QStringLiteral("N")},
                 {QStringLiteral("NB_PIECES"), Compte(pieces)}},
                m_base);
    return id;
}

// The count given here is the liquidation's own, separate from the mandate's. Returns the
// liquidation's id, then its line ids in the order given, which CertificatLiquidation takes as its
// first two arguments.
std::pair<int, QList<int>> FixtureFeuillets::Liquidation(int mandat, std::initializer_list<Ligne> lignes,
                                                         int pieces, bool rejetee, const QString& reference) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("LIQUIDATIONS"),
                {{QStringLiteral("LIQUIDATION_ID"), id},
                 {QStringLiteral("ETABLISSEMENT_ID"), m_etablissement},
                 {QStringLiteral("MANDAT_ID"), mandat},
                 {QStringLiteral("REJET_ID"), rejetee ? QVariant(Rejet()) : QVariant()},
                 {QStringLiteral("REFERENCE"), reference},
                 {QStringLiteral("NB_PIECES_MODIFIE"), Compte(pieces)}},
                m_base);
    QList<int> imputations;
    // The null reimputation marks these as original lines, as opposed to those a certificate adds.
    for (const Ligne& ligne : lignes)
        imputations << LigneLiquidation(id, ligne.imputation, ligne.montant, QVariant());
    return {id, imputations};
}

// Shared by Liquidation, which passes a null reimputation, and by CertificatLiquidation, which
// passes the id of the one that created the line.
int FixtureFeuillets::LigneLiquidation(int liquidation, int imputation, const char* montant,
                                       const QVariant& reimputation) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("LIQUIDATIONS_IMPUTATIONS"),
                {{QStringLiteral("LIQUIDATION_IMPUTATION_ID"), id},
                 {QStringLiteral("LIQUIDATION_ID"), liquidation},
                 {QStringLiteral("IMPUTATION_ID"), imputation},
                 {QStringLiteral("MONTANT"), M(montant).versSql()},
                 {QStringLiteral("REIMPUTATION_ID"), reimputation}},
                m_base);
    return id;
}

// Follows the same steps as CertificatRecette on the liquidation tables. For a line of 80 with 80
// moved, the source still reads 80 but is marked 80 reimputed, and the destination gets a line of
// 80 in the same liquidation.
void FixtureFeuillets::CertificatLiquidation(int liquidation, int source, int destination,
                                             const char* montant, int numero, QDate date) {
    const int reimputation = Certificat(numero, date, QStringLiteral("LIQUIDATION_IMPUTATION_ID"), source);
    LigneLiquidation(liquidation, destination, montant, reimputation);
    m_f.Executer(QStringLiteral("UPDATE LIQUIDATIONS_IMPUTATIONS SET MONTANT_REIMPUTE = :M"
                                " WHERE LIQUIDATION_IMPUTATION_ID = :ID"),
                 {{QStringLiteral("M"), M(montant).versSql()}, {QStringLiteral("ID"), source}}, m_base);
}

// Here the rejection belongs to the order as a whole, unlike a mandate's. The order's amount is
// stored as given and is not computed from its reversements, so the test must keep the two
// consistent if it needs them to agree.
int FixtureFeuillets::OrdreReversement(int numero, int bordereau, const char* montant, int pieces,
                                       bool rejete) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("ORDRES_REVERSEMENT"),
                {{QStringLiteral("ORDRE_REVERSEMENT_ID"), id},
                 {QStringLiteral("BORDEREAU_ID"), bordereau},
                 {QStringLiteral("NUMERO"), numero},
                 {QStringLiteral("MONTANT"), M(montant).versSql()},
                 {QStringLiteral("REJET_ID"), rejete ? QVariant(Rejet()) : QVariant()},
                 {QStringLiteral("NB_PIECES"), Compte(pieces)}},
                m_base);
    return id;
}

// Carries its imputation directly, so an order spread over two imputations takes two calls. Its
// count is separate from the order's, and a negative one leaves it NULL.
int FixtureFeuillets::Reversement(int ordre, int imputation, const char* montant, int pieces, QDate saisie,
                                  const QString& reference) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("REVERSEMENTS"),
                {{QStringLiteral("REVERSEMENT_ID"), id},
                 {QStringLiteral("ORDRE_REVERSEMENT_ID"), ordre},
                 {QStringLiteral("IMPUTATION_ID"), imputation},
                 {QStringLiteral("ETABLISSEMENT_ID"), m_etablissement},
                 {QStringLiteral("MONTANT"), M(montant).versSql()},
                 {QStringLiteral("REFERENCE"), reference},
                 {QStringLiteral("NB_PIECES_MODIFIE"), Compte(pieces)},
                 {QStringLiteral("DATE_SAISIE"), saisie}},
                m_base);
    return id;
}

// The counterpart of OrdreRecettes for reductions: number 12 gets the reference "Réduction 12".
// What it reduces is added afterwards by Annulation, RectifReduction or Avoir, each of which takes
// the id returned here.
int FixtureFeuillets::OrdreReduction(int numero, int bordereau, const char* montant, int pieces,
                                     bool rejete) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("ORDRES_ANNUL_RECETTES"),
                {{QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), id},
                 {QStringLiteral("BORDEREAU_ID"), bordereau},
                 {QStringLiteral("NUMERO"), numero},
                 {QStringLiteral("MONTANT"), M(montant).versSql()},
                 {QStringLiteral("REFERENCE"), QStringLiteral("Réduction %1").arg(numero)},
                 {QStringLiteral("NB_PIECES_MODIFIE"), Compte(pieces)},
                 {QStringLiteral("REJET_ID"), rejete ? QVariant(Rejet()) : QVariant()}},
                m_base);
    return id;
}

// Reduces an imputation directly, with no link to the receipt entry that first recorded it.
void FixtureFeuillets::Annulation(int ordre, int imputation, const char* montant) {
    m_f.Inserer(QStringLiteral("ANNULS_RECETTES_SAISIES"),
                {{QStringLiteral("ANNUL_RECETTE_SAISIE_ID"), FixtureComptable::NouvelId()},
                 {QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), ordre},
                 {QStringLiteral("ETABLISSEMENT_ID"), m_etablissement},
                 {QStringLiteral("IMPUTATION_ID"), imputation},
                 {QStringLiteral("MONTANT"), M(montant).versSql()}},
                m_base);
}

// The reduction order goes in its own column and the receipts order column is left unset, which is
// what sets this row apart from one written by RectifMemoire.
void FixtureFeuillets::RectifReduction(int memoire, int ordre, const char* montant) {
    m_f.Inserer(QStringLiteral("RECTIFS_MEMOIRE"),
                {{QStringLiteral("RECTIF_MEMOIRE_ID"), FixtureComptable::NouvelId()},
                 {QStringLiteral("MEMOIRE_ID"), memoire},
                 {QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), ordre},
                 {QStringLiteral("ETABLISSEMENT_ID"), m_etablissement},
                 {QStringLiteral("MONTANT"), M(montant).versSql()}},
                m_base);
}

// Expects the line id returned by FactureExt. The row holds neither establishment nor imputation;
// both can be reached only through that line.
void FixtureFeuillets::Avoir(int ligneFacture, int ordre, const char* montant) {
    m_f.Inserer(QStringLiteral("AVOIRS_EXT"),
                {{QStringLiteral("AVOIR_EXT_ID"), FixtureComptable::NouvelId()},
                 {QStringLiteral("RECETTE_IMPUTATION_ID"), ligneFacture},
                 {QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), ordre},
                 {QStringLiteral("MONTANT"), M(montant).versSql()}},
                m_base);
}

// The account is built from its reference, and its label is written afterwards because the call
// that creates it is given none. The id returned is the one Paiement expects as its account.
int FixtureFeuillets::CompteLiaison(const QString& numero, const QString& libelle) {
    const int reference = m_f.CompteReference(numero, {QStringLiteral("PMLON")});
    const int compte = m_f.Compte(m_etablissement, numero, reference);
    m_f.Executer(QStringLiteral("UPDATE COMPTES_CG SET LIBELLE = :L WHERE COMPTE_CG_ID = :ID"),
                 {{QStringLiteral("L"), libelle}, {QStringLiteral("ID"), compte}});
    return compte;
}

// The id is meant for a payment of type "B"; one from Destinataire goes with type "D". The two
// tables are distinct, so the type has to match the method that made the id.
int FixtureFeuillets::Beneficiaire(const QString& raisonSociale) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("BENEFICIAIRES_PAIEMENTS"),
                {{QStringLiteral("BENEFICIAIRE_PAIEMENT_ID"), id},
                 {QStringLiteral("RAISON_SOCIALE"), raisonSociale}});
    return id;
}

int FixtureFeuillets::Destinataire(const QString& raisonSociale) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("DESTINATAIRES_PAIEMENTS"),
                {{QStringLiteral("DESTINATAIRE_PAIEMENT_ID"), id},
                 {QStringLiteral("RAISON_SOCIALE"), raisonSociale}});
    return id;
}

// Unlike the other orders, this one stores no amount or count: they are carried by the payments
// attached to it.
int FixtureFeuillets::OrdrePaiement(int numero, int bordereau) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("ORDRES_PAIEMENTS"), {{QStringLiteral("ORDRE_PAIEMENT_ID"), id},
                                                     {QStringLiteral("BORDEREAU_ID"), bordereau},
                                                     {QStringLiteral("NUMERO"), numero}});
    return id;
}

// A payment is two rows under one id, the general one first and then the manual one that holds the
// details. An order of zero or less is stored as NULL, which gives a payment not yet attached to
// any order.
int FixtureFeuillets::Paiement(int ordre, int compte, const char* type, int destinataire, const char* montant,
                               int pieces, const QString& reference) {
    const int id = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("PAIEMENTS"),
                {{QStringLiteral("PAIEMENT_ID"), id}, {QStringLiteral("ETABLISSEMENT_ID"), m_etablissement}});
    const QString genre = QString::fromLatin1(type);
    // The type chooses which column receives the payee and leaves the other NULL: "B" with id 7
    // fills the beneficiary column with 7. Any other type leaves both NULL.
    m_f.Inserer(QStringLiteral("PAIEMENTS_MANUELS"),
                {{QStringLiteral("PAIEMENT_ID"), id},
                 {QStringLiteral("ORDRE_PAIEMENT_ID"), ordre > 0 ? QVariant(ordre) : QVariant()},
                 {QStringLiteral("COMPTE_LIAISON_ID"), compte},
                 {QStringLiteral("TYPE_DESTINATAIRE_ID"), genre},
                 {QStringLiteral("BENEFICIAIRE_PAIEMENT_ID"),
                  genre == QLatin1String("B") ? QVariant(destinataire) : QVariant()},
                 {QStringLiteral("DESTINATAIRE_PAIEMENT_ID"),
                  genre == QLatin1String("D") ? QVariant(destinataire) : QVariant()},
                 {QStringLiteral("MONTANT"), M(montant).versSql()},
                 {QStringLiteral("REFERENCE"), reference},
                 {QStringLiteral("NB_PIECES"), Compte(pieces)}});
    return id;
}

// Reads one integer column of one row. Table and column names cannot be bound as SQL parameters,
// so they are placed in the text, while the id is bound. NULL comes back as -1, which keeps it
// distinct from a stored 0.
int FixtureFeuillets::Entier(const QString& table, const QString& colonne, const QString& cle, int id) {
    const QVariant valeur =
        m_f.Valeur(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :ID").arg(colonne, table, cle),
                   {{QStringLiteral("ID"), id}}, m_base);
    return valeur.isNull() ? -1 : valeur.toInt();
}

// The query is defined for the kind and key, then opened, and only then handed to the edition, so
// that generation reads from an open query. The edition object is local and only the finished
// document leaves.
TDocumentRapport GenererFeuillets(TdmHistoFeuillet& module, const TDefinitionFeuillet& feuillets, int genre,
                                  const QString& cle) {
    TEditionFeuillets edition(feuillets);
    module.DefinirRequeteEdition(genre, cle);
    module.OuvrirEdition();
    edition.DefinirSource(module.tqEdition);
    return edition.Generer();
}

// Selects the first line whose field equals the id. A missing grid skips the loop and ends in the
// same failure as an unlisted id. That failure is recorded without stopping the test, and the
// current line stays as it was.
void ChoisirLigne(TdmHistoFeuillet& module, const QString& champ, int id) {
    const TModeleGrilleFeuillet* grille = module.Grille();
    for (int ligne = 0; grille && ligne < grille->rowCount(); ++ligne)
        if (grille->Valeur(ligne, champ).toInt() == id)
            return module.DefinirLigneCourante(ligne);
    ADD_FAILURE() << champ.toStdString() << " " << id << " not listed";
}

// The base class prepares the database before the fixture is created, and Entrer and Bloquer both
// rely on that fixture.
void TestFeuillets::SetUp() {
    TestAvecBase::SetUp();
    f = std::make_unique<FixtureComptable>();
}

// The lock is released first, otherwise the update below could wait on rows the test still holds.
// The update has no condition, so it clears the column on every row. The fixture goes last because
// it runs that update.
void TestFeuillets::TearDown() {
    Liberer();
    f->Executer(QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = NULL"));
    f.reset();
}

// Makes the session meet a lock held by someone else. The given query must be one that takes
// locks, such as an UPDATE or a SELECT FOR UPDATE, because its transaction stays open until
// Liberer. The assertions leave only this method when they fail, so the calling test goes on
// unless it checks for it.
void TestFeuillets::Bloquer(const QString& base, const QString& requete) {
    // A blocked statement then fails after about a second instead of the server's usual, much
    // longer wait. The setting belongs to each connection, so only those already open receive it:
    // enter the establishment before blocking.
    for (QSqlDatabase connexion : {f->Session().MyConnection(), f->Session().MyDatabaseTavo()})
        if (connexion.isOpen())
            QSqlQuery(connexion).exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    // The lock needs its own connection, because a transaction never waits on locks it holds
    // itself.
    m_bloqueur = TestDatabase::administrateur(QStringLiteral("bloqueur"), base);
    ASSERT_TRUE(m_bloqueur.transaction());
    QSqlQuery verrou(m_bloqueur);
    ASSERT_TRUE(verrou.exec(requete)) << requete.toStdString();
}

// Can be called at any time and more than once: a test may release early and TearDown calls it
// again, which then returns at once.
void TestFeuillets::Liberer() {
    if (!m_bloqueur.isValid())
        return;
    m_bloqueur.rollback();
    // The handle is dropped before the named connection is closed, since Qt expects no live handle
    // on a connection being removed. It also makes the next call return early.
    m_bloqueur = QSqlDatabase();
    TestDatabase::fermer(QStringLiteral("bloqueur"));
}

// Needs the fixture made in SetUp. The imported case uses a fixed establishment whose rows live in
// a base of their own, so the builder is given both names together. The ordinary case creates a
// new establishment each time, which keeps its rows apart from those of other tests, and leaves
// the base to the constructor's default.
FixtureFeuillets TestFeuillets::Entrer(bool importee) {
    if (importee) {
        f->Entrer(QStringLiteral("0690003C"));
        // The connection to that base is opened before the builder is returned, as its insertions
        // go there. EXPECT is used because an ASSERT cannot appear in a function that returns a
        // value.
        EXPECT_TRUE(f->Session().ConnecterBaseLurv());
        return FixtureFeuillets(*f, QStringLiteral("0690003C"), QStringLiteral("lurvtavo16a0690003c"));
    }
    const QString etablissement = FixtureComptable::NouvelEtablissement();
    f->Etablissement(etablissement, QStringLiteral("0690001A"));
    f->Entrer(etablissement);
    return FixtureFeuillets(*f, etablissement);
}
