#pragma once

#include "CModeleDetailEditer.h"
#include "Montant.h"

#include <QList>
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class TCEdit;
class TDraltStringGrid;
class TdmPVCaisse;

// "PV de Caisse et de Portefeuille": the agency's cash counted by denomination (the euro layout, or the
// overseas-franc one), stored only when its total equals the cash balance of the establishments the agency
// keeps; the active values the agent holds; "Editer" prints piece 15 from what is stored. Every change
// disables "Editer" until it is saved. An attached establishment sees its own cash balance, read-only.
class TfrmVisuPVdeCaisse : public TfrmCModeleDetailEditer {
    Q_OBJECT
public:
    explicit TfrmVisuPVdeCaisse(QWidget* parent = nullptr);
    ~TfrmVisuPVdeCaisse() override;

    // One line of the count: the denomination's label, its quantity and its amount (read-only).
    struct TLigneNumeraire {
        QString Suffixe; // "500" ... "1", "050" ... "001"
        bool Billet = true;
        QLabel* clQte = nullptr;
        TCEdit* CedQte = nullptr;
        TCEdit* CedMontant = nullptr;
        int Unite = 0;       // the unit value in hundredths
        int NumeraireId = 0; // positive: stored for the establishment; negative: not stored yet
    };

    // The access level of the user on the action (an attached establishment's is read-only).
    TFormMode Droit = fmReadOnly;

    QList<TLigneNumeraire> Lignes; // notes then coins, in screen order
    TCEdit* CedTotalBillets;
    TCEdit* CedTotalPieces;
    TCEdit* cedTotalSaisi;
    TCEdit* CedSoldeCpt;
    TDraltStringGrid* sgValeursActives;
    QAction* ActionAjouter;
    QAction* ActionModifier;
    QAction* ActionSupprimer;

    TdmPVCaisse* Module() const { return m_dm; }
    // The line of a quantity field's suffix; nullptr when there is none.
    TLigneNumeraire* Ligne(const QString& suffixe);
    // The count was saved since the dialog opened.
    bool Enregistre() const { return m_enregistre; }

    // Loads the count, the balance and the stored active values; sets what the level and the count allow.
    void initialiser() override;
    void AppliquerFormAcces() override;
    void btAppliquerClick() override;

    // The active values' grid from the working copy; the selected row stays when it still exists.
    void RemplirGrilleValeursActives();
    // The list index of the value on the grid's selected row; -1 when none.
    int ValeurSelectionnee() const;
    void SelectionnerDerniereValeur();

    void ActionAjouterExecute();
    void ActionModifierExecute();
    void ActionSupprimerExecute();

protected:
    bool Valider() override;
    void ActiverControles() override;

private:
    void CreerNumeraire(QGroupBox* groupe, const QString& suffixe, bool billet);
    void PreparerDisposition(bool francs);
    void CedQteChange(TLigneNumeraire& ligne);
    void CalculTotaux();
    void ActiverActionsValeurs();
    void Editer();

    TdmPVCaisse* m_dm;
    bool m_chargement = false;
    bool m_enregistre = false;
    QGroupBox* m_billets;
    QGroupBox* m_pieces;
};

// Opens the dialog modally with the caption and the user's level on the action, read-only at an attached
// establishment.
void OuvrirVisuPVdeCaisse(const QString& caption, TFormMode droit);
