#pragma once

#include "ModeleModule.h"
#include "Montant.h"
#include "UdmTavoModIBTypes.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>

// Pieces of SQL and reading helpers shared by the computations of TdmTavoModIB. Every value is bound;
// the only texts put into the SQL come from the closed sets of the selection types.
namespace CalculsSql {

// The session establishment's identifier (every computation reads the session's establishment).
QString EtablissementSession();
// The parameter ":ETABLISSEMENT_ID" bound to it.
TParametresSql ParametresEtablissement();

// The first column of the first row of a query that was just run: 0 for no row or NULL.
Montant PremierMontant(QSqlQuery& requete);
int PremierEntier(QSqlQuery& requete);

// The marks of an SQL list of values, one per value (":" and the prefix followed by the value's index),
// each bound into `parametres`; empty for no value.
template <class T>
QString ListeSql(const QString& prefixe, const QList<T>& valeurs, TParametresSql& parametres) {
    QStringList marques;
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
        marques << QStringLiteral(":%1%2").arg(prefixe).arg(i);
        parametres.insert(marques.constLast(), valeurs.at(i));
    }
    return marques.join(QStringLiteral(", "));
}

// Column `colonne` of the current row as an amount (NULL is 0).
inline Montant MontantColonne(const QSqlQuery& requete, int colonne) {
    return Montant::depuisSql(requete.value(colonne));
}

// "FROM ..." of a ledger selection: the entry lines of the establishments' accounts (joined to the
// reference plan), restricted by the selection, the origin of their entries and the condition. The
// establishment is bound once, or as a list when there are several. Several values select the accounts
// of any of them (an account of two of the codes is read once for each, as two selections would read it).
// With `sommesParCompte`, LEC is one row per account with its lines' DEBIT and CREDIT summed (the origin
// filtered first): the server sums each selected account's lines through the account index alone, where
// a join of the lines would sort them all in a temporary table; SUM(LEC.DEBIT) reads the same either way.
QString SourceMouvements(TSelectionMouvements selection, const QStringList& etablissements,
                         const QStringList& valeurs, const TFiltreOrigine& origine,
                         const TConditionMouvements& condition, TParametresSql& parametres,
                         bool sommesParCompte = false);

// The French text of a failure, as the log and the dialogs show it.
QString TexteErreur(const std::exception& erreur);
// An error line of the session's log (lost when there is no log client).
void JournaliserErreur(const QString& message, const QString& detail);

// numerateur × facteur ÷ denominateur on the exact values, rounded half away from zero to four decimals;
// 0 when the denominator is 0.
Montant Quotient(const Montant& numerateur, const Montant& denominateur, std::int64_t facteur);

} // namespace CalculsSql
