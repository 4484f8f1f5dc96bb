/*
 * Reads debit and credit totals of accounting entries from SQL and turns them into balances. The
 * queries on movements share one pattern: SourceMouvements supplies the rest of the statement
 * after the column list and fills the parameter list, then the query gets its connection, is
 * executed and is read row by row. SelectMouvements returns one record per account,
 * SommerMouvements a single pair of totals, and SoldesParCode debit and credit balances grouped by
 * code. The result, class 3 and balance checks are built on these or on the same source. The stock
 * query at the end writes its own joins.
 */
#include "UdmTavoModIB.h"

#include "UdmTavoModIBSql.h"

using namespace CalculsSql;

namespace {

// Shared start of the summing queries: debit is column 0 and credit column 1, and SoldesParCode
// appends its code as column 2. Readers use these positions, so a new column must go after them.
const QString ColonnesSommes = QStringLiteral("SELECT CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)) AS DEBIT,"
                                              " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)) AS CREDIT");

} // namespace

// Maps a variant to an origin filter: exactly "N1" keeps origin "BE" alone, and any other text,
// the empty string included, applies no restriction.
TFiltreOrigine TFiltreOrigine::Variante(const QString& variante) {
    return variante == QLatin1String("N1") ? Seulement(QStringLiteral("BE")) : Toutes();
}

// Signed difference a - b, shaped by mode. With a = 30 and b = 100, d is -70: mode 0 gives 0, mode
// 1 gives 70, mode 2 gives 70 and mode 3 gives -70. Modes 0 and 1 are never both non-zero for the
// same amounts, and an unknown mode gives zero.
Montant TdmTavoModIB::CalculerSolde(int mode, const Montant& a, const Montant& b) {
    const Montant d = a - b;
    switch (mode) {
    case 0:
        return d.estNegatif() ? Montant() : d;
    case 1:
        return d.estNegatif() ? -d : Montant();
    case 2:
        return d.valeurAbsolue();
    case 3:
        return d;
    default:
        return Montant();
    }
}

QList<TMouvementsCompte> TdmTavoModIB::SelectMouvements(TSelectionMouvements selection,
                                                        const QString& etablissement, const QString& valeur,
                                                        const TFiltreOrigine& origine,
                                                        const TConditionMouvements& condition) {
    // An empty valeur still makes a list of one element, which is not the same as passing an empty
    // list.
    return SelectMouvements(selection, etablissement, QStringList{valeur}, origine, condition);
}

QList<TMouvementsCompte> TdmTavoModIB::SelectMouvements(TSelectionMouvements selection,
                                                        const QString& etablissement,
                                                        const QStringList& valeurs,
                                                        const TFiltreOrigine& origine,
                                                        const TConditionMouvements& condition) {
    // Filled by SourceMouvements while the text is being built, so the statement must be complete
    // before parametres is handed to Executer.
    TParametresSql parametres;
    const QString sql =
        QStringLiteral("SELECT CCG.COMPTE_CG_ID, CCG.NUMERO, CCG.LIBELLE,"
                       " CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)) AS DEBIT, CAST(SUM(LEC.CREDIT) AS "
                       "DECIMAL(19,5)) AS CREDIT,"
                       " CCG.SUBDIVISION, CRP.LIBELLE AS LIBELLE_REFERENCE, CCG.COMPTE_REFERENCE_ID,"
                       " CRP.NUMERO AS NUMERO_REFERENCE") +
        SourceMouvements(selection, {etablissement}, valeurs, origine, condition, parametres, true) +
        // The account's other columns, and its reference account's, follow from its identifier.
        QStringLiteral(" GROUP BY CCG.COMPTE_CG_ID ORDER BY CCG.NUMERO");
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, sql, parametres);
    QList<TMouvementsCompte> comptes;
    while (TdmModeleModule::Suivant(requete)) {
        TMouvementsCompte compte;
        // Columns are read by position and must follow the order of the SELECT list above. A NULL
        // identifier reads as 0.
        compte.CompteCgId = requete.value(0).toInt();
        compte.Numero = requete.value(1).toString();
        compte.Libelle = requete.value(2).toString();
        compte.Debit = MontantColonne(requete, 3);
        compte.Credit = MontantColonne(requete, 4);
        compte.Subdivision = requete.value(5).toString() == QLatin1String("O");
        compte.LibelleReference = requete.value(6).toString();
        compte.CompteReferenceId = requete.value(7).toInt();
        compte.NumeroReference = requete.value(8).toString();
        comptes << compte;
    }
    return comptes;
}

