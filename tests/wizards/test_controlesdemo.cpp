// The table of the 22 controls, and the whole run on the demo year.

#include "FixtureComptable.h"
#include "ModeleModule.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmAssistControles17a20.h"
#include "UdmAssistControles19.h"
#include "UdmAssistControles6a22.h"
#include "support/SectionsEssai.h"

#include <gtest/gtest.h>

namespace {

using TableDesControles = EssaiSections;

const char* const Titres[TdmAssistControles::NombreControles] = {
    "1) Contrôle de la balance avec le total du journal des valeurs générales édité et en attente d'édition "
    ": ",
    "2) Contrôle de la balance avec le total du journal des valeurs inactives édité et en attente d'édition "
    ": ",
    "3) Contrôle de la balance avec les fiches de comptes éditées et en attente d'édition : ",
    "4) Contrôle des bilans d'entrée et du bilan d'ouverture pour les valeurs générales : ",
    "5) Contrôle des bilans d'entrée et du bilan d'ouverture pour les valeurs inactives : ",
    "6) Contrôle des valeurs inactives : ",
    "7) Contrôle de l'affectation du résultat de l'exercice précédent : ",
    "8) Contrôle de la variation du fonds de roulement : ",
    "9) Contrôle de l'exécution du budget première section avec la comptabilité générale : ",
    "10) Contrôle des dépassements de crédits au niveau du service : ",
    "11) Contrôle des contributions entre services : ",
    "12) Contrôle de cohérence du sens des soldes : ",
    "13) Contrôle des ordres de paiements : ",
    "14) Concordance comptes 181 - 185 : ",
    "15) Contrôle du résultat et de la CAF : ",
    "16) Cohérence des dépréciations et amortissement des immobilisations : ",
    "17) Contrôle des reports à nouveau : ",
    "18) Contrôle annuel des financements enregistrés au compte de réserves : ",
    "19) Contrôle de trésorerie : ",
    "20) Contrôle des soldes des comptes 13... : ",
    "21) Cohérence des variations de stock : ",
    "22) Comptes des exercices antérieurs : ",
};

// The 22 controls in order with their titles, each with its check; the sections print in control order.
TEST_F(TableDesControles, TheTwentyTwoControlsInOrder) {
    TdmAssistControles module;
    EXPECT_EQ(module.ControlesManquants(), QList<int>{});
    for (int numero = 1; numero <= TdmAssistControles::NombreControles; ++numero)
        EXPECT_EQ(TdmAssistControles::TitreControle(numero), QString::fromUtf8(Titres[numero - 1])) << numero;

    EtablissementEssai e(f);
    e.Ecriture(QStringLiteral("OD"),
               {{e.Compte(QStringLiteral("515"), {QStringLiteral("TRESO")}), M("10"), Montant()},
                {e.Compte(QStringLiteral("4111")), Montant(), M("10")}});
    e.Entrer();
    const QList<TListesControles>& resultats = module.ExecuterControles();
    ASSERT_EQ(resultats.size(), TdmAssistControles::NombreControles);
    for (qsizetype i = 0; i < resultats.size(); ++i) {
        EXPECT_EQ(resultats.at(i).Numero, i + 1);
        EXPECT_TRUE(resultats.at(i).Verifie) << i + 1;
    }
    QStringList titres;
    QStringList attendus;
    // Control 10 prints no section for an establishment without an expense service, as this one.
    for (int numero = 1; numero <= TdmAssistControles::NombreControles; ++numero) {
        if (numero == 10)
            continue;
        titres << TdmAssistControles::NomTitreRegion(numero);
        attendus << titres.constLast();
    }
    EXPECT_EQ(LireListe(module).Ordre(titres), attendus);
}

// ---- The demo year --------------------------------------------------------------------------------------

// What the controls give on each demo establishment (db/README.md): their results, control 18's
// investments financed from the reserves, and the rows of the lists.
struct Demo {
    const char* etablissement;
    QList<quint8> resultats; // controls 1 to 6, then 16 to 22
    quint8 verdict;
    const char* reserves; // control 18
    QStringList valeursInactives;
    QStringList tresorerie;
    QStringList exercicesAnterieurs;
};

const int Numeros[] = {1, 2, 3, 4, 5, 6, 16, 17, 18, 19, 20, 21, 22};

TEST_F(TableDesControles, DemoYear) {
    const QStringList tickets{QStringLiteral("861"), QStringLiteral("865")};
    const Demo demos[] = {
        {"0690001A",
         {0, 0, 1, 0, 0, 0, 0, 0, 0, 4, 0, 1, 0},
         1,
         "2595.42",
         tickets,
         {QStringLiteral("515"), QStringLiteral("531")},
         {}},
        {"0690002B",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 1},
         1,
         "1835.85",
         tickets,
         {QStringLiteral("515")},
         {QStringLiteral("4731")}},
        {"0690003C",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0},
         0,
         "2566.84",
         tickets,
         {QStringLiteral("515")},
         {}},
        // The trainees' meal tickets held at the support's restaurant (db/README.md, pieces 18 and 19);
        // closed by its closing entries, which controls 7, 9 and 15 find (their own test): blocking.
        {"0690004D",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         2,
         "-46.90",
         {QStringLiteral("862"), QStringLiteral("865")},
         {},
         {}},
    };
    for (const Demo& d : demos) {
        SCOPED_TRACE(d.etablissement);
        f.Entrer(QString::fromLatin1(d.etablissement));
        // Controls 8, 9 and 15 read the budget tables where the establishment keeps them.
        if (EtablissementCourant->ComptaBud != QLatin1Char('O')) {
            ASSERT_TRUE(f.Session().ConnecterBaseLurv());
        }
        TdmAssistControles module;
        module.ExecuterControles();
        QList<quint8> resultats;
        for (int numero : Numeros)
            resultats << module.Resultat(numero).Resultat;
        EXPECT_EQ(resultats, d.resultats);
        EXPECT_EQ(module.ResultatGlobal(), d.verdict);

        const auto* groupe = module.Groupe<TControles6a22>();
        ASSERT_NE(groupe, nullptr);
        QStringList comptes;
        for (const TDonneesReportC20& compte : groupe->ComptesC20())
            comptes << compte.NumeroCompte;
        EXPECT_EQ(comptes, d.valeursInactives);
        // The fixed assets keep a residual value; the stocks moved as their variations say.
        ASSERT_FALSE(groupe->LignesC17().isEmpty());
        EXPECT_FALSE(groupe->LignesC17().constFirst().Difference.isEmpty());
        EXPECT_TRUE(groupe->LignesC21().isEmpty());
        comptes.clear();
        for (const TDonneesReportC22& compte : groupe->ComptesC22())
            comptes << compte.NumeroCompte;
        EXPECT_EQ(comptes, d.exercicesAnterieurs);

        const auto* capitaux = module.Groupe<TControles17a20>();
        ASSERT_NE(capitaux, nullptr);
        EXPECT_EQ(capitaux->Immo(), M(d.reserves));
        const auto* tresor = module.Groupe<TControle19>();
        ASSERT_NE(tresor, nullptr);
        comptes.clear();
        for (const TDonneesReportC12& compte : tresor->Tresorerie())
            comptes << compte.NumeroCompte + (compte.Crediteur ? QStringLiteral(" C") : QString());
        EXPECT_EQ(comptes, d.tresorerie);
        EXPECT_TRUE(tresor->VirementsSoldes());
    }

    // The college's receipt of 2015 carried forward and paid back in the year.
    f.Entrer(QStringLiteral("0690002B"));
    TdmAssistControles college;
    college.ExecuterControles();
    const auto* groupe = college.Groupe<TControles6a22>();
    ASSERT_NE(groupe, nullptr);
    const QList<TDonneesReportC22> comptes = groupe->ComptesC22();
    ASSERT_EQ(comptes.size(), 1);
    EXPECT_EQ(comptes.at(0).BilanEntreeCredit, M("120.45"));
    EXPECT_EQ(comptes.at(0).OperationsDebit, M("120.45"));
}

