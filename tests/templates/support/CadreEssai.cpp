/*
 * Builds a small main window with just what a list window expects from its host: a tool-bar panel,
 * an MDI area, grouped menus and numbered icons. The constructor registers the window as the
 * process-wide main window and the destructor withdraws it, so one instance at a time should live.
 */
#include "CadreEssai.h"

#include "FusionMenus.h"
#include "SpeedButton.h"
#include "UUtils.h"

#include <QAction>
#include <QBoxLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

TCadreEssai::TCadreEssai() {
    auto* centre = new QWidget;
    auto* disposition = new QVBoxLayout(centre);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    m_barre = new QWidget;
    m_barre->setObjectName(QStringLiteral("tbMain_NEW"));
    m_barre->setFixedHeight(29);
    m_zone = new QMdiArea;
    disposition->addWidget(m_barre);
    // The stretch of 1 gives the MDI area all the height left under the fixed 29-pixel panel.
    disposition->addWidget(m_zone, 1);
    setCentralWidget(centre);

    auto* choix = new QAction(QStringLiteral("&Sélectionner un établissement..."), this);
    sbSelectionnerEtablissement = new TSpeedButton(m_barre);
    sbSelectionnerEtablissement->setAction(choix);
    DefinirTag(sbSelectionnerEtablissement, 1);

    const struct {
        const char* caption;
        int groupe;
    } menus[] = {{"&Ordanel", 10}, {"&Paramètres", 60}, {"Af&fichage", 60}, {"&Fenêtre", 70}, {"&Aide", 80}};
    for (const auto& m : menus)
        DefinirGroupIndex(menuBar()->addMenu(QString::fromUtf8(m.caption))->menuAction(), m.groupe);
    m_convertisseur = new QAction(QStringLiteral("&Euro..."), this);
    m_convertisseur->setShortcut(Qt::Key_F2);

    resize(1000, 700);
    // Done last, once the panel, the area and the menus that the accessors return exist.
    InstallerFenetrePrincipale(this);
}

TCadreEssai::~TCadreEssai() {
    InstallerFenetrePrincipale(nullptr);
}

QMenuBar* TCadreEssai::BarreMenus() const {
    return menuBar();
}

QIcon TCadreEssai::ImageAction(int index) const {
    QPixmap image(16, 16);
    // Index 1 gives hue 37 and index 10 gives 370 % 360 = 10. As 37 and 360 share no factor, hues
    // repeat only after 360 indexes.
    image.fill(QColor::fromHsv((index * 37) % 360, 200, 200));
    return QIcon(image);
}

QStringList TCadreEssai::Menus() const {
    QStringList captions;
    const QList<QAction*> items = menuBar()->actions();
    // The text keeps its mnemonic mark, so a test compares with "&Ordanel", not "Ordanel".
    for (const QAction* item : items)
        captions.append(item->text());
    return captions;
}