// Overwrites debit and credit rather than adding to them, unlike SommerSoldes, which accumulates
// into its total.
void TdmTavoModIB::SommerMouvements(Montant& debit, Montant& credit, TSelectionMouvements selection,
                                    const QString& valeur, const TFiltreOrigine& origine,
                                    const TConditionMouvements& condition) {
    SommerMouvements(debit, credit, selection, QStringList{valeur}, origine, condition);
}

void TdmTavoModIB::SommerMouvements(Montant& debit, Montant& credit, TSelectionMouvements selection,
                                    const QStringList& valeurs, const TFiltreOrigine& origine,
                                    const TConditionMouvements& condition) {
    TParametresSql parametres;
    const QString sql = ColonnesSommes + SourceMouvements(selection, {EtablissementSession()}, valeurs,
                                                          origine, condition, parametres);
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, sql, parametres);
    // Reset first so that the caller's earlier amounts cannot survive if no row is read.
    debit = Montant();
    credit = Montant();
    if (TdmModeleModule::Suivant(requete)) {
        debit = MontantColonne(requete, 0);
        credit = MontantColonne(requete, 1);
    }
}

// Adds to total, so the caller must initialise it and may chain calls for several codes. Mode 1
// looks the code up as a function, any other mode as an authorisation. A code without movements is
// missing from the hash, and value() then yields a default pair.
void TdmTavoModIB::SommerSoldes(int mode, Montant& total, bool soldesDebiteurs, const QString& code,
                                const TFiltreOrigine& origine, const TConditionMouvements& condition) {
    const auto soldes =
        SoldesParCode(mode == 1 ? TSelectionMouvements::Fonction : TSelectionMouvements::Autorisation, {code},
                      origine, condition)
            .value(code);
    total += soldesDebiteurs ? soldes.first : soldes.second;
}

QHash<QString, QPair<Montant, Montant>> TdmTavoModIB::SoldesParCode(TSelectionMouvements selection,
                                                                    const QStringList& codes,
                                                                    const TFiltreOrigine& origine,
                                                                    const TConditionMouvements& condition) {
    // One row per account and code: a balance is judged account by account, so that the debit balance of
    // one account is never netted against the credit balance of another.
    const QString code = selection == TSelectionMouvements::Fonction ? QStringLiteral("FOC.FONCTION_ID")
                                                                     : QStringLiteral("AUC.AUTORISATION_ID");
    TParametresSql parametres;
    const QString sql =
        ColonnesSommes + QStringLiteral(", ") + code +
        SourceMouvements(selection, {EtablissementSession()}, codes, origine, condition, parametres) +
        QStringLiteral(" GROUP BY ") + code + QStringLiteral(", CCG.COMPTE_CG_ID");
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, sql, parametres);
    QHash<QString, QPair<Montant, Montant>> soldes;
    while (TdmModeleModule::Suivant(requete)) {
        const Montant solde = MontantColonne(requete, 0) - MontantColonne(requete, 1);
        // The index operator creates the pair on the first row of a code, and later accounts of
        // that code add to it.
        QPair<Montant, Montant>& parCode = soldes[requete.value(2).toString()];
        // Both halves are kept as positive amounts. For one code, an account with debit 100 and
        // credit 30 adds 70 to first; another with debit 10 and credit 50 has a balance of -40,
        // and subtracting it adds 40 to second. A zero balance changes neither.
        if (solde > Montant())
            parCode.first += solde;
        else
            parCode.second -= solde;
    }
    return soldes;
}

// Credit minus debit, so the result is positive when credits exceed debits: debits of 800 and
// credits of 1000 give 200.
Montant TdmTavoModIB::ResultatComptable() {
    Montant debit;
    Montant credit;
    SommerMouvements(debit, credit, TSelectionMouvements::Aucune, QStringList(), TFiltreOrigine::Toutes(),
                     {TConditionMouvements::Classes67, {}});
    return credit - debit;
}

