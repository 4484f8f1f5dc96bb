/*
 * Shows the accounts titled "comptes valeurs inactives" in the base window's table view, on the
 * tabs Saisie and Document, and opens or prints the development of their balance. RefreshData has
 * the module check the developments in a transaction, then binds the list for the active tab and
 * returns to a given account id. Changes of the grid source reach dsGrilleVisuDataChange, which
 * sets the actions and keeps the module's IdCourant equal to the current row. Opening an account
 * reloads the list before and after the form, and printing reloads it afterwards.
 */
#include "VisuEtatDevSoldeCteTitres.h"

#include "AnnulationTransaction.h"
#include "DetailDevSoldeCteTitres.h"
#include "UGlobals.h"
#include "UdmEtatDevSoldeCompteTitre.h"
#include "UdmMain.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <exception>

namespace {

// Position of "Libellé" in the list's columns, counting the hidden column 0.
constexpr int ColonneLibelle = 2;
constexpr int LogRafraichissement = 381; // "Erreur lors du rafraîchissement des données."
constexpr int LogOuverture = 488;        // "Une erreur est survenue lors de l'ouverture de la fenêtre."
constexpr int LogEdition = 514; // "Une erreur est survenue lors de l'ouverture de la fenêtre d'édition."
constexpr int MessagePlusAJustifier = 504; // "Le compte que vous voulez afficher n'est plus à justifier."

// The level the opener received, read by the window it creates.
TFormMode NiveauOuverture = fmReadOnly;

TfrmVisuDeveloppements::TTextes Textes() {
    return {QStringLiteral("&Développement comptes valeurs inactives"),
            QStringLiteral("Etat &développement comptes valeurs inactives"),
            QStringLiteral("Développer|Développement le solde du compte titre"),
            QString(),
            QStringLiteral("Editer|Editer le développement de solde du compte titre"),
            QStringLiteral("Editer tout|Editer tout les développement de solde du compte Titres"),
            191,
            192};
}

} // namespace

TfrmVisuEtatDevSoldeCteTitres::TfrmVisuEtatDevSoldeCteTitres(QWidget* parent)
    : TfrmVisuDeveloppements(NiveauOuverture, Textes(), nullptr, parent),
      m_dm(std::make_unique<TdmEtatDevSoldeCompteTitre>()) {
    setColumnToResize(ColonneLibelle);
    DBGrid_VisuListe->verticalHeader()->hide();
    DBGrid_VisuListe->installEventFilter(this);
    // Connected before the first RefreshData below, so that binding the first list can already set
    // the actions.
    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this, [this] { dsGrilleVisuDataChange(); });
    // The template's double-click runs Modifier, which this window never shows: the list's own rule.
    disconnect(DBGrid_VisuListe, &QTableView::doubleClicked, nullptr, nullptr);
    connect(DBGrid_VisuListe, &QTableView::doubleClicked, this,
            [this] { Proteger("DBGrid_VisuListeDblClick", [this] { DBGrid_VisuListeDblClick(); }); });
    // No list is bound yet, so -1 passes through unchanged and names no account to return to.
    RefreshData(-1);
}

TfrmVisuEtatDevSoldeCteTitres::~TfrmVisuEtatDevSoldeCteTitres() {
    // The grid lets go of the module's list before the module goes.
    dsGrilleVisu->setDataSet(nullptr);
}

void TfrmVisuEtatDevSoldeCteTitres::InitialiserColonnes() {
    QAbstractItemModel* modele = dsGrilleVisu->DataSet();
    // Without a bound list there are no headers to write.
    if (!modele)
        return;
    const bool saisie = PageActive() == Saisie;
    // Indexed by the list's column numbers; the empty titles at 0 and 4 belong to columns hidden
    // below.
    const QStringList titres = {QString(),
                                QStringLiteral("Compte"),
                                QStringLiteral("Libellé"),
                                QStringLiteral("Solde"),
                                QString(),
                                saisie ? QStringLiteral("A développer ") : QStringLiteral("Edité        ")};
    for (int colonne = 0; colonne < titres.size(); ++colonne)
        modele->setHeaderData(colonne, Qt::Horizontal, titres.at(colonne));
    // Leaves columns 1, 2, 3 and 5 visible; whatever the list holds beyond 5 is hidden too.
    for (int colonne = 0; colonne < modele->columnCount(); ++colonne)
        DBGrid_VisuListe->setColumnHidden(colonne, colonne == 0 || colonne == 4 || colonne > 5);
    DBGrid_VisuListe->setColumnWidth(1, 110);
    DBGrid_VisuListe->setColumnWidth(ColonneLibelle, 650);
    DBGrid_VisuListe->setColumnWidth(3, 127);
    DBGrid_VisuListe->setColumnWidth(5, 100);
    FormResize();
}

void TfrmVisuEtatDevSoldeCteTitres::RefreshData(int id) {
    // With a list open, a value below 2 does not count as an account id and the current row is
    // kept. If account 57 is current, -1 gives 57, while 80 is used as it is. It is read before
    // the new list replaces the old one.
    const int courant = dsGrilleVisu->Ouvert() && id < 2 ? GetIdCourant() : id;
    DBGrid_VisuListe->setUpdatesEnabled(false);
    try {
        dmMain->StartTrans(true);
        dmMain->RollbackTrans();
        dmMain->StartTrans(true);
        m_dm->ControlerDeveloppementsTitres(EtablissementCourant->Id);
        // Committed before the list is loaded: an error in the steps below can no longer undo the
        // check.
        dmMain->CommitTrans();
        // The tab's caption in lower case is the mode the module receives, so renaming a tab also
        // changes what ChargerGrille is asked for.
        const QString mode = pcVisuOnglet->tabText(pcVisuOnglet->currentIndex()).toLower();
        dsGrilleVisu->setDataSet(m_dm->ChargerGrille(EtablissementCourant->Id, mode));
        InitialiserColonnes();
        // Comes after the binding, as the id has to be found in the new list.
        PositionnerSurId(courant);
    } catch (std::exception& erreur) {
        // The transaction is dealt with first, so none is left open while the error is reported.
        AnnulerTransactionOuverte();
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmVisuEtatDevSoldeCteTitre.RefreshData"),
                            LogRafraichissement);
    }
    // Reached after an error too; otherwise the table would stop repainting.
    DBGrid_VisuListe->setUpdatesEnabled(true);
}

