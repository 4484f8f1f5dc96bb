/*
 * Reads an establishment's imputations in one query, adds up their amounts in hash tables and
 * turns them into sorted rows with service, section and general totals. LireImputations must run
 * first: it fills m_sommes, LignesDonnees and LignesAct, from which ExtraireServices and
 * ExtraireActivites build their rows. Account rows go both to LignesEdition, which the report
 * prints, and to LignesDev, which also holds the totals that MontantTotal looks up.
 * m_derniereLigne tells CloreService which service it is closing.
 */
#include "UdmAssistCharges.h"

#include "ChampsRequete.h"
#include "UdmTavoModIBSql.h"

#include <QCoreApplication>

#include <climits>

using namespace CalculsSql;

namespace {

// The year's work on each imputation: its liquidation lines carried by a mandate and not rejected (direct,
// or re-imputed by a re-imputation not rejected), whose charges count unless the liquidation comes from
// an extourne ('X') without an overrun; its refunds on orders not rejected. The lines are grouped by
// imputation before the services and accounts are joined.
const QString ColonnesCharges =
    QStringLiteral("COALESCE(LQ.LIGNES, 0), LQ.MANDATS, COALESCE(RV.LIGNES, 0), RV.REVERSEMENT");
// With MONTANT 100 and MONTANT_REIMPUTE 30 a line adds 70. If ORIGINE is 'X' and DEPASSEMENT is
// not 'O', the CASE gives NULL: SUM skips it but COUNT(*) counts it, so the account can still get
// a row without a charge. Grouping inside both sub-queries leaves one row per imputation; joined
// ungrouped, two liquidations and two refunds would multiply into four rows and double both sums.
const QString JointuresCharges = QStringLiteral(
    " LEFT JOIN (SELECT LQI.IMPUTATION_ID, COUNT(*) AS LIGNES,"
    "  CAST(SUM(CASE WHEN LQD.ORIGINE IS NULL OR LQD.ORIGINE <> 'X' OR LQI.DEPASSEMENT = 'O'"
    "   THEN LQI.MONTANT - LQI.MONTANT_REIMPUTE END) AS DECIMAL(19,5)) AS MANDATS"
    "  FROM LIQUIDATIONS LQD"
    "  JOIN LIQUIDATIONS_IMPUTATIONS LQI ON LQI.LIQUIDATION_ID = LQD.LIQUIDATION_ID"
    "  LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = LQI.REIMPUTATION_ID AND RIP.REJET_ID IS NULL"
    "  WHERE LQD.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND LQD.MANDAT_ID IS NOT NULL AND LQD.REJET_ID IS NULL"
    "  AND (LQI.REIMPUTATION_ID IS NULL OR RIP.REIMPUTATION_ID IS NOT NULL)"
    "  GROUP BY LQI.IMPUTATION_ID) LQ ON LQ.IMPUTATION_ID = IMP.IMPUTATION_ID"
    " LEFT JOIN (SELECT REV.IMPUTATION_ID, COUNT(*) AS LIGNES,"
    "  CAST(SUM(REV.MONTANT) AS DECIMAL(19,5)) AS REVERSEMENT"
    "  FROM REVERSEMENTS REV"
    "  JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID"
    "  AND ORV.REJET_ID IS NULL"
    "  WHERE REV.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
    "  GROUP BY REV.IMPUTATION_ID) RV ON RV.IMPUTATION_ID = IMP.IMPUTATION_ID");

} // namespace

TdmAssistCharges::TdmAssistCharges(QObject* owner) : TdmAssistChargesProduitsExe(owner) {
    AlimenterPipeline(LignesEdition);
    ConstruireRapport();
}

TdmAssistCharges::~TdmAssistCharges() = default;

QString TdmAssistCharges::SqlLecture() {
    return SqlImputations(QStringLiteral("CHARGES_BRUTES_EXTOURNE"), ColonnesCharges, JointuresCharges);
}

// Reads the four columns of ColonnesCharges in their order, right after those of SqlImputations.
// Adding or moving a column there must be matched here, since the reading goes by position.
TdmAssistCharges::TTravaux TdmAssistCharges::LireTravaux(const QSqlQuery& requete) {
    return {requete.value(ColonnesImputation).toInt(), MontantColonne(requete, ColonnesImputation + 1),
            requete.value(ColonnesImputation + 2).toInt(), MontantColonne(requete, ColonnesImputation + 3)};
}

