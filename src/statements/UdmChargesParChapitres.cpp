/*
 * Builds a report of charges by service from one pass over the budget imputations. The constructor
 * describes the layout and ties it to Lignes, which stays empty until ExtractionDonnees runs.
 * Extraction adds the imputations up by service id, picks the services that get a row in the
 * year's block (0) or the extourne block (1), then turns the sums into rows.
 * ImpDevChargesChapitres extracts before it prints, because the print call is given the row count.
 */
#include "UdmChargesParChapitres.h"

#include "CurseurSablier.h"
#include "DeveloppementsParService.h"
#include "UdmAssistCharges.h"
#include "UdmTavoModIBSql.h"

#include <QHash>

using namespace CalculsSql;

namespace {

// What the year's reading gives each service.
struct TSommesService {
    Montant Mandats;
    Montant Reversements;
    Montant ChargesExtourne;
    Montant CreditsExtourne;
    bool Travaux = false; // mandated liquidations or refunds
};

} // namespace

TdmChargesParChapitres::TdmChargesParChapitres(QObject* owner) : TdmAssistChargesProduitsExe(owner) {
    AlimenterPipeline(Lignes);
    TModeleParService modele;
    modele.NomDocument = QStringLiteral("VZ-Charges par service");
    modele.Titre = QStringLiteral("DEVELOPPEMENT DES CHARGES PAR SERVICE");
    modele.ChampCode = QStringLiteral("CDCHAP");
    // Each pair names the field of the year's block, then that of the extourne block;
    // ExtractionDonnees fills one side or the other depending on the block. CDRV has no
    // counterpart, since no refunds are computed for extourne.
    modele.Colonnes = {{QStringLiteral("CDMDT"), QStringLiteral("CDLIQEXT")},
                       {QStringLiteral("CDRV"), {}},
                       {QStringLiteral("CDNET"), QStringLiteral("CDLIQEXT")},
                       {QStringLiteral("CDBUD"), QStringLiteral("CDMDEXT")},
                       {QStringLiteral("CDNEMP"), QStringLiteral("CDNEMPEXT")}};
    modele.Titres = {{QStringLiteral("SERVICES"), -2, 2, 0, 1},
                     {QStringLiteral("CODE"), -2, 1, 1, 2},
                     {QStringLiteral("LIBELLE"), -1, 1, 1, 2},
                     {QStringLiteral("MONTANT DES CHARGES"), 0, 3, 0, 1},
                     {QStringLiteral("MONTANT BRUT DES MANDATS"), 0, 1, 1, 2},
                     {QStringLiteral("REVERSEMENTS"), 1, 1, 1, 2},
                     {QStringLiteral("MONTANT NET DES CHARGES"), 2, 1, 1, 2},
                     {QStringLiteral("SITUATION / PREVISIONS"), 3, 2, 0, 1},
                     {QStringLiteral("CREDITS OUVERTS"), 3, 1, 1, 2},
                     {QStringLiteral("CREDITS BUDGETAIRES NON EMPLOYES"), 4, 1, 1, 2}};
    modele.LibelleExtourne = QStringLiteral("Opérations sur crédits d'extourne");
    modele.TitreSommaire = QStringLiteral("TOTAUX GENERAUX DES CHARGES");
    ConstruireRapportParService(*this, modele);
}

TdmChargesParChapitres::~TdmChargesParChapitres() = default;

void TdmChargesParChapitres::ExtractionDonnees() {
    try {
        const QHash<int, TServiceDev> services = LireServicesDev(*this);
        QHash<int, TSommesService> sommes;
        const auto requete = OuvrirRequeteBudget(TdmAssistCharges::SqlLecture(), ParametresEtablissement());
        while (Suivant(*requete)) {
            const TImputationDeveloppement i = LireImputation(*requete);
            const TdmAssistCharges::TTravaux travaux = TdmAssistCharges::LireTravaux(*requete);
            // The first imputation of a service creates its sums. A service id absent from
            // services gets sums but no row, as rows are built from services.
            TSommesService& s = sommes[i.Ligne.ServiceId];
            Cumuler(s.Mandats, travaux.Mandats);
            Cumuler(s.Reversements, travaux.Reversement);
            s.Travaux = s.Travaux || travaux.Liquidations > 0 || travaux.Reversements > 0;
            // Placed after the mandates and refunds so that imputations of another use still count
            // in the year's block and are kept out of the extourne sums alone.
            if (i.Utilisation != QLatin1Char('D'))
                continue;
            Cumuler(s.ChargesExtourne, i.BrutExtourne);
            // The budgeted extourne of the imputations that have an account and its reference account.
            if (!requete->value(9).isNull())
                Cumuler(s.CreditsExtourne, i.BudgetiseExtourne);
        }

        // Every expense service in both blocks; in the year's block also any service that has work.
        QList<TServiceBloc> entrees;
        for (const TServiceDev& service : services) {
            const bool depenses = service.Utilisation == QLatin1Char('D');
            // value() returns empty sums for a service without imputations, so a service of
            // another use with no work is left out.
            if (depenses || sommes.value(service.Id).Travaux)
                entrees << TServiceBloc{service, 0};
            if (depenses)
                entrees << TServiceBloc{service, 1};
        }
        Lignes = LignesParService<TDevCharges>(entrees, [&sommes](TDevCharges& l, const TServiceBloc& e) {
            const TSommesService s = sommes.value(e.Service.Id);
            if (e.Bloc == 0) {
                l.CDMDT = s.Mandats;
                l.CDRV = s.Reversements;
                l.CDNET = l.CDMDT - l.CDRV;
                if (e.Service.Utilisation == QLatin1Char('D'))
                    l.CDBUD = e.Service.Credits;
                // Equals the credits less the net charges: 1000 opened, 700 mandated and 50
                // refunded give 1000 - 700 + 50 = 350. For a service of another use CDBUD is not
                // set, so the net charges are taken off its default value.
                l.CDNEMP = l.CDBUD - l.CDMDT + l.CDRV;
            } else {
                l.CDLIQEXT = s.ChargesExtourne;
                l.CDMDEXT = s.CreditsExtourne;
                l.CDNEMPEXT = l.CDMDEXT - l.CDLIQEXT;
            }
        });
    } catch (const std::exception& erreur) {
        JournaliserErreur(QStringLiteral("VZAL : Erreur lors de l'extraction des données pour l'édition du "
                                         "développement des chages par services.. "),
                          TexteErreur(erreur) + QStringLiteral(" TdmChargesParChapitres.ExtractionDonnees"));
        // Lignes is assigned after the readings, so a failed reading leaves the previous rows in
        // place; the same exception goes on and stops ImpDevChargesChapitres before it prints.
        throw;
    }
}

void TdmChargesParChapitres::ImpDevChargesChapitres() {
    const TCurseurSablier sablier;
    ExtractionDonnees();
    ImprimerParService(*this, Lignes.size(), QStringLiteral("TdmChargesParChapitres.ImpDevChargesChapitres"));
}
