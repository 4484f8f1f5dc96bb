#pragma once

#include <QChar>
#include <QDate>
#include <QString>

class TUser;
class TEtablissement;
class TEtablissements;
class TGlobalEuro;
class TServerLog;

// The session's shared values: one of each per process, set by the start-up, the connection, the login
// and the establishment choice, read everywhere.

extern QString NomUtilisateur;               // last user read at start, then the name typed at login
extern TUser* UtilisateurCourant;            // the logged-in user
extern TEtablissement* EtablissementCourant; // the establishment being closed
extern TEtablissements* ListeEtablissements; // agencies and establishments
extern TGlobalEuro* EuroGlobal;              // euro settings object
extern TServerLog* ServerLogGlobal;          // the log client, between its creation and its destruction

extern int AnneeExercice; // CONSTANTES.ANNEE_EXERCICE
extern bool NonBasculee;  // the year switch is not done (never true in a running session)
extern bool NomenclatureReference;
extern QChar CodeMetropole;   // 'M', 'T', 'E' (abroad), or a blank
extern int CodeReseau;        // 0 "+Sunda", 1 "+Polvo", 2 otherwise
extern int NbDecimales;       // CONSTANTES.NB_DECIMALES: decimals shown for amounts
extern QString MasqueMontant; // "0,." followed by NbDecimales zeros
extern QString ExpressionEuroId;
extern QDate DateTravail;         // working date: today at connection, changeable in the settings
extern QString DossierTransfert;  // root folder of the per-establishment export folders
extern QString ServeurBDD;        // the database server
extern QString FichierIniPartage; // path of the shared INI file
extern bool AvecSEPA;             // bank accounts shown as IBAN rather than RIB
extern QString RepertoireTravail; // the run's working folder, ending with '/'

// The run's short date format, as CONSTANTES.FORMAT_DATE gives it (letters of the original design,
// "dd/mm/yyyy" where "mm" is the month) and converted once to Qt's format; its third character is the
// date separator.
extern QString FormatDateCourtOrigine;
extern QString FormatDateCourt;
extern QChar SeparateurDate;
