/*
 * Loads, completes and saves the year-end values of ORDANELS together with the SIRET of
 * ETABLISSEMENTS. ChargerDonnees fills m_charges, m_siret and m_lecture; ValeursEcran adds
 * defaults to what was loaded, and Enregistrer compares the edited values with it to decide which
 * printed marks, lodgings and upload flag to touch. A save therefore has to follow a load, and it
 * replaces the loaded values only after the commit. The nomination date is then copied to the next
 * year's database over a separate connection, where a failure no longer undoes the save.
 */
#include "UdmParamEtab.h"

#include "AnnulationSurEchec.h"
#include "Exceptions.h"
#include "MessageKelm.h"
#include "TypeDefs.h"
#include "UConnexionAnneeSuivante.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

using namespace CalculsSql;

namespace {

// The failure of the next year's write itself, already logged where it happened.
class EMajAnneeSuivante : public Exception {
public:
    using Exception::Exception;
};

// An invalid date becomes a null QVariant that still carries the QDate type, so the column
// receives NULL.
QVariant DateSql(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace

TdmParamEtab::TdmParamEtab(QObject* owner) : TdmTavoModIB(owner) {}

bool TdmParamEtab::ChargerDonnees() {
    // Nothing is written between these two calls. The pair must stay ahead of the first Noter, or
    // the reading could come from an older snapshot.
    dmMain->StartTrans();
    dmMain->RollbackTrans();
    m_lecture.Ouvrir();
    // Emptied before the queries, so that a read that fails or finds no row leaves no values of an
    // earlier load to compare with.
    m_charges.reset();
    // The SIRET as stored now, not as the session read it when it entered the establishment; the
    // establishment's row also gives the nomination date the Ordanel lacks.
    m_lecture.Noter(QStringLiteral("ETABLISSEMENTS"), {EtablissementSession()});
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT SIRET FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}});
    // Read before the ORDANELS row is tested, so Siret() is up to date even when the method
    // returns false. A missing establishment row gives an empty string.
    m_siret = TdmModeleModule::Suivant(requete) ? requete.value(0).toString().trimmed() : QString();
    TdmModeleModule::Executer(requete,
                              QStringLiteral("SELECT DATE_INVENTAIRE, DATE_DEV_CPT_TITRES, CAUTIONNEMENT,"
                                             " LOGEMENTS_OCCUPES, DATE_NOMINATION_COMPTABLE, ORDANEL_ID"
                                             " FROM ORDANELS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                              {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}});
    if (!TdmModeleModule::Suivant(requete))
        return false;
    // The columns are read by position: index 5 is ORDANEL_ID, which identifies the noted row and
    // is not one of the loaded values. A change to the SELECT list must be carried into these
    // indexes.
    m_lecture.Noter(QStringLiteral("ORDANELS"), {requete.value(5)});
    TParametresOrdanel charges;
    charges.DateInventaire = requete.value(0).toDate();
    charges.DateDevCpteTitre = requete.value(1).toDate();
    charges.Cautionnement = MontantColonne(requete, 2);
    charges.LogementsOccupes = requete.value(3).toInt();
    charges.DateNominationComptable = requete.value(4).toDate();
    m_charges = charges;
    return true;
}

// Starts from the defaults and lets each loaded value replace its own. With AnneeExercice 2023 and
// a row holding only an inventory date of 30 November 2023, the result keeps that date, gives 31
// December 2023 for the development and, if ETABLISSEMENTS has no date either, 1 January 2023 for
// the nomination. m_charges stays as read, so a default the user accepts still counts as a change
// in Enregistrer.
TParametresOrdanel TdmParamEtab::ValeursEcran() {
    const QDate finAnnee(AnneeExercice, 12, 31);
    const QDate debutAnnee(AnneeExercice, 1, 1);
    TParametresOrdanel valeurs;
    valeurs.DateInventaire = finAnnee;
    valeurs.DateDevCpteTitre = finAnnee;
    valeurs.DateNominationComptable = debutAnnee;
    if (!m_charges)
        return valeurs;
    if (m_charges->DateInventaire.isValid())
        valeurs.DateInventaire = m_charges->DateInventaire;
    if (m_charges->DateDevCpteTitre.isValid())
        valeurs.DateDevCpteTitre = m_charges->DateDevCpteTitre;
    valeurs.Cautionnement = m_charges->Cautionnement;
    valeurs.LogementsOccupes = m_charges->LogementsOccupes;
    if (m_charges->DateNominationComptable.isValid()) {
        valeurs.DateNominationComptable = m_charges->DateNominationComptable;
    } else {
        // Queried only when the loaded row lacks the date; without a row the method has already
        // returned.
        const QDate etablissement = DateNominationComptable();
        if (etablissement.isValid())
            valeurs.DateNominationComptable = etablissement;
    }
    return valeurs;
}

QDate TdmParamEtab::DateNominationComptable() {
    try {
        QSqlQuery requete;
        AffecterConnexion(requete, true);
        TdmModeleModule::Executer(requete,
                                  QStringLiteral("SELECT DATE_NOMINATION_COMPTABLE FROM ETABLISSEMENTS"
                                                 " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                                  {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}});
        return TdmModeleModule::Suivant(requete) ? requete.value(0).toDate() : QDate();
    } catch (const std::exception&) {
        // Only a default of the screen: the date the year-end account lacks is then entered by hand.
        return {};
    }
}

void TdmParamEtab::Enregistrer(const TParametresOrdanel& valeurs, const QString& siret) {
    // Without a loaded row the comparison runs against an empty structure. If the row is still
    // absent, MajDonnees raises and the marks changed before it are rolled back.
    const TParametresOrdanel avant = m_charges.value_or(TParametresOrdanel());
    const int ordanel = EtablissementCourant->Ordanel.Id();
    dmMain->StartTrans(m_lecture);
    try {
        // Each changed value clears the printed mark of its own piece: number 11 for the inventory
        // date, 19 for the development, 24 for the bond and 20 for the lodgings. An unchanged
        // value leaves its mark alone.
        if (valeurs.DateInventaire != avant.DateInventaire)
            MarquerPieceEditee(false, ordanel, IdPieceTavo(QStringLiteral("11")));
        if (valeurs.DateDevCpteTitre != avant.DateDevCpteTitre)
            MarquerPieceEditee(false, ordanel, IdPieceTavo(QStringLiteral("19")));
        if (valeurs.Cautionnement != avant.Cautionnement)
            MarquerPieceEditee(false, ordanel, IdPieceTavo(QStringLiteral("24")));
        if (valeurs.LogementsOccupes != avant.LogementsOccupes) {
            MarquerPieceEditee(false, ordanel, IdPieceTavo(QStringLiteral("20")));
            SupprimerLogements(valeurs.LogementsOccupes);
        }
        // m_siret is held trimmed, so the argument must come without blanks around it, or this
        // test would see a change where there is none.
        if (siret != m_siret || valeurs.DateNominationComptable != avant.DateNominationComptable)
            MajRemonteeFaite(ordanel, false);
        MajDonnees(valeurs);
        MajSiret(siret);
        dmMain->CommitTrans();
    } catch (...) {
        // Marks, lodgings, flag and values are undone together. The rethrow skips the updates
        // below, so the values loaded earlier remain the basis of comparison for another attempt.
        AnnulerTransactionOuverte();
        throw;
    }
    EtablissementCourant->Ordanel.SetDateInventaire(valeurs.DateInventaire);
    EtablissementCourant->SetSiret(siret);
    // The loaded values must follow the saved ones, or a second save without a reload would
    // compare with outdated values and clear marks again.
    m_charges = valeurs;
    m_siret = siret.trimmed();
    // The result is not used: the method tells the user itself, and the save is already committed.
    TransfertToEtabNplus1(valeurs.DateNominationComptable);
}

void TdmParamEtab::MajDonnees(const TParametresOrdanel& valeurs) {
    const TParametresSql etablissement{{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}};
    // The server reports no affected row for values that did not change: existence is asked first.
    if (!TdmModeleModule::ExisteDonnees(
            QStringLiteral("SELECT 1 FROM ORDANELS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
            etablissement))
        throw Exception(QStringLiteral("L'établissement %1 n'a pas d'ordanel : les paramètres n'ont pas été "
                                       "enregistrés.")
                            .arg(EtablissementSession()));
    // Starts as a copy of the establishment parameter, which the WHERE clause of the update needs
    // as well.
    TParametresSql parametres = etablissement;
    parametres.insert(QStringLiteral(":DATE_INVENTAIRE"), DateSql(valeurs.DateInventaire));
    parametres.insert(QStringLiteral(":DATE_DEV_CPT_TITRES"), DateSql(valeurs.DateDevCpteTitre));
    parametres.insert(QStringLiteral(":DATE_NOMINATION_COMPTABLE"), DateSql(valeurs.DateNominationComptable));
    parametres.insert(QStringLiteral(":CAUTIONNEMENT"), valeurs.Cautionnement.versSql());
    parametres.insert(QStringLiteral(":LOGEMENTS_OCCUPES"), valeurs.LogementsOccupes);
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("UPDATE ORDANELS SET DATE_INVENTAIRE = :DATE_INVENTAIRE,"
                       " DATE_DEV_CPT_TITRES = :DATE_DEV_CPT_TITRES,"
                       " DATE_NOMINATION_COMPTABLE = :DATE_NOMINATION_COMPTABLE,"
                       " CAUTIONNEMENT = :CAUTIONNEMENT, LOGEMENTS_OCCUPES = :LOGEMENTS_OCCUPES"
                       " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
        parametres);
}

// Trimmed as ChargerDonnees trims the column, so a later reload gives the same text as the m_siret
// kept after a save.
void TdmParamEtab::MajSiret(const QString& siret) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("UPDATE ETABLISSEMENTS SET SIRET = :SIRET WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
        {{QStringLiteral(":SIRET"), siret.trimmed()},
         {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}});
}

// Compares with the count loaded, so it has to run before Enregistrer replaces m_charges. With 5
// lodgings read and 3 wanted, the rows numbered 4 and 5 go; an equal or higher count deletes
// nothing, and neither does a call without loaded values.
void TdmParamEtab::SupprimerLogements(int nombre) {
    if (!m_charges || nombre >= m_charges->LogementsOccupes)
        return;
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete, QStringLiteral("DELETE FROM LOGEMENTS WHERE ORDANEL_ID = :ORDANEL_ID AND NUMERO > :NUMERO"),
        {{QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()},
         {QStringLiteral(":NUMERO"), nombre}});
}

bool TdmParamEtab::TransfertToEtabNplus1(const QDate& date) {
    QString echec;
    try {
        TConnexionAnneeSuivante connexion;
        if (connexion.ExisteBase())
            DoMajDateNomenEtab(connexion, date);
        return true;
    } catch (const EMajAnneeSuivante& erreur) {
        echec = erreur.Message();
    } catch (const std::exception& erreur) {
        JournaliserErreur(
            QStringLiteral("VZAL : Erreur lors du transfert de la date nomination vers l'année N+1"),
            TexteErreur(erreur) + QStringLiteral("TdmParamEtab.TransfertToEtabNplus1"));
        echec = TexteErreur(erreur);
    }
    // Reached only after a failure, since the success path returns inside the try. The user learns
    // that this year's save stands; for 2023 the message names the year 2024.
    AfficherMessage(
        QStringLiteral("Les paramètres sont enregistrés, mais la date de nomination de l'agent comptable "
                       "n'a pas pu être reportée dans l'exercice %1 : %2")
            .arg(QString::number(AnneeExercice + 1), echec),
        mtWarning, mbOK);
    return false;
}

// Logs the failure where it happens, then raises it as EMajAnneeSuivante so that
// TransfertToEtabNplus1 does not log it a second time.
void TdmParamEtab::DoMajDateNomenEtab(TConnexionAnneeSuivante& connexion, const QDate& date) {
    try {
        // A next-year database without this table is treated like a missing database: nothing is
        // written and the transfer counts as successful.
        if (!connexion.ExisteTable(QStringLiteral("ETABLISSEMENTS")))
            return;
        connexion.OuvrirBase();
        // An invalid date writes NULL, which also clears a date the next year already held.
        connexion.Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET DATE_NOMINATION_COMPTABLE = :DATE"
                                          " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                           {{QStringLiteral(":DATE"), DateSql(date)},
                            {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}});
    } catch (const std::exception& erreur) {
        JournaliserErreur(
            QStringLiteral("VZAL : Erreur lors de la mise à jour de la date nomination vers l'année N+1"),
            TexteErreur(erreur) + QStringLiteral("TdmParamEtab.DoMajDateNomenEtab"));
        throw EMajAnneeSuivante(TexteErreur(erreur));
    }
}
