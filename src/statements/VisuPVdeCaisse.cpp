/*
 * Runs the cash count dialog: quantities typed per denomination become amounts and totals, which
 * are compared with the balance of the cash account. initialiser reads the stored count, the
 * balance and the active values, and the text change of each quantity field drives CedQteChange,
 * then CalculTotaux. Valider collects the lines and hands them to the module, and a successful
 * save is followed by a new initialiser so that the screen shows what was stored. Printing is tied
 * to that cycle: a typed quantity or a deleted value disables it until a reload finds a stored
 * count equal to the balance. The sign of NumeraireId carries from loading to saving whether a
 * line already had a count.
 */
#include "VisuPVdeCaisse.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "DetailPVdeCaisse.h"
#include "DraltStringGrid.h"
#include "Exceptions.h"
#include "GestionMessages.h"
#include "LignesEnMemoire.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmPVCaisse.h"
#include "UdmTavoModIBSql.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <array>
#include <memory>

namespace {

constexpr int AidePVCaisse = 13;

// The Message numbers are shown to the user, while the Log numbers go to the log or accompany a
// message in GererErreur.
constexpr int MessageDesequilibre = 483; // "Le total du numéraire est différent du solde de compte caisse."
constexpr int MessageMiseAJour = 249;
constexpr int MessageOuverture = 316;
constexpr int MessageSuppression = 490;
constexpr int MessageNonEditable = 511;
constexpr int MessageEchecEdition = 512;
constexpr int MessageConcurrence = 240;
constexpr int QuestionSuppression = 579;
constexpr int LogValidation = 486;
constexpr int LogOuverture = 488;
constexpr int LogTotaux = 489;
constexpr int LogSuppression = 491;

// The fifteen lines of the count: the field's suffix, and its label and unit value (in hundredths) in the
// euro layout.
struct TDefinitionLigne {
    // The suffix is the key of a line: it names the three widgets and is what Ligne searches for.
    const char* suffixe;
    bool billet;
    const char* euro;
    int unite;
};
// The order matters: the constructor fills Lignes in this order and PreparerDisposition reads this
// table with the same index. "50" is the note and "050" the coin of 50 cents, so the leading zero
// must be kept.
const std::array<TDefinitionLigne, 15> DefinitionsLignes = {{
    {"500", true, "500 Euros", 50000},
    {"200", true, "200 Euros", 20000},
    {"100", true, "100 Euros", 10000},
    {"50", true, "50 Euros", 5000},
    {"20", true, "20 Euros", 2000},
    {"10", true, "10 Euros", 1000},
    {"5", true, "5 Euros", 500},
    {"2", false, "2 Euros", 200},
    {"1", false, "1 Euro", 100},
    {"050", false, "0,50 Euro", 50},
    {"020", false, "0,20 Euro", 20},
    {"010", false, "0,10 Euro", 10},
    {"005", false, "0,05 Euro", 5},
    {"002", false, "0,02 Euro", 2},
    {"001", false, "0,01 Euro", 1},
}};

// The overseas-franc layout: the eleven lines it fills, in the order of the denominations, with their
// labels and unit values; the other four lines are hidden.
struct TDefinitionFranc {
    const char* suffixe;
    const char* libelle;
    int unite;
};
// The position counts here: initialiser gives the first row of the count to the first entry, the
// second to the next, and so on. The suffixes must exist in DefinitionsLignes, since the franc
// lines reuse the widgets of the euro lines.
const std::array<TDefinitionFranc, 11> DefinitionsFrancs = {{
    {"500", "10000 Francs", 1000000},
    {"200", " 5000 Francs", 500000},
    {"100", " 1000 Francs", 100000},
    {"50", "  500 Francs", 50000},
    {"2", "100 Francs", 10000},
    {"1", " 50 Francs", 5000},
    {"050", " 20 Francs", 2000},
    {"020", " 10 Francs", 1000},
    {"010", "  5 Francs", 500},
    {"005", "  2 Francs", 200},
    {"002", "  1 Franc", 100},
}};

// The suffix of the field of a euro denomination: its value when it is at least one, else "0" and its
// cents.
QString SuffixeEuro(const Montant& valeur) {
    // Ten-thousandths become cents. 2 euros are 20000, so 200 cents and suffix "2"; 0,05 euro is
    // 500, so 5 cents, padded to two digits after the zero: "005".
    const std::int64_t centimes = valeur.dixMilliemes() / 100;
    if (centimes >= 100)
        return QString::number(centimes / 100);
    return QStringLiteral("0%1").arg(centimes, 2, 10, QLatin1Char('0'));
}

// One hundredth is 100 ten-thousandths: 2000 cents give 200000, that is 20 units of currency.
Montant MontantCentimes(std::int64_t centimes) {
    return Montant::depuisDixMilliemes(centimes * 100);
}

// The field has no parent here; the layout it is added to gives it one. It starts at zero so that
// the totals can be summed before any quantity is typed.
TCEdit* CreerMontant(const QString& nom, int largeur) {
    auto* edit = new TCEdit;
    edit->setObjectName(nom);
    edit->setTypeEdit(teCurrency);
    edit->setDecimalCount(NbDecimales);
    edit->setAlignment(Qt::AlignRight);
    edit->setCss(TCEdit::tpReadOnly);
    edit->setFixedWidth(largeur);
    edit->SetValue(Montant());
    return edit;
}

// A conflict with another user's change, as the database tells it.
bool Concurrence(const std::exception& erreur) {
    // An EConcurrence is enough by itself. Otherwise a database error counts as a conflict when it
    // reports a change in progress or code 1062; any other exception gives false, and Editer then
    // shows its general failure message.
    if (dynamic_cast<const EConcurrence*>(&erreur))
        return true;
    const auto* base = dynamic_cast<const EMyError*>(&erreur);
    return base && (base->ModificationEnCours() || base->ErrorCode() == 1062);
}

} // namespace

