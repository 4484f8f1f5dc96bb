/*
 * Writes the rows of one establishment's budget documents through a FixtureComptable, so that a
 * test can set up the exact state it wants read back. Calls go from the top down: Service and
 * Activite return ids, Imputation joins them to an account, and the charge and receipt methods
 * attach their documents to the imputation's id. A document that needs an order gets one of its
 * own from Ordre, in the state asked. Liquidation, Recette, Memoire and Facture return the id that
 * their follow-up methods take. Amounts are written as given: nothing here adds them up or checks
 * that related documents agree.
 */
#include "BudgetEssai.h"

namespace {

// Keeps an amount as the decimal text of the test, so "1000.25" is handed to the fixture without
// passing through a binary floating-point value. The text is not parsed or checked here.
QString Texte(const char* montant) {
    return QString::fromLatin1(montant);
}

} // namespace

// Takes a new establishment id and creates its row before the ACCEDE rows that refer to it. The
// fixture is held by reference and must outlive this object.
TBudgetEssai::TBudgetEssai(FixtureComptable& fixture, int typeStructure)
    : f(fixture), m_etab(FixtureComptable::NouvelEtablissement()) {
    // The id also serves as the second argument.
    f.Etablissement(m_etab, m_etab, typeStructure);
    // User 1 gets profile 1 and user 2 gets profile 2.
    for (const auto& [utilisateur, profil] : {std::pair{1, 1}, std::pair{2, 2}})
        f.Inserer(QStringLiteral("ACCEDE"), {{QStringLiteral("UTILISATEUR_ID"), utilisateur},
                                             {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
                                             {QStringLiteral("PROFIL_ID"), profil}});
}

// Writes no row: the establishment and its access rights must come from elsewhere. The account
// cache starts empty even so, and the first Imputation on a number creates an account for it
// without looking for one the establishment already has.
TBudgetEssai::TBudgetEssai(FixtureComptable& fixture, QString etablissement)
    : f(fixture), m_etab(std::move(etablissement)) {}

// Writes two rows, the reference holding code, label, type and order, then the service holding use
// and credits. A new reference is made at each call, so two calls with the same code give two
// separate services. The id returned is the service's, which is the one Imputation expects.
int TBudgetEssai::Service(const QString& type, const QString& code, const QString& libelle, int ordre,
                          const QString& utilisation, const char* credits) {
    const int reference = FixtureComptable::NouvelId();
    f.Inserer(QStringLiteral("SERVICES_REFERENCES"), {{QStringLiteral("SERVICE_REFERENCE_ID"), reference},
                                                      {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
                                                      {QStringLiteral("CODE"), code},
                                                      {QStringLiteral("LIBELLE"), libelle},
                                                      {QStringLiteral("TYPE_SERVICE"), type},
                                                      {QStringLiteral("ORDRE"), ordre}});
    const int service = FixtureComptable::NouvelId();
    f.Inserer(QStringLiteral("SERVICES"), {{QStringLiteral("SERVICE_ID"), service},
                                           {QStringLiteral("SERVICE_REFERENCE_ID"), reference},
                                           {QStringLiteral("UTILISATION"), utilisation},
                                           {QStringLiteral("CREDITS"), Texte(credits)}});
    return service;
}

// Type "G" and use "D" give the code "GD" and the label "Service GD", with order 1 and credits of
// "0". Tests that compare the order of services or their credits need the full overload.
int TBudgetEssai::Service(const QString& type, const QString& utilisation) {
    return Service(type, type + utilisation, QStringLiteral("Service ") + type + utilisation, 1, utilisation,
                   "0");
}

// The id returned goes to Imputation, where 0 stands for no activity.
int TBudgetEssai::Activite(const QString& code) {
    const int id = FixtureComptable::NouvelId();
    f.Inserer(QStringLiteral("ACTIVITES"), {{QStringLiteral("ACTIVITE_ID"), id},
                                            {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
                                            {QStringLiteral("CODE"), code},
                                            {QStringLiteral("LIBELLE"), QStringLiteral("Activité ") + code}});
    return id;
}

// Adds an imputation at each call, even for a service, account and activity already used together;
// only the account is shared between calls.
int TBudgetEssai::Imputation(int service, const QString& numero, int activite, const QVariantMap& montants) {
    // The first use of a number writes its reference account, then the establishment's account on
    // it. Later imputations on that number, from any service, find the id in m_comptes, so two
    // services using "6067" point to the same COMPTE_ID.
    if (!m_comptes.contains(numero)) {
        const int reference = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("COMPTES_REFERENCES"),
                  {{QStringLiteral("COMPTE_REFERENCE_ID"), reference},
                   {QStringLiteral("NUMERO"), numero},
                   {QStringLiteral("LIBELLE"), QStringLiteral("Compte ") + numero}});
        const int compte = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("COMPTES"), {{QStringLiteral("COMPTE_ID"), compte},
                                              {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
                                              {QStringLiteral("COMPTE_REFERENCE_ID"), reference}});
        m_comptes.insert(numero, compte);
    }
    // The caller's amount columns are copied first and the keys inserted after them. As insert
    // replaces an existing entry, an IMPUTATION_ID or SERVICE_ID passed in `montants` would be
    // overwritten. Amount columns that the caller leaves out are not named in the insert at all.
    QVariantMap colonnes = montants;
    const int id = FixtureComptable::NouvelId();
    colonnes.insert(QStringLiteral("IMPUTATION_ID"), id);
    colonnes.insert(QStringLiteral("SERVICE_ID"), service);
    colonnes.insert(QStringLiteral("COMPTE_ID"), m_comptes.value(numero));
    // An invalid QVariant stands for no activity, so that 0 is not written as if it were the id of
    // one.
    colonnes.insert(QStringLiteral("ACTIVITE_ID"), activite == 0 ? QVariant() : QVariant(activite));
    f.Inserer(QStringLiteral("IMPUTATIONS"), colonnes);
    return id;
}

// Starts from the columns the fixture gives for an order in that state, then adds the key and a
// number equal to it. `cle` must be the key column of `table`. The order is inserted before the id
// is returned, so callers can use this call as a value inside their own row and still have the
// order written first. Each call makes a new order: no two documents share one.
int TBudgetEssai::Ordre(const QString& table, const QString& cle, TEtat etat) {
    QVariantMap colonnes = f.Ordre(m_etab, etat);
    const int id = FixtureComptable::NouvelId();
    colonnes[cle] = id;
    colonnes[QStringLiteral("NUMERO")] = id;
    f.Inserer(table, colonnes);
    return id;
}

// ---- Charges ------------------------------------------------------------------------------------------

int TBudgetEssai::Liquidation(int imputation, const char* montant, const char* reimpute,
                              const QVariant& origine, const char* depassement, TEtat mandat) {
    // Stays null for NonEmis: no mandate row is written and the liquidation's MANDAT_ID is empty.
    QVariant mandatId;
    if (mandat != TEtat::NonEmis) {
        mandatId = FixtureComptable::NouvelId();
        // The mandate takes its BORDEREAU_ID from the columns of an issued order even when
        // `mandat` is Rejete. The rejection is carried by the liquidation's REJET_ID below, not by
        // the mandate row.
        f.Inserer(QStringLiteral("MANDATS"), {{QStringLiteral("MANDAT_ID"), mandatId},
                                              {QStringLiteral("BORDEREAU_ID"),
                                               f.Ordre(m_etab, TEtat::Emis)[QStringLiteral("BORDEREAU_ID")]},
                                              {QStringLiteral("NUMERO"), mandatId},
                                              {QStringLiteral("MONTANT"), Texte(montant)}});
    }
    const int id = FixtureComptable::NouvelId();
    f.Inserer(QStringLiteral("LIQUIDATIONS"),
              {{QStringLiteral("LIQUIDATION_ID"), id},
               {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
               {QStringLiteral("MANDAT_ID"), mandatId},
               {QStringLiteral("ORIGINE"), origine},
               {QStringLiteral("REJET_ID"), mandat == TEtat::Rejete
                                                ? f.Ordre(m_etab, TEtat::Rejete)[QStringLiteral("REJET_ID")]
                                                : QVariant()}});
    // `reimpute` only records how much of this line has moved away; the line on the other
    // imputation has to be added with LigneReimputee. For 800 with 300.35 re-imputed, the charges
    // statement is expected to keep 499.65 here. `origine` and `depassement` work together there:
    // with origin "X", a line marked "N" is left out and one marked "O" counts.
    f.Inserer(QStringLiteral("LIQUIDATIONS_IMPUTATIONS"),
              {{QStringLiteral("LIQUIDATION_IMPUTATION_ID"), FixtureComptable::NouvelId()},
               {QStringLiteral("LIQUIDATION_ID"), id},
               {QStringLiteral("IMPUTATION_ID"), imputation},
               {QStringLiteral("MONTANT"), Texte(montant)},
               {QStringLiteral("MONTANT_REIMPUTE"), Texte(reimpute)},
               {QStringLiteral("DEPASSEMENT"), QString::fromLatin1(depassement)}});
    return id;
}

// Adds a second line to an existing liquidation, tied to a re-imputation of its own. The first
// line is not touched, so its `reimpute` must already have been given to Liquidation, normally
// with the same amount. Certificate and rejection are independent of each other and can be
// combined.
void TBudgetEssai::LigneReimputee(int liquidation, int imputation, const char* montant,
                                  bool reimputationRejetee, bool certifiee) {
    // Left null when the re-imputation is not certified, which leaves its certificate column
    // empty.
    QVariant certificat;
    if (certifiee) {
        certificat = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("CERTIFICATS_REIMPUTATION"),
                  {{QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), certificat},
                   {QStringLiteral("NUMERO"), certificat},
                   {QStringLiteral("ETABLISSEMENT_ID"), m_etab}});
    }
    const int reimputation = FixtureComptable::NouvelId();
    // This table names the establishment column ETAB_ID, unlike the certificate above. A rejected
    // re-imputation still gets its line below, with only REJET_ID to tell it apart; in the
    // expected charges, such a line of 50 does not count.
    f.Inserer(
        QStringLiteral("REIMPUTATIONS"),
        {{QStringLiteral("REIMPUTATION_ID"), reimputation},
         {QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), certificat},
         {QStringLiteral("REJET_ID"),
          reimputationRejetee ? f.Ordre(m_etab, TEtat::Rejete)[QStringLiteral("REJET_ID")] : QVariant()},
         {QStringLiteral("ETAB_ID"), m_etab}});
    f.Inserer(QStringLiteral("LIQUIDATIONS_IMPUTATIONS"),
              {{QStringLiteral("LIQUIDATION_IMPUTATION_ID"), FixtureComptable::NouvelId()},
               {QStringLiteral("LIQUIDATION_ID"), liquidation},
               {QStringLiteral("IMPUTATION_ID"), imputation},
               {QStringLiteral("MONTANT"), Texte(montant)},
               {QStringLiteral("REIMPUTATION_ID"), reimputation}});
}

