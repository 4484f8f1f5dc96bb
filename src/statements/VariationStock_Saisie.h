#pragma once

#include "ModeleVisu.h"
#include "UdmCalculVariation.h"

#include <memory>

class QAction;
class QLabel;
class TNombreCurrency;

// "Liste des variations de stock": the class 3 accounts of the 603x accounts whose variations do not
// balance against the budget, whose variations the user enters by hand ("Modifier"). Below the rows, the
// budget totals of each 603x account beside the variations entered. "Enregistrer la saisie" stores the
// variations; "Editer" stores them when some were entered, prints piece 12 and closes the list. The
// screen compares two 603x accounts: every account after the first counts on the second line.
class TfrmVariationStock_Saisie : public TfrmModeleVisu {
    Q_OBJECT
public:
    TfrmVariationStock_Saisie(std::unique_ptr<TTableVariations> table, TListeReportC6 liste,
                              QWidget* parent = nullptr);
    ~TfrmVariationStock_Saisie() override;

    QLabel* Compte6_1;
    QLabel* Compte6_2;
    TNombreCurrency* nbcTotS61_G;
    TNombreCurrency* nbcTotS61_S;
    TNombreCurrency* nbcTotVar1G;
    TNombreCurrency* nbcTotVar1S;
    TNombreCurrency* nbcTotS62_G;
    TNombreCurrency* nbcTotS62_S;
    TNombreCurrency* nbcTotVar2G;
    TNombreCurrency* nbcTotVar2S;
    QAction* ActionEnregistrer; // "Enregistrer la saisie", in the grid's pop-up menu

    TTableVariations& Table() const { return *m_table; }
    const TListeReportC6& Liste() const { return m_liste; }
    bool Modifiee() const { return m_modifiee; }

    // The stored variations of the establishment into the rows that have some.
    void ChargerVariationsSaisies();
    // The running totals of each 603x account; with the captions, the accounts and their budget totals.
    void CalculerTotaux(bool avecLibelles);

    void RefreshData() override;

protected:
    void Modify() override;
    void Print() override; // "Editer"

private:
    // Warns about the first 603x total that differs from its budget total; printing goes on all the same.
    void ControlerEcran();
    void EnregistrerClick();
    void dsGrilleVisuDataChange();

    std::unique_ptr<TTableVariations> m_table;
    TListeReportC6 m_liste;
    QString m_compte1;
    QString m_compte2;
    bool m_modifiee = false;
};

// Opens the entry list with the variation table and the rows of piece 12 it takes over, or brings the
// open one to the front (the table and the rows handed over are then dropped). Failures go to the caller.
void OuvrirVariationStock_Saisie(const QString& caption, TFormMode niveau,
                                 std::unique_ptr<TTableVariations> table, TListeReportC6 liste);
