/*
 * Builds accounting data for tests by inserting rows directly as the database administrator, then
 * makes an establishment current for the code under test. The creating methods draw a fresh id,
 * pass their columns to Inserer(), which writes the statement, and Executer() binds and runs it;
 * the id returned goes into the next call, as from service to imputation. Parent rows therefore
 * have to be created first. Entrer() comes after the establishment's row exists, because it loads
 * that row and sets the global pointers. The destructor clears those pointers but deletes no rows
 * itself.
 */
#include "FixtureComptable.h"

#include "TestDatabase.h"
#include "UGlobals.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

// Turns a literal into an amount. Text that cannot be read fails the test, but a default amount is
// returned so that the expression using it can still be evaluated.
Montant M(const char* texte) {
    const auto montant = Montant::depuisTexte(QString::fromLatin1(texte));
    EXPECT_TRUE(montant.has_value()) << texte;
    return montant.value_or(Montant());
}

FixtureComptable::FixtureComptable() {
    m_session = m_installation.OuvrirSession();
}

FixtureComptable::~FixtureComptable() {
    // The globals are cleared before the objects they point to are freed, so neither is left
    // pointing at a destroyed object. The session goes after the list and the establishment, and
    // the fixture's own connections go last.
    EtablissementCourant = nullptr;
    ListeEtablissements = nullptr;
    m_liste.reset();
    m_etablissement.reset();
    m_session.reset();
    for (const QString& nom : QSqlDatabase::connectionNames())
        if (nom.startsWith(QLatin1String("fixture-")))
            TestDatabase::fermer(nom);
}

// Each database gets one connection, such as "fixture-kelm2016", which later calls find again by
// name. The prefix is also how the destructor recognises the connections it has to close.
QSqlDatabase FixtureComptable::Base(const QString& base) {
    return TestDatabase::administrateur(QStringLiteral("fixture-") + base, base);
}

// One counter serves all the tables and lasts as long as the process: the first id is 9000001, and
// no two tests of the same run get the same one. A child process starts again from 9000001.
int FixtureComptable::NouvelId() {
    static int dernier = 9000000;
    return ++dernier;
}

// The number is padded with zeros to seven digits, so the first identifier is T0000001, eight
// characters long.
QString FixtureComptable::NouvelEtablissement() {
    static int dernier = 0;
    return QStringLiteral("T%1").arg(++dernier, 7, 10, QLatin1Char('0'));
}

// Column names double as placeholder names: columns A and B of table T give INSERT INTO T (A, B)
// VALUES (:A, :B). The map iterates in the same sorted order as keys(), which keeps columns and
// placeholders lined up. Table and column names go into the text as they are; only values are
// bound.
void FixtureComptable::Inserer(const QString& table, const QVariantMap& colonnes, const QString& base) {
    QStringList marques;
    for (auto it = colonnes.cbegin(); it != colonnes.cend(); ++it)
        marques << QLatin1Char(':') + it.key();
    Executer(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, colonnes.keys().join(QStringLiteral(", ")), marques.join(QStringLiteral(", "))),
             colonnes, base);
}

void FixtureComptable::Executer(const QString& sql, const QVariantMap& valeurs, const QString& base) {
    QSqlQuery requete(Base(base));
    // A failed ASSERT leaves only this function. The method that called it carries on and still
    // returns its id, with the test already marked as failed.
    ASSERT_TRUE(requete.prepare(sql))
        << requete.lastError().text().toStdString() << " : " << sql.toStdString();
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it) {
        const QVariant& valeur = it.value();
        // QtSql has no binding for the Montant type, so an amount is replaced by its SQL form;
        // every other value is bound unchanged.
        requete.bindValue(QLatin1Char(':') + it.key(), valeur.metaType() == QMetaType::fromType<Montant>()
                                                           ? valeur.value<Montant>().versSql()
                                                           : valeur);
    }
    ASSERT_TRUE(requete.exec()) << requete.lastError().text().toStdString() << " : " << sql.toStdString();
}

