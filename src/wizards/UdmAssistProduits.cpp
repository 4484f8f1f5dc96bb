/*
 * Computes the receipts by service and account and by activity, and hands them to the report and
 * the export files. One query sums each kind of receipt and cancellation by imputation;
 * LireImputations gathers these sums into maps and builds the list of lines to show.
 * ExtraireServices and ExtraireActivites then turn the maps into detail and total lines, so they
 * depend on that reading having run first. TSources keeps the kinds apart until Brut and Annule,
 * because absolute values are taken kind by kind. MontantTotal looks its answers up in the lines
 * already built.
 */
#include "UdmAssistProduits.h"

#include "UdmTavoModIBSql.h"

#include <QCoreApplication>

using namespace CalculsSql;

namespace {

// An order counts once issued and not rejected; a receipt entered counts unless it comes from an extourne
// ('X') without an overrun.
const QString OrdreEmisValide = QStringLiteral("%1.BORDEREAU_ID IS NOT NULL AND %1.REJET_ID IS NULL");
// The null test is needed: in SQL, NULL <> 'X' is not true, so a receipt without an origin would
// otherwise be dropped.
const QString RecetteRetenue =
    QStringLiteral("(RES.ORIGINE IS NULL OR RES.ORIGINE <> 'X' OR RCI.DEPASSEMENT = 'O')");
const QString HorsExtourne = QStringLiteral("(RCI.RECETTE_EXTOURNE_ID IS NULL OR RCI.DEPASSEMENT = 'O')");

// Without an ELSE, rows that fail the condition add nothing, and a group where none passes yields
// NULL instead of 0. Both texts are inserted by one arg() call, so a percent sign inside them is
// not taken for a placeholder.
QString Somme(const QString& condition, const QString& montant) {
    return QStringLiteral("CAST(SUM(CASE WHEN %1 THEN %2 END) AS DECIMAL(19,5))").arg(condition, montant);
}

// What each imputation received: its receipts entered (direct on an issued and valid order and outside
// the extourne, or re-imputed), its memos and their rectifications on issued and valid orders, its
// external invoices' lines on valid orders; its cancellations: of receipts entered and of memos on issued
// and valid cancellation orders, credit notes on valid ones. Each source is summed by imputation apart,
// before the services and accounts are joined.
const QString ColonnesProduits =
    QStringLiteral("COALESCE(RS.LIGNES, 0), RS.M0, RS.R0, RS.M1, RS.R1, COALESCE(FX.LIGNES, 0), FX.M4,"
                   " COALESCE(MM.LIGNES, 0), MM.M2, RM.M3, RM.A1, COALESCE(AN.LIGNES, 0), AN.A0, AV.A2");

QString JointuresProduits() {
    // Excludes `reimputee`: this one wants no re-imputation on the row, the other wants one that
    // was joined. A row can therefore feed M0 and R0, or M1 and R1, but not both pairs.
    const QString directe =
        QStringLiteral("RCI.REIMPUTATION_ID IS NULL AND ORC.ORDRE_RECETTES_ID IS NOT NULL AND ") +
        RecetteRetenue + QStringLiteral(" AND ") + HorsExtourne;
    const QString reimputee =
        QStringLiteral("RIP.REIMPUTATION_ID IS NOT NULL AND ORC.ORDRE_RECETTES_ID IS NOT NULL AND ") +
        RecetteRetenue;
    // There is no test on the origin here, because the invoices' subquery does not read
    // RECETTES_SAISIES.
    const QString facture =
        QStringLiteral("RCI.REIMPUTATION_ID IS NULL AND ORC.ORDRE_RECETTES_ID IS NOT NULL AND ") +
        HorsExtourne;
    // The left join leaves this id null when the order is absent or fails the join's conditions,
    // so testing the id tests them all.
    const QString emis = QStringLiteral("ORC.ORDRE_RECETTES_ID IS NOT NULL");
    // Works the same way for cancellation orders. A memo's rectification is tested against both
    // kinds of order, feeding M3 through one and A1 through the other.
    const QString annule = QStringLiteral("OAR.ORDRE_ANNUL_RECETTE_ID IS NOT NULL");
    // The conditions on orders stand in the ON clauses, not in WHERE, so rows without a valid
    // order are still counted. With two receipts entered and only one on an issued order, LIGNES
    // is 2 while M0 holds one amount: the account is shown even if its amounts are zero.
    return QStringLiteral(
               " LEFT JOIN (SELECT RCI.IMPUTATION_ID, COUNT(*) AS LIGNES, %1 AS M0, %2 AS R0, %3 AS M1, %4 "
               "AS R1"
               "  FROM RECETTES_SAISIES RES"
               "  JOIN RECETTES_IMPUTATIONS RCI ON RCI.RECETTE_SAISIE_ID = RES.RECETTE_SAISIE_ID"
               "  LEFT JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = RES.ORDRE_RECETTES_ID AND %5"
               "  LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = RCI.REIMPUTATION_ID AND RIP.REJET_ID "
               "IS NULL"
               "  WHERE RES.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
               "  GROUP BY RCI.IMPUTATION_ID) RS ON RS.IMPUTATION_ID = IMP.IMPUTATION_ID")
               .arg(Somme(directe, QStringLiteral("RCI.MONTANT")),
                    Somme(directe, QStringLiteral("RCI.MONTANT_REIMPUTE")),
                    Somme(reimputee, QStringLiteral("RCI.MONTANT")),
                    Somme(reimputee, QStringLiteral("RCI.MONTANT_REIMPUTE")),
                    OrdreEmisValide.arg(QStringLiteral("ORC"))) +
           QStringLiteral(" LEFT JOIN (SELECT RCI.IMPUTATION_ID, COUNT(*) AS LIGNES, %1 AS M4"
                          "  FROM FACTURES_EXT F"
                          "  JOIN RECETTES_IMPUTATIONS RCI ON RCI.FACTURE_EXT_ID = F.FACTURE_EXT_ID"
                          "  LEFT JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = F.ORDRE_RECETTES_ID "
                          "AND ORC.REJET_ID IS NULL"
                          "  WHERE F.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                          "  GROUP BY RCI.IMPUTATION_ID) FX ON FX.IMPUTATION_ID = IMP.IMPUTATION_ID")
               .arg(Somme(facture, QStringLiteral("RCI.MONTANT"))) +
           QStringLiteral(
               " LEFT JOIN (SELECT MEM.IMPUTATION_ID, COUNT(*) AS LIGNES, %1 AS M2"
               "  FROM MEMOIRES MEM"
               "  LEFT JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = MEM.ORDRE_RECETTES_ID AND %2"
               "  WHERE MEM.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
               "  GROUP BY MEM.IMPUTATION_ID) MM ON MM.IMPUTATION_ID = IMP.IMPUTATION_ID")
               .arg(Somme(emis, QStringLiteral("MEM.MONTANT")), OrdreEmisValide.arg(QStringLiteral("ORC"))) +
           QStringLiteral(
               " LEFT JOIN (SELECT MEM.IMPUTATION_ID, %1 AS M3, %2 AS A1"
               "  FROM MEMOIRES MEM"
               "  JOIN RECTIFS_MEMOIRE RCM ON RCM.MEMOIRE_ID = MEM.MEMOIRE_ID"
               "  LEFT JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = RCM.ORDRE_RECETTES_ID AND %3"
               "  LEFT JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = "
               "RCM.ORDRE_ANNUL_RECETTE_ID"
               "  AND %4"
               "  WHERE MEM.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
               "  GROUP BY MEM.IMPUTATION_ID) RM ON RM.IMPUTATION_ID = IMP.IMPUTATION_ID")
               .arg(Somme(emis, QStringLiteral("RCM.MONTANT")), Somme(annule, QStringLiteral("RCM.MONTANT")),
                    OrdreEmisValide.arg(QStringLiteral("ORC")), OrdreEmisValide.arg(QStringLiteral("OAR"))) +
           QStringLiteral(" LEFT JOIN (SELECT ARS.IMPUTATION_ID, COUNT(*) AS LIGNES, %1 AS A0"
                          "  FROM ANNULS_RECETTES_SAISIES ARS"
                          "  LEFT JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = "
                          "ARS.ORDRE_ANNUL_RECETTE_ID"
                          "  AND %2"
                          "  WHERE ARS.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                          "  GROUP BY ARS.IMPUTATION_ID) AN ON AN.IMPUTATION_ID = IMP.IMPUTATION_ID")
               .arg(Somme(annule, QStringLiteral("ARS.MONTANT")),
                    OrdreEmisValide.arg(QStringLiteral("OAR"))) +
           QStringLiteral(
               " LEFT JOIN (SELECT RCI.IMPUTATION_ID, CAST(SUM(AV.MONTANT) AS DECIMAL(19,5)) AS A2"
               "  FROM FACTURES_EXT F"
               "  JOIN RECETTES_IMPUTATIONS RCI ON RCI.FACTURE_EXT_ID = F.FACTURE_EXT_ID"
               "  JOIN AVOIRS_EXT AV ON AV.RECETTE_IMPUTATION_ID = RCI.RECETTE_IMPUTATION_ID"
               "  JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = AV.ORDRE_ANNUL_RECETTE_ID"
               "  AND OAR.REJET_ID IS NULL"
               "  WHERE F.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
               "  GROUP BY RCI.IMPUTATION_ID) AV ON AV.IMPUTATION_ID = IMP.IMPUTATION_ID");
}

// A line that makes a section appear when no service of its type was read: no amount, no service total.
TLigneDonnee Section(const QString& type, const QString& code, const QString& libelle) {
    // The id -1 stands for no service and no account, so the lookups by service and account find
    // no sources for this line.
    TLigneDonnee ligne;
    ligne.TypeService = type;
    ligne.ServiceId = -1;
    ligne.CodeService = code;
    ligne.LibelleService = libelle;
    ligne.CompteId = -1;
    return ligne;
}

// Also true for an empty list, so a reading without any line still produces the three sections.
bool AucuneDuType(const QList<TLigneDonnee>& lignes, const QString& type) {
    return std::none_of(lignes.cbegin(), lignes.cend(),
                        [&type](const TLigneDonnee& ligne) { return ligne.TypeService == type; });
}

// The realisation difference split by sign into a plus-value and a minus-value.
void Repartir(const Montant& ecart, Montant& plusValue, Montant& moinsValue) {
    // A difference of -50 gives 0 and 50, one of 30 gives 30 and 0, and zero gives zero on both
    // sides.
    plusValue = ecart.estNegatif() ? Montant() : ecart;
    moinsValue = ecart.estNegatif() ? -ecart : Montant();
}

} // namespace

