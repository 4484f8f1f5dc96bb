/*
 * Sets up accounts, movements, services with a chosen result and proposed closing entries, then
 * reads proposals and recorded entries back as short texts. Both kinds are read through the same
 * Lignes() and Dates() helpers, so a test can compare them with written lists. Each establishment
 * gets its Ordanel on construction, and the proposals hang on that Ordanel while the closing
 * entries hang on the establishment itself.
 */
#include "Solde67Essai.h"

#include "ModeleModule.h"
#include "UGlobals.h"

#include <gtest/gtest.h>

#include <QSqlRecord>

namespace {

// A NULL side reads "-", which keeps it distinct from an amount of zero.
QString Cote(const QVariant& valeur) {
    return valeur.isNull() ? QStringLiteral("-") : Montant::depuisSql(valeur).versTexte(2);
}

QStringList Lignes(const QString& sql, const TParametresSql& parametres) {
    QStringList lues;
    const auto requete = TdmModeleModule::OuvrirRequete(sql, parametres);
    while (requete && requete->next())
        lues << QStringLiteral("%1.%2 %3 %4 %5")
                    .arg(requete->value(0).toString(), requete->value(1).toString(),
                         requete->value(2).toString(), Cote(requete->value(3)), Cote(requete->value(4)));
    return lues;
}

// Takes as many date columns as the query selects, joined by a space. A NULL date becomes an empty
// text, so a missing second date leaves "2016-12-31 " with its trailing space.
QStringList Dates(const QString& sql, const TParametresSql& parametres) {
    QStringList lus;
    const auto requete = TdmModeleModule::OuvrirRequete(sql, parametres);
    while (requete && requete->next()) {
        QStringList colonnes;
        for (int i = 0; i < requete->record().count(); ++i)
            colonnes << requete->value(i).toDate().toString(Qt::ISODate);
        lus << colonnes.join(u' ');
    }
    return lus;
}

} // namespace

// The working date is the day that Propositions() also writes on its entries.
void EssaiSolde67::SetUp() {
    TestAvecBase::SetUp();
    DateTravail = QDate(2016, 12, 31);
}

// A test stopped halfway may leave a transaction open; it is rolled back here so that its writes
// do not reach the next test.
void EssaiSolde67::TearDown() {
    if (dmMain && dmMain->EnTransaction())
        dmMain->RollbackTrans();
    EtablissementCourant = nullptr;
}

// Decoded as UTF-8, so accented literals can be compared with the texts read.
QStringList Textes(std::initializer_list<const char*> textes) {
    QStringList liste;
    for (const char* texte : textes)
        liste << QString::fromUtf8(texte);
    return liste;
}

// The base class is built first, which makes Id() usable for creating the Ordanel.
EtablissementSolde67::EtablissementSolde67(FixtureComptable& f)
    : EtablissementEssai(f), m_f(f), m_ordanel(f.CreerOrdanel(Id())) {}

// The constructor creates neither account itself, so a test that needs them calls this.
void EtablissementSolde67::ComptesResultat() {
    Compte(QStringLiteral("120"), {QStringLiteral("EXCED")});
    Compte(QStringLiteral("129"), {QStringLiteral("DEFIC")});
}

// Each pair makes its own balanced entry against account 4111, with the sign choosing the side.
// {"7067", "-100"} credits 7067 with 100 and debits 4111 with 100; a positive amount does the
// reverse.
void EtablissementSolde67::Mouvements(std::initializer_list<std::pair<const char*, const char*>> comptes) {
    Montant contrepartie;
    for (const auto& [numero, montant] : comptes) {
        const Montant m = M(montant);
        contrepartie -= m;
        const int compte = Compte(QString::fromLatin1(numero));
        if (m.estNegatif())
            Ecriture(QStringLiteral("OD"),
                     {{compte, Montant(), -m}, {Compte(QStringLiteral("4111")), -m, Montant()}});
        else
            Ecriture(QStringLiteral("OD"),
                     {{compte, m, Montant()}, {Compte(QStringLiteral("4111")), Montant(), m}});
    }
}

