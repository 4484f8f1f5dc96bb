#pragma once

#include "BitBtn.h"

enum TTypeButton {
    tbNormal,
    tbAide,
    tbAnnuler,
    tbAppliquer,
    tbEnregistrerFermer,
    tbFermer,
    tbOk,
    tbPrecedent,
    tbSuivant,
    tbTerminer
};

// The bitmap button whose TypeButton applies a preset of caption, kind, modal result and glyph. A new one
// is an OK button ("OK", default, closes with OK) until its TypeButton is changed; a screen may change the
// caption, kind or modal result again afterwards.
class TCButton : public TBitBtn {
    Q_OBJECT
public:
    explicit TCButton(QWidget* parent = nullptr);

    TTypeButton TypeButton() const { return m_typeButton; }
    void setTypeButton(TTypeButton type);

private:
    TTypeButton m_typeButton = tbOk;
};
