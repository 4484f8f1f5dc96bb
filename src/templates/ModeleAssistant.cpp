/*
 * Runs a wizard over pages whose next-to-last one starts the job and whose last one shows the
 * result. The navigation buttons find their target with PageVisibleSuivante and go there with
 * AllerALaPage, which changes the page and calls pcReceptionChange to set the buttons and let the
 * screen prepare it. Suivant asks ControlePage first; Terminer runs Executer and moves on only
 * when no exception comes out. The button rules count pages by position, hidden ones included.
 */
#include "ModeleAssistant.h"

#include "AncrageBasDroite.h"
#include "BordureDialogue.h"
#include "CurseurSablier.h"
#include "Exceptions.h"
#include "MessageKelm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTabBar>

namespace {

constexpr QSize TailleConception(586, 290);
constexpr int LargeurImage = 209;
constexpr int LargeurPages = 370;
constexpr int HauteurBarre = 40;
constexpr int HautBoutons = 8;

template <class Bouton> Bouton* CreerBouton(QWidget* barre, const char* nom) {
    auto* bouton = new Bouton(barre);
    bouton->setObjectName(QString::fromLatin1(nom));
    bouton->resize(75, 25);
    return bouton;
}

// The wizard's picture: the application's own, its windows' icon, drawn large at the top of the panel
// (nothing while the application has none).
class TPanneauImage : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* evenement) override {
        QFrame::paintEvent(evenement);
        constexpr int Marge = 24;
        // At the panel's width of 209 this is min(209 - 48, 160) = 160, drawn from left (209 -
        // 160) / 2 = 24; a narrower panel shrinks the icon to keep both margins.
        const int cote = qMin(width() - 2 * Marge, 160);
        QPainter peintre(this);
        QApplication::windowIcon().paint(&peintre, QRect((width() - cote) / 2, Marge, cote, cote));
    }
};

// A disabled button bar and the hourglass while the job runs; both come back however it ends.
class TravailEnCours {
public:
    explicit TravailEnCours(QWidget* barre) : m_barre(barre) { m_barre->setEnabled(false); }
    ~TravailEnCours() { Terminer(); }
    TravailEnCours(const TravailEnCours&) = delete;
    TravailEnCours& operator=(const TravailEnCours&) = delete;

    // May run twice, once by hand and once from the destructor: the cursor is restored a single
    // time, and enabling an enabled bar changes nothing.
    void Terminer() {
        m_sablier.Retablir();
        m_barre->setEnabled(true);
    }

private:
    QWidget* m_barre;
    TCurseurSablier m_sablier;
};

} // namespace

TPagesAssistant::TPagesAssistant(QWidget* parent) : QTabWidget(parent) {
    setTabPosition(QTabWidget::East);
    tabBar()->hide();
    setDocumentMode(true);
}

// Goes straight to QWidget's handler, past the one of QTabWidget that would switch tabs on these
// keys.
void TPagesAssistant::keyPressEvent(QKeyEvent* event) {
    // No page change from the keyboard (Ctrl+Tab, Ctrl+Page Up/Down): only the wizard's buttons move.
    QWidget::keyPressEvent(event);
}

TfrmModeleAssistant::TfrmModeleAssistant(QWidget* parent) : TCForm(parent, BordureDialogueFixe) {
    setFixedSize(TailleConception);

    pnImage = new TPanneauImage(this);
    pnImage->setObjectName(QStringLiteral("pnImage"));
    pnImage->setFixedWidth(LargeurImage);

    pcReception = new TPagesAssistant(this);
    pcReception->setObjectName(QStringLiteral("pcReception"));
    pcReception->setFixedWidth(LargeurPages);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    pcReception->addTab(TabSheet1, QString());
    Image2 = new QLabel(TabSheet1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 16, 32, 32);

    pnToolsBar = new QFrame(this);
    pnToolsBar->setObjectName(QStringLiteral("pnToolsBar"));
    pnToolsBar->setFixedHeight(HauteurBarre);
    auto* ligne = new QFrame(pnToolsBar);
    ligne->setFrameShape(QFrame::HLine);
    ligne->setFrameShadow(QFrame::Sunken);
    auto* dispositionBarre = new QVBoxLayout(pnToolsBar);
    dispositionBarre->setContentsMargins(0, 0, 0, 0);
    dispositionBarre->addWidget(ligne);
    dispositionBarre->addStretch();

    auto* haut = new QHBoxLayout;
    haut->setContentsMargins(0, 0, 0, 0);
    haut->setSpacing(0);
    haut->addWidget(pnImage);
    // The fixed widths of the picture and the pages, 209 and 370, leave 7 of the 586 pixels to
    // this gap.
    haut->addStretch();
    haut->addWidget(pcReception);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addLayout(haut, 1);
    disposition->addWidget(pnToolsBar);

    btPrevious = CreerBouton<TBoutonPrecedent>(pnToolsBar, "btPrevious");
    btNext = CreerBouton<TBoutonSuivant>(pnToolsBar, "btNext");
    btEnd = CreerBouton<TBoutonTerminer>(pnToolsBar, "btEnd");
    btCancel = CreerBouton<TBoutonFermer>(pnToolsBar, "btCancel");
    btAnnuler = CreerBouton<TBoutonAnnuler>(pnToolsBar, "btAnnuler");
    BoutonAide = CreerBouton<TBoutonAide>(pnToolsBar, "BoutonAide");
    // btNext and btEnd share the place at 344, btCancel and btAnnuler the one at 424;
    // pcReceptionChange shows one of each pair at a time.
    m_ancrage = new TAncrageBasDroite(pnToolsBar, {TailleConception.width(), HauteurBarre});
    m_ancrage->Placer(btPrevious, 264, HautBoutons);
    m_ancrage->Placer(btNext, 344, HautBoutons);
    m_ancrage->Placer(btEnd, 344, HautBoutons);
    m_ancrage->Placer(btCancel, 424, HautBoutons);
    m_ancrage->Placer(btAnnuler, 424, HautBoutons);
    m_ancrage->Placer(BoutonAide, 504, HautBoutons);
    setTabOrder(btPrevious, btNext);
    setTabOrder(btNext, btEnd);
    setTabOrder(btEnd, btCancel);
    setTabOrder(btCancel, btAnnuler);
    setTabOrder(btAnnuler, BoutonAide);

    fdRepCG = new TFolderDialog(this);
    fdRepCG->setObjectName(QStringLiteral("fdRepCG"));
    fdRepCG->setTitle(QStringLiteral("Parcourir à la recherche d'un dossier"));
    fdRepCG->setText(QStringLiteral("Sélectionnez le dossier de transfert"));
    fdRepCG->setOptions(bfFileSysDirsOnly | bfSyncCustomButton | bfAlignCustomButton | bfScreenCenter);

    // The state of a first page when the wizard has at least three pages.
    btPrevious->setEnabled(false);
    btEnd->hide();
    btCancel->hide();

    connect(btPrevious, &TBitBtn::OnClick, this, &TfrmModeleAssistant::btPreviousClick);
    connect(btNext, &TBitBtn::OnClick, this, &TfrmModeleAssistant::btNextClick);
    connect(btEnd, &TBitBtn::OnClick, this, &TfrmModeleAssistant::btEndClick);
}

