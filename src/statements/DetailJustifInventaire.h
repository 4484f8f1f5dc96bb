#pragma once

#include "CModeleDetail.h"
#include "UdmInventaireAppro.h"

class QAction;
class QMenu;
class TCEdit;
class TDraltStringGrid;
class TfrmVisuInventaireAPPRO;

// The justification of one stock account by its inventory lines: the account, its balance, the total of
// the lines shown and the lines in a grid. Lines are added, modified (the line dialog) and deleted on the
// dialog's own copy, and written together by OK, after a check that no saved line was deleted meanwhile
// by another user. A write that fails (another user saved lines of the account since the dialog read them,
// or the stored lines would exceed the balance) is reported and the dialog stays open with the user's lines.
class TfrmDetailJustifInventaire : public TfrmCModeleDetail {
    Q_OBJECT
public:
    explicit TfrmDetailJustifInventaire(TfrmVisuInventaireAPPRO* visu, QWidget* parent = nullptr);

    // Grid columns: the five shown, then the hidden line identifier, index in the line list,
    // observations, type and global value.
    enum TColonne {
        ColDesignation,
        ColUnite,
        ColQuantite,
        ColUnitaire,
        ColValeur,
        ColId,
        ColIndex,
        ColObservations,
        ColType,
        ColGlobale
    };

    TCEdit* EdCompte;
    TCEdit* EdLibelle;
    TCEdit* EdTotal;
    TCEdit* EdSolde;
    TDraltStringGrid* sgLignes;
    QAction* ActionAjouter;
    QAction* ActionModifier;
    QAction* ActionSupprimer;
    QMenu* PopupLignes;

    TfrmVisuInventaireAPPRO* Visu() const { return m_visu; }
    QList<TLignesJustif>& Lignes() { return m_lignes; }
    Montant Total() const { return m_total; }
    Montant Solde() const { return m_solde; }
    // The line of the grid's current row; nullptr on the empty row.
    TLignesJustif* LigneCourante();
    // Refills the grid from the line list, keeping the current row where it can.
    void initialiserGrille();
    void SelectionnerDerniereLigne();

    void AppliquerFormAcces() override;

protected:
    void initialiser() override;
    bool ControlerEcran() override;
    void modifier() override;
    bool Valider() override;

private:
    void ActionAjouterExecute();
    void ActionModifierExecute();
    void ActionSupprimerExecute();
    bool PremiereLigneRenseignee() const;

    TfrmVisuInventaireAPPRO* m_visu;
    int m_compteId = 0;
    QList<TLignesJustif> m_lignes;
    Montant m_total;
    Montant m_solde;
};
