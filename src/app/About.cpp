/*
 * Builds a small modal dialog of fixed size: a sunken panel with the icon and texts above a
 * centred OK button. The constructor creates the widgets and their layout, then calls FormCreate,
 * which fills in what depends on the running application.
 */
#include "About.h"

#include "UBoutonsKelm.h"
#include "UdmMain.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

// CustomizeWindowHint turns off the default window decorations, leaving just the title and the
// close button asked for here.
TfrmAboutBox::TfrmAboutBox(QWidget* parent)
    : TCForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("A propos"));

    auto* panneau = new QFrame(this);
    panneau->setFrameShape(QFrame::Panel);
    panneau->setFrameShadow(QFrame::Sunken);
    ProgramIcon = new QLabel(panneau);
    ProductName = new QLabel(panneau);
    QFont gras = ProductName->font();
    gras.setBold(true);
    ProductName->setFont(gras);
    Comments = new QLabel(QStringLiteral("Suite Kelm : comptabilité des établissements publics locaux "
                                         "d'enseignement"),
                          panneau);
    Comments->setWordWrap(true);
    Version = new QLabel(panneau);
    auto* grille = new QGridLayout(panneau);
    // The icon spans the two rows of name and version; the description takes both columns below
    // them.
    grille->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
    grille->addWidget(ProductName, 0, 1);
    grille->addWidget(Version, 1, 1);
    grille->addWidget(Comments, 2, 0, 1, 2);

    OKButton = new TBoutonOK(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    auto* bouton = new QHBoxLayout;
    bouton->addStretch();
    bouton->addWidget(OKButton);
    bouton->addStretch();
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(panneau, 1);
    disposition->addLayout(bouton);
    setFixedSize(303, 205);
    // Comes after the widgets are made, since it writes into the labels.
    FormCreate();
}

void TfrmAboutBox::FormCreate() {
    ProductName->setText(TitreApplication());
    // An application without an icon of its own gets the style's computer icon, so the label is
    // not left blank.
    const QIcon icone = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                            : QApplication::windowIcon();
    ProgramIcon->setPixmap(icone.pixmap(32, 32));
    Version->setText(QStringLiteral("Version 14.1.1 du 18 novembre 2016"));
}

// The dialog lives on the stack and exec() blocks until it closes, so nothing remains to free.
TModalResult OuvrirAboutBox() {
    TfrmAboutBox dialogue;
    return dialogue.exec();
}
