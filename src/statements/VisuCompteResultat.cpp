/*
 * Shows the previous year's amounts in a list and lets them be corrected one after another. Modify
 * hands this window to its form, and the public AllerSuivant and SurDerniereLigne let the list be
 * stepped through from outside. MemoriserLigne keeps the id of the current row, and RefreshData
 * returns to that id after reloading. Opening creates the missing rows before the first load, so
 * that the list already holds them.
 */
#include "VisuCompteResultat.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "DetailCompteResultat.h"
#include "GestionMessages.h"
#include "SelectionEtablissement.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmCompteResultat.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>

namespace {

constexpr int AideVisuCompteResultat = 500;
// Counted from 0, this is the "Ligne" column, the widest of the five.
constexpr int ColonneEtiree = 3;

} // namespace

TfrmVisuCompteResultat::TfrmVisuCompteResultat(QWidget* parent)
    : TfrmModeleVisu(parent), m_dm(new TdmCompteResultat(this)) {
    setHelpContext(this, AideVisuCompteResultat);
    edEtablissement = AfficherEtablissementSeul(*this);
    setColumnToResize(ColonneEtiree);
    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this,
            [this] { Proteger("dsGrilleVisuDataChange", [this] { dsGrilleVisuDataChange(); }); });
}

TfrmVisuCompteResultat::~TfrmVisuCompteResultat() {
    // The grid lets go of the list before the module that holds it goes.
    dsGrilleVisu->setDataSet(nullptr);
}

void TfrmVisuCompteResultat::RefreshData() {
    DBGrid_VisuListe->setEnabled(false);
    DBGrid_VisuListe->hide();
    TListeRappels* liste = m_dm->OuvrirRappels();
    // The list is attached before the headers and widths are set, because the view needs the
    // model's columns to size them.
    dsGrilleVisu->setDataSet(liste);
    const struct {
        const char* titre;
        int largeur;
    } colonnes[] = {
        {"Document_Id", 0}, {"Charges/Produits", 150}, {"Groupe", 300}, {"Ligne", 500}, {nullptr, 150}};
    for (int i = 0; i < 5; ++i) {
        // A null title marks the column whose heading depends on the session's year: with
        // AnneeExercice at 2024 it reads "Résultat 2023".
        const QString titre = colonnes[i].titre ? QString::fromUtf8(colonnes[i].titre)
                                                : QStringLiteral("Résultat %1").arg(AnneeExercice - 1);
        liste->setHeaderData(i, Qt::Horizontal, titre);
        DBGrid_VisuListe->setColumnWidth(i, colonnes[i].largeur);
    }
    DBGrid_VisuListe->setColumnHidden(TListeRappels::ColType, true);
    PositionnerSurId(m_idMemorise);
    FormResize();
    DBGrid_VisuListe->show();
    DBGrid_VisuListe->setEnabled(true);
}

void TfrmVisuCompteResultat::ActionActualiserExecute() {
    MemoriserLigne();
    TfrmModeleVisu::ActionActualiserExecute();
}

void TfrmVisuCompteResultat::Modify() {
    OuvrirDetail<TfrmDetailCompteResultat>(QStringLiteral(" du résultat de l'exercice précédent"),
                                           fmModification, this);
    // Stored after the form closes, not before: the current row may have moved on through
    // AllerSuivant, and the list must come back to the last row reached.
    MemoriserLigne();
    RefreshData();
}

void TfrmVisuCompteResultat::Print() {
    // Printing is left to the module; no row is memorised and the list is not reloaded here.
    m_dm->Initialiser(true);
}

bool TfrmVisuCompteResultat::SurDerniereLigne() const {
    const TListeRappels* liste = m_dm->Rappels();
    // With 5 rows, position 4 is the last. An empty list also answers true, since its position of
    // -1 is compared with 0 - 1.
    return dsGrilleVisu->Courant() >= liste->rowCount() - 1;
}

bool TfrmVisuCompteResultat::AllerSuivant() {
    // The position is read before the list is reopened, as reloading may change the current row.
    // It is a row number, not an id, so the step relies on the rows coming back in the same order.
    const int ligne = dsGrilleVisu->Courant();
    m_dm->OuvrirRappels();
    // From row 2 the list moves to row 3 and memorises it. On the last row there is no next one:
    // the list goes back to where it stood and the memorised id is left alone.
    if (!dsGrilleVisu->Contient(ligne + 1)) {
        dsGrilleVisu->AllerA(ligne);
        return false;
    }
    dsGrilleVisu->AllerA(ligne + 1);
    MemoriserLigne();
    return true;
}

void TfrmVisuCompteResultat::MemoriserLigne() {
    m_idMemorise = GetIdCourant();
}

void TfrmVisuCompteResultat::dsGrilleVisuDataChange() {
    const bool vide = dsGrilleVisu->Courant() < 0;
    // The list has no row to add or delete: its rows follow the reference layout.
    ActionAjouter->setEnabled(false);
    ActionSupprimer->setEnabled(false);
    ActionImprimer->setEnabled(true);
    if (FormMode() == fmReadWrite) {
        ActionModifier->setEnabled(!vide);
        // When the list has rows, this handler leaves the state of Actualiser as it is.
        if (vide)
            ActionActualiser->setEnabled(true);
    } else {
        ActionModifier->setEnabled(false);
        ActionAjouter->setShortcut(QKeySequence());
        ActionSupprimer->setShortcut(QKeySequence());
    }
}

bool OuvrirVisuCompteResultat(const QString& caption, TFormMode droit) {
    return OuvrirVisuChargee<TfrmVisuCompteResultat>(
        caption, droit, QStringLiteral("OuvrirVisuCompteResultat"), [](TfrmVisuCompteResultat& fenetre) {
            // The order matters: rows created after the refresh would not be in the list shown.
            // The row is memorised last, once there is a current one, and replaces the initial -1.
            fenetre.Module()->CreerRappelsManquants();
            fenetre.RefreshData();
            fenetre.MemoriserLigne();
            fenetre.FormActivate();
            fenetre.DBGrid_VisuListe->setFocus();
        });
}
