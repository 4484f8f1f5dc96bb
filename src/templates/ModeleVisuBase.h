#pragma once

#include "SourceVisu.h"
#include "SpeedButton.h"
#include "TypeDefs.h"

#include <QFlags>
#include <QList>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTableView;
class QVBoxLayout;
class TExpandPanel;

// The rows of a list window's selection panel.
enum TVisuOption { voSelectionner = 0x1, voTrier = 0x2, voAtteindre = 0x4 };
Q_DECLARE_FLAGS(TVisuOptions, TVisuOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVisuOptions)

// What the two list-window templates share: an MDI child of the main window that shows one list in a
// read-only grid under a selection panel, with six standard actions (add, modify, delete, view, print,
// refresh) whose visibility follows the user's access level. While the window is the active child its
// speed buttons stand on the main window's tool bar, after the main window's own, and its "Selection"
// menu in the main menu bar; they go back when another child becomes active or the window closes.
//
// The screen gives the list to dsGrilleVisu and fills the operations behind the actions. The template
// never enables Modifier, Supprimer or Visualiser: screens do it in their handler of dsGrilleVisu's
// OnDataChange, which the template also runs once when the access level is set. An action runs its
// operation only while it is visible and enabled, so that no key or code path reaches an operation that
// the access level hides.
class TfrmModeleVisuBase : public QMdiSubWindow {
    Q_OBJECT
public:
    ~TfrmModeleVisuBase() override;

    QWidget* tbModeleVisu = nullptr;
    TSpeedButton* sbSeparator1 = nullptr;
    TSpeedButton* sbtnAjouter = nullptr;
    TSpeedButton* sbtnModifier = nullptr;
    TSpeedButton* sbtnSupprimer = nullptr;
    TSpeedButton* sbSeparator2 = nullptr;
    TSpeedButton* sbtnVisualiser = nullptr;
    TSpeedButton* sbSeparator3 = nullptr;
    TSpeedButton* sbtnImprimer = nullptr;
    TSpeedButton* sbSeparator4 = nullptr;
    TSpeedButton* sbtnActualiser = nullptr;

    TExpandPanel* pnSelection = nullptr;
    QComboBox* cbSelection = nullptr;
    QComboBox* cbSearch = nullptr;
    QComboBox* cbTri = nullptr;
    QLineEdit* edAtteindre = nullptr;
    QTableView* DBGrid_VisuListe = nullptr;
    TSourceVisu* dsGrilleVisu = nullptr;

    // The window's own menu bar, never shown: its items are merged into the main menu bar.
    QMenuBar* MainMenu = nullptr;
    QMenu* mmSelection =
        nullptr; // "Selection", group index 30; its menu action is disabled until a screen enables it
    QMenu* PopupMenu = nullptr; // the grid's pop-up menu

    QAction* ActionAjouter = nullptr;
    QAction* ActionModifier = nullptr;
    QAction* ActionSupprimer = nullptr;
    QAction* ActionSeparateur1 = nullptr;
    QAction* ActionVisualiser = nullptr;
    QAction* ActionSeparateur2 = nullptr;
    QAction* ActionImprimer = nullptr;
    QAction* ActionSeparateur3 = nullptr;
    QAction* ActionActualiser = nullptr;

    TFormMode FormMode() const { return m_formMode; }
    // fmNone closes the window; the other levels show the actions they allow.
    void setFormMode(TFormMode mode);
    TVisuOptions VisuOptions() const { return m_visuOptions; }
    void setVisuOptions(TVisuOptions options);
    int ColumnToResize() const { return m_columnToResize; }
    void setColumnToResize(int colonne) { m_columnToResize = colonne; }
    // Closed by its level or by the user: it is about to be freed.
    bool EstFermee() const { return m_fermee; }

    // The identifier of the current record; -1 when the list is closed or empty.
    int GetIdCourant() const;
    // Stands on the record whose identifier is `id`, or on the first record when none has it.
    void PositionnerSurId(int id);

