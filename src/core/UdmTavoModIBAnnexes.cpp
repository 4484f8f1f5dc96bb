/*
 * Compares what was recorded beside the accounts (lodgings, stock inventories, the cash count,
 * treasury developments) with what was declared or with the account balances. The sums are made in
 * SQL, cast to a fixed number of decimals and compared as Montant. Readers return an empty
 * optional where "nothing recorded" must stay distinct from zero, and the conformity tests rest on
 * that difference. EtablissementCourant is dereferenced without a test, so it must be set before
 * the lodging and cash checks. The inventory deletions are the sole writes here; the rest reads.
 */
#include "UdmTavoModIB.h"

#include "UGlobals.h"
#include "UdmTavoModIBSql.h"

#include <functional>

using namespace CalculsSql;

// ---- Lodgings ---------------------------------------------------------------------------------------------

namespace {

// Shared by the two lodging checks, so that both use the same declared figure. It belongs to the
// Ordanel of the current establishment, not to the establishment itself.
int LogementsDeclares(const TdmTavoModIB& module) {
    QSqlQuery requete;
    module.AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete, QStringLiteral("SELECT LOGEMENTS_OCCUPES FROM ORDANELS WHERE ORDANEL_ID = :ORDANEL_ID"),
        {{QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()}});
    return PremierEntier(requete);
}

} // namespace

// The match is exact in both directions: with 3 lodgings declared, 2 or 4 distinct numbers entered
// both give false.
bool TdmTavoModIB::LogementsComplets() {
    const int declares = LogementsDeclares(*this);
    // With nothing declared the answer is true at once, and rows that may exist in LOGEMENTS are
    // not looked at.
    if (declares == 0)
        return true;
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM LOGEMENTS WHERE ORDANEL_ID = :ORDANEL_ID"),
        {{QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()}});
    // Lodgings are counted by distinct NUMERO, so two rows that carry the same number count as one
    // lodging.
    return PremierEntier(requete) == declares;
}

// Here the declared number is a ceiling: 5 declared accepts a nombre of 5 or less. The lodgings
// already entered play no part.
bool TdmTavoModIB::ControlerNbLogements(int nombre) {
    return LogementsDeclares(*this) >= nombre;
}

// ---- Supply inventory -------------------------------------------------------------------------------------

bool TdmTavoModIB::ControlerInventaires(int& problemes, int& manquants, bool tous) {
    // The counters are reset here, so the caller need not initialise them. They are complete only
    // when tous is true: otherwise the loop ends after the first mismatch, with problemes at 1 and
    // manquants covering just the accounts read so far.
    problemes = 0;
    manquants = 0;
    bool ok = true;
    // Number of accounts with a balance that is not nil, the figure manquants is compared with at
    // the end.
    int soldes = 0;
    // The stock reference accounts of the establishment, with the lines of all its accounts of each and
    // the inventory entered for each (NULL when none), in one round trip.
    QSqlQuery comptes;
    AffecterConnexion(comptes, true);
    // The inventory total comes from a subquery rather than a join: joined, each inventory row
    // would be repeated for each entry line and its value counted several times. The left join
    // keeps reference accounts that have no line.
    TdmModeleModule::Executer(
        comptes,
        QStringLiteral("SELECT CRP.COMPTE_REFERENCE_ID, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
                       " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)),"
                       " (SELECT CAST(SUM(INV.VALEUR_GLOBALE) AS DECIMAL(19,5)) FROM INVENTAIRES INV"
                       " WHERE INV.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " AND INV.COMPTE_REFERENCE_CG_ID = CRP.COMPTE_REFERENCE_ID)"
                       " FROM COMPTES_REFERENCES_PLAN CRP"
                       " JOIN AUTORISE_COMPTE AUC ON AUC.COMPTE_REFERENCE_ID = CRP.COMPTE_REFERENCE_ID"
                       " AND AUC.AUTORISATION_ID = 'STOCK'"
                       " JOIN COMPTES_CG CCG ON CCG.COMPTE_REFERENCE_ID = CRP.COMPTE_REFERENCE_ID"
                       " AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " LEFT JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                       " GROUP BY CRP.COMPTE_REFERENCE_ID, CRP.NUMERO ORDER BY CRP.NUMERO"),
        ParametresEtablissement());
    while (TdmModeleModule::Suivant(comptes) && (tous || ok)) {
        const Montant solde = MontantColonne(comptes, 1) - MontantColonne(comptes, 2);
        // A nil balance needs no inventory and enters none of the counters, even if an inventory
        // is still recorded for it.
        if (solde.estNul())
            continue;
        ++soldes;
        // NULL means no inventory at all, which is counted apart from a wrong amount. An inventory
        // recorded as 0 is not NULL and lands in problemes, since the balance is not nil here.
        if (comptes.isNull(3)) {
            ++manquants;
        } else if (MontantColonne(comptes, 3) != solde) {
            ++problemes;
            ok = false;
        }
    }
    // One wrong amount decides the result whatever is missing. Without any, 3 balances with 1
    // inventory missing still give false, while 3 missing out of 3 give true.
    if (!ok)
        return false;
    // Consistent when every balance is justified, or when no inventory was entered at all.
    return manquants == 0 || manquants == soldes;
}

