#pragma once

#include "MessageKelm.h"

#include <QPushButton>

// The bitmap button of the dialogs: a push button with a kind (custom, OK, cancel, help), a modal result,
// a glyph and the glyph's side.
//
// Modal results. Our dialogs are QDialogs; those of the application derive from TCForm (CForm.h), which
// carries a ModalResult as the button does. A click on a button runs in this order:
//   1. a help button with a help context (its own or a parent's) shows that help topic and stops there;
//   2. a button with a modal result gives it to its form (TCForm::setModalResult);
//   3. OnClick is raised: the screen's click handler. It may set the form's modal result back to mrNone,
//      which keeps the dialog open (a refused check), or set one itself;
//   4. when the handlers have run and the form's modal result is not mrNone, the form closes with it
//      (after TCForm::CloseQuery agrees).
// So screens connect their click handlers to OnClick, never to QAbstractButton::clicked, which would run
// them outside this order. On a plain QDialog a button's modal result closes the dialog after OnClick, and
// the handler cannot keep it open.
//
// A help button shows only while the application has a help to show (AideInstallee).
//
// Return presses the form's default button (Default, given by the OK kind), Esc its visible cancel button
// (Cancel, given by the cancel kind). Several buttons may be marked default, as buttons are while a form
// builds them; Qt keeps one, so when the one it keeps stops being default, another marked one takes over.

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp };
enum TButtonLayout { blGlyphLeft, blGlyphRight };

// The pictures of the buttons: the standard ones of the kinds and those of the wizard buttons.
enum TGlyphe { glOk, glAnnuler, glAide, glPrecedent, glSuivant, glAppliquer };
QIcon GlypheBouton(TGlyphe glyphe);

// A widget's help context (the dynamic property "HelpContext", 0 when unset).
int HelpContext(const QWidget* widget);
void setHelpContext(QWidget* widget, int contexte);
// The first non-zero help context from the widget up through its parents; 0 when there is none.
int ContexteAideHerite(const QWidget* widget);

class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr);

    TBitBtnKind Kind() const { return m_kind; }
    // A kind other than custom gives its standard caption, glyph and modal result, makes an OK button the
    // default button and a cancel button the cancel one; custom keeps what the button has.
    void setKind(TBitBtnKind kind);
    TModalResult ModalResult() const { return m_modalResult; }
    void setModalResult(TModalResult resultat) { m_modalResult = resultat; }
    bool Default() const { return m_default; }
    void setDefault(bool parDefaut); // hides QPushButton::setDefault, see above
    bool Cancel() const { return m_cancel; }
    void setCancel(bool cancel) { m_cancel = cancel; }
    TButtonLayout GlyphLayout() const { return m_layout; }
    void setGlyphLayout(TButtonLayout layout);

    void setVisible(bool visible) override;

signals:
    // The screen's click handler, raised after the modal result was given to the form.
    void OnClick();

private:
    void Cliquer();

    TBitBtnKind m_kind = bkCustom;
    TModalResult m_modalResult = mrNone;
    bool m_default = false;
    bool m_cancel = false;
    TButtonLayout m_layout = blGlyphLeft;
};
