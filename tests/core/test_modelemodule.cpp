/*
 * Checks the static SQL helpers of TdmModeleModule against a test database. The fixture opens a
 * session, which sets the global dmMain, and the helpers work on that session's main connection
 * without being handed one. The tests cover bound parameters, results read as text, amounts or
 * lists, and then a server error, a closed connection and no session at all. Formatting an amount
 * needs no server but depends on the global MasqueMontant.
 */
#include "CModeleDataModule.h"
#include "Exceptions.h"
#include "InstallationEssai.h"
#include "ModeleModule.h"
#include "TestDatabase.h"
#include "UGlobals.h"

#include <gtest/gtest.h>

namespace {

class ModeleModule : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        m_session = m_installation.OuvrirSession();
        // The helpers depend on dmMain, so a fatal failure here keeps the test body from running
        // without it.
        ASSERT_EQ(dmMain, m_session.get());
    }

    InstallationEssai m_installation;
    std::unique_ptr<TdmMain> m_session;
};

// Only a select runs, whatever its blanks and case; any other statement answers false untouched.
TEST_F(ModeleModule, ExisteDonnees) {
    EXPECT_TRUE(TdmModeleModule::ExisteDonnees(QStringLiteral("   select VERSION from VERSIONS_BASE")));
    EXPECT_FALSE(
        TdmModeleModule::ExisteDonnees(QStringLiteral("SELECT VERSION FROM VERSIONS_BASE WHERE 1 = 0")));
    EXPECT_TRUE(
        TdmModeleModule::ExisteDonnees(QStringLiteral("SELECT VERSION FROM VERSIONS_BASE WHERE VERSION = :V"),
                                       {{QStringLiteral(":V"), QStringLiteral("16.2")}}));
    EXPECT_FALSE(TdmModeleModule::ExisteDonnees(QStringLiteral("SHOW TABLES")));
    EXPECT_FALSE(TdmModeleModule::ExisteDonnees(QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = 3")));
    EXPECT_EQ(TdmModeleModule::ValeurTexte(QStringLiteral("SELECT NB_DECIMALES FROM CONSTANTES")),
              QStringLiteral("2"));
}

// A single column gives one entry per row. An empty result is an empty list, distinct from the
// missing value answered when the connection is closed.
TEST_F(ModeleModule, ListeResultats) {
    const struct {
        const char* sql;
        QStringList attendu;
    } cas[] = {
        {"SELECT 'a' UNION ALL SELECT 'b' UNION ALL SELECT 'c'",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        // Several columns: the first row only, as name=value.
        {"SELECT 1 AS UN, 'x' AS DEUX, NULL AS TROIS UNION ALL SELECT 4, 'y', 6 UNION ALL SELECT 7, 'z', 9 "
         "UNION ALL SELECT 10, 'w', 12 UNION ALL SELECT 13, 'v', 15",
         {QStringLiteral("UN=1"), QStringLiteral("DEUX=x"), QStringLiteral("TROIS=")}},
        {"SELECT VERSION FROM VERSIONS_BASE WHERE 1 = 0", {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sql);
        const auto liste = TdmModeleModule::ListeResultats(QString::fromUtf8(c.sql));
        ASSERT_TRUE(liste.has_value());
        EXPECT_EQ(*liste, c.attendu);
    }
}

// Values reach the server as bound parameters, never as text of the statement.
TEST_F(ModeleModule, ValeursLiees) {
    // Pasted into a statement, the quote would end the literal and expose the DELETE as SQL; the
    // row still found in CONSTANTES further down shows that it did not run.
    const QString piege = QStringLiteral("L'Haÿ-les-Roses'; DELETE FROM CONSTANTES; --");
    const TParametresSql parametres = {{QStringLiteral(":T"), piege}};
    // One value serves both uses of :T. The casts announce 60 characters for each, enough for the
    // 44 of the value.
    EXPECT_EQ(
        TdmModeleModule::ValeurTexte(
            QStringLiteral("SELECT CONCAT(CAST(:T AS CHAR(60)), '|', CAST(:T AS CHAR(60)))"), parametres),
        piege + QLatin1Char('|') + piege);
    // A value longer than the column the server announced cannot be fetched: an error, not "no row".
    EXPECT_THROW(TdmModeleModule::ExisteDonnees(QStringLiteral("SELECT CONCAT(:T, '|', :T)"), parametres),
                 EMyError);
    EXPECT_TRUE(TdmModeleModule::ExisteDonnees(QStringLiteral("SELECT 1 FROM CONSTANTES")));
    // The answer is the number of rows affected, and the % inside a bound value still acts as a
    // LIKE wildcard.
    EXPECT_EQ(
        TdmModeleModule::ExecuterSQL(
            QStringLiteral("UPDATE VERSIONS_BASE SET DATE_VERSION = :D WHERE VERSION LIKE :V"),
            {{QStringLiteral(":D"), QDate(2016, 12, 31)}, {QStringLiteral(":V"), QStringLiteral("16.%")}}),
        3);
}

// Amounts keep every digit: DECIMAL values are read as text, never through double.
TEST_F(ModeleModule, ValeursNumeriques) {
    // dixMilliemes() counts ten-thousandths, so this amount becomes an 18 digit integer, more than
    // the 15 to 17 digits a double can carry.
    EXPECT_EQ(
        TdmModeleModule::ValeurMontant(QStringLiteral("SELECT CAST('-12345678901234.5678' AS DECIMAL(19,4))"))
            .dixMilliemes(),
        Q_INT64_C(-123456789012345678));
    EXPECT_EQ(TdmModeleModule::ValeurMontant(
                  QStringLiteral("SELECT SUM(X) FROM (SELECT CAST(-0.1 AS DECIMAL(19,4)) X "
                                 "UNION ALL SELECT CAST(-0.2 AS DECIMAL(19,4))) T"))
                  .dixMilliemes(),
              -3000);
    // NULL stays null in an amount, but reads as 0 for a real and as an empty string for text.
    EXPECT_TRUE(TdmModeleModule::ValeurMontant(QStringLiteral("SELECT NULL")).estNul());
    EXPECT_DOUBLE_EQ(TdmModeleModule::ValeurReelle(QStringLiteral("SELECT 0.25")), 0.25);
    EXPECT_DOUBLE_EQ(TdmModeleModule::ValeurReelle(QStringLiteral("SELECT NULL")), 0.0);
    EXPECT_EQ(TdmModeleModule::ValeurTexte(QStringLiteral("SELECT NULL")), QString());
}

TEST_F(ModeleModule, ErreurDuServeur) {
    try {
        TdmModeleModule::ValeurTexte(QStringLiteral("SELECT X FROM TABLE_ABSENTE"));
        FAIL() << "no error raised";
    } catch (const EMyError& erreur) {
        // 1146 is the MySQL error number for a table that does not exist; EMyError must carry the
        // server's number unchanged.
        EXPECT_EQ(erreur.ErrorCode(), 1146);
    }
}

// With the main connection closed every helper answers its neutral value and raises nothing.
TEST_F(ModeleModule, SansConnexion) {
    m_session->MyConnection().close();
    const QString sql = QStringLiteral("SELECT VERSION FROM VERSIONS_BASE");
    EXPECT_EQ(TdmModeleModule::OuvrirRequete(sql), nullptr);
    EXPECT_FALSE(TdmModeleModule::ExisteDonnees(sql));
    EXPECT_EQ(TdmModeleModule::ExecuterSQL(QStringLiteral("UPDATE CONSTANTES SET SEPA = 'N'")), -1);
    EXPECT_EQ(TdmModeleModule::ValeurTexte(sql), QString());
    EXPECT_EQ(TdmModeleModule::ValeurReelle(sql), 0.0);
    EXPECT_TRUE(TdmModeleModule::ValeurMontant(sql).estNul());
    EXPECT_FALSE(TdmModeleModule::ListeResultats(sql).has_value());
    // Destroying the session also clears dmMain, a second way to have no connection: ExecuterSQL
    // must still answer -1, which cannot be mistaken for a row count.
    m_session.reset();
    EXPECT_EQ(dmMain, nullptr);
    EXPECT_EQ(TdmModeleModule::ExecuterSQL(QStringLiteral("UPDATE CONSTANTES SET SEPA = 'N'")), -1);
}

TEST(FormaterMontantMasque, DecimalesDuMasque) {
    const QString avant = MasqueMontant;
    // This is -1 234 567.5 in ten-thousandths. The mask 0,.00 shows two decimals, hence .50; the
    // mask 0,. shows none, and the half is rounded away from zero to -1 234 568.
    const Montant montant = Montant::depuisDixMilliemes(-12345675000);
    MasqueMontant = QStringLiteral("0,.00");
    EXPECT_EQ(TdmModeleModule::FormaterMontantMasque(montant), QStringLiteral("-1 234 567.50"));
    MasqueMontant = QStringLiteral("0,.");
    EXPECT_EQ(TdmModeleModule::FormaterMontantMasque(montant), QStringLiteral("-1 234 568"));
    // The mask is global, so the former value is put back for the tests that follow.
    MasqueMontant = avant;
}

// The chain of the data modules: every module works on the session's main connection.
TEST_F(ModeleModule, ChaineDesModules) {
    TCDataModule module(m_session.get());
    EXPECT_EQ(module.parent(), m_session.get());
    EXPECT_EQ(TCDataModule::ConnexionPrincipale().connectionName(),
              m_session->MyConnection().connectionName());
}

} // namespace
