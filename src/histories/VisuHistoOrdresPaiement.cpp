/*
 * Lists the payment orders of the current establishment and leads from a row to its detail or to
 * the printed sheets. Each reading goes through RefreshData, which remembers the current payment,
 * detaches the grid, runs the query again and selects that payment anew. The grid's change signal
 * then decides which actions are available.
 */
#include "VisuHistoOrdresPaiement.h"

#include "DetailOrdreDePaiement.h"
#include "ExpandButton.h"
#include "UGlobals.h"
#include "VisuHistoFeuillet.h"

#include <QAction>

TfrmVisuHistoOrdresPaiement::TfrmVisuHistoOrdresPaiement(QWidget* parent)
    : TfrmModeleVisu(parent), m_histo(new TdmHistoOrdresPaiement(this)),
      m_ordres(new TdmOrdresDePaiement(this)), m_edition(std::make_unique<TEditionOrdresPaiement>()) {
    setHelpContext(this, 27);
    PreparerFenetreFeuillets(*this, QStringLiteral("Feuillets budgétaires des ordres de paiement"),
                             QStringLiteral("Edition des feuillets budgétaires des ordres de paiement"));
    // The list is the establishment's whole: nothing to select.
    pnSelection->hide();
    // Connected before the first RefreshData, so that the actions already follow that reading.
    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this,
            &TfrmVisuHistoOrdresPaiement::dsGrilleVisuDataChange);
    setColumnToResize(6);
    RefreshData();
}

TfrmVisuHistoOrdresPaiement::~TfrmVisuHistoOrdresPaiement() {
    // The grid lets go of the list before QObject destroys the window's children, the data modules
    // among them.
    dsGrilleVisu->setDataSet(nullptr);
}

void TfrmVisuHistoOrdresPaiement::RefreshData() {
    // The payment the window stands on stays current, or the first one when it left the list.
    if (dsGrilleVisu->Ouvert())
        m_paiement = GetIdCourant();
    // The current id has to be taken before this line, since a detached grid has no current row
    // left.
    dsGrilleVisu->setDataSet(nullptr);
    m_histo->DefinirRequeteGrilleVisuOrdres(EtablissementCourant->Id);
    AfficherGrilleFeuillets(*this, m_histo->Grille());
    PositionnerSurId(m_paiement);
    FormResize();
}

void TfrmVisuHistoOrdresPaiement::dsGrilleVisuDataChange() {
    const bool lignes = dsGrilleVisu->Courant() >= 0;
    ActionModifier->setEnabled(FormMode() == fmReadWrite && lignes);
    ActionVisualiser->setEnabled(lignes);
    ActionImprimer->setEnabled(lignes);
}

void TfrmVisuHistoOrdresPaiement::OuvrirDetail(int mode) {
    const int paiement = GetIdCourant();
    // Without a valid payment id, neither the detail nor the new reading takes place.
    if (paiement <= 0)
        return;
    OuvrirDetailOrdreDePaiement(m_ordres, mode, paiement);
    // The list is read again whatever was done in the detail.
    Actualiser();
}

void TfrmVisuHistoOrdresPaiement::Print() {
    if (dsGrilleVisu->Ouvert())
        m_paiement = GetIdCourant();
    const QString etablissement = EtablissementCourant->Id;
    m_histo->RechercheReportHistoOrdres(etablissement);
    m_histo->RechercheReportHistoOrdresRecap(etablissement);
    m_edition->DefinirSources(m_histo->qrHistoOrdres, m_histo->qrHistoOrdresRecap);
    // Both queries end only after DefinirSources has received them; the count below is read from
    // the report's own source.
    for (QSqlQuery* requete : {&m_histo->qrHistoOrdres, &m_histo->qrHistoOrdresRecap})
        requete->finish();
    // Nothing to print without a payment on a payment-order bordereau.
    if (m_edition->Rapport().source()->nombreEnregistrements() == 0)
        return;
    m_edition->Imprimer(this);
}
