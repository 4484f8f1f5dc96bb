#pragma once

#include "CEdit.h"
#include "CModeleDetailAppliquer.h"
#include "GrilleAffichage.h"

class QAction;
class QVBoxLayout;
class TCPanel;
class TDraltStringGrid;

// The fields of the development forms: shown only (an amount aligned right), or entered.
TCEdit* ChampLecture(const char* nom, int largeur, bool montant = false);
TCEdit* ChampSaisie(const char* nom, TTypeEdit type, int longueur, int largeur);

// What the two development forms (balances, piece "18"; inactive values, piece "19") share: the account
// in the input panel; below it, outside the panel so that they stay readable (the grid scrolls) when the
// account is only viewed, the lines in a grid whose last, hidden column holds each line's place in the
// form's list, the buttons "&Ajouter...", "&Modifier..." and "&Supprimer" (also the grid's pop-up menu);
// "Suivant" as the default button, which saves and goes on to the next account. Viewing shows no pop-up
// menu, disables the lines' actions, hides "Suivant" and makes "Fermer" the default button.
class TfrmDetailDeveloppement : public TfrmCModeleDetail {
    Q_OBJECT
public:
    TDraltStringGrid* sgGrid;
    QAction* ActionAjouter;
    QAction* ActionModifier;
    QAction* ActionSupprimer;
    TCButton* ctBoutonSuivant;

    // The place in the form's list of the line of the grid's current row; -1 when the row holds none.
    int PositionCourante() const;
    void SelectionnerDerniereLigne();
    virtual void initialiserGrille() = 0;
    void AppliquerFormAcces() override;

protected:
    // The grid's columns, the last one hidden and holding each line's place in the list; the lines'
    // panel is at least `hauteurLignes` high.
    TfrmDetailDeveloppement(const QList<TColonneAffichage>& colonnes, int hauteurLignes, QWidget* parent);

    QWidget* pnLignes;

    virtual void ActionAjouterExecute() = 0;
    virtual void ActionModifierExecute() = 0;
    // Message 477 asked, the line at `position` is marked deleted and the grid refilled.
    void ActionSupprimerExecute();
    virtual void SupprimerLigne(int position) = 0;
    virtual void ctBoutonSuivantClick() = 0;
    // "&Modifier..." and "&Supprimer" enabled when the current row holds a line and the form may write.
    void ActiverActionsLignes();
    bool Ecriture() const { return FormAcces() != fmVisualisation; }
};

// What the forms of one line of a development share: the account shown (not entered) above the line's
// fields; adding appends the line to the development form's list ("Appliquer" adds and starts a new one),
// modifying rewrites its current line; nothing is written to the database here.
class TfrmDetailLigneDeveloppement : public TfrmCModeleDetailAppliquer {
    Q_OBJECT
public:
    TCPanel* pnCompte;
    TCEdit* edNumeroCompte;
    TCEdit* edLibelleCompte;

    // "Appliquer" the default button when adding, OK otherwise; the fields filled for the mode.
    void AppliquerFormAcces() override;
    void btAppliquerClick() override;

protected:
    TfrmDetailLigneDeveloppement(int aide, QWidget* parent);

    // Where the line's fields go, under the account.
    QVBoxLayout* Disposition() const { return m_disposition; }
    // The field the user types first.
    virtual TCEdit* PremierChamp() const = 0;
    bool Valider() override;
    // Shows the message, gives the field the focus, and answers false (a refused check).
    static bool Refuser(int message, QWidget* champ);

private:
    QVBoxLayout* m_disposition;
};
