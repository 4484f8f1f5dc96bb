/*
 * Adds three pages to the template's first one to print a balance, either whole or from a chosen
 * class. The constructor builds the pages and has m_module select the accounts; InitialiserPage
 * stops the wizard on page 0 when that selection is empty. btNextClick offers the classes on page
 * 1, and Executer passes the choices to m_module, prints, and then marks the piece as edited and
 * commits when ImprimeAPleinsDroits allows it. Exceptions caught on the way go to
 * dmMain->GererErreur.
 */
#include "AssistBalanceValGen.h"

#include "BitBtn.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int LogCreation = 750;
constexpr int LogImpression = 749; // "Erreur lors de l'impression de la balance."
constexpr int MessagePasDeBalance = 748;
const QString Introduction = QStringLiteral(
    "Cet assistant va vous guider pour obtenir l'édition de la balance des valeurs générales.");

// The page owns the label, so callers that need no later access ignore the result. The text wraps
// at 290 pixels, and hauteur must leave room for the wrapped lines.
QLabel* Texte(QWidget* page, const QString& nom, const QString& texte, int haut, int hauteur = 34) {
    auto* label = new QLabel(texte, page);
    label->setObjectName(nom);
    label->setWordWrap(true);
    label->setGeometry(60, haut, 290, hauteur);
    return label;
}

// The page is created without a parent because addTab gives it to the tab widget. The order of the
// calls sets the page indexes that InitialiserPage and btNextClick test.
QWidget* Page(QTabWidget* pages, const QString& nom) {
    auto* page = new QWidget;
    page->setObjectName(nom);
    pages->addTab(page, QString());
    return page;
}

} // namespace

TfrmAssistBalanceValGen::TfrmAssistBalanceValGen(QWidget* parent)
    : TfrmModeleAssistant(parent), m_module(std::make_unique<TdmAssistBalanceValGen>()) {
    lbIntroduction = Texte(TabSheet1, QStringLiteral("Label1"), Introduction, 20, 52);

    TabSheet2 = Page(pcReception, QStringLiteral("TabSheet2"));
    Texte(TabSheet2, QStringLiteral("Label2"),
          QStringLiteral("Vous pouvez éditer la balance à partir d'une classe"), 16);
    Texte(TabSheet2, QStringLiteral("Label3"),
          QStringLiteral("Si vous faites ce choix, vous pouvez indiquer un numéro de page."), 52);
    rbTout = new QRadioButton(QStringLiteral("Tout"), TabSheet2);
    rbTout->setObjectName(QStringLiteral("rbTout"));
    rbTout->setGeometry(60, 96, 200, 20);
    rbTout->setChecked(true);
    rbDepuis = new QRadioButton(QStringLiteral("Depuis une classe"), TabSheet2);
    rbDepuis->setObjectName(QStringLiteral("rbDepuis"));
    rbDepuis->setGeometry(60, 122, 200, 20);
    cbClasse = new TCComboBox(TabSheet2);
    cbClasse->setObjectName(QStringLiteral("cbClasse"));
    cbClasse->setGeometry(80, 148, 80, 23);
    auto* libellePage = new QLabel(QStringLiteral("N° de page"), TabSheet2);
    libellePage->setObjectName(QStringLiteral("Label4"));
    libellePage->setGeometry(180, 150, 70, 20);
    edPage = new TCEdit(TabSheet2);
    edPage->setObjectName(QStringLiteral("edPage"));
    // Unsigned, without decimals and at most four characters: the number stays within 0 to 9999,
    // which toInt in Executer can hold.
    edPage->setTypeEdit(teNumeric);
    edPage->setSigned(false);
    edPage->setDecimalCount(0);
    edPage->setMaxLength(4);
    edPage->setGeometry(255, 148, 60, 23);
    // Only the button the user clicks emits clicked, so both are connected to the same slot.
    connect(rbTout, &QRadioButton::clicked, this, &TfrmAssistBalanceValGen::rbDepuisClick);
    connect(rbDepuis, &QRadioButton::clicked, this, &TfrmAssistBalanceValGen::rbDepuisClick);
    connect(cbClasse, &QComboBox::activated, this, &TfrmAssistBalanceValGen::cbClasseExit);
    // setChecked does not emit clicked, so the initial state is applied by hand: with rbTout
    // checked, the class and page fields start disabled.
    rbDepuisClick();

    TabSheet3 = Page(pcReception, QStringLiteral("TabSheet3"));
    Texte(TabSheet3, QStringLiteral("Label5"),
          QStringLiteral("Cliquez sur Terminer pour obtenir l'édition de la balance des valeurs générales."),
          20, 52);
    TabSheet4 = Page(pcReception, QStringLiteral("TabSheet4"));
    lbFin = Texte(TabSheet4, QStringLiteral("lbFin"), QStringLiteral("L'édition est terminée."), 20);

    // The template's Suivant runs ControlePage; the classes are offered once page 1 is reached.
    disconnect(btNext, &TBitBtn::OnClick, nullptr, nullptr);
    // btNextClick calls the template's handler itself, so a connection left in place would run
    // that handler twice for one click.
    connect(btNext, &TBitBtn::OnClick, this, &TfrmAssistBalanceValGen::btNextClick);
    // Nothing is disconnected here: this slot runs in addition to whatever btCancel already
    // triggers.
    connect(btCancel, &TBitBtn::OnClick, this, &TfrmAssistBalanceValGen::btCancelClick);

    try {
        TdmTavoModIB::ReinitialiserTransaction(false);
        m_module->SelectionnerComptes(QStringLiteral("not "));
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistBalanceValGen.Create"), LogCreation);
    }
    pcReception->setCurrentIndex(0);
    // Comes after SelectionnerComptes, because InitialiserPage(0) asks the module whether its
    // selection is empty.
    pcReceptionChange();
}