// The first mismatch settles the answer, so the remaining accounts are not read and the counters
// are dropped.
bool TdmTavoModIB::InventairesConformes() {
    int problemes = 0;
    int manquants = 0;
    return ControlerInventaires(problemes, manquants, false);
}

// Empty when the reference account has no inventory, as opposed to an inventory worth 0.
std::optional<Montant> TdmTavoModIB::InventaireCompteReference(int referenceId) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CAST(SUM(VALEUR_GLOBALE) AS DECIMAL(19,5)) FROM INVENTAIRES"
                       " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND COMPTE_REFERENCE_CG_ID = :REF"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()},
         {QStringLiteral(":REF"), referenceId}});
    // A SUM without GROUP BY returns one row even when nothing matches, so the NULL value has to
    // be tested, not just the presence of a row.
    if (!TdmModeleModule::Suivant(requete) || requete.value(0).isNull())
        return std::nullopt;
    return MontantColonne(requete, 0);
}

Montant TdmTavoModIB::TotalInventaires() {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CAST(SUM(VALEUR_GLOBALE) AS DECIMAL(19,5)) FROM INVENTAIRES"
                       " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
        ParametresEtablissement());
    return PremierMontant(requete);
}

// Deletes the inventories of the stock accounts that have become settled; a referenceId of 0
// handles them all. Stock accounts are recognised here by a number starting with 3. Accounts
// without any line do not come out of the join, so their inventories stay.
void TdmTavoModIB::PurgerInventaires(int referenceId) {
    TParametresSql parametres = ParametresEtablissement();
    QString sql =
        QStringLiteral("SELECT CCG.COMPTE_REFERENCE_ID, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
                       " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5))"
                       " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                       " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CCG.NUMERO LIKE '3%'");
    if (referenceId != 0) {
        sql += QStringLiteral(" AND CCG.COMPTE_REFERENCE_ID = :REF");
        parametres.insert(QStringLiteral(":REF"), referenceId);
    }
    sql += QStringLiteral(" GROUP BY CCG.COMPTE_REFERENCE_ID");
    QSqlQuery comptes;
    AffecterConnexion(comptes, true);
    TdmModeleModule::Executer(comptes, sql, parametres);
    QList<int> soldees;
    // Balances are judged by reference account: one account with 100 to debit and another with 100
    // to credit under the same reference are settled together.
    while (TdmModeleModule::Suivant(comptes))
        if (MontantColonne(comptes, 1) == MontantColonne(comptes, 2))
            soldees << comptes.value(0).toInt();
    // The references are gathered first, so no deletion runs while the result is still being read.
    for (const int reference : soldees)
        SupprimerInventaire(reference);
}

// Removes all the inventory rows of the reference account for the session's establishment, and
// leaves those of other establishments alone.
void TdmTavoModIB::SupprimerInventaire(int referenceId) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("DELETE FROM INVENTAIRES"
                       " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND COMPTE_REFERENCE_CG_ID = :REF"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()},
         {QStringLiteral(":REF"), referenceId}});
}

// ---- Cash count
// ---------------------------------------------------------------------------------------------

std::optional<Montant> TdmTavoModIB::TotalPVCaisse(const QString& billetPiece) {
    // An empty billetPiece adds no condition and counts all denominations. Each row is worth its
    // number times its unit value: 3 notes of 20 and 5 coins of 2 give 70.
    TParametresSql parametres = ParametresEtablissement();
    QString sql =
        QStringLiteral("SELECT CAST(SUM(PVC.NOMBRE * NUM.VALEUR_UNITAIRE) AS DECIMAL(19,5))"
                       " FROM PVCAISSE PVC JOIN NUMERAIRES NUM ON NUM.NUMERAIRE_ID = PVC.NUMERAIRE_ID");
    if (!billetPiece.isEmpty()) {
        sql += QStringLiteral(" AND NUM.BILLET_PIECE = :BILLET_PIECE");
        parametres.insert(QStringLiteral(":BILLET_PIECE"), billetPiece);
    }
    // The GROUP BY is what makes an absent count return no row; without it the SUM would give a
    // single NULL row. The denomination condition has to be appended before this, as it belongs to
    // the join.
    sql += QStringLiteral(" WHERE PVC.ETABLISSEMENT_ID = :ETABLISSEMENT_ID GROUP BY PVC.AGENCE_ID");
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, sql, parametres);
    // No row: the count was never entered, which no cash balance can match.
    if (!TdmModeleModule::Suivant(requete))
        return std::nullopt;
    return MontantColonne(requete, 0);
}

