#pragma once

#include "CModeleDetailEditer.h"
#include "UdmDevCCPTresorEtFarpi.h"

#include <QList>
#include <QString>

class QAction;
class QLabel;
class TCEdit;
class TDraltStringGrid;

// "Etat de développement Compte Trésor": the deposit account's balance (section I) and the reconciling
// operations of sections II and III, one grid per type, entered in memory and stored by "Enregistrer" or
// OK in the journalled transaction that the dialog holds from its opening; a save that fails is reported
// and leaves the dialog open with what was entered. "Editer" prints piece 16 from what is stored and closes
// the dialog. Without a debit balance, or below full rights, the dialog is read-only.
class TfrmEtatDevCCPTresorFarpi : public TfrmCModeleDetailEditer {
    Q_OBJECT
public:
    TfrmEtatDevCCPTresorFarpi(const QString& genre, TFormMode droit, const QString& etablissement,
                              QWidget* parent = nullptr);
    ~TfrmEtatDevCCPTresorFarpi() override;

    // One grid of operations and its total.
    struct TGrille {
        QString Type; // "EA", "DD", "ED", "DA"
        TDraltStringGrid* Grille;
        TCEdit* Total;
    };

    QList<TOperationDev> Operations; // the working copy
    bool SansDebit = true;           // no account in debit: nothing to enter
    TCEdit* edCompte;
    TCEdit* edSolde;
    QLabel* lbRib;
    TCEdit* edRib;
    QLabel* lbIban;
    TCEdit* edIban;
    QLabel* lbTexteII;
    QLabel* lbTexteIII;
    QList<TGrille> Grilles; // EA, DD, ED, DA
    QAction* ActionAjouter;
    QAction* ActionModifier;
    QAction* ActionSupprimer;

    TdmDevCCPTresorEtFarpi* Module() const { return m_dm; }
    TFormMode Droit() const { return m_droit; }
    const QString& Genre() const { return m_genre; }
    TGrille* Grille(const QString& type);
    // The grid that has (or last had) the focus: new operations take its type.
    TGrille& GrilleActive() { return Grilles[m_active]; }
    void ActiverGrille(const QString& type);
    // The list index of the operation on the active grid's selected row; -1 when none.
    int OperationSelectionnee() const;

    // Reads the account, its balance and the stored operations in a new transaction.
    void initialiser() override;
    void AppliquerFormAcces() override;
    void btAppliquerClick() override;

    // The grid of a type from the working copy, and its total; with `garderSelection` the selected row
    // stays (or the last one), else none is selected.
    void RemplirGrille(TGrille& grille, bool garderSelection);
    void SelectionnerDerniere(TGrille& grille);
    // The operations changed: nothing can be printed until they are stored.
    void OperationsModifiees();

    void ActionAjouterExecute();
    void ActionModifierExecute();
    void ActionSupprimerExecute();

protected:
    bool Valider() override;
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    TGrille CreerGrille(const QString& type, const QString& titre);
    void ActiverActions();
    void Editer();

    TdmDevCCPTresorEtFarpi* m_dm;
    const QString m_genre;
    const TFormMode m_droit;
    const QString m_etablissement;
    int m_active = 0;
};

// Opens the statement of the deposit account of the kind ("Trésor") of the establishment, modally, with the
// user's level on the action.
void OuvrirEtatDevCCPTresorFarpi(const QString& genre, TFormMode droit, const QString& etablissement);
