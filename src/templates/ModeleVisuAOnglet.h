#pragma once

#include "ModeleVisuBase.h"

class QTabWidget;

// The template of the list windows whose list stands on the first page of a page control, so that a
// screen can add further pages. The operations that depend on the page receive the index of the page
// shown (0 for the list's page).
class TfrmModeleVisuAOnglet : public TfrmModeleVisuBase {
    Q_OBJECT
public:
    explicit TfrmModeleVisuAOnglet(QWidget* parent = nullptr);

    QTabWidget* pcVisuOnglet;
    QWidget* tsPage1;
    QLabel* const lbSelectionner;
    QLabel* const lbTrierPar;
    QLabel* const lbAtteindre;

    void FormResize() override;
    void ActionActualiserExecute() override;
    // Runs on every change of the page shown.
    void pcVisuOngletChange(int page);

protected:
    virtual void ChangerOnglet(int /*page*/) {}
    // (Re)loads what the page shows.
    virtual void RefreshData(int /*page*/) {}
};

// The steps of OuvrirVisuAOnglet for a new window (see InstallerVisu); a failure is logged as
// "Impossible d'ouvrir la fenêtre de visualisation".
TfrmModeleVisuAOnglet* InstallerVisuAOnglet(TfrmModeleVisuAOnglet* fenetre, const QString& caption,
                                            TFormMode mode, TVisuOptions options);

// Opens the tabbed list window of class T, or brings forward the open one (of T or of a class derived from
// it), which keeps its caption, level and options. nullptr when the level closed the new window.
template <class T> T* OuvrirVisuAOnglet(const QString& caption, TFormMode mode, TVisuOptions options) {
    if (T* ouverte = ChercherVisu<T>()) {
        ouverte->Montrer();
        return ouverte;
    }
    return static_cast<T*>(InstallerVisuAOnglet(new T, caption, mode, options));
}
