/*
 * Takes a session from login to the entry into an establishment: it checks the user, hides the
 * menu actions the profile does not open, lists the establishments offered, guards them against
 * simultaneous use and prepares their year-end data. VerifierUtilisateur comes first, since the
 * profile and establishment queries read UtilisateurCourant. The counter NB_UTIL_TAVO works with
 * server user locks: a lock vanishes with its connection, which shows that a counter left behind
 * is stale. Failed reads are raised to the caller and not turned into an empty answer.
 */
#include "UdmMain.h"

#include "ChampsRequete.h"
#include "Exceptions.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmTavoModIB.h"
#include "UdmTavoModIBSql.h"
#include "VerrouServeur.h"

#include <QAction>
#include <QDate>

#include <memory>
#include <utility>

using CalculsSql::TexteErreur;

namespace {

// This application's number in MODULES.
constexpr int ModuleOrdanel = 4;

// The user lock that keeps the busy test and the raise of a usage counter of two runs apart.
const QString VerrouOccupation = QStringLiteral("ordanel_occupation");

// The logged-in user lives until the process ends; a new login (only tests log in twice) replaces it.
std::unique_ptr<TUser>& UtilisateurSession() {
    // Returned by reference so that a login can replace the owned user; UtilisateurCourant is only
    // a pointer to it.
    static std::unique_ptr<TUser> utilisateur;
    return utilisateur;
}

// Null before an establishment is chosen. Bound to a query it becomes SQL NULL, so a test such as
// ETABLISSEMENT_ID = :ID then finds no row.
QString IdCourant() {
    return EtablissementCourant ? EtablissementCourant->Id : QString();
}

} // namespace

// ---- Login and the user's profile

QString EgalSansCasseSql(const QString& colonne, const QString& parametre) {
    return QStringLiteral("UPPER(CONVERT(%1 USING utf8mb4)) COLLATE utf8mb4_bin = "
                          "UPPER(CONVERT(%2 USING utf8mb4)) COLLATE utf8mb4_bin")
        .arg(colonne, parametre);
}

// Gives 0 when the exception is not an EMyError and so has no server number.
int NumeroErreurServeur(const std::exception& erreur) {
    const auto* serveur = dynamic_cast<const EMyError*>(&erreur);
    return serveur ? serveur->ErrorCode() : 0;
}

bool TdmMain::ExisteUtilisateurs() {
    try {
        QSqlQuery requete = Requete();
        Executer(requete, QStringLiteral("SELECT COUNT(*) FROM UTILISATEURS "));
        // COUNT(*) gives a row even for an empty table, so the value decides and not the presence
        // of a row.
        return Suivant(requete) && requete.value(0).toInt() > 0;
    } catch (const std::exception& erreur) {
        // Raised again: a failed read must not pass for an empty table.
        ServerLog.AddMsgError(
            QStringLiteral("VZAL : Erreur à la vérification de l'existence d'utilisateurs  - ") +
                TexteErreur(erreur),
            QStringLiteral("TdmMain.ExisteUtilisateurs"));
        throw;
    }
}

// As in ExisteUtilisateurs, false comes from a read that worked; a failed one throws.
bool TdmMain::ExisteAgence() {
    try {
        QSqlQuery requete = Requete();
        Executer(requete, QStringLiteral("SELECT COUNT(*) FROM AGENCES "));
        return Suivant(requete) && requete.value(0).toInt() > 0;
    } catch (const std::exception& erreur) {
        ServerLog.AddMsgError(
            QStringLiteral("VZAL : Erreur à la vérification de l'existence d'une agence  - ") +
                TexteErreur(erreur),
            QStringLiteral("TdmMain.ExisteAgence"));
        throw;
    }
}