// The order is built while the row's values are being evaluated, so it is in the database before
// the refund that refers to it.
void TBudgetEssai::Reversement(int imputation, const char* montant, TEtat ordre) {
    f.Inserer(QStringLiteral("REVERSEMENTS"),
              {{QStringLiteral("REVERSEMENT_ID"), FixtureComptable::NouvelId()},
               {QStringLiteral("ORDRE_REVERSEMENT_ID"),
                Ordre(QStringLiteral("ORDRES_REVERSEMENT"), QStringLiteral("ORDRE_REVERSEMENT_ID"), ordre)},
               {QStringLiteral("IMPUTATION_ID"), imputation},
               {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
               {QStringLiteral("MONTANT"), Texte(montant)}});
}

// The row has no establishment column: it is tied to m_etab through the reception and the
// imputation.
void TBudgetEssai::MandatExtourne(int imputation, const char* montant) {
    f.Inserer(QStringLiteral("MANDATS_EXTOURNES"),
              {{QStringLiteral("MANDAT_EXTOURNE_ID"), FixtureComptable::NouvelId()},
               {QStringLiteral("RECEPTION_ID"), f.Reception(m_etab)},
               {QStringLiteral("IMPUTATION_ID"), imputation},
               {QStringLiteral("MONTANT"), Texte(montant)}});
}

// ---- Products -----------------------------------------------------------------------------------------

int TBudgetEssai::Recette(int imputation, const char* montant, TEtat ordre, const char* reimpute,
                          const QVariant& origine, const char* depassement, bool extourne) {
    const int saisie = FixtureComptable::NouvelId();
    f.Inserer(QStringLiteral("RECETTES_SAISIES"),
              {{QStringLiteral("RECETTE_SAISIE_ID"), saisie},
               {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
               {QStringLiteral("ORDRE_RECETTES_ID"),
                Ordre(QStringLiteral("ORDRES_RECETTES"), QStringLiteral("ORDRE_RECETTES_ID"), ordre)},
               {QStringLiteral("ORIGINE"), origine},
               {QStringLiteral("MONTANT"), Texte(montant)}});
    // With `extourne`, a reversed receipt of the same imputation and amount is written first,
    // because the line refers to it. Otherwise the line's RECETTE_EXTOURNE_ID stays null.
    QVariant recetteExtournee;
    if (extourne) {
        recetteExtournee = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("RECETTES_EXTOURNES"),
                  {{QStringLiteral("RECETTE_EXTOURNE_ID"), recetteExtournee},
                   {QStringLiteral("RECEPTION_ID"), f.Reception(m_etab)},
                   {QStringLiteral("IMPUTATION_ID"), imputation},
                   {QStringLiteral("MONTANT"), Texte(montant)}});
    }
    // As with charges, `reimpute` has to be matched by a call to RecetteReimputee. A receipt of
    // 400 with 150 re-imputed is expected to count 250 on this imputation and 150 on the other.
    f.Inserer(QStringLiteral("RECETTES_IMPUTATIONS"),
              {{QStringLiteral("RECETTE_IMPUTATION_ID"), FixtureComptable::NouvelId()},
               {QStringLiteral("RECETTE_SAISIE_ID"), saisie},
               {QStringLiteral("IMPUTATION_ID"), imputation},
               {QStringLiteral("MONTANT"), Texte(montant)},
               {QStringLiteral("MONTANT_REIMPUTE"), Texte(reimpute)},
               {QStringLiteral("RECETTE_EXTOURNE_ID"), recetteExtournee},
               {QStringLiteral("DEPASSEMENT"), QString::fromLatin1(depassement)}});
    return saisie;
}

// `recette` is the id returned by Recette. The re-imputation is written without certificate or
// rejection, so this method gives only the plain case.
void TBudgetEssai::RecetteReimputee(int recette, int imputation, const char* montant) {
    const int reimputation = FixtureComptable::NouvelId();
    f.Inserer(QStringLiteral("REIMPUTATIONS"),
              {{QStringLiteral("REIMPUTATION_ID"), reimputation}, {QStringLiteral("ETAB_ID"), m_etab}});
    f.Inserer(QStringLiteral("RECETTES_IMPUTATIONS"),
              {{QStringLiteral("RECETTE_IMPUTATION_ID"), FixtureComptable::NouvelId()},
               {QStringLiteral("RECETTE_SAISIE_ID"), recette},
               {QStringLiteral("IMPUTATION_ID"), imputation},
               {QStringLiteral("MONTANT"), Texte(montant)},
               {QStringLiteral("REIMPUTATION_ID"), reimputation}});
}

// A memo holds its imputation itself and needs no line in RECETTES_IMPUTATIONS. Its id is what
// RectifMemoire takes.
int TBudgetEssai::Memoire(int imputation, const char* montant, TEtat ordre) {
    const int id = FixtureComptable::NouvelId();
    f.Inserer(QStringLiteral("MEMOIRES"),
              {{QStringLiteral("MEMOIRE_ID"), id},
               {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
               {QStringLiteral("ORDRE_RECETTES_ID"),
                Ordre(QStringLiteral("ORDRES_RECETTES"), QStringLiteral("ORDRE_RECETTES_ID"), ordre)},
               {QStringLiteral("IMPUTATION_ID"), imputation},
               {QStringLiteral("MONTANT"), Texte(montant)}});
    return id;
}

// The imputation is not passed, since it is that of the memo. The amount is given as positive in
// both cases and the kind of order decides its side: on a memo of 600, a rectification of 40 adds
// to the receipts, while one of 25 with `annulation` is expected among the cancellations.
void TBudgetEssai::RectifMemoire(int memoire, const char* montant, bool annulation, TEtat ordre) {
    // The same name serves as the key of the order's table and as the column of RECTIFS_MEMOIRE
    // that refers to it. Only that column is set, so a rectification is never on both kinds of
    // order.
    const QString colonne =
        annulation ? QStringLiteral("ORDRE_ANNUL_RECETTE_ID") : QStringLiteral("ORDRE_RECETTES_ID");
    const int id = annulation ? Ordre(QStringLiteral("ORDRES_ANNUL_RECETTES"), colonne, ordre)
                              : Ordre(QStringLiteral("ORDRES_RECETTES"), colonne, ordre);
    f.Inserer(QStringLiteral("RECTIFS_MEMOIRE"),
              {{QStringLiteral("RECTIF_MEMOIRE_ID"), FixtureComptable::NouvelId()},
               {QStringLiteral("MEMOIRE_ID"), memoire},
               {colonne, id},
               {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
               {QStringLiteral("MONTANT"), Texte(montant)}});
}

int TBudgetEssai::Facture(int imputation, const char* montant, TEtat ordre) {
    const int facture = FixtureComptable::NouvelId();
    f.Inserer(QStringLiteral("FACTURES_EXT"),
              {{QStringLiteral("FACTURE_EXT_ID"), facture},
               {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
               {QStringLiteral("ORDRE_RECETTES_ID"),
                Ordre(QStringLiteral("ORDRES_RECETTES"), QStringLiteral("ORDRE_RECETTES_ID"), ordre)},
               {QStringLiteral("MONTANT"), Texte(montant)}});
    // Invoice lines share RECETTES_IMPUTATIONS with receipts and fill FACTURE_EXT_ID where a
    // receipt's line fills RECETTE_SAISIE_ID. The line's id is returned rather than the invoice's,
    // because Avoir attaches the credit note to the line.
    const int ligne = FixtureComptable::NouvelId();
    f.Inserer(QStringLiteral("RECETTES_IMPUTATIONS"), {{QStringLiteral("RECETTE_IMPUTATION_ID"), ligne},
                                                       {QStringLiteral("FACTURE_EXT_ID"), facture},
                                                       {QStringLiteral("IMPUTATION_ID"), imputation},
                                                       {QStringLiteral("MONTANT"), Texte(montant)}});
    return ligne;
}

// The establishment and the imputation are reached through the invoice line, so `ligneFacture`
// must be the id returned by Facture.
void TBudgetEssai::Avoir(int ligneFacture, const char* montant, TEtat ordre) {
    f.Inserer(QStringLiteral("AVOIRS_EXT"), {{QStringLiteral("AVOIR_EXT_ID"), FixtureComptable::NouvelId()},
                                             {QStringLiteral("RECETTE_IMPUTATION_ID"), ligneFacture},
                                             {QStringLiteral("ORDRE_ANNUL_RECETTE_ID"),
                                              Ordre(QStringLiteral("ORDRES_ANNUL_RECETTES"),
                                                    QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), ordre)},
                                             {QStringLiteral("MONTANT"), Texte(montant)}});
}

// Bears on the imputation as a whole and names no receipt. It adds to any credit note: a note of
// 500 and a cancellation of 500 on an invoice of 12000 are expected to give 1000 cancelled and
// 11000 net.
void TBudgetEssai::AnnulationRecette(int imputation, const char* montant, TEtat ordre) {
    f.Inserer(
        QStringLiteral("ANNULS_RECETTES_SAISIES"),
        {{QStringLiteral("ANNUL_RECETTE_SAISIE_ID"), FixtureComptable::NouvelId()},
         {QStringLiteral("ORDRE_ANNUL_RECETTE_ID"),
          Ordre(QStringLiteral("ORDRES_ANNUL_RECETTES"), QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), ordre)},
         {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
         {QStringLiteral("IMPUTATION_ID"), imputation},
         {QStringLiteral("MONTANT"), Texte(montant)}});
}

// ---- The ledger's side --------------------------------------------------------------------------------

void TBudgetEssai::OperationBudgetaire(const QString& code, const QString& numero, const char* montant,
                                       const QVariant& compteLiaison) {
    // The account is written as its number and not as a COMPTE_ID, so it needs no earlier
    // Imputation and m_comptes is not consulted. Nothing links the row to the documents above; a
    // test that wants the two sides to agree must pass matching amounts.
    f.Inserer(QStringLiteral("OPERATIONS_BUDGETAIRES"),
              {{QStringLiteral("OPERATION_BUDGETAIRE_ID"), FixtureComptable::NouvelId()},
               {QStringLiteral("ETSNUM"), m_etab},
               {QStringLiteral("ECRCOD"), code},
               {QStringLiteral("NCMPTE"), numero},
               {QStringLiteral("MONTANT"), Texte(montant)},
               {QStringLiteral("COMPTE_LIAISON_ID"), compteLiaison}});
}
