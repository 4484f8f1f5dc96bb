/*
 * Shows an account's balance and lets the user enter the operations that explain it, in four grids
 * that are filtered views of the one list Operations. Loading fills that list and the grids;
 * adding, changing and deleting act on the active grid, tracked by focus, double click and context
 * menu. Saving writes the list and reloads it, and printing is available again only after such a
 * reload. SansDebit, set while loading, empties the grids and blocks entry when the balance is not
 * negative.
 */
#include "EtatDevCCPTresorFarpi.h"

#include "AnnulationTransaction.h"
#include "BitBtn.h"
#include "CEdit.h"
#include "DetailOpDevCCPTresorFarpi.h"
#include "DraltStringGrid.h"
#include "GestionMessages.h"
#include "LignesEnMemoire.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include <memory>

namespace {

constexpr int AideCompteTresor = 246;
constexpr int MessageSansDebit =
    474; // "Le solde du compte n'est pas débiteur vous pouvez éditer un document vide."
constexpr int MessageAucuneSaisie = 473;
constexpr int QuestionSuppression = 477;
constexpr int LogCreation = 419;
constexpr int LogMiseAJour = 476;
constexpr int LogEdition = 755;

const QString FonctionDepot = QStringLiteral("DEPTR");

// Builds a read-only field; with `montant` it also becomes a right-aligned currency field that
// starts at zero, so it shows an amount before any loading.
TCEdit* Lecture(const char* nom, int largeur, bool montant = false) {
    auto* edit = new TCEdit;
    edit->setObjectName(QString::fromLatin1(nom));
    edit->setCss(TCEdit::tpReadOnly);
    edit->setFixedWidth(largeur);
    if (montant) {
        edit->setTypeEdit(teCurrency);
        edit->setDecimalCount(NbDecimales);
        edit->setAlignment(Qt::AlignRight);
        edit->SetValue(Montant());
    }
    return edit;
}

} // namespace