// Accepts the name and password only if one of the user's profiles opens at least one menu line of
// this application; without such a line the answer is false, as for a wrong password. A false
// answer leaves the session's user as it was.
bool TdmMain::VerifierUtilisateur(const QString& nom, const QString& motDePasse) {
    QSqlQuery requete = Requete();
    try {
        // The joins give one row per menu line opened, all with the same identifier when one user
        // matches, so a single row is enough.
        Executer(requete,
                 QStringLiteral("SELECT U.UTILISATEUR_ID FROM UTILISATEURS U "
                                "JOIN ACCEDE A ON A.UTILISATEUR_ID = U.UTILISATEUR_ID "
                                "JOIN PROFILS P ON P.PROFIL_ID = A.PROFIL_ID "
                                "JOIN DONNE_ACCES DA ON DA.PROFIL_ID = P.PROFIL_ID "
                                "JOIN LIGNES_MENUS LM ON LM.LIGNE_MENU_ID = DA.LIGNE_MENU_ID "
                                "JOIN MODULES M ON M.MODULE_ID = LM.MODULE_ID WHERE ") +
                     EgalSansCasseSql(QStringLiteral("U.NOM"), QStringLiteral(":NOM")) +
                     QStringLiteral(" AND ") +
                     EgalSansCasseSql(QStringLiteral("U.MOT_DE_PASSE"), QStringLiteral(":MOT_DE_PASSE")) +
                     QStringLiteral(" AND M.MODULE_ID = :MODULE_ID LIMIT 1"),
                 {{QStringLiteral(":NOM"), nom.trimmed()},
                  {QStringLiteral(":MOT_DE_PASSE"), motDePasse.trimmed()},
                  {QStringLiteral(":MODULE_ID"), ModuleOrdanel}});
    } catch (const std::exception& erreur) {
        const int numero = NumeroErreurServeur(erreur);
        // The message is rebuilt from the number alone, so the text of the first exception, which
        // might quote the values bound above, goes no further. The number is 0 when the failure
        // did not come from the server.
        throw EMyError(numero,
                       QStringLiteral("erreur %1 du serveur à la vérification de l'utilisateur").arg(numero));
    }
    if (!Suivant(requete))
        return false;
    UtilisateurSession() = std::make_unique<TUser>(requete.value(0).toInt(), nom, motDePasse);
    // Set right after the replacement, which has destroyed the user this pointer may have
    // designated.
    UtilisateurCourant = UtilisateurSession().get();
    return true;
}

// Names the menu lines the profile is not given, except those marked as always open: an ungranted
// line with 'N' is listed, one with 'O' is not. With no user, -1 stands for the profile.
QStringList TdmMain::ActionsMasqueesProfil() {
    QSqlQuery requete = Requete();
    // A line whose TOUJOURS_ACCES is NULL fails the comparison: never hidden.
    Executer(requete,
             QStringLiteral("SELECT NAME FROM LIGNES_MENUS WHERE LIGNE_MENU_ID NOT IN "
                            "(SELECT LIGNE_MENU_ID FROM DONNE_ACCES WHERE PROFIL_ID = :PROFIL_ID) "
                            "AND UPPER(TOUJOURS_ACCES) <> 'O' AND MODULE_ID = :MODULE_ID"),
             {{QStringLiteral(":PROFIL_ID"), UtilisateurCourant ? UtilisateurCourant->ProfilId() : -1},
              {QStringLiteral(":MODULE_ID"), ModuleOrdanel}});
    QStringList noms;
    while (Suivant(requete))
        noms << DroiteSansBlancs(requete.value(0).toString());
    return noms;
}

// Only hides: an action hidden for a former profile is not shown again here. Names are matched
// without regard to case among the direct children of the object, the first match ends the search,
// and a name with no action is passed over.
void TdmMain::ConstruireMenuProfil(QObject* actions) {
    try {
        const QList<QAction*> liste = actions->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
        for (const QString& nom : ActionsMasqueesProfil()) {
            for (QAction* action : liste) {
                if (action->objectName().compare(nom, Qt::CaseInsensitive) == 0) {
                    action->setVisible(false);
                    break;
                }
            }
        }
    } catch (const std::exception& erreur) {
        ServerLog.AddMsgWarning(
            QStringLiteral("VZAL : Erreur à la construction du menu en fonction du profil : ") +
                TexteErreur(erreur),
            QStringLiteral("TdmMain.ConstruireMenuProfil"));
        throw;
    }
}

// ---- Establishment choice

