// The budget sheets of the demo year, as a demo user opens them: the agency and the establishment whose
// budget accounting is imported have their prior controls stamped, so that their sheets are offered; their
// sheets hold every kind of line, and every bordereau carries the attachments of the earlier ones.

#include "support/FeuilletsLus.h"
#include "support/FixtureFeuillets.h"

#include "EditionOrdresPaiement.h"
#include "EnregistreurMessages.h"
#include "UGlobals.h"
#include "UdmHistoMandats.h"
#include "UdmHistoOrdresPaiement.h"
#include "UdmHistoRecettes.h"
#include "UdmHistoReductions.h"
#include "UdmHistoReversements.h"
#include "UdmTavoModIB.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

class FeuilletsDemo : public TestFeuillets {
protected:
    QList<LigneLue> Feuillets(TdmHistoFeuillet& module, const TDefinitionFeuillet& definition) {
        return LignesDocument(GenererFeuillets(module, definition));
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

// Every revenue, mandate, reversal and reduction bordereau carries the attachments of the earlier ones of
// its origin; a reversal order's count is the total of its lines'.
TEST_F(FeuilletsDemo, LesBordereauxReportentLesPiecesDesPrecedents) {
    for (const auto& [base, etablissement] :
         {std::pair{QStringLiteral("kelm2016"), QStringLiteral("0690001A")},
          std::pair{QStringLiteral("lurvtavo16a0690003c"), QStringLiteral("0690003C")}}) {
        for (const auto& [origine, pieces] :
             {std::pair{QStringLiteral("RC"),
                        QStringLiteral("(SELECT SUM(D.NB_PIECES_MODIFIE) FROM ORDRES_RECETTES D"
                                       " WHERE D.BORDEREAU_ID = BX.BORDEREAU_ID)")},
              std::pair{QStringLiteral("MD"), QStringLiteral("(SELECT SUM(D.NB_PIECES) FROM MANDATS D"
                                                             " WHERE D.BORDEREAU_ID = BX.BORDEREAU_ID)")},
              std::pair{QStringLiteral("RV"),
                        QStringLiteral("(SELECT SUM(D.NB_PIECES) FROM ORDRES_REVERSEMENT D"
                                       " WHERE D.BORDEREAU_ID = BX.BORDEREAU_ID)")},
              std::pair{QStringLiteral("AR"),
                        QStringLiteral("(SELECT SUM(D.NB_PIECES_MODIFIE) FROM ORDRES_ANNUL_RECETTES D"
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
        EXPECT_EQ(f->Valeur(QStringLiteral("SELECT COUNT(*) FROM ORDRES_REVERSEMENT O WHERE O.NB_PIECES <>"
                                           " (SELECT SUM(R.NB_PIECES_MODIFIE) FROM REVERSEMENTS R"
                                           " WHERE R.ORDRE_REVERSEMENT_ID = O.ORDRE_REVERSEMENT_ID)"),
                            {}, base)
                      .toInt(),
                  0)
            << base.toStdString();
    }
}

// The reversal orders of 0690003C, in its imported database: an order of two lines on one account prints
// them both and counts them as two orders; the rejected order prints its "REJET" line.
TEST_F(FeuilletsDemo, LesReversementsDeLaBaseImportee) {
    FixtureFeuillets x = Entrer(true);
    TdmHistoReversements module;
    ASSERT_TRUE(module.BaseImportee());
    const QList<LigneLue> lignes = Feuillets(module, TdmHistoReversements::Feuillets());
    // The suppliers' credit notes (ALO 6061); the sheets before it are other accounts'.
    int page = 0;
    for (const LigneLue& ligne : lignes)
        if (page == 0 && Entete(lignes, ligne.Page, QStringLiteral("ppdbService")) == QLatin1String("ALO") &&
            Entete(lignes, ligne.Page, QStringLiteral("ppdbCompte")) == QLatin1String("6061"))
            page = ligne.Page;
    ASSERT_GT(page, 0);
    const QStringList table = LignesTableau(lignes, page);
    EXPECT_EQ(table.filter(QStringLiteral("REJET|")).size(), 1) << table.join(u'\n').toStdString();
    QMap<QString, int> lignesParOrdre;
    for (const QString& ligne : table)
        if (!ligne.startsWith(QStringLiteral("REJET|")))
            ++lignesParOrdre[ligne.section(u'|', 1, 1)];
    EXPECT_TRUE(std::find(lignesParOrdre.cbegin(), lignesParOrdre.cend(), 2) != lignesParOrdre.cend());
    EXPECT_EQ(Totaux(lignes, page).section(u'|', 3, 3), QString::number(table.size() - 1));
}

// The revenue reductions of each establishment with a budget come from the three sources; two equal
// cancellation lines of one order both print and count.
TEST_F(FeuilletsDemo, LesReductionsDeTroisSources) {
    for (const bool importee : {false, true}) {
        if (importee) {
            Entrer(true);
        } else {
            f->Entrer(QStringLiteral("0690001A"));
        }
        TdmHistoReductions module;
        module.DefinirRequeteGrilleVisu(0, {});
        QSet<int> sources;
        for (int ligne = 0; ligne < module.Grille()->rowCount(); ++ligne)
            sources << module.Grille()->Valeur(ligne, QStringLiteral("SOURCE")).toInt();
        EXPECT_EQ(sources, (QSet<int>{1, 2, 3})) << importee;
        const QList<LigneLue> lignes = Feuillets(module, TdmHistoReductions::Feuillets());
        QStringList table;
        for (int page = 1; !Entete(lignes, page, QStringLiteral("ppmTitre")).startsWith(u'-'); ++page)
            table << LignesTableau(lignes, page);
        EXPECT_TRUE(table.removeDuplicates() > 0) << importee;
    }
}

// The agency's payment orders: its advances and school trips fill three pages of 4671, its lodging and
// licences are on 4678, to each kind of payee.
TEST_F(FeuilletsDemo, LesOrdresDePaiementDeLAgence) {
    f->Entrer(QStringLiteral("0690001A"));
    TdmHistoOrdresPaiement module;
    module.DefinirRequeteGrilleVisuOrdres(QStringLiteral("0690001A"));
    QSet<QString> destinataires;
    for (int ligne = 0; ligne < module.Grille()->rowCount(); ++ligne)
        destinataires << module.Grille()
                             ->Valeur(ligne, QStringLiteral("RAISON_SOCIALE"))
                             .toString()
                             .section(u' ', 0, 0);
    EXPECT_EQ(destinataires, (QSet<QString>{QStringLiteral("Association"), QStringLiteral("Autocars"),
                                            QStringLiteral("Centre"), QStringLiteral("DIVERS")}));
    module.RechercheReportHistoOrdres(QStringLiteral("0690001A"));
    module.RechercheReportHistoOrdresRecap(QStringLiteral("0690001A"));
    TEditionOrdresPaiement edition;
    edition.DefinirSources(module.qrHistoOrdres, module.qrHistoOrdresRecap);
    const QList<LigneLue> lignes = LignesDocument(edition.Generer());
    QStringList comptes;
    for (int page = 1; page <= 5; ++page)
        comptes << Entete(lignes, page, QStringLiteral("ppLCompte_Liaison")).section(u' ', 2, 2);
    EXPECT_EQ(comptes, Textes({"4671", "4671", "4671", "4678", ""}));
    EXPECT_EQ(Entete(lignes, 5, QStringLiteral("ppmTitre")),
              QStringLiteral("RECAPITULATIF DES ORDRES DE PAIEMENT"));
}

} // namespace
