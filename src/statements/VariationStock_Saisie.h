#pragma once

#include "ModeleVisu.h"
#include "UdmCalculVariation.h"

#include <memory>

class QAction;
class QLabel;
class TNombreCurrency;
class TdmVarStockEnCours;

// "Liste des variations de stock": the class 3 accounts of the 603x accounts whose variations do not
// balance against the budget, whose variations the user enters by hand ("Modifier"). Below the rows, one
// line per 603x account: its budget totals beside the variations entered. "Enregistrer la saisie" stores
// the variations; "Editer" stores them when some were entered, prints piece 12 and closes the list.
class TfrmVariationStock_Saisie : public TfrmModeleVisu {
    Q_OBJECT
public:
    TfrmVariationStock_Saisie(std::unique_ptr<TTableVariations> table, TListeReportC6 liste,
                              QWidget* parent = nullptr);
    ~TfrmVariationStock_Saisie() override;

    // The totals line of one 603x account (the first: Compte6_1, nbcTotS61_G, nbcTotS61_S, nbcTotVar1G,
    // nbcTotVar1S; the second Compte6_2..., and so on).
    struct TLigneTotaux {
        QString Compte;
        QLabel* Libelle = nullptr;
        TNombreCurrency* BudgetGeneral = nullptr;
        TNombreCurrency* BudgetSpecial = nullptr;
        TNombreCurrency* VariationsGenerales = nullptr;
        TNombreCurrency* VariationsSpeciales = nullptr;
    };

    QAction* ActionEnregistrer; // "Enregistrer la saisie", in the grid's pop-up menu

    TTableVariations& Table() const { return *m_table; }
    const TListeReportC6& Liste() const { return m_liste; }
    bool Modifiee() const { return m_modifiee; }

    // The stored variations of the establishment into the rows that have some: what the list's saves are
    // checked against.
    void ChargerVariationsSaisies();
    const QList<TLigneTotaux>& Totaux() const { return m_totaux; }
    // The running totals of each 603x account.
    void CalculerTotaux();

    void RefreshData() override;

protected:
    void Modify() override;
    void Print() override; // "Editer"

private:
    // One line per 603x account of the table, in its order, with its budget totals.
    void CreerTotaux(class QGridLayout* grille);
    TLigneTotaux& TotauxDuCompte(const QString& compte);
    // Warns about the first 603x total that differs from its budget total; printing goes on all the same.
    void ControlerEcran();
    void EnregistrerClick();
    void dsGrilleVisuDataChange();

    std::unique_ptr<TTableVariations> m_table;
    TListeReportC6 m_liste;
    QList<TLigneTotaux> m_totaux;
    bool m_modifiee = false;
    TdmVarStockEnCours* m_dm; // reads and saves the variations, prints the piece
};

// Opens the entry list with the variation table and the rows of piece 12 it takes over, or brings the
// open one to the front (the table and the rows handed over are then dropped). Failures go to the caller.
void OuvrirVariationStock_Saisie(const QString& caption, TFormMode niveau,
                                 std::unique_ptr<TTableVariations> table, TListeReportC6 liste);
