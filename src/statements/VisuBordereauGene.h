#pragma once

#include "ModeleVisu.h"

class TCEdit;
class TdmBordereauGene;

// "Bordereau Général": every document of the general schedule with its attachment count. A user with
// full rights corrects a count (Modifier); "Editer" asks for the copy and prints piece 1.
class TfrmVisuBordereauGene : public TfrmModeleVisu {
    Q_OBJECT
public:
    explicit TfrmVisuBordereauGene(QWidget* parent = nullptr);
    ~TfrmVisuBordereauGene() override;

    TCEdit* edEtablissement;

    TdmBordereauGene* Module() const { return m_dm; }

    void RefreshData() override;
    void ActionActualiserExecute() override;

protected:
    void Modify() override;
    void Print() override;

private:
    void dsGrilleVisuDataChange();

    TdmBordereauGene* m_dm;
    int m_idMemorise = -1;
};

// Opens the list window with the caption and the user's level, or brings the open one to the front;
// false when it could not be opened (the failure is reported).
bool OuvrirVisuBordereauGene(const QString& caption, TFormMode droit);
