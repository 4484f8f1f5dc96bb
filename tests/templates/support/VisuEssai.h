#pragma once

#include "ModeleVisu.h"
#include "ModeleVisuAOnglet.h"

#include <QList>
#include <QString>

// What the actions of a test list window ran.
struct TOperationsVisu {
    int ajouter = 0;
    int supprimer = 0;
    int modify = 0;
    int visualiser = 0;
    int print = 0;
    int refresh = 0;
    QList<int> pagesRafraichies;
    QList<int> onglets;
};

// A list window that counts the operations its actions run. On each data change it enables the actions
// named by its flags, as a screen does for the current record, whatever the access level.
class TfrmVisuEssai : public TfrmModeleVisu {
    Q_OBJECT
public:
    explicit TfrmVisuEssai(QWidget* parent = nullptr);

    TOperationsVisu operations;
    bool activerModifier = false;
    bool activerSupprimer = false;
    bool activerVisualiser = false;
    QString erreurRefresh; // RefreshData raises an Exception with it when it is not empty
    QString erreurDonnees; // the data-change handler raises an Exception with it when it is not empty
    int changementsDonnees = 0;

protected:
    void Ajouter() override { ++operations.ajouter; }
    void Supprimer() override { ++operations.supprimer; }
    void Modify() override { ++operations.modify; }
    void Visualiser() override { ++operations.visualiser; }
    void Print() override { ++operations.print; }
    void RefreshData() override;

private:
    void dsGrilleVisuDataChange();
};

class TfrmVisuEssaiDerive : public TfrmVisuEssai {
    Q_OBJECT
};

class TfrmVisuAutre : public TfrmModeleVisu {
    Q_OBJECT
};

// A tabbed list window with a second page, recording the pages its operations receive.
class TfrmVisuOngletEssai : public TfrmModeleVisuAOnglet {
    Q_OBJECT
public:
    explicit TfrmVisuOngletEssai(QWidget* parent = nullptr);

    TOperationsVisu operations;

protected:
    void ChangerOnglet(int page) override { operations.onglets.append(page); }
    void Visualiser() override { ++operations.visualiser; }
    void RefreshData(int page) override { operations.pagesRafraichies.append(page); }
};