void TdmMain::SelectRegie(QSqlQuery& qrSelectEtab) {
    // The establishments where one of the user's profiles gives some line of this application's menu,
    // with general accounting here and not left out of this application.
    const QString droits = QStringLiteral(
        "FROM ETABLISSEMENTS E "
        "JOIN ACCEDE A ON A.ETABLISSEMENT_ID = E.ETABLISSEMENT_ID "
        "JOIN DONNE_ACCES DA ON DA.PROFIL_ID = A.PROFIL_ID "
        "JOIN LIGNES_MENUS LM ON LM.LIGNE_MENU_ID = DA.LIGNE_MENU_ID "
        "WHERE A.UTILISATEUR_ID = :UTILISATEUR_ID AND LM.MODULE_ID = :MODULE_ID AND E.COMPTA_GENE = 'O' "
        "AND (E.TAVON IS NULL OR E.TAVON <> 'O') ");
    try {
        // The first half takes the agencies, whose identifier equals AGENCE_ID, and the second the
        // other establishments. ORDER BY 3, 1 sorts the whole union, so agencies come first and
        // each group follows its identifiers. DISTINCT is needed because several profiles or menu
        // lines can lead to the same establishment. A NULL AGENCE_ID satisfies neither comparison,
        // so that establishment is not listed.
        Executer(qrSelectEtab,
                 QStringLiteral("SELECT DISTINCT E.ETABLISSEMENT_ID, E.PATRONYME, 1 AS RANG ") + droits +
                     QStringLiteral("AND E.ETABLISSEMENT_ID = E.AGENCE_ID "
                                    "UNION SELECT DISTINCT E.ETABLISSEMENT_ID, E.PATRONYME, 2 AS RANG ") +
                     droits + QStringLiteral("AND E.ETABLISSEMENT_ID <> E.AGENCE_ID ORDER BY 3, 1"),
                 {{QStringLiteral(":UTILISATEUR_ID"), UtilisateurCourant ? UtilisateurCourant->Id() : -1},
                  {QStringLiteral(":MODULE_ID"), ModuleOrdanel}});
    } catch (const std::exception& erreur) {
        ServerLog.AddMsgWarning(QStringLiteral("VZAL : Erreur à la sélection des régies disponibles : ") +
                                    TexteErreur(erreur),
                                QStringLiteral("TdmMain.SelectRegie"));
        throw;
    }
}

// Answers for a whole group: a support establishment and the SACD attached to it in SACD_SANS_PJ.
// Stale counters are brought down first, then the counters are tested. With exclureCourant, use of
// the current establishment itself does not count.
bool TdmMain::EtablissementOccupe(const QString& etablissementId, bool exclureCourant) {
    // Held already when the raise of a counter follows (the lock is counted per connection).
    const TVerrouServeur verrou(MyConnection(), VerrouOccupation);
    QSqlQuery support = Requete();
    Executer(support, QStringLiteral("SELECT ETABLISSEMENT_ID FROM SACD_SANS_PJ WHERE SACD_ID = :ID LIMIT 1"),
             {{QStringLiteral(":ID"), etablissementId}});
    // A SACD is replaced by its support; another identifier is its own group. If SACD 013 hangs on
    // 012, asking about either one tests the same establishments.
    const QString groupe = Suivant(support) ? DroiteSansBlancs(support.value(0).toString()) : etablissementId;

    // Only ever lowered: a run lowers its counter before it releases its lock. Read first without locks,
    // so that the update, which waits for the rows another user's transaction holds, runs only when a
    // counter must come back.
    const QString vivants = QStringLiteral("(IS_USED_LOCK(") +
                            VerrouEntreeSql(QStringLiteral("RTRIM(E.ETABLISSEMENT_ID)")) +
                            QStringLiteral(") IS NOT NULL)");
    // Selects the counters above what the locks justify: a counter of 1 with no lock comes back to
    // 0, and 3 with a lock comes back to 1, while 1 with a lock stays.
    const QString aRamener = QStringLiteral("(E.ETABLISSEMENT_ID = :SUPPORT OR E.ETABLISSEMENT_ID IN "
                                            "(SELECT SACD_ID FROM SACD_SANS_PJ WHERE ETABLISSEMENT_ID = "
                                            ":SUPPORT)) AND E.NB_UTIL_TAVO > ") +
                             vivants;
    const TParametresSql parametresGroupe{{QStringLiteral(":SUPPORT"), groupe}};
    QSqlQuery abandonnes = Requete();
    Executer(abandonnes, QStringLiteral("SELECT 1 FROM ETABLISSEMENTS E WHERE ") + aRamener,
             parametresGroupe);
    if (Suivant(abandonnes)) {
        QSqlQuery remise = Requete();
        // Repeats the condition of the read, so a counter that has changed in between is judged
        // again before it is written.
        Executer(remise,
                 QStringLiteral("UPDATE ETABLISSEMENTS E SET E.NB_UTIL_TAVO = ") + vivants +
                     QStringLiteral(" WHERE ") + aRamener,
                 parametresGroupe);
    }

    // Only the first counter has been compared with the locks; the other two are taken as they
    // stand.
    const QString occupe =
        QStringLiteral("(E.NB_UTIL_TAVO > 0 OR E.NB_UTIL_TESMO > 0 OR E.NB_UTIL_LURV > 0)") +
        (exclureCourant ? QStringLiteral(" AND E.ETABLISSEMENT_ID <> :COURANT") : QString());
    TParametresSql parametres{{QStringLiteral(":SUPPORT"), groupe}};
    // Bound as a text even before any entry: a NULL would leave every establishment out.
    if (exclureCourant)
        parametres.insert(QStringLiteral(":COURANT"),
                          IdCourant().isNull() ? QStringLiteral("") : IdCourant());
    QSqlQuery requete = Requete();
    // Looks at the attached SACD, then at the support itself; one row from either half means busy.
    Executer(requete,
             QStringLiteral("SELECT E.ETABLISSEMENT_ID FROM SACD_SANS_PJ S "
                            "JOIN ETABLISSEMENTS E ON E.ETABLISSEMENT_ID = S.SACD_ID "
                            "WHERE S.ETABLISSEMENT_ID = :SUPPORT AND ") +
                 occupe +
                 QStringLiteral(" UNION SELECT E.ETABLISSEMENT_ID FROM ETABLISSEMENTS E "
                                "WHERE E.ETABLISSEMENT_ID = :SUPPORT AND ") +
                 occupe,
             parametres);
    return Suivant(requete);
}

