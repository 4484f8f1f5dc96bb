#pragma once

#include "UdmAssistChargesProduitsExe.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <array>

// The development of products, piece "4", twin of the development of charges: for every receipts service
// and account, the gross receipt orders of the year, their cancellations and the net products, then the
// products on extourne, with the forecasts and what the realisation leaves above or below them, per
// service, for the first section and in general; the same figures per activity for the document files.
class TdmAssistProduits : public TdmAssistChargesProduitsExe {
    Q_OBJECT
public:
    explicit TdmAssistProduits(QObject* owner = nullptr);
    ~TdmAssistProduits() override;

    // The sums of the sources of a service and account (or of an activity), each kept apart: the receipts
    // of the five sources (entered receipts, re-imputed ones, memos, memo rectifications, external
    // invoices: amount and re-imputed amount), the cancellations of the three (entered receipts'
    // cancellations, memo rectifications, credit notes), the gross and the budgeted extourne, the forecasts.
    struct TSources {
        std::array<Montant, 5> Recettes;
        std::array<Montant, 5> Reimputes;
        std::array<Montant, 3> Annulations;
        Montant RecettesExtourne;
        Montant Extourne;
        Montant Previsions;

        void Ajouter(const TSources& autre);
        // Each source counts with its absolute value, its re-imputed amount with its sign.
        Montant Brut() const;
        Montant Annule() const;
    };
    // The reading of the establishment's imputations that the piece and the developments by service share:
    // one row per imputation, the columns of LireImputation, then the sources that LireSources reads (the
    // extourne and the forecasts, which depend on the service, left to the caller).
    static QString SqlLecture();
    // `mouvements`: the imputation has receipts entered, external invoices, memos or cancellations entered.
    static TSources LireSources(const QSqlQuery& requete, bool& mouvements);

    void ExtractionDonnees() override;
    // As the charges' print routine, with the level of "ActionDevProduits", the files FVZAC3.DBF and
    // FVZAC31.DBF and the "VZ_Produits" export.
    void ImprimerPiece4(bool imprimer);

    // From the service's total: extourne not realised (1), plus-value (2), minus-value (3, signed: the
    // realisation less the forecasts), plus-value (4) and minus-value (5, signed) on extourne; 0 when there
    // is no such total.
    Montant MontantTotal(int serviceId, int quoi) const;

    QList<TLigneGenre<TDevProduits>> LignesDev;
    QList<TLigneGenre<TDevProduitsAct>> LignesDevAct;
    QList<TDevProduits> LignesEdition;
    QList<TLigneDonnee> LignesDonnees;
    QList<TLigneProduitAct> LignesAct;

    void CreerFVZAC3_DBF();
    void RemplirFVZAC3_DBF();
    void CreerFVZAC31_DBF();
    void RemplirFVZAC31_DBF();
    void CreerFRDPRxxx_DBF();
    void RemplirFRDPRxxx_DBF();

private:
    using TCle = QPair<int, int>; // service, account

    void LireImputations();
    void ExtraireServices();
    void CloreService();
    void ExtraireActivites();

    void ConstruireRapport();
    void ppGroupFooterBandCHAPITRE_IDBeforeGenerate(int serviceId);
    void AfficherTotauxSection();
    void ppSummaryBandBeforePrint();

    QHash<TCle, TSources> m_sources;
    QHash<int, Montant> m_previsions; // qrSelPrevProduits: forecasts of the services of use R
    QHash<QString, TSources> m_sourcesActivites;
    TTotauxDeveloppement<TDevProduits> m_totaux;
    TDevProduitsAct m_totalActivites;
    TDevProduits m_derniereLigne;
};
