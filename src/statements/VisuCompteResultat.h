#pragma once

#include "ModeleVisu.h"

class TCEdit;
class TdmCompteResultat;

// "Compte de résultat": the previous year's result amounts of the session establishment, one row per
// result type computed from accounts, which the income statement prints beside the year's ("RAPPEL
// N-1"). The previous year's run copies them here; the user corrects them row by row (Modifier, read-write
// level only) and prints piece 6 from here (Imprimer, at every level).
class TfrmVisuCompteResultat : public TfrmModeleVisu {
    Q_OBJECT
public:
    explicit TfrmVisuCompteResultat(QWidget* parent = nullptr);
    ~TfrmVisuCompteResultat() override;

    TCEdit* edEtablissement;

    TdmCompteResultat* Module() const { return m_dm; }

    // Reloads the list and stands on the row after the current one, which it remembers; false when the
    // current row was the last (the list then stays on it).
    bool AllerSuivant();
    // The current row is the list's last one.
    bool SurDerniereLigne() const;
    // The current row is the one the list stands on after its next reload.
    void MemoriserLigne();

    void RefreshData() override;
    void ActionActualiserExecute() override;

protected:
    void Modify() override;
    void Print() override;

private:
    void dsGrilleVisuDataChange();

    TdmCompteResultat* m_dm;
    int m_idMemorise = -1;
};

// Opens the list window of the previous year's amounts with the caption and the user's level, or brings
// the open one to the front; the missing rows are created at 0 first. False when it could not be
// opened (the user is told).
bool OuvrirVisuCompteResultat(const QString& caption, TFormMode droit);