// The demo seeds the year-end accounts of the annex budget, the agency and two colleges with the controls
// stamped: a run of the controls now stamps exactly the same, but on the annex budget, closed since.
TEST_F(TableDesControles, TheSeededStampsAreWhatTheControlsStamp) {
    const auto ordanel = [this](const QString& etablissement) {
        QStringList colonnes;
        for (const char* colonne :
             {"CONTROLE", "DERNIER_NUMERO_ECRITURE_GEN", "DERNIER_NUMERO_ECRITURE_INA",
              "DERNIER_NUMERO_MANDAT", "DERNIER_NUMERO_ORDRE_REVERSEMEN", "DERNIER_NUMERO_ORDRE_RECETTE",
              "DERNIER_NUMERO_ORDRE_ANNUL_RECE", "DERNIER_NUMERO_CERTIF_REIMP", "DERNIER_REJET",
              "DERNIER_NUMERO_DBM", "DERNIER_NUMERO_DO"})
            colonnes << f.Valeur(
                             QStringLiteral("SELECT IFNULL(%1, 0) FROM ORDANELS WHERE ETABLISSEMENT_ID = :E")
                                 .arg(QString::fromLatin1(colonne)),
                             {{QStringLiteral("E"), etablissement}})
                            .toString();
        return colonnes;
    };
    for (const auto& [id, clos] : {std::pair{"0690004D", true}, std::pair{"0690001A", false},
                                   std::pair{"0690002B", false}, std::pair{"0690003C", false}}) {
        const QString etablissement = QString::fromLatin1(id);
        SCOPED_TRACE(id);
        const QStringList seme = ordanel(etablissement);
        f.Entrer(etablissement);
        // The stamp reads the budget tables where the establishment keeps them, as after its entry.
        if (EtablissementCourant->ComptaBud != QLatin1Char('O')) {
            ASSERT_TRUE(f.Session().ConnecterBaseLurv());
        }
        TdmAssistControles module;
        module.ExecuterControles();
        const TdmAssistControles::TDerniersNumeros n = module.DerniersNumeros();
        QStringList numeros{module.ResultatGlobal() == ResultatBloquant ? QStringLiteral("N")
                                                                        : QStringLiteral("O")};
        for (int numero : {n.EcritureGenerale, n.EcritureInactive, n.Mandat, n.OrdreReversement,
                           n.OrdreRecette, n.OrdreAnnulRecette, n.CertifReimp, n.Rejet, n.DBM, n.DO})
            numeros << QString::number(numero);
        EXPECT_GT(n.EcritureGenerale, 0);
        if (clos) {
            // The annex budget was closed after its controls were stamped: controls 7, 9 and 15 now find
            // its classes 6 and 7 balanced by the closing entries and block; the numbers are the run's.
            EXPECT_EQ(module.ResultatGlobal(), ResultatBloquant);
            EXPECT_EQ(numeros.mid(1), seme.mid(1));
            // Without its closing entries, as when its controls were stamped, it shows no anomaly.
            dmMain->StartTrans(true);
            const TParametresSql cloture{{QStringLiteral(":E"), etablissement}};
            TdmModeleModule::ExecuterSQL(
                QStringLiteral("DELETE LEC FROM LIGNES_ECRITURES LEC JOIN ECRITURES ECR"
                               " ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
                               " WHERE ECR.ETABLISSEMENT_ID = :E AND ECR.ORIGINE = 'VZ'"),
                cloture);
            TdmModeleModule::ExecuterSQL(
                QStringLiteral("DELETE FROM ECRITURES WHERE ETABLISSEMENT_ID = :E AND ORIGINE = 'VZ'"),
                cloture);
            TdmAssistControles avant;
            avant.ExecuterControles();
            QList<int> resultats;
            for (const TListesControles& r : avant.Resultats())
                resultats << r.Resultat;
            EXPECT_EQ(resultats, QList<int>(TdmAssistControles::NombreControles, ResultatSansAnomalie));
            dmMain->RollbackTrans();
            continue;
        }
        EXPECT_EQ(numeros, seme);
        ASSERT_TRUE(module.EnregistrerControle(module.ResultatGlobal()));
        EXPECT_EQ(ordanel(etablissement), seme);
    }
}

} // namespace
