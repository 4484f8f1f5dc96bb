#pragma once

#include "ModeleVisu.h"

class TCEdit;
class TDraltStringGrid;
class TdmConcordance;

// "Etat de concordance Budget principal / Budget(s) annexe(s)": each account linking the main budget to an
// annex budget beside its counterpart, rebuilt from the ledger at each refresh. "Editer" prints piece 17,
// offered only while every pair is coherent.
class TfrmVisuConcordance : public TfrmModeleVisu {
    Q_OBJECT
public:
    explicit TfrmVisuConcordance(QWidget* parent = nullptr);
    ~TfrmVisuConcordance() override;

    TCEdit* edEtablissement;
    TDraltStringGrid* sgVisu;

    TdmConcordance* Module() const { return m_dm; }

    void RefreshData() override;
    void FormResize() override;

protected:
    void Print() override;

private:
    void ActiverActions();

    TdmConcordance* m_dm;
    bool m_coherent = false;
};

// Opens the concordance window with the caption and the user's level, or brings the open one to the front.
void OuvrirVisuConcordance(const QString& caption, TFormMode niveau);
