/*
 * Turns a button type into a preset. setTypeButton applies the kind first, which brings its
 * standard caption, glyph, modal result and default or cancel role, and then overrides what
 * differs. That order matters: a setKind made last would overwrite the caption and modal result
 * just given. The constructor takes the same path, so a new button starts as an OK one.
 */
#include "CButton.h"

TCButton::TCButton(QWidget* parent) : TBitBtn(parent) {
    setTypeButton(tbOk);
}

void TCButton::setTypeButton(TTypeButton type) {
    m_typeButton = type;
    switch (type) {
    case tbNormal:
        setKind(bkCustom);
        setModalResult(mrNone);
        setIcon(QIcon());
        break;
    case tbAide:
        setKind(bkHelp);
        break;
    case tbAnnuler:
        setKind(bkCancel);
        break;
    case tbAppliquer:
        setKind(bkOK);
        setText(QStringLiteral("Appliquer"));
        setModalResult(mrNone);
        setDefault(false);
        break;
    case tbEnregistrerFermer:
        setKind(bkOK);
        setText(QStringLiteral("Enreg.\\Fermer"));
        break;
    case tbFermer:
        setKind(bkCancel);
        setText(QStringLiteral("Fermer"));
        break;
    case tbOk:
        setKind(bkOK);
        break;
    case tbPrecedent:
        setKind(bkCustom);
        setText(QStringLiteral("Précédent"));
        setModalResult(mrNone);
        setIcon(GlypheBouton(glPrecedent));
        setGlyphLayout(blGlyphLeft);
        setToolTip(QStringLiteral("Precedent"));
        // Returns before the common end of the method, which would empty the tooltip just set.
        return;
    case tbSuivant:
        setKind(bkCustom);
        setText(QStringLiteral("Suivant"));
        setModalResult(mrNone);
        setIcon(GlypheBouton(glSuivant));
        setGlyphLayout(blGlyphRight);
        break;
    case tbTerminer:
        setKind(bkCustom);
        setText(QStringLiteral("Terminer"));
        setModalResult(mrOk);
        setGlyphLayout(blGlyphLeft);
        break;
    }
    setToolTip(QString());
}