TfrmVisuPVdeCaisse::TfrmVisuPVdeCaisse(QWidget* parent)
    : TfrmCModeleDetailEditer(parent), m_dm(new TdmPVCaisse(this)) {
    setHelpContext(this, AidePVCaisse);
    setFixedSize(800, 640);
    LibellerAppliquer(QStringLiteral("Enregistrer"));

    auto* numeraire = new QGroupBox(QStringLiteral("Numéraire"), PanelDetail);
    numeraire->setObjectName(QStringLiteral("gbNumeraire"));
    m_billets = new QGroupBox(QStringLiteral("Billets"));
    m_billets->setObjectName(QStringLiteral("gbBillets"));
    // The grid layout must be in place before the lines are created, because CreerNumeraire casts
    // the group's layout to QGridLayout and appends to it.
    m_billets->setLayout(new QGridLayout);
    m_pieces = new QGroupBox(QStringLiteral("Pièces"));
    m_pieces->setObjectName(QStringLiteral("gbPieces"));
    m_pieces->setLayout(new QGridLayout);
    for (const TDefinitionLigne& definition : DefinitionsLignes)
        CreerNumeraire(definition.billet ? m_billets : m_pieces, QString::fromLatin1(definition.suffixe),
                       definition.billet);
    // Row 15 lies below the seven notes, so the spare height gathers under them instead of
    // spreading the lines out. It is set after the loop because CreerNumeraire appends at the
    // current row count, which this call raises.
    static_cast<QGridLayout*>(m_billets->layout())
        ->setRowStretch(static_cast<int>(DefinitionsLignes.size()), 1);

    CedTotalBillets = CreerMontant(QStringLiteral("CedTotalBillets"), 120);
    CedTotalPieces = CreerMontant(QStringLiteral("CedTotalPieces"), 120);
    cedTotalSaisi = CreerMontant(QStringLiteral("cedTotalSaisi"), 120);
    CedSoldeCpt = CreerMontant(QStringLiteral("CedSoldeCpt"), 120);
    auto* totaux = new QGridLayout;
    totaux->addWidget(new QLabel(QStringLiteral("Total billets")), 0, 0);
    totaux->addWidget(CedTotalBillets, 0, 1);
    totaux->addWidget(new QLabel(QStringLiteral("Total pièces")), 0, 2);
    totaux->addWidget(CedTotalPieces, 0, 3);
    totaux->addWidget(new QLabel(QStringLiteral("Total saisi")), 1, 0);
    totaux->addWidget(cedTotalSaisi, 1, 1);
    totaux->addWidget(new QLabel(QStringLiteral("Solde du compte")), 1, 2);
    totaux->addWidget(CedSoldeCpt, 1, 3);
    auto* dispositionNumeraire = new QVBoxLayout(numeraire);
    auto* groupes = new QHBoxLayout;
    groupes->addWidget(m_billets);
    groupes->addWidget(m_pieces);
    dispositionNumeraire->addLayout(groupes);
    dispositionNumeraire->addLayout(totaux);

    auto* valeurs = new QGroupBox(QStringLiteral("Valeurs actives"), PanelDetail);
    valeurs->setObjectName(QStringLiteral("gbValeursActives"));
    sgValeursActives = new TDraltStringGrid(valeurs);
    sgValeursActives->setObjectName(QStringLiteral("sgValeursActives"));
    sgValeursActives->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgValeursActives->setSelectionMode(QAbstractItemView::SingleSelection);
    sgValeursActives->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgValeursActives->Columns().Clear();
    // Column 0 has no title and no width: it carries the index of the value in the module's list,
    // which ValeurSelectionnee reads back.
    sgValeursActives->Columns().AjouterColonne({}, {}, true, 0, ctInteger, Qt::AlignLeft);
    sgValeursActives->Columns().AjouterColonne(QStringLiteral(" Libellé"), {}, true, 260, ctString,
                                               Qt::AlignLeft);
    sgValeursActives->Columns().AjouterColonne(QStringLiteral("Montant"), {}, true, 110, ctString,
                                               Qt::AlignRight);
    sgValeursActives->setFixedHeight(130);

    const auto action = [this](const char* nom, const QString& texte, const QKeySequence& raccourci) {
        auto* a = new QAction(texte, this);
        a->setObjectName(QString::fromLatin1(nom));
        a->setShortcut(raccourci);
        // The shortcuts work only while the grid has the focus.
        a->setShortcutContext(Qt::WidgetShortcut);
        // Attaching the action to the grid is what lets a shortcut of widget context react to the
        // grid's focus.
        sgValeursActives->addAction(a);
        return a;
    };
    ActionAjouter = action("ActionAjouter", QStringLiteral("&Ajouter..."), QKeySequence(Qt::Key_Insert));
    ActionModifier = action("ActionModifier", QStringLiteral("&Modifier..."), QKeySequence());
    ActionSupprimer = action("ActionSupprimer", QStringLiteral("&Supprimer"), QKeySequence(Qt::Key_Delete));
    connect(ActionAjouter, &QAction::triggered, this, &TfrmVisuPVdeCaisse::ActionAjouterExecute);
    connect(ActionModifier, &QAction::triggered, this, &TfrmVisuPVdeCaisse::ActionModifierExecute);
    connect(ActionSupprimer, &QAction::triggered, this, &TfrmVisuPVdeCaisse::ActionSupprimerExecute);
    sgValeursActives->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu uses the same three actions as the buttons, so its entries follow their enabled
    // state.
    connect(sgValeursActives, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        QMenu menu(this);
        menu.addActions({ActionAjouter, ActionModifier, ActionSupprimer});
        menu.exec(sgValeursActives->viewport()->mapToGlobal(point));
    });
    connect(sgValeursActives, &QAbstractItemView::doubleClicked, this, [this] {
        // A double click calls the method directly and not through the action, hence the test of
        // its state.
        if (ActionModifier->isEnabled())
            ActionModifierExecute();
    });
    auto* boutons = new QVBoxLayout;
    for (QAction* a : {ActionAjouter, ActionModifier, ActionSupprimer}) {
        auto* bouton = new QToolButton;
        // With the action as its default, the button takes its text and enabled state, so enabling
        // or disabling the action is sufficient.
        bouton->setDefaultAction(a);
        bouton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bouton->setFixedWidth(100);
        boutons->addWidget(bouton);
    }
    boutons->addStretch();
    auto* dispositionValeurs = new QHBoxLayout(valeurs);
    dispositionValeurs->addWidget(sgValeursActives, 1);
    dispositionValeurs->addLayout(boutons);

    auto* disposition = new QVBoxLayout(PanelDetail);
    disposition->addWidget(numeraire);
    disposition->addWidget(valeurs);

    // Printing keeps the dialog open, whatever the template's Editer does.
    connect(btEditer, &TBitBtn::OnClick, this, &TfrmVisuPVdeCaisse::Editer);
}

