/*
 * Reads the manual payments gathered into payment orders for one establishment, once as rows for
 * an on-screen grid and twice as queries for a printed history. The grid is rebuilt from a local
 * query at each call, while the two history queries are members that keep their results for the
 * caller. All three bind the same :ETABLISSEMENT_ID, and a standard exception on the way is logged
 * and then rethrown. Of the two history queries the detail has to run first, because the recap
 * does not refresh what the connection sees.
 */
#include "UdmHistoOrdresPaiement.h"

#include "ChampsRequete.h"
#include "Exceptions.h"
#include "ModeleModule.h"
#include "UdmMain.h"
#include "UdmOrdresDePaiement.h"

namespace {

// A payment gathered into an order of a payment-order bordereau.
const QString PaiementsOrdonnes =
    QStringLiteral(" FROM PAIEMENTS_MANUELS PM"
                   " JOIN ORDRES_PAIEMENTS OP ON PM.ORDRE_PAIEMENT_ID = OP.ORDRE_PAIEMENT_ID"
                   " JOIN PAIEMENTS P ON PM.PAIEMENT_ID = P.PAIEMENT_ID"
                   " JOIN BORDEREAUX B ON OP.BORDEREAU_ID = B.BORDEREAU_ID AND B.ORIGINE = 'OP'");

const QString ErreurHistorique = QStringLiteral(
    "TESMO : Erreur lors de la construction de la recherche des données  pour l'historique des ordres de "
    "paiement");

// The log places these failures under the prefix TDmHistoPaiements, which differs from the class
// name, so search the log for that prefix.
QString Emplacement(const char* methode) {
    return QStringLiteral("TDmHistoPaiements.") + QString::fromLatin1(methode);
}

// What other users committed is read too.
void LectureFraiche() {
    // Nothing is written between the two calls. The pair serves the reads that follow it, so it
    // has to come before the query.
    dmMain->StartTrans(true);
    dmMain->RollbackTrans();
}

} // namespace

TdmHistoOrdresPaiement::TdmHistoOrdresPaiement(QObject* owner) : QObject(owner) {
    // The payments belong to the general accounting: always the yearly database.
    dmMain->AttacherDataSets({&qrHistoOrdres, &qrHistoOrdresRecap});
}

TdmHistoOrdresPaiement::~TdmHistoOrdresPaiement() = default;

// Deleting a null pointer does nothing, so this may be called on a closed grid. Resetting the
// pointer makes Grille() report the closed state and prevents a second delete.
void TdmHistoOrdresPaiement::FermerGrille() {
    delete m_grille;
    m_grille = nullptr;
}

void TdmHistoOrdresPaiement::DefinirRequeteGrilleVisuOrdres(const QString& etablissement) {
    using A = TColonneGrille::TAffichage;
    // The nine entries below stand in the order of the nine columns of the SELECT, from
    // PAIEMENT_ID to DATE_EDITION. A column added to one list needs its counterpart at the same
    // place in the other.
    const Qt::Alignment centre = Qt::AlignHCenter;
    static const QVector<TColonneGrille> colonnes = {
        {QStringLiteral("Paiement_Id"), A::Cachee},
        {QStringLiteral("Etablissement"), A::Texte, Qt::AlignLeft, centre},
        {QStringLiteral("Bordereau"), A::Texte, Qt::AlignLeft, centre},
        {QStringLiteral("Ordre"), A::Texte, Qt::AlignLeft, centre},
        {QStringLiteral("Montant"), A::Montant, Qt::AlignRight, centre, 20},
        {QStringLiteral("Destinataire"), A::Texte, Qt::AlignLeft, centre},
        {QStringLiteral("Référence"), A::Texte, Qt::AlignLeft, centre},
        {QStringLiteral("Nb Pièces Jointes"), A::Texte, centre, centre},
        {{}, A::Cachee},
    };
    // Closing comes before the steps that can throw, so a failure leaves m_grille null and not
    // filled with the rows of the previous call.
    FermerGrille();
    try {
        LectureFraiche();
        const QString membres = UnionParDestinataire([](const QString& raisonSociale, const QString& jointure,
                                                        const QString& type) {
            // Each %1 is filled in its own literal before the pieces are joined. DATE_EDITION is
            // selected, though hidden in the grid, because the sort added after the last member
            // can name only output columns. It is not tested for null, so payments of a bordereau
            // without that date are listed too.
            return QStringLiteral(
                       "SELECT PM.PAIEMENT_ID, P.ETABLISSEMENT_ID, B.NUMERO AS NUMERO_BORDEREAU,"
                       " OP.NUMERO AS NUMERO_ORDRE, PM.MONTANT, %1 AS RAISON_SOCIALE, PM.REFERENCE,"
                       " PM.NB_PIECES, B.DATE_EDITION")
                       .arg(raisonSociale) +
                   PaiementsOrdonnes + jointure +
                   QStringLiteral(" WHERE PM.TYPE_DESTINATAIRE_ID = '%1' AND PM.ORDRE_PAIEMENT_ID IS NOT NULL"
                                  " AND P.ETABLISSEMENT_ID = :ETABLISSEMENT_ID")
                       .arg(type);
        });
        QSqlQuery requete(dmMain->MyConnection());
        TdmModeleModule::Executer(requete,
                                  membres +
                                      QStringLiteral(" ORDER BY DATE_EDITION, ETABLISSEMENT_ID, NUMERO_ORDRE,"
                                                     " PAIEMENT_ID"),
                                  {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement}});
        m_grille = new TModeleGrilleFeuillet(colonnes, requete, this);
    } catch (const std::exception& erreur) {
        JournaliserEchecPaiements(
            QStringLiteral("TESMO : Erreur lors de la construction de la requête de recherche des "
                           "données  pour l'alimentation de la grille de visualisation des ordres de "
                           "paiement"),
            erreur, Emplacement("DefinirRequeteGrilleVisuOrdres"));
        throw;
    }
}

