/*
 * Plugs the charges module into the shared development wizard, whose base runs the pages and
 * surrounding transaction.
 */
#include "AssistCharges.h"

TfrmAssistCharges::TfrmAssistCharges(QWidget* parent)
    : TfrmAssistChargesProduitsExe(71, QStringLiteral("Développement des charges."), parent),
      m_module(std::make_unique<TdmAssistCharges>()) {}

TfrmAssistCharges::~TfrmAssistCharges() = default;

void TfrmAssistCharges::Imprimer() {
    m_module->ImprimerPiece3(true);
}
