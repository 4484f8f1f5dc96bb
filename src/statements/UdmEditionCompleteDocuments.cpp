// The documents of the complete edition, in its fixed order: how each module prepares its report without
// preview and without marking.

#include "UdmEditionComplete.h"

#include "AnnulationSurEchec.h"
#include "GestionMessages.h"
#include "UGlobals.h"
#include "UdmAssistBalanceValGen.h"
#include "UdmAssistBalanceValIna.h"
#include "UdmAssistCharges.h"
#include "UdmAssistExecutionBudget.h"
#include "UdmAssistProduits.h"
#include "UdmBilan.h"
#include "UdmBordereauGene.h"
#include "UdmCompteResultat.h"
#include "UdmConcordance.h"
#include "UdmDevCCPTresorEtFarpi.h"
#include "UdmElemAnalyseFinanciere.h"
#include "UdmEtatConso.h"
#include "UdmEtatDevSoldeCompte.h"
#include "UdmEtatDevSoldeCompteTitre.h"
#include "UdmFeuilletSignatures.h"
#include "UdmInventaireAppro.h"
#include "UdmMain.h"
#include "UdmPVCaisse.h"
#include "UdmPVRemiseService.h"
#include "UdmRapportChefEtablis.h"
#include "UdmTableauProvisions.h"
#include "UdmVarStockEnCours.h"

#include <QDate>

