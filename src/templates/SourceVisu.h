#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>

class QTableView;

// The data source of a list window's grid: the list the screen gives it (a model, most often a
// QSqlQueryModel over the screen's query) and its current record, whose first field read as an integer
// is the record's identifier. A list that fetches its rows in batches is read further as needed.
class TSourceVisu : public QObject {
    Q_OBJECT
public:
    explicit TSourceVisu(QTableView* grille);

    QAbstractItemModel* DataSet() const { return m_dataSet; }
    // Shows the list in the grid and stands on its first record; nullptr closes it.
    void setDataSet(QAbstractItemModel* dataSet);
    bool Ouvert() const { return m_dataSet != nullptr; }

    // The current record (from 0); -1 when the list is closed or empty.
    int Courant() const;
    // Stands on a record; nothing for a record the list does not hold.
    void AllerA(int ligne);
    // Whether the list holds the record, reading it further when it must.
    bool Contient(int ligne);
    // The identifier of a record the list holds.
    int Identifiant(int ligne) const;
    // The first record whose identifier is `id`, reading the whole list when it must; -1 when none.
    int LigneDeId(int id);

signals:
    // The current record changed or the list was (re)loaded: screens enable their actions for it.
    void OnDataChange();

private:
    void Recharge();

    QTableView* m_grille;
    QPointer<QAbstractItemModel> m_dataSet;
    QMetaObject::Connection m_reset;
    QMetaObject::Connection m_courant;
};
