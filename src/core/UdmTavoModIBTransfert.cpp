#include "UdmTavoModIB.h"

#include "Exceptions.h"
#include "FichierIni.h"
#include "MessageKelm.h"
#include "ParametresConnexion.h"
#include "RacineParametres.h"
#include "ServerLog.h"
#include "UGlobals.h"
#include "UPassword.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QSqlError>
#include <QUuid>

using namespace CalculsSql;

namespace {

// A connection of its own to the database server, removed when the object goes; the next year's
// database is reached through it. Its account and password come from the installation's settings and are
// never shown or logged.
class TConnexionPrivee {
public:
    TConnexionPrivee()
        : m_nom(QStringLiteral("TransfertNPlus1-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_nom);
    }
    ~TConnexionPrivee() {
        {
            QSqlDatabase connexion = Connexion();
            if (connexion.isOpen())
                connexion.close();
        }
        QSqlDatabase::removeDatabase(m_nom);
    }
    TConnexionPrivee(const TConnexionPrivee&) = delete;
    TConnexionPrivee& operator=(const TConnexionPrivee&) = delete;

    QSqlDatabase Connexion() const { return QSqlDatabase::database(m_nom, false); }

    // Closes, then opens on `base` as `utilisateur`, at the isolation level of the application.
    void Ouvrir(const QString& base, const QString& utilisateur, const QString& motDePasse) {
        const TParametresConnexion parametres = TParametresConnexion::Lire();
        QSqlDatabase connexion = Connexion();
        connexion.close();
        connexion.setHostName(ServeurBDD);
        connexion.setPort(parametres.Port);
        connexion.setDatabaseName(base);
        connexion.setUserName(utilisateur);
        connexion.setPassword(motDePasse);
        QString options = QStringLiteral("MYSQL_OPT_RECONNECT=0");
        if (ServeurBDD.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 &&
            !parametres.Socket.isEmpty())
            options += QStringLiteral(";UNIX_SOCKET=") + parametres.Socket;
        connexion.setConnectOptions(options);
        connexion.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!connexion.open())
            throw EMyError::depuis(connexion.lastError());
        QSqlQuery isolation(connexion);
        TdmModeleModule::Executer(isolation,
                                  QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    }

    bool Existe(const QString& sql, const TParametresSql& parametres) const {
        QSqlQuery requete(Connexion());
        TdmModeleModule::Executer(requete, sql, parametres);
        return requete.next();
    }

    void Executer(const QString& sql, const TParametresSql& parametres) const {
        QSqlQuery requete(Connexion());
        TdmModeleModule::Executer(requete, sql, parametres);
    }

private:
    QString m_nom;
};

// The next year's database and its account: settings of the installation, whose defaults follow the
// year of this database.
struct TAnneeSuivante {
    QString Schema; // as information_schema compares it, upper-cased
    QString Base;
    QString Utilisateur;

