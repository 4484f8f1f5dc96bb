#pragma once

#include "CModeleDetail.h"
#include "VisuDeveloppements.h"

#include <memory>

class TdmEtatDevSoldeCompteTitre;

// "Etat de développement solde comptes valeurs inactives": on "Saisie" each inactive-value account in
// debit, with "Oui" under "A développer " while its tickets do not make up its debit balance; on
// "Document" each reference account whose tickets cover its accounts' debit balances, with "Oui" under
// "Edité        " once printed. Each refresh runs the check of the developments in its own transaction.
class TfrmVisuEtatDevSoldeCteTitres : public TfrmVisuDeveloppements {
    Q_OBJECT
public:
    // The level is the one OuvrirVisuEtatDevSoldeCteTitres received.
    explicit TfrmVisuEtatDevSoldeCteTitres(QWidget* parent = nullptr);
    ~TfrmVisuEtatDevSoldeCteTitres() override;

    TdmEtatDevSoldeCompteTitre* Module() const { return m_dm.get(); }

    // Reloads the list of the active page and selects the row of `id` (the current row's identifier for
    // a value below 2; the first row when it is no longer listed).
    void RefreshData(int id) override;
    // Moves to the next row; false on the last one.
    bool LigneSuivante();
    // Opens the development form on the current account, unless the refresh before removed it.
    void Developper();
    void InitialiserColonnes();

protected:
    void ChangerOnglet(int page) override;
    void Visualiser() override;
    void ActionDevelopperExecute() override;
    void ActionEditerExecute() override;
    void ActionEditerToutExecute() override;
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    void dsGrilleVisuDataChange();
    void DBGrid_VisuListeDblClick();
    void Editer(const QString& mode);
    void OuvrirCompte(TFormAcces acces);

    std::unique_ptr<TdmEtatDevSoldeCompteTitre> m_dm;
};

// Opens the list window (or brings the open one forward) with the user's level on "ActionSoldeTitres".
void OuvrirVisuEtatDevSoldeCteTitres(const QString& caption, TFormMode niveau);
