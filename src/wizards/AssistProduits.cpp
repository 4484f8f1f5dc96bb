/*
 * Ties the shared charges and products wizard to a module it owns, and prints piece 4 through it.
 */
#include "AssistProduits.h"

TfrmAssistProduits::TfrmAssistProduits(QWidget* parent)
    : TfrmAssistChargesProduitsExe(81, QStringLiteral("Développement des produits."), parent),
      m_module(std::make_unique<TdmAssistProduits>()) {}

TfrmAssistProduits::~TfrmAssistProduits() = default;

void TfrmAssistProduits::Imprimer() {
    m_module->ImprimerPiece4(true);
}
