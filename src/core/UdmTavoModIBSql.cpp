/*
 * Builds the FROM and WHERE text of ledger selections and holds the helpers that read, log and
 * divide their results. SourceMouvements assembles joins and conditions separately and binds each
 * value under a named mark into the caller's parameter map, so the text and that map must be used
 * together. The small readers take the first row of a query already run and turn an absent one
 * into 0. Quotient computes on scaled integers, which keeps ratios exact up to the final rounding.
 */
#include "UdmTavoModIBSql.h"

#include "Exceptions.h"
#include "ServerLog.h"
#include "TypeDefs.h"
#include "UGlobals.h"

#include <QVariant>

#include <limits>

namespace CalculsSql {

namespace {

// Quotient needs the width: an amount times the factor times 10000 can pass 64 bits. __extension__
// lets GCC and Clang accept the type in pedantic mode.
__extension__ typedef __int128 Entier128;

// Relies on the alias CCG of SourceMouvements. Two establishments give CCG.ETABLISSEMENT_ID IN
// (:ETABLISSEMENT_0, :ETABLISSEMENT_1).
QString ConditionEtablissements(const QStringList& etablissements, TParametresSql& parametres) {
    if (etablissements.size() == 1) {
        parametres.insert(QStringLiteral(":ETABLISSEMENT_ID"), etablissements.constFirst());
        return QStringLiteral("CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
    }
    // An empty list selects nothing rather than everything.
    return etablissements.isEmpty()
               ? QStringLiteral("1 = 0")
               : QStringLiteral("CCG.ETABLISSEMENT_ID IN (%1)")
                     .arg(ListeSql(QStringLiteral("ETABLISSEMENT_"), etablissements, parametres));
}

// Needs ECRITURES joined as ECR. When the filter includes rather than excludes, entries with a
// NULL origin never match and the second origin is not used.
QString ConditionOrigine(const TFiltreOrigine& origine, TParametresSql& parametres) {
    parametres.insert(QStringLiteral(":ORIGINE"), origine.Origine());
    if (!origine.Exclure())
        return QStringLiteral("ECR.ORIGINE = :ORIGINE");
    // An entry without origin is an ordinary entry of the year: no exclusion drops it.
    if (origine.SecondeOrigine().isEmpty())
        return QStringLiteral("(ECR.ORIGINE IS NULL OR ECR.ORIGINE <> :ORIGINE)");
    // Bound only on this path, so the map holds no mark that the condition lacks.
    parametres.insert(QStringLiteral(":SECONDE_ORIGINE"), origine.SecondeOrigine());
    return QStringLiteral(
        "(ECR.ORIGINE IS NULL OR (ECR.ORIGINE <> :ORIGINE AND ECR.ORIGINE <> :SECONDE_ORIGINE))");
}

} // namespace

// Gives a null text when no establishment is open, instead of dereferencing the pointer.
QString EtablissementSession() {
    return EtablissementCourant ? EtablissementCourant->Id : QString();
}

TParametresSql ParametresEtablissement() {
    return {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}};
}

Montant PremierMontant(QSqlQuery& requete) {
    return TdmModeleModule::Suivant(requete) ? MontantColonne(requete, 0) : Montant();
}

// Moves the query to its first row, so it can be called once per run. MAX over no rows still
// returns a row, holding NULL, which toInt reads as 0.
int PremierEntier(QSqlQuery& requete) {
    return TdmModeleModule::Suivant(requete) ? requete.value(0).toInt() : 0;
}

// The text starts at " FROM", so the caller puts its SELECT list before it and may add GROUP BY
// after it. Selections by function, authorisation or prefix need at least one value, since an
// empty list would leave empty parentheses in the SQL.
QString SourceMouvements(TSelectionMouvements selection, const QStringList& etablissements,
                         const QStringList& valeurs, const TFiltreOrigine& origine,
                         const TConditionMouvements& condition, TParametresSql& parametres,
                         bool sommesParCompte) {
    QString sql = QStringLiteral(
        " FROM COMPTES_CG CCG"
        " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID");
    QStringList conditions{ConditionEtablissements(etablissements, parametres)};
    // Several codes or prefixes are read together: any of them.
    QStringList marques;
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
        const QString marque = QStringLiteral(":VALEUR_%1").arg(i);
        const bool prefixe = selection == TSelectionMouvements::PrefixeNumero ||
                             selection == TSelectionMouvements::HorsPrefixeNumero;
        parametres.insert(marque, prefixe ? valeurs.at(i) + QLatin1Char('%') : valeurs.at(i));
        marques << marque;
    }
    // The outer parentheses matter because the conditions are later joined with AND: two prefixes
    // must read (a OR b) as a single term.
    const auto chacun = [&marques](const QString& modele, const QString& lien) {
        QStringList termes;
        for (const QString& marque : marques)
            termes << modele.arg(marque);
        return QLatin1Char('(') + termes.join(lien) + QLatin1Char(')');
    };
    switch (selection) {
    case TSelectionMouvements::Compte: {
        // Only the first value counts, and " 42 " is accepted as 42. An empty list gives an empty
        // text, which fails the conversion and throws.
        bool ok = false;
        const int compte = valeurs.value(0).trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(
                QStringLiteral("'%1' n'est pas un identifiant de compte valide.").arg(valeurs.value(0)));
        // Binds the number under the mark that held the text, so the identifier is compared as an
        // integer.
        parametres.insert(QStringLiteral(":VALEUR_0"), compte);
        conditions << QStringLiteral("CCG.COMPTE_CG_ID = :VALEUR_0");
        break;
    }
    case TSelectionMouvements::Fonction:
        sql += QStringLiteral(" JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
                              " AND FOC.FONCTION_ID IN (%1)")
                   .arg(marques.join(QStringLiteral(", ")));
        break;
    case TSelectionMouvements::PrefixeNumero:
        conditions << chacun(QStringLiteral("UPPER(CCG.NUMERO) LIKE UPPER(%1)"), QStringLiteral(" OR "));
        break;
    case TSelectionMouvements::HorsPrefixeNumero:
        // AND is required: with OR, account 512 would pass an exclusion of 51 and 53 merely by not
        // starting with 53.
        conditions << chacun(QStringLiteral("UPPER(CCG.NUMERO) NOT LIKE UPPER(%1)"), QStringLiteral(" AND "));
        break;
    case TSelectionMouvements::Autorisation:
        sql += QStringLiteral(" JOIN AUTORISE_COMPTE AUC ON AUC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
                              " AND AUC.AUTORISATION_ID IN (%1)")
                   .arg(marques.join(QStringLiteral(", ")));
        break;
    case TSelectionMouvements::Aucune:
        break;
    }
    QString lignes = QStringLiteral("LIGNES_ECRITURES LEC");
    if (origine.Filtre())
        lignes += QStringLiteral(" JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID AND ") +
                  ConditionOrigine(origine, parametres);
    // The origin filter has to be inside before this wrapping, as ECR is not visible outside the
    // subquery. Reusing the alias LEC and its column names lets the join below serve both forms.
    if (sommesParCompte)
        lignes = QStringLiteral("(SELECT LEC.COMPTE_CG_ID, SUM(LEC.DEBIT) AS DEBIT, SUM(LEC.CREDIT) AS CREDIT"
                                " FROM ") +
                 lignes + QStringLiteral(" GROUP BY LEC.COMPTE_CG_ID) LEC");
    // With an origin filter and no sums, this nests two joins: the first ON ties ECR to LEC, the
    // last one ties LEC to CCG.
    sql += QStringLiteral(" JOIN ") + lignes + QStringLiteral(" ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID");
    switch (condition.Genre) {
    case TConditionMouvements::Aucune:
        break;
    case TConditionMouvements::Classes67:
        conditions << QStringLiteral("(CCG.CLASSE = '6' OR CCG.CLASSE = '7')");
        break;
    case TConditionMouvements::HorsPrefixe:
        parametres.insert(QStringLiteral(":EXCLUSION"), condition.Valeur + QLatin1Char('%'));
        conditions << QStringLiteral("UPPER(CCG.NUMERO) NOT LIKE UPPER(:EXCLUSION)");
        break;
    case TConditionMouvements::HorsFonction:
        // -1 and -2 keep an account without reference account from matching a code row without one.
        parametres.insert(QStringLiteral(":FONCTION_EXCLUE"), condition.Valeur);
        // NOT IN is never true against a list containing NULL, so without the inner IFNULL a
        // single such row would empty the selection.
        conditions << QStringLiteral("IFNULL(CCG.COMPTE_REFERENCE_ID, -1) NOT IN (SELECT"
                                     " IFNULL(COMPTE_REFERENCE_ID, -2) FROM FONCTION_COMPTE"
                                     " WHERE FONCTION_ID = :FONCTION_EXCLUE)");
        break;
    }
    return sql + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QString TexteErreur(const std::exception& erreur) {
    if (const auto* e = dynamic_cast<const Exception*>(&erreur))
        return e->Message();
    return QString::fromUtf8(erreur.what());
}

void JournaliserErreur(const QString& message, const QString& detail) {
    if (ServerLogGlobal)
        ServerLogGlobal->AddMsgError(message, detail);
}

// For 2 ÷ 3 with factor 1, 20000 × 10000 ÷ 30000 gives 6666, remainder 20000; twice that passes
// 30000, so the result is 6667, or 0.6667. A factor up to 10^15 cannot overflow the 128-bit
// product.
Montant Quotient(const Montant& numerateur, const Montant& denominateur, std::int64_t facteur) {
    if (denominateur.estNul())
        return Montant();
    // Both amounts are in ten-thousandths: the quotient in ten-thousandths is n × f × 10000 ÷ d.
    const Entier128 dividende = Entier128(numerateur.dixMilliemes()) * facteur * Montant::Echelle;
    const Entier128 diviseur = denominateur.dixMilliemes();
    // Division truncates toward zero, so the rounding sign comes from the operands: -0.0001 ÷ 2
    // truncates to 0, which has lost its sign, and must become -0.0001.
    Entier128 quotient = dividende / diviseur;
    const Entier128 reste = dividende % diviseur;
    const Entier128 resteAbsolu = reste < 0 ? -reste : reste;
    const Entier128 diviseurAbsolu = diviseur < 0 ? -diviseur : diviseur;
    if (resteAbsolu * 2 >= diviseurAbsolu)
        quotient += ((dividende < 0) != (diviseur < 0)) ? -1 : 1;
    // A tiny denominator gives a ratio no amount can hold.
    if (quotient > std::numeric_limits<std::int64_t>::max() ||
        quotient < std::numeric_limits<std::int64_t>::min())
        throw EMontantHorsLimites();
    // The range test must come before this narrowing: 10^12 ÷ 0.0001 would need 10^20
    // ten-thousandths, beyond 64 bits, and throws instead.
    return Montant::depuisDixMilliemes(static_cast<std::int64_t>(quotient));
}

} // namespace CalculsSql