namespace {

constexpr int MessagePasDeBalance = 748; // "Pas de balance disponible : aucun compte n'a travaillé."

// The module's own report as the section.
template <class T> TSectionEdition Section(std::unique_ptr<T> module) {
    TSectionEdition section;
    // The address is taken before the module is moved. It stays valid afterwards, since moving the
    // unique_ptr transfers ownership and leaves the module itself in place.
    section.Rapport = &module->pprDocument;
    section.Module = std::move(module);
    return section;
}

// A document whose preparation adds nothing: its module goes, nothing is printed or marked.
template <class T> TSectionEdition SansSection(std::unique_ptr<T> module) {
    TSectionEdition section;
    // Rapport stays null, which is the signal on which Preparer deselects the document. The module
    // is destroyed with the section when Preparer goes on to the next document.
    section.Module = std::move(module);
    return section;
}

TSectionEdition Bordereau(TContexteEdition& contexte) {
    auto module = std::make_unique<TdmBordereauGene>();
    module->Initialiser(contexte.Choix.Destinataire, true);
    return Section(std::move(module));
}

TSectionEdition BalanceValGen(TContexteEdition&) {
    auto module = std::make_unique<TdmAssistBalanceValGen>();
    module->ImprimerPiece2(1);
    // The count is read after ImprimerPiece2 has prepared the piece. With 0 account lines the user
    // gets the message and the edition goes on with the other documents; with 1 or more the report
    // becomes a section.
    if (module->NombreLignesComptes() == 0) {
        dmMain->GetMessage(MessagePasDeBalance);
        return SansSection(std::move(module));
    }
    return Section(std::move(module));
}

TSectionEdition Charges(TContexteEdition&) {
    auto module = std::make_unique<TdmAssistCharges>();
    module->ImprimerPiece3(false);
    return Section(std::move(module));
}

TSectionEdition Produits(TContexteEdition&) {
    auto module = std::make_unique<TdmAssistProduits>();
    module->ImprimerPiece4(false);
    return Section(std::move(module));
}

TSectionEdition ExecutionBudget(TContexteEdition&) {
    auto module = std::make_unique<TdmAssistExecutionBudget>();
    // The flag differs between these preparations: true here and for piece 8, false for pieces 3
    // and 4. Check the module before copying a call from one to another.
    module->ImprimerPiece5(true);
    return Section(std::move(module));
}

// The income statement and the balance sheet report their failures themselves; the section goes on as far
// as it was prepared.
TSectionEdition CompteResultat(TContexteEdition& contexte) {
    auto module = std::make_unique<TdmCompteResultat>();
    // The figures go into the shared context, not into the module, because Suivre needs them after
    // the print to copy them to the next year. The context belongs to the running edition, so the
    // pointer stays valid during the preparation.
    module->Initialiser(false, &contexte.Resultats);
    return Section(std::move(module));
}

TSectionEdition Bilan(TContexteEdition&) {
    auto module = std::make_unique<TdmBilan>();
    module->Initialiser(false);
    return Section(std::move(module));
}

TSectionEdition BalanceValIna(TContexteEdition&) {
    auto module = std::make_unique<TdmAssistBalanceValIna>();
    module->ImprimerPiece8(true);
    return Section(std::move(module));
}

TSectionEdition Couverture(bool chefEtablissement) {
    auto module = std::make_unique<TdmRapportChefEtablis>();
    // Documents 9 and 9BIS share this module and differ only by this flag, which is set before
    // Initialiser prepares the report.
    module->ChefEtablissement = chefEtablissement;
    module->Initialiser(false);
    return Section(std::move(module));
}

TSectionEdition InventaireAppro(TContexteEdition&) {
    auto module = std::make_unique<TdmInventaireAPPRO>();
    module->Imprimer(true);
    module->pprDocumentBeforePrint();
    return Section(std::move(module));
}

// The variations entered by hand stand where the computed ones do not balance; nothing is stored.
TSectionEdition VariationStocks(TContexteEdition&) {
    TdmCalculVariation calcul;
    std::unique_ptr<TTableVariations> table;
    TListeReportC6 liste;
    // When the computed variations succeed, liste goes to the report as it is. Otherwise the table
    // is checked against the entered variations and carried into liste. The result of that check
    // is not used here: figures that do not balance are printed all the same, and ControlerPiece
    // has already shown the warning in the list.
    if (!calcul.CalculerVariations(table, liste) && table) {
        calcul.ControlerVariationsSaisies(*table);
        TdmVarStockEnCours::ReporterVariations(*table, liste);
    }
    auto module = std::make_unique<TdmVarStockEnCours>();
    module->Initialiser(false, liste);
    return Section(std::move(module));
}

TSectionEdition Provisions(TContexteEdition&) {
    auto module = std::make_unique<TdmTableauProvisions>();
    module->Initialiser(false);
    return Section(std::move(module));
}

TSectionEdition AnalyseFinanciere(TContexteEdition&) {
    auto module = std::make_unique<TdmElemAnalyseFinanciere>();
    // When Initialiser returns false nothing is stored, yet the section is still added below.
    if (module->Initialiser(false)) {
        // The year's figures are stored whether or not the report is printed.
        dmMain->StartTrans(true);
        // The figures have a transaction of their own, committed before the combined report is
        // shown, so they remain stored after a preview alone. On failure the transaction is
        // cancelled and the exception goes up through Preparer, which releases the sections
        // already prepared and stops the whole edition.
        try {
            module->EnregistrerAnneeN();
            dmMain->CommitTrans();
        } catch (...) {
            AnnulerTransactionOuverte();
            throw;
        }
    }
    return Section(std::move(module));
}

// The agency's count that does not equal its cash prepares nothing.
TSectionEdition PVCaisse(TContexteEdition&) {
    auto module = std::make_unique<TdmPVCaisse>();
    // A false result only drops this document: it is deselected and the edition continues, whereas
    // an exception would end it.
    if (!module->Initialiser(false))
        return SansSection(std::move(module));
    return Section(std::move(module));
}

TSectionEdition DevCompteTresor(TContexteEdition&) {
    // The same name is given to EtatDeveloppementCCPTresor when ControlerPiece checks document 16,
    // so the two must be changed together.
    auto module = std::make_unique<TdmDevCCPTresorEtFarpi>(nullptr, QStringLiteral("Trésor"));
    module->Imprimer(false);
    return Section(std::move(module));
}

TSectionEdition EtatConso(TContexteEdition&) {
    auto module = std::make_unique<TdmEtatConso>();
    module->Imprimer(false);
    return Section(std::move(module));
}

TSectionEdition Concordance(TContexteEdition&) {
    auto module = std::make_unique<TdmConcordance>();
    // Uses the same establishment id as the check of document 17 in the list. A refusal here
    // leaves the document out, unprinted and unmarked.
    if (!module->EditerConcordance(false, EtablissementCourant->Id))
        return SansSection(std::move(module));
    return Section(std::move(module));
}

TSectionEdition DevSoldeCompte(TContexteEdition&) {
    auto module = std::make_unique<TdmEtatDevSoldeCompte>();
    module->PreparerEditionComplete();
    return Section(std::move(module));
}

TSectionEdition DevSoldeCompteTitre(TContexteEdition&) {
    auto module = std::make_unique<TdmEtatDevSoldeCompteTitre>();
    module->PreparerEditionComplete();
    return Section(std::move(module));
}

TSectionEdition RemiseService(TContexteEdition&) {
    auto module = std::make_unique<TdmPVRemiseService>();
    if (!module->Initialiser())
        return SansSection(std::move(module));
    TSectionEdition section;
    // This module's report is ppRptRemiseService, not pprDocument, so the Section helper does not
    // fit and its steps are repeated: the address first, then the move.
    section.Rapport = &module->ppRptRemiseService;
    section.Module = std::move(module);
    return section;
}

TSectionEdition Signatures(TContexteEdition&) {
    auto module = std::make_unique<TdmFeuilletSignatures>();
    Montant cautionnement;
    // The working date, an empty president and a default amount serve only when no record is
    // found. Once one is found its values replace them as they stand, even an invalid date; only a
    // missing surety falls back to the default amount.
    QDate deliberation = DateTravail;
    QDate nomination = DateTravail;
    QString president;
    const TSignaturesOrdanel valeurs = module->OuvrirOrdanel();
    if (valeurs.Trouve) {
        cautionnement = valeurs.Cautionnement.value_or(Montant());
        deliberation = valeurs.DeliberationCA;
        president = valeurs.NomPresidentCA;
        nomination = valeurs.DateNominationComptable;
    }
    if (!module->Initialiser(false, cautionnement, deliberation, nomination, president))
        return SansSection(std::move(module));
    return Section(std::move(module));
}

} // namespace

