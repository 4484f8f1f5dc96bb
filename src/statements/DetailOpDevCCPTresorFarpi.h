#pragma once

#include "CModeleDetailAppliquer.h"

#include <QDate>

class QDateEdit;
class TCEdit;
class TfrmEtatDevCCPTresorFarpi;

// One reconciling operation of the deposit account, added to or changed in the statement dialog's working
// copy, of the type of the grid that has the focus; nothing is stored until the statement is saved. The two
// dates follow the section: an operation of section II was booked by the Treasury accountant in the year and
// by the agent in the next one, one of section III the other way round.
class TfrmDetailOpDevCCPTresorFarpi : public TfrmCModeleDetailAppliquer {
    Q_OBJECT
public:
    explicit TfrmDetailOpDevCCPTresorFarpi(TfrmEtatDevCCPTresorFarpi* appelant, QWidget* parent = nullptr);

    TCEdit* edNature;
    TCEdit* edMontant;
    QDateEdit* dtpDatePassationExterieur;
    QDateEdit* dtpDatePassationAgent;

    void btAppliquerClick() override;

protected:
    void FormShow() override;
    bool ControlerEcran() override;
    bool Valider() override;

private:
    void initialiser() override;
    // An empty entry: no nature, a nil amount, the dates the type expects.
    void Reinitialiser();

    TfrmEtatDevCCPTresorFarpi* m_appelant;
    QString m_type;
    int m_index = -1; // the operation changed, in the caller's working copy
};

// Opens the operation dialog on the caller's active grid: fmAjout adds an operation of its type,
// fmModification changes the selected one.
void OuvrirDetailOpDevCCPTresorFarpi(TFormAcces mode, TfrmEtatDevCCPTresorFarpi* appelant);