void TdmAssistProduits::TSources::Ajouter(const TSources& autre) {
    // Reimputes is indexed with the size of Recettes, so the two arrays must keep the same length
    // and the same order of kinds.
    for (std::size_t s = 0; s < Recettes.size(); ++s) {
        Recettes[s] += autre.Recettes[s];
        Reimputes[s] += autre.Reimputes[s];
    }
    for (std::size_t s = 0; s < Annulations.size(); ++s)
        Annulations[s] += autre.Annulations[s];
    RecettesExtourne += autre.RecettesExtourne;
    Extourne += autre.Extourne;
    Previsions += autre.Previsions;
}

// Absolute values apply to the accumulated sum of each kind, not to each imputation: 100 and -40
// of the same kind give 60, whereas in two kinds they give 140. What was re-imputed elsewhere is
// then deducted: 100 received with 30 re-imputed leaves 70.
Montant TdmAssistProduits::TSources::Brut() const {
    Montant brut;
    for (std::size_t s = 0; s < Recettes.size(); ++s)
        brut += Recettes[s].valeurAbsolue() - Reimputes[s];
    return brut;
}

// Cancellations count as positive whatever their stored sign: kinds of -40 and 25 give 65. Callers
// subtract the result from Brut.
Montant TdmAssistProduits::TSources::Annule() const {
    Montant annule;
    for (const Montant& annulation : Annulations)
        annule += annulation.valeurAbsolue();
    return annule;
}

