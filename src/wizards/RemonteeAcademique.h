#pragma once

#include "ModeleVisu.h"

#include <memory>

class QAction;
class TCEdit;
class TDraltStringGrid;
class TdmRemonteeAcademique;

// "Remontée académique": pieces 2, 3 and 4 with their printed state, read afresh at each refresh.
// "Effectuer Remontée Académique" opens the upload's wizard once the three pieces are printed, for a
// level other than read-only; the wizard works with this window's module.
class TfrmRemonteeAcademique : public TfrmModeleVisu {
    Q_OBJECT
public:
    explicit TfrmRemonteeAcademique(QWidget* parent = nullptr);
    ~TfrmRemonteeAcademique() override;

    TCEdit* EdEtablissement;
    TDraltStringGrid* sgPiecesTavo;
    QAction* ActionEffectuerRemonteeacademique;

    TdmRemonteeAcademique& Module() const { return *m_dm; }

    void RefreshData() override;
    void FormResize() override;
    // The wizard once classes 6 and 7 are balanced (message 769 otherwise); the list stays as it is.
    void ActionEffectuerRemonteeacademiqueExecute();

private:
    std::unique_ptr<TdmRemonteeAcademique> m_dm;
};

// Opens the window with the caption and the user's level, or brings the open one to the front.
void OuvrirRemonteeAcademique(const QString& caption, TFormMode niveau);
