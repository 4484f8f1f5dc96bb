#pragma once

#include "Montant.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

// Values bound to the named parameters of an SQL text: {":ETABLISSEMENT_ID", id}. Every value reaches
// the server this way, never inside the text.
using TParametresSql = QVariantMap;

// Root of the data modules: every query of a module works on the session's main connection, and the
// small helpers below run one SQL text there. A helper called while the main connection is not open
// answers its neutral value (none, -1, empty, 0) without raising; a server error raises EMyError.
class TdmModeleModule : public QObject {
    Q_OBJECT
public:
    explicit TdmModeleModule(QObject* owner = nullptr);

    // The main connection of the session (an invalid one before the central module exists).
    static QSqlDatabase ConnexionPrincipale();
    static bool Connecte();

    // Runs `sql` on `requete`: prepared with its values bound when there are some, sent as it stands
    // otherwise (a procedure call that returns rows must not be prepared). Raises EMyError on failure.
    static void Executer(QSqlQuery& requete, const QString& sql, const TParametresSql& parametres = {});

    // Moves to the next row; false after the last one. A row the driver cannot fetch (Qt's MySQL driver
    // refuses a value longer than the column it announced) raises instead of reading as the end.
    static bool Suivant(QSqlQuery& requete);

    // A new query on the main connection, run and positioned before its first row; none when not
    // connected.
    static std::unique_ptr<QSqlQuery> OuvrirRequete(const QString& sql,
                                                    const TParametresSql& parametres = {});
    // Only a text that begins with SELECT is run; anything else answers false without touching the server.
    static bool ExisteDonnees(const QString& sql, const TParametresSql& parametres = {});
    // The number of rows the server reports as affected.
    static int ExecuterSQL(const QString& sql, const TParametresSql& parametres = {});
    // The first column of the first row (empty, or 0, for no row or NULL).
    static QString ValeurTexte(const QString& sql, const TParametresSql& parametres = {});
    static double ValeurReelle(const QString& sql, const TParametresSql& parametres = {});
    static Montant ValeurMontant(const QString& sql, const TParametresSql& parametres = {});
    // Fewer than two columns: the first column of every row. Two or more: "NAME=value" for every column
    // of the first row only.
    static std::optional<QStringList> ListeResultats(const QString& sql,
                                                     const TParametresSql& parametres = {});
    // The amount with the session's mask: thousands grouped, as many decimals as the mask has zeros.
    static QString FormaterMontantMasque(const Montant& montant);
};