TdmAssistProduits::TdmAssistProduits(QObject* owner) : TdmAssistChargesProduitsExe(owner) {
    // LignesEdition is the list that ExtraireServices clears and refills at each extraction.
    AlimenterPipeline(LignesEdition);
    ConstruireRapport();
}

TdmAssistProduits::~TdmAssistProduits() = default;

// The columns of ColonnesProduits follow the common ones, so LireSources reads them by position
// from ColonnesImputation. Changing their order or number means changing the indexes there.
QString TdmAssistProduits::SqlLecture() {
    return SqlImputations(QStringLiteral("RECETTES_BRUTES_EXTOURNE"), ColonnesProduits, JointuresProduits());
}

TdmAssistProduits::TSources TdmAssistProduits::LireSources(const QSqlQuery& requete, bool& mouvements) {
    const auto colonne = [&requete](int n) { return MontantColonne(requete, ColonnesImputation + n); };
    // Offsets 0, 5, 7 and 11 are the row counts of receipts, external invoices, memos and
    // cancellations. Rectifications and credit notes need none, as each hangs on a memo or an
    // invoice imputation already counted.
    mouvements = requete.value(ColonnesImputation).toInt() > 0 ||
                 requete.value(ColonnesImputation + 5).toInt() > 0 ||
                 requete.value(ColonnesImputation + 7).toInt() > 0 ||
                 requete.value(ColonnesImputation + 11).toInt() > 0;
    TSources sources;
    // The order is M0, M1, M2, M3, M4, which differs from the query's, where M4 comes before M2.
    // Reimputes follows it: only the first two kinds have a re-imputed amount.
    sources.Recettes = {colonne(1), colonne(3), colonne(8), colonne(9), colonne(6)};
    sources.Reimputes = {colonne(2), colonne(4), Montant(), Montant(), Montant()};
    sources.Annulations = {colonne(12), colonne(10), colonne(13)};
    return sources;
}