// ---- Extraction -------------------------------------------------------------------------------------------

void TdmAssistCharges::ExtractionDonnees() {
    Extraire(QStringLiteral("3"), QStringLiteral("TdmAssistCharges.ExtractionDonnees"), [this] {
        LireImputations();
        ExtraireServices();
        ExtraireActivites();
    });
}

// The services and accounts (LignesDonnees), the activities (LignesAct) and every sum they look up, from
// one reading of the establishment's imputations.
void TdmAssistCharges::LireImputations() {
    m_sommes = {};
    const auto requete = OuvrirRequeteBudget(SqlLecture(), ParametresEtablissement());
    // Part 0 for the accounts with charges or refunds, part 1 for the extourne of the services of use D;
    // a place-holder in each part for every service of use D.
    QList<QPair<TLigneDonnee, int>> lignes;
    // The row is taken by copy and loses its account, so service 12 gives the breaks "12-0" and
    // "12-1" with CompteId -1. This is how a service of use D without movement still reaches the
    // report and gets its total. A copy is added at each imputation of the service;
    // TrierLignesDonnees reduces them to one per part.
    const auto placeReserve = [](TLigneDonnee ligne, int partie) {
        ligne.NumeroCompte.clear();
        ligne.LibelleCompte.clear();
        ligne.CompteId = -1;
        return LignePartie(ligne, partie);
    };
    QStringList activites;
    while (Suivant(*requete)) {
        const TImputationDeveloppement i = LireImputation(*requete);
        const auto [liquidations, mandats, reversements, reversement] = LireTravaux(*requete);
        const bool depenses = i.Utilisation == QLatin1Char('D');

        // Several imputations may share a service and an account, for instance under different
        // activities, so the amounts are added to what the key already holds. An amount is also
        // added when no row is made for the account below.
        const TCle cle(i.Ligne.ServiceId, i.Ligne.CompteId);
        m_sommes.qrSelMontBrutMandatMem[cle] += mandats;
        m_sommes.qrSelOrdresReversmt[cle] += reversement;
        if (depenses) {
            m_sommes.qrSelMontLiquidDefMem[cle] += i.BrutExtourne;
            m_sommes.qrSelMontMandatsExt[cle] += i.BudgetiseExtourne;
            // The credits belong to the service and come back on each of its imputations, so they
            // are assigned, not added: three imputations of a service with 1000 of credits leave
            // 1000, not 3000.
            m_sommes.qrSelCreditsOuverts[i.Ligne.ServiceId] = i.Credits;
            lignes << qMakePair(placeReserve(i.Ligne, 0), i.OrdreService)
                   << qMakePair(placeReserve(i.Ligne, 1), i.OrdreService);
        }
        // The test is on the number of lines, not on their sum, so an account whose lines cancel
        // out keeps its row. An account of another establishment gets none.
        if (i.CompteEtab && (liquidations > 0 || reversements > 0))
            lignes << qMakePair(LignePartie(i.Ligne, 0), i.OrdreService);
        if (i.CompteEtab && depenses && i.Extourne())
            lignes << qMakePair(LignePartie(i.Ligne, 1), i.OrdreService);

        if (i.Activite.isEmpty())
            continue;
        m_sommes.tSelMontBrutMandatMemAct[i.Activite] += mandats;
        m_sommes.tSelMontLiquidDefMemAct[i.Activite] += i.BrutExtourne;
        m_sommes.qrSelOrdresReversmtAct[i.Activite] += reversement;
        m_sommes.qrSelMontMandatsExtAct[i.Activite] += i.BudgetiseExtourne;
        // Unlike a service, an activity has no credits of its own here: its figure is the sum of
        // the budgeted amounts of its imputations on services of use D. The four sums above take
        // the imputation whatever the use.
        if (depenses)
            m_sommes.qrSelCreditsOuvertsAct[i.Activite] += i.Budgetise;
        if (liquidations > 0 || depenses || reversements > 0 || i.Extourne())
            activites << i.Activite;
    }

    // A place-holder (sorted first in its part) stays only where its service has no line in that part.
    const QList<TLigneDonnee> triees = TrierLignesDonnees(lignes);
    LignesDonnees.clear();
    for (qsizetype n = 0; n < triees.size(); ++n) {
        const TLigneDonnee& ligne = triees.at(n);
        // The sort puts the empty account number first in its part, so looking at the next row is
        // enough. If service 12 has an account in part 0 but none in part 1, the place-holder of
        // "12-0" goes and that of "12-1" stays.
        if (ligne.CompteId == -1 && n + 1 < triees.size() && triees.at(n + 1).Rupture == ligne.Rupture)
            continue;
        LignesDonnees << ligne;
    }
    LignesAct.clear();
    for (const QString& code : TrierCodes(activites))
        LignesAct << TLigneChargeAct{code};
}