// Holding the lock over both steps makes the test and the raise a single operation: otherwise two
// runs could each see the establishment free and both enter. EtablissementOccupe takes the same
// lock again, and its release leaves this one in place.
bool TdmMain::OccuperEtablissement(const QString& etablissementId) {
    const TVerrouServeur verrou(MyConnection(), VerrouOccupation);
    if (EtablissementOccupe(etablissementId, false))
        return false;
    MajNbUtilisateurs(etablissementId, 1);
    return true;
}

// Called by Reconnecter on the new connection, to recover the locks and the counters that belonged
// to the old one.
void TdmMain::ReprendreEtablissements() {
    // The member is emptied while each establishment is taken back, and the copy lets the handler
    // restore the full list if one of them fails.
    const QSet<QString> tenus = std::exchange(m_etablissementsTenus, {});
    if (tenus.isEmpty())
        return;
    try {
        // No busy test of another run between the lock taken back and the counter put back.
        const TVerrouServeur verrou(MyConnection(), VerrouOccupation);
        for (const QString& etablissementId : tenus) {
            TenirEtablissement(etablissementId);
            // Without the run's lock, a busy test of another run may have brought the counter down.
            QSqlQuery remise = Requete();
            // Only a counter at 0 is put back to 1; one that was not brought down already counts
            // this run and must not be raised twice.
            Executer(remise,
                     QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 1 "
                                    "WHERE ETABLISSEMENT_ID = :ID AND NB_UTIL_TAVO = 0"),
                     {{QStringLiteral(":ID"), etablissementId}});
        }
    } catch (...) {
        // Still to take back at the next try: this connection is closed and holds none of them.
        m_etablissementsTenus = tenus;
        throw;
    }
}

// ---- Blocking checks of the entry

namespace {

// True when the query over the session establishment gives a row; a failure is logged and raised again.
bool ExisteLignes(TdmMain& module, const QString& sql, const QString& journal, const QString& emplacement) {
    try {
        QSqlQuery requete(module.MyConnection());
        // The identifier is the only value bound, so the query must use :ID and no other
        // placeholder. With no current establishment it finds nothing and the answer is false.
        TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":ID"), IdCourant()}});
        return TdmModeleModule::Suivant(requete);
    } catch (const std::exception& erreur) {
        module.ServerLog.AddMsgError(journal, TexteErreur(erreur) + QLatin1Char(' ') + emplacement);
        throw;
    }
}

} // namespace