QVariant FixtureComptable::Valeur(const QString& sql, const QVariantMap& valeurs, const QString& base) {
    QSqlQuery requete(Base(base));
    // High precision has decimal numbers fetched as text, so amounts keep their exact digits
    // instead of passing through a double. It must be set before the query runs.
    requete.setNumericalPrecisionPolicy(QSql::HighPrecision);
    EXPECT_TRUE(requete.prepare(sql)) << requete.lastError().text().toStdString();
    // Values are bound as they come, without the conversion Executer() makes, so a caller passes
    // an amount already turned into its SQL form.
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
        requete.bindValue(QLatin1Char(':') + it.key(), it.value());
    EXPECT_TRUE(requete.exec()) << requete.lastError().text().toStdString();
    // The result is null both when no row matches and when the first column of the row is NULL.
    return requete.next() ? requete.value(0) : QVariant();
}

void FixtureComptable::Etablissement(const QString& id, const QString& agence, int typeStructure,
                                     const QString& comptaBud) {
    Inserer(QStringLiteral("ETABLISSEMENTS"),
            {{QStringLiteral("ETABLISSEMENT_ID"), id},
             {QStringLiteral("AGENCE_ID"), agence},
             {QStringLiteral("PATRONYME"), QStringLiteral("Établissement ") + id},
             {QStringLiteral("CODE_POSTAL"), QStringLiteral("69000")},
             {QStringLiteral("VILLE"), QStringLiteral("Lyon")},
             {QStringLiteral("COMPTA_BUD"), comptaBud},
             {QStringLiteral("TYPE_STRUCTURE"), typeStructure}});
}

// Creates a reference account along with one row for each function and each authorisation given;
// empty lists add none. The id is appended to the number, so "411" with id 9000005 is stored as
// "411-9000005" and two calls with the same number stay distinct. NumeroReference() reads back the
// number really stored.
int FixtureComptable::CompteReference(const QString& numero, const QStringList& fonctions,
                                      const QStringList& autorisations) {
    const int id = NouvelId();
    Inserer(QStringLiteral("COMPTES_REFERENCES_PLAN"),
            {{QStringLiteral("COMPTE_REFERENCE_ID"), id},
             {QStringLiteral("NUMERO"), numero + QStringLiteral("-%1").arg(id)},
             {QStringLiteral("LIBELLE"), QStringLiteral("Compte ") + numero}});
    for (const QString& fonction : fonctions)
        Inserer(QStringLiteral("FONCTION_COMPTE"),
                {{QStringLiteral("COMPTE_REFERENCE_ID"), id}, {QStringLiteral("FONCTION_ID"), fonction}});
    for (const QString& autorisation : autorisations)
        Inserer(QStringLiteral("AUTORISE_COMPTE"), {{QStringLiteral("COMPTE_REFERENCE_ID"), id},
                                                    {QStringLiteral("AUTORISATION_ID"), autorisation}});
    return id;
}

QString FixtureComptable::NumeroReference(int reference) {
    return Valeur(
               QStringLiteral("SELECT NUMERO FROM COMPTES_REFERENCES_PLAN WHERE COMPTE_REFERENCE_ID = :ID"),
               {{QStringLiteral("ID"), reference}})
        .toString();
}

// The class is the first character of the number, "4" for "411". The reference is an id such as
// CompteReference() returns, and here the number is stored without any suffix.
int FixtureComptable::Compte(const QString& etablissement, const QString& numero, int reference,
                             bool subdivision) {
    const int id = NouvelId();
    Inserer(QStringLiteral("COMPTES_CG"),
            {{QStringLiteral("COMPTE_CG_ID"), id},
             {QStringLiteral("ETABLISSEMENT_ID"), etablissement},
             {QStringLiteral("NUMERO"), numero},
             {QStringLiteral("LIBELLE"), QStringLiteral("Compte ") + numero},
             {QStringLiteral("CLASSE"), numero.left(1)},
             {QStringLiteral("SUBDIVISION"), subdivision ? QStringLiteral("O") : QStringLiteral("N")},
             {QStringLiteral("COMPTE_REFERENCE_ID"), reference}});
    return id;
}

