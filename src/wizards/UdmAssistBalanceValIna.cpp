/*
 * Loads a balance of accounts through inherited steps, lays it out as a report and previews it.
 * ImprimerPiece8 calls ChargerBalance before it binds the report, so the report is built on
 * freshly loaded figures. A preparation returns before the preview and the marking.
 */
#include "UdmAssistBalanceValIna.h"

#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"

TdmAssistBalanceValIna::TdmAssistBalanceValIna(QObject* owner)
    : TdmAssistBalanceValGen(owner,
                             {QStringLiteral("VZ-Piece 8"), QStringLiteral("8"),
                              QStringLiteral("DES COMPTES DE VALEURS INACTIVES"),
                              QStringLiteral("OPERATIONS L'EXERCICE"), QStringLiteral("SOLDES"),
                              QStringLiteral("DEBITEURS"), QStringLiteral("CREDITEURS"), true, false}) {}

void TdmAssistBalanceValIna::ChargerBalance() {
    ReinitialiserTransaction(false);
    SelectionnerComptes(QString());
    ChargerComptes();
    CalculerSoldes();
}

void TdmAssistBalanceValIna::ImprimerPiece8(bool preparationSeule) {
    try {
        PremierNumeroPage = 0;
        ClasseDepart = 1;
        ChargerBalance();
        LierRapport();
        pprDocumentBeforePrint();
        if (preparationSeule)
            return;
        pprDocument.imprimer();
        if (ImprimeAPleinsDroits(QStringLiteral("ActionBalValInactives"))) {
            // The transaction is restarted after the preview so that CommitTrans covers the
            // marking alone, not the reading done before it.
            ReinitialiserTransaction(true);
            MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(), IdPieceTavo(QStringLiteral("8")));
            dmMain->CommitTrans();
        }
    } catch (const std::exception&) {
        ReinitialiserTransaction(false);
        throw;
    }
}
