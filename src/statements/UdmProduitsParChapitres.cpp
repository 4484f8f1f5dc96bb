/*
 * Builds the statement of products by service in two steps. The constructor describes the document
 * once: its columns, headings and titles. At each run ExtractionDonnees reads the services and the
 * budget rows, adds the rows up by service, decides which services enter the year's block (0) and
 * the extourne block (1), then fills Lignes, the list that the constructor tied to the report.
 * ImpDevProduitsChapitres extracts before it prints, and an exception from the extraction stops it
 * before printing.
 */
#include "UdmProduitsParChapitres.h"

#include "CurseurSablier.h"
#include "DeveloppementsParService.h"
#include "UdmAssistProduits.h"
#include "UdmTavoModIBSql.h"

#include <QHash>

using namespace CalculsSql;

namespace {

// What the year's reading gives each service: the sums of its sources, each source apart.
struct TSommesService {
    TdmAssistProduits::TSources Sources;
    // Set by the first row read for the service, whatever its amounts, so a receipt service whose
    // sums are all zero still gets its lines.
    bool Imputations = false;
    bool Mouvements = false; // receipts, invoices, memos or cancellations entered
};

// A realisation difference split into a plus-value and a minus-value.
void Repartir(const Montant& ecart, Montant& plusValue, Montant& moinsValue) {
    // At most one of the two results is non-zero and neither is negative: a difference of -100
    // gives a plus-value of 0 and a minus-value of 100, and a zero difference gives two zeros.
    plusValue = ecart > Montant() ? ecart : Montant();
    moinsValue = ecart < Montant() ? -ecart : Montant();
}

} // namespace

TdmProduitsParChapitres::TdmProduitsParChapitres(QObject* owner) : TdmAssistChargesProduitsExe(owner) {
    AlimenterPipeline(Lignes);
    TModeleParService modele;
    modele.NomDocument = QStringLiteral("VZ-Produits par service");
    modele.Titre = QStringLiteral("DEVELOPPEMENT DES PRODUITS PAR SERVICE");
    modele.ChampCode = QStringLiteral("CDNCHAP");
    // Each pair names the field of the year's block, then that of the extourne block. Extourne has
    // no cancellation field, so its gross amount CDORCEXT also stands in the net column.
    modele.Colonnes = {{QStringLiteral("CDORC"), QStringLiteral("CDORCEXT")},
                       {QStringLiteral("CDARC"), {}},
                       {QStringLiteral("CDNET"), QStringLiteral("CDORCEXT")},
                       {QStringLiteral("CDBUD"), QStringLiteral("CDREXT")},
                       {QStringLiteral("CDPVAL"), QStringLiteral("CDPVALEXT")},
                       {QStringLiteral("CDMVAL"), QStringLiteral("CDMVALEXT")}};
    // The numbers place a heading: first column, columns covered, first row, rows covered. Columns
    // -2 and -1 are the service's code and label; 0 to 5 follow the order of Colonnes above, so
    // both lists must change together.
    modele.Titres = {{QStringLiteral("SERVICES"), -2, 2, 0, 1},
                     {QStringLiteral("CODE"), -2, 1, 1, 2},
                     {QStringLiteral("LIBELLE"), -1, 1, 1, 2},
                     {QStringLiteral("MONTANT DES PRODUITS"), 0, 3, 0, 1},
                     {QStringLiteral("MONTANT BRUT DES ORDRES DE RECETTES"), 0, 1, 1, 2},
                     {QStringLiteral("ANNULATION DES ORDRES DE RECETTES"), 1, 1, 1, 2},
                     {QStringLiteral("MONTANT NET DES PRODUITS"), 2, 1, 1, 2},
                     {QStringLiteral("SITUATION / PREVISIONS"), 3, 3, 0, 1},
                     {QStringLiteral("PREVISIONS DE PRODUITS"), 3, 1, 1, 2},
                     {QStringLiteral("PREVISIONS-REALISATIONS"), 4, 2, 1, 1},
                     {QStringLiteral("PLUS-VALUES"), 4, 1, 2, 1},
                     {QStringLiteral("MOINS-VALUES"), 5, 1, 2, 1}};
    modele.LibelleExtourne = QStringLiteral("Opérations sur produits d'extourne");
    modele.TitreSommaire = QStringLiteral("TOTAUX GENERAUX DES PRODUITS");
    ConstruireRapportParService(*this, modele);
}

