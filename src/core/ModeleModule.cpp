/*
 * Runs SQL texts on the connection that dmMain holds and turns driver failures into EMyError.
 * OuvrirRequete checks the connection and hands the text to Executer; the reading helpers build on
 * it and move through the rows with Suivant. A null pointer from OuvrirRequete therefore means
 * "not connected", never "no row".
 */
#include "ModeleModule.h"

#include "Exceptions.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QSqlError>
#include <QSqlRecord>

TdmModeleModule::TdmModeleModule(QObject* owner) : QObject(owner) {}

QSqlDatabase TdmModeleModule::ConnexionPrincipale() {
    return dmMain ? dmMain->MyConnection() : QSqlDatabase();
}

bool TdmModeleModule::Connecte() {
    // dmMain is tested first because a helper may be called before the central module exists.
    return dmMain && dmMain->MyConnection().isOpen();
}

void TdmModeleModule::Executer(QSqlQuery& requete, const QString& sql, const TParametresSql& parametres) {
    bool ok = false;
    if (parametres.isEmpty()) {
        ok = requete.exec(sql);
    } else if (requete.prepare(sql)) {
        for (auto it = parametres.cbegin(); it != parametres.cend(); ++it)
            requete.bindValue(it.key(), it.value());
        ok = requete.exec();
    }
    // A failed prepare leaves `ok` false and skips exec, so lastError still describes the
    // preparation.
    if (!ok)
        throw EMyError::depuis(requete.lastError());
}

bool TdmModeleModule::Suivant(QSqlQuery& requete) {
    if (requete.next())
        return true;
    // next() answers false both at the end and on a failed fetch; the query's last error tells the
    // two apart.
    if (requete.lastError().isValid())
        throw EMyError::depuis(requete.lastError());
    return false;
}

std::unique_ptr<QSqlQuery> TdmModeleModule::OuvrirRequete(const QString& sql,
                                                          const TParametresSql& parametres) {
    if (!Connecte())
        return nullptr;
    auto requete = std::make_unique<QSqlQuery>(ConnexionPrincipale());
    Executer(*requete, sql, parametres);
    return requete;
}

bool TdmModeleModule::ExisteDonnees(const QString& sql, const TParametresSql& parametres) {
    // Leading blanks and letter case do not matter, so "  select 1" is run, but a text opening
    // with a parenthesis or with WITH is not.
    if (sql.trimmed().left(6).toUpper() != QLatin1String("SELECT"))
        return false;
    const auto requete = OuvrirRequete(sql, parametres);
    return requete && Suivant(*requete);
}

int TdmModeleModule::ExecuterSQL(const QString& sql, const TParametresSql& parametres) {
    if (!Connecte())
        return -1;
    QSqlQuery requete(ConnexionPrincipale());
    Executer(requete, sql, parametres);
    return requete.numRowsAffected();
}

namespace {

// A NULL reads as an empty text (a NULL number would otherwise read "0").
QString Texte(const QSqlQuery& requete, int colonne) {
    return requete.isNull(colonne) ? QString() : requete.value(colonne).toString();
}

QVariant PremiereValeur(const QString& sql, const TParametresSql& parametres) {
    const auto requete = TdmModeleModule::OuvrirRequete(sql, parametres);
    if (!requete || !TdmModeleModule::Suivant(*requete))
        return {};
    return requete->value(0);
}

} // namespace

QString TdmModeleModule::ValeurTexte(const QString& sql, const TParametresSql& parametres) {
    const QVariant valeur = PremiereValeur(sql, parametres);
    return valeur.isNull() ? QString() : valeur.toString();
}

double TdmModeleModule::ValeurReelle(const QString& sql, const TParametresSql& parametres) {
    const QVariant valeur = PremiereValeur(sql, parametres);
    return valeur.isNull() ? 0.0 : valeur.toDouble();
}

Montant TdmModeleModule::ValeurMontant(const QString& sql, const TParametresSql& parametres) {
    return Montant::depuisSql(PremiereValeur(sql, parametres));
}

std::optional<QStringList> TdmModeleModule::ListeResultats(const QString& sql,
                                                           const TParametresSql& parametres) {
    const auto requete = OuvrirRequete(sql, parametres);
    if (!requete)
        return std::nullopt;
    QStringList liste;
    // Taken before the first fetch, so the column count is known even when the result has no row.
    const QSqlRecord colonnes = requete->record();
    if (colonnes.count() < 2) {
        while (Suivant(*requete))
            liste << Texte(*requete, 0);
    } else if (Suivant(*requete)) {
        // For LIBELLE "Culture" and a NULL LIBELLE_ABREGE the list is "LIBELLE=Culture",
        // "LIBELLE_ABREGE=": a NULL column keeps its entry, with nothing after the sign.
        for (int i = 0; i < colonnes.count(); ++i)
            liste << colonnes.fieldName(i) + QLatin1Char('=') + Texte(*requete, i);
    }
    return liste;
}

QString TdmModeleModule::FormaterMontantMasque(const Montant& montant) {
    const qsizetype point = MasqueMontant.indexOf(QLatin1Char('.'));
    // Only the zeros after the point count: "#,##0.00" gives 2, "0.0#" gives 1, and a mask without
    // a point gives 0.
    const int decimales = point < 0 ? 0 : int(MasqueMontant.mid(point + 1).count(QLatin1Char('0')));
    return FormaterMontant(montant, decimales);
}
