// The budget sheets of the demo year, as a demo user opens them: the agency and the establishment whose
// budget accounting is imported have their prior controls stamped, so that their sheets are offered; their
// sheets hold every kind of line, and every bordereau carries the attachments of the earlier ones.

#include "support/FeuilletsLus.h"
#include "support/FixtureFeuillets.h"

#include "EnregistreurMessages.h"
#include "UGlobals.h"
#include "UdmHistoMandats.h"
#include "UdmHistoRecettes.h"
#include "UdmTavoModIB.h"

#include <gtest/gtest.h>

namespace {

class FeuilletsDemo : public TestFeuillets {
protected:
    QList<LigneLue> Feuillets(TdmHistoFeuillet& module, const TDefinitionFeuillet& definition) {
        TEditionFeuillets edition(definition);
        module.DefinirRequeteEdition(0, {});
        module.OuvrirEdition();
        edition.DefinirSource(module.tqEdition);
        return LignesDocument(edition.Generer());
    }
};

// Entering the agency or 0690003C finds the prior controls stamped and nothing new since: the documents'
// actions, the budget sheets among them, are enabled.
TEST_F(FeuilletsDemo, LesControlesSontFaitsALAgenceEtDansLaBaseImportee) {
    EnregistreurMessages messages;
    for (const QString& etablissement : {QStringLiteral("0690001A"), QStringLiteral("0690003C")}) {
        f->Entrer(etablissement);
        if (etablissement == QLatin1String("0690003C")) {
            ASSERT_TRUE(f->Session().ConnecterBaseLurv());
        }
        EXPECT_TRUE(EtablissementCourant->Ordanel.Controle()) << etablissement.toStdString();
        TdmTavoModIB module;
        EXPECT_TRUE(module.ControlerNouveauxMouvements()) << etablissement.toStdString();
    }
    EXPECT_TRUE(messages.textes().isEmpty()) << messages.textes().join(u'\n').toStdString();
}

// The agency's energy fills three sheets of mandates.
TEST_F(FeuilletsDemo, LEnergieDeLAgenceSurTroisFeuillets) {
    f->Entrer(QStringLiteral("0690001A"));
    TdmHistoMandats module;
    const QList<LigneLue> lignes = Feuillets(module, TdmHistoMandats::Feuillets());
    QSet<int> pages;
    for (const LigneLue& ligne : lignes)
        if (Entete(lignes, ligne.Page, QStringLiteral("ppdbService")) == QLatin1String("ALO") &&
            Entete(lignes, ligne.Page, QStringLiteral("ppdbCompte")) == QLatin1String("6061"))
            pages << ligne.Page;
    EXPECT_EQ(pages.size(), 3);
}

// The revenue orders of 0690003C, read in its imported database, show every kind of line and the
// rejected order.
TEST_F(FeuilletsDemo, LesRecettesDeLaBaseImporteeOntToutesLesSortesDeLignes) {
    FixtureFeuillets x = Entrer(true);
    TdmHistoRecettes module;
    ASSERT_TRUE(module.BaseImportee());
    module.DefinirRequeteEdition(0, {});
    module.OuvrirEdition();
    QSet<int> genres;
    int rejets = 0;
    while (module.tqEdition.next()) {
        genres << module.tqEdition.value(QStringLiteral("COLUMN15")).toInt();
        rejets += module.tqEdition.isNull(QStringLiteral("COLUMN12")) ? 0 : 1;
    }
    EXPECT_EQ(genres, (QSet<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rejets, 1);
}

// Every revenue and mandate bordereau carries the attachments of the earlier ones of its origin.
TEST_F(FeuilletsDemo, LesBordereauxReportentLesPiecesDesPrecedents) {
    for (const auto& [base, etablissement] :
         {std::pair{QStringLiteral("kelm2016"), QStringLiteral("0690001A")},
          std::pair{QStringLiteral("lurvtavo16a0690003c"), QStringLiteral("0690003C")}}) {
        for (const auto& [origine, pieces] :
             {std::pair{QStringLiteral("RC"),
                        QStringLiteral("(SELECT SUM(D.NB_PIECES_MODIFIE) FROM ORDRES_RECETTES D"
                                       " WHERE D.BORDEREAU_ID = BX.BORDEREAU_ID)")},
              std::pair{QStringLiteral("MD"), QStringLiteral("(SELECT SUM(D.NB_PIECES) FROM MANDATS D"
                                                             " WHERE D.BORDEREAU_ID = BX.BORDEREAU_ID)")}}) {
            const QString sql =
                QStringLiteral(
                    "SELECT COUNT(*) FROM BORDEREAUX B WHERE B.ETABLISSEMENT_ID = :E AND B.ORIGINE = :O"
                    " AND B.TOTAL_NB_PIECES_ANTERIEURS <> (SELECT COALESCE(SUM(%1), 0) FROM BORDEREAUX BX"
                    " WHERE BX.ETABLISSEMENT_ID = B.ETABLISSEMENT_ID AND BX.ORIGINE = B.ORIGINE"
                    " AND BX.NUMERO < B.NUMERO)")
                    .arg(pieces);
            EXPECT_EQ(
                f->Valeur(sql, {{QStringLiteral("E"), etablissement}, {QStringLiteral("O"), origine}}, base)
                    .toInt(),
                0)
                << base.toStdString() << " " << origine.toStdString();
        }
    }
}

} // namespace
