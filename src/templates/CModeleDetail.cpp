/*
 * Builds the fixed-size dialog, an input panel over a button bar, and drives it from first show to
 * closing. AppliquerFormAcces shows the buttons of the stored mode, showEvent lets the screen fill
 * itself through FormShow, and OK goes through ValiderSaisie to the screen's Valider. A refusal
 * keeps the dialog open by putting the modal result back to mrNone.
 */
#include "CModeleDetail.h"

#include "AncrageBasDroite.h"
#include "BordureDialogue.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "GestionMessages.h"
#include "MessageKelm.h"

#include <QBoxLayout>
#include <QShowEvent>

namespace {

constexpr QSize TailleConception(535, 310);
constexpr int HauteurBarre = 38;

TCButton* CreerBouton(QWidget* barre, const char* nom, TTypeButton type) {
    auto* bouton = new TCButton(barre);
    bouton->setObjectName(QString::fromLatin1(nom));
    bouton->setTypeButton(type);
    bouton->resize(75, 25);
    return bouton;
}

} // namespace

TfrmCModeleDetail::TfrmCModeleDetail(QWidget* parent) : TCForm(parent, BordureDialogueFixe) {
    setFixedSize(TailleConception);

    PanelDetail = new TCPanel(this);
    PanelDetail->setObjectName(QStringLiteral("PanelDetail"));
    PanelDetail->setCss(TCPanel::tpNormalDisabled);
    PanelBouton = new TCPanel(this);
    PanelBouton->setObjectName(QStringLiteral("PanelBouton"));
    PanelBouton->setCss(TCPanel::tpNormalEnabled);
    PanelBouton->setFixedHeight(HauteurBarre);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addWidget(PanelDetail, 1);
    disposition->addWidget(PanelBouton);

    btOk = CreerBouton(PanelBouton, "btOk", tbOk);
    btAnnuler = CreerBouton(PanelBouton, "btAnnuler", tbAnnuler);
    btFermer = CreerBouton(PanelBouton, "btFermer", tbFermer);
    btAide = CreerBouton(PanelBouton, "btAide", tbAide);
    // The anchors are measured against the design size, 535 by 38, because the layout has not yet
    // given the bar its real width.
    m_ancrage = new TAncrageBasDroite(PanelBouton, {TailleConception.width(), HauteurBarre});
    m_ancrage->Placer(btOk, 294, HautBoutons);
    m_ancrage->Placer(btAnnuler, 372, HautBoutons);
    // Fermer takes the same place as Annuler: AppliquerFormAcces shows exactly one of the two.
    m_ancrage->Placer(btFermer, 372, HautBoutons);
    m_ancrage->Placer(btAide, 452, HautBoutons);
    setTabOrder(btOk, btAnnuler);
    setTabOrder(btAnnuler, btFermer);
    setTabOrder(btFermer, btAide);

    connect(btOk, &TBitBtn::OnClick, this, &TfrmCModeleDetail::btOkClick);
    connect(btAnnuler, &TBitBtn::OnClick, this, &TfrmCModeleDetail::btAnnulerClick);
    connect(btFermer, &TBitBtn::OnClick, this, &TfrmCModeleDetail::btFermerClick);
    connect(btAide, &TBitBtn::OnClick, this, &TfrmCModeleDetail::btAideClick);
}

// Replaces the whole window title with the mode's word and a trailing space (nothing for
// fmStandard), so a suffix must be added after this call, as OuvrirDetail does. Only
// fmVisualisation changes the panel and the buttons: fmSuppression keeps OK and Annuler like the
// writing modes.
void TfrmCModeleDetail::AppliquerFormAcces() {
    QString caption;
    switch (m_formAcces) {
    case fmAjout:
        caption = QStringLiteral("Création ");
        break;
    case fmModification:
        caption = QStringLiteral("Modification ");
        break;
    case fmVisualisation:
        caption = QStringLiteral("Visualisation ");
        break;
    case fmSuppression:
        caption = QStringLiteral("Suppression ");
        break;
    case fmStandard:
        break;
    }
    const bool visualisation = m_formAcces == fmVisualisation;
    setWindowTitle(caption);
    PanelDetail->setCss(visualisation ? TCPanel::tpNormalDisabled : TCPanel::tpNormalEnabled);
    btOk->setVisible(!visualisation);
    btAnnuler->setVisible(!visualisation);
    btFermer->setVisible(visualisation);
}

void TfrmCModeleDetail::ViderSaisies() {
    const QList<TCEdit*> edits = findChildren<TCEdit*>();
    for (TCEdit* edit : edits) {
        // The field's style decides here, so a field styled tpReadOnly keeps its text.
        if (edit->Css() != TCEdit::tpReadOnly)
            edit->clear();
    }
    const QList<TCComboBox*> combos = findChildren<TCComboBox*>();
    for (TCComboBox* combo : combos) {
        if (combo->Css() != TCComboBox::tpReadOnly) {
            // Deselects the item; the next call makes sure that an editable combo keeps no typed
            // text either.
            combo->setCurrentIndex(-1);
            combo->clearEditText();
        }
    }
}

// The one way to Valider for OK and for the Appliquer button of the derived forms, so both get the
// same mode check and error report. A std::exception that escapes Valider counts as a refusal: it
// is reported under the caller's name and the answer is false.
bool TfrmCModeleDetail::ValiderSaisie(const QString& emplacement) {
    if (m_formAcces == fmVisualisation) {
        AfficherMessage(
            QStringLiteral("Cette fiche est ouverte en visualisation : aucune modification ne peut "
                           "être enregistrée."),
            mtWarning, mbOK);
        return false;
    }
    try {
        return Valider();
    } catch (const std::exception& erreur) {
        GererErreur(erreur, -1, emplacement, -1);
        return false;
    }
}

void TfrmCModeleDetail::btOkClick() {
    // The control being edited is left first, so that its exit handling (an amount formats itself, a
    // screen's own checks) runs before the values are read.
    btOk->setFocus();
    // After a refusal or an error the dialog stays open with what the user typed.
    if (!ValiderSaisie(QStringLiteral("TfrmCModeleDetail.btOkClick")))
        setModalResult(mrNone);
}

// Taking the focus makes the field being edited lose it, so its exit handling runs; no value is
// checked or saved here.
void TfrmCModeleDetail::btAnnulerClick() {
    btAnnuler->setFocus();
}

void TfrmCModeleDetail::btFermerClick() {
    btFermer->setFocus();
}

void TfrmCModeleDetail::btAideClick() {
    btAide->setFocus();
}

void TfrmCModeleDetail::showEvent(QShowEvent* event) {
    // The screen fills its fields first: the form's keyboard is prepared from what they are then.
    if (!event->spontaneous())
        FormShow();
    TCForm::showEvent(event);
}

QWidget* TfrmCModeleDetail::ZoneDeSaisie() {
    // The buttons come first in the Tab chain: the form opens on the input panel's first field (in a
    // read-only form there is none, and the buttons keep the focus).
    return PanelDetail;
}

void TfrmCModeleDetail::changeEvent(QEvent* event) {
    TCForm::changeEvent(event);
    // The event says only that the active state changed; isActiveWindow tells which of the two
    // hooks applies.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
}

// With the default modeEcriture, fmReadWrite gives fmStandard and fmReadOnly gives
// fmVisualisation; a level not named here also falls to viewing.
TFormAcces FormAccesDuNiveau(TFormMode niveau, TFormAcces modeEcriture) {
    return niveau == fmModifyOnly || niveau == fmReadWrite ? modeEcriture : fmVisualisation;
}
