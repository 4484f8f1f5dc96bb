/*
 * Copies one establishment's figures into the next year's database through
 * `TransfertToTesmoNPlus1` and compares the rows found there with those expected. The fixture
 * seeds both years for a fresh establishment, enters it, then keeps a snapshot of the next year's
 * rows; the cases where the copy fails or has nothing to do expect that snapshot back. The rows
 * are read through a separate administrator connection, not through the module. Where messages or
 * log lines matter, their recorders are created before the calls they watch.
 */
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmTavoModIB.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The database that receives the copy; this year's rows are seeded in kelm2016.
const QString AnneeSuivante = QStringLiteral("kelm2017");

// This year's elements of financial analysis and the next year's rows of the same establishment, before
// each copy:
//   this year:  2016 FDR 1000.5, 2015 BFDR 20, 2016 CAF-IAF 77 (the self-financing capacity is never
//               copied with the elements);
//   next year:  2016 FDR 1, 2014 TXCHAR 3, 2015 CAF-IAF 5, 2016 CAF-IAF 6; result reminders of types 10
//               (8) and 40 (9).
class CalculTransfert : public TestAvecBase {
public: // the cases below prepare the session through the fixture
    // The order counts: both years are filled first, then the establishment is entered, and the
    // snapshot is taken last so that it holds the complete seed.
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        // A fresh identifier for each case keeps the rows of one case out of the reads of another,
        // since `Suivante` filters on it. The establishment is also its own agency.
        etab = FixtureComptable::NouvelEtablissement();
        f->Etablissement(etab, etab);
        // The establishment must exist in the next year's database too; without this row the copy
        // does nothing, which the last case checks.
        f->Inserer(QStringLiteral("ETABLISSEMENTS"),
                   {{QStringLiteral("ETABLISSEMENT_ID"), etab}, {QStringLiteral("AGENCE_ID"), etab}},
                   AnneeSuivante);
        // FDR 2016 stands in both years to show a replacement, BFDR 2015 only in this year to show
        // an addition, and TXCHAR 2014 only in the next year to show a deletion.
        Element(QStringLiteral("kelm2016"), 2016, "FDR", "1000.5");
        Element(QStringLiteral("kelm2016"), 2015, "BFDR", "20");
        Element(QStringLiteral("kelm2016"), 2016, "CAF-IAF", "77");
        Element(AnneeSuivante, 2016, "FDR", "1");
        Element(AnneeSuivante, 2014, "TXCHAR", "3");
        Element(AnneeSuivante, 2015, "CAF-IAF", "5");
        Element(AnneeSuivante, 2016, "CAF-IAF", "6");
        // The "AF" copy must leave both reminders alone. The "CR" copy replaces them: type 10
        // comes back with its new amount and type 40 disappears.
        Rappel(10, "8");
        Rappel(40, "9");
        f->Entrer(etab);
        avant = Suivante();
    }
    // Ends the transaction that one case leaves open. `dmMain` is tested first because this also
    // runs after a `SetUp` that failed.
    void TearDown() override {
        if (dmMain && dmMain->EnTransaction())
            dmMain->RollbackTrans();
    }

    // The value travels as text, so no binary rounding touches it: "1000.5" is read back as
    // "1000.5000".
    void Element(const QString& base, int annee, const char* code, const char* valeur) {
        f->Inserer(QStringLiteral("ELEMENTS_FINANCIERS"),
                   {{QStringLiteral("ANNEE"), annee},
                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("CODE"), QString::fromLatin1(code)},
                    {QStringLiteral("VALEUR"), QString::fromLatin1(valeur)}},
                   base);
    }
    void Rappel(int type, const char* montant) {
        f->Inserer(QStringLiteral("RAPPELS_RESULTATS"),
                   {{QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("TYPE_RESULTAT_ID"), type},
                    {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}},
                   AnneeSuivante);
    }

    // The next year's rows of the establishment, as "ANNEE CODE VALEUR" and "R TYPE MONTANT", sorted.
    QStringList Suivante() {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("suivante"), AnneeSuivante));
        // `UNION ALL` keeps duplicates, so a row written twice would show. The sort is on the
        // text, which puts the years ahead of the "R" lines. The single value bound to `:E` serves
        // both halves.
        requete.prepare(
            QStringLiteral("SELECT CONCAT(ANNEE, ' ', CODE, ' ', VALEUR) FROM ELEMENTS_FINANCIERS"
                           " WHERE ETABLISSEMENT_ID = :E UNION ALL"
                           " SELECT CONCAT('R ', TYPE_RESULTAT_ID, ' ', MONTANT) FROM RAPPELS_RESULTATS"
                           " WHERE ETABLISSEMENT_ID = :E ORDER BY 1"));
        requete.bindValue(QStringLiteral(":E"), etab);
        // Not an `ASSERT_`, which needs a function returning nothing; a failed read marks the case
        // as failed and gives an empty list.
        EXPECT_TRUE(requete.exec());
        QStringList lignes;
        while (requete.next())
            lignes << requete.value(0).toString();
        return lignes;
    }

    // The sub-type stays at 0 for a line that has none, such as the self-financing capacity.
    static TDonneesReportCptRes Ligne(int type, const char* montant, bool avecComptes, int sousType = 0,
                                      const char* montantSousType = "0") {
        TDonneesReportCptRes ligne;
        ligne.TypeResultatId = type;
        ligne.Montant = M(montant);
        ligne.AvecComptes = avecComptes;
        ligne.SousTypeResultatId = sousType;
        ligne.MontantSousType = M(montantSousType);
        return ligne;
    }

    // Points the next year's database setting somewhere else.
    void BaseAnneeSuivante(const QString& base) {
        // The port and the password are written again beside the database name, so that the file
        // still holds all the settings needed to connect.
        f->Installation().EcrireFichier(QStringLiteral("connexion.ini"),
                                        "[Base]\nPort=" + TestDatabase::port().toUtf8() + "\nMotDePasse=\"" +
                                            TestDatabase::motDePasse().toUtf8() +
                                            "\"\nBaseAnneeSuivante=" + base.toUtf8() + "\n");
    }

    std::unique_ptr<FixtureComptable> f;
    QString etab;
    // The next year's rows as seeded, the expected result wherever the copy must change nothing.
    QStringList avant;
    TdmTavoModIB module;
};