// An entry is pending as long as it has no validation date; one row settles the question, hence
// the LIMIT.
bool TdmMain::ExisteEcrituresEnAttente() {
    return ExisteLignes(*this,
                        QStringLiteral("SELECT 1 FROM ECRITURES WHERE ETABLISSEMENT_ID = :ID "
                                       "AND DATE_VALIDATION IS NULL LIMIT 1"),
                        QStringLiteral("VZAL : Erreur à la lecture des Ecritures"),
                        QStringLiteral("TdmMain.ExisteEcrituresEnAttente"));
}

// NULL and an empty text both mean that no state was written, and SQL needs a separate test for
// each.
bool TdmMain::ExisteEcrituresAutoAttente() {
    return ExisteLignes(*this,
                        QStringLiteral("SELECT 1 FROM OPERATIONS_BUDGETAIRES WHERE ETSNUM = :ID "
                                       "AND (ETAT_ECRITURE IS NULL OR ETAT_ECRITURE = '') LIMIT 1"),
                        QStringLiteral("VZAL : Erreur à la lecture des Opérations budgétaires"),
                        QStringLiteral("TdmMain.ExisteEcrituresAutoAttente"));
}

// Reads the same table as ExisteEcrituresAutoAttente but looks at the validation date, so an
// operation that already has a state can still count here.
bool TdmMain::ExisteEcrituresAutoNonValidees() {
    return ExisteLignes(*this,
                        QStringLiteral("SELECT 1 FROM OPERATIONS_BUDGETAIRES WHERE ETSNUM = :ID "
                                       "AND DATE_VALIDATION IS NULL LIMIT 1"),
                        QStringLiteral("VZAL : Erreur à la lecture des Opérations budgétaires"),
                        QStringLiteral("TdmMain.ExisteEcrituresAutoNonValidees"));
}

// ---- First entry: the year-end account and what general accounting carried over

void TdmMain::supprimerInfosPassations(const QString& etablissementId) {
    const TParametresSql id{{QStringLiteral(":ID"), etablissementId}};
    const auto executer = [this](const QString& sql, const TParametresSql& parametres) {
        QSqlQuery requete = Requete();
        Executer(requete, sql, parametres);
    };
    // No transaction is opened here: whether a failure undoes the deletes already made depends on
    // the caller's transaction.
    try {
        executer(QStringLiteral("DELETE FROM INVENTAIRES WHERE ETABLISSEMENT_ID = :ID"), id);
        // The active values and the cash count are the agency's: only the agency's own first entry carries
        // them over or clears them. Another establishment's answer must not wipe a count the agency may
        // already have entered for the year.
        if (EtablissementCourant && etablissementId == EtablissementCourant->AgenceId) {
            // This table is emptied whole, whereas PVCAISSE is cleared establishment by
            // establishment from the loaded list.
            executer(QStringLiteral("DELETE FROM VALEURS_ACTIVES"), {});
            for (int i = 0; ListeEtablissements && i < ListeEtablissements->Count(); ++i) {
                const TEtablissement* etablissement = ListeEtablissements->Items(i);
                // Structures of type 3 keep their PVCAISSE rows. A null list makes the loop end at
                // once.
                if (etablissement->TypeStructure != 3)
                    executer(QStringLiteral("DELETE FROM PVCAISSE WHERE ETABLISSEMENT_ID = :ID"),
                             {{QStringLiteral(":ID"), etablissement->Id}});
            }
        }
        const QString comptes =
            QStringLiteral("SELECT COMPTE_CG_ID FROM COMPTES_CG WHERE ETABLISSEMENT_ID = :ID");
        // Lines are deleted before their developments, because the subquery finds them through
        // DEVELOPPEMENTS; in the other order it would find nothing and the lines would remain.
        executer(QStringLiteral("DELETE FROM LIGNES_DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID IN "
                                "(SELECT DEVELOPPEMENT_ID FROM DEVELOPPEMENTS WHERE COMPTE_CG_ID IN (") +
                     comptes + QStringLiteral("))"),
                 id);
        // Developments grouped by RecupererDeveloppements have no COMPTE_CG_ID any more, so the
        // delete through the accounts misses them and they are reached by their establishment.
        executer(QStringLiteral("DELETE FROM LIGNES_DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID IN "
                                "(SELECT DEVELOPPEMENT_ID FROM DEVELOPPEMENTS WHERE ETABLISSEMENT_ID = :ID)"),
                 id);
        executer(QStringLiteral("DELETE FROM DEVELOPPEMENTS WHERE COMPTE_CG_ID IN (") + comptes +
                     QLatin1Char(')'),
                 id);
        executer(QStringLiteral("DELETE FROM DEVELOPPEMENTS WHERE ETABLISSEMENT_ID = :ID"), id);
        // Same order for the titles, lines first, but these are reached only through the accounts.
        executer(QStringLiteral(
                     "DELETE FROM LIGNES_DEVELOPPEMENTS_TITRES WHERE DEVELOPPEMENT_TITRE_ID IN "
                     "(SELECT DEVELOPPEMENT_TITRE_ID FROM DEVELOPPEMENTS_TITRES WHERE COMPTE_CG_ID IN (") +
                     comptes + QStringLiteral("))"),
                 id);
        executer(QStringLiteral("DELETE FROM DEVELOPPEMENTS_TITRES WHERE COMPTE_CG_ID IN (") + comptes +
                     QLatin1Char(')'),
                 id);
    } catch (const std::exception& erreur) {
        ServerLog.AddMsgError(
            QStringLiteral("VZAL : Erreur à la suppression des informations de passation. "),
            TexteErreur(erreur) + QStringLiteral(" TdmMain.supprimerInfosPassations"));
        throw;
    }
}

