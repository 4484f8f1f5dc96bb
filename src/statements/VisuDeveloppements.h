#pragma once

#include "ModeleVisuAOnglet.h"

class QAction;
class TCEdit;

// What the two list windows of the developments (balances, piece "18"; inactive values, piece "19")
// share: the list on a "Saisie" page, where the accounts are developed, and on a "Document" page, where
// the document is printed; the session establishment above them; the actions "Développer...",
// "Editer..." and "Editer tout..." beside the template's "Visualiser..." and "A&ctualiser", each page
// with its own menu, pop-up menu, tool buttons and help; and, when the window closes, the main menu
// recomputed, since the state of the developments enables the complete edition.
//
// The template's Ajouter, Modifier, Supprimer and Imprimer stay hidden and disabled whatever the level.
class TfrmVisuDeveloppements : public TfrmModeleVisuAOnglet {
    Q_OBJECT
public:
    enum TPage { Saisie = 0, Document = 1 };

    QWidget* tsPage2;
    TCEdit* edEtablissement;
    QAction* ActionDevelopper;
    QAction* ActionEditer;
    QAction* ActionEditerTout;
    QWidget* tbDeveloppements;

    // The level the opener received; the user may develop at fmModifyOnly and fmReadWrite.
    TFormMode Niveau() const { return m_niveau; }
    bool PeutDevelopper() const { return m_niveau == fmModifyOnly || m_niveau == fmReadWrite; }
    TPage PageActive() const;

    // What differs between the two windows: the menus' titles, the actions' hints and the help.
    struct TTextes {
        QString menuSaisie;
        QString menuDocument;
        QString hintDevelopper;
        QString hintVisualiser; // empty: the template's
        QString hintEditer;
        QString hintEditerTout;
        int aideSaisie;
        int aideDocument;
    };

protected:
    // `liste` is the widget that shows the list (the template's grid when nullptr); it follows the active
    // page.
    TfrmVisuDeveloppements(TFormMode niveau, const TTextes& textes, QWidget* liste, QWidget* parent);

    virtual void ActionDevelopperExecute() = 0;
    virtual void ActionEditerExecute() = 0;
    virtual void ActionEditerToutExecute() = 0;

    // Moves the list onto the page and installs the page's menus, buttons and help.
    void ChangerOnglet(int page) override;
    void closeEvent(QCloseEvent* event) override;
    QList<QWidget*> PanneauxFusionnes() const override { return {tbDeveloppements}; }

private:
    void CreerBoutons();
    void CacherActionsModele();
    void InstallerMenus(TPage page);

    TFormMode m_niveau;
    TTextes m_textes;
    QWidget* m_liste;
};
