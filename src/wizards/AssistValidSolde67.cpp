/*
 * Drives the validation from the creation of the window to the commit. The constructor builds the
 * pages, then has the module write the entries through EcrireAOuverture, which leaves the
 * transaction open. The pages only inform the user, and Executer ends the work through
 * ValiderTransactionAssistant, which commits and reveals one of the two final texts.
 */
#include "AssistValidSolde67.h"

#include "PagesAssistant.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmValidSolde67.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr int AideAccueil = 461;
constexpr int AideConfirmation = 462;
constexpr int AideFin = 463;

enum Page { PageAccueil = 0, PageConfirmation = 1 };

constexpr int LogValidation =
    725; // "Erreur lors de la validation des écritures pour les comptes de classe 6 et 7."
constexpr int LogOuverture = 726; // "Erreur lors de l'ouverture de la fenêtre de validation des écritures."
constexpr int LogReussite = 727; // "La validation du solde des classes 6 et 7 s'est correctement effectuée."

} // namespace

TfrmAssistValidSolde67::TfrmAssistValidSolde67(std::unique_ptr<TdmValidSolde67> module, QWidget* parent)
    : TfrmModeleAssistant(parent), m_module(std::move(module)) {
    ConstruirePages();
    // Throws EAbort when the writing fails, which abandons the construction: nothing below runs
    // and the caller gets no window.
    Valider();
    pcReception->setCurrentIndex(PageAccueil);
    setHelpContext(this, AideAccueil);
    InitialiserPage(PageAccueil);
}

// Defined here because the header only declares TdmValidSolde67, and the unique_ptr needs the
// complete type to delete it.
TfrmAssistValidSolde67::~TfrmAssistValidSolde67() = default;

void TfrmAssistValidSolde67::ConstruirePages() {
    // The label's height depends on how its text wraps, and the line under it follows. A label 30
    // high ends at 45, and 45 + 8 = 53 is raised to 60; one 50 high ends at 65 and puts the line
    // at 73.
    Label1 =
        LibellePage(TabSheet1, "Label1",
                    QStringLiteral("Cet assistant va vous guider pour valider les propositions d'écritures "
                                   "de solde des classes 6 et 7."),
                    64, 16, 290);
    // Below the text however many lines it takes.
    TraitPage(TabSheet1, "Bevel1", std::max(60, Label1->geometry().bottom() + 8));

    TabSheet2 = AjouterPage(pcReception, "TabSheet2");
    Label2 = LibellePage(TabSheet2, "Label2",
                         QStringLiteral("Les écritures générées automatiquement seront définitives, donc ne "
                                        "pourront être modifiées."),
                         16, 16, 330);
    Label3 = LibellePage(TabSheet2, "Label3",
                         QStringLiteral("La date de validation de session va être modifiée automatiquement."),
                         16, 64, 330);
    Label4 =
        LibellePage(TabSheet2, "Label4",
                    QStringLiteral("Cliquez sur Terminer pour effectuer cette validation"), 16, 112, 330);

    TabSheet3 = AjouterPage(pcReception, "TabSheet3");
    // Both texts come back hidden; Executer passes them on so that only the right one is shown.
    const TTextesFin fin = ConstruirePageFin(TabSheet3, "Label5", "Label6",
                                             QStringLiteral("La validation du solde des classes 6 et 7"));
    Label5 = fin.Reussite;
    Label6 = fin.Echec;
}

void TfrmAssistValidSolde67::Valider() {
    EcrireAOuverture([this] { m_module->ValiderEcritures(); },
                     QStringLiteral("TfrmAssistValidSolde67.Create"), LogOuverture);
}

void TfrmAssistValidSolde67::InitialiserPage(int page) {
    switch (page) {
    case PageAccueil:
        setHelpContext(this, AideAccueil);
        btNext->setEnabled(true);
        btNext->setFocus();
        break;
    case PageConfirmation:
        setHelpContext(this, AideConfirmation);
        btEnd->setEnabled(true);
        btEnd->setFocus();
        break;
    // Covers the final page, index 2, which has no name in Page.
    default:
        setHelpContext(this, AideFin);
        break;
    }
}

// The pages hold no input, so there is nothing to refuse; ControlerValidation is given to the
// opener instead.
bool TfrmAssistValidSolde67::ControlePage(int) {
    return true;
}

void TfrmAssistValidSolde67::Executer() {
    // A refused commit leaves the session's flag as it was and still shows the last page, with the failure.
    if (ValiderTransactionAssistant(Label5, Label6, QStringLiteral("TfrmAssistValidSolde67.Executer"),
                                    LogReussite, LogValidation))
        EtablissementCourant->Ordanel.SetSolde67(true);
}

int OuvrirAssistValidSolde67(const QString& caption) {
    return OuvrirAssistantEcriture<TfrmAssistValidSolde67>(caption, &TdmValidSolde67::ControlerValidation,
                                                           QStringLiteral("OuvrirAssistValidSolde67"));
}