void TfrmVisuEtatDevSoldeCteTitres::ChangerOnglet(int page) {
    TfrmVisuDeveloppements::ChangerOnglet(page);
    // Passing the current id lets the other tab open on the same account if it is listed there.
    RefreshData(GetIdCourant());
}

void TfrmVisuEtatDevSoldeCteTitres::dsGrilleVisuDataChange() {
    // From the state itself: an action not shown yet (before the level is set) reads as disabled.
    const bool lignes = dsGrilleVisu->Courant() >= 0;
    const bool visualiser = PageActive() == Saisie && lignes;
    ActionVisualiser->setEnabled(visualiser);
    ActionDevelopper->setEnabled(visualiser && PeutDevelopper());
    ActionEditer->setEnabled(PageActive() == Document && lignes);
    ActionEditerTout->setEnabled(PageActive() == Document && lignes);
    // Keeps the module on the account shown, whichever way the row was changed.
    m_dm->IdCourant = GetIdCourant();
}

// Moves the list one row down for a caller that goes through the accounts in turn. With 3 rows,
// row 1 moves to row 2 and the answer is true; from row 2, or with no current row, the answer is
// false and the cursor stays put.
bool TfrmVisuEtatDevSoldeCteTitres::LigneSuivante() {
    const int ligne = dsGrilleVisu->Courant();
    if (ligne < 0 || !dsGrilleVisu->Contient(ligne + 1))
        return false;
    dsGrilleVisu->AllerA(ligne + 1);
    return true;
}

void TfrmVisuEtatDevSoldeCteTitres::OuvrirCompte(TFormAcces acces) {
    try {
        // Another user may have changed the account since the list was shown.
        const int compte = GetIdCourant();
        RefreshData(compte);
        // The check in the reload can take the account off the list, so its presence is tested
        // again before the form opens.
        if (!m_dm->Ligne(compte)) {
            dmMain->GetMessage(MessagePlusAJustifier);
            return;
        }
        // Set again because the reload may have changed IdCourant through dsGrilleVisuDataChange.
        m_dm->IdCourant = compte;
        OuvrirDetail<TfrmDetailDevSoldeCteTitres>(
            QStringLiteral("d'un développement de solde du compte titre"), acces, m_dm.get(), this);
        // Uses the module's id and not compte: if the row moved while the form was open, the list
        // stays on the account reached last.
        RefreshData(m_dm->IdCourant);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmVisuEtatDevSoldeCteTitre.Developper"),
                            LogOuverture);
    }
}

void TfrmVisuEtatDevSoldeCteTitres::Developper() {
    OuvrirCompte(fmModification);
}

void TfrmVisuEtatDevSoldeCteTitres::Visualiser() {
    OuvrirCompte(fmVisualisation);
}

void TfrmVisuEtatDevSoldeCteTitres::ActionDevelopperExecute() {
    Developper();
}

void TfrmVisuEtatDevSoldeCteTitres::DBGrid_VisuListeDblClick() {
    // Document has no double-click action, and without a current row there is nothing to open.
    if (PageActive() != Saisie || dsGrilleVisu->Courant() < 0)
        return;
    if (PeutDevelopper())
        Developper();
    else
        Visualiser();
}

void TfrmVisuEtatDevSoldeCteTitres::Editer(const QString& mode) {
    // Kept in a local so that the reload at the end returns to this account whatever happens to
    // IdCourant during the edition.
    const int courant = GetIdCourant();
    try {
        m_dm->IdCourant = courant;
        m_dm->ImprimerPiece19(mode, false);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("ActionEditerExecute"), LogEdition);
    }
    // Runs after a failure as well, so the list shows the state the edition really left.
    RefreshData(courant);
}

void TfrmVisuEtatDevSoldeCteTitres::ActionEditerExecute() {
    Editer(QStringLiteral("single"));
}

void TfrmVisuEtatDevSoldeCteTitres::ActionEditerToutExecute() {
    Editer(QStringLiteral("all"));
}

bool TfrmVisuEtatDevSoldeCteTitres::eventFilter(QObject* objet, QEvent* event) {
    // Return develops when the user may, else views.
    if (objet == DBGrid_VisuListe && event->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(event)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            // Visibility is tested as well as the enabled state, because an action can be enabled
            // while hidden, and Return should not start one the user cannot see.
            if (ActionDevelopper->isVisible() && ActionDevelopper->isEnabled())
                ActionDevelopper->trigger();
            else
                ActionVisualiserExecute();
            // Consumes the key, so the table does not handle Return a second time.
            return true;
        }
    }
    return TfrmVisuDeveloppements::eventFilter(objet, event);
}

void OuvrirVisuEtatDevSoldeCteTitres(const QString& caption, TFormMode niveau) {
    // Stored before the window is created, since its constructor hands this value to the base
    // class.
    NiveauOuverture = niveau;
    OuvrirVisuAOnglet<TfrmVisuEtatDevSoldeCteTitres>(caption, niveau, {});
}
