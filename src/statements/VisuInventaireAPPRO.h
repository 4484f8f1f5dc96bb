#pragma once

#include "ModeleVisu.h"
#include "UdmInventaireAppro.h"

class QStandardItemModel;
class TCEdit;

// "Inventaire des approvisionnements": the stock accounts of the establishment whose balance is not zero,
// with whether some inventory line justifies them. "Justifier" (full rights) opens the account's lines,
// "Visualiser" shows them, "Editer" prints piece 11 once the inventory conforms.
class TfrmVisuInventaireAPPRO : public TfrmModeleVisu {
    Q_OBJECT
public:
    explicit TfrmVisuInventaireAPPRO(QWidget* parent = nullptr);
    ~TfrmVisuInventaireAPPRO() override;

    // Grid columns: 0 the reference account (hidden), 1 "Compte", 2 "Libellé", 3 "Justifié", 4 to 6 the
    // debit, credit and inventory sums (hidden).
    enum TColonne { ColId, ColCompte, ColLibelle, ColJustifie, ColDebit, ColCredit, ColInventaire };

    TCEdit* edEtablissement;

    TdmInventaireAPPRO* Module() const { return m_dm; }
    // The stock account of the current row; nullptr when the list is empty.
    const TCompteStock* CompteCourant() const;

    void RefreshData() override;
    void ActionActualiserExecute() override;

protected:
    void Modify() override; // "Justifier"
    void Visualiser() override;
    void Print() override; // "Editer"

private:
    void Justifier(bool modification);
    void dsGrilleVisuDataChange();

    TdmInventaireAPPRO* m_dm;
    QStandardItemModel* m_grille = nullptr;
    QList<TCompteStock> m_comptes;
    int m_idMemorise = -1;
};

// Opens the inventory list with the caption and the user's level, or brings the open one to the front.
// False when it could not be opened (the user is told).
bool OuvrirVisuInventaireAPPRO(const QString& caption, TFormMode droit);
