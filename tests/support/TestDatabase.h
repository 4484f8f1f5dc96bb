#pragma once

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>

// Access to the throwaway database server that scripts/test (or scripts/test-server) started for this run.
// It holds the demo year as the template: reinitialiser() reloads the yearly database, the imported budget
// databases and the next year's database from it, so every suite starts from the same data.
class TestDatabase {
public:
    static bool disponible();
    static QString port();
    static QString utilisateur(); // the application's account
    static QString motDePasse();  // its password (a setting of the test run)
    static QString dossierServeur();

    // Reloads every database of the template; fails the current test on error.
    static void reinitialiser();

    // A session on the application's account over TCP, as the application connects. `nom` is the Qt
    // connection name (one per session); the connection is opened, or the test fails.
    static QSqlDatabase session(const QString& nom, const QString& base = QStringLiteral("kelm2016"));

    // A session as the server's administrator (fixtures that create or grant what the application cannot).
    static QSqlDatabase administrateur(const QString& nom, const QString& base = QStringLiteral("kelm2016"));

    // Runs SQL text (several statements allowed) through the command-line client as administrator.
    static void executerSql(const QString& sql, const QString& base = QStringLiteral("kelm2016"));

    static void fermer(const QString& nom);
};

// Base of the test suites that use the database: the template is reloaded once before the suite; a run
// without a test server fails.
class TestAvecBase : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};

// A change of the database that a test needs for a while (SQL run as administrator, in the yearly database
// unless another one is named), undone when the test ends however it ends.
class ModificationTemporaire {
public:
    ModificationTemporaire(const QString& faire, QString defaire, QString base = QStringLiteral("kelm2016"))
        : m_defaire(std::move(defaire)), m_base(std::move(base)) {
        TestDatabase::executerSql(faire, m_base);
    }
    ~ModificationTemporaire() { TestDatabase::executerSql(m_defaire, m_base); }
    ModificationTemporaire(const ModificationTemporaire&) = delete;
    ModificationTemporaire& operator=(const ModificationTemporaire&) = delete;

private:
    QString m_defaire;
    QString m_base;
};

// A column that one connection cannot fetch, for a while: a temporary table of the same name hides the
// table from that connection alone, a copy of its rows whose column is a DOUBLE(5,2) holding -999.99, a
// value longer than the width the server announces for it, which Qt's MySQL driver refuses to fetch.
// Undone when the test ends however it ends.
class ColonneIllisible {
public:
    ColonneIllisible(QSqlDatabase connexion, const QString& table, const QString& colonne);
    ~ColonneIllisible();
    ColonneIllisible(const ColonneIllisible&) = delete;
    ColonneIllisible& operator=(const ColonneIllisible&) = delete;

private:
    void Executer(const QString& sql);

    QSqlDatabase m_connexion;
    QString m_table;
};
