/*
 * Copies the current establishment's financial elements or results into the database of the
 * following year. TransfertToTesmoNPlus1 makes the checks, opens that database and starts a
 * transaction, then hands its connection to DoMajElemFinanciers or DoMajCompteResultat, which
 * delete the old rows and insert the new ones. Neither of the two commits or rolls back: that
 * stays with the caller. An error inside them comes back as ECopieAnneeSuivante, which lets the
 * caller log the method that failed before it tells the user and returns false.
 */
#include "UdmTavoModIB.h"

#include "Exceptions.h"
#include "MessageKelm.h"
#include "UConnexionAnneeSuivante.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QSqlError>

using namespace CalculsSql;

namespace {

// Thrown inside the copy, so that the failure is told as the copy's own.
class ECopieAnneeSuivante : public Exception {
public:
    ECopieAnneeSuivante(QString message, QString methode)
        : Exception(std::move(message)), Methode(std::move(methode)) {}
    // Name of the method that failed, appended to the log location by TransfertToTesmoNPlus1.
    QString Methode;
};

} // namespace

// True means copied or nothing to copy; false comes only after a failure that has been logged and
// shown. The lines are used for the results alone.
bool TdmTavoModIB::TransfertToTesmoNPlus1(const QString& genre, const QList<TDonneesReportCptRes>& lignes) {
    if (EtablissementCourant->Tavon)
        return true;
    // Only "AF" selects the financial elements; any other genre takes the results branch.
    const bool elements = genre == QLatin1String("AF");
    const QString nature =
        elements ? QStringLiteral("  d'analyse financières") : QStringLiteral(" Résultats");
    try {
        // Read after this year's commit only: what the copy reads must be what this year keeps.
        if (dmMain->EnTransaction())
            throw Exception(QStringLiteral("une transaction de l'exercice est encore ouverte"));
        // Declared inside the outer try, so it is already destroyed when the handler logs and
        // shows its message.
        TConnexionAnneeSuivante connexion;
        const QString table =
            elements ? QStringLiteral("ELEMENTS_FINANCIERS") : QStringLiteral("RAPPELS_RESULTATS");
        // A following year without its database or this table is not an error: the copy is skipped
        // and the caller gets true. The table is looked for only once the database is known to
        // exist.
        if (!connexion.ExisteBase() || !connexion.ExisteTable(table))
            return true;
        connexion.OuvrirBase();
        // An establishment that the next year does not know yet is skipped too, before any
        // transaction starts.
        if (!connexion.Existe(
                QStringLiteral("SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}}))
            return true;
        // A QSqlDatabase copy refers to the same connection, so the transaction begun here covers
        // the queries that the copy methods build on it.
        QSqlDatabase base = connexion.Connexion();
        if (!base.transaction())
            throw EMyError::depuis(base.lastError());
        try {
            if (elements)
                DoMajElemFinanciers(base);
            else
                DoMajCompteResultat(base, lignes);
            // A refused commit throws into the handler just below, so it is rolled back like a
            // failed copy, but logged as a failure of the transfer.
            if (!base.commit())
                throw EMyError::depuis(base.lastError());
        } catch (...) {
            base.rollback();
            // Rethrows the same object, type included; the dynamic_cast in the outer handler
            // depends on it.
            throw;
        }
        return true;
    } catch (const std::exception& erreur) {
        // Null when the failure came from outside the two copy methods, such as the open
        // transaction check, the opening or the commit.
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
        // The three texts go through one arg call, which replaces them in a single pass, so a
        // percent sign in the error text is not taken for a marker. With 2023 as AnneeExercice,
        // both %2 show 2024.
        AfficherMessage(QStringLiteral("Le transfert %1 vers l'exercice %2 a échoué : %3\n"
                                       "Les données de l'exercice %2 n'ont pas été modifiées.")
                            .arg(elements ? QStringLiteral("des éléments d'analyse financière")
                                          : QStringLiteral("des résultats"),
                                 QString::number(AnneeExercice + 1), TexteErreur(erreur)),
                        mtError, mbOK);
        return false;
    }
}

// Replaces the establishment's rows with those read from this year. The read and the delete carry
// the same filter, which leaves out 'CAF-IAF' because DoMajCompteResultat writes that row.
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
        // Bound to the connection received, so the delete and the inserts belong to the caller's
        // transaction, while annee keeps reading from its own connection.
        QSqlQuery requete(connexion);
        TdmModeleModule::Executer(
            requete,
            QStringLiteral("DELETE FROM ELEMENTS_FINANCIERS"
                           " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CODE <> 'CAF-IAF'"),
            {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement}});
        // If this year has no rows, the loop inserts nothing and the delete alone remains. A NULL
        // VALEUR is passed on as NULL instead of being turned into an amount.
        while (TdmModeleModule::Suivant(annee)) {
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

// Rebuilds the establishment's RAPPELS_RESULTATS from the lines; an empty list leaves it with
// none.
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
            // This line goes to ELEMENTS_FINANCIERS instead, the delete before the insert making a
            // repeated transfer replace the row rather than add a second one.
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
                // Keeps the 999 line out of RAPPELS_RESULTATS, whatever its sub-type holds.
                continue;
            }
            // The type and the sub-type are tested apart, so a line gives zero, one or two rows.
            // Type 12 with sub-type 34 gives both when AvecComptes is true, and only the row of 34
            // when it is false.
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