TEST_F(CalculTransfert, LesElementsDAnalyseFinanciereRemplacentCeuxDeLAnneeSuivante) {
    EnregistreurMessages messages;
    EXPECT_TRUE(module.TransfertToTesmoNPlus1(QStringLiteral("AF")));
    // FDR 2016 goes from 1 to 1000.5, BFDR 2015 arrives and TXCHAR 2014 goes. The next year keeps
    // its own CAF-IAF values, 5 and 6, and this year's 77 is not found.
    EXPECT_EQ(Suivante(),
              (QStringList{QStringLiteral("2015 BFDR 20.0000"), QStringLiteral("2015 CAF-IAF 5.0000"),
                           QStringLiteral("2016 CAF-IAF 6.0000"), QStringLiteral("2016 FDR 1000.5000"),
                           QStringLiteral("R 10 8.0000"), QStringLiteral("R 40 9.0000")}));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Type 10 computed from accounts (250) with its sub-type 11 (40); type 12 not computed from accounts,
// only its sub-type 13 (7) is written; the self-financing capacity (999, 123) replaces this year's
// CAF-IAF, the other years' stay.
TEST_F(CalculTransfert, LesResultatsDeviennentLesRappelsDeLAnneeSuivante) {
    // The 60 of type 12 appears nowhere in the result, and no "R 0" row comes from the line
    // without a sub-type. FDR and TXCHAR stay as seeded: this copy touches no element but CAF-IAF
    // of 2016.
    const QList<TDonneesReportCptRes> lignes{Ligne(10, "250", true, 11, "40"),
                                             Ligne(12, "60", false, 13, "7"), Ligne(999, "123.45", false)};
    EXPECT_TRUE(module.TransfertToTesmoNPlus1(QStringLiteral("CR"), lignes));
    EXPECT_EQ(Suivante(),
              (QStringList{QStringLiteral("2014 TXCHAR 3.0000"), QStringLiteral("2015 CAF-IAF 5.0000"),
                           QStringLiteral("2016 CAF-IAF 123.4500"), QStringLiteral("2016 FDR 1.0000"),
                           QStringLiteral("R 10 250.0000"), QStringLiteral("R 11 40.0000"),
                           QStringLiteral("R 13 7.0000")}));
}

// A copy that fails half-way leaves the next year as it was, and the user is told.
TEST_F(CalculTransfert, UnEchecEnCoursDeCopieLaisseLAnneeSuivanteInchangee) {
    {
        // The second line repeats type 10: its row cannot be written once the first one is.
        EnregistreurMessages messages;
        EnregistreurJournal journal;
        // The self-financing line and a valid type 10 line accompany the duplicate, so the
        // comparison with `avant` covers both tables that a "CR" copy changes.
        EXPECT_FALSE(module.TransfertToTesmoNPlus1(
            QStringLiteral("CR"), {Ligne(999, "50", false), Ligne(10, "250", true), Ligne(10, "251", true)}));
        EXPECT_EQ(Suivante(), avant);
        const MessageAffiche message = messages.unique();
        EXPECT_EQ(message.type, mtError);
        // Only the start and the end of the message are fixed; the text between them is left free.
        EXPECT_TRUE(message.texte.startsWith(
            QStringLiteral("Le transfert des résultats vers l'exercice 2017 a échoué")))
            << message.texte.toStdString();
        EXPECT_TRUE(message.texte.endsWith(
            QStringLiteral("Les données de l'exercice 2017 n'ont pas été modifiées.")));
        const LigneJournal ligne = journal.unique();
        EXPECT_EQ(
            ligne.Texte,
            QStringLiteral("VZAL : Erreur lors du traitement des résultats de l'année N vers l'année N+1"));
        EXPECT_TRUE(ligne.Emplacement.endsWith(QStringLiteral(" TdmTavoModIB.DoMajCompteResultat")));
    }
    {
        // The next year's database refuses the BFDR element, after FDR was written.
        TestDatabase::executerSql(
            QStringLiteral("DELIMITER //\n"
                           "CREATE TRIGGER ESSAI_REFUS BEFORE INSERT ON ELEMENTS_FINANCIERS FOR EACH ROW\n"
                           "BEGIN IF NEW.CODE = 'BFDR' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                           "'refus d''essai'; END IF; END//\nDELIMITER ;\n"),
            AnneeSuivante);
        EnregistreurMessages messages;
        EnregistreurJournal journal;
        EXPECT_FALSE(module.TransfertToTesmoNPlus1(QStringLiteral("AF")));
        // The trigger sits on a table that the other cases fill as well, so it is dropped before
        // anything is checked.
        TestDatabase::executerSql(QStringLiteral("DROP TRIGGER ESSAI_REFUS"), AnneeSuivante);
        EXPECT_EQ(Suivante(), avant);
        EXPECT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(journal.unique().Texte,
                  QStringLiteral("VZAL : Erreur lors du traitement des éléments d'analyse "
                                 "financières de l'année N vers l'année N+1"));
    }
}

// The copy follows this year's commit: with this year's transaction still open it copies nothing.
TEST_F(CalculTransfert, AvantLaValidationDeLExerciceRienNEstCopie) {
    // Without an open transaction the case would prove nothing, hence the `ASSERT_`. `TearDown`
    // rolls it back.
    ASSERT_TRUE(dmMain->StartTrans(true));
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    EXPECT_FALSE(module.TransfertToTesmoNPlus1(QStringLiteral("AF")));
    EXPECT_EQ(Suivante(), avant);
    EXPECT_EQ(messages.messages().size(), 1);
    // This text says "transfert" where a write failing half-way logs "traitement", so the check
    // also tells at which step the copy stopped.
    EXPECT_EQ(journal.unique().Texte,
              QStringLiteral("VZAL : Erreur lors du transfert des éléments   d'analyse "
                             "financières de l'année N vers l'année N+1"));
}

// Nothing to copy into, nobody to copy for: nothing happens and nothing is said.
TEST_F(CalculTransfert, SansBaseSuivanteNiEtablissementNiParticipationRienNeSePasse) {
    struct Cas {
        const char* nom;
        std::function<void(CalculTransfert&)> preparer;
    };
    const Cas cas[] = {
        {"etablissement hors application", [](CalculTransfert&) { EtablissementCourant->Tavon = true; }},
        {"base suivante absente",
         [](CalculTransfert& t) { t.BaseAnneeSuivante(QStringLiteral("kelm2099")); }},
        {"etablissement inconnu l'annee suivante",
         [](CalculTransfert& t) {
             // The loop does not put this row back, so this case must stay the last one.
             t.f->Executer(QStringLiteral("DELETE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :E"),
                           {{QStringLiteral("E"), t.etab}}, AnneeSuivante);
         }},
    };
    for (const Cas& c : cas) {
        // Undoes what the preceding case prepared, so that a single reason for doing nothing is
        // present at a time.
        EtablissementCourant->Tavon = false;
        BaseAnneeSuivante(AnneeSuivante);
        c.preparer(*this);
        EnregistreurMessages messages;
        EnregistreurJournal journal;
        // Having nothing to do counts as success. Were the line copied after all, "R 10 1.0000"
        // would replace the seeded reminders and the comparison below would fail.
        EXPECT_TRUE(module.TransfertToTesmoNPlus1(QStringLiteral("CR"), {Ligne(10, "1", true)})) << c.nom;
        EXPECT_TRUE(module.TransfertToTesmoNPlus1(QStringLiteral("AF"))) << c.nom;
        EXPECT_EQ(Suivante(), avant) << c.nom;
        EXPECT_TRUE(messages.messages().isEmpty()) << c.nom;
        EXPECT_TRUE(journal.lignes().isEmpty()) << c.nom;
    }
}

} // namespace