TfrmEtatDevCCPTresorFarpi::TfrmEtatDevCCPTresorFarpi(const QString& genre, TFormMode droit,
                                                     const QString& etablissement, QWidget* parent)
    : TfrmCModeleDetailEditer(parent), m_dm(new TdmDevCCPTresorEtFarpi(this, genre)), m_genre(genre),
      m_droit(droit), m_etablissement(etablissement) {
    setHelpContext(this, AideCompteTresor);
    setFixedSize(900, 680);
    LibellerAppliquer(QStringLiteral("Enregistrer"));

    auto* sectionI = new QGroupBox(QStringLiteral(" I "), PanelDetail);
    edCompte = Lecture("edCompte", 360);
    edSolde = Lecture("edSolde", 130, true);
    lbRib = new QLabel(QStringLiteral("RIB"));
    edRib = Lecture("edRib", 220);
    lbIban = new QLabel(QStringLiteral("IBAN"));
    edIban = Lecture("edIban", 330);
    auto* compte = new QGridLayout(sectionI);
    compte->addWidget(new QLabel(QStringLiteral("Compte")), 0, 0);
    compte->addWidget(edCompte, 0, 1);
    compte->addWidget(new QLabel(QStringLiteral("Solde")), 0, 2);
    compte->addWidget(edSolde, 0, 3);
    compte->addWidget(lbRib, 1, 0);
    compte->addWidget(edRib, 1, 1);
    compte->addWidget(lbIban, 1, 2);
    compte->addWidget(edIban, 1, 3);

    const auto action = [this](const char* nom, const QString& texte, const QKeySequence& raccourci) {
        auto* a = new QAction(texte, this);
        a->setObjectName(QString::fromLatin1(nom));
        a->setShortcut(raccourci);
        // The actions are added to the grids, not to the dialog, so with this context Insert and
        // Delete respond only while the focus is in a grid. They must exist before the first
        // CreerGrille, which hands them over.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return a;
    };
    ActionAjouter = action("ActionAjouter", QStringLiteral("&Ajouter..."), QKeySequence(Qt::Key_Insert));
    ActionModifier = action("ActionModifier", QStringLiteral("&Modifier..."), QKeySequence());
    ActionSupprimer =
        action("ActionSupprimer", QStringLiteral("&Supprimer..."), QKeySequence(Qt::Key_Delete));
    connect(ActionAjouter, &QAction::triggered, this, &TfrmEtatDevCCPTresorFarpi::ActionAjouterExecute);
    connect(ActionModifier, &QAction::triggered, this, &TfrmEtatDevCCPTresorFarpi::ActionModifierExecute);
    connect(ActionSupprimer, &QAction::triggered, this, &TfrmEtatDevCCPTresorFarpi::ActionSupprimerExecute);

    // Builds one titled box with its explanatory label and two grids side by side. `texte` is a
    // reference to the member pointer, so initialiser() can later write the years into the label
    // made here.
    const auto section = [this](const QString& titre, QLabel*& texte, const QString& type1,
                                const QString& titre1, const QString& type2, const QString& titre2) {
        auto* groupe = new QGroupBox(titre, PanelDetail);
        texte = new QLabel;
        texte->setWordWrap(true);
        auto* disposition = new QGridLayout(groupe);
        disposition->addWidget(texte, 0, 0, 1, 2);
        int colonne = 0;
        // Each grid joins Grilles in creation order: EA, DD, ED, DA. m_active is an index into
        // that list, so 2 stands for the ED grid.
        for (const auto& [type, libelle] : {std::pair{type1, titre1}, std::pair{type2, titre2}}) {
            const TGrille grille = CreerGrille(type, libelle);
            Grilles << grille;
            auto* bloc = new QVBoxLayout;
            bloc->addWidget(new QLabel(libelle));
            bloc->addWidget(grille.Grille);
            auto* total = new QHBoxLayout;
            total->addStretch();
            total->addWidget(new QLabel(QStringLiteral("Total")));
            total->addWidget(grille.Total);
            bloc->addLayout(total);
            disposition->addLayout(bloc, 1, colonne++);
        }
        return groupe;
    };
    auto* sectionII =
        section(QStringLiteral(" II "), lbTexteII, QStringLiteral("EA"), QStringLiteral("Recettes à ajouter"),
                QStringLiteral("DD"), QStringLiteral("Dépenses à déduire"));
    auto* sectionIII = section(QStringLiteral(" III "), lbTexteIII, QStringLiteral("ED"),
                               QStringLiteral("Recettes à déduire"), QStringLiteral("DA"),
                               QStringLiteral("Dépenses à ajouter"));
    auto* disposition = new QVBoxLayout(PanelDetail);
    disposition->addWidget(sectionI);
    disposition->addWidget(sectionII);
    disposition->addWidget(sectionIII);

    // "Editer" closes the dialog once printed.
    connect(btEditer, &TBitBtn::OnClick, this, &TfrmEtatDevCCPTresorFarpi::Editer);
    // Comes last because it writes into every label, field and grid built above. Called from the
    // constructor, it runs this class's own version even if a derived class overrides it.
    initialiser();
}

TfrmEtatDevCCPTresorFarpi::~TfrmEtatDevCCPTresorFarpi() = default;