TfrmVisuPVdeCaisse::~TfrmVisuPVdeCaisse() = default;

void TfrmVisuPVdeCaisse::CreerNumeraire(QGroupBox* groupe, const QString& suffixe, bool billet) {
    TLigneNumeraire ligne;
    ligne.Suffixe = suffixe;
    ligne.Billet = billet;
    ligne.clQte = new QLabel;
    ligne.clQte->setObjectName(QStringLiteral("clQte") + suffixe);
    ligne.CedQte = new TCEdit;
    ligne.CedQte->setObjectName(QStringLiteral("CedQte") + suffixe);
    ligne.CedQte->setTypeEdit(teNumeric);
    ligne.CedQte->setMaxLength(4);
    ligne.CedQte->setAlignment(Qt::AlignRight);
    ligne.CedQte->setFixedWidth(60);
    ligne.clQte->setBuddy(ligne.CedQte);
    ligne.CedMontant = CreerMontant(QStringLiteral("CedMontant") + suffixe, 110);
    auto* grille = static_cast<QGridLayout*>(groupe->layout());
    // The next free row is read from the layout, so notes and coins are numbered separately within
    // their own group.
    const int rang = grille->rowCount();
    grille->addWidget(ligne.clQte, rang, 0);
    grille->addWidget(ligne.CedQte, rang, 1);
    grille->addWidget(ligne.CedMontant, rang, 2);
    Lignes << ligne;
    TCEdit* quantite = ligne.CedQte;
    // The suffix is captured, not the address of the line: Lignes still grows while the lines are
    // being created, and growth may move its elements. The exception is logged here because it
    // must not escape into Qt's signal handling.
    connect(quantite, &QLineEdit::textChanged, this, [this, suffixe] {
        try {
            if (TLigneNumeraire* l = Ligne(suffixe))
                CedQteChange(*l);
        } catch (const std::exception& erreur) {
            dmMain->GetLog(LogTotaux, CalculsSql::TexteErreur(erreur), QStringLiteral("CedQteChange"));
        }
    });
    // A quantity left blank is none.
    connect(quantite, &QLineEdit::editingFinished, this, [quantite] {
        // Setting the text emits textChanged again, so the amount and the totals follow the
        // replaced value.
        if (quantite->text().trimmed().isEmpty())
            quantite->setText(QStringLiteral("0"));
    });
}

