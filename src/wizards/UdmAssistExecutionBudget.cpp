/*
 * Computes the execution of the budget by service and the financing table, prints them and exports
 * both to DBF files. ImprimerPiece5 drives it: the extraction reads all budget amounts once into
 * m_budget, derives Services, CAF and LignesFinancement from them, then builds the export rows
 * with their totals. The report is previewed next, and the files are written only after that, on
 * conditions. The steps share their results through members, so their order matters. The two
 * exports also share TabdBase, so one file is filled and saved before the other is created.
 */
#include "UdmAssistExecutionBudget.h"

#include "ChampsRequete.h"
#include "UGlobals.h"
#include "UdmTavoModIBSql.h"

#include <QFileInfo>

#include <algorithm>

using namespace CalculsSql;

namespace {

const QString LibelleIAF = QStringLiteral("Insuffisance d'autofinancement");
const QString LibelleCAF = QStringLiteral("Capacité d'autofinancement");
const QString LibelleImmobilisations = QStringLiteral("Immobilisations (C20 à 23)");
const QString LibelleApports = QStringLiteral("Apports (C102, C103)");
const QString LibelleParticipations =
    QStringLiteral("Participations et autres immobilisations financières (C26 à 27) sauf 275");
const QString LibelleSubventions = QStringLiteral("Subventions (C13)");
const QString LibelleAlienations = QStringLiteral("Aliénation ou cessions immobilières (C775)");
const QString LibelleRemboursements = QStringLiteral("Remboursements des dettes financières (C16)");
const QString LibelleAugmentations = QStringLiteral("Augmentation des dettes financières (C16)");
const QString LibelleDepotsVerses = QStringLiteral("Dépôts et cautionnement versés (C275)");
const QString LibelleDepotsRembourses = QStringLiteral("Dépôts et cautionnement remboursés (C275)");

// The accounts of the financing table, by authorisation code; subsidies leave out their share carried
// to the result (139).
struct TAutorisationFinancement {
    // The code selects accounts of the chart in LireBudget and is the key under which
    // CalculerFinancement finds them again.
    const char* Code;
    // Chooses which amounts of an account count: receipts less cancellations when true,
    // liquidations less repayments when false.
    bool Recettes;
    // Prefix of the account numbers to leave out; empty leaves out none.
    const char* Exclusion;
};
const TAutorisationFinancement Autorisations[] = {{"IMMO2", false, ""},
                                                  {"PAIMF", false, ""},
                                                  {"APPOR", true, ""},
                                                  {"SUBV", true, "139"},
                                                  {"ALCIM", true, ""}};

// The employment when the amount is positive, the resource (its opposite) otherwise.
TFinancement LigneSelonSigne(const Montant& x, const QString& emploi, const QString& ressource) {
    // The amount is never negative in either column: 120 gives 120 as employment and nothing as
    // resource, -50 gives nothing and 50. Both labels are kept whichever side is filled.
    return {x.estNegatif() ? Montant() : x, x.estNegatif() ? -x : Montant(), emploi, ressource};
}

QString Detail(const QString& fichier) {
    return QStringLiteral(" Fichier ") + fichier + QStringLiteral(" : ");
}

} // namespace

// Gives the report a field of the row by name. Names are matched exactly, and an unknown one gives
// an invalid QVariant, with no error. Ordre serves only for sorting and has no name here.
QVariant TBudget::Champ(const QString& nom) const {
    if (nom == QLatin1String("SECTION"))
        return Section;
    if (nom == QLatin1String("TYPE_SERVICE"))
        return TypeService;
    if (nom == QLatin1String("CODE"))
        return Code;
    if (nom == QLatin1String("LIBELLE"))
        return Libelle;
    if (nom == QLatin1String("DEPENSES"))
        return QVariant::fromValue(DepensesNettes);
    if (nom == QLatin1String("RECETTES"))
        return QVariant::fromValue(RecettesNettes);
    return {};
}

// Services is still empty at this point; ImprimerPiece5 sets the record count once the rows are
// read.
TdmAssistExecutionBudget::TdmAssistExecutionBudget(QObject* owner) : TdmAssistChargesProduitsExe(owner) {
    AlimenterPipeline(Services);
    ConstruireRapport();
}

TdmAssistExecutionBudget::~TdmAssistExecutionBudget() = default;

// ---- Extraction -----------------------------------------------------------------------------------------

