#pragma once

#include "CModeleDataModule.h"
#include "Exceptions.h"
#include "MessageKelm.h"
#include "ParametresConnexion.h"
#include "ServerLog.h"

#include <QDate>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>

class TFichierIni;
class TLectureJournal;

// The application's title: window captions, the registry key of the application, the message boxes.
QString TitreApplication();

// "End of the application requested": raised by the start-up steps that give up (a cancelled first-start
// dialog, a failed connection, a refused establishment). Every later start-up step checks it first; the
// request also ends the event loops that are running.
class TFinApplication {
public:
    static void Demander();
    static bool Demandee();
    static void Oublier(); // a new run in the same process (tests)
};

// The central data module: the database connections, the session's constants, the journalled
// transactions, identifiers, messages and the log. One instance per run, reached through `dmMain`.
class TdmMain : public TCDataModule {
    Q_OBJECT
public:
    // `nomConnexion` names the main connection; a second module (a test's second session) takes another.
    explicit TdmMain(QObject* owner = nullptr, const QString& nomConnexion = QStringLiteral("MyConnection"));
    ~TdmMain() override;

    // --- Start-up and shutdown
    // The first-start dialog that asks where the INI file of the last user name goes: it receives the
    // proposed path and gives back the chosen one with its modal result. Installed before dmMainCreate.
    using TDemandeFichierIni = std::function<TModalResult(QString& chemin)>;
    void SetDemandeFichierIni(TDemandeFichierIni demande) { m_demandeFichierIni = std::move(demande); }
    void dmMainCreate();
    void dmMainDestroy();

    // --- Configuration, connections and database checks
    int ParamBDD(); // 1 configured, 0 installation incomplete, 2 the connection could not be configured
    bool Connecter();
    // Where no transaction is open (the start of a transaction, of an action): a main connection found lost
    // (a server restarted) is opened again as Connecter opened it, and the run takes back its locks on the
    // establishments it holds. Raises the connection's error when it cannot. Inside a transaction nothing
    // is done: the transaction went with the connection, and its next statement fails.
    void VerifierConnexion();
    bool VerifierVersionBase(const QString& prefixe);
    void ChargerConstantes();
    void InitFormatDate();
    QString NomBaseLurv() const;
    int ParamBaseLurv(); // 1 done, 2 failure
    bool ConnecterBaseLurv();
    void FermerBaseLurv();
    QString NomFichierIni() const;
    QSqlDatabase MyConnection() const;
    QSqlDatabase MyDatabaseTavo() const;

    // --- Transactions, the server journal and identifiers
    bool AvecJournal() const;
    bool EnTransaction() const { return m_enTransaction; }
    bool StartTrans(bool journal = true);
    // A journalled transaction that saves what a screen read: refused with EConcurrence, before anything
    // is written or at the commit, when another run changed or deleted a row the screen showed after its
    // reading.
    bool StartTrans(const TLectureJournal& lecture);
    // A screen's reading on the server's journal, and its end. Its number; 0 without the journal, and 0
    // inside a transaction, whose reads are its own.
    quint64 OuvrirLecture();
    void FermerLecture(quint64 lecture);
    void CommitTrans();
    // Commits; `conflit` is what is raised when another user changed the transaction's data.
    void ValiderTransaction(const std::exception_ptr& conflit);
    void RollbackTrans();
    void LibererVerrou();
    int NouvelIdentifiant();
    void AttacherConnexion(QSqlQuery& requete) const;
    void AttacherConnexionLurv(QSqlQuery& requete) const;
    // Every query of a module on the main connection.
    void AttacherDataSets(std::initializer_list<QSqlQuery*> requetes) const;
    void ViderIdentifiants();
    void ViderJournal();
    // Display texts of result fields: empty for NULL.
    static QString GetTexteDate(const QVariant& valeur);
    static QString GetTexteMontant(const QVariant& valeur);
    // The same texts, for the date and amount columns of the budget sheets' lists.
    static QString ChampDateGetText(const QVariant& valeur) { return GetTexteDate(valeur); }
    static QString ChampMontantGetText(const QVariant& valeur) { return GetTexteMontant(valeur); }

    // --- The last user name and the usage counters
    QString LireDernierUtilisateur() const;
    void EcrireDernierUtilisateur(const QString& nom);
    // Raises (delta > 0) or lowers this application's usage counter of the establishment. A raise also
    // takes this run's server lock on the establishment ("ordanel_entree:" followed by the database and the
    // identifier), which the server frees when the run's connection ends however the run ends; the lowering
    // releases it. True when the counter changed.
    bool MajNbUtilisateurs(const QString& etablissementId, int delta);
    // The name of that lock, in SQL, for the establishment identifier `etablissement` (an expression).
    static QString VerrouEntreeSql(const QString& etablissement);

    // --- Login and the user's profile
    bool ExisteUtilisateurs();
    bool ExisteAgence();
    // True when the name and password (both compared trimmed, case ignored) belong to a user whose
    // profiles give some line of this application's menu; makes that user the session's.
    bool VerifierUtilisateur(const QString& nom, const QString& motDePasse);
    // The action names the session user's profile hides: the lines of this application's menu that the
    // profile does not give, except those always accessible.
    QStringList ActionsMasqueesProfil();
    // Hides the actions among `actions`' direct children that the profile hides.
    void ConstruireMenuProfil(QObject* actions);

