/*
 * Adapts the shared development wizard to piece 5, replacing its single print transaction.
 * Executer prints first, then records the printed state in a separate transaction for users with
 * read-write access, and finally writes the result text. Folder-check and printing failures are
 * both reported, under different log numbers.
 */
#include "AssistExecutionBudget.h"

#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QLabel>

namespace {

constexpr int LogEdition = 741; // "Erreur lors de l'édition de la pièce numéro 5 !"
constexpr int LogPage = 742;

} // namespace

TfrmAssistExecutionBudget::TfrmAssistExecutionBudget(QWidget* parent)
    : TfrmAssistChargesProduitsExe(91, QStringLiteral("Exécution du budget"), parent),
      m_module(std::make_unique<TdmAssistExecutionBudget>()) {}

TfrmAssistExecutionBudget::~TfrmAssistExecutionBudget() = default;

bool TfrmAssistExecutionBudget::ControlePage(int page) {
    try {
        return TfrmAssistChargesProduitsExe::ControlePage(page);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistExecutionBudget.ControlePage"), LogPage);
        return false;
    }
}

void TfrmAssistExecutionBudget::Imprimer() {
    m_module->ImprimerPiece5(false);
}

void TfrmAssistExecutionBudget::Executer() {
    try {
        Imprimer();
        // Kept before the transaction is reset, so the mark and the result text rest on the same
        // value.
        const bool imprime = m_module->Imprime;
        // Without read-write access the mark is skipped, but the result text is still set.
        if (UtilisateurCourant->NiveauAcces(QStringLiteral("ActionExecBudget")) == fmReadWrite) {
            TdmTavoModIB::ReinitialiserTransaction(true);
            // Runs for an unprinted preview too: `imprime` is then false and the piece is marked
            // as not printed.
            m_module->MarquerPieceEditee(imprime, EtablissementCourant->Ordanel.Id(),
                                         m_module->IdPieceTavo(QStringLiteral("5")));
            dmMain->CommitTrans();
        }
        lbFin->setText(imprime ? QStringLiteral("L'édition est terminée.")
                               : QStringLiteral("L'édition n'a pas été effectuée."));
    } catch (std::exception& erreur) {
        // A failure while resetting the transaction is logged here, so the original error still
        // gets reported below.
        try {
            TdmTavoModIB::ReinitialiserTransaction(false);
        } catch (const std::exception& retour) {
            CalculsSql::JournaliserErreur(CalculsSql::TexteErreur(retour),
                                          QStringLiteral("TfrmAssistExecutionBudget.Executer"));
        }
        lbFin->setText(QStringLiteral("L'édition n'a pas été effectuée."));
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistExecutionBudget.Executer"), LogEdition);
    }
}
