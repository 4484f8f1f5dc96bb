/*
 * Builds the splash window from labels at fixed positions and paints a ledger picture beside them;
 * the same drawing routine renders the application icon at several sizes. The constructor lays out
 * everything except the version text, which is filled in when the window is shown. Showing the
 * window pushes the application's wait cursor and hiding it takes the cursor back, so the two
 * events have to stay paired.
 */
#include "Intro.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

// TMainForm::FormShow deletes the window and sets this back to null, so later uses must test it.
TfrmIntro* frmIntro = nullptr;

namespace {

QLabel* Etiquette(QWidget* parent, const QString& texte, const QRect& place) {
    auto* etiquette = new QLabel(texte, parent);
    etiquette->setGeometry(place);
    return etiquette;
}

} // namespace

TfrmIntro::TfrmIntro(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setFixedSize(467, 261);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));

    QLabel* bandeau = Etiquette(this, QStringLiteral("Ordanel"), QRect(0, 0, 467, 24));
    bandeau->setStyleSheet(QStringLiteral("background: black; color: white; padding-left: 8px;"));

    QLabel* titre = Etiquette(this, QStringLiteral("Ordanel"), QRect(170, 60, 280, 36));
    QFont police(QStringLiteral("Tahoma"));
    police.setPixelSize(21);
    police.setBold(true);
    titre->setFont(police);

    lVersion = Etiquette(this, QString(), QRect(170, 104, 280, 20));

    QLabel* chargement =
        Etiquette(this, QStringLiteral(" Chargement en cours... "), QRect(170, 170, 180, 22));
    chargement->setStyleSheet(QStringLiteral("background: grey; color: white;"));
    Etiquette(this, QStringLiteral("Veuillez patienter..."), QRect(170, 200, 280, 20));

    // Subtracting the centre of the window's own rectangle turns the screen's centre into a
    // top-left position. primaryScreen can return null, and then the window is not moved.
    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());
}

void TfrmIntro::showEvent(QShowEvent* evenement) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lVersion->setText(QStringLiteral("Version  14.1.1 du 18 novembre 2016"));
    QWidget::showEvent(evenement);
}

void TfrmIntro::hideEvent(QHideEvent* evenement) {
    QApplication::restoreOverrideCursor();
    QWidget::hideEvent(evenement);
}

void TfrmIntro::paintEvent(QPaintEvent* evenement) {
    QWidget::paintEvent(evenement);
    QPainter peintre(this);
    DessinerRegistre(peintre, QRectF(30, 60, 110, 150));
}

void DessinerRegistre(QPainter& peintre, const QRectF& cadre) {
    // Drawn at its size on the splash (110 x 150), scaled to the frame given.
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.translate(cadre.topLeft());
    // On the splash both factors are 1. A 48-pixel icon gets a frame of 35.2 x 48, so both are
    // 0.32 and the pen widths shrink with the picture.
    peintre.scale(cadre.width() / 110, cadre.height() / 150);
    const QRectF livre(0, 0, 110, 150);
    peintre.setPen(QPen(QColor(30, 50, 90), 2));
    peintre.setBrush(QColor(45, 80, 140));
    peintre.drawRoundedRect(livre, 6, 6);
    peintre.setBrush(QColor(240, 236, 220));
    peintre.drawRect(QRectF(livre.left() + 14, livre.top() + 30, livre.width() - 28, 60));
    peintre.setPen(QPen(QColor(45, 80, 140), 2));
    for (int ligne = 0; ligne < 4; ++ligne) {
        // Gives y = 42, 54, 66 and 78, inside the label that spans 30 to 90.
        const qreal y = livre.top() + 42 + ligne * 12;
        peintre.drawLine(QPointF(livre.left() + 22, y), QPointF(livre.right() - 22, y));
    }
    peintre.restore();
}

QIcon IconeApplication() {
    QIcon icone;
    for (const int cote : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap image(cote, cote);
        image.fill(Qt::transparent);
        QPainter peintre(&image);
        // The ledger's proportions, centred in the square.
        const qreal largeur = cote * 110.0 / 150.0;
        DessinerRegistre(peintre, QRectF((cote - largeur) / 2, 0, largeur, cote));
        // Painting must end before the pixmap is shared with the icon.
        peintre.end();
        icone.addPixmap(image);
    }
    return icone;
}
