#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistBalanceValGen.h"
#include "UdmAssistBalanceValIna.h"
#include "UdmAssistCharges.h"
#include "UdmAssistExecutionBudget.h"
#include "UdmAssistProduits.h"
#include "UdmMain.h"
#include "support/DocumentLu.h"

#include <ApercuRapport.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The five pieces that the complete edition and the developments by service prepare without printing,
// each called as they call it, on the demo's agency: nothing is previewed, nothing is marked, the report
// is ready to be printed inside another one, and the document files are written for a user with full
// rights only (FVZAC1 by piece 2, FVZAC2/21 by piece 3, FVZAC3/31 by piece 4; none by pieces 5 and 8, and
// no user export whatever the transfer folder). Pieces 2 and 8 end the caller's transaction.
class PreparationsPieces : public TestAvecBase {
protected:
    void TearDown() override { UtilisateurCourant = nullptr; }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
};

TEST_F(PreparationsPieces, CinqPiecesPrepareesSansApercuNiMarque) {
    for (const int utilisateur : {1, 2}) {
        f.Entrer(QStringLiteral("0690001A"));
        TUser user(utilisateur, QStringLiteral("ESSAI"), QString());
        user.ChargerDroits();
        UtilisateurCourant = &user;
        const QString dossierEtab = CheminDossierEtab(QStringLiteral("0690001A"));
        QDir(dossierEtab).removeRecursively();
        const int ordanel = EtablissementCourant->Ordanel.Id();
        const QString marques =
            QStringLiteral("SELECT GROUP_CONCAT(EDITEE ORDER BY PIECE_TAVO_ID SEPARATOR '')"
                           " FROM EDITES_PIECES WHERE ORDANEL_ID = :O");
        const QVariant avant = f.Valeur(marques, {{QStringLiteral("O"), ordanel}});
        QTemporaryDir transfert;

        // Any preview would be seen and closed here.
        const auto apercu = PendantLApercu([](TfrmApercuRapport&) {});
        TdmAssistBalanceValGen piece2;
        TdmAssistCharges piece3;
        TdmAssistProduits piece4;
        TdmAssistExecutionBudget piece5;
        TdmAssistBalanceValIna piece8;
        for (TdmAssistChargesProduitsExe* module :
             std::initializer_list<TdmAssistChargesProduitsExe*>{&piece3, &piece4, &piece5})
            module->CheminTransfert = AjouterBackslash(transfert.path());

        // The caller's transaction holds a change that piece 2 rolls back.
        const QString date = QStringLiteral("SELECT DATE_INVENTAIRE FROM ORDANELS WHERE ORDANEL_ID = :O");
        const QVariant dateAvant = f.Valeur(date, {{QStringLiteral("O"), ordanel}});
        dmMain->StartTrans(true);
        f.Session().ExecuterSQL(
            QStringLiteral("UPDATE ORDANELS SET DATE_INVENTAIRE = '2001-01-01' WHERE ORDANEL_ID = :O"),
            {{QStringLiteral(":O"), ordanel}});
        piece2.ImprimerPiece2(1);
        EXPECT_FALSE(dmMain->EnTransaction());
        EXPECT_EQ(f.Valeur(date, {{QStringLiteral("O"), ordanel}}), dateAvant);
        dmMain->StartTrans(true);
        piece3.ImprimerPiece3(false);
        piece4.ImprimerPiece4(false);
        piece5.ImprimerPiece5(true);
        dmMain->CommitTrans();
        dmMain->StartTrans(true);
        piece8.ImprimerPiece8(true);
        EXPECT_FALSE(dmMain->EnTransaction());

        QCoreApplication::processEvents();
        EXPECT_FALSE(*apercu) << utilisateur;
        EXPECT_EQ(f.Valeur(marques, {{QStringLiteral("O"), ordanel}}), avant) << utilisateur;
        EXPECT_EQ(QDir(dossierEtab).entryList(QDir::Files, QDir::Name),
                  utilisateur == 1 ? QStringList({QStringLiteral("FVZAC1.DBF"), QStringLiteral("FVZAC2.DBF"),
                                                  QStringLiteral("FVZAC21.DBF"), QStringLiteral("FVZAC3.DBF"),
                                                  QStringLiteral("FVZAC31.DBF")})
                                   : QStringList())
            << utilisateur;
        EXPECT_TRUE(QDir(transfert.path()).entryList(QDir::Files).isEmpty()) << utilisateur;
        // Ready for another report: every piece lays out pages with its rows.
        for (TdmTavoModIB* module :
             std::initializer_list<TdmTavoModIB*>{&piece2, &piece3, &piece4, &piece5, &piece8})
            EXPECT_GT(module->pprDocument.generer().nombrePages(), 0)
                << module->pprDocument.nomDocument.toStdString();
        EXPECT_GT(piece2.NombreLignesComptes(), 0);
        EXPECT_FALSE(piece5.Services.isEmpty());
        EXPECT_FALSE(piece8.Comptes.isEmpty());
    }
    EXPECT_TRUE(messages.textes().isEmpty()) << messages.textes().join(u'|').toStdString();
}

} // namespace
