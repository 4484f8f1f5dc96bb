#pragma once

#include "CModeleDetailEditer.h"
#include "UdmFeuilletSignatures.h"

#include <QDate>

class QDateEdit;
class TCEdit;

// "Signatures": the board's deliberation date and chairman's name, stored on the year-end account, from
// which "Editer" prints piece 24 with the deposit and the agent's nomination date entered in the
// establishment settings. Without those two the dialog does not open. Any change disables "Editer" until
// "Enregistrer" stores it, so that the sheet shows what is stored.
class TfrmDetailSignatures : public TfrmCModeleDetailEditer {
    Q_OBJECT
public:
    explicit TfrmDetailSignatures(QWidget* parent = nullptr);

    QDateEdit* DateDeliberation;
    TCEdit* EdNomPresident;

    TdmFeuilletSignatures* Module() const { return m_dm; }

    // Loads the stored values; false, after the warnings, when the deposit or the nomination date is
    // missing, or when they could not be read (reported): the dialog is then not to show.
    bool init();

    void btAppliquerClick() override;

protected:
    bool ControlerEcran() override;
    bool Valider() override;

private:
    void Editer();

    TdmFeuilletSignatures* m_dm;
    Montant m_cautionnement;
    QDate m_dateNomination;
};

// Opens the dialog modally with the caption and the user's level, once its values are loaded.
void OuvrirDetailSignatures(const QString& caption, TFormMode niveau);
