/*
 * Runs a window that lists the documents of a history module, filters them by service, opens their
 * detail and prints their sheets. Installer has to follow construction, since it supplies the
 * module and the print edition that the other methods use. RefreshData passes the choice of the
 * two combos to the module and shows the grid it returns; the current row travels back to the
 * module through dsGrilleVisuDataChange. The two free functions at the top prepare any
 * TfrmModeleVisu and its grid for such lists.
 */
#include "VisuHistoFeuillet.h"

#include "BitBtn.h"
#include "Exceptions.h"
#include "MessageKelm.h"
#include "ServerLog.h"
#include "SpeedButton.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

void PreparerFenetreFeuillets(TfrmModeleVisu& fenetre, const QString& menu, const QString& aideMenu) {
    for (TSpeedButton* bouton : {fenetre.sbtnAjouter, fenetre.sbtnSupprimer})
        delete bouton;
    // The loop above deletes through copies of the pointers, so the members must be cleared apart
    // or they would dangle.
    fenetre.sbtnAjouter = nullptr;
    fenetre.sbtnSupprimer = nullptr;
    // Renumbers what remains without gaps, from 1 for sbSeparator1 and 2 for sbtnModifier up to 8
    // for sbtnActualiser.
    int tag = 0;
    for (QWidget* bouton :
         {static_cast<QWidget*>(fenetre.sbSeparator1), static_cast<QWidget*>(fenetre.sbtnModifier),
          static_cast<QWidget*>(fenetre.sbSeparator2), static_cast<QWidget*>(fenetre.sbtnVisualiser),
          static_cast<QWidget*>(fenetre.sbSeparator3), static_cast<QWidget*>(fenetre.sbtnImprimer),
          static_cast<QWidget*>(fenetre.sbSeparator4), static_cast<QWidget*>(fenetre.sbtnActualiser)})
        DefinirTag(bouton, ++tag);
    // removeAction detaches an action without deleting it, so both pointers stay valid.
    for (QAction* action : {fenetre.ActionAjouter, fenetre.ActionSupprimer}) {
        fenetre.removeAction(action);
        fenetre.mmSelection->removeAction(action);
        fenetre.PopupMenu->removeAction(action);
    }
    fenetre.mmSelection->setTitle(menu);
    fenetre.mmSelection->menuAction()->setStatusTip(aideMenu);
    fenetre.mmSelection->menuAction()->setEnabled(true);
    // The rows are documents, not numbered lines.
    fenetre.DBGrid_VisuListe->verticalHeader()->hide();
}

// The data set goes in first, because the view has no columns to hide or size before it has a
// model. A width in characters is turned into pixels by the width of a digit: 20 characters at 7
// pixels make 140. Without one, a visible column fits its contents, except the one the window
// stretches.
void AfficherGrilleFeuillets(TfrmModeleVisu& fenetre, TModeleGrilleFeuillet* grille) {
    fenetre.dsGrilleVisu->setDataSet(grille);
    QTableView& vue = *fenetre.DBGrid_VisuListe;
    const QVector<TColonneGrille>& colonnes = grille->Colonnes();
    const int largeurChiffre = vue.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int colonne = 0; colonne < colonnes.size(); ++colonne) {
        vue.setColumnHidden(colonne, grille->Cachee(colonne));
        if (colonnes[colonne].largeurCaracteres > 0)
            vue.setColumnWidth(colonne, largeurChiffre * colonnes[colonne].largeurCaracteres);
        else if (colonne != fenetre.ColumnToResize() && !grille->Cachee(colonne))
            vue.resizeColumnToContents(colonne);
    }
}

// The texts are moved into m_textes, so the body must read the member and no longer the parameter.
TfrmVisuHistoFeuillet::TfrmVisuHistoFeuillet(TTextesVisu textes, QWidget* parent)
    : TfrmModeleVisu(parent), m_textes(std::move(textes)) {
    setHelpContext(this, m_textes.aide);
    PreparerFenetreFeuillets(*this, m_textes.menu, m_textes.aideMenu);
}

TfrmVisuHistoFeuillet::~TfrmVisuHistoFeuillet() {
    // The module owning the grid is a child of this window and is destroyed with it; the source
    // must let go of the grid before that.
    dsGrilleVisu->setDataSet(nullptr);
}