TfrmEtatDevCCPTresorFarpi::TGrille TfrmEtatDevCCPTresorFarpi::CreerGrille(const QString& type,
                                                                          const QString& titre) {
    auto* grille = new TDraltStringGrid;
    grille->setObjectName(QStringLiteral("sg") + type);
    grille->setAccessibleName(titre);
    grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    grille->setSelectionMode(QAbstractItemView::SingleSelection);
    grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille->Columns().Clear();
    // The first two columns have no title and zero width: they hold the operation's identifier and
    // its index in Operations. The second is what links a displayed row back to its entry.
    grille->Columns().AjouterColonne({}, {}, true, 0, ctInteger, Qt::AlignLeft);
    grille->Columns().AjouterColonne({}, {}, true, 0, ctInteger, Qt::AlignLeft);
    grille->Columns().AjouterColonne(QStringLiteral("Nature des opérations"), {}, true, 259, ctString,
                                     Qt::AlignLeft);
    grille->Columns().AjouterColonne(QStringLiteral("Montant"), {}, true, 120, ctString, Qt::AlignRight);
    grille->setFixedHeight(140);
    grille->installEventFilter(this);
    grille->addActions({ActionAjouter, ActionModifier, ActionSupprimer});
    grille->setContextMenuPolicy(Qt::CustomContextMenu);
    // The handlers capture the type instead of the address of a TGrille, because appending to
    // Grilles may move its elements. The grid is made active before the menu opens, so the three
    // shared actions apply to the grid under the pointer.
    connect(grille, &QWidget::customContextMenuRequested, this, [this, type, grille](const QPoint& point) {
        ActiverGrille(type);
        QMenu menu(this);
        menu.addActions({ActionAjouter, ActionModifier, ActionSupprimer});
        menu.exec(grille->viewport()->mapToGlobal(point));
    });
    connect(grille, &QAbstractItemView::doubleClicked, this, [this, type] {
        ActiverGrille(type);
        if (ActionModifier->isEnabled())
            ActionModifierExecute();
    });
    connect(grille, &QTableWidget::itemSelectionChanged, this, [this] { ActiverActions(); });
    auto* total = new TCEdit;
    total->setObjectName(QStringLiteral("edTotal") + type);
    total->setCss(TCEdit::tpReadOnly);
    total->setTypeEdit(teCurrency);
    total->setDecimalCount(NbDecimales);
    total->setAlignment(Qt::AlignRight);
    total->setFixedWidth(130);
    total->SetValue(Montant());
    return {type, grille, total};
}

// Gives a pointer into Grilles, valid as long as no grid is appended, or null for an unknown type.
TfrmEtatDevCCPTresorFarpi::TGrille* TfrmEtatDevCCPTresorFarpi::Grille(const QString& type) {
    for (TGrille& grille : Grilles)
        if (grille.Type == type)
            return &grille;
    return nullptr;
}

// An unknown type leaves the active grid as it was; the actions are refreshed in either case,
// since each grid has its own selection.
void TfrmEtatDevCCPTresorFarpi::ActiverGrille(const QString& type) {
    for (qsizetype i = 0; i < Grilles.size(); ++i)
        if (Grilles.at(i).Type == type)
            m_active = static_cast<int>(i);
    ActiverActions();
}

// Watches the focus without consuming the event. Moving on to a button or a field changes nothing,
// so the last grid entered remains the active one.
bool TfrmEtatDevCCPTresorFarpi::eventFilter(QObject* objet, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        for (const TGrille& grille : std::as_const(Grilles))
            if (objet == grille.Grille)
                ActiverGrille(grille.Type);
    return TfrmCModeleDetailEditer::eventFilter(objet, event);
}

void TfrmEtatDevCCPTresorFarpi::initialiser() {
    try {
        // The account's number and label are read from the module just after this call, and the
        // bank details after OuvrirCompteDepot, so each opening must precede its fields.
        m_dm->OuvrirCompteReference();
        edCompte->setText(m_dm->NumeroCompte + QStringLiteral(" - ") + m_dm->LibelleCompte);
        m_dm->OuvrirCompteDepot(m_etablissement);
        lbRib->setText(AvecSEPA ? QStringLiteral("BIC") : QStringLiteral("RIB"));
        edRib->setText(AvecSEPA ? m_dm->Bic : m_dm->Rib);
        lbIban->setVisible(AvecSEPA);
        edIban->setVisible(AvecSEPA);
        edIban->setText(FormaterIBAN(m_dm->Iban));
        const Montant debiteurs = m_dm->CalculerSoldeCompte(FonctionDepot);
        // A debit balance is negative here, and the field shows it unsigned: -1500 gives SansDebit
        // false and displays 1500. Zero counts as no debit. The flag must be set before the grids
        // are filled, because RemplirGrille tests it.
        SansDebit = !debiteurs.estNegatif();
        edSolde->SetValue(debiteurs.valeurAbsolue());
        if (SansDebit)
            dmMain->GetMessage(MessageSansDebit);
        const QString ecoulee = QString::number(AnneeExercice);
        const QString suivante = QString::number(AnneeExercice + 1);
        lbTexteII->setText(
            QStringLiteral("Opérations imputées au compte de dépôt de fonds par le comptable du "
                           "Trésor désigné ci-dessus pendant l'année écoulée %1, et comprise dans "
                           "les écritures de l'agent comptable au cours de  l'année suivante %2 .")
                .arg(ecoulee, suivante));
        lbTexteIII->setText(
            QStringLiteral("Opérations imputées au compte de dépôts de fonds par l'agent "
                           "comptable pendant l'année écoulée %1, et comprise dans les écritures "
                           "du comptable du Trésor de l'année suivante %2.")
                .arg(ecoulee, suivante));
        Operations = m_dm->LireOperations();
        for (TGrille& grille : Grilles)
            RemplirGrille(grille, false);
        // At this point the list is what was just read, so printing is allowed. A failure earlier
        // in the block skips this line and leaves the button as it was.
        btEditer->setEnabled(true);
        btEditer->setDefault(false);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("frmEtatDevCCPTresorFarpi.initialiser"), LogCreation);
        AnnulerTransactionOuverte();
    }
    ActiverActions();
}

