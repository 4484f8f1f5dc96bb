/*
 * Sets up, outside the application's own start, the state its code expects: an open named
 * connection, the central module, and the globals ListeEtablissements and EtablissementCourant.
 * Those globals are plain pointers to objects that the session owns, so they are valid only while
 * it lives. Callers test Ouverte() first, because the module and the list stay null when the
 * connection fails, and then enter an establishment before running code that relies on the current
 * one.
 */
#include "SessionBench.h"

#include "ModeleModule.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

// The key under which Qt registers the main connection; the imported budget database uses it with
// "_Lurv" appended.
const QString NomConnexion = QStringLiteral("MyConnection");

// The numeric address makes the MySQL client use TCP, where "localhost" would select the socket.
// High precision has decimals delivered as text, so amounts do not pass through a double.
bool Ouvrir(const QString& nom, const QString& base, const QString& utilisateur) {
    QSqlDatabase connexion = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nom);
    connexion.setHostName(QStringLiteral("127.0.0.1"));
    connexion.setPort(qEnvironmentVariableIntValue("ORDANEL_TEST_DB_PORT"));
    connexion.setDatabaseName(base);
    connexion.setUserName(utilisateur);
    connexion.setPassword(qEnvironmentVariable("ORDANEL_TEST_DB_PASSWORD"));
    connexion.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!connexion.open()) {
        std::fprintf(stderr, "connexion impossible (%s) : %s\n", qPrintable(base),
                     qPrintable(connexion.lastError().text()));
        return false;
    }
    // Holds for this server session only, so each new opening has to ask for it again.
    QSqlQuery(connexion).exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    return true;
}

} // namespace

TSessionBench::TSessionBench() {
    if (qEnvironmentVariableIsEmpty("ORDANEL_TEST_DB_PORT")) {
        std::fprintf(stderr, "aucun serveur d'essai : source DIR/env.sh (bench/README.md)\n");
        return;
    }
    if (!Ouvrir(NomConnexion, QStringLiteral("kelm2016"), qEnvironmentVariable("ORDANEL_TEST_DB_USER")))
        return;
    m_main = std::make_unique<TdmMain>(nullptr, NomConnexion);
    m_liste = std::make_unique<TEtablissements>();
    m_liste->SelEtablissements();
    ListeEtablissements = m_liste.get();
    // Set last: true means that the connection, the module and the list all exist.
    m_ouverte = true;
}

// The globals are cleared before the objects they point to go, and the module, built first, goes
// last.
TSessionBench::~TSessionBench() {
    EtablissementCourant = nullptr;
    ListeEtablissements = nullptr;
    m_etablissement.reset();
    m_liste.reset();
    m_main.reset();
}

// The false argument returns the connection without trying to open it.
QSqlDatabase TSessionBench::Connexion() const {
    return QSqlDatabase::database(NomConnexion, false);
}

void TSessionBench::ChargerConstantes() {
    m_main->ChargerConstantes();
    m_main->InitFormatDate();
}

// The former establishment is destroyed here, so pointers kept to it do not outlive this call.
void TSessionBench::Entrer(const QString& etablissement) {
    m_etablissement = std::make_unique<TEtablissement>();
    m_etablissement->Charger(etablissement);
    EtablissementCourant = m_etablissement.get();
    const QString lurv = NomConnexion + QStringLiteral("_Lurv");
    if (QSqlDatabase::contains(lurv)) {
        // The connection of the establishment entered before goes even if the new one needs none.
        // The handle is a temporary, gone by the next statement, because removeDatabase wants no
        // handle left in use.
        QSqlDatabase::database(lurv, false).close();
        QSqlDatabase::removeDatabase(lurv);
    }
    if (m_etablissement->ComptaBud == QLatin1Char('N')) {
        // For an id "0ABC" the database is lurvtavo16a0abc and the user LURV16A0ABC.
        const QString suffixe = QStringLiteral("16a") + etablissement.toLower();
        Ouvrir(lurv, QStringLiteral("lurvtavo") + suffixe, (QStringLiteral("LURV") + suffixe).toUpper());
    }
}

QStringList TSessionBench::Etablissements() const {
    QStringList etablissements;
    for (int i = 0; i < m_liste->Count(); ++i)
        etablissements << m_liste->Items(i)->Id;
    return etablissements;
}

// Empty when there are no ledger lines; an establishment without any cannot come out, as the joins
// are inner.
QString TSessionBench::PlusGrand() const {
    QSqlQuery requete(Connexion());
    requete.exec(QStringLiteral("SELECT CCG.ETABLISSEMENT_ID FROM LIGNES_ECRITURES LEC"
                                " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = LEC.COMPTE_CG_ID"
                                " GROUP BY CCG.ETABLISSEMENT_ID ORDER BY COUNT(*) DESC LIMIT 1"));
    return requete.next() ? requete.value(0).toString() : QString();
}

int TSessionBench::LignesEcritures(const QString& etablissement) const {
    QSqlQuery requete(Connexion());
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT COUNT(*) FROM LIGNES_ECRITURES LEC JOIN COMPTES_CG CCG"
                       " ON CCG.COMPTE_CG_ID = LEC.COMPTE_CG_ID WHERE CCG.ETABLISSEMENT_ID = :E"),
        {{QStringLiteral(":E"), etablissement}});
    return requete.next() ? requete.value(0).toInt() : 0;
}

// An empty `etablissement` is filled in with the one chosen, so the caller learns which was
// entered.
bool TSessionBench::EntrerPourDocument(QString& etablissement) {
    QSqlDatabase connexion = Connexion();
    // Host and options count only at the next opening, hence the close first. The handle shares
    // the registered connection, so other users of that name move to the socket too.
    connexion.close();
    connexion.setHostName(QStringLiteral("localhost"));
    connexion.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + qEnvironmentVariable("ORDANEL_TEST_DB_DIR") +
                                QStringLiteral("/mysqld.sock"));
    if (!connexion.open()) {
        std::fprintf(stderr, "no connection through the server's socket\n");
        return false;
    }
    QSqlQuery(connexion).exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    dmMain->ChargerConstantes();
    dmMain->InitFormatDate();
    // The choice runs a query, so it has to wait for the reopened connection.
    if (etablissement.isEmpty())
        etablissement = PlusGrand();
    Entrer(etablissement);
    return true;
}
