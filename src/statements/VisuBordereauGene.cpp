/*
 * Runs a list window over the rows of a data module, where one attachment count can be corrected
 * and the schedule printed. Each refresh takes the list from the module, hands it to the grid's
 * source, then goes back to the row whose id was memorised. Modify, Print and the update action
 * therefore store the current id before anything is reloaded. A data change in the source
 * recomputes which actions are enabled. Opening loads the list first, then activates the window
 * and gives the grid the focus.
 */
#include "VisuBordereauGene.h"

#include "CEdit.h"
#include "CurseurSablier.h"
#include "DetailBordereauGene.h"
#include "DetailChoixDestBordereauGene.h"
#include "GestionMessages.h"
#include "MessageKelm.h"
#include "SelectionEtablissement.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmBordereauGene.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace {

constexpr int AideBordereauGene = 50;
constexpr int ColonneEtiree = TListeBordereau::ColLibelle;

void Avertir(const QString& texte) {
    AfficherMessage(texte, mtWarning, mbOK);
}

} // namespace

TfrmVisuBordereauGene::TfrmVisuBordereauGene(QWidget* parent)
    : TfrmModeleVisu(parent), m_dm(new TdmBordereauGene(this)) {
    setHelpContext(this, AideBordereauGene);
    edEtablissement = AfficherEtablissementSeul(*this);
    setColumnToResize(ColonneEtiree);
    mmSelection->setTitle(QStringLiteral("Bordereau Général"));
    ActionImprimer->setText(QStringLiteral("&Editer..."));
    ActionImprimer->setToolTip(QStringLiteral("Editer"));
    ActionImprimer->setStatusTip(QStringLiteral("Editer"));
    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this,
            [this] { Proteger("dsGrilleVisuDataChange", [this] { dsGrilleVisuDataChange(); }); });
}

TfrmVisuBordereauGene::~TfrmVisuBordereauGene() {
    // The grid lets go of the list before the module that holds it goes.
    dsGrilleVisu->setDataSet(nullptr);
}

void TfrmVisuBordereauGene::RefreshData() {
    DBGrid_VisuListe->setEnabled(false);
    DBGrid_VisuListe->hide();
    // The grid stays hidden and disabled from here until the headers, widths and current row are
    // set, so the user neither sees nor clicks a half-prepared list.
    TListeBordereau* liste = m_dm->RemplirGrille();
    dsGrilleVisu->setDataSet(liste);
    const struct {
        const char* titre;
        int largeur;
    } colonnes[] = {
        {"Document_Id", 0}, {"Document", 630}, {"Nb de pièces jointes", 140}, {"Numero_Document", 0}};
    // The index serves both the table above and the list's columns, so the four entries must keep
    // the order of the columns. The widths are set after the list is attached, since a view can
    // only size columns that its model has.
    for (int i = 0; i < 4; ++i) {
        liste->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(colonnes[i].titre));
        liste->setHeaderData(i, Qt::Horizontal, QVariant::fromValue(Qt::AlignCenter), Qt::TextAlignmentRole);
        DBGrid_VisuListe->setColumnWidth(i, colonnes[i].largeur);
    }
    // These two columns have a width of 0 in the table and are hidden as well; they remain in the
    // list itself.
    DBGrid_VisuListe->setColumnHidden(TListeBordereau::ColId, true);
    DBGrid_VisuListe->setColumnHidden(TListeBordereau::ColNumero, true);
    // The memorised id is -1 until an action has stored one, which is the case at the first load.
    PositionnerSurId(m_idMemorise);
    FormResize();
    DBGrid_VisuListe->show();
    DBGrid_VisuListe->setEnabled(true);
}

void TfrmVisuBordereauGene::ActionActualiserExecute() {
    // Read before the template's refresh starts, while the current row is still the one the user
    // chose.
    m_idMemorise = GetIdCourant();
    TfrmModeleVisu::ActionActualiserExecute();
}

void TfrmVisuBordereauGene::Modify() {
    m_idMemorise = GetIdCourant();
    OuvrirDetail<TfrmDetailBordereauGene>(QStringLiteral(" du nombre de pièces jointes à un document"),
                                          fmModification, this);
    // The result of the form is not tested: the list is reloaded whether or not a count was
    // changed.
    RefreshData();
}

void TfrmVisuBordereauGene::Print() {
    m_idMemorise = GetIdCourant();
    // A number made only of spaces counts as missing. The method then ends before the choice of
    // copy, and the list is not reloaded.
    if (EtablissementCourant->Siret.trimmed().isEmpty()) {
        Avertir(QStringLiteral("Vous devez renseigner le numéro SIRET dans les paramètres établissement."));
        return;
    }
    // The form works on this window's data module, where Modify hands over the window itself.
    OuvrirDetail<TfrmdetailChoixDestBordereauGene>(QStringLiteral("Impression du Bordereau Général"),
                                                   fmStandard, m_dm);
    RefreshData();
}

void TfrmVisuBordereauGene::dsGrilleVisuDataChange() {
    // A negative position means that no row is current, as with an empty list.
    const bool vide = dsGrilleVisu->Courant() < 0;
    // The documents are the installation's: none is added or deleted here.
    ActionAjouter->setEnabled(false);
    ActionSupprimer->setEnabled(false);
    ActionVisualiser->setEnabled(false);
    ActionImprimer->setEnabled(true);
    ActionActualiser->setEnabled(true);
    // Both conditions are needed: an empty list at fmReadWrite leaves Modifier disabled, and so
    // does a selected row at another level. Printing does not depend on the row.
    ActionModifier->setEnabled(FormMode() == fmReadWrite && !vide);
    if (FormMode() != fmReadWrite) {
        // An empty key sequence removes the shortcut.
        ActionAjouter->setShortcut(QKeySequence());
        ActionSupprimer->setShortcut(QKeySequence());
    }
}

bool OuvrirVisuBordereauGene(const QString& caption, TFormMode droit) {
    return OuvrirVisuChargee<TfrmVisuBordereauGene>(caption, droit, QStringLiteral("OuvrirVisuBordereauGene"),
                                                    [](TfrmVisuBordereauGene& fenetre) {
                                                        // The refresh hides and disables the grid while it
                                                        // works, so the focus is given only once it has
                                                        // ended.
                                                        fenetre.RefreshData();
                                                        fenetre.FormActivate();
                                                        fenetre.DBGrid_VisuListe->setFocus();
                                                    });
}
