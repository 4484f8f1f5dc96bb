/*
 * Shows the accounts whose balance needs a development in a string grid, on the tabs Saisie and
 * Document of a shared base window. RefreshData has the module reload Comptes for one tab, refills
 * the grid and sets the actions from the tab and from whether any account was found. Grid row r
 * shows Comptes item r - 1, so list and grid must be refilled together. Before an account is
 * opened or printed, the module's IndexCourant is set from the grid's current row, and the forms
 * opened here work on the module they are given.
 */
#include "VisuEtatDevSoldeCompte.h"

#include "DetailDevSoldeCompte.h"
#include "DraltStringGrid.h"
#include "EditionEtatDevSoldeCompte.h"
#include "GrilleAffichage.h"
#include "UdmEtatDevSoldeCompte.h"
#include "UdmMain.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>
#include <exception>

namespace {

constexpr int ColonneEtat = 4;
constexpr int ColonneLibelle = 1;
constexpr int LargeurEtat = 95;          // room for its title in the application's font
constexpr int LogRafraichissement = 381; // "Erreur lors du rafraîchissement des données."
constexpr int LogOuverture = 488;        // "Une erreur est survenue lors de l'ouverture de la fenêtre."
constexpr int LogReport = 416;           // "Erreur lors de la génération du report."

// The level the opener received, read by the window it creates.
TFormMode NiveauOuverture = fmReadOnly;

TfrmVisuDeveloppements::TTextes Textes() {
    return {QStringLiteral("Developpement compte"),
            QStringLiteral("Développement compte"),
            QStringLiteral("Développer|Développer le solde du compte"),
            QStringLiteral("Visualiser|Afficher le détail d'un compte"),
            QStringLiteral("Editer|Editer le développement de solde du compte"),
            QStringLiteral("Editer tout|Editer le développement des soldes des comptes"),
            181,
            182};
}

// The grid is an argument of the base constructor, so it has to exist before the window does. Its
// object name is the key by which the constructor finds it again with findChild: change both
// together.
TDraltStringGrid* CreerListe() {
    auto* grille = new TDraltStringGrid;
    grille->setObjectName(QStringLiteral("stVisuListe"));
    return grille;
}

} // namespace

TfrmVisuEtatDevSoldeCompte::TfrmVisuEtatDevSoldeCompte(QWidget* parent)
    : TfrmVisuDeveloppements(NiveauOuverture, Textes(), CreerListe(), parent),
      stVisuListe(findChild<TDraltStringGrid*>(QStringLiteral("stVisuListe"))),
      m_dm(new TdmEtatDevSoldeCompte(this)) {
    setColumnToResize(ColonneLibelle);
    stVisuListe->installEventFilter(this);
    stVisuListe->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(stVisuListe, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        PopupMenu->popup(stVisuListe->viewport()->mapToGlobal(position));
    });
    connect(stVisuListe, &QTableWidget::cellDoubleClicked, this,
            [this] { Proteger("stVisuListeDblClick", [this] { stVisuListeDblClick(); }); });
    InitialiserColonnes();
    // This first load runs inside the constructor, before the opener's function has the window
    // back.
    Proteger("FormCreate", [this] { RefreshData(Saisie); });
}

// The last title depends on the active tab, so the columns are set up again at each refresh and
// not just once.
void TfrmVisuEtatDevSoldeCompte::InitialiserColonnes() {
    const bool saisie = PageActive() == Saisie;
    PreparerGrilleAffichage(
        *stVisuListe,
        {{QStringLiteral("Compte"), 110, Qt::AlignLeft},
         {QStringLiteral("Libellé"), 250, Qt::AlignLeft},
         {QStringLiteral("Solde Débiteur"), 110, Qt::AlignRight},
         {QStringLiteral("Solde Créditeur"), 110, Qt::AlignRight},
         {saisie ? QStringLiteral("A développer ") : QStringLiteral("Edité "), LargeurEtat, Qt::AlignLeft}});
    // The width given to "Libellé" above is just a start; this call stretches it to the space
    // left.
    FormResize();
}

