#pragma once

#include "GestionMessages.h"
#include "ModeleVisuBase.h"

#include <exception>

class QFrame;
class TNombreCurrency;

// The template of the list windows: the list and its selection panel over a total panel, and a second
// tool panel (tbUserToolBar) for speed buttons of a screen's own, merged after the standard ones.
class TfrmModeleVisu : public TfrmModeleVisuBase {
    Q_OBJECT
public:
    explicit TfrmModeleVisu(QWidget* parent = nullptr);

    QWidget* tbUserToolBar = nullptr;
    QLabel* const stSelectionner;
    QLabel* const stTrierPar;
    QLabel* const stAtteindre;
    QFrame* pnTotal = nullptr;
    QLabel* stTotal = nullptr;           // "Total ", hidden until a screen shows a total
    TNombreCurrency* nbcTotal = nullptr; // read-only, hidden until a screen shows a total

    // The identifier of the record next to the current one: the next, or the one before for the last
    // record, or its own for the only one; -1 when the list is closed. The current record stays.
    int GetIdVoisin();
    // RefreshData under the hourglass; an error of RefreshData goes on to the caller.
    void Actualiser();

    void FormResize() override;
    void ActionActualiserExecute() override;

protected:
    // (Re)loads the list.
    virtual void RefreshData() {}

    QList<QWidget*> PanneauxFusionnes() const override { return {tbModeleVisu, tbUserToolBar}; }
    bool eventFilter(QObject* objet, QEvent* event) override;
};

// The steps of OuvrirVisu for a new window (see InstallerVisu); the screen cursor is the default one
// afterwards, and a failure is logged as "LURV : Impossible d'ouvrir la fenêtre de visualisation".
TfrmModeleVisu* InstallerVisuNormale(TfrmModeleVisu* fenetre, const QString& caption, TFormMode mode,
                                     TVisuOptions options);

// Opens the list window of class T, or brings forward the open one (of T or of a class derived from it)
// when `reutiliser`: an open window keeps its caption, level and options. A new window gets the caption,
// the access level and the selection rows; a failure while setting it up is logged and the window stays
// as it got. nullptr when the level closed the new window (fmNone).
template <class T>
T* OuvrirVisu(const QString& caption, TFormMode mode, TVisuOptions options, bool reutiliser) {
    if (reutiliser) {
        if (T* ouverte = ChercherVisu<T>()) {
            ouverte->Montrer();
            return ouverte;
        }
    }
    return static_cast<T*>(InstallerVisuNormale(new T, caption, mode, options));
}

// Opens the list window of class T loaded at once, or brings forward the open one: a new window is
// installed, then `charger` loads it (its list, activation, focus); a failure there is reported under
// `emplacement` and closes the window, so that no half-loaded list stays open. False when no window opened.
template <class T, class Chargement>
bool OuvrirVisuChargee(const QString& caption, TFormMode mode, const QString& emplacement,
                       Chargement charger) {
    if (T* ouverte = ChercherVisu<T>()) {
        ouverte->Montrer();
        return true;
    }
    T* fenetre = nullptr;
    try {
        fenetre = static_cast<T*>(InstallerVisuNormale(new T, caption, mode, {}));
        if (!fenetre)
            return false;
        charger(*fenetre);
        return true;
    } catch (const std::exception& erreur) {
        GererErreur(erreur, -1, emplacement, -1);
        if (fenetre)
            fenetre->close();
        return false;
    }
}