TfrmVisuPVdeCaisse::TLigneNumeraire* TfrmVisuPVdeCaisse::Ligne(const QString& suffixe) {
    for (TLigneNumeraire& ligne : Lignes)
        if (ligne.Suffixe == suffixe)
            return &ligne;
    // An unknown suffix is a normal case: initialiser skips a denomination that has no line on
    // screen. The pointer returned for a known one is valid as long as Lignes is not modified.
    return nullptr;
}

void TfrmVisuPVdeCaisse::PreparerDisposition(bool francs) {
    for (qsizetype i = 0; i < Lignes.size(); ++i) {
        TLigneNumeraire& ligne = Lignes[i];
        // The euro label and unit are set first and then replaced if the franc layout uses the
        // line. In francs, line "500" becomes "10000 Francs" with unit 1000000, so a quantity of 3
        // gives 3000000 hundredths, or 30000 francs.
        ligne.clQte->setText(QString::fromUtf8(DefinitionsLignes.at(static_cast<std::size_t>(i)).euro));
        ligne.Unite = DefinitionsLignes.at(static_cast<std::size_t>(i)).unite;
        // Zero means that no denomination of the database is attached to the line; Valider leaves
        // out such a line unless initialiser gives it an identifier afterwards.
        ligne.NumeraireId = 0;
        bool visible = !francs;
        for (const TDefinitionFranc& franc : DefinitionsFrancs) {
            if (francs && ligne.Suffixe == QLatin1String(franc.suffixe)) {
                ligne.clQte->setText(QString::fromLatin1(franc.libelle));
                ligne.Unite = franc.unite;
                visible = true;
            }
        }
        for (QWidget* champ : {static_cast<QWidget*>(ligne.clQte), static_cast<QWidget*>(ligne.CedQte),
                               static_cast<QWidget*>(ligne.CedMontant)})
            champ->setVisible(visible);
    }
}