// Takes ownership of the module through setParent. The module is stored before the signals are
// connected because the slots use it, and the combo is filled before its own connection, so the
// first reading is the RefreshData at the end.
void TfrmVisuHistoFeuillet::Installer(TdmHistoFeuillet* module, TDefinitionFeuillet feuillets) {
    m_module = module;
    m_module->setParent(this);
    m_edition = std::make_unique<TEditionFeuillets>(std::move(feuillets));
    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this, &TfrmVisuHistoFeuillet::dsGrilleVisuDataChange);

    {
        const QSignalBlocker silence(cbSelection);
        cbSelection->clear();
        cbSelection->addItems({QStringLiteral("Tout"), m_textes.unService});
        cbSelection->setCurrentIndex(0);
    }
    cbSearch->setEditable(false);
    cbSearch->hide();
    connect(cbSelection, &QComboBox::currentIndexChanged, this, &TfrmVisuHistoFeuillet::cbSelectionChange);
    connect(cbSearch, &QComboBox::currentIndexChanged, this, &TfrmVisuHistoFeuillet::VoletSelectionChange);
    // Set before RefreshData, since AfficherGrilleFeuillets asks for this column in order to leave
    // its width alone.
    setColumnToResize(m_textes.colonneAjustee);
    RefreshData();
}

// An empty combo has the index -1 and gives the key "-1", so the module receives a key even when
// no service is offered.
QString TfrmVisuHistoFeuillet::CleService() const {
    const int index = cbSearch->currentIndex();
    return index < 0 ? QStringLiteral("-1") : cbSearch->itemData(index).toString().trimmed();
}

void TfrmVisuHistoFeuillet::cbSelectionChange() {
    Proteger("cbSelectionChange", [this] {
        {
            // Clearing and refilling would otherwise fire VoletSelectionChange and read the list
            // again midway. The inner block ends the silence before the single Actualiser.
            const QSignalBlocker silence(cbSearch);
            cbSearch->clear();
            for (const auto& [texte, objet] : m_module->RemplirValeursSelection(cbSelection->currentIndex()))
                cbSearch->addItem(texte, objet.Id);
            if (cbSearch->count() > 0)
                cbSearch->setCurrentIndex(0);
        }
        Actualiser();
    });
}

void TfrmVisuHistoFeuillet::VoletSelectionChange() {
    Proteger("VoletSelectionChange", [this] { Actualiser(); });
}

void TfrmVisuHistoFeuillet::RefreshData() {
    // Taken before the grid is detached, while there is still a current row, so that the same
    // document can be found again afterwards.
    const int id = GetIdCourant();
    // What other users committed since the last reading is read too.
    dmMain->StartTrans(true);
    dmMain->RollbackTrans();
    // Detached while the module redefines its query, so the view does not stay on a grid being
    // refilled.
    dsGrilleVisu->setDataSet(nullptr);
    m_module->DefinirRequeteGrilleVisu(cbSelection->currentIndex(), CleService());
    AfficherGrilleFeuillets(*this, m_module->Grille());
    PositionnerSurId(id);
    AjusterColonne();
}

void TfrmVisuHistoFeuillet::dsGrilleVisuDataChange() {
    const int ligne = dsGrilleVisu->Courant();
    // Passed on even when negative, so the module does not keep a row that is no longer current.
    m_module->DefinirLigneCourante(ligne);
    const bool lignes = ligne >= 0;
    ActionModifier->setEnabled(FormMode() == fmReadWrite && lignes);
    ActionVisualiser->setEnabled(lignes);
    ActionImprimer->setEnabled(lignes);
}

// The list is read again only when the detail is accepted. That reading lies inside the try too,
// so its failure is logged with the same text.
void TfrmVisuHistoFeuillet::VisuModif(int mode) {
    try {
        if (OuvrirDetail(mode) == mrOk)
            Actualiser();
    } catch (const std::exception&) {
        if (ServerLogGlobal)
            ServerLogGlobal->AddMsgInfo(m_textes.erreurDetail,
                                        m_textes.classe + QStringLiteral(".VisuModif"));
        // A detail that failed midway may leave its transaction open; it is undone before the
        // exception goes on.
        if (dmMain->EnTransaction())
            dmMain->RollbackTrans();
        throw;
    }
}

// The query is finished before Imprimer, so printing cannot read from it: DefinirSource must
// already have taken what it needs. Unlike VisuModif, a failure stops here with a log entry and a
// warning, and is not rethrown.
void TfrmVisuHistoFeuillet::Print() {
    try {
        m_module->DefinirRequeteEdition(cbSelection->currentIndex(), CleService());
        m_module->OuvrirEdition();
        m_edition->DefinirSource(m_module->tqEdition);
        m_module->tqEdition.finish();
        m_edition->Imprimer(this);
    } catch (const std::exception&) {
        if (ServerLogGlobal)
            ServerLogGlobal->AddMsgError(m_textes.erreurImpression,
                                         m_textes.classe + QStringLiteral(".Print"));
        AfficherMessage(m_textes.impossibleImprimer, mtWarning, mbOK);
    }
}
