/*
 * Takes the proposals written by the preparation module through the validation module and reads
 * the result back from the database. Prepare() builds an establishment, makes it the session's and
 * writes its proposals; a test may then alter the data before calling ControlerValidation(), and
 * ValiderEcritures() runs only once that check has passed. The session's establishment, the
 * working date and the recorded messages are shared state, so a change to one of them reaches the
 * checks that follow in the same test.
 */
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UdmAssistSolde67.h"
#include "UdmValidSolde67.h"
#include "support/Solde67Essai.h"

#include <UGlobals.h>

#include <gtest/gtest.h>

namespace {

// The working date is left as the base class sets it; the expected closing dates of 2016-12-31 and
// the refusal of a validation dated 2017-01-01 both depend on it.
class ValidationSolde67 : public EssaiSolde67 {
protected:
    // Debit balances on two accounts (entry A of 3 lines), credit balances on four (entry B of 5 lines),
    // and the establishment's highest entry number 1204; the proposals prepared and committed.
    std::unique_ptr<EtablissementSolde67> Prepare() {
        auto e = std::make_unique<EtablissementSolde67>(f);
        e->ComptesResultat();
        // Debits come to 500.00 and credits to 850.00, a surplus of 350.00, so the result lines
        // fall on account 120 and not on 129.
        e->Mouvements({{"6061", "300"},
                       {"6068", "200"},
                       {"6032", "-50"},
                       {"7067", "-400"},
                       {"7411", "-300"},
                       {"7588", "-100"}});
        // Accounts 515 and 4111 lie outside classes 6 and 7: these two entries set ledger numbers
        // without changing the balances to close.
        const int banque = e->Compte(QStringLiteral("515"));
        e->Ecriture(QStringLiteral("OD"),
                    {{banque, M("1"), Montant()}, {e->Compte(QStringLiteral("4111")), Montant(), M("1")}},
                    QStringLiteral("G"), 1204);
        // Inserted after 1204 with a lower number, so numbering from the last row inserted would
        // give 1199 instead of 1205.
        e->Ecriture(QStringLiteral("OD"),
                    {{banque, M("2"), Montant()}, {e->Compte(QStringLiteral("4111")), Montant(), M("2")}},
                    QStringLiteral("G"), 1198);
        // The preparation works on the session's establishment, so this must come before it.
        e->Entrer();
        TdmAssistSolde67 preparation;
        preparation.PreparerEcritures();
        return e;
    }