void TfrmVisuPVdeCaisse::initialiser() {
    // While this flag is set, filling the quantity fields recalculates the amounts without
    // disabling the print button as typing does.
    m_chargement = true;
    try {
        const QString etablissement = EtablissementCourant->Id;
        const bool francs = CodeMetropole == QLatin1Char('T');
        PreparerDisposition(francs);
        // Read-only access outside the agency shows the balance alone: the count and the values
        // are not loaded, the value actions lose their shortcuts and printing is allowed without
        // comparing totals.
        if (Droit == fmReadOnly && !TdmPVCaisse::EstAgence()) {
            // An attached establishment: its own cash, counted at the agency.
            CedSoldeCpt->SetValue(m_dm->SoldeCaisse(false, etablissement));
            for (QAction* a : {ActionAjouter, ActionModifier, ActionSupprimer}) {
                a->setEnabled(false);
                a->setShortcut(QKeySequence());
            }
            btEditer->setEnabled(true);
        } else {
            bool compte = false;
            const QList<TNumeraire> numeraires = m_dm->LireComptage();
            for (qsizetype rang = 0; rang < numeraires.size(); ++rang) {
                const TNumeraire& numeraire = numeraires.at(rang);
                // The francs fill their lines by position, the euros by their value.
                TLigneNumeraire* ligne = nullptr;
                if (!francs)
                    ligne = Ligne(SuffixeEuro(numeraire.ValeurUnitaire));
                else if (rang < static_cast<qsizetype>(DefinitionsFrancs.size()))
                    ligne = Ligne(
                        QString::fromLatin1(DefinitionsFrancs.at(static_cast<std::size_t>(rang)).suffixe));
                // A denomination without a line on screen is passed over: an unexpected euro
                // value, or a twelfth row in francs.
                if (!ligne)
                    continue;
                // The sign records whether a count is stored: identifier 12 with a quantity stays
                // 12, without one it becomes -12. Valider reads the sign back to tell the module
                // which case applies.
                ligne->NumeraireId = numeraire.Nombre ? numeraire.Id : -numeraire.Id;
                // Changing the text triggers CedQteChange, which computes the amount and the
                // totals; the comparison for the print button further down depends on it.
                ligne->CedQte->setText(QString::number(numeraire.Nombre.value_or(0)));
                // One stored quantity is enough, even a zero, to consider that a count exists.
                compte = compte || numeraire.Nombre.has_value();
            }
            CedSoldeCpt->SetValue(m_dm->SoldeCaisse(true, etablissement));
            RemplirGrilleValeursActives();
            const bool ecriture = Droit == fmModifyOnly || Droit == fmReadWrite;
            ActionAjouter->setEnabled(ecriture);
            ActiverActionsValeurs();
            // Evaluated after the quantities and the balance are loaded. Without a stored count
            // printing stays disabled even if both sides are zero.
            btEditer->setEnabled(ecriture && compte && cedTotalSaisi->GetValue() == CedSoldeCpt->GetValue());
        }
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, MessageOuverture, QStringLiteral("Initialiser"), LogOuverture);
    }
    // Lowered outside the try block, so that a failed load does not leave later typing treated as
    // loading.
    m_chargement = false;
    ActiverControles();
    // The Enter key prints when printing is possible and saves otherwise.
    btEditer->setDefault(btEditer->isEnabled());
    BtAppliquer->setDefault(!btEditer->isEnabled());
}

void TfrmVisuPVdeCaisse::AppliquerFormAcces() {
    // The base class applies the access first, so that the panel's state set below is the one that
    // remains.
    TfrmCModeleDetailEditer::AppliquerFormAcces();
    // The values' grid may be browsed whatever the level: the panel stays enabled, its entries follow the
    // level.
    PanelDetail->setEnabled(true);
}

void TfrmVisuPVdeCaisse::ActiverControles() {
    const bool ecriture = Droit == fmModifyOnly || Droit == fmReadWrite;
    // The panel itself stays enabled at every level, so the quantities have to be locked here
    // through their two groups.
    m_billets->setEnabled(ecriture);
    m_pieces->setEnabled(ecriture);
}

void TfrmVisuPVdeCaisse::CedQteChange(TLigneNumeraire& ligne) {
    // A typed quantity no longer matches the stored count, so printing has to wait for a save and
    // a reload.
    if (!m_chargement)
        btEditer->setEnabled(false);
    // An empty or unreadable text converts to 0. Three notes of 20 euros give 3 × 2000 = 6000
    // hundredths, shown as 60,00.
    const qint64 quantite = ligne.CedQte->text().trimmed().toLongLong();
    ligne.CedMontant->SetValue(MontantCentimes(quantite * ligne.Unite));
    CalculTotaux();
}

