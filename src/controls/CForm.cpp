#include "CForm.h"

#include "BitBtn.h"

#include <QKeyEvent>

TCForm::TCForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

TCForm::ClicEnCours::ClicEnCours(TCForm* form) : m_form(form) {
    ++form->m_clicsEnCours;
}

TCForm::ClicEnCours::~ClicEnCours() {
    TCForm* form = m_form.data();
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

int TCForm::exec() {
    m_modalResult = mrNone;
    return QDialog::exec();
}

void TCForm::done(int resultat) {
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

bool TCForm::CloseQuery() {
    return true;
}

void TCForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        const QList<TBitBtn*> boutons = findChildren<TBitBtn*>();
        for (TBitBtn* bouton : boutons) {
            if (bouton->Cancel() && bouton->isVisible() && bouton->isEnabled()) {
                bouton->click();
                event->accept();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}
