#pragma once

#include "EditionFeuillets.h"
#include "MessageKelm.h"
#include "ModeleVisu.h"
#include "UdmHistoFeuillet.h"

#include <QString>

#include <memory>

// What a family's list window says.
struct TTextesVisu {
    QString classe;             // "TfrmVisuHistoRecettes": the location of its log lines
    QString menu;               // its menu: "Feuillets budgétaires des recettes"
    QString aideMenu;           // the menu's hint
    QString unService;          // the second selection: "Un service"
    QString erreurDetail;       // the detail could not be shown
    QString erreurImpression;   // the sheets could not be printed (log)
    QString impossibleImprimer; // the same, said to the user
    int aide = 0;               // help context of the window
    int colonneAjustee = 0;     // the list column that takes the free width
};

// What the list windows of the budget sheets share: nothing is added nor deleted there (those buttons go,
// their actions leave the window), the window's menu and its hint, and rows without numbers.
void PreparerFenetreFeuillets(TfrmModeleVisu& fenetre, const QString& menu, const QString& aideMenu);
// Shows the list in the window's grid: hidden keys, the widths of the columns, the free width left to the
// column to resize.
void AfficherGrilleFeuillets(TfrmModeleVisu& fenetre, TModeleGrilleFeuillet* grille);

// The list window of a family of budget sheets: the year's issued documents of the establishment, every
// service or one ("Tout", "Un service"), read afresh at each refresh; Modifier (full level only) and
// Visualiser open the detail, Imprimer previews the sheets of the selection. A family creates its data
// module and gives its texts, its sheets and its detail form (OuvrirDetail).
class TfrmVisuHistoFeuillet : public TfrmModeleVisu {
    Q_OBJECT
public:
    ~TfrmVisuHistoFeuillet() override;

    TdmHistoFeuillet* Module() const { return m_module; }
    TEditionFeuillets& Edition() { return *m_edition; }

    void VisuModif(int mode);
    // The key of the chosen service, "-1" when none is chosen.
    QString CleService() const;

protected:
    TfrmVisuHistoFeuillet(TTextesVisu textes, QWidget* parent);
    // Takes the family's module (owned by the window from now on) and sheets, sets the selection up and
    // reads the list once; a failure of that first reading goes on to the creator.
    void Installer(TdmHistoFeuillet* module, TDefinitionFeuillet feuillets);
    // The family's detail form for the current row in `mode`; its modal result.
    virtual TModalResult OuvrirDetail(int mode) = 0;

    void RefreshData() override;
    void Modify() override { VisuModif(1); }
    void Visualiser() override { VisuModif(2); }
    void Print() override;

private:
    void cbSelectionChange();
    void VoletSelectionChange();
    void dsGrilleVisuDataChange();

    TTextesVisu m_textes;
    TdmHistoFeuillet* m_module = nullptr;
    std::unique_ptr<TEditionFeuillets> m_edition;
};