TdmProduitsParChapitres::~TdmProduitsParChapitres() = default;

void TdmProduitsParChapitres::ExtractionDonnees() {
    try {
        const QHash<int, TServiceDev> services = LireServicesDev(*this);
        QHash<int, TSommesService> sommes;
        const auto requete = OuvrirRequeteBudget(TdmAssistProduits::SqlLecture(), ParametresEtablissement());
        while (Suivant(*requete)) {
            const TImputationDeveloppement i = LireImputation(*requete);
            bool mouvements = false;
            TdmAssistProduits::TSources sources = TdmAssistProduits::LireSources(*requete, mouvements);
            // The extourne of the receipt services' imputations that have an account and its reference
            // account.
            if (i.Utilisation == QLatin1Char('R') && !requete->value(9).isNull()) {
                sources.RecettesExtourne = i.BrutExtourne;
                sources.Extourne = i.BudgetiseExtourne;
            }
            // Several rows can belong to one service: amounts add up, and one row with movements
            // is enough to flag the service.
            TSommesService& s = sommes[i.Ligne.ServiceId];
            s.Sources.Ajouter(sources);
            s.Imputations = true;
            s.Mouvements = s.Mouvements || mouvements;
        }

        // Every receipt service that has imputations in both blocks; in the year's block also any service
        // that has receipts, invoices, memos or cancellations.
        QList<TServiceBloc> entrees;
        for (const TServiceDev& service : services) {
            // A service without rows gets default sums with both flags false, and so no line.
            const TSommesService s = sommes.value(service.Id);
            const bool recettes = service.Utilisation == QLatin1Char('R') && s.Imputations;
            if (recettes || s.Mouvements)
                entrees << TServiceBloc{service, 0};
            if (recettes)
                entrees << TServiceBloc{service, 1};
        }
        // Lignes is replaced only once the new list is complete; a failure before that leaves the
        // previous lines.
        Lignes = LignesParService<TDevProduits>(entrees, [&sommes](TDevProduits& l, const TServiceBloc& e) {
            const TdmAssistProduits::TSources s = sommes.value(e.Service.Id).Sources;
            if (e.Bloc == 0) {
                // Each source by its absolute value, less its re-imputed amount as stored.
                l.CDORC = s.Brut();
                l.CDARC = s.Annule();
                l.CDNET = l.CDORC - l.CDARC;
                // Other services have no forecast here, so a net of 200 shows whole as a
                // plus-value.
                if (e.Service.Utilisation == QLatin1Char('R'))
                    l.CDBUD = e.Service.Credits;
                Repartir(l.CDNET - l.CDBUD, l.CDPVAL, l.CDMVAL);
            } else {
                l.CDORCEXT = s.RecettesExtourne.valeurAbsolue();
                l.CDREXT = s.Extourne;
                // Forecast less receipts, the opposite sign of the difference split below: with
                // 300 received against 250, CDNEMPEXT is -50 and the plus-value 50.
                l.CDNEMPEXT = l.CDREXT - l.CDORCEXT;
                Repartir(l.CDORCEXT - l.CDREXT, l.CDPVALEXT, l.CDMVALEXT);
            }
        });
    } catch (const std::exception& erreur) {
        JournaliserErreur(QStringLiteral("VZAL : Erreur lors de l'extraction des données pour l'édition du "
                                         "développement des produits par chapitres.. "),
                          TexteErreur(erreur) + QStringLiteral(" TdmProduitsParChapitres.ExtractionDonnees"));
        throw;
    }
}

void TdmProduitsParChapitres::ImpDevProduitsChapitres() {
    const TCurseurSablier sablier;
    ExtractionDonnees();
    ImprimerParService(*this, Lignes.size(),
                       QStringLiteral("TdmProduitsParChapitres.ImpDevProduitsChapitres"));
}
