/*
 * Sets up, opens, tests and reopens two named MySQL connections: the main one and the Lurv one of
 * the current establishment. Connecter has ParamBDD find the settings, opens the main connection,
 * checks the base version, loads the constants and prepares the statements for identifiers and
 * locks. VerifierConnexion later tests that connection and hands a lost one to Reconnecter, which
 * prepares the same statements and takes back the establishments held. The Lurv connection reuses
 * the m_parametres read by ParamBDD, so the main one must be configured first.
 */
#include "UdmMain.h"

#include "ChampsRequete.h"
#include "ConnexionMySql.h"
#include "EchecConnexion.h"
#include "Exceptions.h"
#include "FichierIni.h"
#include "Horloge.h"
#include "Registre.h"
#include "TypeDefs.h"
#include "UGlobals.h"

#include <QSqlError>

namespace {

const QString ParamBDDLocalisation = QStringLiteral("TdmMain.ParamBDD");

// Exception carries its text as a QString; a plain std::exception has only the bytes of what(),
// read here as UTF-8.
QString TexteErreur(const std::exception& erreur) {
    if (const auto* e = dynamic_cast<const Exception*>(&erreur))
        return e->Message();
    return QString::fromUtf8(erreur.what());
}

// Puts the installation's settings on a MySQL connection of that name; false when they cannot be used.
bool ConfigurerConnexion(const QString& nom, const TParametresConnexion& parametres, const QString& base,
                         const QString& utilisateur) {
    if (!parametres.Valides())
        return false;
    // A registered name is reused, because addDatabase on it would replace the connection under
    // the queries still attached to it. The false keeps database() from opening it before its
    // settings are in place.
    QSqlDatabase connexion = QSqlDatabase::contains(nom)
                                 ? QSqlDatabase::database(nom, false)
                                 : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nom);
    // Validity only tells that the QMYSQL driver is available; the server is not contacted here.
    if (!connexion.isValid())
        return false;
    ConfigurerConnexionMySql(connexion, parametres, base, utilisateur, parametres.MotDePasse);
    return true;
}

} // namespace

// Gives a handle without opening the connection. Before the name is registered the handle is
// invalid and close() on it does nothing, which Connecter relies on at its first call.
QSqlDatabase TdmMain::MyConnection() const {
    return QSqlDatabase::contains(m_nomConnexion) ? QSqlDatabase::database(m_nomConnexion, false)
                                                  : QSqlDatabase();
}

QSqlDatabase TdmMain::MyDatabaseTavo() const {
    return QSqlDatabase::contains(m_nomConnexionLurv) ? QSqlDatabase::database(m_nomConnexionLurv, false)
                                                      : QSqlDatabase();
}