// ---- Extraction -------------------------------------------------------------------------------------------

void TdmAssistProduits::ExtractionDonnees() {
    // The order matters: the last two steps read the maps and lists that LireImputations fills.
    Extraire(QStringLiteral("4"), QStringLiteral("TdmAssistProduits.ExtractionDonnees"), [this] {
        LireImputations();
        ExtraireServices();
        ExtraireActivites();
    });
}

void TdmAssistProduits::LireImputations() {
    // The maps are added to row by row, so amounts left from an earlier extraction would be
    // counted again.
    m_sources.clear();
    m_previsions.clear();
    m_sourcesActivites.clear();
    const auto requete = OuvrirRequeteBudget(SqlLecture(), ParametresEtablissement());
    // Part 0 for the accounts with receipts, memos or cancellations and every account of the services of use
    // R, part 1 for every account of the services of use R.
    QList<QPair<TLigneDonnee, int>> lignes;
    QStringList activites;
    while (Suivant(*requete)) {
        const TImputationDeveloppement i = LireImputation(*requete);
        const bool recettes = i.Utilisation == QLatin1Char('R');
        bool mouvements = false;
        TSources sources = LireSources(*requete, mouvements);
        // The activities take the extourne of every imputation, the services that of the services of use R.
        sources.RecettesExtourne = i.BrutExtourne;
        sources.Extourne = i.BudgetiseExtourne;
        if (recettes)
            sources.Previsions = i.Budgetise;
        if (!i.Activite.isEmpty()) {
            // Must come before the extourne amounts are reset below, since the activity keeps them
            // for every imputation. The amounts are added even when the row does not by itself
            // list the activity.
            m_sourcesActivites[i.Activite].Ajouter(sources);
            if (mouvements || recettes || i.Extourne())
                activites << i.Activite;
        }
        if (!recettes) {
            sources.RecettesExtourne = {};
            sources.Extourne = {};
        } else {
            // Assigned, not added: several rows of one service leave a single value, the last one
            // read. The services' totals use these credits, while the activities add up Budgetise.
            m_previsions[i.Ligne.ServiceId] = i.Credits;
        }
        // Imputations that share a service and an account are merged under one key.
        m_sources[TCle(i.Ligne.ServiceId, i.Ligne.CompteId)].Ajouter(sources);
        // Several imputations of one account add the same line several times. The amounts are
        // looked up later by service and account, so a line still present twice after the sort
        // would count the whole amount twice.
        if (i.CompteEtab && (mouvements || recettes))
            lignes << qMakePair(LignePartie(i.Ligne, 0), i.OrdreService);
        // The second line has the same key as the first; its part number decides which amounts it
        // shows.
        if (i.CompteEtab && recettes)
            lignes << qMakePair(LignePartie(i.Ligne, 1), i.OrdreService);
    }

    // Every section appears, the sections without a service through a line of their own.
    LignesDonnees = TrierLignesDonnees(lignes);
    // The general services come first in the report, so their placeholder goes to the front of the
    // sorted list.
    if (AucuneDuType(LignesDonnees, QStringLiteral("G")))
        LignesDonnees.prepend(Section(QStringLiteral("G"), QStringLiteral("Gx"), QStringLiteral("ggggg")));
    if (AucuneDuType(LignesDonnees, QStringLiteral("Z")))
        LignesDonnees.append(Section(QStringLiteral("Z"), QStringLiteral("Zx"), QStringLiteral("zzzzz")));
    // Comes after the test on "Z" because the line is inserted before the first "Z" line, which by
    // now is sure to exist. A list holding only "G" lines ends up as G, S, Z.
    if (AucuneDuType(LignesDonnees, QStringLiteral("S"))) {
        const auto capital =
            std::find_if(LignesDonnees.cbegin(), LignesDonnees.cend(),
                         [](const TLigneDonnee& l) { return l.TypeService == QLatin1String("Z"); });
        LignesDonnees.insert(capital - LignesDonnees.cbegin(),
                             Section(QStringLiteral("S"), QStringLiteral("Sx"), QStringLiteral("ssss")));
    }
    // `activites` receives a code once for each qualifying imputation. ExtraireActivites adds
    // every entry of LignesAct in full, so a code must remain here only once.
    LignesAct.clear();
    for (const QString& code : TrierCodes(activites))
        LignesAct << TLigneProduitAct{code};
}