// Gives the service its result through a single document on account 7067: a mandate when negative,
// a receipts order when positive, none when zero. The service id is returned in all three cases.
int EtablissementSolde67::Service(const QString& type, const QString& code, int ordre, const char* resultat) {
    const int service = m_f.Service(Id(), type, QStringLiteral("R"));
    // The code and the order belong to the reference row, not to the service, so they are changed
    // through the service's reference id. Any other service pointing at that reference would
    // change with it.
    m_f.Executer(
        QStringLiteral("UPDATE SERVICES_REFERENCES SET CODE = :C, ORDRE = :O WHERE SERVICE_REFERENCE_ID ="
                       " (SELECT SERVICE_REFERENCE_ID FROM SERVICES WHERE SERVICE_ID = :S)"),
        {{QStringLiteral("C"), code}, {QStringLiteral("O"), ordre}, {QStringLiteral("S"), service}});
    const int imputation = m_f.Imputation(Id(), service, QStringLiteral("7067"));
    const Montant montant = M(resultat);
    // The sign only chooses the kind of document; amounts are stored positive. A result of "-30"
    // gives a mandate of 30 and a liquidation imputed for 30, with nothing re-imputed.
    if (montant.estNegatif()) {
        const int mandat = FixtureComptable::NouvelId();
        m_f.Inserer(
            QStringLiteral("MANDATS"),
            {{QStringLiteral("MANDAT_ID"), mandat},
             {QStringLiteral("BORDEREAU_ID"),
              m_f.Ordre(Id(), FixtureComptable::TEtatOrdre::Emis).value(QStringLiteral("BORDEREAU_ID"))},
             {QStringLiteral("NUMERO"), mandat},
             {QStringLiteral("MONTANT"), (-montant).versSql()}});
        // The rows go from parent to child: the liquidation names the mandate, then its imputation
        // names the liquidation and carries the amount.
        const int liquidation = FixtureComptable::NouvelId();
        m_f.Inserer(QStringLiteral("LIQUIDATIONS"), {{QStringLiteral("LIQUIDATION_ID"), liquidation},
                                                     {QStringLiteral("ETABLISSEMENT_ID"), Id()},
                                                     {QStringLiteral("MANDAT_ID"), mandat}});
        m_f.Inserer(QStringLiteral("LIQUIDATIONS_IMPUTATIONS"),
                    {{QStringLiteral("LIQUIDATION_IMPUTATION_ID"), FixtureComptable::NouvelId()},
                     {QStringLiteral("LIQUIDATION_ID"), liquidation},
                     {QStringLiteral("IMPUTATION_ID"), imputation},
                     {QStringLiteral("MONTANT"), (-montant).versSql()},
                     {QStringLiteral("MONTANT_REIMPUTE"), QStringLiteral("0")}});
    } else if (!montant.estNul()) {
        // Here the columns given by Ordre() are all kept, completed with the id and the number,
        // whereas the mandate takes only the BORDEREAU_ID from them.
        const int ordreRecettes = FixtureComptable::NouvelId();
        QVariantMap colonnes = m_f.Ordre(Id(), FixtureComptable::TEtatOrdre::Emis);
        colonnes.insert(QStringLiteral("ORDRE_RECETTES_ID"), ordreRecettes);
        colonnes.insert(QStringLiteral("NUMERO"), ordreRecettes);
        m_f.Inserer(QStringLiteral("ORDRES_RECETTES"), colonnes);
        // The amount is written twice, on the receipt entered and on its imputation, and the two
        // must agree.
        const int saisie = FixtureComptable::NouvelId();
        m_f.Inserer(QStringLiteral("RECETTES_SAISIES"), {{QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                                                         {QStringLiteral("ETABLISSEMENT_ID"), Id()},
                                                         {QStringLiteral("ORDRE_RECETTES_ID"), ordreRecettes},
                                                         {QStringLiteral("MONTANT"), montant.versSql()}});
        m_f.Inserer(QStringLiteral("RECETTES_IMPUTATIONS"),
                    {{QStringLiteral("RECETTE_IMPUTATION_ID"), FixtureComptable::NouvelId()},
                     {QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                     {QStringLiteral("IMPUTATION_ID"), imputation},
                     {QStringLiteral("MONTANT"), montant.versSql()},
                     {QStringLiteral("MONTANT_REIMPUTE"), QStringLiteral("0")}});
    }
    return service;
}

// Writes one proposed entry and its lines directly, without checking that debits equal credits.
// PropositionsLues() only finds the lines whose reference is "Solde du compte".
void EtablissementSolde67::Propositions(int numero, std::initializer_list<FixtureComptable::Ligne> lignes,
                                        const QString& reference) {
    const int ecriture = FixtureComptable::NouvelId();
    m_f.Inserer(QStringLiteral("ECRITURES_SOLDES"), {{QStringLiteral("ECRITURE_SOLDE_ID"), ecriture},
                                                     {QStringLiteral("ORDANEL_ID"), m_ordanel},
                                                     {QStringLiteral("NUMERO"), numero},
                                                     {QStringLiteral("DATE_ECRITURE"), QDate(2016, 12, 31)}});
    // Lines are numbered from 1 in the order given. A zero side is stored as NULL, which Cote()
    // reads back as "-".
    int numeroLigne = 0;
    for (const FixtureComptable::Ligne& ligne : lignes)
        m_f.Inserer(
            QStringLiteral("LIGNES_ECRITURES_SOLDES"),
            {{QStringLiteral("LIGNE_ECRITURE_SOLDE_ID"), FixtureComptable::NouvelId()},
             {QStringLiteral("ECRITURE_SOLDE_ID"), ecriture},
             {QStringLiteral("COMPTE_CG_ID"), ligne.Compte},
             {QStringLiteral("NUMERO_LIGNE"), ++numeroLigne},
             {QStringLiteral("REFERENCE"), reference},
             {QStringLiteral("DEBIT"), ligne.Debit.estNul() ? QVariant() : ligne.Debit.versSql()},
             {QStringLiteral("CREDIT"), ligne.Credit.estNul() ? QVariant() : ligne.Credit.versSql()}});
}

// Parameter names carry their colon for these queries, unlike those passed to the fixture's
// Executer().
QStringList PropositionsLues(int ordanel) {
    return Lignes(
        QStringLiteral("SELECT ES.NUMERO, LES.NUMERO_LIGNE, CCG.NUMERO, LES.DEBIT, LES.CREDIT"
                       " FROM ECRITURES_SOLDES ES"
                       " JOIN LIGNES_ECRITURES_SOLDES LES ON LES.ECRITURE_SOLDE_ID = ES.ECRITURE_SOLDE_ID"
                       " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = LES.COMPTE_CG_ID"
                       " WHERE ES.ORDANEL_ID = :O AND LES.REFERENCE = 'Solde du compte'"
                       " ORDER BY ES.NUMERO, LES.NUMERO_LIGNE"),
        {{QStringLiteral(":O"), ordanel}});
}

// Closing entries are the ones of origin VZ. The columns come in the same order as in
// PropositionsLues(), so the two lists are equal when numbers, accounts and amounts all agree.
QStringList EcrituresClotureLues(const QString& etablissement) {
    return Lignes(
        QStringLiteral("SELECT ECR.NUMERO_ECRITURE, LEC.NUMERO_LIGNE, CCG.NUMERO, LEC.DEBIT, LEC.CREDIT"
                       " FROM ECRITURES ECR JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
                       " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = LEC.COMPTE_CG_ID"
                       " WHERE ECR.ETABLISSEMENT_ID = :E AND ECR.ORIGINE = 'VZ'"
                       " AND LEC.REFERENCE = 'Solde du compte'"
                       " ORDER BY ECR.NUMERO_ECRITURE, LEC.NUMERO_LIGNE"),
        {{QStringLiteral(":E"), etablissement}});
}

// One date per proposed entry, read without its lines, so their reference plays no part here.
QStringList DatesPropositions(int ordanel) {
    return Dates(
        QStringLiteral("SELECT DATE_ECRITURE FROM ECRITURES_SOLDES WHERE ORDANEL_ID = :O ORDER BY NUMERO"),
        {{QStringLiteral(":O"), ordanel}});
}

// Each text holds the entry date, then the validation date, in the order of the entry numbers.
QStringList DatesEcrituresCloture(const QString& etablissement) {
    return Dates(QStringLiteral("SELECT DATE_SAISIE, DATE_VALIDATION FROM ECRITURES"
                                " WHERE ETABLISSEMENT_ID = :E AND ORIGINE = 'VZ' ORDER BY NUMERO_ECRITURE"),
                 {{QStringLiteral(":E"), etablissement}});
}