// Adapts the developments carried over to the way accounts are grouped here. An account on its own
// keeps its developments, which also receive the establishment; grouped accounts end with a single
// development tied to their reference account. With no account to justify or no development,
// nothing is written.
void TdmMain::RecupererDeveloppements() {
    TdmTavoModIB module;
    QList<TCompteDev> comptes;
    if (!module.ChargerComptesAJustifier(comptes))
        return;
    module.RegrouperComptes(comptes);

    struct TDeveloppement {
        int id;
        int compteCgId;
        int referenceId;
    };
    QList<TDeveloppement> developpements;
    QSqlQuery lecture = Requete();
    // Read in full before the first update. The sort puts the developments of one reference
    // account side by side, which the merging loop needs, and makes the lowest identifier the one
    // that is kept.
    Executer(lecture,
             QStringLiteral(
                 "SELECT D.DEVELOPPEMENT_ID, D.COMPTE_CG_ID, C.COMPTE_REFERENCE_ID FROM DEVELOPPEMENTS D "
                 "JOIN COMPTES_CG C ON C.COMPTE_CG_ID = D.COMPTE_CG_ID "
                 "WHERE C.ETABLISSEMENT_ID = :ID ORDER BY C.COMPTE_REFERENCE_ID, D.DEVELOPPEMENT_ID"),
             {{QStringLiteral(":ID"), IdCourant()}});
    while (Suivant(lecture))
        developpements.append({lecture.value(0).toInt(), lecture.value(1).toInt(), lecture.value(2).toInt()});
    if (developpements.isEmpty())
        return;

    const auto executer = [this](const QString& sql, const TParametresSql& parametres) {
        QSqlQuery requete = Requete();
        Executer(requete, sql, parametres);
    };
    for (const TCompteDev& compte : std::as_const(comptes)) {
        if (!compte.Regroupe) {
            // Unlike in the grouped case below, COMPTE_CG_ID is kept here and the reference is
            // cleared.
            executer(
                QStringLiteral("UPDATE DEVELOPPEMENTS SET ETABLISSEMENT_ID = :ID, COMPTE_REFERENCE_ID = NULL "
                               "WHERE COMPTE_CG_ID = :COMPTE"),
                {{QStringLiteral(":ID"), IdCourant()}, {QStringLiteral(":COMPTE"), compte.CompteCgId}});
            continue;
        }
        // The grouped accounts are justified by one development of their reference account: the first one
        // is kept and receives the lines of the others.
        qsizetype i = 0;
        // Finds the first development of the reference account; when there is none, nothing was
        // carried over for this group and it is skipped.
        while (i < developpements.size() && developpements.at(i).referenceId != compte.CompteReferenceId)
            ++i;
        if (i == developpements.size())
            continue;
        const int retenu = developpements.at(i).id;
        // Stops at the next reference account. With developments 5, 8 and 9 under one reference, 5
        // is kept, the lines of 8 and 9 move to it, then 8 and 9 are deleted.
        for (qsizetype j = i + 1;
             j < developpements.size() && developpements.at(j).referenceId == compte.CompteReferenceId; ++j) {
            const TParametresSql parametres{{QStringLiteral(":RETENU"), retenu},
                                            {QStringLiteral(":DEVELOPPEMENT"), developpements.at(j).id}};
            // The lines must move before the delete, or they would lose the development they hang
            // on.
            executer(QStringLiteral("UPDATE LIGNES_DEVELOPPEMENTS SET DEVELOPPEMENT_ID = :RETENU "
                                    "WHERE DEVELOPPEMENT_ID = :DEVELOPPEMENT"),
                     parametres);
            executer(QStringLiteral("DELETE FROM DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID = :DEVELOPPEMENT"),
                     {{QStringLiteral(":DEVELOPPEMENT"), developpements.at(j).id}});
        }
        // The account is cleared because the development now stands for the whole group, and the
        // establishment is written because it can no longer be found through that account.
        executer(
            QStringLiteral("UPDATE DEVELOPPEMENTS SET COMPTE_REFERENCE_ID = :REFERENCE, COMPTE_CG_ID = NULL, "
                           "ETABLISSEMENT_ID = :ID WHERE DEVELOPPEMENT_ID = :RETENU"),
            {{QStringLiteral(":REFERENCE"), compte.CompteReferenceId},
             {QStringLiteral(":ID"), IdCourant()},
             {QStringLiteral(":RETENU"), retenu}});
    }
}

