#pragma once

#include "CForm.h"
#include "FoldrDlg.h"
#include "UBoutonsKelm.h"

#include <QTabWidget>

#include <memory>
#include <utility>

class QFrame;
class QLabel;
class TAncrageBasDroite;

// The pages of a wizard: a page control whose tabs can be neither seen nor reached from the keyboard, so
// that the user moves between pages only with the wizard's buttons. A page whose tab is hidden
// (setTabVisible) is skipped by Précédent and Suivant.
class TPagesAssistant : public QTabWidget {
    Q_OBJECT
public:
    explicit TPagesAssistant(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The template of the modal wizards. The pages follow one another; a page is left forward only when the
// screen accepts it (ControlePage); the page before last is the confirmation page, on which Terminer runs
// the job (Executer); the last page shows the result.
//
// Screens add their pages to pcReception, override the three operations, call InitialiserPage(0) and make
// page 0 current in their constructor. A screen that changes the page itself calls pcReceptionChange
// afterwards, as the buttons do.
class TfrmModeleAssistant : public TCForm {
    Q_OBJECT
public:
    explicit TfrmModeleAssistant(QWidget* parent = nullptr);

    QFrame* pnImage;
    TPagesAssistant* pcReception;
    QWidget* TabSheet1;
    QLabel* Image2;
    QFrame* pnToolsBar;
    TBoutonPrecedent* btPrevious;
    TBoutonSuivant* btNext;
    TBoutonTerminer* btEnd;
    TBoutonFermer* btCancel;
    TBoutonAnnuler* btAnnuler;
    TBoutonAide* BoutonAide;
    // The picker of the transfer folder, for the wizards that export files.
    TFolderDialog* fdRepCG;

    // Sets the buttons for the current page, then InitialiserPage with it.
    void pcReceptionChange();
    // Annuler takes the place of Fermer: only one of the two is ever shown.
    void PlacerAnnulerSurFermer();

    void btPreviousClick();
    void btNextClick();
    void btEndClick();

protected:
    // Prepares the page that just became current (index from 0).
    virtual void InitialiserPage(int page) = 0;
    // True lets the wizard leave the page forward; on False the screen has told the user why.
    virtual bool ControlePage(int page) = 0;
    // Runs the job; an exception reports the failure and keeps the wizard on the confirmation page (EAbort:
    // the screen reported it already).
    virtual void Executer() = 0;

    // Annuler, Esc and the close box ask before leaving a wizard whose job is not done.
    virtual bool FormCloseQuery();
    bool CloseQuery() final { return FormCloseQuery(); }

private:
    // The next page (forward or backward) whose tab is visible; -1 when there is none.
    int PageVisibleSuivante(int depuis, int pas) const;
    void AllerALaPage(int page);

    TAncrageBasDroite* m_ancrage;
};

// Shows a wizard of class T modally with the caption and returns its modal result (Cancel when it was
// closed by Annuler, Fermer or the close box); the wizard is released afterwards. `arguments` go to T's
// constructor.
template <class T, class... Arguments>
TModalResult OuvrirAssistant(const QString& caption, Arguments&&... arguments) {
    const auto assistant = std::make_unique<T>(std::forward<Arguments>(arguments)...);
    assistant->PlacerAnnulerSurFermer();
    assistant->setWindowTitle(caption);
    return assistant->exec();
}