Montant TdmTavoModIB::SoldeCaisse(bool totalAgence, const QString& etablissement) {
    QStringList etablissements;
    // Runs the action on each known establishment, and does nothing when the list has not been
    // created.
    const auto pourChaque = [](const std::function<void(const TEtablissement&)>& action) {
        if (ListeEtablissements)
            for (int i = 0; i < ListeEtablissements->Count(); ++i)
                action(*ListeEtablissements->Items(i));
    };
    // Both conditions are needed: an establishment that is not the current agency gets its own
    // cash alone, even with totalAgence true.
    if (totalAgence && etablissement == EtablissementCourant->AgenceId) {
        // The agency's cash: its own and that of the establishments it keeps, annex budgets excepted.
        pourChaque([&](const TEtablissement& e) {
            if (e.AgenceId == etablissement && e.TypeStructure != 3)
                etablissements << e.Id;
        });
    } else {
        bool budgetAnnexe = false;
        pourChaque([&](const TEtablissement& e) {
            budgetAnnexe = budgetAnnexe || (e.Id == etablissement && e.TypeStructure == 3);
        });
        // An annex budget answers zero without a query, in line with its exclusion from the
        // agency's total.
        if (budgetAnnexe)
            return Montant();
        etablissements << etablissement;
    }
    // Passed empty to SourceMouvements, which builds the end of the query and its parameters
    // together; the query can be run only after that call.
    TParametresSql parametres;
    const QString sql =
        QStringLiteral(
            "SELECT CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)), CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5))") +
        SourceMouvements(TSelectionMouvements::Fonction, etablissements, {QStringLiteral("CAISS")},
                         TFiltreOrigine::Toutes(), {}, parametres);
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, sql, parametres);
    if (!TdmModeleModule::Suivant(requete))
        return Montant();
    // Debit minus credit, so cash in hand is positive and can be compared directly with the
    // counted total.
    return MontantColonne(requete, 0) - MontantColonne(requete, 1);
}

// The empty argument asks for notes and coins together. A count that was never entered fails even
// when the balance is zero, whereas an entered count of 0 matches it.
bool TdmTavoModIB::PVCaisseConforme() {
    const std::optional<Montant> compte = TotalPVCaisse({});
    return compte && *compte == SoldeCaisse(true, EtablissementCourant->Id);
}

// ---- Treasury developments ------------------------------------------------------------------------------

Montant TdmTavoModIB::ExcedentsDebiteursFonction(const QString& fonction) {
    Montant total;
    // Each balance is subtracted, so the total drops below zero when the balances sum to a
    // positive amount. The caller tests for exactly that sign.
    for (const TMouvementsCompte& compte : SelectMouvements(
             TSelectionMouvements::Fonction, EtablissementSession(), fonction, TFiltreOrigine::Toutes()))
        total -= CalculerSolde(0, compte.Debit, compte.Credit);
    return total;
}

void TdmTavoModIB::EtatDeveloppementCCPTresor(const QString& genre, QString& observation) {
    // Cleared before any exit, so an empty observation means there is nothing to report and no
    // older message survives.
    observation.clear();
    // The FARPI pair is the default: any genre other than the two tested below falls back on it.
    QString fonction = QStringLiteral("FARPI");
    QString lettre = QStringLiteral("F");
    if (genre == QLatin1String("CCP")) {
        fonction = QStringLiteral("DEPCC");
        lettre = QStringLiteral("C");
    } else if (genre == QStringLiteral("Trésor")) {
        fonction = QStringLiteral("DEPTR");
        lettre = QStringLiteral("T");
    }
    if (!ExcedentsDebiteursFonction(fonction).estNegatif())
        return;
    // The developments have no establishment of their own: they belong to the establishment's deposit
    // account.
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT 1 FROM DEVELOPPEMENTS_CCP_TRESOR_FARPI DCT"
                       " JOIN ETABLISSEMENTS E ON E.COMPTE_DEPOT_ID = DCT.COMPTE_DEPOT_ID"
                       " AND E.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " WHERE DCT.CCP_TRESOR = :CCP_TRESOR LIMIT 1"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()},
         {QStringLiteral(":CCP_TRESOR"), lettre}});
    // The presence of one development is enough; its amount is not compared with the balance.
    if (!TdmModeleModule::Suivant(requete))
        observation = MsgDeveloppementNonEffectue;
}