void TdmAssistProduits::ExtraireServices() {
    LignesDev.clear();
    LignesEdition.clear();
    m_totaux = {};
    // The walk calls back for each line, at the end of a service and at the end of a service type,
    // which puts the totals into LignesDev right after the lines they close.
    ParcourirLignesDonnees(
        LignesDonnees,
        [this](const TLigneDonnee& donnee) {
            auto ligne = LigneDeveloppement<TDevProduits>(donnee);
            // A key without sources, such as that of a section placeholder, yields default
            // amounts.
            const TSources sources = m_sources.value(TCle(donnee.ServiceId, donnee.CompteId));
            TDevProduits& service = m_totaux.Service;
            // Each part fills its own columns and adds only those to the service, so an account
            // present in both parts is not counted twice. Receipts of 1000 with 150 cancelled give
            // a net of 850 in the first part.
            if (!donnee.PartieExtourne()) {
                ligne.CDORC = sources.Brut();
                ligne.CDARC = sources.Annule();
                ligne.CDNET = ligne.CDORC - ligne.CDARC;
                Cumuler(service.CDORC, ligne.CDORC);
                Cumuler(service.CDARC, ligne.CDARC);
                Cumuler(service.CDNET, ligne.CDNET);
            } else {
                ligne.CDORCEXT = sources.RecettesExtourne.valeurAbsolue();
                ligne.CDREXT = sources.Extourne;
                Cumuler(service.CDORCEXT, ligne.CDORCEXT);
                Cumuler(service.CDREXT, ligne.CDREXT);
            }
            LignesDev << TLigneGenre<TDevProduits>{QStringLiteral("LIGDEP"), ligne};
            LignesEdition << ligne;
            // CloreService takes the identity of the service from this line, as its callback
            // receives no argument.
            m_derniereLigne = ligne;
        },
        [this] { CloreService(); },
        [this](const QString& type) {
            // The result is optional: a type for which CloreSection returns nothing gets no total
            // line.
            if (const auto section = m_totaux.CloreSection(type))
                LignesDev << TLigneGenre<TDevProduits>{QStringLiteral("TOTSEC"), *section};
        });
    // Added after the walk, once every service has been closed into the totals.
    LignesDev << TLigneGenre<TDevProduits>{
        QStringLiteral("TOTGEN"),
        m_totaux.LigneGenerale(QStringLiteral("TOT"), QStringLiteral("TOTAUX GENERAUX DES RECETTES"))};
}

// The service's total keeps the realisation differences with their sign, and they reach the section and
// general totals with the other amounts.
void TdmAssistProduits::CloreService() {
    // A reference to the running total, so the amounts set below are already in it when
    // LigneService and CloreService use it.
    TDevProduits& t = m_totaux.Service;
    // A service without recorded credits, such as one whose use is not R, gets a default amount.
    t.CDBUD = m_previsions.value(m_derniereLigne.CHAPITRE_ID);
    // The opposite of CDMVALEXT below: 300 budgeted against 200 received gives 100 here and -100
    // there.
    t.CDNEMPEXT = t.CDREXT - t.CDORCEXT;
    // Keeps its sign, unlike the activities, which split it into two columns: 1000 received, 150
    // cancelled and 900 budgeted give -50.
    t.CDMVAL = t.CDORC - t.CDARC - t.CDBUD;
    t.CDMVALEXT = t.CDORCEXT - t.CDREXT;
    // The line is built before the service is closed, while its own totals are still at hand.
    LignesDev << TLigneGenre<TDevProduits>{QStringLiteral("TOTCHAP"), m_totaux.LigneService(m_derniereLigne)};
    m_totaux.CloreService();
}