// Creates the establishment's row with its four flags at 'N' and both dates on the last day of the
// financial year, so 2016 gives 31 December 2016. It needs AnneeExercice from ChargerConstantes,
// so Connecter must have succeeded.
void TdmMain::insererOrdanel(const QString& etablissementId) {
    try {
        const QDate finExercice(AnneeExercice, 12, 31);
        QSqlQuery requete = Requete();
        Executer(requete,
                 QStringLiteral(
                     "INSERT INTO ORDANELS (ORDANEL_ID, ETABLISSEMENT_ID, CONTROLE, SOLDE6_7, SOLDE_MANUEL, "
                     "REMONTEE_FAITE, DATE_INVENTAIRE, DATE_DEV_CPT_TITRES) "
                     "VALUES (:ORDANEL_ID, :ID, 'N', 'N', 'N', 'N', :FIN_EXERCICE, :FIN_EXERCICE)"),
                 {{QStringLiteral(":ORDANEL_ID"), NouvelIdentifiant()},
                  {QStringLiteral(":ID"), etablissementId},
                  {QStringLiteral(":FIN_EXERCICE"), finExercice}});
    } catch (const std::exception& erreur) {
        ServerLog.AddMsgError(QStringLiteral("VZAL : Erreur à la création du ordanel. "),
                              TexteErreur(erreur) + QStringLiteral(" TdmMain.insererOrdanel"));
        throw;
    }
}

// Creates one row per piece of PIECES_TAVO in a single statement, with its default count and 'N'
// in EDITEE. VerifierRemontee later counts the rows that have turned to 'O'.
void TdmMain::insererEditePiece(int ordanelId) {
    try {
        QSqlQuery requete = Requete();
        Executer(requete,
                 QStringLiteral("INSERT INTO EDITES_PIECES (ORDANEL_ID, PIECE_TAVO_ID, NB_PJ, EDITEE) "
                                "SELECT :ORDANEL_ID, PIECE_TAVO_ID, NB_PJ_DEFAUT, 'N' FROM PIECES_TAVO"),
                 {{QStringLiteral(":ORDANEL_ID"), ordanelId}});
    } catch (const std::exception& erreur) {
        ServerLog.AddMsgError(QStringLiteral("VZAL : Erreur à l'initialisation de la table EDITES_PIECES. "),
                              TexteErreur(erreur) + QStringLiteral(" TdmMain.insererEditePiece"));
        throw;
    }
}

