/*
 * Prepares the closing of classes 6 and 7 in a transaction opened while the wizard is being
 * constructed. The constructor replaces the proposals, Suivant on the first page compares the
 * general and budgetary results, and the print page enables Terminer once the module reports a
 * printing. Executer then validates the transaction and shows success or failure on the last page.
 * When the two results disagree, a normally hidden page displays both amounts and offers no way
 * forward.
 */
#include "AssistPrepaSolde67.h"

#include "CButton.h"
#include "CurseurSablier.h"
#include "PagesAssistant.h"
#include "UUtils.h"
#include "UdmAssistSolde67.h"
#include "UdmMain.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr int AideAccueil = 451;
constexpr int AideImpression = 452;
constexpr int AideFin = 453;

// These values are tab indexes and must follow the order in which ConstruirePages adds the pages.
// The widget names do not follow it: TabSheet4 is index 1, TabSheet2 index 2 and TabSheet3 index
// 3.
enum Page { PageAccueil = 0, PageIncoherence = 1, PageImpression = 2, PageFin = 3 };

constexpr int LogOuverture = 710; // "Erreur lors de l'ouverture de la fenêtre de proposition des écritures."
constexpr int LogPreparation = 711; // "Erreur lors de la préparation du solde des classes 6 et 7."
constexpr int LogReussite = 712; // "La préparation du solde des classes 6 et 7 s'est correctement effectuée."

} // namespace

TfrmAssistPrepaSolde67::TfrmAssistPrepaSolde67(std::unique_ptr<TdmAssistSolde67> module, QWidget* parent)
    : TfrmModeleAssistant(parent), m_module(std::move(module)) {
    ConstruirePages();
    // The inherited connection has to go before this class adds its own. With both in place, one
    // click on the first page could advance twice, since the handler here also calls the base one.
    disconnect(btNext, &TBitBtn::OnClick, this, &TfrmModeleAssistant::btNextClick);
    connect(btNext, &TBitBtn::OnClick, this, &TfrmAssistPrepaSolde67::btNextClick);
    connect(btEditer, &TBitBtn::OnClick, this, &TfrmAssistPrepaSolde67::btEditerClick);
    // Comes before the first page is initialised: if the writes fail, the exception leaves the
    // constructor and no wizard exists to be shown.
    Preparer();
    pcReception->setCurrentIndex(PageAccueil);
    setHelpContext(this, AideAccueil);
    InitialiserPage(PageAccueil);
}

// Defined here because the header only forward-declares TdmAssistSolde67, and unique_ptr needs the
// complete type to delete it.
TfrmAssistPrepaSolde67::~TfrmAssistPrepaSolde67() = default;

void TfrmAssistPrepaSolde67::ConstruirePages() {
    Label1 = LibellePage(
        TabSheet1, "Label1",
        QStringLiteral(
            "Cet assistant va vous guider pour effectuer la préparation du solde des classes 6 et 7."),
        64, 16, 290);
    // Below the text however many lines it takes.
    TraitPage(TabSheet1, "Bevel1", std::max(60, Label1->geometry().bottom() + 8));

    TabSheet4 = AjouterPage(pcReception, "TabSheet4");
    Label6 = LibellePage(TabSheet4, "Label6", QStringLiteral("INCOHERENCE entre les deux comptabilités"), 16,
                         16, 330);
    QFont gras = Label6->font();
    gras.setBold(true);
    Label6->setFont(gras);
    TraitPage(TabSheet4, "Bevel4", 44);
    Label7 = LibellePage(TabSheet4, "Label7", QStringLiteral("Résultat de la première section"), 16, 56, 330);
    Label8 = LibellePage(TabSheet4, "Label8", QStringLiteral("En Comptabilité Générale"), 32, 84, 180);
    Label9 = LibellePage(TabSheet4, "Label9", QStringLiteral("En Comptabilité Budgétaire"), 32, 108, 180);
    // The amounts, filled on Suivant, as high as the texts beside them.
    const auto montant = [this](const char* nom, const QLabel* libelle) {
        auto* label = new QLabel(TabSheet4);
        label->setObjectName(QString::fromLatin1(nom));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Position and height are read from the caption, so Label8 and Label9 must be created
        // first. The amount beside Label8, for instance, takes that label's top and spans x 216 to
        // 336.
        label->setGeometry(216, libelle->y(), 120, libelle->height());
        return label;
    };
    lbResultatGeneral = montant("lbResultatGeneral", Label8);
    lbResultatBudgetaire = montant("lbResultatBudgetaire", Label9);
    // Shown only while the two results disagree.
    pcReception->setTabVisible(PageIncoherence, false);

    TabSheet2 = AjouterPage(pcReception, "TabSheet2");
    Label2 = LibellePage(TabSheet2, "Label2",
                         QStringLiteral("Vous devez éditer les propositions d'écritures de solde, et la "
                                        "ventilation du résultat de l'exercice."),
                         16, 16, 330);
    Label3 = LibellePage(TabSheet2, "Label3", QStringLiteral("Cliquez sur Imprimer pour les obtenir"), 16, 72,
                         330);
    btEditer = new TCButton(TabSheet2);
    btEditer->setObjectName(QStringLiteral("btEditer"));
    btEditer->setTypeButton(tbNormal);
    btEditer->setText(QStringLiteral("Imprimer"));
    btEditer->setModalResult(mrNone);
    btEditer->setGeometry(270, 100, 75, 25);

    TabSheet3 = AjouterPage(pcReception, "TabSheet3");
    const TTextesFin fin = ConstruirePageFin(TabSheet3, "Label4", "Label5",
                                             QStringLiteral("La préparation du solde des classes 6 et 7"));
    Label4 = fin.Reussite;
    Label5 = fin.Echec;
}

