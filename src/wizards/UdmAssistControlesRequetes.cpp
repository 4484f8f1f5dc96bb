/*
 * Reads, for the checks on the accounts, the budget operations, ledger sums and exception roots
 * they compare, leaving the server to do the summing. Each function prepares one forward-only
 * query on the main connection, walks it once and copies the rows into values that no longer
 * depend on it. Columns are read by position, so a SELECT list and the code that reads it have to
 * change together. Budget numbers pass through one common key, while ledger numbers only lose
 * their trailing blanks. The exception roots are the one read that is not limited to an
 * establishment; they are loaded at construction and then answered from memory.
 */
#include "UdmAssistControlesRequetes.h"

#include "ChampsRequete.h"
#include "ModeleModule.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

using CalculsSql::MontantColonne;

// Lookups in the maps of MontantsOpBudRXMX need this same key: "6411a  " and "6411A" both give
// "6411A", whereas a raw number could miss its entry.
QString CleNumeroBudget(const QString& numero) {
    return DroiteSansBlancs(numero).toUpper();
}

TOperationsBudgetaires MontantsOpBudRXMX() {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete,
                              QStringLiteral("SELECT ECRCOD, NCMPTE, CAST(SUM(MONTANT) AS DECIMAL(19,5))"
                                             " FROM OPERATIONS_BUDGETAIRES"
                                             " WHERE ETSNUM = :ETABLISSEMENT_ID AND ECRCOD IN ('RX', 'MX')"
                                             " GROUP BY ECRCOD, NCMPTE"),
                              CalculsSql::ParametresEtablissement());
    TOperationsBudgetaires operations;
    while (TdmModeleModule::Suivant(requete)) {
        // The WHERE clause lets through two codes only, so whatever is not 'RX' goes to MX; a
        // third code added to the IN list would be counted there too. Adding instead of assigning
        // keeps both amounts when two rows reduce to the same key.
        const QString numero = CleNumeroBudget(requete.value(1).toString());
        (requete.value(0).toString() == QLatin1String("RX") ? operations.RX : operations.MX)[numero] +=
            MontantColonne(requete, 2);
    }
    return operations;
}

QList<TCompteOrdresPaiement> SelectComptesOrdresPaiement() {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    // Manual payments and 'MX' operations are summed in subqueries because joining them would
    // repeat them for each ledger line: with three lines, a payment of 100 would count as 300.
    // EXISTS serves the same end, as an account carrying both functions would otherwise have its
    // debit and credit doubled. The text put in place of %1 names the alias ECR, which the join
    // must therefore keep.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CCG.COMPTE_CG_ID, CCG.NUMERO, CCG.LIBELLE, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)),"
            " (SELECT CAST(SUM(PMA.MONTANT) AS DECIMAL(19,5)) FROM PAIEMENTS_MANUELS PMA"
            " WHERE PMA.COMPTE_LIAISON_ID = CCG.COMPTE_CG_ID),"
            " (SELECT CAST(SUM(OBU.MONTANT) AS DECIMAL(19,5)) FROM OPERATIONS_BUDGETAIRES OBU"
            " WHERE OBU.ETSNUM = :ETABLISSEMENT_ID AND OBU.ECRCOD = 'MX'"
            " AND OBU.COMPTE_LIAISON_ID = CCG.COMPTE_CG_ID)"
            " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID AND %1"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND EXISTS (SELECT 1 FROM FONCTION_COMPTE FOC"
            " WHERE FOC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND FOC.FONCTION_ID IN ('PMLOS', "
            "'PMLON'))"
            " GROUP BY CCG.COMPTE_CG_ID ORDER BY CCG.NUMERO, CCG.LIBELLE")
            .arg(EntreeAnnee),
        CalculsSql::ParametresEtablissement());
    QList<TCompteOrdresPaiement> comptes;
    while (TdmModeleModule::Suivant(requete))
        comptes.append({requete.value(0).toInt(), DroiteSansBlancs(requete.value(1).toString()),
                        requete.value(2).toString(), MontantColonne(requete, 3), MontantColonne(requete, 4),
                        MontantColonne(requete, 5), MontantColonne(requete, 6)});
    return comptes;
}