void TdmAssistExecutionBudget::ExtractionDonnees() {
    // The order is required: LireBudget fills m_budget and m_numerosFinancement, CalculerExecution
    // takes CAF from m_budget, CalculerFinancement uses that CAF for its first line, and the
    // export rows are built from the finished results of both.
    Extraire(QStringLiteral("5"), QStringLiteral("TdmAssistExecutionBudget.ExtractionDonnees"), [this] {
        LireBudget();
        CalculerExecution();
        CalculerFinancement();
        ConstruireLignesFichiers();
    });
}

void TdmAssistExecutionBudget::CalculerExecution() {
    Services.clear();
    // A service as read, before the services of one code are merged into a single row; Id and
    // Utilisation are needed only for that merge.
    struct TService {
        int Id;
        QString Utilisation;
        TBudget Ligne;
    };
    QList<TService> lus;
    const auto requete = OuvrirRequeteBudget(
        QStringLiteral("SELECT SR.TYPE_SERVICE, SR.ORDRE, SR.CODE, S.UTILISATION, S.SERVICE_ID, SR.LIBELLE"
                       " FROM SERVICES_REFERENCES SR"
                       " JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
                       " WHERE SR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " ORDER BY SR.TYPE_SERVICE, SR.ORDRE, SR.CODE"),
        ParametresEtablissement());
    while (Suivant(*requete)) {
        TService s;
        s.Ligne.TypeService = requete->value(0).toString().trimmed();
        s.Ligne.Ordre = requete->value(1).toInt();
        s.Ligne.Code = requete->value(2).toString().trimmed();
        s.Utilisation = DroiteSansBlancs(requete->value(3).toString());
        s.Id = requete->value(4).toInt();
        s.Ligne.Libelle = requete->value(5).toString().trimmed();
        // "A" is the section exported as the first section. It sorts before "Z", so its rows and
        // totals come ahead of the others.
        s.Ligne.Section =
            ServiceDeFonctionnement(s.Ligne.TypeService) ? QStringLiteral("A") : QStringLiteral("Z");
        lus << s;
    }
    const QHash<QString, TMontantsBudget>& montants = m_budget.ParService;
    for (const TService& s : lus) {
        // The amounts are keyed by the service's id written as text. A service without amounts
        // gets a default entry and still has its row, at zero.
        const TMontantsBudget m = montants.value(QString::number(s.Id));
        const bool recettes = s.Utilisation == QLatin1String("R");
        // For a receipt service, 1000 of receipts with 50 cancelled and 200 reversed gives 750. An
        // expense service does the same with its liquidations, repayments and reversed payment
        // orders.
        const Montant net = recettes ? m.Recettes - m.Annulations - m.RecettesExtournees
                                     : m.Liquidations - m.Reversements - m.MandatsExtournes;
        // The expense and the receipt service of one reference service share its row; two services of
        // one code and use add up.
        auto ligne = std::find_if(Services.begin(), Services.end(),
                                  [&s](const TBudget& b) { return b.Code == s.Ligne.Code; });
        // Rows are matched on Code alone, so the first service read for a code sets the row's
        // type, section, order and label; later ones only add their amounts.
        if (ligne == Services.end()) {
            Services << s.Ligne;
            // Adding to the list can move its storage and make the old iterator invalid, so it is
            // taken again on the new last row.
            ligne = Services.end() - 1;
        }
        if (s.Utilisation == QLatin1String("D"))
            ligne->DepensesNettes += net;
        else
            ligne->RecettesNettes += net;
    }
    // ConstruireLignesFichiers finds the end of a type or section by comparing neighbouring rows,
    // so each section, and each type within it, must be contiguous. Sorting by section first
    // guarantees this, which the query's order alone does not.
    std::stable_sort(Services.begin(), Services.end(), [](const TBudget& a, const TBudget& b) {
        if (a.Section != b.Section)
            return a.Section < b.Section;
        if (a.TypeService != b.TypeService)
            return a.TypeService < b.TypeService;
        if (a.Ordre != b.Ordre)
            return a.Ordre < b.Ordre;
        return a.Code < b.Code;
    });
    CAF = m_budget.CAF;
}

// The accounts of each authorisation of the financing table, then every amount of the execution and of
// the table in one walk of the budget: each service as a filter of that one service gives it, each
// account number with the reversal control, and the self-financing capacity.
void TdmAssistExecutionBudget::LireBudget() {
    // The lists below are appended to, so without this a second extraction would count each
    // account twice.
    m_numerosFinancement.clear();
    QStringList tous;
    for (const TAutorisationFinancement& a : Autorisations) {
        const QString code = QString::fromLatin1(a.Code);
        const QString exclusion = QString::fromLatin1(a.Exclusion);
        for (const QString& numero : SelectNumerosComptesPlan(0, code)) {
            const QString n = DroiteSansBlancs(numero);
            // With the exclusion "139", account 1391 is dropped and 1311 kept. Any text starts
            // with an empty one, so without the isEmpty test an empty exclusion would drop every
            // account.
            if (!exclusion.isEmpty() && n.startsWith(exclusion))
                continue;
            m_numerosFinancement[code] << n;
            tous << n;
        }
    }
    // An account listed under two codes is asked for once, but stays in both lists of
    // m_numerosFinancement and counts in both amounts.
    tous.removeDuplicates();
    m_budget = MontantsExecutionBudget(tous);
}

// Builds the six lines of the table in two ways: four amounts come from the budget by account
// number, while the financial debts and the deposits come from the balance of their movements. The
// first line comes from CAF, which CalculerExecution must have set.
void TdmAssistExecutionBudget::CalculerFinancement() {
    const QHash<QString, QStringList>& numeros = m_numerosFinancement;
    const QHash<QString, TMontantsBudget>& parNumero = m_budget.ParNumero;
    // Sums the accounts that LireBudget kept for one code. The code must be in Autorisations,
    // because the result of the search is dereferenced without a test for the end.
    const auto montant = [&](const char* code) {
        const bool recettes =
            std::find_if(std::begin(Autorisations), std::end(Autorisations), [code](const auto& a) {
                // The codes are C strings, so their text is compared; `==` would compare
                // addresses.
                return qstrcmp(a.Code, code) == 0;
            })->Recettes;
        Montant total;
        for (const QString& n : numeros.value(QString::fromLatin1(code))) {
            const TMontantsBudget m = parNumero.value(n);
            // Only cancellations or repayments come off here; the reversed amounts that
            // CalculerExecution also deducts are not subtracted. An account absent from the budget
            // adds zero.
            total += recettes ? m.Recettes - m.Annulations : m.Liquidations - m.Reversements;
        }
        return total;
    };
    // Debit less credit of an authorisation's movements, leaving out the origins BE and VZ. With
    // 300 of debit and 500 of credit it gives -200, which LigneSelonSigne turns into a resource of
    // 200; for DETFI that is an increase of the debts.
    const auto solde = [this](const QString& autorisation) {
        Montant debit;
        Montant credit;
        SommerMouvements(debit, credit, TSelectionMouvements::Autorisation, autorisation,
                         TFiltreOrigine::Hors(QStringLiteral("BE"), QStringLiteral("VZ")));
        return debit - credit;
    };
    // Employments on the left, resources on the right. A negative CAF of -80 becomes an employment
    // of 80, so that both columns add up without signs. Disposals have no employment beside them,
    // hence the empty label.
    LignesFinancement = {
        {CAF.estNegatif() ? -CAF : Montant(), CAF.estNegatif() ? Montant() : CAF, LibelleIAF, LibelleCAF},
        {montant("IMMO2"), montant("APPOR"), LibelleImmobilisations, LibelleApports},
        {montant("PAIMF"), montant("SUBV"), LibelleParticipations, LibelleSubventions},
        {Montant(), montant("ALCIM"), QString(), LibelleAlienations},
        LigneSelonSigne(solde(QStringLiteral("DETFI")), LibelleRemboursements, LibelleAugmentations),
        LigneSelonSigne(solde(QStringLiteral("DEPCT")), LibelleDepotsVerses, LibelleDepotsRembourses),
    };
}

// ---- Totals ---------------------------------------------------------------------------------------------

namespace {

// Adds the two amounts of the rows that pass the filter. The other fields of the result stay at
// their defaults, so the caller names the total; with no matching row both amounts are zero.
template <class TFiltre> TBudget Somme(const QList<TBudget>& lignes, TFiltre filtre) {
    TBudget total;
    for (const TBudget& l : lignes)
        if (filtre(l)) {
            total.DepensesNettes += l.DepensesNettes;
            total.RecettesNettes += l.RecettesNettes;
        }
    return total;
}

} // namespace

TBudget TdmAssistExecutionBudget::TotalSection(const QString& section) const {
    return Somme(Services, [&section](const TBudget& l) { return l.Section == section; });
}

// The section is tested as well as the type, so the total covers exactly the run of rows that
// ConstruireLignesFichiers has just closed.
TBudget TdmAssistExecutionBudget::TotalType(const QString& section, const QString& type) const {
    return Somme(Services, [&](const TBudget& l) { return l.Section == section && l.TypeService == type; });
}

TBudget TdmAssistExecutionBudget::TotalGeneral() const {
    return Somme(Services, [](const TBudget&) { return true; });
}

// Reads LignesFinancement and not LignesFinancementDBF, so the total rows added for the export are
// never summed themselves.
Montant TdmAssistExecutionBudget::TotalEmplois() const {
    Montant total;
    for (const TFinancement& l : LignesFinancement)
        total += l.MontantEmploi;
    return total;
}

Montant TdmAssistExecutionBudget::TotalRessources() const {
    Montant total;
    for (const TFinancement& l : LignesFinancement)
        total += l.MontantRessource;
    return total;
}

// The exports follow the report: the services of each type, the totals of the general and of the special
// services, the first section's total, its result and capacity, the capital services, the general total;
// then the financing table, its totals and what it gives to (or takes from) the working capital.
void TdmAssistExecutionBudget::ConstruireLignesFichiers() {
    LignesExecution.clear();
    const bool annexe = BudgetAnnexe();
    // Takes the row by value, so it labels a copy; passing {} gives a row with no amounts yet.
    const auto total = [](TBudget t, const QString& code, const QString& libelle) {
        t.Code = code;
        t.Libelle = libelle;
        return t;
    };
    for (qsizetype i = 0; i < Services.size(); ++i) {
        const TBudget& ligne = Services.at(i);
        LignesExecution << ligne;
        // The test for the last row comes first because at(i + 1) would be out of range there. If
        // section A held types G, G, S, the output would be two G rows, TSG, the S row, TSS, then
        // T1S, RES and CAF; an annex budget would skip the three totals.
        const bool finType = i + 1 == Services.size() ||
                             Services.at(i + 1).TypeService != ligne.TypeService ||
                             Services.at(i + 1).Section != ligne.Section;
        const bool finSection = i + 1 == Services.size() || Services.at(i + 1).Section != ligne.Section;
        if (finType && !annexe && ligne.TypeService == QLatin1String("G"))
            LignesExecution << total(TotalType(ligne.Section, ligne.TypeService), QStringLiteral("TSG"),
                                     QStringLiteral("TOTAL DES SERVICES GENERAUX"));
        if (finType && !annexe && ligne.TypeService == QLatin1String("S"))
            LignesExecution << total(TotalType(ligne.Section, ligne.TypeService), QStringLiteral("TSS"),
                                     QStringLiteral("TOTAL DES SERVICES SPECIAUX"));
        // Runs once, after the last row of section A. Without any service in that section, neither
        // the result nor the capacity is exported.
        if (finSection && ligne.Section == QLatin1String("A")) {
            const TBudget section = TotalSection(ligne.Section);
            if (!annexe)
                LignesExecution << total(section, QStringLiteral("T1S"),
                                         QStringLiteral("TOTAL DE LA 1ERE SECTION"));
            TBudget resultat = total({}, QStringLiteral("RES"), QStringLiteral("RESULTAT"));
            // The result goes in the receipts column with its sign: receipts of 900 against
            // expenses of 1000 give -100.
            resultat.RecettesNettes = section.RecettesNettes - section.DepensesNettes;
            LignesExecution << resultat;
            TBudget caf = total({}, QStringLiteral("CAF"),
                                CAF.estNegatif() ? QStringLiteral("IAF") : QStringLiteral("CAF"));
            // The code stays "CAF" and only the label changes to "IAF". The amount keeps its sign
            // here, unlike in the financing table, where a shortfall becomes a positive
            // employment.
            caf.RecettesNettes = CAF;
            LignesExecution << caf;
        }
    }
    LignesExecution << total(TotalGeneral(), QStringLiteral("TEB"),
                             QStringLiteral("TOTAL EXECUTION BUDGETAIRE"));

    // Works on a copy, so the lines the report prints do not gain the two closing rows.
    LignesFinancementDBF = LignesFinancement;
    const Montant emplois = TotalEmplois();
    const Montant ressources = TotalRessources();
    LignesFinancementDBF << TFinancement{emplois, ressources, QStringLiteral("Total des emplois"),
                                         QStringLiteral("Total des ressources")};
    // The difference goes on the side that balances the table. Employments of 700 and resources of
    // 1000 give 300 as a contribution to the working capital; the reverse gives 300 as a
    // withdrawal. When they are equal both amounts are zero.
    const bool apport = ressources > emplois;
    LignesFinancementDBF << TFinancement{apport ? ressources - emplois : Montant(),
                                         apport ? Montant() : emplois - ressources,
                                         QStringLiteral("Apports au fonds de roulement"),
                                         QStringLiteral("Prélèvements sur le fonds de roulement")};
}

// ---- Printing -------------------------------------------------------------------------------------------

void TdmAssistExecutionBudget::ImprimerPiece5(bool pasDImpression) {
    // The extraction runs even when nothing is to be printed, so the caller can use the computed
    // rows; pasDImpression skips the preview and the files.
    ExtractionDonnees();
    ppJITPipeline.RecordCount = static_cast<int>(Services.size());
    LierPipeline();
    if (pasDImpression)
        return;
    Previsualiser();
    // The files need both Imprime and a transfer path that is not blank. Imprime is tested after
    // the preview, not before.
    if (Imprime && !CheminTransfert.trimmed().isEmpty()) {
        // Each file is created, then filled, before the next one: both creations assign TabdBase,
        // and each filling writes to whatever table it then holds.
        CreerFichierExecution();
        RemplirFichierExecution();
        CreerFichierFinancement();
        RemplirFichierFinancement();
    }
}

// ---- The exports ----------------------------------------------------------------------------------------

void TdmAssistExecutionBudget::CreerFichierExecution() {
    const QString chemin = CheminExport(QStringLiteral("VZ_Execution_Budget"));
    EcrireDbf(Detail(QFileInfo(chemin).fileName()),
              QStringLiteral("TdmAssistExecutionBudget.CreerFichierExecution"), [this, &chemin] {
                  TStructureDbf structure;
                  structure.AjouterCaractere(QStringLiteral("CDSERV"), 6);
                  structure.AjouterCaractere(QStringLiteral("CDLIB"), 40);
                  CreerChampNumDBF(structure, QStringLiteral("CDMONTD"), 3, 19);
                  CreerChampNumDBF(structure, QStringLiteral("CDMONTR"), 3, 19);
                  TabdBase = TTableDbf::Creer(chemin, structure);
              });
}

void TdmAssistExecutionBudget::RemplirFichierExecution() {
    // TabdBase must already hold the table made by CreerFichierExecution, since even the file name
    // for the detail text is read from it.
    EcrireDbf(Detail(QFileInfo(TabdBase->Chemin()).fileName()),
              QStringLiteral("TdmAssistExecutionBudget.RemplirFichierExecution"), [this] {
                  for (const TBudget& ligne : LignesExecution) {
                      TEnregistrementDbf& e = TabdBase->Ajouter();
                      e.Fixer(QStringLiteral("CDSERV"), ligne.Code);
                      e.Fixer(QStringLiteral("CDLIB"), ligne.Libelle);
                      e.Fixer(QStringLiteral("CDMONTD"), ligne.DepensesNettes);
                      e.Fixer(QStringLiteral("CDMONTR"), ligne.RecettesNettes);
                  }
                  // Saved once, after the last row has been added.
                  TabdBase->Enregistrer();
              });
}

void TdmAssistExecutionBudget::CreerFichierFinancement() {
    const QString chemin = CheminExport(QStringLiteral("VZ_Budget_Financement"));
    EcrireDbf(Detail(QFileInfo(chemin).fileName()),
              QStringLiteral("TdmAssistExecutionBudget.CreerFichierFinancement"), [this, &chemin] {
                  TStructureDbf structure;
                  // The longest label, LibelleParticipations, has 72 characters, so it fits in 75;
                  // a longer label would need a wider field.
                  structure.AjouterCaractere(QStringLiteral("CDLIBEMP"), 75);
                  CreerChampNumDBF(structure, QStringLiteral("CDMNTEMP"), 3, 19);
                  structure.AjouterCaractere(QStringLiteral("CDLIBRES"), 75);
                  CreerChampNumDBF(structure, QStringLiteral("CDMNTRES"), 3, 19);
                  TabdBase = TTableDbf::Creer(chemin, structure);
              });
}

// Needs the table that CreerFichierFinancement has just put in TabdBase. It writes eight rows: the
// six financing lines, their totals and the effect on the working capital.
void TdmAssistExecutionBudget::RemplirFichierFinancement() {
    EcrireDbf(Detail(QFileInfo(TabdBase->Chemin()).fileName()),
              QStringLiteral("TdmAssistExecutionBudget.RemplirFichierFinancement"), [this] {
                  for (const TFinancement& ligne : LignesFinancementDBF) {
                      TEnregistrementDbf& e = TabdBase->Ajouter();
                      e.Fixer(QStringLiteral("CDLIBEMP"), ligne.LibelleEmploi);
                      e.Fixer(QStringLiteral("CDMNTEMP"), ligne.MontantEmploi);
                      e.Fixer(QStringLiteral("CDLIBRES"), ligne.LibelleRessource);
                      e.Fixer(QStringLiteral("CDMNTRES"), ligne.MontantRessource);
                  }
                  TabdBase->Enregistrer();
              });
}
