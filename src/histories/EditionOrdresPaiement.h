#pragma once

#include "EditionFeuillets.h"
#include "Rapport.h"

#include <QHash>

#include <memory>

class QSqlQuery;
class QWidget;

// The history of the payment orders of the establishment: one sheet per liaison account (a new page for
// each, at most 25 payments a page, the account and the column titles at the top of each of its pages)
// closed by the account's totals (its orders, amount and attachments), then the recap of every account
// as a section of its own with the total of the recap. Every page carries the establishment block;
// amounts show through FormaterMontant, and totals add the amounts as the lines show them.
class TEditionOrdresPaiement {
public:
    TEditionOrdresPaiement();
    ~TEditionOrdresPaiement();
    TEditionOrdresPaiement(const TEditionOrdresPaiement&) = delete;
    TEditionOrdresPaiement& operator=(const TEditionOrdresPaiement&) = delete;

    TRapport& Rapport() { return m_rapport; }

    // The rows of the history and of the recap (read once: the queries may go).
    void DefinirSources(QSqlQuery& historique, QSqlQuery& recap);
    TDocumentRapport Generer(const IMetriquesTexte& metriques = TMetriquesQt::standard());
    // Lays out and previews the history; the user prints from the preview.
    void Imprimer(QWidget* parent);

    static constexpr int LignesParPage = 25;

private:
    void ConstruireEntete();
    void ConstruireCompte();
    void ConstruireDetail();
    void ConstruireRecap();

    TRapport m_rapport;
    TRapport* m_recap = nullptr;
    std::unique_ptr<TEnteteFeuillet> m_entete;
    std::unique_ptr<TEnteteFeuillet> m_enteteRecap;
    // The orders of each liaison account among its payments printed (COMPTE_CG_ID -> orders).
    QHash<int, qint64> m_ordresParCompte;
};