    // --- Establishment choice and entry
    // The establishments the session user may open: the agency first, then by identifier
    // (ETABLISSEMENT_ID, PATRONYME, RANG), on `qrSelectEtab`.
    void SelectRegie(QSqlQuery& qrSelectEtab);
    // Some establishment of the group (its support and every establishment attached to it) is open in
    // this application or a sibling one; `exclureCourant` leaves the session establishment out. This
    // application's counters of the group are first brought back to the number of runs that still hold the
    // establishment's lock (at most one): a run that crashed or was killed left its counter raised.
    bool EtablissementOccupe(const QString& etablissementId, bool exclureCourant);
    // Raises this run's usage counter of the establishment unless its group is busy (false then). Two runs
    // of this application never interleave the test and the raise.
    bool OccuperEtablissement(const QString& etablissementId);
    bool ExisteEcrituresEnAttente();
    bool ExisteEcrituresAutoAttente();
    bool ExisteEcrituresAutoNonValidees();
    void supprimerInfosPassations(const QString& etablissementId);
    void RecupererDeveloppements();
    void insererOrdanel(const QString& etablissementId);
    void insererEditePiece(int ordanelId);
    bool VerifierRemontee();
    bool ControlerSBN();

    // --- Accounting preconditions of the menus (each shows its own warning when it refuses)
    bool ControlerPrealables(const QString& etablissementId);
    bool ControlerBudget(const QString& etablissementId);
    bool ControlerLiquidations(const QString& etablissementId);
    bool ControlerOrdresNonEdites(const QString& etablissementId);
    bool ControlerDAO(const QString& etablissementId);
    bool ControlerReimputations(const QString& etablissementId);
    bool ControlerRejets(const QString& etablissementId);
    bool ControlerDBM(const QString& etablissementId);
    bool existePassations();
    bool IsEtabAvecPJ();

    // --- Messages and error handling (the message table and its rules)
    TModalResult GetMessage(int numero);
    QString GetTexteMessage(int numero);
    void GetLog(int numero, const QString& detail, const QString& localisation);
    void GererErreur(std::exception& erreur, int message, const QString& localisation, int log);

    TServerLog ServerLog;

private:
    QSqlQuery Requete() const { return QSqlQuery(MyConnection()); }
    void AppelerProcedure(const QString& procedure);
    void OuvrirTransaction(bool journal, const TLectureJournal* lecture);
    void LierLecture(const TLectureJournal& lecture);
    void NoterLues(const TLectureJournal& lecture);
    // Drops the journal's registration of a transaction that will not start.
    void AnnulerInscription();
    void PreparerNouvelIdentifiant();
    void PreparerVerrou();
    void Reconnecter();
    // After a reconnection: the run's lock on each establishment it held, and its usage counter that a busy
    // test of another run brought down meanwhile.
    void ReprendreEtablissements();
    // Why a connection failed, in French, for the user; a server error's own text goes to the log.
    QString RaisonEchec(const std::exception& erreur, const QString& base, const QString& utilisateur,
                        const QString& localisation);
    // SELECT fonction(the establishment's lock name, followed by `suite`); its answer, -1 for NULL.
    int AppelVerrouEntree(const QString& fonction, const QString& etablissementId, const QString& suite);
    void TenirEtablissement(const QString& etablissementId);
    void RelacherEtablissement(const QString& etablissementId);

    QString m_nomConnexion;
    QString m_nomConnexionLurv;
    TParametresConnexion m_parametres;
    TDemandeFichierIni m_demandeFichierIni;
    std::unique_ptr<TFichierIni> m_fichierIni;
    bool m_enTransaction = false;
    std::unique_ptr<QSqlQuery> m_queryGetId;
    std::unique_ptr<QSqlQuery> m_qrVerrouOFF;
    bool m_detruit = false;
    bool m_connexionPerdue = false;      // closed after a loss that no reconnection has made good yet
    QSet<QString> m_etablissementsTenus; // whose lock this run holds
};

extern TdmMain* dmMain;

// SQL condition: the text of `colonne` equals the value bound to `parametre` (":NAME"), letter case
// ignored and accents kept. Both sides are upper-cased in one character set: the latin1 column's own rules
// leave œ and ÿ as they are, the typed text's make them Œ and Ÿ. A typed character that latin1 cannot hold
// then simply matches nothing, where comparing the two sides' own collations fails the statement.
QString EgalSansCasseSql(const QString& colonne, const QString& parametre);

// The server's error number of a failed statement (0 when the failure was not the server's). A statement
// that carries a password reports only this: the server's text quotes the value it refused.
int NumeroErreurServeur(const std::exception& erreur);

// The date format of the constants, written with the original's letters ("dd/mm/yyyy", "mm" being the
// month), as Qt writes it.
QString ConvertirFormatDate(const QString& format);

// The run's working folder for temporary files, private to the user: created at start-up, emptied of its
// "*.tmp" files and removed at the end of the run. InitRepertoireTravail gives why the folder cannot be
// used (in French; empty when it can), and then leaves RepertoireTravail empty.
QString InitRepertoireTravail();
void ViderRepertoireTravail();
