/*
 * Adds a total panel under the base window's selection panel and grid, and a second hidden tool
 * panel whose controls join the standard ones in the main tool bar. A Resize of the total panel
 * reaches FormResize through the event filter, which keeps the amount and its label against the
 * right edge. A refresh asked by the user is checked against the action's state before Actualiser
 * calls the screen's RefreshData.
 */
#include "ModeleVisu.h"

#include "CurseurSablier.h"
#include "ExpandButton.h"
#include "NombreCurrency.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QTableView>

#include <algorithm>

namespace {
constexpr int HauteurTotal = 27;
constexpr int GaucheMinimum = 145;
} // namespace

// The base constructor runs first, so the three labels already exist when the members take their
// addresses.
TfrmModeleVisu::TfrmModeleVisu(QWidget* parent)
    : TfrmModeleVisuBase({"stSelectionner", QStringLiteral("&Sélectionner"), "stTrierPar",
                          QStringLiteral("&Trier par"), "stAtteindre", QStringLiteral("&Atteindre")},
                         parent),
      stSelectionner(m_lbSelectionner), stTrierPar(m_lbTrierPar), stAtteindre(m_lbAtteindre) {
    setWindowTitle(QStringLiteral("Modèle Visu"));
    tbUserToolBar = new QWidget(Contenu());
    tbUserToolBar->setObjectName(QStringLiteral("tbUserToolBar"));
    tbUserToolBar->hide();
    cbSelection->addItems({QStringLiteral("Tout"), QStringLiteral("Un chapitre"), QStringLiteral("Un compte"),
                           QStringLiteral("Un Chapitre/Compte"), QStringLiteral("Un Code de gestion"),
                           QStringLiteral("Un fournisseur")});

    pnTotal = new QFrame(Contenu());
    pnTotal->setObjectName(QStringLiteral("pnTotal"));
    pnTotal->setFixedHeight(HauteurTotal);
    stTotal = new QLabel(QStringLiteral("Total "), pnTotal);
    stTotal->setObjectName(QStringLiteral("stTotal"));
    stTotal->move(0, 6);
    stTotal->hide();
    nbcTotal = new TNombreCurrency(pnTotal);
    nbcTotal->setObjectName(QStringLiteral("nbcTotal"));
    nbcTotal->setReadOnly(true);
    nbcTotal->setGeometry(0, 3, 121, 21);
    nbcTotal->hide();
    pnTotal->installEventFilter(this);

    Disposition()->addWidget(pnSelection);
    Disposition()->addWidget(DBGrid_VisuListe, 1);
    Disposition()->addWidget(pnTotal);
}

// With ten rows and row 9 current, row 10 does not exist and row 8 answers; with a single row,
// max(0, -1) gives row 0 itself. The identifier can be passed to PositionnerSurId after a reload.
int TfrmModeleVisu::GetIdVoisin() {
    const int ligne = dsGrilleVisu->Courant();
    if (ligne < 0)
        return -1;
    if (dsGrilleVisu->Contient(ligne + 1))
        return dsGrilleVisu->Identifiant(ligne + 1);
    return dsGrilleVisu->Identifiant(std::max(0, ligne - 1));
}

void TfrmModeleVisu::Actualiser() {
    TCurseurSablier sablier;
    RefreshData();
}

void TfrmModeleVisu::ActionActualiserExecute() {
    Proteger("ActionActualiserExecute", [this] {
        if (ActionActualiser->isVisible() && ActionActualiser->isEnabled())
            Actualiser();
    });
}

void TfrmModeleVisu::FormResize() {
    TfrmModeleVisuBase::FormResize();
    if (!pnTotal)
        return;
    const int largeur = pnTotal->width();
    // For a panel 600 pixels wide, the amount (121 wide) goes to 474 and a label 30 wide to 439,
    // which leaves 5 pixels after each.
    nbcTotal->move(std::max(GaucheMinimum, largeur - nbcTotal->width() - 5), nbcTotal->y());
    stTotal->move(std::max(GaucheMinimum, largeur - nbcTotal->width() - stTotal->width() - 10), stTotal->y());
}

bool TfrmModeleVisu::eventFilter(QObject* objet, QEvent* event) {
    if (objet == pnTotal && event->type() == QEvent::Resize)
        FormResize();
    return TfrmModeleVisuBase::eventFilter(objet, event);
}

TfrmModeleVisu* InstallerVisuNormale(TfrmModeleVisu* fenetre, const QString& caption, TFormMode mode,
                                     TVisuOptions options) {
    TfrmModeleVisuBase* installee =
        InstallerVisu(fenetre, caption, mode, options,
                      QStringLiteral("LURV : Impossible d'ouvrir la fenêtre de visualisation"));
    // Override cursors form a stack and each call removes one, so a single restore could leave an
    // hourglass showing.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    return static_cast<TfrmModeleVisu*>(installee);
}