int FixtureComptable::Ecriture(const QString& etablissement, const QVariant& origine,
                               std::initializer_list<Ligne> lignes, const QString& valeurs, int numero) {
    const int id = NouvelId();
    Inserer(QStringLiteral("ECRITURES"), {{QStringLiteral("ECRITURE_ID"), id},
                                          {QStringLiteral("ETABLISSEMENT_ID"), etablissement},
                                          {QStringLiteral("VALEURS"), valeurs},
                                          {QStringLiteral("NUMERO_ECRITURE"), numero},
                                          {QStringLiteral("ORIGINE"), origine}});
    int numeroLigne = 0;
    // Lines are numbered from 1 in the order given. Nothing compares total debit with total
    // credit, so a test can also build an entry that does not balance.
    for (const Ligne& ligne : lignes)
        Inserer(QStringLiteral("LIGNES_ECRITURES"), {{QStringLiteral("LIGNE_ECRITURE_ID"), NouvelId()},
                                                     {QStringLiteral("ECRITURE_ID"), id},
                                                     {QStringLiteral("COMPTE_CG_ID"), ligne.Compte},
                                                     {QStringLiteral("NUMERO_LIGNE"), ++numeroLigne},
                                                     {QStringLiteral("DEBIT"), ligne.Debit.versSql()},
                                                     {QStringLiteral("CREDIT"), ligne.Credit.versSql()}});
    return id;
}

// Inserts the reference service first, then the service that points to it. The id returned is that
// of the service, which is what Imputation() expects, not that of the reference.
int FixtureComptable::Service(const QString& etablissement, const QString& typeService,
                              const QString& utilisation, const QString& base) {
    const int reference = NouvelId();
    Inserer(QStringLiteral("SERVICES_REFERENCES"),
            {{QStringLiteral("SERVICE_REFERENCE_ID"), reference},
             {QStringLiteral("ETABLISSEMENT_ID"), etablissement},
             {QStringLiteral("CODE"), QStringLiteral("S%1").arg(reference)},
             {QStringLiteral("LIBELLE"), QStringLiteral("Service d'essai")},
             {QStringLiteral("TYPE_SERVICE"), typeService}},
            base);
    const int service = NouvelId();
    Inserer(QStringLiteral("SERVICES"),
            {{QStringLiteral("SERVICE_ID"), service},
             {QStringLiteral("SERVICE_REFERENCE_ID"), reference},
             {QStringLiteral("UTILISATION"), utilisation}},
            base);
    return service;
}

int FixtureComptable::Imputation(const QString& etablissement, int service, const QString& numero,
                                 const QString& base) {
    QVariant reference =
        Valeur(QStringLiteral("SELECT COMPTE_REFERENCE_ID FROM COMPTES_REFERENCES WHERE NUMERO = :N"),
               {{QStringLiteral("N"), numero}}, base);
    // A reference account is shared by number within one database and created only when the lookup
    // finds none. The account and the imputation are new each time: two calls with the same number
    // give one reference, two accounts and two imputations.
    if (reference.isNull()) {
        reference = NouvelId();
        Inserer(QStringLiteral("COMPTES_REFERENCES"),
                {{QStringLiteral("COMPTE_REFERENCE_ID"), reference},
                 {QStringLiteral("NUMERO"), numero},
                 {QStringLiteral("LIBELLE"), QStringLiteral("Compte ") + numero}},
                base);
    }
    const int compte = NouvelId();
    Inserer(QStringLiteral("COMPTES"),
            {{QStringLiteral("COMPTE_ID"), compte},
             {QStringLiteral("ETABLISSEMENT_ID"), etablissement},
             {QStringLiteral("COMPTE_REFERENCE_ID"), reference}},
            base);
    const int imputation = NouvelId();
    Inserer(QStringLiteral("IMPUTATIONS"),
            {{QStringLiteral("IMPUTATION_ID"), imputation},
             {QStringLiteral("SERVICE_ID"), service},
             {QStringLiteral("COMPTE_ID"), compte}},
            base);
    return imputation;
}