void TfrmVisuEtatDevSoldeCompte::FormResize() {
    TfrmVisuDeveloppements::FormResize();
    if (!stVisuListe)
        return;
    int autres = 0;
    const int colonnes = stVisuListe->ColCount();
    for (int colonne = 0; colonne < colonnes; ++colonne) {
        if (colonne != ColumnToResize())
            autres += stVisuListe->columnWidth(colonne);
    }
    // What the other columns leave, less one pixel per column and a margin of 29, never under 64.
    // The others take 110 + 110 + 110 + 95 = 425, so a grid 900 wide gives 900 - 425 - 5 - 29 =
    // 441, and one 500 wide gives 41, raised to 64.
    stVisuListe->setColumnWidth(ColumnToResize(),
                                std::max(64, stVisuListe->width() - autres - colonnes - 29));
}

bool TfrmVisuEtatDevSoldeCompte::RemplirGrille(TPage page) {
    stVisuListe->Vider();
    // The page is cast straight to the module's own TPage, so the two enumerations must keep the
    // same values.
    const bool comptes = m_dm->ChargerComptes(static_cast<TdmEtatDevSoldeCompte::TPage>(page));
    // Accounts start at row 1: 12 accounts make 13 rows, and none leaves row 0 alone.
    stVisuListe->setRowCount(int(m_dm->Comptes.size()) + 1);
    for (int i = 0; i < m_dm->Comptes.size(); ++i) {
        const QStringList cellules = m_dm->LigneGrille(static_cast<TdmEtatDevSoldeCompte::TPage>(page), i);
        for (int colonne = 0; colonne < cellules.size(); ++colonne)
            stVisuListe->setCells(colonne, i + 1, cellules.at(colonne));
    }
    return comptes;
}

void TfrmVisuEtatDevSoldeCompte::RefreshData(int page) {
    // The number is kept rather than the row, since the refill can move the account to another
    // row. It has to be read before RemplirGrille empties the grid.
    const QString numero = CompteCourant();
    stVisuListe->setEnabled(false);
    stVisuListe->hide();
    // Stays false when RemplirGrille throws, so all four actions below end up disabled.
    bool comptes = false;
    try {
        // Any page value other than Document is loaded as Saisie.
        comptes = RemplirGrille(page == Document ? Document : Saisie);
        InitialiserColonnes();
        PositionnerSurCompte(numero);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmVisuEtatDevSoldeCompte.RefreshData"),
                            LogRafraichissement);
    }
    // Placed after the catch so that the grid comes back on screen when the load failed too.
    stVisuListe->setEnabled(true);
    stVisuListe->show();
    // From the state itself: an action not shown yet (before the level is set) reads as disabled.
    const bool visualiser = page == Saisie && comptes;
    ActionVisualiser->setEnabled(visualiser);
    ActionDevelopper->setEnabled(visualiser && PeutDevelopper());
    ActionEditer->setEnabled(comptes && page == Document);
    ActionEditerTout->setEnabled(comptes && page == Document);
}

void TfrmVisuEtatDevSoldeCompte::ChangerOnglet(int page) {
    TfrmVisuDeveloppements::ChangerOnglet(page);
    // On row 1 CompteCourant answers an empty string, so the refresh that follows does not carry
    // the account of the tab just left over to the new one.
    stVisuListe->FocusCell(0, 1);
    RefreshData(page);
}

QString TfrmVisuEtatDevSoldeCompte::CompteCourant() const {
    return stVisuListe->Row() < 2 ? QString() : stVisuListe->Cells(0, stVisuListe->Row());
}

void TfrmVisuEtatDevSoldeCompte::PositionnerSurCompte(const QString& numero) {
    stVisuListe->FocusCell(0, m_dm->IndexCompte(numero) + 1);
}

