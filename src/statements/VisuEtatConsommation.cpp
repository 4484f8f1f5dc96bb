/*
 * Lists the consumption entries of the lodgings in the base window's table view and passes adding,
 * changing, viewing and deleting on to an entry dialog or the data module. RefreshData binds the
 * module's list to the grid and puts the cursor on the id held in m_idMemorise, so an operation
 * that changes the data stores the id to land on before it reloads. Changes of the grid source
 * reach dsGrilleVisuDataChange, which sets the actions from the form's mode and from whether a row
 * is current.
 */
#include "VisuEtatConsommation.h"

#include "CEdit.h"
#include "DetailEtatConso.h"
#include "GestionMessages.h"
#include "SelectionEtablissement.h"
#include "UGlobals.h"
#include "UdmEtatConso.h"
#include "UdmMain.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace {

constexpr int AideEtatConso = 20;
// Position of "Bénéficiaire" in the title table of RefreshData; this is the column handed to the
// base class for resizing.
constexpr int ColonneEtiree = 2;
constexpr int QuestionSuppression = 73; // "Confirmez-vous la suppression ?"
constexpr int MessageIncomplet = 801;   // "Vous devez saisir les consommations pour tous les logements."
constexpr int LogImpression = 787;

const QString SuffixeSaisie = QStringLiteral("d'une consommation");

} // namespace

TfrmEtatConsommation::TfrmEtatConsommation(QWidget* parent)
    : TfrmModeleVisu(parent), m_dm(new TdmEtatConso(this)) {
    setHelpContext(this, AideEtatConso);
    edEtablissement = AfficherEtablissementSeul(*this);
    setColumnToResize(ColonneEtiree);
    mmSelection->setTitle(QStringLiteral("Etat des consommations"));
    mmSelection->menuAction()->setEnabled(true);
    ActionImprimer->setText(QStringLiteral("&Editer"));
    ActionImprimer->setToolTip(QStringLiteral("Editer"));
    ActionImprimer->setStatusTip(QStringLiteral("Editer"));
    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this,
            [this] { Proteger("dsGrilleVisuDataChange", [this] { dsGrilleVisuDataChange(); }); });
}

TfrmEtatConsommation::~TfrmEtatConsommation() {
    // The grid lets go of the list before the module that holds it goes.
    dsGrilleVisu->setDataSet(nullptr);
}

void TfrmEtatConsommation::RefreshData() {
    TListeLogements* liste = m_dm->ChargerGrille();
    dsGrilleVisu->setDataSet(liste);
    // Must stay in the column order of TListeLogements, with as many entries as the loop below
    // counts.
    const struct {
        const char* titre;
        int largeur;
    } colonnes[] = {{"LOGEMENT_ID", 0},  {"N° Logement", 200}, {"Bénéficiaire", 250},
                    {"Date Début", 100}, {"Date Fin", 100},    {"Montant Consommation", 170}};
    for (int i = 0; i < 6; ++i) {
        liste->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(colonnes[i].titre));
        DBGrid_VisuListe->setColumnWidth(i, colonnes[i].largeur);
    }
    DBGrid_VisuListe->setColumnHidden(TListeLogements::ColId, true);
    for (int colonne = TListeLogements::ColNature; colonne <= TListeLogements::ColQualite; ++colonne)
        DBGrid_VisuListe->setColumnHidden(colonne, true);
    // Needs the new list in place, since the id is looked up there. The id is -1 until an
    // operation or the opener stores one.
    PositionnerSurId(m_idMemorise);
    FormResize();
    DBGrid_VisuListe->setFocus();
}

void TfrmEtatConsommation::ActionActualiserExecute() {
    // Taken before the base class does its refresh, while the user's row is still the current one.
    MemoriserLigne();
    TfrmModeleVisu::ActionActualiserExecute();
}

void TfrmEtatConsommation::MemoriserLigne() {
    m_idMemorise = GetIdCourant();
}

void TfrmEtatConsommation::dsGrilleVisuDataChange() {
    const bool vide = dsGrilleVisu->Courant() < 0;
    // Printing stays available even on an empty list, because Print itself checks that the entries
    // are complete.
    ActionImprimer->setEnabled(true);
    if (FormMode() == fmReadWrite) {
        // Entries only for the lodgings the establishment declares.
        ActionAjouter->setEnabled(m_dm->ControlerNbLogements(1));
        for (QAction* action : {ActionVisualiser, ActionModifier, ActionSupprimer})
            action->setEnabled(!vide);
        if (vide)
            ActionActualiser->setEnabled(true);
    } else {
        // Outside read-write mode the entry actions lose their shortcuts as well, and viewing is
        // left for a current row.
        for (QAction* action : {ActionAjouter, ActionModifier, ActionSupprimer}) {
            action->setEnabled(false);
            action->setShortcut(QKeySequence());
        }
        ActionVisualiser->setEnabled(!vide);
    }
}

void TfrmEtatConsommation::Ajouter() {
    // "Appliquer" chains the entries: the dialog opens again, empty, until OK or a cancel.
    bool suivante = false;
    do {
        const TResultatSaisieConso resultat = OuvrirDetailEtatConso(SuffixeSaisie, fmAjout, this);
        // An id of 0 or less keeps the row remembered earlier: if the dialog returns 41, then 42,
        // then 0, the list ends on 42.
        if (resultat.Identifiant > 0)
            m_idMemorise = resultat.Identifiant;
        // Reloaded on each pass, so an entry just written is already listed when the dialog opens
        // again.
        RefreshData();
        suivante = resultat.Suivante;
    } while (suivante);
}

void TfrmEtatConsommation::Modify() {
    OuvrirDetailEtatConso(SuffixeSaisie, fmModification, this);
    // The list has not been reloaded yet, so the current row is still the entry that was changed.
    MemoriserLigne();
    RefreshData();
}

void TfrmEtatConsommation::Visualiser() {
    OuvrirDetailEtatConso(SuffixeSaisie, fmVisualisation, this);
}

void TfrmEtatConsommation::Supprimer() {
    // The neighbour is read while the row still exists, and becomes the remembered id only after
    // the user confirms; a refusal leaves everything as it was.
    const int voisin = GetIdVoisin();
    if (dmMain->GetMessage(QuestionSuppression) != mrYes)
        return;
    // Reported there when it fails; the list shows what is stored either way.
    m_dm->Delete(GetIdCourant());
    m_idMemorise = voisin;
    RefreshData();
}

void TfrmEtatConsommation::Print() {
    try {
        // What other users committed counts.
        dmMain->StartTrans(true);
        dmMain->RollbackTrans();
        if (m_dm->LogementsComplets())
            m_dm->Imprimer(true);
        else
            dmMain->GetMessage(MessageIncomplet);
    } catch (std::exception& erreur) {
        // An error can come after the transaction above was already closed, hence the test before
        // rolling back.
        if (dmMain->EnTransaction())
            dmMain->RollbackTrans();
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmEtatConsommation.Print"), LogImpression);
    }
}

void OuvrirEtatConsommation(const QString& caption, TFormMode droit) {
    OuvrirVisuChargee<TfrmEtatConsommation>(caption, droit, QStringLiteral("OuvrirEtatConsommation"),
                                            [](TfrmEtatConsommation& fenetre) {
                                                fenetre.RefreshData();
                                                fenetre.FormActivate();
                                                // Last, so that it stores the row the list finally
                                                // stands on, for the next reload to return to.
                                                fenetre.MemoriserLigne();
                                            });
}