// Shared path of the two history queries: it optionally refreshes, then runs the SQL into the
// member query. The caller passes its own method name and message so that the log tells which
// query failed.
void TdmHistoOrdresPaiement::Ouvrir(QSqlQuery& requete, const QString& sql, const QString& etablissement,
                                    const QString& erreur, const char* methode, bool lectureFraiche) {
    try {
        if (lectureFraiche)
            LectureFraiche();
        TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement}});
    } catch (const std::exception& exception) {
        JournaliserEchecPaiements(erreur, exception, Emplacement(methode));
        throw;
    }
}

// Sorting by account before order number keeps the payments of one liaison account together, in
// the same account order as the recap. The inner join on COMPTE_LIAISON_ID leaves out payments
// that have no liaison account.
void TdmHistoOrdresPaiement::RechercheReportHistoOrdres(const QString& etablissement) {
    Ouvrir(
        qrHistoOrdres,
        QStringLiteral("SELECT PM.PAIEMENT_ID, B.DATE_EDITION, P.ETABLISSEMENT_ID, OP.NUMERO AS NUMERO_ORDRE,"
                       " B.NUMERO AS NUMERO_BORDEREAU, PM.MONTANT, PM.NB_PIECES, PM.REFERENCE,"
                       " CCGL.COMPTE_CG_ID, CCGL.LIBELLE, E.VILLE, E.PATRONYME, CCGL.NUMERO") +
            PaiementsOrdonnes +
            QStringLiteral(" JOIN COMPTES_CG CCGL ON PM.COMPTE_LIAISON_ID = CCGL.COMPTE_CG_ID"
                           " JOIN ETABLISSEMENTS E ON P.ETABLISSEMENT_ID = E.ETABLISSEMENT_ID"
                           " WHERE P.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                           " ORDER BY P.ETABLISSEMENT_ID, CCGL.COMPTE_CG_ID, NUMERO_ORDRE, PM.PAIEMENT_ID"),
        etablissement, ErreurHistorique, "RechercheReportHistoOrdres", true);
}

// COUNT(DISTINCT) counts order numbers and not payments: for one account, payments of 100 and 50
// in order 7 and 25 in order 8 give a sum of 175 and 2 orders. As bordereaux are not joined here,
// a total can exceed the sum of the detail query's rows.
void TdmHistoOrdresPaiement::RechercheReportHistoOrdresRecap(const QString& etablissement) {
    // Every payment of an order, whatever its bordereau.
    Ouvrir(
        qrHistoOrdresRecap,
        QStringLiteral("SELECT CCGL.COMPTE_CG_ID, CCGL.LIBELLE, CAST(SUM(PM.MONTANT) AS DECIMAL(19, 5)) AS "
                       "SUM_MONTANT, SUM(PM.NB_PIECES) AS NB_PIECES, COUNT(DISTINCT OP.NUMERO) AS NB_ORDRE,"
                       " CCGL.NUMERO"
                       " FROM PAIEMENTS P JOIN PAIEMENTS_MANUELS PM ON PM.PAIEMENT_ID = P.PAIEMENT_ID"
                       " JOIN ORDRES_PAIEMENTS OP ON PM.ORDRE_PAIEMENT_ID = OP.ORDRE_PAIEMENT_ID"
                       " JOIN COMPTES_CG CCGL ON PM.COMPTE_LIAISON_ID = CCGL.COMPTE_CG_ID"
                       " WHERE P.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " GROUP BY CCGL.COMPTE_CG_ID, CCGL.NUMERO, CCGL.LIBELLE ORDER BY CCGL.COMPTE_CG_ID"),
        etablissement,
        QStringLiteral("TESMO : Erreur lors de la construction de la recherche des données  pour le "
                       "récapitulatif de l'historique des ordres de paiement"),
        "RechercheReportHistoOrdresRecap", false);
}