// Stricter than a zero ResultatComptable: an account 50 in debit and another 50 in credit cancel
// out there, but each one makes this return false. With no movements the query has no row and the
// answer is true.
bool TdmTavoModIB::Classes67Soldees() {
    TParametresSql parametres;
    const QString sql =
        QStringLiteral("SELECT 1") +
        SourceMouvements(TSelectionMouvements::Aucune, {EtablissementSession()}, {}, TFiltreOrigine::Toutes(),
                         {TConditionMouvements::Classes67, {}}, parametres) +
        QStringLiteral(" GROUP BY CCG.COMPTE_CG_ID"
                       " HAVING COALESCE(SUM(LEC.DEBIT), 0) <> COALESCE(SUM(LEC.CREDIT), 0) LIMIT 1");
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, sql, parametres);
    return !TdmModeleModule::Suivant(requete);
}

// Debit minus credit, the opposite sign convention to ResultatComptable.
Montant TdmTavoModIB::SoldeClasse3() {
    Montant debit;
    Montant credit;
    SommerMouvements(debit, credit, TSelectionMouvements::PrefixeNumero, QStringLiteral("3"),
                     TFiltreOrigine::Toutes());
    return debit - credit;
}

bool TdmTavoModIB::ExisteSoldeNonNul(const QString& prefixe, const QString& exclusion) {
    TConditionMouvements condition;
    if (!exclusion.isEmpty())
        condition = {TConditionMouvements::HorsPrefixe, exclusion};
    const auto comptes = SelectMouvements(TSelectionMouvements::PrefixeNumero, EtablissementSession(),
                                          prefixe, TFiltreOrigine::Toutes(), condition);
    // Compared account by account, so opposite balances do not hide each other. No matching
    // account gives false.
    return std::any_of(comptes.cbegin(), comptes.cend(),
                       [](const TMouvementsCompte& compte) { return compte.Debit != compte.Credit; });
}

QList<TStockEnCours> TdmTavoModIB::SelectStocksEnCours(int racine, bool avecMouvements) {
    // The account of the reference account is read unless only accounts with lines are wanted, where it
    // is read for the variation accounts of class 6 alone.
    const bool avecCompte = !avecMouvements || racine == 6;
    // DISTINCT is needed because the optional join on entry lines repeats a row for each line.
    // When the account is not selected, rows differing only by that account also merge into one.
    QString sql =
        QStringLiteral("SELECT DISTINCT SEC.NUMERO_CPT_REF_PLAN, SEC.NUMERO_CPT_REF, CRP.COMPTE_REFERENCE_ID,"
                       " CRP.LIBELLE, CCG2.COMPTE_CG_ID");
    if (avecCompte)
        sql += QStringLiteral(", CCG.COMPTE_CG_ID");
    // The joins are inner: a stock row appears only if the establishment has both an account
    // attached to the reference account (CCG) and one numbered NUMERO_CPT_REF (CCG2). RACINE is a
    // prefix, so 6 is bound as "6%".
    sql += QStringLiteral(" FROM STOCKS_ENCOURS SEC"
                          " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.NUMERO = SEC.NUMERO_CPT_REF_PLAN"
                          " AND SEC.NUMERO_CPT_REF LIKE :RACINE"
                          " JOIN COMPTES_CG CCG ON CCG.COMPTE_REFERENCE_ID = CRP.COMPTE_REFERENCE_ID"
                          " AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                          " JOIN COMPTES_CG CCG2 ON CCG2.NUMERO = SEC.NUMERO_CPT_REF"
                          " AND CCG2.ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
    if (avecMouvements)
        sql += QStringLiteral(" JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID");
    sql += QStringLiteral(" ORDER BY SEC.NUMERO_CPT_REF, SEC.NUMERO_CPT_REF_PLAN");
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, sql,
                              {{QStringLiteral(":RACINE"), QString::number(racine) + QLatin1Char('%')},
                               {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}});
    QList<TStockEnCours> lignes;
    while (TdmModeleModule::Suivant(requete)) {
        TStockEnCours ligne;
        ligne.NumeroCptRefPlan = requete.value(0).toString();
        ligne.NumeroCptRef = requete.value(1).toString();
        ligne.CompteReferenceId = requete.value(2).toInt();
        ligne.Libelle = requete.value(3).toString();
        ligne.CompteCgIdVariation = requete.value(4).toInt();
        // Column 5 exists only under this same condition; otherwise CompteCgId keeps the value the
        // structure gave it.
        if (avecCompte)
            ligne.CompteCgId = requete.value(5).toInt();
        lignes << ligne;
    }
    return lignes;
}
