/*
 * Gives dialog buttons a standard caption, icon and modal result, and finds the help context that
 * applies to a widget. setKind prepares the button, and Cliquer turns a click into help, or into a
 * modal result plus the OnClick signal. On a TCForm the result is stored before OnClick, so a
 * handler can still change it; on another dialog it is applied afterwards.
 */
#include "BitBtn.h"

#include "CForm.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QVariant>

namespace {
const char* const ProprieteAide = "HelpContext";
}

QIcon GlypheBouton(TGlyphe glyphe) {
    QStyle* style = QApplication::style();
    switch (glyphe) {
    case glOk:
        return style->standardIcon(QStyle::SP_DialogOkButton);
    case glAnnuler:
        return style->standardIcon(QStyle::SP_DialogCancelButton);
    case glAide:
        return style->standardIcon(QStyle::SP_DialogHelpButton);
    case glPrecedent:
        return style->standardIcon(QStyle::SP_ArrowLeft);
    case glSuivant:
        return style->standardIcon(QStyle::SP_ArrowRight);
    case glAppliquer:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    }
    return {};
}

int HelpContext(const QWidget* widget) {
    // A widget that was given no context has no such property and reads as 0, which means none.
    return widget->property(ProprieteAide).toInt();
}

void setHelpContext(QWidget* widget, int contexte) {
    widget->setProperty(ProprieteAide, contexte);
}

// The nearest non-zero context wins: a help button without its own, in a dialog set to 921, gives
// 921.
int ContexteAideHerite(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (const int contexte = HelpContext(widget))
            return contexte;
    return 0;
}

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {
    // First connection of the signal: it runs the click in the order told in the header.
    connect(this, &QAbstractButton::clicked, this, &TBitBtn::Cliquer);
}

void TBitBtn::setKind(TBitBtnKind kind) {
    m_kind = kind;
    if (kind == bkCustom)
        return;
    struct Standard {
        const char16_t* caption;
        TGlyphe glyphe;
        TModalResult resultat;
    };
    static const Standard standards[] = {
        {u"OK", glOk, mrOk}, {u"Annuler", glAnnuler, mrCancel}, {u"&Aide", glAide, mrNone}};
    // The table is indexed by the distance from bkOK, so its rows must follow the order of the
    // kinds OK, Cancel, Help.
    const Standard& standard = standards[kind - bkOK];
    setText(QString::fromUtf16(standard.caption));
    setIcon(GlypheBouton(standard.glyphe));
    m_modalResult = standard.resultat;
    setDefault(kind == bkOK);
    m_cancel = kind == bkCancel;
    if (kind == bkHelp && !AideInstallee())
        hide();
}

// Keeps a help button hidden when no help is installed, even if other code asks to show it.
void TBitBtn::setVisible(bool visible) {
    QPushButton::setVisible(visible && (m_kind != bkHelp || AideInstallee()));
}

void TBitBtn::setDefault(bool parDefaut) {
    m_default = parDefaut;
    QPushButton::setDefault(parDefaut);
    if (parDefaut)
        return;
    // Giving up the default role hands it back to the first other button of the window that still
    // claims it. The base method is called so that m_default stays as it was.
    const QList<TBitBtn*> boutons = window()->findChildren<TBitBtn*>();
    for (TBitBtn* autre : boutons) {
        if (autre != this && autre->m_default) {
            autre->QPushButton::setDefault(true);
            return;
        }
    }
}

void TBitBtn::setGlyphLayout(TButtonLayout layout) {
    m_layout = layout;
    // A push button draws its icon before the text in its layout direction.
    setLayoutDirection(layout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

// A help button with a context shows the help and emits no OnClick; without one it behaves like an
// ordinary button.
void TBitBtn::Cliquer() {
    if (m_kind == bkHelp) {
        if (const int contexte = ContexteAideHerite(this)) {
            AfficherAideMessage(contexte);
            return;
        }
    }
    const TModalResult resultat = m_modalResult;
    if (auto* form = qobject_cast<TCForm*>(window())) {
        TCForm::ClicEnCours clic(form);
        if (resultat != mrNone)
            form->setModalResult(resultat);
        emit OnClick();
        return;
    }
    // The handler may destroy the dialog; the guarded pointer then becomes null and done is not
    // called.
    QPointer<QDialog> dialogue = qobject_cast<QDialog*>(window());
    emit OnClick();
    if (dialogue && resultat != mrNone)
        dialogue->done(resultat);
}