void TdmAssistCharges::ExtraireServices() {
    LignesDev.clear();
    LignesEdition.clear();
    m_totaux = {};
    // The first callback adds an account row to the service's running totals, the second closes
    // the service and the third closes the section. The order of the calls comes from
    // ParcourirLignesDonnees and relies on LignesDonnees being sorted.
    ParcourirLignesDonnees(
        LignesDonnees,
        [this](const TLigneDonnee& donnee) {
            auto ligne = LigneDeveloppement<TDevCharges>(donnee);
            // A place-holder finds no amount.
            const TCle cle(donnee.ServiceId, donnee.CompteId == -1 ? INT_MAX : donnee.CompteId);
            TDevCharges& service = m_totaux.Service;
            // Part 0 carries the gross charges, refunds and net, part 1 the extourne. The fields
            // of the other part keep their initial value, so a row shows one group of figures and
            // the service total gathers both.
            if (!donnee.PartieExtourne()) {
                ligne.CDMDT = m_sommes.qrSelMontBrutMandatMem.value(cle);
                ligne.CDRV = m_sommes.qrSelOrdresReversmt.value(cle);
                ligne.CDNET = ligne.CDMDT - ligne.CDRV;
                Cumuler(service.CDMDT, ligne.CDMDT);
                Cumuler(service.CDRV, ligne.CDRV);
                Cumuler(service.CDNET, ligne.CDNET);
            } else {
                ligne.CDLIQEXT = m_sommes.qrSelMontLiquidDefMem.value(cle);
                ligne.CDMDEXT = m_sommes.qrSelMontMandatsExt.value(cle);
                Cumuler(service.CDLIQEXT, ligne.CDLIQEXT);
                Cumuler(service.CDMDEXT, ligne.CDMDEXT);
            }
            LignesDev << TLigneGenre<TDevCharges>{QStringLiteral("LIGDEP"), ligne};
            LignesEdition << ligne;
            // Kept for CloreService, which receives no row. It is called before the next service's
            // first row is handled, so this still holds a row of the service being closed.
            m_derniereLigne = ligne;
        },
        [this] { CloreService(); },
        [this](const QString& type) {
            if (const auto section = m_totaux.CloreSection(type))
                LignesDev << TLigneGenre<TDevCharges>{QStringLiteral("TOTSEC"), *section};
        });
    LignesDev << TLigneGenre<TDevCharges>{
        QStringLiteral("TOTGEN"),
        m_totaux.LigneGenerale(QStringLiteral("TOT"), QStringLiteral("TOTAUX GENERAUX DES DEPENSES"))};
}

void TdmAssistCharges::CloreService() {
    TDevCharges& t = m_totaux.Service;
    // Credits and unused amounts exist on the total, not on the account rows. With credits of
    // 1000, charges of 700 and refunds of 50, CDNEMP is 1000 - 700 + 50 = 350; with a budgeted
    // extourne of 200 and charges of 150 on it, CDNEMPEXT is 50. A service of another use than D
    // has no entry in the credits, and value() then gives a default amount. These fields must be
    // set before the total row is taken and the service closed.
    t.CDBUD = m_sommes.qrSelCreditsOuverts.value(m_derniereLigne.CHAPITRE_ID);
    t.CDNEMP = t.CDBUD - t.CDMDT + t.CDRV;
    t.CDNEMPEXT = t.CDMDEXT - t.CDLIQEXT;
    LignesDev << TLigneGenre<TDevCharges>{QStringLiteral("TOTCHAP"), m_totaux.LigneService(m_derniereLigne)};
    m_totaux.CloreService();
}

