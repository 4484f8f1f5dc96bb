#pragma once

#include "ModeleVisu.h"

class QAction;
class TCEdit;
class TDraltStringGrid;
class TdmEdition;

// "Edition Complète": every document of the complete edition in its order, whether it was printed, its
// readiness and the user's selection; "Editer" prints the selection as one report.
class TfrmVisuEditComplete : public TfrmModeleVisu {
    Q_OBJECT
public:
    explicit TfrmVisuEditComplete(QWidget* parent = nullptr);
    ~TfrmVisuEditComplete() override;

    TCEdit* edEtablissement;
    TDraltStringGrid* sgControleSelection;
    QAction* ActionSelectionner;
    QAction* ActionSelectionnerTout;
    QAction* ActionDeSelectionnerTout;

    TdmEdition* Module() const { return m_dm; }

    void RefreshData() override;
    void FormResize() override;

    void ActionSelectionnerExecute();
    void ActionSelectionnerToutExecute();
    void ActionDeSelectionnerToutExecute();

    // When set, a refresh shows the list as the last edition left it instead of checking it again.
    static bool Conserver;

protected:
    void Print() override;

private:
    void AfficherListe();
    void ActiverActions();

    TdmEdition* m_dm;
};

// Opens the list window with the caption and the user's level, or brings the open one to the front.
void OuvrirVisuEditComplete(const QString& caption, TFormMode niveau);