void TdmAssistProduits::ExtraireActivites() {
    LignesDevAct.clear();
    m_totalActivites = {};
    for (const TLigneProduitAct& activite : LignesAct) {
        // Lets the interface respond during the loop. Whatever runs from here must not change
        // LignesAct or the totals being built.
        QCoreApplication::processEvents();
        const TSources sources = m_sourcesActivites.value(activite.CodeActivite);
        TDevProduitsAct ligne;
        ligne.CODE_ACT = activite.CodeActivite;
        ligne.CDORC = sources.Brut();
        ligne.CDORCEXT = sources.RecettesExtourne.valeurAbsolue();
        ligne.CDARC = sources.Annule();
        ligne.CDREXT = sources.Extourne;
        ligne.CDNET = ligne.CDORC - ligne.CDARC;
        // The sum of Budgetise over the activity's imputations on services of use R; the other
        // imputations bring no forecast.
        ligne.CDBUD = sources.Previsions;
        ligne.CDNEMPEXT = ligne.CDREXT - ligne.CDORCEXT;
        // Here the difference is split by sign: a net of 850 against 900 budgeted gives no
        // plus-value and a minus-value of 50.
        Repartir(ligne.CDNET - ligne.CDBUD, ligne.CDPVAL, ligne.CDMVAL);
        Repartir(ligne.CDORCEXT - ligne.CDREXT, ligne.CDPVALEXT, ligne.CDMVALEXT);
        LignesDevAct << TLigneGenre<TDevProduitsAct>{QStringLiteral("LIGDEP"), ligne};
        CumulerMontants(m_totalActivites, ligne);
    }
    // A copy takes the code, so the running total itself holds amounts only.
    TDevProduitsAct total = m_totalActivites;
    total.CODE_ACT = QStringLiteral("TOT");
    LignesDevAct << TLigneGenre<TDevProduitsAct>{QStringLiteral("TOTGEN"), total};
}

// Gives one amount from a service's total line: 1 for CDNEMPEXT, 2 and 3 for the two realisation
// columns, 4 and 5 for those of the extourne. It needs ExtraireServices to have run; an unknown
// service or another number returns a default amount, with no error.
Montant TdmAssistProduits::MontantTotal(int serviceId, int quoi) const {
    for (auto it = LignesDev.crbegin(); it != LignesDev.crend(); ++it) {
        // Detail lines carry the same service id as its total, so the kind of line has to be
        // tested as well.
        if (it->Genre != QLatin1String("TOTCHAP") || it->Ligne.CHAPITRE_ID != serviceId)
            continue;
        switch (quoi) {
        case 1:
            return it->Ligne.CDNEMPEXT;
        case 2:
            return it->Ligne.CDPVAL;
        case 3:
            return it->Ligne.CDMVAL;
        case 4:
            return it->Ligne.CDPVALEXT;
        case 5:
            return it->Ligne.CDMVALEXT;
        default:
            return {};
        }
    }
    return {};
}

// ---- Printing ---------------------------------------------------------------------------------------------

void TdmAssistProduits::ImprimerPiece4(bool imprimer) {
    // Hands the shared printing routine the piece's number, its names and two export steps as
    // callbacks. The number of lines is passed as a function because LignesEdition is refilled by
    // the extraction; a plain number would be fixed before the routine starts.
    ImprimerPiece({QStringLiteral("4"), QStringLiteral("TdmAssistProduits.ImprimerPiece4"),
                   QStringLiteral("ActionDevProduits"),
                   [this] {
                       // Each file is created before it is filled, the services' export first and
                       // then FVZAC31.
                       CreerFVZAC3_DBF();
                       RemplirFVZAC3_DBF();
                       CreerFVZAC31_DBF();
                       RemplirFVZAC31_DBF();
                   },
                   [this] {
                       CreerFRDPRxxx_DBF();
                       RemplirFRDPRxxx_DBF();
                   }},
                  imprimer, [this] { return static_cast<int>(LignesEdition.size()); });
}
