/*
 * Defines the session's shared values as they stand before start-up fills them: null pointers,
 * year 0, two decimals, today's date.
 */
#include "UGlobals.h"

QString NomUtilisateur;
TUser* UtilisateurCourant = nullptr;
TEtablissement* EtablissementCourant = nullptr;
TEtablissements* ListeEtablissements = nullptr;
TGlobalEuro* EuroGlobal = nullptr;
TServerLog* ServerLogGlobal = nullptr;

int AnneeExercice = 0;
bool NonBasculee = false;
bool NomenclatureReference = false;
QChar CodeMetropole = QLatin1Char(' ');
int CodeReseau = 2;
int NbDecimales = 2;
QString MasqueMontant = QStringLiteral("0,.00");
QString ExpressionEuroId;
QDate DateTravail = QDate::currentDate();
QString DossierTransfert;
QString ServeurBDD;
QString FichierIniPartage;
bool AvecSEPA = false;
QString RepertoireTravail;

// These three describe one format and must change together: a new separator has to appear in both
// masks too.
QString FormatDateCourtOrigine = QStringLiteral("dd/mm/yyyy");
QString FormatDateCourt = QStringLiteral("dd/MM/yyyy");
QChar SeparateurDate = QLatin1Char('/');
