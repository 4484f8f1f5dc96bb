/*
 * Starts and ends one run of the application around its central module. dmMainCreate prepares the
 * private working folder, opens the log, then finds the INI file through the registry and reads
 * the last user name from it; dmMainDestroy undoes this once, called directly or by the
 * destructor. Giving up is a process-wide flag that the start-up steps must test, not an
 * exception. The globals dmMain, ServerLogGlobal and RepertoireTravail are set here, and the first
 * two are cleared only by the module they point to.
 */
#include "UdmMain.h"

#include "DossierPrive.h"
#include "FichierIni.h"
#include "GestionMessages.h"
#include "RacineParametres.h"
#include "Registre.h"
#include "UGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QThread>

#include <unistd.h>

TdmMain* dmMain = nullptr;

QString TitreApplication() {
    return QStringLiteral("Ordanel");
}

namespace {

// One flag for the process, created at first use and returned by reference so that the three
// methods below share it.
bool& finDemandee() {
    static bool demandee = false;
    return demandee;
}

} // namespace

void TFinApplication::Demander() {
    finDemandee() = true;
    // Ends the event loops that run (a modal dialog's included). Before the main loop none runs: the
    // start-up reads the request before each of its steps instead, and later dialogs still work.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool TFinApplication::Demandee() {
    return finDemandee();
}

void TFinApplication::Oublier() {
    finDemandee() = false;
}

// The first module built becomes dmMain; a second one leaves it alone. The second connection's
// name derives from the first, "MyConnection" giving "MyConnection_Lurv", so modules with
// different names share no connection.
TdmMain::TdmMain(QObject* owner, const QString& nomConnexion)
    : TCDataModule(owner), m_nomConnexion(nomConnexion),
      m_nomConnexionLurv(nomConnexion + QStringLiteral("_Lurv")) {
    if (!dmMain)
        dmMain = this;
}

// The order matters: dmMainDestroy runs while the connections are still registered, then the
// queries go, because Qt requires that none be left on a connection when it is removed.
TdmMain::~TdmMain() {
    dmMainDestroy();
    m_queryGetId.reset();
    m_qrVerrouOFF.reset();
    for (const QString& nom : {m_nomConnexion, m_nomConnexionLurv}) {
        if (QSqlDatabase::contains(nom)) {
            // `false` avoids opening a closed connection merely to close it. The temporary handle
            // ends with this statement, so none is held when the connection is removed.
            QSqlDatabase::database(nom, false).close();
            QSqlDatabase::removeDatabase(nom);
        }
    }
    if (dmMain == this)
        dmMain = nullptr;
}

namespace {

const QString CleKelm = QStringLiteral("\\SOFTWARE\\Brennor\\Kelm");
const QString ValeurFichierIni = QStringLiteral("Fichier ini");
const QString SectionUtilisateur = QStringLiteral("Kelm\\USER");

} // namespace

void TdmMain::dmMainCreate() {
    // Done first, but a refusal is kept until the log is active, so that it can be recorded as
    // well as shown.
    const QString refusTravail = InitRepertoireTravail();
    const QString fichierIniDefaut = TRacineParametres::Fichier(TitreApplication() + QStringLiteral(".ini"));
    const QString cleApplication = CleKelm + QStringLiteral("\\VZAL\\") + TitreApplication();

    // The log file is a setting of the application's key; without it the log client takes its default.
    TRegistre registre;
    if (registre.OuvrirCle(cleApplication, false))
        ServerLog.SetFileName(registre.LireTexte(QStringLiteral("Fichier journal")));
    registre.FermerCle();
    ServerLog.SetActive(true);
    ServerLogGlobal = &ServerLog;
    // Nothing of the run may be written where another user could read or replace it.
    if (!refusTravail.isEmpty()) {
        // This return leaves m_fichierIni null, a case that the INI methods below allow for.
        ServerLog.AddMsgError(QStringLiteral("VZAL : ") + refusTravail,
                              QStringLiteral("TdmMain.dmMainCreate"));
        AfficherMessage(refusTravail, mtError, mbOK);
        TFinApplication::Demander();
        return;
    }
    const QString ouvertureImpossible = QStringLiteral("VZAL : Ouverture impossible de \"");
    if (registre.OuvrirCle(CleKelm, true)) {
        if (!registre.OuvrirCle(cleApplication, true))
            ServerLog.AddMsgError(ouvertureImpossible + cleApplication, QString());
    } else {
        ServerLog.AddMsgError(ouvertureImpossible + CleKelm, QString());
    }

    QString fichierIni = registre.LireTexte(ValeurFichierIni);
    // Tests that the value exists, not that it has text: an empty path already stored does not
    // bring the dialog back.
    if (!registre.ValeurExiste(ValeurFichierIni)) {
        QString chemin = fichierIniDefaut;
        // The dialog is tested before the call, since calling an empty std::function throws. No
        // dialog installed counts as a cancelled one.
        if (m_demandeFichierIni && m_demandeFichierIni(chemin) == mrOk) {
            // Kept for this run even when the registry cannot store it.
            fichierIni = chemin;
            if (!registre.EcrireTexte(ValeurFichierIni, chemin))
                ServerLog.AddMsgError(QStringLiteral("VZAL : Ecriture impossible de \"") + ValeurFichierIni +
                                          QStringLiteral("\" dans \"") + registre.CleCourante(),
                                      QStringLiteral("TdmMain.dmMainCreate"));
        } else {
            // Raises the request without returning: the remaining steps still run, and the INI
            // object is built with the path as read.
            TFinApplication::Demander();
        }
    }
    m_fichierIni = std::make_unique<TFichierIni>(fichierIni);
    // Needs m_fichierIni, created just above; before that it would give an empty name.
    NomUtilisateur = LireDernierUtilisateur();
    registre.FermerCle();

    // The dBase driver settings that the sibling tools read.
    if (registre.OuvrirCle(
            QStringLiteral("SoftWare\\Borland\\Database Engine\\Settings\\DRIVERS\\%1\\Table create")
                .arg(QStringLiteral("DBASE")),
            true)) {
        registre.EcrireTexte(QStringLiteral("LEVEL"), QStringLiteral("5"));
        registre.EcrireTexte(QStringLiteral("LANGDRIVER"), QStringLiteral("DB850FR0"));
        registre.FermerCle();
    }
}