void TfrmEtatDevCCPTresorFarpi::AppliquerFormAcces() {
    TfrmCModeleDetailEditer::AppliquerFormAcces();
    // Read-only, the grids may still be browsed.
    PanelDetail->setEnabled(true);
}

// Rebuilds one grid and its total from Operations. Entries marked as deleted are skipped but stay
// in the list; without a debit balance the grid stays empty and the total is zero, whatever the
// list holds.
void TfrmEtatDevCCPTresorFarpi::RemplirGrille(TGrille& grille, bool garderSelection) {
    TDraltStringGrid& sg = *grille.Grille;
    const int selection = garderSelection ? sg.currentRow() : -1;
    sg.Vider();
    Montant total;
    int lignes = 0;
    if (!SansDebit) {
        for (qsizetype i = 0; i < Operations.size(); ++i) {
            const TOperationDev& operation = Operations.at(i);
            if (operation.TypeOperation != grille.Type || operation.Modified() == EtatLigne::Supprimee)
                continue;
            ++lignes;
            // Row 0 of the setCells numbering is the title row, so the first operation goes to row
            // 1 and the count is one more than the operations shown.
            sg.setRowCount(lignes + 1);
            sg.setCells(0, lignes, QString::number(operation.Identifiant));
            // Stores the position in the whole list, not in this grid: if entries 0 and 3 are of
            // this type, rows 1 and 2 hold 0 and 3.
            sg.setCells(1, lignes, QString::number(i));
            sg.setCells(2, lignes, operation.Nature);
            sg.setCells(3, lignes, FormaterMontant(operation.Montant));
            total += operation.Montant;
        }
    }
    grille.Total->SetValue(total);
    // Room for the scroll bar once the rows no longer fit.
    sg.GetColumn(2).setWidth(lignes >= 7 ? 244 : 259);
    // Keeps the cursor in place after a deletion. With three rows and the last one (2) deleted,
    // two remain and min(2, 1) selects row 1, the new last one.
    if (selection >= 0 && lignes > 0)
        sg.selectRow(std::min(selection, lignes - 1));
    else
        sg.clearSelection();
}

// RowCount() and Cells() count the title row, selectRow() does not: with three operations the last
// is row 3 for Cells() and 2 for selectRow(). The test on the index cell avoids selecting a blank
// row.
void TfrmEtatDevCCPTresorFarpi::SelectionnerDerniere(TGrille& grille) {
    const int derniere = grille.Grille->RowCount() - 1;
    if (derniere >= 1 && !grille.Grille->Cells(1, derniere).isEmpty())
        grille.Grille->selectRow(derniere - 1);
}

// Returns an index into Operations, or -1 when nothing is selected or the row is blank. The +1
// passes from the table's own numbering to that of Cells(). Grilles must not be empty, which
// ActiverActions checks first.
int TfrmEtatDevCCPTresorFarpi::OperationSelectionnee() const {
    const TDraltStringGrid& sg = *Grilles.at(m_active).Grille;
    const QList<QTableWidgetItem*> elements = sg.selectedItems();
    if (elements.isEmpty())
        return -1;
    const QString index = sg.Cells(1, elements.first()->row() + 1);
    return index.isEmpty() ? -1 : index.toInt();
}