void TdmAssistCharges::ExtraireActivites() {
    LignesDevAct.clear();
    m_totalActivites = {};
    for (const TLigneChargeAct& activite : LignesAct) {
        QCoreApplication::processEvents();
        // The files carry the code on five characters; the sums are found under the code as it is.
        const QString& code = activite.CodeActivite;
        TDevChargesAct ligne;
        // A code "12" becomes "12   ". Padding the key used in the look-ups as well would miss the
        // sums, which LireImputations stores under the unpadded code.
        ligne.CODE_ACT = code.leftJustified(5, QLatin1Char(' '));
        ligne.CDMDT = m_sommes.tSelMontBrutMandatMemAct.value(code);
        ligne.CDLIQEXT = m_sommes.tSelMontLiquidDefMemAct.value(code);
        ligne.CDRV = m_sommes.qrSelOrdresReversmtAct.value(code);
        ligne.CDMDEXT = m_sommes.qrSelMontMandatsExtAct.value(code);
        ligne.CDNET = ligne.CDMDT - ligne.CDRV;
        ligne.CDBUD = m_sommes.qrSelCreditsOuvertsAct.value(code);
        CloreActivite(ligne);
    }
    // The code is set on a copy, once the loop has added up the activities; without activities the
    // row is still written, with the initial amounts.
    TDevChargesAct total = m_totalActivites;
    total.CODE_ACT = QStringLiteral("TOT");
    LignesDevAct << TLigneGenre<TDevChargesAct>{QStringLiteral("TOTGEN"), total};
}

void TdmAssistCharges::CloreActivite(TDevChargesAct& activite) {
    // Same rule as in CloreService, applied to one activity. The unused amounts are worked out
    // before the row is added to the total, so the total's own come from adding them up and need
    // no second calculation.
    activite.CDNEMP = activite.CDBUD - activite.CDMDT + activite.CDRV;
    activite.CDNEMPEXT = activite.CDMDEXT - activite.CDLIQEXT;
    LignesDevAct << TLigneGenre<TDevChargesAct>{QStringLiteral("LIGDEP"), activite};
    CumulerMontants(m_totalActivites, activite);
}

Montant TdmAssistCharges::MontantTotal(int serviceId, int quoi) const {
    const QString genre = serviceId == -1 ? QStringLiteral("TOTSEC") : QStringLiteral("TOTCHAP");
    // The search runs from the end, so if several rows match, the last one appended answers. It
    // needs a finished extraction: before that LignesDev holds no totals and the result is a
    // default amount.
    for (auto it = LignesDev.crbegin(); it != LignesDev.crend(); ++it) {
        if (it->Genre != genre || (serviceId != -1 && it->Ligne.CHAPITRE_ID != serviceId))
            continue;
        switch (quoi) {
        case 0:
            return serviceId == -1 ? it->Ligne.CDBUD : Montant();
        case 1:
            return it->Ligne.CDNEMP;
        case 2:
            return it->Ligne.CDNEMPEXT;
        default:
            return {};
        }
    }
    return {};
}

// ---- Printing ---------------------------------------------------------------------------------------------

void TdmAssistCharges::ImprimerPiece3(bool imprimer) {
    // The row count is passed as a function because LignesEdition is filled by the extraction that
    // ImprimerPiece starts; a number taken here would be that of the previous extraction. In both
    // file actions a Creer method opens the table in TabdBase that the following Remplir method
    // fills, so the pairs must not be interleaved.
    ImprimerPiece({QStringLiteral("3"), QStringLiteral("TdmAssistCharges.ImprimerPiece3"),
                   QStringLiteral("ActionDevcharges"),
                   [this] {
                       CreerFVZAC2_DBF();
                       RemplirFVZAC2_DBF();
                       CreerFVZAC21_DBF();
                       RemplirFVZAC21_DBF();
                   },
                   [this] {
                       CreerFRDCHxxx_DBF();
                       RemplirFRDCHxxx_DBF();
                   }},
                  imprimer, [this] { return static_cast<int>(LignesEdition.size()); });
}