TfrmAssistBalanceValGen::~TfrmAssistBalanceValGen() = default;

// Help contexts follow the page index: page 0 gives 61, page 3 gives 64. With an empty selection
// the message replaces the introduction and both navigation buttons are disabled, while btCancel
// is left alone.
void TfrmAssistBalanceValGen::InitialiserPage(int page) {
    setHelpContext(this, 61 + page);
    if (page == 0 && m_module->SelectionVide()) {
        lbIntroduction->setText(dmMain->GetTexteMessage(MessagePasDeBalance));
        btPrevious->setEnabled(false);
        btNext->setEnabled(false);
    }
}

// No page is refused; Executer supplies the fallback values for a missing class or page number.
bool TfrmAssistBalanceValGen::ControlePage(int) {
    return true;
}

void TfrmAssistBalanceValGen::btNextClick() {
    // The template moves first, so the index tested below is that of the page just reached.
    TfrmModeleAssistant::btNextClick();
    if (pcReception->currentIndex() != 1)
        return;
    // The list is rebuilt at each arrival by Suivant, which puts the choice back on the first
    // class; -1 stands for an empty list.
    cbClasse->clear();
    cbClasse->addItems(m_module->RemplirClasses());
    cbClasse->setCurrentIndex(cbClasse->count() > 0 ? 0 : -1);
}

void TfrmAssistBalanceValGen::btCancelClick() {
    try {
        TdmTavoModIB::ReinitialiserTransaction(false);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistBalanceValGen.btCancelClick"),
                            LogImpression);
    }
}

void TfrmAssistBalanceValGen::rbDepuisClick() {
    const bool depuis = rbDepuis->isChecked();
    cbClasse->setEnabled(depuis);
    edPage->setEnabled(depuis);
}

void TfrmAssistBalanceValGen::cbClasseExit() {
    if (cbClasse->currentIndex() < 0 && cbClasse->count() > 0)
        cbClasse->setCurrentIndex(0);
}

// Without rbDepuis, the module gets class 1 and page 0. With it, class "4" and page "12" give 4
// and 12, while a blank page gives -1, which keeps it distinct from the 0 of a full edition.
void TfrmAssistBalanceValGen::Executer() {
    TdmAssistBalanceValGen& module = *m_module;
    try {
        module.ClasseDepart = 1;
        module.PremierNumeroPage = 0;
        if (rbDepuis->isChecked()) {
            if (cbClasse->currentIndex() >= 0)
                module.ClasseDepart = cbClasse->currentText().toInt();
            const QString page = edPage->text().trimmed();
            module.PremierNumeroPage = page.isEmpty() ? -1 : page.toInt();
        }
        {
            // The preview shows the ordinary cursor over the wizard's hourglass.
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
            // The destructor takes the arrow cursor off even when ImprimerPiece2 throws, and the
            // block ends before the transaction work so that the earlier cursor is back by then.
            struct TRestaurer {
                ~TRestaurer() { QGuiApplication::restoreOverrideCursor(); }
            } restaurer;
            module.ImprimerPiece2(0);
        }
        if (module.ImprimeAPleinsDroits(QStringLiteral("ActionBalValGen"))) {
            // The mark is written between this reset and CommitTrans; an exception in between
            // skips the commit and reaches the reset in the catch block.
            TdmTavoModIB::ReinitialiserTransaction(true);
            module.MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(),
                                      module.IdPieceTavo(QStringLiteral("2")));
            dmMain->CommitTrans();
        }
        // Printing can end without an exception and still leave Imprime false, hence the second
        // text.
        lbFin->setText(module.Imprime ? QStringLiteral("L'édition est terminée.")
                                      : QStringLiteral("L'édition n'a pas été effectuée."));
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmAssistBalanceValGen.Executer"), LogImpression);
        // The reset can throw in its turn; that second error is only logged, so it does not leave
        // Executer and lbFin still gets its text.
        try {
            TdmTavoModIB::ReinitialiserTransaction(false);
        } catch (const std::exception& retour) {
            CalculsSql::JournaliserErreur(CalculsSql::TexteErreur(retour),
                                          QStringLiteral("TfrmAssistBalanceValGen.Executer"));
        }
        lbFin->setText(QStringLiteral("L'édition n'a pas été effectuée."));
    }
}
