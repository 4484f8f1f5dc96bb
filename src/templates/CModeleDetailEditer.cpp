/*
 * Ties the Editer button to saved values: a user's change disables it, a successful Appliquer
 * enables it again, and its click closes the dialog with mrOk for the caller. The fields are
 * connected once, at the first show, because the derived screen has not created them while this
 * constructor runs.
 */
#include "CModeleDetailEditer.h"

#include "AncrageBasDroite.h"
#include "CComboBox.h"
#include "CEdit.h"

#include <QLineEdit>

TfrmCModeleDetailEditer::TfrmCModeleDetailEditer(QWidget* parent) : TfrmCModeleDetailAppliquer(parent) {
    btEditer = new TCButton(PanelBouton);
    btEditer->setObjectName(QStringLiteral("btEditer"));
    btEditer->setTypeButton(tbNormal);
    btEditer->setText(QStringLiteral("Editer"));
    btEditer->resize(75, 25);
    // Editer takes the place at 294 that the base form gave to OK; OK moves to 214 and Appliquer
    // to 134, each 80 to the left of its neighbour.
    AncrageBoutons()->Placer(btEditer, 294, HautBoutons);
    PlacerAppliquer(134);
    AncrageBoutons()->Placer(btOk, 214, HautBoutons);
    btEditer->setDefault(true);
    setTabOrder(BtAppliquer, btOk);
    setTabOrder(btOk, btEditer);
    setTabOrder(btEditer, btFermer);
    setTabOrder(btFermer, btAnnuler);
    setTabOrder(btAnnuler, btAide);
    connect(btEditer, &TBitBtn::OnClick, this, &TfrmCModeleDetailEditer::btEditerClick);
}

void TfrmCModeleDetailEditer::AppliquerFormAcces() {
    TfrmCModeleDetailAppliquer::AppliquerFormAcces();
    btEditer->show();
    // Overrides the parent's rule, which shows Appliquer for fmAjout; the parent must therefore
    // run first.
    BtAppliquer->setVisible(FormAcces() == fmStandard);
}

void TfrmCModeleDetailEditer::btAppliquerClick() {
    if (AppliquerSaisie())
        btEditer->setEnabled(true);
}

void TfrmCModeleDetailEditer::btEditerClick() {
    setModalResult(mrOk);
}

void TfrmCModeleDetailEditer::showEvent(QShowEvent* event) {
    // The screen has built its fields by now; the values it loads on show are saved values.
    if (!m_saisiesSurveillees) {
        m_saisiesSurveillees = true;
        SurveillerSaisies();
    }
    TfrmCModeleDetailAppliquer::showEvent(event);
}

// Connects the fields that exist at the time of the call; an edit or combo created later does not
// disable Editer.
void TfrmCModeleDetailEditer::SurveillerSaisies() {
    const auto desactiverEditer = [this] { btEditer->setEnabled(false); };
    const QList<TCEdit*> edits = findChildren<TCEdit*>();
    // textEdited and activated come from the user's actions, not from setText or setCurrentIndex,
    // so values that the screen loads leave Editer enabled.
    for (TCEdit* edit : edits)
        connect(edit, &QLineEdit::textEdited, this, desactiverEditer);
    const QList<TCComboBox*> combos = findChildren<TCComboBox*>();
    for (TCComboBox* combo : combos) {
        connect(combo, &QComboBox::activated, this, desactiverEditer);
        // Only an editable combo has a line edit, and activated does not report each character
        // typed into it.
        if (QLineEdit* edition = combo->lineEdit())
            connect(edition, &QLineEdit::textEdited, this, desactiverEditer);
    }
}
