/*
 * List windows whose overrides count calls or record page numbers, and can be told to fail, so
 * that tests can see how the templates route actions and handle errors.
 */
#include "VisuEssai.h"

#include "Exceptions.h"

#include <QAction>
#include <QTabWidget>

TfrmVisuEssai::TfrmVisuEssai(QWidget* parent) : TfrmModeleVisu(parent) {
    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this, &TfrmVisuEssai::dsGrilleVisuDataChange);
}

void TfrmVisuEssai::RefreshData() {
    ++operations.refresh;
    if (!erreurRefresh.isEmpty())
        throw Exception(erreurRefresh);
}

void TfrmVisuEssai::dsGrilleVisuDataChange() {
    ++changementsDonnees;
    // Thrown before the actions are touched, so they keep their previous enabled state.
    if (!erreurDonnees.isEmpty())
        throw Exception(erreurDonnees);
    ActionModifier->setEnabled(activerModifier);
    ActionSupprimer->setEnabled(activerSupprimer);
    ActionVisualiser->setEnabled(activerVisualiser);
}

TfrmVisuOngletEssai::TfrmVisuOngletEssai(QWidget* parent) : TfrmModeleVisuAOnglet(parent) {
    pcVisuOnglet->addTab(new QWidget, QStringLiteral("Détail"));
}
