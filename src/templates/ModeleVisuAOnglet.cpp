/*
 * Builds the list window with its selection panel and grid on the first page of a tab widget, and
 * passes the index of the page to the screen's operations. A change of tab ends in ChangerOnglet
 * and a refresh in RefreshData, both inside Proteger, so an exception is reported and does not
 * travel back into Qt.
 */
#include "ModeleVisuAOnglet.h"

#include "ExpandButton.h"
#include "UUtils.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

TfrmModeleVisuAOnglet::TfrmModeleVisuAOnglet(QWidget* parent)
    : TfrmModeleVisuBase({"lbSelectionner", QStringLiteral("Sélectionner"), "lbTrierPar",
                          QStringLiteral("Trier par"), "lbAtteindre", QStringLiteral("Atteindre")},
                         parent),
      lbSelectionner(m_lbSelectionner), lbTrierPar(m_lbTrierPar), lbAtteindre(m_lbAtteindre) {
    setWindowTitle(QStringLiteral("Modèle Visu avec onglet"));
    edAtteindre->resize(416, edAtteindre->height());

    pcVisuOnglet = new QTabWidget(Contenu());
    pcVisuOnglet->setObjectName(QStringLiteral("pcVisuOnglet"));
    tsPage1 = new QWidget;
    tsPage1->setObjectName(QStringLiteral("tsPage1"));
    DefinirTag(tsPage1, 1);
    auto* page1 = new QVBoxLayout(tsPage1);
    page1->setContentsMargins(0, 0, 0, 0);
    page1->setSpacing(0);
    // Adding the two widgets to this layout makes them children of tsPage1, no longer of Contenu,
    // so they show only with the first page.
    page1->addWidget(pnSelection);
    page1->addWidget(DBGrid_VisuListe, 1);
    pcVisuOnglet->addTab(tsPage1, QStringLiteral("Page 1"));
    Disposition()->addWidget(pcVisuOnglet);
    // Connected after addTab, because the first tab becomes current at once and would already call
    // the slot during construction.
    connect(pcVisuOnglet, &QTabWidget::currentChanged, this, &TfrmModeleVisuAOnglet::pcVisuOngletChange);
}

// A panel narrower than the field's position plus 150 pixels keeps a field of 145, which then runs
// past the edge.
void TfrmModeleVisuAOnglet::FormResize() {
    TfrmModeleVisuBase::FormResize();
    // The field ends 5 pixels before the panel's right edge.
    edAtteindre->resize(std::max(145, pnSelection->width() - edAtteindre->x() - 5), edAtteindre->height());
}

void TfrmModeleVisuAOnglet::ActionActualiserExecute() {
    Proteger("ActionActualiserExecute", [this] {
        if (ActionActualiser->isVisible() && ActionActualiser->isEnabled())
            RefreshData(pcVisuOnglet->currentIndex());
    });
}

void TfrmModeleVisuAOnglet::pcVisuOngletChange(int page) {
    Proteger("pcVisuOngletChange", [this, page] { ChangerOnglet(page); });
}

TfrmModeleVisuAOnglet* InstallerVisuAOnglet(TfrmModeleVisuAOnglet* fenetre, const QString& caption,
                                            TFormMode mode, TVisuOptions options) {
    return static_cast<TfrmModeleVisuAOnglet*>(InstallerVisu(
        fenetre, caption, mode, options, QStringLiteral("Impossible d'ouvrir la fenêtre de visualisation")));
}