TRacinesException::TRacinesException() {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    // A row is kept as soon as one of its two roots is filled, so the other may be empty;
    // Exception relies on its own test for that.
    TdmModeleModule::Executer(
        requete, QStringLiteral("SELECT ARA.AUTORISATION_ID, RACINE_EXCEPTION_1, RACINE_EXCEPTION_2"
                                " FROM RACINES RAC JOIN AUTORISE_RACINE ARA"
                                " ON ARA.RACINE_ID = RAC.RACINE_ID"
                                " WHERE RACINE_EXCEPTION_1 <> '' OR RACINE_EXCEPTION_2 <> ''"));
    while (TdmModeleModule::Suivant(requete))
        m_parAutorisation[requete.value(0).toString()].push_back(
            {DroiteSansBlancs(requete.value(1).toString()), DroiteSansBlancs(requete.value(2).toString())});
}

bool TRacinesException::Exception(const QString& autorisation, const QString& numero) const {
    const auto lignes = m_parAutorisation.constFind(autorisation);
    if (lignes == m_parAutorisation.cend())
        return false;
    for (const TExceptions& e : *lignes) {
        // Both lengths count, even when the shorter root would match: with roots "6" and "641",
        // number "64" is passed over, while "6411" is accepted through either root.
        if (numero.size() < e.Premiere.size() || numero.size() < e.Seconde.size())
            continue;
        // Every string starts with the empty string, so without the isEmpty tests a row with a
        // single root would exempt all the accounts of its authorisation.
        if ((!e.Premiere.isEmpty() && numero.startsWith(e.Premiere)) ||
            (!e.Seconde.isEmpty() && numero.startsWith(e.Seconde)))
            return true;
    }
    return false;
}

// Builds one placeholder per function, so that only generated names enter the SQL text and the
// values stay bound: two functions give "IN (:FONCTION_0, :FONCTION_1)". The list must not be
// empty, since the clause would then read "IN ()".
QList<TCompteFonction> SelectComptesFonction(const QStringList& fonctions) {
    TParametresSql parametres = CalculsSql::ParametresEtablissement();
    QStringList marques;
    for (qsizetype i = 0; i < fonctions.size(); ++i) {
        marques << QStringLiteral(":FONCTION_%1").arg(i);
        parametres.insert(marques.constLast(), fonctions.at(i));
    }
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    // The first two sums cover all entries, and the CASE sums isolate the opening share, its
    // missing ELSE giving NULL, which SUM ignores. An entry without origin fails the CASE test and
    // so stays in the year's part: debits of 500 of which 200 are opening leave 300 in
    // DebitExercice.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT FOC.FONCTION_ID, CCG.COMPTE_CG_ID, CCG.NUMERO, CCG.LIBELLE,"
                       " CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)), CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)),"
                       " CAST(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.DEBIT END) AS DECIMAL(19,5)),"
                       " CAST(SUM(CASE WHEN ECR.ORIGINE = 'BE' THEN LEC.CREDIT END) AS DECIMAL(19,5))"
                       " FROM COMPTES_CG CCG JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = "
                       "CCG.COMPTE_REFERENCE_ID"
                       " AND FOC.FONCTION_ID IN (%1)"
                       " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                       " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
                       " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " GROUP BY FOC.FONCTION_ID, CCG.COMPTE_CG_ID ORDER BY CCG.NUMERO, CCG.LIBELLE")
            .arg(marques.join(QStringLiteral(", "))),
        parametres);
    QList<TCompteFonction> comptes;
    while (TdmModeleModule::Suivant(requete))
        comptes.append({requete.value(0).toString(), requete.value(1).toInt(),
                        DroiteSansBlancs(requete.value(2).toString()), requete.value(3).toString(),
                        MontantColonne(requete, 4), MontantColonne(requete, 5), MontantColonne(requete, 6),
                        MontantColonne(requete, 7)});
    return comptes;
}
