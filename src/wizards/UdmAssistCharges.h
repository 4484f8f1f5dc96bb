#pragma once

#include "UdmAssistChargesProduitsExe.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// The development of charges, piece "3": for every expense service and every account imputed on it, the
// gross mandated charges of the year, the refunds and the net charges, then the charges and credits on
// extourne, with the service totals, the first section's, the general totals, the credits opened and those
// not used; the same figures per activity for the document files. It extracts the rows, previews the
// report, marks the piece printed and writes its DBF files.
class TdmAssistCharges : public TdmAssistChargesProduitsExe {
    Q_OBJECT
public:
    explicit TdmAssistCharges(QObject* owner = nullptr);
    ~TdmAssistCharges() override;

    // The year's work on one imputation: its mandated liquidation lines (how many, and their charges less
    // the re-imputed amounts, an extourne for its overrun only) and its refunds on orders not rejected.
    struct TTravaux {
        int Liquidations = 0;
        Montant Mandats;
        int Reversements = 0;
        Montant Reversement;
    };
    // The reading of the establishment's imputations that the piece and the developments by service share:
    // one row per imputation, the columns of LireImputation, then the work that LireTravaux reads.
    static QString SqlLecture();
    static TTravaux LireTravaux(const QSqlQuery& requete);

    // The services and accounts, then the activities. A failure is logged and raised again.
    void ExtractionDonnees() override;
    // Extracts and, with `imprimer`, previews; then, for a printing by a user whose level on
    // "ActionDevcharges" is full, marks the piece printed (in the caller's transaction) and writes FVZAC2.DBF
    // and FVZAC21.DBF; after any printing, the user export when a transfer folder was chosen. Without
    // `imprimer` (the complete edition) the report is only prepared, and the two document files are written
    // for a user with full rights. Failures are raised to the caller, which rolls back.
    void ImprimerPiece3(bool imprimer);

    // For a service, its credits not used (1) or its extourne credits not used (2); for -1, the first
    // section's opened credits (0), credits not used (1) and extourne credits not used (2); 0 when there is
    // no such total.
    Montant MontantTotal(int serviceId, int quoi) const;

    // The rows of the last extraction: every row by kind, every activity row by kind, the account rows in
    // report order (the report's records), the services and accounts, the activities.
    QList<TLigneGenre<TDevCharges>> LignesDev;
    QList<TLigneGenre<TDevChargesAct>> LignesDevAct;
    QList<TDevCharges> LignesEdition;
    QList<TLigneDonnee> LignesDonnees;
    QList<TLigneChargeAct> LignesAct;

    // The DBF files: the document files of the establishment's export folder, and the user export.
    void CreerFVZAC2_DBF();
    void RemplirFVZAC2_DBF();
    void CreerFVZAC21_DBF();
    void RemplirFVZAC21_DBF();
    void CreerFRDCHxxx_DBF();
    void RemplirFRDCHxxx_DBF();

private:
    using TCle = QPair<int, int>; // service, account

    // What the extraction reads, in one pass over the establishment's imputations: the figures of each
    // service and account, and of each activity.
    struct TSommes {
        QHash<TCle, Montant> qrSelMontBrutMandatMem; // mandated charges less re-imputed amounts
        QHash<TCle, Montant> qrSelMontLiquidDefMem;  // charges on extourne, services of use D
        QHash<TCle, Montant> qrSelOrdresReversmt;    // refunds on orders not rejected
        QHash<TCle, Montant> qrSelMontMandatsExt;    // budgeted extourne, services of use D
        QHash<int, Montant> qrSelCreditsOuverts;     // credits of the services of use D
        QHash<QString, Montant> tSelMontBrutMandatMemAct;
        QHash<QString, Montant> tSelMontLiquidDefMemAct;
        QHash<QString, Montant> qrSelOrdresReversmtAct;
        QHash<QString, Montant> qrSelMontMandatsExtAct;
        QHash<QString, Montant> qrSelCreditsOuvertsAct;
    };

    void LireImputations();
    void ExtraireServices();
    void CloreService();
    void ExtraireActivites();
    void CloreActivite(TDevChargesAct& activite);

    void ConstruireRapport();
    void ppGroupFooterBandCHAPITRE_IDBeforeGenerate(int serviceId);
    void ppGroupFooterBandCODE_SERVICEBeforeGenerate();
    void ppSummaryBandBeforePrint();

    TSommes m_sommes;
    TTotauxDeveloppement<TDevCharges> m_totaux;
    TDevChargesAct m_totalActivites;
    TDevCharges m_derniereLigne;
};