    static TAnneeSuivante Lire() {
        const QString annee = QString::number(AnneeExercice + 1);
        const TFichierIni ini(TRacineParametres::FichierConnexion());
        const QString section = QStringLiteral("Base");
        TAnneeSuivante suivante;
        suivante.Base =
            ini.LireTexte(section, QStringLiteral("BaseAnneeSuivante"), QStringLiteral("kelm") + annee)
                .trimmed();
        suivante.Utilisateur = ini.LireTexte(section, QStringLiteral("UtilisateurAnneeSuivante"),
                                             QStringLiteral("DARAVEDI") + annee)
                                   .trimmed();
        suivante.Schema = suivante.Base.toUpper();
        return suivante;
    }
};

// Thrown inside the copy, so that the failure is told as the copy's own.
class ECopieAnneeSuivante : public Exception {
public:
    ECopieAnneeSuivante(QString message, QString methode)
        : Exception(std::move(message)), Methode(std::move(methode)) {}
    QString Methode;
};

} // namespace

bool TdmTavoModIB::TransfertToTesmoNPlus1(const QString& genre, const QList<TDonneesReportCptRes>& lignes) {
    if (EtablissementCourant->Tavon)
        return true;
    const bool elements = genre == QLatin1String("AF");
    const QString nature =
        elements ? QStringLiteral("  d'analyse financières") : QStringLiteral(" Résultats");
    const TAnneeSuivante suivante = TAnneeSuivante::Lire();
    try {
        // Read after this year's commit only: what the copy reads must be what this year keeps.
        if (dmMain->EnTransaction())
            throw Exception(QStringLiteral("une transaction de l'exercice est encore ouverte"));
        TConnexionPrivee connexion;
        const TParametresConnexion parametres = TParametresConnexion::Lire();
        const QString motDePasseAdmin = MotDePasseAdmin(DossierTransfert);
        if (ServerLogGlobal && motDePasseAdmin != QLatin1String("ERREUR"))
            ServerLogGlobal->AjouterSecret(motDePasseAdmin);
        connexion.Ouvrir(QStringLiteral("information_schema"), parametres.UtilisateurAdministration,
                         motDePasseAdmin);
        if (!connexion.Existe(QStringLiteral("SELECT SCHEMA_NAME FROM INFORMATION_SCHEMA.SCHEMATA"
                                             " WHERE UPPER(SCHEMA_NAME) = :SCHEMA"),
                              {{QStringLiteral(":SCHEMA"), suivante.Schema}}))
            return true;
        const QString table =
            elements ? QStringLiteral("ELEMENTS_FINANCIERS") : QStringLiteral("RAPPELS_RESULTATS");
        if (!connexion.Existe(
                QStringLiteral("SELECT 1 FROM INFORMATION_SCHEMA.TABLES"
                               " WHERE UPPER(TABLE_SCHEMA) = :SCHEMA AND UPPER(TABLE_NAME) = :TABLE"),
                {{QStringLiteral(":SCHEMA"), suivante.Schema}, {QStringLiteral(":TABLE"), table}}))
            return true;
        connexion.Ouvrir(suivante.Base, suivante.Utilisateur, parametres.MotDePasse);
        const QString etablissement = EtablissementSession();
        if (!connexion.Existe(
                QStringLiteral("SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement}}))
            return true;
        QSqlDatabase base = connexion.Connexion();
        if (!base.transaction())
            throw EMyError::depuis(base.lastError());
        try {
            if (elements)
                DoMajElemFinanciers(base);
            else
                DoMajCompteResultat(base, lignes);
            if (!base.commit())
                throw EMyError::depuis(base.lastError());
        } catch (...) {
            base.rollback();
            throw;
        }
        return true;
    } catch (const std::exception& erreur) {
        const auto* copie = dynamic_cast<const ECopieAnneeSuivante*>(&erreur);
        if (copie)
            JournaliserErreur(
                elements ? QStringLiteral("VZAL : Erreur lors du traitement des éléments d'analyse "
                                          "financières de l'année N vers l'année N+1")
                         : QStringLiteral("VZAL : Erreur lors du traitement des résultats de l'année N "
                                          "vers l'année N+1"),
                TexteErreur(erreur) + QStringLiteral(" TdmTavoModIB.") + copie->Methode);
        else
            JournaliserErreur(QStringLiteral("VZAL : Erreur lors du transfert des éléments ") + nature +
                                  QStringLiteral(" de l'année N vers l'année N+1"),
                              TexteErreur(erreur) + QStringLiteral(" TdmTavoModIB.TransfertToTesmoNPlus1"));
        AfficherMessage(QStringLiteral("Le transfert %1 vers l'exercice %2 a échoué : %3\n"
                                       "Les données de l'exercice %2 n'ont pas été modifiées.")
                            .arg(elements ? QStringLiteral("des éléments d'analyse financière")
                                          : QStringLiteral("des résultats"),
                                 QString::number(AnneeExercice + 1), TexteErreur(erreur)),
                        mtError, mbOK);
        return false;
    }
}

void TdmTavoModIB::DoMajElemFinanciers(QSqlDatabase& connexion) {
    try {
        const QString etablissement = EtablissementSession();
        QSqlQuery annee;
        AffecterConnexion(annee, true);
        TdmModeleModule::Executer(
            annee,
            QStringLiteral("SELECT ANNEE, ETABLISSEMENT_ID, CODE, VALEUR FROM ELEMENTS_FINANCIERS"
                           " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CODE <> 'CAF-IAF'"),
            {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement}});
        QSqlQuery requete(connexion);
        TdmModeleModule::Executer(
            requete,
            QStringLiteral("DELETE FROM ELEMENTS_FINANCIERS"
                           " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CODE <> 'CAF-IAF'"),
            {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement}});
        while (annee.next()) {
            TdmModeleModule::Executer(
                requete,
                QStringLiteral("INSERT INTO ELEMENTS_FINANCIERS (ANNEE, ETABLISSEMENT_ID, CODE, VALEUR)"
                               " VALUES (:ANNEE, :ETABLISSEMENT_ID, :CODE, :VALEUR)"),
                {{QStringLiteral(":ANNEE"), annee.value(0).toInt()},
                 {QStringLiteral(":ETABLISSEMENT_ID"), annee.value(1).toString()},
                 {QStringLiteral(":CODE"), annee.value(2).toString()},
                 {QStringLiteral(":VALEUR"),
                  annee.value(3).isNull() ? QVariant() : MontantColonne(annee, 3).versSql()}});
        }
    } catch (const std::exception& erreur) {
        throw ECopieAnneeSuivante(TexteErreur(erreur), QStringLiteral("DoMajElemFinanciers"));
    }
}

void TdmTavoModIB::DoMajCompteResultat(QSqlDatabase& connexion, const QList<TDonneesReportCptRes>& lignes) {
    try {
        const QString etablissement = EtablissementSession();
        QSqlQuery requete(connexion);
        TdmModeleModule::Executer(
            requete,
            QStringLiteral("DELETE FROM RAPPELS_RESULTATS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
            {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement}});
        const QString rappel =
            QStringLiteral("INSERT INTO RAPPELS_RESULTATS (ETABLISSEMENT_ID, TYPE_RESULTAT_ID, MONTANT)"
                           " VALUES (:ETABLISSEMENT_ID, :TYPE_RESULTAT_ID, :MONTANT)");
        for (const TDonneesReportCptRes& ligne : lignes) {
            if (ligne.TypeResultatId == 999) {
                // The self-financing capacity of this year replaces the one of this year only.
                TdmModeleModule::Executer(
                    requete,
                    QStringLiteral(
                        "DELETE FROM ELEMENTS_FINANCIERS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                        " AND CODE = 'CAF-IAF' AND ANNEE = :ANNEE"),
                    {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement},
                     {QStringLiteral(":ANNEE"), AnneeExercice}});
                TdmModeleModule::Executer(
                    requete,
                    QStringLiteral("INSERT INTO ELEMENTS_FINANCIERS (ANNEE, ETABLISSEMENT_ID, CODE, VALEUR)"
                                   " VALUES (:ANNEE, :ETABLISSEMENT_ID, 'CAF-IAF', :VALEUR)"),
                    {{QStringLiteral(":ANNEE"), AnneeExercice},
                     {QStringLiteral(":ETABLISSEMENT_ID"), etablissement},
                     {QStringLiteral(":VALEUR"), ligne.Montant.versSql()}});
                continue;
            }
            if (ligne.TypeResultatId != 0 && ligne.AvecComptes)
                TdmModeleModule::Executer(requete, rappel,
                                          {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement},
                                           {QStringLiteral(":TYPE_RESULTAT_ID"), ligne.TypeResultatId},
                                           {QStringLiteral(":MONTANT"), ligne.Montant.versSql()}});
            if (ligne.SousTypeResultatId != 0)
                TdmModeleModule::Executer(requete, rappel,
                                          {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement},
                                           {QStringLiteral(":TYPE_RESULTAT_ID"), ligne.SousTypeResultatId},
                                           {QStringLiteral(":MONTANT"), ligne.MontantSousType.versSql()}});
        }
    } catch (const std::exception& erreur) {
        throw ECopieAnneeSuivante(TexteErreur(erreur), QStringLiteral("DoMajCompteResultat"));
    }
}