// Prepares the two columns that express the state of an order, for the caller to merge into the
// row it inserts. NonEmis leaves both NULL and inserts nothing, Rejete fills both, and any other
// state fills only BORDEREAU_ID.
QVariantMap FixtureComptable::Ordre(const QString& etablissement, TEtatOrdre etat, const QString& base) {
    QVariantMap ordre{{QStringLiteral("BORDEREAU_ID"), QVariant()}, {QStringLiteral("REJET_ID"), QVariant()}};
    if (etat == TEtatOrdre::NonEmis)
        return ordre;
    const int bordereau = NouvelId();
    Inserer(QStringLiteral("BORDEREAUX"),
            {{QStringLiteral("BORDEREAU_ID"), bordereau},
             {QStringLiteral("NUMERO"), bordereau},
             {QStringLiteral("ETABLISSEMENT_ID"), etablissement},
             {QStringLiteral("ORIGINE"), QStringLiteral("XX")}},
            base);
    ordre[QStringLiteral("BORDEREAU_ID")] = bordereau;
    if (etat == TEtatOrdre::Rejete) {
        const int rejet = NouvelId();
        // Reception() runs while the columns are being put together, so its row is in place before
        // the rejection that refers to it.
        Inserer(QStringLiteral("REJETS"),
                {{QStringLiteral("REJET_ID"), rejet},
                 {QStringLiteral("RECEPTION_ID"), Reception(etablissement, base)}},
                base);
        ordre[QStringLiteral("REJET_ID")] = rejet;
    }
    return ordre;
}

int FixtureComptable::Reception(const QString& etablissement, const QString& base) {
    const int id = NouvelId();
    Inserer(QStringLiteral("RECEPTIONS"),
            {{QStringLiteral("RECEPTION_ID"), id}, {QStringLiteral("ETABLISSEMENT_ID"), etablissement}},
            base);
    return id;
}

void FixtureComptable::Entrer(const QString& etablissement) {
    // The list is built on the first call only and kept until the destructor, so establishments a
    // test needs in it should be inserted before that call. The current establishment is loaded
    // anew each time.
    if (!m_liste) {
        m_liste = std::make_unique<TEtablissements>();
        m_liste->SelEtablissements();
        ListeEtablissements = m_liste.get();
    }
    m_etablissement = std::make_unique<TEtablissement>();
    m_etablissement->Charger(etablissement);
    // The id read back is compared with the one requested, so a failed load stops here, before the
    // global is set to the new object.
    ASSERT_EQ(m_etablissement->Id, etablissement) << "establishment not loaded";
    EtablissementCourant = m_etablissement.get();
}

int FixtureComptable::CreerOrdanel(const QString& etablissement) {
    const int id = NouvelId();
    Inserer(QStringLiteral("ORDANELS"),
            {{QStringLiteral("ORDANEL_ID"), id}, {QStringLiteral("ETABLISSEMENT_ID"), etablissement}});
    // Copies every row of PIECES_TAVO into EDITES_PIECES for the new id, with its default count
    // and 'N' in EDITEE. An empty PIECES_TAVO adds no rows and raises no error.
    Executer(QStringLiteral("INSERT INTO EDITES_PIECES (ORDANEL_ID, PIECE_TAVO_ID, NB_PJ, EDITEE)"
                            " SELECT :ORDANEL, PIECE_TAVO_ID, NB_PJ_DEFAUT, 'N' FROM PIECES_TAVO"),
             {{QStringLiteral("ORDANEL"), id}});
    return id;
}