// The table is built at the first call and shared by reference afterwards. Its order is the order
// of the sections in the report, whatever the order of the rows in the list. The first entry holds
// a null QString, which Qt compares equal to an empty one, so it matches the row without a number.
const std::vector<TDocumentEdition>& DocumentsEdition() {
    static const std::vector<TDocumentEdition> documents = {
        {{QString()}, Bordereau},
        {{QStringLiteral("2")}, BalanceValGen},
        {{QStringLiteral("3")}, Charges},
        {{QStringLiteral("4")}, Produits},
        {{QStringLiteral("5")}, ExecutionBudget},
        {{QStringLiteral("6")}, CompteResultat},
        {{QStringLiteral("7")}, Bilan},
        {{QStringLiteral("8")}, BalanceValIna},
        {{QStringLiteral("9")}, [](TContexteEdition&) { return Couverture(true); }},
        {{QStringLiteral("9BIS")}, [](TContexteEdition&) { return Couverture(false); }},
        {{QStringLiteral("10")}, PreparerTableauImmobilisations},
        {{QStringLiteral("11")}, InventaireAppro},
        {{QStringLiteral("12")}, VariationStocks},
        {{QStringLiteral("13")}, Provisions},
        {{QStringLiteral("14")}, AnalyseFinanciere},
        {{QStringLiteral("15")}, PVCaisse},
        {{QStringLiteral("16")}, DevCompteTresor},
        {{QStringLiteral("17")}, Concordance},
        {{QStringLiteral("18")}, DevSoldeCompte},
        {{QStringLiteral("19")}, DevSoldeCompteTitre},
        {{QStringLiteral("20")}, EtatConso},
        {{QStringLiteral("21"), QStringLiteral("22")}, RemiseService},
        // Printed by nothing, marked with the others after a print.
        {{QStringLiteral("23")}, nullptr},
        {{QStringLiteral("24")}, Signatures},
    };
    return documents;
}

// RemplirGrille uses this to lock rows that have no entry. 22 is found through the entry it shares
// with 21, and 23 is accepted although it has no preparation, so it can be selected and marked. A
// number such as 25 gives false, and its row is blocked.
bool DocumentEditable(const QString& numero) {
    for (const TDocumentEdition& document : DocumentsEdition()) {
        if (document.Numeros.contains(numero))
            return true;
    }
    return false;
}
