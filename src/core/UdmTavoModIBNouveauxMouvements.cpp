/*
 * Reads the highest numbers issued so far for ledger entries and budget orders, and reconciles
 * linked accounts between an establishment and its annex budgets. The SQL builders at the top give
 * each maximum its text, and the readers run it for the session establishment on the ledger or the
 * budget connection, with 0 when nothing is found. ControlerNouveauxMouvements sets ten such
 * numbers against those recorded in the establishment's Ordanel and stops at the first difference.
 * ConstruireConcordance appends a row for each linked account it reads, and turns to
 * CompteCorrespondant when SelectMouvements gives no account number for the other side.
 */
#include "UdmTavoModIB.h"

#include "MessageKelm.h"
#include "ServerLog.h"
#include "UGlobals.h"
#include "UdmTavoModIBSql.h"

using namespace CalculsSql;

namespace {

// The query of a highest number, and whether it reads budget tables.
QString SqlMaxValeur(TMaxValeur valeur, bool& budget) {
    // The closing entries of this application are not new entries; an entry without origin is one.
    const QString ecritures = QStringLiteral("SELECT MAX(NUMERO_ECRITURE) FROM ECRITURES"
                                             " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
    // In SQL, NULL <> 'VZ' is not true, so without the IS NULL branch these entries would drop out
    // of the maximum.
    const QString horsCloture = QStringLiteral(" AND (ORIGINE IS NULL OR ORIGINE <> 'VZ')");
    const QString dbm =
        QStringLiteral("SELECT MAX(NUMERO) FROM DBM WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
    // Set ahead for the three budget cases; each ledger path has to put it back to false, or the
    // caller would run ledger SQL on the budget connection.
    budget = true;
    switch (valeur) {
    case TMaxValeur::NumeroCertificatReimputation:
        return QStringLiteral(
            "SELECT MAX(NUMERO) FROM CERTIFICATS_REIMPUTATION WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
    case TMaxValeur::NumeroDBM:
        // One table holds two series told apart by TYPE: with 'D' rows up to 7 and the others up
        // to 12, this case gives 12 and the next one 7.
        return dbm + QStringLiteral(" AND TYPE <> 'D'");
    case TMaxValeur::NumeroDO:
        return dbm + QStringLiteral(" AND TYPE = 'D'");
    case TMaxValeur::NumeroEcritureGenerale:
        budget = false;
        return ecritures + QStringLiteral(" AND VALEURS = 'G'") + horsCloture;
    case TMaxValeur::NumeroEcritureInactive:
        budget = false;
        return ecritures + QStringLiteral(" AND VALEURS = 'I'") + horsCloture;
    case TMaxValeur::NumeroEcriture:
        // Takes the unfiltered ledger query below, so 'VZ' entries count here, unlike in the 'G'
        // and 'I' maxima.
        break;
    }
    budget = false;
    return ecritures;
}

// The highest number of a kind of budget order issued by the establishment.
QString MaxOrdre(const QString& table) {
    // A table name cannot be bound, so it is put into the text and has to stay one of the literals
    // passed in this file. The establishment is read from BORDEREAUX, so an order without a
    // BORDEREAU_ID is not counted.
    return QStringLiteral("SELECT MAX(ORD.NUMERO) FROM %1 ORD"
                          " JOIN BORDEREAUX BDX ON BDX.BORDEREAU_ID = ORD.BORDEREAU_ID"
                          " AND BDX.ETABLISSEMENT_ID = :ETABLISSEMENT_ID")
        .arg(table);
}

// Takes the highest REJET_ID, the row's identifier, so the recorded value it is compared with must
// be that identifier too.
const QString MaxRejets = QStringLiteral("SELECT MAX(REJ.REJET_ID) FROM REJETS REJ"
                                         " JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID = REJ.RECEPTION_ID"
                                         " AND RCP.ETABLISSEMENT_ID = :ETABLISSEMENT_ID");

// A budget reader whose failure is logged before it goes on to the caller.
int MaxNumeroBudget(const TdmTavoModIB& module, const QString& sql, const QString& message,
                    const QString& methode) {
    try {
        const auto requete = module.OuvrirRequeteBudget(sql, ParametresEtablissement());
        return PremierEntier(*requete);
    } catch (const std::exception& erreur) {
        JournaliserErreur(message, TexteErreur(erreur) + QStringLiteral(" TdmMain.") + methode);
        // A bare throw passes on the same exception with its own type, so the caller can still
        // tell failures apart.
        throw;
    }
}

// Several highest numbers in one query; 0 for a NULL maximum.
QList<int> Maxima(const TdmTavoModIB& module, const QStringList& requetes, bool budget) {
    // Each query becomes a scalar subquery: two of them give SELECT (q1), (q2), one row whose
    // column i answers query i. They must therefore return a single column each and all read
    // tables of the same connection.
    QStringList colonnes;
    for (const QString& requete : requetes)
        colonnes << QLatin1Char('(') + requete + QLatin1Char(')');
    QSqlQuery requete;
    module.AffecterConnexion(requete, !budget);
    TdmModeleModule::Executer(requete, QStringLiteral("SELECT ") + colonnes.join(QStringLiteral(", ")),
                              ParametresEtablissement());
    QList<int> valeurs;
    // Without a row the list is filled with zeros, so it has as many values as there were queries
    // and callers can index it by position.
    const bool ligne = TdmModeleModule::Suivant(requete);
    for (qsizetype i = 0; i < requetes.size(); ++i)
        valeurs << (ligne ? requete.value(int(i)).toInt() : 0);
    return valeurs;
}

} // namespace

// SqlMaxValeur chooses both the text and the connection, so budget has a meaning only after that
// call. A failure goes up without being logged here, unlike in the selectMaxNum readers.
int TdmTavoModIB::MaxValeur(TMaxValeur valeur) {
    bool budget = false;
    const QString sql = SqlMaxValeur(valeur, budget);
    QSqlQuery requete;
    AffecterConnexion(requete, !budget);
    TdmModeleModule::Executer(requete, sql, ParametresEtablissement());
    return PremierEntier(requete);
}

int TdmTavoModIB::selectMaxNumMandats() {
    return MaxNumeroBudget(*this, MaxOrdre(QStringLiteral("MANDATS")),
                           QStringLiteral("VZAL : Erreur à la vérification des nouveaux mandats. "),
                           QStringLiteral("selectMaxNumMandats"));
}

int TdmTavoModIB::selectMaxNumOrdresRecettes() {
    return MaxNumeroBudget(
        *this, MaxOrdre(QStringLiteral("ORDRES_RECETTES")),
        QStringLiteral("VZAL : Erreur à la vérification des nouveaux ordres de recettes. "),
        QStringLiteral("selectMaxNumOrdresRecettes"));
}

int TdmTavoModIB::selectMaxNumOrdresAnnulRecettes() {
    return MaxNumeroBudget(
        *this, MaxOrdre(QStringLiteral("ORDRES_ANNUL_RECETTES")),
        QStringLiteral("VZAL : Erreur à la vérification des nouveux ordres d'annulation de recette. "),
        QStringLiteral("selectMaxNumOrdresAnnulRecettes"));
}

int TdmTavoModIB::selectMaxNumOrdresReversements() {
    return MaxNumeroBudget(
        *this, MaxOrdre(QStringLiteral("ORDRES_REVERSEMENT")),
        QStringLiteral("VZAL : Erreur à la vérification des nouveux ordres de reversement. "),
        QStringLiteral("selectMaxNumOrdresReversements"));
}

// MaxOrdre does not fit here because a rejection reaches its establishment through RECEPTIONS, not
// BORDEREAUX.
int TdmTavoModIB::selectMaxNumRejets() {
    return MaxNumeroBudget(*this, MaxRejets,
                           QStringLiteral("VZAL : Erreur à la vérification des nouveux rejets. "),
                           QStringLiteral("selectMaxNumRejets"));
}

// True when all ten present maxima equal the recorded ones. EtablissementCourant must be set
// before the call. If a grouped read fails, the numbers are read singly and the check goes on with
// them; a second failure goes to the caller.
bool TdmTavoModIB::ControlerNouveauxMouvements() {
    const TOrdanel& ordanel = EtablissementCourant->Ordanel;
    const QString ecritures = QStringLiteral(
        "De nouvelles écritures ont été saisies depuis que le contrôle a été déclaré non bloquant.");
    const QString suite = QStringLiteral(" depuis que le contrôle a été déclaré non bloquant.");
    // The ten checks in their order: the number recorded at the stamp and the message of a difference.
    const QList<QPair<int, QString>> controles{
        {ordanel.DernierNumeroEcritureGen(), ecritures},
        {ordanel.DernierNumeroEcritureIna(), ecritures},
        {ordanel.DernierNumeroMandat(), QStringLiteral("De nouveaux mandats ont été pris en compte") + suite},
        {ordanel.DernierNumeroOrdreReversement(),
         QStringLiteral("De nouveaux ordres de reversement ont été pris en compte") + suite},
        {ordanel.DernierNumeroOrdreRecette(),
         QStringLiteral("De nouveaux ordres de recettes ont été pris en compte") + suite},
        {ordanel.DernierNumeroOrdreAnnulRecette(),
         QStringLiteral("De nouveaux ordres d'annulation de recettes ont été pris en compte") + suite},
        {ordanel.DernierNumeroCertifReimp(),
         QStringLiteral("De nouveaux certificats de réimputations ont été pris en compte") + suite},
        {ordanel.DernierRejet(), QStringLiteral("De nouveaux rejets ont été pris en compte") + suite},
        {ordanel.DernierNumeroDBM(), QStringLiteral("De nouvelles DBM ont été prises en compte") + suite},
        {ordanel.DernierNumeroDO(), QStringLiteral("De nouvelles DO ont été prises en compte") + suite},
    };
    // The present numbers: the ledger's in one query, the budget's in another.
    bool budget = false;
    // Filled by position: value i must be the present number for check i, in the grouped reads and
    // in the retry alike. A new check has to take the same place in all of these lists, or one
    // kind's number would be compared with another's.
    QList<int> actuels;
    try {
        actuels = Maxima(*this,
                         {SqlMaxValeur(TMaxValeur::NumeroEcritureGenerale, budget),
                          SqlMaxValeur(TMaxValeur::NumeroEcritureInactive, budget)},
                         false);
        // If this second read throws, the two ledger values already stored do not remain: the
        // catch assigns the whole list anew.
        actuels += Maxima(
            *this,
            {MaxOrdre(QStringLiteral("MANDATS")), MaxOrdre(QStringLiteral("ORDRES_REVERSEMENT")),
             MaxOrdre(QStringLiteral("ORDRES_RECETTES")), MaxOrdre(QStringLiteral("ORDRES_ANNUL_RECETTES")),
             SqlMaxValeur(TMaxValeur::NumeroCertificatReimputation, budget), MaxRejets,
             SqlMaxValeur(TMaxValeur::NumeroDBM, budget), SqlMaxValeur(TMaxValeur::NumeroDO, budget)},
            true);
    } catch (const std::exception&) {
        // Read again one by one, so that the reader that fails logs its own failure.
        actuels = {MaxValeur(TMaxValeur::NumeroEcritureGenerale),
                   MaxValeur(TMaxValeur::NumeroEcritureInactive),
                   selectMaxNumMandats(),
                   selectMaxNumOrdresReversements(),
                   selectMaxNumOrdresRecettes(),
                   selectMaxNumOrdresAnnulRecettes(),
                   MaxValeur(TMaxValeur::NumeroCertificatReimputation),
                   selectMaxNumRejets(),
                   MaxValeur(TMaxValeur::NumeroDBM),
                   MaxValeur(TMaxValeur::NumeroDO)};
    }
    // Any difference counts, higher or lower. With 120 recorded for mandates and 123 now, the
    // third check warns and the seven after it are not looked at.
    for (qsizetype i = 0; i < controles.size(); ++i) {
        if (actuels.at(i) != controles.at(i).first) {
            AfficherMessage(controles.at(i).second, mtWarning, mbOK);
            return false;
        }
    }
    return true;
}

// Appends to lignes without clearing it, and returns true when no link is found. The rows are
// filtered by the argument, but the filter column follows the type of EtablissementCourant, so
// both should be the same establishment.
bool TdmTavoModIB::ConstruireConcordance(const QString& etablissement, QList<TConcordance>& lignes) {
    // An annex budget lists the links where it is the annex; any other establishment the links of its
    // annex budgets. One line per link account and annex budget, so that an account shared by two links
    // never counts its lines twice.
    const bool budgetAnnexe = EtablissementCourant->TypeStructure == 3;
    QSqlQuery liens;
    AffecterConnexion(liens, true);
    // The LEFT JOIN keeps linked accounts that have no entry lines; their sums are NULL and read
    // as 0. One link can give two rows, one for its COMPTE_CG_ID and one for its
    // COMPTE_LIAISON_ID.
    TdmModeleModule::Executer(
        liens,
        QStringLiteral(
            "SELECT CCG.NUMERO, CCG.LIBELLE, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)), SS.ETABLISSEMENT_ID, CCG.COMPTE_CG_ID,"
            " SS.COMPTE_LIAISON_ID, SS.SACD_ID"
            " FROM SACD_SANS_PJ SS"
            " JOIN ETABLISSEMENTS E ON E.ETABLISSEMENT_ID = SS.SACD_ID AND E.COMPTA_GENE <> 'N'"
            " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = SS.COMPTE_CG_ID OR CCG.COMPTE_CG_ID = "
            "SS.COMPTE_LIAISON_ID"
            " LEFT JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE %1 = :ETABLISSEMENT_ID"
            " GROUP BY CCG.NUMERO, CCG.LIBELLE, SS.ETABLISSEMENT_ID, CCG.COMPTE_CG_ID, SS.COMPTE_LIAISON_ID,"
            " SS.SACD_ID"
            " ORDER BY CCG.NUMERO")
            .arg(budgetAnnexe ? QStringLiteral("SS.SACD_ID") : QStringLiteral("SS.ETABLISSEMENT_ID")),
        {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement}});
    bool coherent = true;
    while (TdmModeleModule::Suivant(liens)) {
        const QString sacd = liens.value(7).toString().trimmed();
        // A NULL link account would read as 0 through toInt, hence the separate null test. The
        // result decides which function code is searched on the annex side and which column
        // CompteCorrespondant follows.
        const bool liaison = !liens.value(6).isNull() && liens.value(5).toInt() == liens.value(6).toInt();
        const auto jumeaux = SelectMouvements(TSelectionMouvements::Fonction, sacd,
                                              liaison ? QStringLiteral("LIAET") : QStringLiteral("TRSRV"),
                                              TFiltreOrigine::Toutes());
        const TMouvementsCompte jumeau = jumeaux.isEmpty() ? TMouvementsCompte() : jumeaux.constFirst();

        QSqlQuery etablissementSacd;
        AffecterConnexion(etablissementSacd, true);
        TdmModeleModule::Executer(etablissementSacd,
                                  QStringLiteral("SELECT ETABLISSEMENT_ID, PATRONYME FROM ETABLISSEMENTS"
                                                 " WHERE ETABLISSEMENT_ID = :SACD_ID AND COMPTA_GENE = 'O'"),
                                  {{QStringLiteral(":SACD_ID"), sacd}});
        // Both stay empty when the annex's COMPTA_GENE is neither 'N' nor 'O': the first query
        // lists it, this one does not, and the row is still built.
        QString etabJumeau;
        QString patronymeJumeau;
        if (TdmModeleModule::Suivant(etablissementSacd)) {
            etabJumeau = etablissementSacd.value(0).toString().trimmed();
            patronymeJumeau = etablissementSacd.value(1).toString().trimmed();
        }

        TConcordance ligne;
        // Kept untrimmed because CompteCorrespondant compares it with the same column it was read
        // from; only the displayed value is trimmed.
        const QString principal = liens.value(4).toString();
        ligne.SetEtablissement(principal.trimmed());
        ligne.SetCompteSupport(liens.value(0).toString().trimmed());
        ligne.SetLibelleSupport(liens.value(1).toString().trimmed());
        ligne.SetDebitSupport(MontantColonne(liens, 2));
        ligne.SetCreditSupport(MontantColonne(liens, 3));
        ligne.SetSoldeSupport(CalculerSolde(3, ligne.DebitSupport(), ligne.CreditSupport()));
        ligne.SetEtabJumeau(etabJumeau);
        ligne.SetPatronymeJumeau(patronymeJumeau);
        // Without movements on the annex side there is no number to show, so the account is looked
        // up through the shared reference account instead.
        ligne.SetCompteJumeau(jumeau.Numero.trimmed().isEmpty()
                                  ? CompteCorrespondant(principal, etabJumeau, liaison)
                                  : jumeau.Numero.trimmed());
        ligne.SetDebitJumeau(jumeau.Debit);
        ligne.SetCreditJumeau(jumeau.Credit);
        ligne.SetSoldeJumeau(jumeau.Debit - jumeau.Credit);
        // The two sides must mirror each other: a support balance of 500 agrees with a twin of
        // debit 0 and credit 500, since -(0 - 500) is 500. A twin balance of +500 does not agree.
        ligne.SetCoherent(ligne.SoldeSupport() == -ligne.SoldeJumeau());
        // One mismatch makes the result false for good, but the loop goes on so that the caller
        // receives every row.
        coherent = coherent && ligne.Coherent();
        lignes << ligne;
    }
    return coherent;
}

// Finds the account of rattache that has the same COMPTE_REFERENCE_ID as the account named by the
// link, taking the link's COMPTE_LIAISON_ID or COMPTE_CG_ID according to parLiaison. EXISTS keeps
// several links from repeating an account; the lowest number wins, and the text is empty when none
// matches.
QString TdmTavoModIB::CompteCorrespondant(const QString& principal, const QString& rattache,
                                          bool parLiaison) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CCG.NUMERO FROM COMPTES_CG CCG"
                       " WHERE CCG.ETABLISSEMENT_ID = :RATTACHE AND EXISTS (SELECT 1 FROM SACD_SANS_PJ SS"
                       " JOIN COMPTES_CG CP ON CP.COMPTE_CG_ID = SS.%1"
                       " WHERE SS.ETABLISSEMENT_ID = :PRINCIPAL AND SS.SACD_ID = CCG.ETABLISSEMENT_ID"
                       " AND CP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID)"
                       " ORDER BY CCG.NUMERO LIMIT 1")
            .arg(parLiaison ? QStringLiteral("COMPTE_LIAISON_ID") : QStringLiteral("COMPTE_CG_ID")),
        {{QStringLiteral(":RATTACHE"), rattache}, {QStringLiteral(":PRINCIPAL"), principal}});
    return TdmModeleModule::Suivant(requete) ? requete.value(0).toString().trimmed() : QString();
}