void TdmMain::dmMainDestroy() {
    if (m_detruit)
        return;
    // Set before the work and never reset, so the destructor's call after an explicit one does
    // nothing.
    m_detruit = true;
    ViderIdentifiants();
    ViderJournal();
    m_fichierIni.reset();
    // Another module may have put its own log there since; that one must stay.
    if (ServerLogGlobal == &ServerLog)
        ServerLogGlobal = nullptr;
    ServerLog.SetActive(false);
}

QString TdmMain::NomFichierIni() const {
    return m_fichierIni ? m_fichierIni->NomFichier() : QString();
}

QString TdmMain::LireDernierUtilisateur() const {
    return m_fichierIni ? m_fichierIni->LireTexte(SectionUtilisateur, QStringLiteral("USER")) : QString();
}

void TdmMain::EcrireDernierUtilisateur(const QString& nom) {
    if (m_fichierIni)
        m_fichierIni->EcrireTexte(SectionUtilisateur, QStringLiteral("USER"), nom);
}

// The `::` reaches the global function; without it the method would call itself without end. The
// same holds for the three methods that follow.
TModalResult TdmMain::GetMessage(int numero) {
    return ::GetMessage(numero);
}

QString TdmMain::GetTexteMessage(int numero) {
    return ::GetTexteMessage(numero);
}

void TdmMain::GetLog(int numero, const QString& detail, const QString& localisation) {
    ::GetLog(numero, detail, localisation);
}

void TdmMain::GererErreur(std::exception& erreur, int message, const QString& localisation, int log) {
    ::GererErreur(erreur, message, localisation, log);
}

QString InitRepertoireTravail() {
    // Cleared first, so that a refusal further down cannot leave the folder of an earlier call in
    // use.
    RepertoireTravail.clear();
    QString temporaire = QDir::tempPath().trimmed();
    if (!temporaire.endsWith(QLatin1Char('/')))
        temporaire += QLatin1Char('/');
    QString executable = QCoreApplication::applicationDirPath();
    if (!executable.endsWith(QLatin1Char('/')))
        executable += QLatin1Char('/');
    // Both paths end with '/' by now, so "/opt/app" and "/opt/app/" compare equal. A temporary
    // folder that is the program's own is rejected.
    if (temporaire.compare(executable, Qt::CaseInsensitive) == 0)
        temporaire.clear();
    // An empty temporary path became "/" above, hence the second test. User 1000 then works in
    // "/tmp/kelm-1000/TAVO2016/".
    if (temporaire.isEmpty() || temporaire == QLatin1String("/"))
        temporaire = QStringLiteral("/tmp/");
    // The temporary folder is shared by every user of the machine: each one works in a folder of his own
    // that nobody else may enter, named after his user number.
    const QString personnel = temporaire + QStringLiteral("kelm-%1/").arg(geteuid());
    const QString travail = personnel + QStringLiteral("TAVO2016/");
    // Parent before child: the working folder is not attempted when the personal one is refused.
    for (const QString& dossier : {personnel, travail}) {
        const QString refus = TDossierPrive::Preparer(dossier);
        if (!refus.isEmpty())
            return refus;
    }
    RepertoireTravail = travail;
    return {};
}

void ViderRepertoireTravail() {
    // After a refused start-up the path is empty, and there is nothing to clear.
    if (!RepertoireTravail.isEmpty())
        TDossierPrive::Vider(RepertoireTravail, QStringLiteral("*.tmp"));
}