    // Brings the window to the front, restored when minimised.
    void Montrer();
    // Makes the window follow the activation of the MDI children, and merges it now.
    void BrancherActivation();
    void FormActivate();
    void FormDeactivate();
    virtual void FormResize();

    void ActionAjouterExecute();
    void ActionModifierExecute();
    void ActionSupprimerExecute();
    void ActionVisualiserExecute();
    void ActionImprimerExecute();
    virtual void ActionActualiserExecute() = 0;
    void cbSelectionChange();

protected:
    // The names and captions of the selection rows' labels, which differ between the two templates.
    struct TLibellesSelection {
        const char* nomSelectionner;
        QString selectionner;
        const char* nomTrierPar;
        QString trierPar;
        const char* nomAtteindre;
        QString atteindre;
    };

    TfrmModeleVisuBase(const TLibellesSelection& libelles, QWidget* parent);

    // The operations behind the actions; empty in the template.
    virtual void Ajouter() {}
    virtual void Supprimer() {}
    virtual void Modify() {}
    virtual void Visualiser() {}
    virtual void Print() {}

    // The panels whose speed buttons are merged into the main tool bar, in order.
    virtual QList<QWidget*> PanneauxFusionnes() const { return {tbModeleVisu}; }
    // The form's area under the hidden tool panels.
    QWidget* Contenu() const { return m_contenu; }
    QVBoxLayout* Disposition() const { return m_disposition; }
    // Gives the grid column ColumnToResize the width the other columns leave.
    void AjusterColonne();

    // Runs a handler's work; a failure goes to the central error handler with the location.
    void Proteger(const char* emplacement, const std::function<void()>& travail);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objet, QEvent* event) override;

    QLabel* m_lbSelectionner = nullptr;
    QLabel* m_lbTrierPar = nullptr;
    QLabel* m_lbAtteindre = nullptr;

    // An action of the window: the hint's short text before '|' and its status text after it, the main
    // window's image, hidden until the level shows it.
    QAction* CreerAction(const char* nom, const QString& caption, int image, const QString& hint);

private:
    QAction* CreerSeparateur(const char* nom);
    void CreerBoutons();
    void CreerSelection(const TLibellesSelection& libelles);
    void CreerGrille();
    void CreerMenus();
    void ExecuterSiDisponible(QAction* action, const char* emplacement,
                              void (TfrmModeleVisuBase::*operation)());

    QWidget* m_contenu = nullptr;
    QVBoxLayout* m_disposition;
    TFormMode m_formMode = fmNone;
    TVisuOptions m_visuOptions;
    int m_columnToResize = 0;
    bool m_fermee = false;
    bool m_dejaMontree = false;
    bool m_fusionnee = false;
    bool m_activationBranchee = false;
    QPointer<QWidget> m_barreFusion;
    QPointer<QMenuBar> m_menusFusion;
    QList<QPointer<QWidget>> m_controlesFusionnes;
};

// The steps that both openers share for a new window: shown in the main window's MDI area, then, in one
// guarded block, help of its menu, caption, access level, selection rows and activation. A failure of the
// guarded block is logged with `texteErreur` and the window stays as it is. nullptr when the access level
// closed the window, or when no main window is installed (the window is freed and the failure logged).
TfrmModeleVisuBase* InstallerVisu(TfrmModeleVisuBase* fenetre, const QString& caption, TFormMode mode,
                                  TVisuOptions options, const QString& texteErreur);

// The MDI children of the main window, in their order; none without a main window.
QList<QMdiSubWindow*> FenetresFilles();

// The first open window of class T (or of a class derived from it) in the main window; nullptr when none.
template <class T> T* ChercherVisu() {
    const QList<QMdiSubWindow*> fenetres = FenetresFilles();
    for (QMdiSubWindow* fenetre : fenetres) {
        if (auto* visu = dynamic_cast<T*>(fenetre))
            return visu;
    }
    return nullptr;
}
