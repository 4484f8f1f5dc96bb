#pragma once

#include "ModeleVisu.h"

class TCEdit;
class TdmEtatConso;

// "Etat des consommations": the periods of occupation of the establishment's staff lodgings, one row each,
// added, changed, viewed and deleted through the entry dialog (each entry written at once); "Editer" prints
// piece 20 once every declared lodging has an entry.
class TfrmEtatConsommation : public TfrmModeleVisu {
    Q_OBJECT
public:
    explicit TfrmEtatConsommation(QWidget* parent = nullptr);
    ~TfrmEtatConsommation() override;

    TCEdit* edEtablissement;

    TdmEtatConso* Module() const { return m_dm; }
    // The current row is the one the list stands on after its next reload.
    void MemoriserLigne();

    void RefreshData() override;
    void ActionActualiserExecute() override;

protected:
    void Ajouter() override;
    void Modify() override;
    void Visualiser() override;
    void Supprimer() override;
    void Print() override;

private:
    void dsGrilleVisuDataChange();

    TdmEtatConso* m_dm;
    int m_idMemorise = -1;
};

// Opens the list window with the caption and the user's level, or brings the open one to the front.
void OuvrirEtatConsommation(const QString& caption, TFormMode droit);