// True when pieces 2, 3 and 4 are all marked as printed and the upload is either nil or still to
// be done.
bool TdmMain::VerifierRemontee() {
    const QString emplacement = QStringLiteral(" TdmMain.VérifierRemontée");
    int ordanelId = 0;
    bool remonteeNulle = false;
    // With no ORDANELS row these starting values hold: the upload passes for done and not nil, so
    // the answer is false whatever the pieces say.
    bool remonteeFaite = true;
    try {
        QSqlQuery ordanel = Requete();
        Executer(
            ordanel,
            QStringLiteral(
                "SELECT ORDANEL_ID, REMONTEE, REMONTEE_FAITE FROM ORDANELS WHERE ETABLISSEMENT_ID = :ID"),
            {{QStringLiteral(":ID"), IdCourant()}});
        if (Suivant(ordanel)) {
            ordanelId = ordanel.value(0).toInt();
            // A REMONTEE never written (NULL) is not 0: the upload state then decides alone.
            remonteeNulle = !ordanel.isNull(1) && ordanel.value(1).toInt() == 0;
            // Only 'N' means still to be done; an empty or different value counts as done.
            remonteeFaite = DroiteSansBlancs(ordanel.value(2).toString()) != QLatin1String("N");
        }
    } catch (const std::exception& erreur) {
        ServerLog.AddMsgError(QStringLiteral("VZAL : Erreur à la lecture de la table ordanels"),
                              TexteErreur(erreur) + emplacement);
        throw;
    }
    try {
        QSqlQuery pieces = Requete();
        Executer(pieces,
                 QStringLiteral("SELECT COUNT(*) FROM EDITES_PIECES EP "
                                "JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID "
                                "WHERE EP.ORDANEL_ID = :ORDANEL_ID AND P.NUMERO IN ('2', '3', '4') "
                                "AND EP.EDITEE = 'O'"),
                 {{QStringLiteral(":ORDANEL_ID"), ordanelId}});
        const int imprimees = Suivant(pieces) ? pieces.value(0).toInt() : 0;
        // With REMONTEE at 0 the three pieces are enough, even if REMONTEE_FAITE is 'O'; with 150
        // the answer is true only while it is 'N'.
        return imprimees == 3 && (remonteeNulle || !remonteeFaite);
    } catch (const std::exception& erreur) {
        ServerLog.AddMsgError(QStringLiteral("VZAL : Erreur à la lecture des Pièces éditées"),
                              TexteErreur(erreur) + emplacement);
        throw;
    }
}

// Adds up the budget results of the services under code SBN and answers true when the total is not
// zero. Results of opposite sign can cancel out, so 50 and -50 give false.
bool TdmMain::ControlerSBN() {
    TdmTavoModIB module;
    // The LEFT JOIN keeps a reference that has no service, and COALESCE gives it the identifier 0,
    // which is then passed to the calculation like the others.
    const auto services = module.OuvrirRequeteBudget(
        QStringLiteral("SELECT COALESCE(S.SERVICE_ID, 0) FROM SERVICES_REFERENCES SR "
                       "LEFT JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID "
                       "WHERE SR.ETABLISSEMENT_ID = :ID AND SR.CODE = 'SBN' ORDER BY SR.ORDRE, SR.CODE"),
        {{QStringLiteral(":ID"), IdCourant()}});
    QList<int> identifiants;
    // The result is tested before it is read, so a query that was not opened leaves the list
    // empty. Identifiers are collected first, and the calculations run once the reading is over.
    while (services && Suivant(*services))
        identifiants << services->value(0).toInt();
    Montant resultat;
    // Each result is rounded before it is added, so the total is a sum of rounded amounts: with 2
    // decimals, 0.004 and 0.004 give 0.00, where rounding the sum would give 0.01.
    for (const int service : std::as_const(identifiants))
        resultat += ArrondirMontant(NbDecimales, module.ResultatExecutionBudgetaire(service));
    return !resultat.estNul();
}
