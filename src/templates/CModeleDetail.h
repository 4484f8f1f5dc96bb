#pragma once

#include "CButton.h"
#include "CForm.h"
#include "CPanel.h"
#include "TypeDefs.h"

#include <memory>
#include <utility>

class TAncrageBasDroite;

// The access mode of a detail form.
enum TFormAcces { fmAjout, fmModification, fmVisualisation, fmSuppression, fmStandard };

// The template of the modal dialogs in which the user creates, modifies, views or deletes one element, or
// edits one set of values: an input panel (PanelDetail) over a bar of buttons (OK, Annuler or Fermer,
// Aide) whose look follows the access mode.
//
// Screens fill the virtual operations: FormShow calls initialiser; Valider checks (ControlerEcran) and
// saves (Ajouter, modifier or Supprimer by FormAcces) in one transaction, and answers whether the values
// were saved. OK runs Valider and closes with OK unless Valider refused; a screen may also keep the
// dialog open by setting the modal result back to mrNone.
//
// In fmVisualisation nothing is written: the input panel takes no input (and looks disabled), OK is hidden,
// and the template never runs Valider, whatever button or key asks for it.
//
// Keyboard: at its first show the form opens on the first field of the input panel that the user can
// change (unless the screen has put the focus in the panel itself); read-only fields are out of the Tab
// chain (CForm.h).
class TfrmCModeleDetail : public TCForm {
    Q_OBJECT
public:
    explicit TfrmCModeleDetail(QWidget* parent = nullptr);

    TCPanel* PanelDetail;
    TCPanel* PanelBouton;
    TCButton* btOk;
    TCButton* btAnnuler;
    TCButton* btFermer;
    TCButton* btAide;

    TFormAcces FormAcces() const { return m_formAcces; }
    // Only stores the mode: AppliquerFormAcces applies it.
    void setFormAcces(TFormAcces acces) { m_formAcces = acces; }
    // Caption, input panel and buttons of the mode.
    virtual void AppliquerFormAcces();

    // Empties every typed edit and combo of the form that is not read-only.
    void ViderSaisies();

    virtual void btOkClick();
    void btAnnulerClick();
    void btFermerClick();
    void btAideClick();

protected:
    virtual void initialiser() {}
    virtual void ActiverControles() {}
    virtual bool ControlerEcran() { return true; }
    virtual void Ajouter() {}
    virtual void Supprimer() {}
    virtual void modifier() {}
    // Checks and saves the values; true when they were saved.
    virtual bool Valider() { return true; }

    // Runs Valider when the mode allows writing: false when it refused, when the mode is fmVisualisation
    // (the user is told) or when an error escaped it (reported).
    bool ValiderSaisie(const QString& emplacement);

    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The buttons stay anchored to the bottom right of their bar; this is their top at its design height.
    static constexpr int HautBoutons = 7;
    TAncrageBasDroite* AncrageBoutons() const { return m_ancrage; }

    QWidget* ZoneDeSaisie() override;

private:
    TFormAcces m_formAcces = fmStandard;
    TAncrageBasDroite* m_ancrage;
};

// The access mode that a screen gets from the user's level for its action: `modeEcriture` for a level that
// writes (fmModifyOnly, fmReadWrite), fmVisualisation otherwise.
TFormAcces FormAccesDuNiveau(TFormMode niveau, TFormAcces modeEcriture = fmStandard);

// Shows a detail form of class T modally in the access mode, with the caption of the mode followed by the
// suffix, and returns its modal result; the form is released afterwards. `arguments` go to T's constructor.
template <class T, class... Arguments>
TModalResult OuvrirDetail(const QString& suffixe, TFormAcces acces, Arguments&&... arguments) {
    const auto detail = std::make_unique<T>(std::forward<Arguments>(arguments)...);
    detail->setFormAcces(acces);
    detail->AppliquerFormAcces();
    detail->setWindowTitle(detail->windowTitle() + suffixe);
    return detail->exec();
}