// Follows a chain: the registry value INI_TAVO gives the path of a shared ini file, whose section
// gives the server and the transfer folder; the connection settings are read last. Returns 0 when
// a link is missing, 1 when the connection is configured, 2 when it could not be. It opens no
// connection.
int TdmMain::ParamBDD() {
    TRegistre registre;
    if (!registre.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm"), true))
        ServerLog.AddMsgError(QStringLiteral("VZAL : Ouverture impossible de \"\\SOFTWARE\\Brennor\\Kelm"),
                              ParamBDDLocalisation);
    int resultat = 0;
    if (!registre.ValeurExiste(QStringLiteral("INI_TAVO"))) {
        ServerLog.AddMsgInfo(
            QStringLiteral("VZAL : Installation incomplète : absence de la clef \"INI_TAVO\" "
                           "dans la base de registres."),
            ParamBDDLocalisation);
    } else {
        const QString cheminPartage = registre.LireTexte(QStringLiteral("INI_TAVO"));
        const TFichierIni partage(cheminPartage);
        const QString section = QStringLiteral("TAVO2016");
        // A missing SRV key means the path leads to a wrong file; a key that is present but blank
        // is told apart below, so the log names the right cause.
        if (!partage.ValeurExiste(section, QStringLiteral("SRV"))) {
            ServerLog.AddMsgInfo(
                QStringLiteral("VZAL : Installation incomplète : le fichier d'initialisation "
                               "désigné par la clef de registre \"INI_TAVO\" est incorrect."),
                ParamBDDLocalisation);
        } else {
            // These values change as soon as SRV exists, even if the server name proves blank and
            // the result stays 0.
            ServeurBDD = partage.LireTexte(section, QStringLiteral("SRV")).trimmed();
            DossierTransfert = partage.LireTexte(section, QStringLiteral("TMP"));
            FichierIniPartage = cheminPartage;
            if (ServeurBDD.isEmpty()) {
                ServerLog.AddMsgInfo(
                    QStringLiteral("VZAL : Installation incomplète : aucun serveur spécifié dans "
                                   "le fichier d'initialisation désigné par la clef de registre "
                                   "\"INI_TAVO\"."),
                    ParamBDDLocalisation);
            } else {
                m_parametres = TParametresConnexion::Lire();
                // The password is given to the log before the connection is used, ahead of the
                // driver messages that RaisonEchec writes there.
                ServerLog.AjouterSecret(m_parametres.MotDePasse);
                resultat = ConfigurerConnexion(m_nomConnexion, m_parametres, m_parametres.Base,
                                               m_parametres.Utilisateur)
                               ? 1
                               : 2;
                if (resultat == 2)
                    AfficherMessage(QStringLiteral("Création de la connexion à la base impossible !\n"
                                                   "Vérifiez les paramètres."),
                                    mtError, mbOK);
            }
        }
    }
    // Shared by the three incomplete cases, whose exact cause is only in the log; result 2 has
    // already shown its own message.
    if (resultat == 0)
        AfficherMessage(
            QStringLiteral("L'installation de l'application \"Ordanel\" est incomplète. Impossible "
                           "de lancer cette application."),
            mtWarning, mbOK);
    return resultat;
}

// True means that the base is open, its version accepted, its constants loaded and the statements
// prepared. A standard exception in those steps closes the connection and becomes one message to
// the user.
bool TdmMain::Connecter() {
    // Closed before ParamBDD changes the settings, since Qt takes them into account only when a
    // connection is opened.
    MyConnection().close();
    if (ParamBDD() != 1) {
        TFinApplication::Demander();
        return false;
    }
    try {
        OuvrirConnexionMySql(MyConnection());
        // Tested before the constants are read: on a base of another version that query could fail
        // on its columns, and the user would see a server error instead of the request to update.
        if (!VerifierVersionBase(QStringLiteral("16.2")))
            throw EMajDB();
        ServerLog.AddMsgInfo(QStringLiteral("VZAL : Base connectée"), QStringLiteral("TdmMain.Connecter"));
        ChargerConstantes();
        PreparerNouvelIdentifiant();
        PreparerVerrou();
        return true;
    } catch (const std::exception& erreur) {
        // A refused database is left alone: not even the exit purges may touch it.
        MyConnection().close();
        if (dynamic_cast<const EInit*>(&erreur))
            AfficherMessage(
                QStringLiteral("Vous devez initialiser les paramètres de l'application dans le module "
                               "Administration de Kelm"),
                mtWarning, mbOK);
        else if (dynamic_cast<const ENonBasculee*>(&erreur))
            AfficherMessage(
                QStringLiteral("Vous devez effectuer le basculement de l'application dans le module "
                               "Administration de Kelm"),
                mtWarning, mbOK);
        else if (dynamic_cast<const EMajDB*>(&erreur))
            AfficherMessage(QStringLiteral("Vous devez effectuer une mise à jour de la base dans le module "
                                           "Administration de Kelm"),
                            mtWarning, mbOK);
        else
            AfficherMessage(QStringLiteral("Connexion à la BD impossible : ") +
                                RaisonEchec(erreur, m_parametres.Base, m_parametres.Utilisateur,
                                            QStringLiteral("TdmMain.Connecter")),
                            mtError, mbOK);
    }
    return false;
}

// Returns quietly when the server answers, reopens a lost connection, and throws when the server
// reports another error or the reopening fails.
void TdmMain::VerifierConnexion() {
    // A reconnection would drop the pending work of the transaction while the caller went on as if
    // it still stood.
    if (EnTransaction())
        return;
    // After a failed Reconnecter the connection is closed and would look like one never opened;
    // the flag skips that test and leads straight to a new try.
    if (!m_connexionPerdue) {
        QSqlDatabase connexion = MyConnection();
        // A connection that Connecter refused, or never opened, stays closed.
        if (!connexion.isOpen())
            return;
        QSqlQuery essai(connexion);
        // DO makes the round trip to the server and gives back no rows to read.
        if (essai.exec(QStringLiteral("DO 0")))
            return;
        const EMyError erreur = EMyError::depuis(essai.lastError());
        if (!erreur.ConnexionPerdue())
            throw erreur;
    }
    Reconnecter();
}

// Reopens with the settings already on the connection; the version and the constants are not read
// again.
void TdmMain::Reconnecter() {
    // The statements prepared on the lost connection go with it.
    m_queryGetId.reset();
    m_qrVerrouOFF.reset();
    MyConnection().close();
    // Raised before the first step that can throw, so a failed try is remembered and
    // VerifierConnexion tries again.
    m_connexionPerdue = true;
    try {
        OuvrirConnexionMySql(MyConnection());
        PreparerNouvelIdentifiant();
        PreparerVerrou();
        // The server frees user locks when their connection ends, so the establishments held must
        // be taken back on the new one.
        ReprendreEtablissements();
    } catch (...) {
        // Left closed: the next action tries again, and the exit's purges do not wait for the server.
        MyConnection().close();
        throw;
    }
    m_connexionPerdue = false;
    ServerLog.AddMsgInfo(QStringLiteral("VZAL : Base reconnectée"),
                         QStringLiteral("TdmMain.VerifierConnexion"));
}

// Words a failure for the user. An EMyError is logged and then rephrased with the server, base and
// user that were tried; another exception gives its own text and is not logged here. Base and user
// are passed in because the Lurv connection has its own.
QString TdmMain::RaisonEchec(const std::exception& erreur, const QString& base, const QString& utilisateur,
                             const QString& localisation) {
    const auto* serveur = dynamic_cast<const EMyError*>(&erreur);
    if (!serveur)
        return TexteErreur(erreur);
    // The driver's own words, in English, are for whoever looks after the server.
    ServerLog.AddMsgError(QStringLiteral("VZAL : Connexion à la BD impossible : ") + serveur->Message(),
                          localisation);
    return RaisonEchecConnexion(*serveur,
                                {ServeurBDD, m_parametres.Port, m_parametres.Socket, base, utilisateur});
}

// One matching row is enough, whatever else the table lists: the prefix 16.2 accepts 16.2 and
// 16.2.5 but not 16.1.
bool TdmMain::VerifierVersionBase(const QString& prefixe) {
    QSqlQuery requete = Requete();
    Executer(requete, QStringLiteral("SELECT VERSION FROM VERSIONS_BASE WHERE VERSION LIKE :PREFIXE"),
             {{QStringLiteral(":PREFIXE"), prefixe + QLatin1Char('%')}});
    return TdmModeleModule::Suivant(requete);
}

// Copies the first row of CONSTANTES into the session's values. An empty table throws EInit;
// A_BASCULER at O, or an EXERCICE that does not begin with a capital A, throws ENonBasculee.
// Connecter turns both into instructions for the user.
void TdmMain::ChargerConstantes() {
    QSqlQuery requete = Requete();
    Executer(requete,
             QStringLiteral("SELECT EXPRESSION_EURO_ID, NOMENCLATURE_REFERENCE, CODE_METROPOLE, "
                            "ANNEE_EXERCICE, NB_DECIMALES, EXERCICE, A_BASCULER, SEPA FROM CONSTANTES"));
    if (!TdmModeleModule::Suivant(requete))
        throw EInit();
    if (DroiteSansBlancs(TexteChamp(requete, "A_BASCULER")).toUpper() == QLatin1String("O"))
        throw ENonBasculee();
    ExpressionEuroId = DroiteSansBlancs(TexteChamp(requete, "EXPRESSION_EURO_ID")).left(3);
    NomenclatureReference =
        DroiteSansBlancs(TexteChamp(requete, "NOMENCLATURE_REFERENCE")).toUpper() == QLatin1String("O");
    // The added blank guarantees that at(0) has a character to read: an empty code gives a blank.
    CodeMetropole = (DroiteSansBlancs(TexteChamp(requete, "CODE_METROPOLE")) + QLatin1Char(' ')).at(0);
    AnneeExercice = requete.value(QStringLiteral("ANNEE_EXERCICE")).toInt();
    NbDecimales = requete.value(QStringLiteral("NB_DECIMALES")).toInt();
    AvecSEPA = DroiteSansBlancs(TexteChamp(requete, "SEPA")).toUpper() == QLatin1String("O");
    // One zero per decimal: 2 gives "0,.00" and 0 gives "0,.".
    MasqueMontant = QStringLiteral("0,.") + QString(NbDecimales, QLatin1Char('0'));
    NonBasculee = !TexteChamp(requete, "EXERCICE").startsWith(QLatin1Char('A'));
    if (NonBasculee)
        throw ENonBasculee();
    DateTravail = THorloge::Aujourdhui();

    QSqlQuery reseau = Requete();
    Executer(reseau, QStringLiteral("SELECT VERSION FROM VERSIONS_BASE WHERE VERSION LIKE '+%'"));
    // Stays at 2 when no version begins with + or when the first one read is neither of the texts
    // below.
    CodeReseau = 2;
    if (TdmModeleModule::Suivant(reseau)) {
        const QString version = reseau.value(0).toString();
        if (version == QLatin1String("+Sunda"))
            CodeReseau = 0;
        else if (version == QLatin1String("+Polvo"))
            CodeReseau = 1;
    }
}

// Translates the format letter by letter, so run lengths are kept: "DD/MM/YYYY" becomes
// "dd/MM/yyyy". The month must be a capital M, since m means minutes to Qt.
QString ConvertirFormatDate(const QString& format) {
    QString converti;
    for (const QChar c : format) {
        switch (c.toLower().unicode()) {
        case 'd':
            converti += QLatin1Char('d');
            break;
        case 'm':
            converti += QLatin1Char('M');
            break;
        case 'y':
            converti += QLatin1Char('y');
            break;
        case '\'':
            // Qt delimits literal text with single quotes, so a quote to be shown is doubled.
            converti += QStringLiteral("''");
            break;
        default:
            // Any other letter would mean something to Qt: kept as a literal.
            converti += c.isLetter() ? QLatin1Char('\'') + c + QLatin1Char('\'') : QString(c);
        }
    }
    return converti;
}

void TdmMain::InitFormatDate() {
    try {
        QSqlQuery requete = Requete();
        Executer(requete, QStringLiteral("SELECT FORMAT_DATE FROM CONSTANTES"));
        const QString format =
            TdmModeleModule::Suivant(requete) ? DroiteSansBlancs(requete.value(0).toString()) : QString();
        // The third character is the date separator: a shorter format cannot be used.
        if (format.size() < 3)
            throw Exception(QStringLiteral("Format de date invalide : \"%1\"").arg(format));
        // Set only after the length test, so a refused format leaves the former values. With
        // "dd/mm/yyyy" the separator is "/".
        FormatDateCourtOrigine = format;
        FormatDateCourt = ConvertirFormatDate(format);
        SeparateurDate = format.at(2);
    } catch (const std::exception& erreur) {
        ServerLog.AddMsgError(QStringLiteral("VZAL : Erreur à la lecture du format des dates"),
                              TexteErreur(erreur) + QStringLiteral(" TdmMain.InitFormatDate"));
        throw;
    }
}

// The middle part is "16", so establishment 012 gives "lurvtavo16a012"; with no current
// establishment the name ends at the "a".
QString TdmMain::NomBaseLurv() const {
    const QString etablissement = EtablissementCourant ? EtablissementCourant->Id : QString();
    return QStringLiteral("lurvtavo") + QStringLiteral("2016").mid(2, 2) + QLatin1Char('a') + etablissement;
}

// The user is the base name with its prefix replaced, in capitals: with a prefix "abc",
// lurvtavo16a012 gives ABC16A012. Returns 1 or 2 with the same meaning as in ParamBDD.
int TdmMain::ParamBaseLurv() {
    const QString base = NomBaseLurv().toLower();
    QString utilisateur = base;
    utilisateur.replace(QStringLiteral("lurvtavo"), m_parametres.PrefixeUtilisateurLurv, Qt::CaseInsensitive);
    if (ConfigurerConnexion(m_nomConnexionLurv, m_parametres, base, utilisateur.toUpper()))
        return 1;
    AfficherMessage(
        QStringLiteral("Création de la connexion (Lurv importée) impossible !\nVérifiez les paramètres."),
        mtError, mbOK);
    return 2;
}

// Closes first because the base depends on the current establishment, which may have changed.
// False covers both an absent imported base, passed over in silence, and a real failure, which is
// shown.
bool TdmMain::ConnecterBaseLurv() {
    FermerBaseLurv();
    if (ParamBaseLurv() != 1) {
        TFinApplication::Demander();
        return false;
    }
    try {
        OuvrirConnexionMySql(MyDatabaseTavo());
        ServerLog.AddMsgInfo(QStringLiteral("VZAL : Base connectée (Lurv importée)"),
                             QStringLiteral("TdmMain.ConnecterBaseLurv"));
        return true;
    } catch (const EMyError& erreur) {
        // Closing keeps the settings, so the base and user names read below are still those that
        // were tried.
        MyDatabaseTavo().close();
        // Unknown database or access refused: the establishment has no imported database here.
        if (erreur.ErrorCode() == 1049 || erreur.ErrorCode() == 1045)
            return false;
        AfficherMessage(QStringLiteral("Connexion à la BD (Lurv importée) impossible : \n") +
                            RaisonEchec(erreur, MyDatabaseTavo().databaseName(), MyDatabaseTavo().userName(),
                                        QStringLiteral("TdmMain.ConnecterBaseLurv")),
                        mtError, mbOK);
    }
    return false;
}

void TdmMain::FermerBaseLurv() {
    MyDatabaseTavo().close();
}
