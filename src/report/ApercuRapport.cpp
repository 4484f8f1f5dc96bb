/*
 * Shows a laid-out document one page at a time in a modal dialog. Buttons, spin box, keys and
 * wheel all lead to allerALaPage, which bounds the page number and calls actualiser; that one
 * brings the controls into line with m_page and hands the page and its scale to the painting
 * widget. The scale comes from zoom(), in pixels per millimetre, and is worked out again when the
 * zoom choice or the window's size changes. An event filter on the whole application catches the
 * reading keys and the wheel before the focused control does.
 */
#include "ApercuRapport.h"

#include "Imprimante.h"
#include "PeintrePage.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Zoom choices: a factor of the actual size, or 0 and -1 for "the whole page" and "the page's width".
constexpr double PleinePage = 0.0;
constexpr double LargeurPage = -1.0;

QPushButton* bouton(const QString& texte, const QString& nom, QWidget* parent) {
    auto* nouveau = new QPushButton(texte, parent);
    nouveau->setObjectName(nom);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter typed in the page
    // number would then press one of them.
    nouveau->setAutoDefault(false);
    return nouveau;
}

} // namespace

TVuePage::TVuePage(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself, even
    // without a page.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Keeps the pointer, not a copy: the page must live as long as it is shown. At 96 dpi and 100 %
// the scale is 96 / 25.4 = 3.78 pixels per millimetre, so a page 210 mm wide takes 793 pixels, the
// fraction being cut.
void TVuePage::afficher(const TPageRapport* page, double pixelsParMillimetre) {
    m_page = page;
    m_pixelsParMillimetre = pixelsParMillimetre;
    if (m_page) {
        setFixedSize(static_cast<int>(enMillimetres(m_page->format.largeurPapier()) * pixelsParMillimetre),
                     static_cast<int>(enMillimetres(m_page->format.hauteurPapier()) * pixelsParMillimetre));
    }
    update();
}

void TVuePage::paintEvent(QPaintEvent*) {
    QPainter peintre(this);
    peintre.fillRect(rect(), Qt::white);
    if (!m_page)
        return;
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setRenderHint(QPainter::TextAntialiasing);
    TPeintrePage(peintre, m_pixelsParMillimetre).peindre(*m_page);
}

// The document is held by reference and must outlive the dialog.
TfrmApercuRapport::TfrmApercuRapport(const TDocumentRapport& document, QWidget* parent)
    : QDialog(parent), m_document(document) {
    setObjectName(QStringLiteral("frmApercuRapport"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_premiere = bouton(QStringLiteral("|<"), QStringLiteral("btPremierePage"), this);
    m_premiere->setToolTip(QStringLiteral("Première page"));
    m_precedente = bouton(QStringLiteral("<"), QStringLiteral("btPagePrecedente"), this);
    m_precedente->setToolTip(QStringLiteral("Page précédente"));
    m_suivante = bouton(QStringLiteral(">"), QStringLiteral("btPageSuivante"), this);
    m_suivante->setToolTip(QStringLiteral("Page suivante"));
    m_derniere = bouton(QStringLiteral(">|"), QStringLiteral("btDernierePage"), this);
    m_derniere->setToolTip(QStringLiteral("Dernière page"));
    m_numeroPage = new QSpinBox(this);
    m_numeroPage->setObjectName(QStringLiteral("sePage"));
    // The box counts from 1 while m_page counts from 0; an empty document needs 0 in the range,
    // the number actualiser then shows.
    m_numeroPage->setRange(document.pages.isEmpty() ? 0 : 1, std::max(1, document.nombrePages()));
    m_nombrePages = new QLabel(QStringLiteral("sur %1").arg(document.nombrePages()), this);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    m_zoom->addItem(QStringLiteral("Pleine page"), PleinePage);
    m_zoom->addItem(QStringLiteral("Largeur de page"), LargeurPage);
    for (int pourcentage : {50, 75, 100, 150, 200})
        m_zoom->addItem(QStringLiteral("%1 %").arg(pourcentage), pourcentage / 100.0);
    // Chosen before the signals are connected, since actualiser needs m_vue and m_defilement,
    // which do not exist yet.
    m_zoom->setCurrentIndex(1);
    m_imprimer = bouton(QStringLiteral("&Imprimer..."), QStringLiteral("btImprimer"), this);
    m_imprimer->setEnabled(!document.pages.isEmpty());
    auto* fermer = bouton(QStringLiteral("&Fermer"), QStringLiteral("btFermer"), this);

    auto* barre = new QHBoxLayout;
    barre->addWidget(m_imprimer);
    barre->addSpacing(16);
    barre->addWidget(m_premiere);
    barre->addWidget(m_precedente);
    barre->addWidget(m_numeroPage);
    barre->addWidget(m_nombrePages);
    barre->addWidget(m_suivante);
    barre->addWidget(m_derniere);
    barre->addSpacing(16);
    barre->addWidget(m_zoom);
    barre->addStretch();
    barre->addWidget(fermer);

    m_vue = new TVuePage;
    m_defilement = new QScrollArea(this);
    m_defilement->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_defilement->setBackgroundRole(QPalette::Dark);
    // The scroll area becomes the owner of the view, which is why the view was created without a
    // parent.
    m_defilement->setWidget(m_vue);

    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(barre);
    disposition->addWidget(m_defilement, 1);

    connect(m_premiere, &QPushButton::clicked, this, [this] { allerALaPage(0); });
    connect(m_precedente, &QPushButton::clicked, this, [this] { allerALaPage(m_page - 1); });
    connect(m_suivante, &QPushButton::clicked, this, [this] { allerALaPage(m_page + 1); });
    connect(m_derniere, &QPushButton::clicked, this, [this] { allerALaPage(m_document.nombrePages() - 1); });
    connect(m_numeroPage, &QSpinBox::valueChanged, this, [this](int numero) { allerALaPage(numero - 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { actualiser(); });
    connect(m_imprimer, &QPushButton::clicked, this, [this] { imprimer(); });
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
    actualiser();
    // The reading keys reach the preview before whatever control has the focus would take them.
    qApp->installEventFilter(this);
}

TfrmApercuRapport::~TfrmApercuRapport() {
    // Taken off while the child widgets still exist, as eventFilter reads them.
    qApp->removeEventFilter(this);
}

void TfrmApercuRapport::afficher(bool maximise) {
    if (maximise) {
        // The screen's size first: without a window manager the maximised state alone changes nothing.
        if (const QScreen* ecran = screen())
            setGeometry(ecran->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    exec();
}

void TfrmApercuRapport::allerALaPage(int page) {
    if (m_document.pages.isEmpty())
        return;
    // Callers may pass a page out of bounds: in a document of 5 pages, -1 gives 0 and 5 gives 4.
    page = std::clamp(page, 0, m_document.nombrePages() - 1);
    if (page == m_page && m_numeroPage->value() == page + 1)
        return;
    m_page = page;
    actualiser();
    // A new page starts at its top; PagePrecedente moves to the bottom afterwards.
    m_defilement->verticalScrollBar()->setValue(0);
}

double TfrmApercuRapport::zoom() const {
    const double choix = m_zoom->currentData().toDouble();
    const double ecran = logicalDpiX() / 25.4;
    if (choix > 0 || m_document.pages.isEmpty())
        return std::max(choix, 0.1) * ecran;
    const TFormatPage& format = m_document.pages[m_page].format;
    // Leaves a margin of 24 pixels in each direction. With a viewport of 1024 x 824 and a page of
    // 210 x 297 mm, the width allows 1000 / 210 = 4.76 and the height 800 / 297 = 2.69: the page's
    // width takes 4.76, the whole page the smaller 2.69.
    const QSize place = m_defilement->viewport()->size() - QSize(24, 24);
    const double largeur = place.width() / enMillimetres(format.largeurPapier());
    const double hauteur = place.height() / enMillimetres(format.hauteurPapier());
    // The floor of 0.5 keeps the scale positive when the viewport is smaller than the margin, as
    // it may be before the first layout.
    return std::max(choix == LargeurPage ? largeur : std::min(largeur, hauteur), 0.5);
}

void TfrmApercuRapport::actualiser() {
    const bool vide = m_document.pages.isEmpty();
    // Keeps the number set here from coming back through valueChanged as a request to change page.
    const QSignalBlocker bloque(m_numeroPage);
    m_numeroPage->setValue(vide ? 0 : m_page + 1);
    m_premiere->setEnabled(!vide && m_page > 0);
    m_precedente->setEnabled(!vide && m_page > 0);
    m_suivante->setEnabled(!vide && m_page < m_document.nombrePages() - 1);
    m_derniere->setEnabled(!vide && m_page < m_document.nombrePages() - 1);
    m_vue->afficher(vide ? nullptr : &m_document.pages[m_page], zoom());
}

void TfrmApercuRapport::imprimer() {
    const TResultatImpression resultat = IImprimante::courante().imprimer(m_document, this);
    if (surImpression)
        surImpression(resultat);
}

bool TfrmApercuRapport::eventFilter(QObject* objet, QEvent* evenement) {
    // The filter sees the events of the whole application: other windows, among them the zoom
    // list's popup, keep theirs.
    const auto* widget = qobject_cast<QWidget*>(objet);
    if (!widget || widget->window() != this)
        return false;
    // True stops the key here, so that PageDown or Home does not also act on the spin box or the
    // zoom list.
    if (evenement->type() == QEvent::KeyPress)
        return Touche(*static_cast<QKeyEvent*>(evenement));
    // A zoom that fits the page to the window follows the room the window gives it.
    if (evenement->type() == QEvent::Resize && widget == m_defilement->viewport() &&
        m_zoom->currentData().toDouble() <= 0)
        actualiser();
    if (evenement->type() == QEvent::Wheel && (widget == m_vue || widget == m_defilement->viewport()))
        return Molette(*static_cast<QWheelEvent*>(evenement));
    return false;
}

void TfrmApercuRapport::keyPressEvent(QKeyEvent* evenement) {
    // A key that Touche declines, such as Escape, keeps its usual effect on a dialog.
    if (!Touche(*evenement))
        QDialog::keyPressEvent(evenement);
}

bool TfrmApercuRapport::Touche(const QKeyEvent& touche) {
    // The keypad's Home or PageDown counts like the main one. With Shift or Alt the key is left
    // alone, so Shift+Home still selects text in the spin box.
    const Qt::KeyboardModifiers modificateurs = touche.modifiers() & ~Qt::KeypadModifier;
    if (modificateurs != Qt::NoModifier && modificateurs != Qt::ControlModifier)
        return false;
    switch (touche.key()) {
    case Qt::Key_PageDown:
        PageSuivante();
        return true;
    case Qt::Key_PageUp:
        PagePrecedente();
        return true;
    case Qt::Key_Home:
        allerALaPage(0);
        // allerALaPage returns early when the first page is already shown, without scrolling, so
        // the scroll is done here as well.
        m_defilement->verticalScrollBar()->setValue(0);
        return true;
    case Qt::Key_End:
        allerALaPage(m_document.nombrePages() - 1);
        return true;
    default:
        return false;
    }
}

// With a maximum of 1000 and a step of 600, successive calls go from 0 to 600, then to 1000, where
// the bar stops the move, then to the next page. A page that fits entirely has a maximum of 0 and
// is turned at once.
void TfrmApercuRapport::PageSuivante() {
    QScrollBar* barre = m_defilement->verticalScrollBar();
    if (barre->value() < barre->maximum())
        barre->setValue(barre->value() + barre->pageStep());
    else
        allerALaPage(m_page + 1);
}

void TfrmApercuRapport::PagePrecedente() {
    QScrollBar* barre = m_defilement->verticalScrollBar();
    if (barre->value() > barre->minimum()) {
        barre->setValue(barre->value() - barre->pageStep());
    } else if (m_page > 0) {
        allerALaPage(m_page - 1);
        // Must follow allerALaPage, which has just scrolled to the top.
        barre->setValue(barre->maximum());
    }
}

// False leaves the event to the scroll area, which scrolls as usual; true keeps it, either to turn
// the page or to count a partial turn.
bool TfrmApercuRapport::Molette(const QWheelEvent& molette) {
    const int angle = molette.angleDelta().y();
    if (angle == 0 || molette.modifiers() != Qt::NoModifier)
        return false;
    const QScrollBar* barre = m_defilement->verticalScrollBar();
    const bool versLeBas = angle < 0;
    const bool auBout = versLeBas ? barre->value() >= barre->maximum() : barre->value() <= barre->minimum();
    const bool autrePage = versLeBas ? m_page < m_document.nombrePages() - 1 : m_page > 0;
    if (!auBout || !autrePage) {
        // Away from the edge, or with no page beyond it, a partial turn is forgotten, so it cannot
        // add to a later one.
        m_molette = 0;
        return false;
    }
    // One notch of the wheel at the end of a page turns it; a touchpad's small steps add up to one.
    if ((m_molette > 0) != (angle > 0))
        m_molette = 0;
    // One notch is 120: three steps of -40 at the bottom give -40, -80, then -120, and only the
    // third turns the page.
    m_molette += angle;
    if (std::abs(m_molette) < QWheelEvent::DefaultDeltasPerStep)
        return true;
    m_molette = 0;
    // The bar is already at its end here, so the call changes page instead of scrolling.
    if (versLeBas)
        PageSuivante();
    else
        PagePrecedente();
    return true;
}

void TfrmApercuRapport::resizeEvent(QResizeEvent* evenement) {
    QDialog::resizeEvent(evenement);
    actualiser();
}