    QString Ordanel(const char* colonne, const EtablissementSolde67& e) {
        // A column name cannot be a bound parameter, so it is spliced into the text; pass only
        // literals here.
        return f
            .Valeur(QStringLiteral("SELECT %1 FROM ORDANELS WHERE ORDANEL_ID = :O")
                        .arg(QString::fromLatin1(colonne)),
                    {{QStringLiteral("O"), e.Ordanel()}})
            .toString();
    }
};

// Each proposed entry becomes one ledger entry of origin 'VZ', numbered after the establishment's highest
// at the moment of its insert, dated the working date, without journal; each line keeps its account, its
// number, its reference (right-trimmed) and its amounts, a NULL side staying NULL.
TEST_F(ValidationSolde67, CopiesTheProposalsAsClosingEntriesNumberedAfterTheHighest) {
    const auto e = Prepare();
    // Trailing blanks are added to the stored references so that the trimming done by the copy can
    // be seen.
    f.Executer(QStringLiteral("UPDATE LIGNES_ECRITURES_SOLDES LES JOIN ECRITURES_SOLDES ES"
                              " ON ES.ECRITURE_SOLDE_ID = LES.ECRITURE_SOLDE_ID"
                              " SET LES.REFERENCE = 'Solde du compte   ' WHERE ES.ORDANEL_ID = :O"),
               {{QStringLiteral("O"), e->Ordanel()}});
    const QStringList propositions = PropositionsLues(e->Ordanel());
    TdmValidSolde67 validation;
    ASSERT_TRUE(validation.ControlerValidation());
    validation.ValiderEcritures();

    EXPECT_EQ(EcrituresClotureLues(e->Id()),
              Textes({"1205.1 120 500.00 -", "1205.2 6061 - 300.00", "1205.3 6068 - 200.00",
                      "1206.1 6032 50.00 -", "1206.2 7067 400.00 -", "1206.3 7411 300.00 -",
                      "1206.4 7588 100.00 -", "1206.5 120 - 850.00"}));
    EXPECT_EQ(DatesEcrituresCloture(e->Id()), Textes({"2016-12-31 2016-12-31", "2016-12-31 2016-12-31"}));
    const TParametresSql etab{{QStringLiteral("E"), e->Id()}};
    // DISTINCT folds identical entries into one string, so an entry that differed would add a
    // second one after a comma. IFNULL is needed because CONCAT gives NULL as soon as one argument
    // is NULL, and GROUP_CONCAT would then skip that entry.
    EXPECT_EQ(f.Valeur(QStringLiteral(
                           "SELECT GROUP_CONCAT(DISTINCT CONCAT(VALEURS, BILAN_ENTREE, NUMERO_BROUILLARD,"
                           " IFNULL(JOURNAL_GENERAL_ID, '-'), IFNULL(LIBELLE, '-')))"
                           " FROM ECRITURES WHERE ETABLISSEMENT_ID = :E AND ORIGINE = 'VZ'"),
                       etab)
                  .toString(),
              QStringLiteral("GN0--"));
    // BINARY makes trailing blanks count, which a padded comparison would ignore. The 8 lines are
    // the 3 of entry A and the 5 of entry B.
    EXPECT_EQ(f.Valeur(QStringLiteral("SELECT COUNT(*) FROM LIGNES_ECRITURES LEC JOIN ECRITURES ECR"
                                      " ON ECR.ECRITURE_ID = LEC.ECRITURE_ID WHERE ECR.ETABLISSEMENT_ID = :E"
                                      " AND ECR.ORIGINE = 'VZ' AND LEC.FICHE_DE_COMPTE_ID IS NULL"
                                      " AND LEC.REFERENCE = BINARY 'Solde du compte'"),
                       etab)
                  .toInt(),
              8);

    EXPECT_TRUE(validation.Classes67Soldees());
    EXPECT_EQ(Ordanel("SOLDE6_7", *e), QStringLiteral("O"));
    EXPECT_EQ(Ordanel("SOLDE_MANUEL", *e), QStringLiteral("N"));
    // The proposals stay.
    EXPECT_EQ(PropositionsLues(e->Ordanel()).size(), propositions.size());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// Nothing to validate, a closing already done, a session validated after the working date, or proposals
// the ledger has left behind: a warning and no copy.
TEST_F(ValidationSolde67, RefusesBeforeTheCopy) {
    const QString message713 = QStringLiteral("Aucune proposition d'écriture de solde n'est éditée.");
    const QString message774 = QStringLiteral(
        "Vous ne pouvez pas valider avec une date antérieure à la dernière date de validation de session.");
    const QString propositionsDepassees = QStringLiteral(
        "Les propositions d'écritures de solde ne soldent plus les comptes des classes 6 et 7 : la "
        "comptabilité a évolué depuis leur préparation.\nVous devez refaire la préparation du solde "
        "des classes 6 et 7.");
    struct Cas {
        const char* nom;
        // Runs after the preparation and before the check, on the establishment just prepared.
        std::function<void(EtablissementSolde67&)> situation;
        QString message;
    };
    const Cas cas[] = {
        {"no proposal",
         [this](EtablissementSolde67& e) {
             f.Executer(QStringLiteral("DELETE FROM ECRITURES_SOLDES WHERE ORDANEL_ID = :O"),
                        {{QStringLiteral("O"), e.Ordanel()}});
         },
         message713},
        {"closing already validated",
         [](EtablissementSolde67&) { EtablissementCourant->Ordanel.SetSolde67(true); }, message713},
        {"an entry validated the day after the working date",
         [this](EtablissementSolde67& e) {
             // One validated entry is enough to refuse, even though it is not the one with the
             // highest number.
             f.Executer(QStringLiteral("UPDATE ECRITURES SET DATE_VALIDATION = '2017-01-01'"
                                       " WHERE ETABLISSEMENT_ID = :E AND NUMERO_ECRITURE = 1198"),
                        {{QStringLiteral("E"), e.Id()}});
         },
         message774},
        {"a charge entered after the preparation",
         [](EtablissementSolde67& e) {
             // Account 6068 now stands at 200.01 while its proposal credits 200.00: one cent left
             // over is enough to refuse.
             e.Mouvements({{"6068", "0.01"}});
         },
         propositionsDepassees},
        {"a closing made by hand after the preparation",
         [](EtablissementSolde67& e) {
             // Both charge accounts are already at zero, so copying the proposals would credit
             // them a second time and leave 6061 at -300.00 and 6068 at -200.00.
             e.Mouvements({{"6061", "-300"}, {"6068", "-200"}});
         },
         propositionsDepassees},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The recorder outlives each turn of the loop; without this the count of one message would
        // fail from the second case on.
        messages.vider();
        // A new establishment for each case keeps one case's changes out of the next.
        const auto e = Prepare();
        c.situation(*e);
        TdmValidSolde67 validation;
        EXPECT_FALSE(validation.ControlerValidation());
        // Stops here when nothing was recorded, since at(0) below needs a message.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().at(0).texte, c.message);
        EXPECT_EQ(messages.messages().at(0).type, mtWarning);
    }
    // With the working date moved to the last validation, the validation may run.
    messages.vider();
    const auto e = Prepare();
    f.Executer(
        QStringLiteral("UPDATE ECRITURES SET DATE_VALIDATION = '2017-01-01' WHERE ETABLISSEMENT_ID = :E"),
        {{QStringLiteral("E"), e->Id()}});
    // Moved only after the preparation, and equal to the validation date: the same day is
    // accepted, only an earlier one is refused.
    DateTravail = QDate(2017, 1, 1);
    EXPECT_TRUE(TdmValidSolde67().ControlerValidation());
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

} // namespace
