#pragma once

#include "ModeleModule.h"

#include <QSqlDatabase>
#include <QString>

// The next year's database (the yearly database of the following fiscal year, made by the administration
// module when the year is switched) as this year's session reaches it: on a connection of its own, which
// never joins this year's transaction and is closed and removed with the object.
//
// The database's name and account are settings of the installation (connexion.ini, section [Base], keys
// BaseAnneeSuivante and UtilisateurAnneeSuivante) whose defaults follow the year of this database:
// "kelm2017" and "DARAVEDI2017" after 2016; its password is the main connection's. Whether the database
// exists is asked of information_schema with the administrative account, whose password is derived from
// the installation's data (MotDePasseAdmin). No password is ever shown or logged.
class TConnexionAnneeSuivante {
public:
    TConnexionAnneeSuivante();
    ~TConnexionAnneeSuivante();
    TConnexionAnneeSuivante(const TConnexionAnneeSuivante&) = delete;
    TConnexionAnneeSuivante& operator=(const TConnexionAnneeSuivante&) = delete;

    const QString& Base() const { return m_base; }

    // Connects to information_schema with the administrative account; true when the next year's database
    // exists (its name compared without regard to case). A refused connection raises EMyError.
    bool ExisteBase();
    // While connected to information_schema: the next year's database holds the table.
    bool ExisteTable(const QString& table);
    // Leaves information_schema for the next year's database, on its own account.
    void OuvrirBase();

    // A statement on the current database, run by itself (it takes effect at once unless the caller opened
    // a transaction on Connexion()). Raises EMyError.
    void Executer(const QString& sql, const TParametresSql& parametres = {});
    bool Existe(const QString& sql, const TParametresSql& parametres = {});
    QSqlDatabase Connexion() const;

private:
    void Ouvrir(const QString& base, const QString& utilisateur, const QString& motDePasse);

    QString m_nom;
    QString m_base;
    QString m_utilisateur;
};
