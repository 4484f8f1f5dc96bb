#include "ModeleModule.h"
#include "TestDatabase.h"
#include "UdmAssistSolde67.h"
#include "UdmValidSolde67.h"
#include "support/Solde67Essai.h"

#include <UGlobals.h>

#include <gtest/gtest.h>

namespace {

// The demo year's closings, checked against what the wizards compute; every write is rolled back.
class DemoSolde67 : public EssaiSolde67 {
protected:
    // The columns of the establishment's closing entries that the validation writes, identifiers apart.
    static QStringList EnTetesCloture(const QString& etablissement) {
        QStringList lues;
        const auto requete = TdmModeleModule::OuvrirRequete(
            QStringLiteral(
                "SELECT CONCAT_WS(' ', NUMERO_ECRITURE, VALEURS, BILAN_ENTREE, NUMERO_BROUILLARD,"
                " IFNULL(JOURNAL_GENERAL_ID, '-'), DATE_SAISIE, DATE_VALIDATION, IFNULL(LIBELLE, '-'))"
                " FROM ECRITURES WHERE ETABLISSEMENT_ID = :E AND ORIGINE = 'VZ' ORDER BY NUMERO_ECRITURE"),
            {{QStringLiteral(":E"), etablissement}});
        while (requete->next())
            lues << requete->value(0).toString();
        return lues;
    }
};

// The annex budget's seeded proposals and closing entries are exactly those that a preparation and a
// validation on the last day of the year compute from its ledger without them.
TEST_F(DemoSolde67, TheAnnexBudgetsClosingIsWhatTheWizardsCompute) {
    const QString annexe = QStringLiteral("0690004D");
    f.Entrer(annexe);
    const int ordanel = EtablissementCourant->Ordanel.Id();
    const QStringList propositions = PropositionsLues(ordanel);
    const QStringList dates = DatesPropositions(ordanel);
    const QStringList ecritures = EcrituresClotureLues(annexe);
    const QStringList entetes = EnTetesCloture(annexe);
    ASSERT_EQ(dates.size(), 2);
    ASSERT_EQ(entetes.size(), 2);
    ASSERT_EQ(ecritures.size(), propositions.size());

    dmMain->StartTrans(true);
    const TParametresSql etablissement{{QStringLiteral(":E"), annexe}};
    TdmModeleModule::ExecuterSQL(QStringLiteral("DELETE LEC FROM LIGNES_ECRITURES LEC JOIN ECRITURES ECR"
                                                " ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
                                                " WHERE ECR.ETABLISSEMENT_ID = :E AND ECR.ORIGINE = 'VZ'"),
                                 etablissement);
    TdmModeleModule::ExecuterSQL(
        QStringLiteral("DELETE FROM ECRITURES WHERE ETABLISSEMENT_ID = :E AND ORIGINE = 'VZ'"),
        etablissement);
    TdmAssistSolde67 preparation;
    ASSERT_FALSE(preparation.Classes67Soldees());
    preparation.SupprimerPropositions();
    preparation.PreparerEcritures();
    EXPECT_EQ(PropositionsLues(ordanel), propositions);
    EXPECT_EQ(DatesPropositions(ordanel), dates);

    TdmValidSolde67 validation;
    EXPECT_TRUE(validation.PropositionsSoldentClasses67());
    validation.ValiderEcritures();
    EXPECT_EQ(EcrituresClotureLues(annexe), ecritures);
    EXPECT_EQ(EnTetesCloture(annexe), entetes);
    EXPECT_TRUE(validation.Classes67Soldees());
}

// The college 0690002B waits for its closing: controls stamped with numbers that still match, the income
// statement printed, classes 6 and 7 not balanced and nothing proposed; prepared and validated, its
// classes 6 and 7 are balanced.
TEST_F(DemoSolde67, TheCollegeIsReadyToClose) {
    f.Entrer(QStringLiteral("0690002B"));
    const TOrdanel& ordanel = EtablissementCourant->Ordanel;
    EXPECT_TRUE(ordanel.Controle());
    EXPECT_FALSE(ordanel.Solde67());
    EXPECT_FALSE(ordanel.SoldeManuel());
    TdmAssistSolde67 preparation;
    EXPECT_TRUE(preparation.PieceEditee(ordanel.Id(), QStringLiteral("6")));
    EXPECT_TRUE(preparation.ControlerNouveauxMouvements());
    EXPECT_FALSE(preparation.Classes67Soldees());
    EXPECT_TRUE(PropositionsLues(ordanel.Id()).isEmpty());
    TdmValidSolde67 validation;
    EXPECT_FALSE(validation.ControlerValidation());
    EXPECT_EQ(messages.unique().texte,
              QStringLiteral("Aucune proposition d'écriture de solde n'est éditée."));

    dmMain->StartTrans(true);
    preparation.SupprimerPropositions();
    preparation.PreparerEcritures();
    validation.ValiderEcritures();
    EXPECT_TRUE(validation.Classes67Soldees());
    // The closing entries are no new movements for the control's stamp.
    EXPECT_TRUE(preparation.ControlerNouveauxMouvements());
}

// The college, entered by this run before another run prepared and validated its closing: both checks
// refuse with the reason, and the validated closing's proposals stay. The closing is committed: the
// template is reloaded afterwards.
class DemoSolde67ValideAilleurs : public DemoSolde67 {
protected:
    void TearDown() override {
        DemoSolde67::TearDown();
        TestDatabase::reinitialiser();
    }
};

TEST_F(DemoSolde67ValideAilleurs, TheCollegesValidatedClosingIsNeitherPreparedNorValidatedAgain) {
    const QString college = QStringLiteral("0690002B");
    f.Entrer(college);
    const int ordanel = EtablissementCourant->Ordanel.Id();
    // The other run's closing (on the session's connection, which leaves this run's flags as it loaded them).
    dmMain->StartTrans(true);
    TdmAssistSolde67 autrePreparation;
    autrePreparation.SupprimerPropositions();
    autrePreparation.PreparerEcritures();
    TdmValidSolde67().ValiderEcritures();
    dmMain->CommitTrans();
    const QStringList propositions = PropositionsLues(ordanel);
    ASSERT_EQ(DatesPropositions(ordanel).size(), 2);
    ASSERT_EQ(propositions.size(), 32);
    const auto total = [&] {
        return f
            .Valeur(QStringLiteral(
                        "SELECT CONCAT(SUM(LES.DEBIT), ' ', SUM(LES.CREDIT)) FROM ECRITURES_SOLDES ES"
                        " JOIN LIGNES_ECRITURES_SOLDES LES ON LES.ECRITURE_SOLDE_ID = ES.ECRITURE_SOLDE_ID"
                        " WHERE ES.ORDANEL_ID = :O"),
                    {{QStringLiteral("O"), ordanel}})
            .toString();
    };
    ASSERT_EQ(total(), QStringLiteral("513837.8200 513837.8200"));
    const qsizetype ecritures = EcrituresClotureLues(college).size();
    ASSERT_FALSE(EtablissementCourant->Ordanel.Solde67());

    dmMain->StartTrans(true);
    EXPECT_FALSE(TdmValidSolde67().ControlerValidation());
    EXPECT_FALSE(TdmAssistSolde67().ControlerSoldeManuel());
    dmMain->RollbackTrans();
    EXPECT_EQ(messages.textes(), Textes({"Le solde des classes 6 et 7 a déjà été validé.",
                                         "Le solde des classes 6 et 7 a déjà été validé."}));
    EXPECT_EQ(PropositionsLues(ordanel), propositions);
    EXPECT_EQ(total(), QStringLiteral("513837.8200 513837.8200"));
    EXPECT_EQ(EcrituresClotureLues(college).size(), ecritures);
}

} // namespace
