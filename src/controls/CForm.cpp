/*
 * Runs a dialog's modal result, its keyboard and its first focus. Buttons and code set the result
 * through setModalResult; while a click is in progress it only waits, and the end of the click
 * applies it. Closing by result, accept or reject passes through done, where CloseQuery can
 * refuse. Return and Esc are turned into clicks on the form's buttons, so they follow the same
 * path as the mouse.
 */
#include "CForm.h"

#include "BitBtn.h"
#include "CadreDialogue.h"
#include "ChaineSaisie.h"
#include "SaisieDates.h"

#include <QKeyEvent>
#include <QShowEvent>

TCForm::TCForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    InstallerSaisieDates();
}

TCForm::ClicEnCours::ClicEnCours(TCForm* form) : m_form(form) {
    ++form->m_clicsEnCours;
}

TCForm::ClicEnCours::~ClicEnCours() {
    TCForm* form = m_form.data();
    // Clicks can nest, as when a handler clicks another button: only the one that brings the count
    // back to 0 applies the result.
    if (form && --form->m_clicsEnCours == 0)
        form->AppliquerResultatModal();
}

void TCForm::setModalResult(TModalResult resultat) {
    m_modalResult = resultat;
    if (m_clicsEnCours == 0)
        AppliquerResultatModal();
}

void TCForm::AppliquerResultatModal() {
    if (m_modalResult != mrNone && isVisible())
        done(m_modalResult);
}

void TCForm::setVisible(bool visible) {
    if (visible)
        DemanderCadreFixe(this);
    QDialog::setVisible(visible);
}

int TCForm::exec() {
    // Forgets the result of an earlier run, which the next click would otherwise apply again.
    m_modalResult = mrNone;
    return QDialog::exec();
}

void TCForm::done(int resultat) {
    // Stored before CloseQuery so that an override can read how the form is closing. A refusal
    // resets it, or the next click would try to close again.
    m_modalResult = resultat;
    if (!CloseQuery()) {
        m_modalResult = mrNone;
        return;
    }
    QDialog::done(resultat);
}

void TCForm::accept() {
    done(mrOk);
}

void TCForm::reject() {
    done(mrCancel);
}

void TCForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Prepares the keyboard once, at the first show by the program; a show coming from the window
    // system, such as a restore, leaves the focus alone.
    if (event->spontaneous() || m_clavierPrepare)
        return;
    m_clavierPrepare = true;
    PreparerClavier();
}

void TCForm::PreparerClavier() {
    SortirLecturesSeulesDeLaTabulation(this);
    QWidget* zone = ZoneDeSaisie();
    const QWidget* focus = focusWidget();
    // Keeps a focus already placed on an editable field of the entry area.
    if (focus && focus != this && zone->isAncestorOf(focus) && !EstLectureSeule(focus))
        return;
    if (QWidget* premier = PremierChampSaisissable(zone))
        premier->setFocus(Qt::TabFocusReason);
}

bool TCForm::CloseQuery() {
    return true;
}

void TCForm::keyPressEvent(QKeyEvent* event) {
    const bool retour = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool echap = event->key() == Qt::Key_Escape;
    // The keypad's Enter carries the keypad modifier, which is masked out; with Ctrl, Shift or Alt
    // the key goes to QDialog.
    if ((retour || echap) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (TBitBtn* bouton = retour ? BoutonParDefaut() : BoutonAnnulation()) {
            bouton->click();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

TBitBtn* TCForm::BoutonParDefaut() const {
    // Several buttons may be marked default: the one Qt keeps, when it can be pressed, else the first that
    // can (a hidden Appliquer leaves Return to OK).
    TBitBtn* premier = nullptr;
    const QList<TBitBtn*> boutons = findChildren<TBitBtn*>();
    for (TBitBtn* bouton : boutons) {
        if (!bouton->Default() || !bouton->isVisible() || !bouton->isEnabled())
            continue;
        if (bouton->isDefault())
            return bouton;
        if (!premier)
            premier = bouton;
    }
    return premier;
}

TBitBtn* TCForm::BoutonAnnulation() const {
    const QList<TBitBtn*> boutons = findChildren<TBitBtn*>();
    for (TBitBtn* bouton : boutons)
        if (bouton->Cancel() && bouton->isVisible() && bouton->isEnabled())
            return bouton;
    return nullptr;
}
