#pragma once

#include "MessageKelm.h"

#include <QDialog>
#include <QPointer>

class TBitBtn;

// The base of the application's dialogs (detail forms, wizards, plain dialogs): a QDialog with a modal
// result as the buttons of TBitBtn know it (see BitBtn.h for the order of a click).
//
// - ModalResult is mrNone while the dialog runs. Setting another value closes a shown dialog with it: at
//   once when set from code, after the click handlers when set by or during a button's click. Setting it
//   back to mrNone inside a click handler keeps the dialog open.
// - CloseQuery is asked before every closing (a modal result, Esc, the close box, accept or reject);
//   answering false keeps the dialog open and its modal result back to mrNone.
// - exec() returns the modal result; the close box and reject() give mrCancel, accept() mrOk.
// - Return presses the default button (TBitBtn::Default) that can be pressed, Esc the cancel button
//   (TBitBtn::Cancel); without one, Esc rejects. A focused button takes Return itself.
// - Keyboard: read-only fields are out of the Tab chain, and at its first show the form opens on the first
//   field of its input zone (ZoneDeSaisie) that the user can change, unless the screen has already put the
//   focus there. Date fields are left with one Tab (SaisieDates.h).
// - A form of fixed size has a close icon only in its frame (CadreDialogue.h).
class TCForm : public QDialog {
    Q_OBJECT
public:
    explicit TCForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    TModalResult ModalResult() const { return m_modalResult; }
    void setModalResult(TModalResult resultat);

    int exec() override;
    void setVisible(bool visible) override;
    void done(int resultat) override;
    void accept() override;
    void reject() override;

protected:
    virtual bool CloseQuery();
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Where the form's fields stand: the whole form unless a template puts them in a panel of their own.
    virtual QWidget* ZoneDeSaisie() { return this; }

private:
    friend class TBitBtn;
    // While a button's click runs, the modal result waits for the handlers to finish.
    class ClicEnCours {
    public:
        explicit ClicEnCours(TCForm* form);
        ~ClicEnCours();
        ClicEnCours(const ClicEnCours&) = delete;
        ClicEnCours& operator=(const ClicEnCours&) = delete;

    private:
        QPointer<TCForm> m_form;
    };

    void AppliquerResultatModal();
    void PreparerClavier();
    TBitBtn* BoutonParDefaut() const;
    TBitBtn* BoutonAnnulation() const;

    TModalResult m_modalResult = mrNone;
    int m_clicsEnCours = 0;
    bool m_clavierPrepare = false;
};