// Placing uses the present width of btAnnuler, so whatever size a screen has given it, its right
// edge lands on the anchor of btCancel.
void TfrmModeleAssistant::PlacerAnnulerSurFermer() {
    m_ancrage->PlacerComme(btAnnuler, btCancel);
}

// With four pages, pages 0 and 1 show btNext, page 2 shows btEnd enabled, and page 3 shows
// btCancel beside a disabled btEnd. btPrevious works on pages 1 and 2 only: once the result is
// shown there is no going back.
void TfrmModeleAssistant::pcReceptionChange() {
    const int n = pcReception->count();
    const int p = pcReception->currentIndex();
    btPrevious->setEnabled(p > 0 && p < n - 1);
    btNext->setVisible(p < n - 2);
    btEnd->setVisible(p >= n - 2);
    btEnd->setEnabled(p < n - 1);
    btCancel->setVisible(p == n - 1);
    btAnnuler->setVisible(p < n - 1);
    // Terminer runs the job and shows the result page; it never closes the wizard.
    btEnd->setModalResult(mrNone);
    InitialiserPage(p);
}

// Walks from the neighbour of depuis in steps of pas and passes over hidden tabs. With page 2
// hidden, going forward from 1 gives 3 and going back from 3 gives 1; -1 means that no visible
// page is left that way.
int TfrmModeleAssistant::PageVisibleSuivante(int depuis, int pas) const {
    for (int page = depuis + pas; page >= 0 && page < pcReception->count(); page += pas) {
        if (pcReception->isTabVisible(page))
            return page;
    }
    return -1;
}

void TfrmModeleAssistant::AllerALaPage(int page) {
    if (page < 0)
        return;
    // The constructor connects no page-change signal, so the explicit call below is what updates
    // the buttons. Setting the index elsewhere without that call would leave them in the state of
    // the old page.
    pcReception->setCurrentIndex(page);
    pcReceptionChange();
}

void TfrmModeleAssistant::btPreviousClick() {
    // Going back does not ask ControlePage, so a page with incomplete values can still be left
    // this way.
    AllerALaPage(PageVisibleSuivante(pcReception->currentIndex(), -1));
}

void TfrmModeleAssistant::btNextClick() {
    const int page = pcReception->currentIndex();
    if (ControlePage(page))
        AllerALaPage(PageVisibleSuivante(page, 1));
}

void TfrmModeleAssistant::btEndClick() {
    // With the bar disabled, a second click on Terminer cannot start the job again if Executer
    // lets events be processed.
    TravailEnCours travail(pnToolsBar);
    // EAbort is caught first, so that an error already reported does not also bring up the message
    // of the general handler.
    try {
        Executer();
    } catch (const EAbort&) {
        // Already reported by the screen: the wizard stays on this page.
        travail.Terminer();
        setModalResult(mrNone);
        return;
    } catch (const std::exception& erreur) {
        // The cursor and the bar come back before the message, which would otherwise be shown
        // under the hourglass.
        travail.Terminer();
        AfficherMessage(QString::fromUtf8(erreur.what()) + QStringLiteral("\nTransaction non effectuée"),
                        mtWarning, mbOK);
        // The job failed: the wizard stays open on this page, even where Terminer still closes with OK.
        setModalResult(mrNone);
        return;
    }
    // Restored before the page changes, so that InitialiserPage prepares the result page with the
    // bar enabled and the normal cursor.
    travail.Terminer();
    AllerALaPage(PageVisibleSuivante(pcReception->currentIndex(), 1));
}

// pcReceptionChange hides btAnnuler on the last page, where the job is done and closing needs no
// question. On the earlier pages any answer but Yes keeps the wizard open. isHidden reads the
// button's own state, whereas isVisible would also be false while the window itself is not shown.
bool TfrmModeleAssistant::FormCloseQuery() {
    if (btAnnuler->isHidden())
        return true;
    const QString question = QStringLiteral("Quitter \"") + windowTitle() +
                             QStringLiteral("\" sans terminer l'opération en cours ?");
    return AfficherMessage(question, mtConfirmation, mbYes | mbNo) == mrYes;
}