void TfrmVisuPVdeCaisse::CalculTotaux() {
    try {
        Montant billets;
        Montant pieces;
        // The side is decided by the flag of the euro table, in francs too: line "2", relabelled
        // "100 Francs", is added to the coins.
        for (const TLigneNumeraire& ligne : std::as_const(Lignes))
            (ligne.Billet ? billets : pieces) += ligne.CedMontant->GetValue();
        CedTotalBillets->SetValue(billets);
        CedTotalPieces->SetValue(pieces);
        cedTotalSaisi->SetValue(billets + pieces);
    } catch (const std::exception& erreur) {
        dmMain->GetLog(LogOuverture, CalculsSql::TexteErreur(erreur), QStringLiteral("CalculTotaux"));
        // Rethrown after logging, so that the handler around CedQteChange also learns that the
        // totals were not updated.
        throw;
    }
}

bool TfrmVisuPVdeCaisse::Valider() {
    QList<TComptage> comptages;
    for (const TLigneNumeraire& ligne : std::as_const(Lignes)) {
        // The hidden lines of the franc layout are never written.
        if (ligne.NumeraireId == 0 || ligne.CedQte->isHidden())
            continue;
        // The sign set by initialiser is undone here: -12 becomes identifier 12 with false for a
        // count not yet stored, and 12 becomes 12 with true. The unit value is the one of the
        // current layout, in hundredths.
        comptages << TComptage{ligne.NumeraireId > 0 ? ligne.NumeraireId : -ligne.NumeraireId,
                               ligne.NumeraireId > 0, ligne.CedQte->text().trimmed().toInt(),
                               MontantCentimes(ligne.Unite)};
    }
    try {
        Montant solde;
        // The module reports an imbalance as a result, not as an exception. The balance it returns
        // replaces the one on screen, which may have been read earlier, and the typed quantities
        // stay for correction.
        if (m_dm->Enregistrer(comptages, solde) == TdmPVCaisse::TEnregistrement::Desequilibre) {
            dmMain->GetMessage(MessageDesequilibre);
            CedSoldeCpt->SetValue(solde);
            return false;
        }
        m_enregistre = true;
        return true;
    } catch (std::exception& erreur) {
        // Rolled back by the module: the dialog keeps what was typed.
        dmMain->GererErreur(erreur, MessageMiseAJour, QStringLiteral("TfrmVisuPVdeCaisse.Valider"),
                            LogValidation);
        return false;
    }
}

void TfrmVisuPVdeCaisse::btAppliquerClick() {
    // Moving the focus to the button ends the editing of the current field, so a quantity left
    // blank becomes 0 before the count is collected.
    BtAppliquer->setFocus();
    if (AppliquerSaisie()) {
        // The stored rows now carry their identifiers: the count and the values are read again.
        initialiser();
    } else {
        // After a refused or failed save the screen may differ from the stored count, so it must
        // not be printable.
        btEditer->setEnabled(false);
    }
}

void TfrmVisuPVdeCaisse::Editer() {
    // The dialog stays open after printing.
    setModalResult(mrNone);
    try {
        // False means that the document cannot be printed and has its own message; real failures
        // arrive as exceptions, with a conflict between users told apart from the others.
        if (!m_dm->Initialiser(true))
            dmMain->GetMessage(MessageNonEditable);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, Concurrence(erreur) ? MessageConcurrence : MessageEchecEdition,
                            QStringLiteral("TfrmVisuPVdeCaisse.btEditerClick"), -1);
    }
}

// ---- Active values
// -----------------------------------------------------------------------------------------

void TfrmVisuPVdeCaisse::RemplirGrilleValeursActives() {
    // The selection is remembered by the value's index and not by its row, because the rows are
    // rebuilt. With nothing selected it is -1, which leaves the new grid without a selection.
    const int selection = ValeurSelectionnee();
    const QList<QStringList> lignes = m_dm->LignesValeursActives();
    sgValeursActives->Vider();
    // Cell row 0 is the heading, hence the extra row. Value i is written to cell row i + 1, while
    // selectRow counts from the first value: for i = 2 the cells are in row 3 and selectRow
    // receives 2.
    sgValeursActives->setRowCount(static_cast<int>(lignes.size()) + 1);
    int ligneSelection = 0;
    for (int i = 0; i < lignes.size(); ++i) {
        for (int colonne = 0; colonne < 3; ++colonne)
            sgValeursActives->setCells(colonne, i + 1, lignes.at(i).at(colonne));
        if (lignes.at(i).at(0).toInt() == selection)
            ligneSelection = i + 1;
    }
    // Room for the scroll bar once the rows no longer fit.
    int largeur = 277;
    if (lignes.size() >= 5)
        largeur = 260;
    sgValeursActives->GetColumn(1).setWidth(largeur);
    if (ligneSelection > 0)
        sgValeursActives->selectRow(ligneSelection - 1);
    else
        sgValeursActives->clearSelection();
}

