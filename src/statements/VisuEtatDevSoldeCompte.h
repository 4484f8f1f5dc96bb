#pragma once

#include "CModeleDetail.h"
#include "VisuDeveloppements.h"

class TDraltStringGrid;
class TdmEtatDevSoldeCompte;

// "Etat de développement solde du compte": the accounts whose balance must be justified, one row each
// (a grouped reference account stands for its subdivisions). On "Saisie" every account, with "OUI" under
// "A développer " while its development is missing or does not match its balance; on "Document" the
// accounts with a matching development, with "OUI" under "Edité " once printed. The window creates its
// data module and keeps it while it lives.
class TfrmVisuEtatDevSoldeCompte : public TfrmVisuDeveloppements {
    Q_OBJECT
public:
    // The level is the one OuvrirVisuEtatDevSoldeCompte received.
    explicit TfrmVisuEtatDevSoldeCompte(QWidget* parent = nullptr);

    TDraltStringGrid* stVisuListe;

    TdmEtatDevSoldeCompte* Module() const { return m_dm; }

    // Opens the development form on the current row's account (the form's "Suivant" may move on), then
    // rewrites the state column of the row the list ends on.
    void Developper();
    // The account number of the current row; empty on the first row or an empty list.
    QString CompteCourant() const;
    // Selects the row of that account, the first row when it is no longer listed.
    void PositionnerSurCompte(const QString& numero);
    void InitialiserColonnes();

protected:
    void ChangerOnglet(int page) override;
    void Visualiser() override;
    void RefreshData(int page) override;
    void ActionDevelopperExecute() override;
    void ActionEditerExecute() override;
    void ActionEditerToutExecute() override;
    void FormResize() override;
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    // Fills the grid from the module's check; true when some account is listed.
    bool RemplirGrille(TPage page);
    void OuvrirCompte(TFormAcces acces);
    void SelectionnerCompteCourant();
    void stVisuListeDblClick();

    TdmEtatDevSoldeCompte* m_dm;
};

// Opens the list window (or brings the open one forward) with the user's level on "ActionSoldeCompte".
void OuvrirVisuEtatDevSoldeCompte(const QString& caption, TFormMode niveau);