void TfrmAssistPrepaSolde67::Preparer() {
    EcrireAOuverture(
        [this] {
            // The old proposals are deleted before new ones are prepared, within the same guarded
            // write, so a failure between the two steps does not leave the Ordanel without
            // proposals.
            m_module->SupprimerPropositions();
            m_module->PreparerEcritures();
        },
        QStringLiteral("TfrmAssistPrepaSolde67.Create"), LogOuverture);
}

void TfrmAssistPrepaSolde67::InitialiserPage(int page) {
    switch (page) {
    case PageAccueil:
        setHelpContext(this, AideAccueil);
        btNext->setEnabled(true);
        btNext->setFocus();
        break;
    case PageIncoherence:
        setHelpContext(this, AideAccueil);
        // Nothing goes on from here while the results disagree.
        btNext->hide();
        btEnd->hide();
        break;
    case PageImpression:
        setHelpContext(this, AideImpression);
        // Recomputed on each entry, so coming back to this page after a printing finds Terminer
        // still available.
        btEnd->setEnabled(m_module->Imprime);
        if (btEnd->isEnabled())
            btEnd->setFocus();
        break;
    default:
        setHelpContext(this, AideFin);
        break;
    }
}

// Nothing is refused here: the coherence test chooses the next page instead of blocking the
// current one, so it sits in btNextClick.
bool TfrmAssistPrepaSolde67::ControlePage(int) {
    return true;
}

void TfrmAssistPrepaSolde67::btNextClick() {
    // Only the first page needs the coherence test; elsewhere the base's navigation is enough.
    if (pcReception->currentIndex() != PageAccueil) {
        TfrmModeleAssistant::btNextClick();
        return;
    }
    Montant general;
    Montant budgetaire;
    bool incoherence = false;
    try {
        TCurseurSablier sablier;
        m_module->ControlerCoherence(general, budgetaire, incoherence);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistPrepaSolde67.btNextClick"), LogPreparation);
        // On failure the user stays on the first page, and the incoherence tab keeps the
        // visibility it had.
        return;
    }
    // Set both ways, because an earlier pass may have left the tab visible. A hidden tab keeps its
    // index in Qt, so the print page is still index 2 in either case.
    pcReception->setTabVisible(PageIncoherence, incoherence);
    if (!incoherence) {
        TfrmModeleAssistant::btNextClick();
        return;
    }
    lbResultatGeneral->setText(FormaterMontant(general));
    lbResultatBudgetaire->setText(FormaterMontant(budgetaire));
    // This jump does not go through the base's Suivant, so pcReceptionChange is called explicitly
    // once the index is in place. The amounts are filled beforehand, ready when the page appears.
    pcReception->setCurrentIndex(PageIncoherence);
    pcReceptionChange();
}

void TfrmAssistPrepaSolde67::btEditerClick() {
    try {
        {
            TCurseurSablier sablier;
            // Selection and breakdown are done under the hourglass, whose scope ends before
            // printing starts, so the user has a normal cursor while dealing with the printout.
            m_module->SelectPropositions();
            m_module->CalculerVentilation();
        }
        m_module->ImprimerPropositions();
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistPrepaSolde67.btEditerClick"),
                            LogPreparation);
        return;
    }
    // Not reached after an error, which leaves Terminer in its previous state. Closing without
    // printing is not an error, and the button then follows Imprime.
    btEnd->setEnabled(m_module->Imprime);
}

// Label4 and Label5 are the success and failure texts of the last page, returned by
// ConstruirePageFin; the helper gets both, with one log number for each outcome.
void TfrmAssistPrepaSolde67::Executer() {
    // A refused commit still shows the last page, with the failure.
    ValiderTransactionAssistant(Label4, Label5, QStringLiteral("TfrmAssistPrepaSolde67.Executer"),
                                LogReussite, LogPreparation);
}

// Constructing the wizard already replaces the proposals, so a refusal has to be decided before
// that. The check for a manual closing is therefore passed to the opener and not made on a page.
int OuvrirAssistPrepaSolde67(const QString& caption) {
    return OuvrirAssistantEcriture<TfrmAssistPrepaSolde67>(caption, &TdmAssistSolde67::ControlerSoldeManuel,
                                                           QStringLiteral("OuvrirAssistPrepaSolde67"));
}