int TfrmVisuPVdeCaisse::ValeurSelectionnee() const {
    const QList<QTableWidgetItem*> elements = sgValeursActives->selectedItems();
    if (elements.isEmpty())
        return -1;
    // The result is an index into the module's list, as ActionSupprimerExecute needs, and not a
    // grid row. A blank cell means that the row holds no value and gives -1.
    const QString index = sgValeursActives->Cells(0, elements.first()->row() + 1);
    return index.isEmpty() ? -1 : index.toInt();
}

void TfrmVisuPVdeCaisse::SelectionnerDerniereValeur() {
    // RowCount includes the heading: with three values it is 4, the last cell row is 3 and
    // selectRow receives 2. An empty grid, or a last row without an index, leaves the selection
    // alone.
    const int derniere = sgValeursActives->RowCount() - 1;
    if (derniere >= 1 && !sgValeursActives->Cells(0, derniere).isEmpty())
        sgValeursActives->selectRow(derniere - 1);
}

void TfrmVisuPVdeCaisse::ActiverActionsValeurs() {
    const bool ecriture = Droit == fmModifyOnly || Droit == fmReadWrite;
    // The module's list is asked, not the grid, so the result does not depend on the grid having
    // been refilled.
    const bool valeurs = !m_dm->LignesValeursActives().isEmpty();
    ActionModifier->setEnabled(ecriture && valeurs);
    ActionSupprimer->setEnabled(ecriture && valeurs);
}

void TfrmVisuPVdeCaisse::ActionAjouterExecute() {
    if (!ActionAjouter->isEnabled())
        return;
    OuvrirDetailPVdeCaisse(QStringLiteral("Ajout d'une valeur active"), fmAjout, this);
    // Adding a first value makes modifying and deleting possible, so their state is computed again
    // once the form closes.
    ActiverActionsValeurs();
}

void TfrmVisuPVdeCaisse::ActionModifierExecute() {
    // The action may be enabled with no row selected, hence the second test before the form opens.
    if (!ActionModifier->isEnabled() || ValeurSelectionnee() < 0)
        return;
    OuvrirDetailPVdeCaisse(QStringLiteral("Modification d'une valeur active"), fmModification, this);
    ActiverActionsValeurs();
}

void TfrmVisuPVdeCaisse::ActionSupprimerExecute() {
    const int index = ValeurSelectionnee();
    if (!ActionSupprimer->isEnabled() || index < 0)
        return;
    try {
        if (dmMain->GetMessage(QuestionSuppression) != mrYes)
            return;
        // The reference leads into the list and is not used after removeAt, which destroys the
        // element it names.
        TValeurActive& valeur = m_dm->ListeValeursActives[index];
        // A value never stored leaves no trace; a stored one is deleted by the next save.
        if (valeur.Modified() == EtatLigne::Nouvelle)
            m_dm->ListeValeursActives.removeAt(index);
        else
            valeur.SetModified(EtatLigne::Supprimee);
        // Removing an element shifts the indexes of those after it, so the index column has to be
        // rebuilt before another selection is read.
        RemplirGrilleValeursActives();
        // The deletion exists only in memory until the next save, so the stored state no longer
        // matches the screen.
        btEditer->setEnabled(false);
        ActiverActionsValeurs();
    } catch (const std::exception& erreur) {
        dmMain->GetMessage(MessageSuppression);
        dmMain->GetLog(LogSuppression, CalculsSql::TexteErreur(erreur),
                       QStringLiteral("ActionSupprimerExecute"));
    }
}

void OuvrirVisuPVdeCaisse(const QString& caption, TFormMode droit) {
    const auto dialogue = std::make_unique<TfrmVisuPVdeCaisse>();
    // Only the agency counts the cash.
    dialogue->Droit = TdmPVCaisse::EstAgence() ? droit : fmReadOnly;
    dialogue->setFormAcces(FormAccesDuNiveau(dialogue->Droit));
    dialogue->AppliquerFormAcces();
    dialogue->setWindowTitle(caption);
    dialogue->initialiser();
    dialogue->exec();
}
