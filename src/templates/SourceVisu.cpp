/*
 * Keeps a grid, its model and the current record in step. setDataSet shows the model and connects
 * its reset and the grid's row change, which both end in OnDataChange. Row lookups go through
 * Contient, which fetches further batches, so AllerA and LigneDeId also reach rows not yet loaded.
 */
#include "SourceVisu.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

TSourceVisu::TSourceVisu(QTableView* grille) : QObject(grille), m_grille(grille) {}

void TSourceVisu::setDataSet(QAbstractItemModel* dataSet) {
    disconnect(m_reset);
    disconnect(m_courant);
    m_dataSet = dataSet;
    if (m_grille->model() != dataSet) {
        // setModel installs a new selection model and leaves the old one to the caller; m_courant
        // must therefore be connected after this step.
        QItemSelectionModel* ancienneSelection = m_grille->selectionModel();
        m_grille->setModel(dataSet);
        delete ancienneSelection;
    }
    if (dataSet) {
        m_reset = connect(dataSet, &QAbstractItemModel::modelReset, this, &TSourceVisu::Recharge);
        m_courant = connect(m_grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                            [this] { emit OnDataChange(); });
    }
    Recharge();
}

void TSourceVisu::Recharge() {
    // A list that is (re)loaded stands on its first record, as a query that opens.
    if (Contient(0))
        AllerA(0);
    // Also emitted for an empty or closed list, where no row change can signal it.
    emit OnDataChange();
}

int TSourceVisu::Courant() const {
    const QAbstractItemModel* modele = m_dataSet.data();
    if (!modele || modele->rowCount() == 0)
        return -1;
    const int ligne = m_grille->currentIndex().row();
    return ligne < 0 ? 0 : ligne;
}

bool TSourceVisu::Contient(int ligne) {
    QAbstractItemModel* modele = m_dataSet.data();
    if (!modele || ligne < 0)
        return false;
    // With batches of 100 rows, asking for row 250 stops fetching at 300.
    while (ligne >= modele->rowCount() && modele->canFetchMore({}))
        modele->fetchMore({});
    return ligne < modele->rowCount();
}

void TSourceVisu::AllerA(int ligne) {
    if (!Contient(ligne))
        return;
    const int colonne = std::max(0, m_grille->currentIndex().column());
    m_grille->setCurrentIndex(m_grille->model()->index(ligne, colonne));
}

int TSourceVisu::Identifiant(int ligne) const {
    const QAbstractItemModel* modele = m_dataSet.data();
    return modele ? modele->index(ligne, 0).data().toInt() : -1;
}

// A first field that is not a number reads as 0, so id 0 can match it.
int TSourceVisu::LigneDeId(int id) {
    for (int ligne = 0; Contient(ligne); ++ligne) {
        if (Identifiant(ligne) == id)
            return ligne;
    }
    return -1;
}