// To be called after a change to the list: printing stays disabled until initialiser() has
// reloaded the operations.
void TfrmEtatDevCCPTresorFarpi::OperationsModifiees() {
    btEditer->setEnabled(false);
}

// Adding needs a debit balance and read-write rights; changing and deleting also need a selected
// operation in the active grid. The Execute methods rely on these states as their guard.
void TfrmEtatDevCCPTresorFarpi::ActiverActions() {
    const bool saisie = !SansDebit && m_droit == fmReadWrite;
    ActionAjouter->setEnabled(saisie);
    const bool selection = saisie && !Grilles.isEmpty() && OperationSelectionnee() >= 0;
    ActionModifier->setEnabled(selection);
    ActionSupprimer->setEnabled(selection);
}

void TfrmEtatDevCCPTresorFarpi::ActionAjouterExecute() {
    if (!ActionAjouter->isEnabled())
        return;
    OuvrirDetailOpDevCCPTresorFarpi(fmAjout, this);
    ActiverActions();
}

void TfrmEtatDevCCPTresorFarpi::ActionModifierExecute() {
    if (!ActionModifier->isEnabled() || OperationSelectionnee() < 0)
        return;
    OuvrirDetailOpDevCCPTresorFarpi(fmModification, this);
    ActiverActions();
}

void TfrmEtatDevCCPTresorFarpi::ActionSupprimerExecute() {
    const int index = OperationSelectionnee();
    if (!ActionSupprimer->isEnabled() || index < 0)
        return;
    if (dmMain->GetMessage(QuestionSuppression) != mrYes)
        return;
    // The entry is marked, not removed: removal would shift the indexes stored in the other grids,
    // and EnregistrerOperations would no longer receive the deleted row.
    Operations[index].SetModified(EtatLigne::Supprimee);
    RemplirGrille(GrilleActive(), true);
    OperationsModifiees();
    ActiverActions();
}

bool TfrmEtatDevCCPTresorFarpi::Valider() {
    // Written from a copy: a failed save leaves the entries as they were typed, to save again.
    QList<TOperationDev> ecrites = Operations;
    try {
        m_dm->EnregistrerOperations(ecrites);
        // Reached only if the save did not throw; any change the call made to the copy's rows is
        // then kept in the list.
        Operations = ecrites;
        return true;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("frmEtatDevCCPetTresor.valider"), LogMiseAJour);
        AnnulerTransactionOuverte();
        return false;
    }
}

void TfrmEtatDevCCPTresorFarpi::btAppliquerClick() {
    // Takes the focus away from the widget in use before the entries are applied.
    BtAppliquer->setFocus();
    if (!AppliquerSaisie()) {
        btEditer->setEnabled(false);
        return;
    }
    // A new transaction, and the operations as stored.
    initialiser();
}

void TfrmEtatDevCCPTresorFarpi::Editer() {
    try {
        // This message does not stop the printing, which goes on with an empty list. Imprimer
        // receives no operations from the dialog, hence the button being disabled while changes
        // are unsaved.
        if (!SansDebit && Operations.isEmpty())
            dmMain->GetMessage(MessageAucuneSaisie);
        m_dm->Imprimer(true);
    } catch (std::exception& erreur) {
        AnnulerTransactionOuverte();
        dmMain->GererErreur(erreur, -1, QStringLiteral("frmEtatDevCCPetTresor.btEditerClick"), LogEdition);
    }
}

void OuvrirEtatDevCCPTresorFarpi(const QString& genre, TFormMode droit, const QString& etablissement) {
    const auto dialogue = std::make_unique<TfrmEtatDevCCPTresorFarpi>(genre, droit, etablissement);
    // Nothing to enter without a debit balance; only full rights enter.
    dialogue->setFormAcces(dialogue->SansDebit || droit != fmReadWrite ? fmVisualisation : fmStandard);
    dialogue->AppliquerFormAcces();
    dialogue->setWindowTitle(QStringLiteral("Etat de développement Compte ") + genre);
    dialogue->exec();
}