void TfrmVisuEtatDevSoldeCompte::SelectionnerCompteCourant() {
    // Reads the cell directly, because CompteCourant would answer an empty string for the first
    // account.
    m_dm->IndexCourant = m_dm->IndexCompte(stVisuListe->Cells(0, stVisuListe->Row()));
}

// Shared by developing and viewing, which differ only in the access passed to the form. The list
// is not reloaded afterwards: just the state cell is rewritten, and the other cells keep the
// values of the last load.
void TfrmVisuEtatDevSoldeCompte::OuvrirCompte(TFormAcces acces) {
    if (m_dm->Comptes.isEmpty())
        return;
    try {
        SelectionnerCompteCourant();
        OuvrirDetail<TfrmDetailDevSoldeCompte>(QStringLiteral("d'un développement de solde du compte"), acces,
                                               m_dm, stVisuListe);
        // "Suivant" may have moved the list and the current account together.
        stVisuListe->setCells(
            ColonneEtat, stVisuListe->Row(),
            m_dm->TexteEtat(static_cast<TdmEtatDevSoldeCompte::TPage>(PageActive()), m_dm->IndexCourant));
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmVisuEtatDevSoldeCompte.Developper"),
                            LogOuverture);
    }
}

void TfrmVisuEtatDevSoldeCompte::Developper() {
    OuvrirCompte(fmModification);
}

void TfrmVisuEtatDevSoldeCompte::Visualiser() {
    OuvrirCompte(fmVisualisation);
}

void TfrmVisuEtatDevSoldeCompte::ActionDevelopperExecute() {
    Developper();
}

void TfrmVisuEtatDevSoldeCompte::stVisuListeDblClick() {
    // Document has no double-click action. On Saisie the user's right decides between developing
    // and viewing.
    if (PageActive() != Saisie || m_dm->Comptes.isEmpty())
        return;
    if (PeutDevelopper())
        Developper();
    else
        Visualiser();
}

void TfrmVisuEtatDevSoldeCompte::ActionEditerExecute() {
    if (m_dm->Comptes.isEmpty())
        return;
    SelectionnerCompteCourant();
    OuvrirDetail<TfrmEditionEtatDevSoldeCompte>(
        QStringLiteral("Sélection impression Etat développement de solde d'un compte"), fmStandard, m_dm);
    // The reload brings the "Edité " column up to date with what was printed.
    RefreshData(PageActive());
}

void TfrmVisuEtatDevSoldeCompte::ActionEditerToutExecute() {
    try {
        SelectionnerCompteCourant();
        m_dm->PageDebut = 1;
        // The whole list goes to the module together with the current index, unlike the single
        // edition, which goes through a selection form.
        m_dm->ImprimerPiece18(true, false, m_dm->IndexCourant, m_dm->Comptes);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(
            erreur, -1, QStringLiteral("TfrmEditionEtatDevSoldeCompte.ActionEditerToutExecute"), LogReport);
    }
    // Outside the try, so the list is reloaded after a failed edition as well.
    RefreshData(PageActive());
}

bool TfrmVisuEtatDevSoldeCompte::eventFilter(QObject* objet, QEvent* event) {
    // Return in the list runs the template's Modifier, which views the account: Modifier stays hidden.
    if (objet == stVisuListe && event->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(event)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            ActionModifierExecute();
            // The key stops here: passed on, it would also reach the grid's own handling of
            // Return.
            return true;
        }
    }
    return TfrmVisuDeveloppements::eventFilter(objet, event);
}

void OuvrirVisuEtatDevSoldeCompte(const QString& caption, TFormMode niveau) {
    // Must come before the window is created: its constructor has no level parameter and reads
    // this variable for the base class.
    NiveauOuverture = niveau;
    OuvrirVisuAOnglet<TfrmVisuEtatDevSoldeCompte>(caption, niveau, {});
}
