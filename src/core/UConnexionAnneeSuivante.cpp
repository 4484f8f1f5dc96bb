/*
 * Keeps a second MySQL connection, registered under a unique name, beside the session's main one.
 * The constructor only registers it and reads the settings; nothing is opened until ExisteBase or
 * OuvrirBase goes through Ouvrir, which closes whatever was open and reconnects. ExisteBase
 * therefore comes first, ExisteTable while that connection lasts, then OuvrirBase for statements
 * on the yearly data.
 */
#include "UConnexionAnneeSuivante.h"

#include "ConnexionMySql.h"
#include "Exceptions.h"
#include "FichierIni.h"
#include "ParametresConnexion.h"
#include "RacineParametres.h"
#include "ServerLog.h"
#include "UGlobals.h"
#include "UPassword.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

TConnexionAnneeSuivante::TConnexionAnneeSuivante()
    : m_nom(QStringLiteral("AnneeSuivante-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    // AnneeExercice is read once, here, so it must already hold the session's year when the object
    // is built.
    const QString annee = QString::number(AnneeExercice + 1);
    const TFichierIni ini(TRacineParametres::FichierConnexion());
    const QString section = QStringLiteral("Base");
    m_base =
        ini.LireTexte(section, QStringLiteral("BaseAnneeSuivante"), QStringLiteral("kelm") + annee).trimmed();
    m_utilisateur =
        ini.LireTexte(section, QStringLiteral("UtilisateurAnneeSuivante"), QStringLiteral("DARAVEDI") + annee)
            .trimmed();
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_nom);
}

TConnexionAnneeSuivante::~TConnexionAnneeSuivante() {
    {
        // The inner block destroys this handle before removeDatabase, which expects no
        // QSqlDatabase copy to be still in use.
        QSqlDatabase connexion = Connexion();
        if (connexion.isOpen())
            connexion.close();
    }
    QSqlDatabase::removeDatabase(m_nom);
}

QSqlDatabase TConnexionAnneeSuivante::Connexion() const {
    // The false argument returns the handle without trying to open it, since it may not have been
    // configured yet.
    return QSqlDatabase::database(m_nom, false);
}

void TConnexionAnneeSuivante::Ouvrir(const QString& base, const QString& utilisateur,
                                     const QString& motDePasse) {
    QSqlDatabase connexion = Connexion();
    // New settings take effect only on reopening, and the same named connection serves both
    // databases in turn.
    connexion.close();
    ConfigurerConnexionMySql(connexion, TParametresConnexion::Lire(), base, utilisateur, motDePasse);
    OuvrirConnexionMySql(connexion);
}

bool TConnexionAnneeSuivante::ExisteBase() {
    const QString motDePasse = MotDePasseAdmin(DossierTransfert);
    // "ERREUR" is the failure result of MotDePasseAdmin, not a password, so it is not registered
    // as a secret.
    if (ServerLogGlobal && motDePasse != QLatin1String("ERREUR"))
        ServerLogGlobal->AjouterSecret(motDePasse);
    Ouvrir(QStringLiteral("information_schema"), TParametresConnexion::Lire().UtilisateurAdministration,
           motDePasse);
    return Existe(
        QStringLiteral(
            "SELECT SCHEMA_NAME FROM INFORMATION_SCHEMA.SCHEMATA WHERE UPPER(SCHEMA_NAME) = :SCHEMA"),
        {{QStringLiteral(":SCHEMA"), m_base.toUpper()}});
}

bool TConnexionAnneeSuivante::ExisteTable(const QString& table) {
    return Existe(
        QStringLiteral("SELECT 1 FROM INFORMATION_SCHEMA.TABLES"
                       " WHERE UPPER(TABLE_SCHEMA) = :SCHEMA AND UPPER(TABLE_NAME) = :TABLE"),
        {{QStringLiteral(":SCHEMA"), m_base.toUpper()}, {QStringLiteral(":TABLE"), table.toUpper()}});
}

void TConnexionAnneeSuivante::OuvrirBase() {
    Ouvrir(m_base, m_utilisateur, TParametresConnexion::Lire().MotDePasse);
}

void TConnexionAnneeSuivante::Executer(const QString& sql, const TParametresSql& parametres) {
    QSqlQuery requete(Connexion());
    TdmModeleModule::Executer(requete, sql, parametres);
}

bool TConnexionAnneeSuivante::Existe(const QString& sql, const TParametresSql& parametres) {
    QSqlQuery requete(Connexion());
    TdmModeleModule::Executer(requete, sql, parametres);
    // Only the presence of a first row counts; its columns are not read.
    return TdmModeleModule::Suivant(requete);
}
