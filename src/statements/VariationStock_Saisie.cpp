/*
 * Lets the user enter stock variations account by account, shows their sums beside the budget
 * totals of the 603x accounts, and stores or prints them. The window owns the table and the report
 * rows, while TdmVarStockEnCours does the database work and the printing.
 * OuvrirVariationStock_Saisie builds the window, loads the stored variations and then calls
 * RefreshData, whose totals depend on them. After that Modify changes a row and renews the sums,
 * and Print checks them, brings the variations into the report rows, prints and closes.
 */
#include "VariationStock_Saisie.h"

#include "BitBtn.h"
#include "DetailVariationStock.h"
#include "Exceptions.h"
#include "ExpandButton.h"
#include "GestionMessages.h"
#include "NombreCurrency.h"
#include "TypeDefs.h"
#include "UdmVarStockEnCours.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>

namespace {

constexpr int AideSaisieVariations = 321;
const QString SuffixeSaisie = QStringLiteral("Saisie des variations de stock ");
const QString TexteGeneral = QStringLiteral(
    "Le total des variations pour le service général devrait être égal au total budgétaire pour le compte ");
const QString TexteSpecial = QStringLiteral(
    "Le total des variations pour le service spécial devrait être égal au total budgétaire pour le compte ");

// Created without a parent: the frame takes ownership when CreerTotaux adds the field to its grid.
TNombreCurrency* Total(const QString& nom) {
    auto* total = new TNombreCurrency;
    total->setObjectName(nom);
    total->setReadOnly(true);
    total->setSigne(true);
    total->setFixedWidth(140);
    return total;
}

QLabel* Titre(const QString& texte) {
    auto* titre = new QLabel(texte);
    titre->setAlignment(Qt::AlignCenter);
    return titre;
}

} // namespace

TfrmVariationStock_Saisie::TfrmVariationStock_Saisie(std::unique_ptr<TTableVariations> table,
                                                     TListeReportC6 liste, QWidget* parent)
    : TfrmModeleVisu(parent), m_table(std::move(table)), m_liste(std::move(liste)),
      m_dm(new TdmVarStockEnCours(this)) {
    setHelpContext(this, AideSaisieVariations);
    ActionImprimer->setText(QStringLiteral("Editer"));
    ActionImprimer->setToolTip(QStringLiteral("Editer"));
    ActionImprimer->setStatusTip(QStringLiteral("Editer la variation des stocks et en-cours"));
    ActionEnregistrer = new QAction(QStringLiteral("Enregistrer la saisie"), this);
    ActionEnregistrer->setObjectName(QStringLiteral("Enregistrer"));
    connect(ActionEnregistrer, &QAction::triggered, this,
            [this] { Proteger("EnregistrerClick", [this] { EnregistrerClick(); }); });
    PopupMenu->addSeparator();
    PopupMenu->addAction(ActionEnregistrer);
    PopupMenu->setObjectName(QStringLiteral("PopupVariation"));
    mmSelection->setTitle(QStringLiteral("Variations de stock"));
    mmSelection->addSeparator();
    mmSelection->addAction(ActionEnregistrer);
    mmSelection->menuAction()->setEnabled(true);

    // The totals of each 603x account under the rows: budget totals, then the variations entered.
    auto* totaux = new QFrame(Contenu());
    totaux->setObjectName(QStringLiteral("pnTotaux"));
    auto* grille = new QGridLayout(totaux);
    grille->addWidget(Titre(QStringLiteral("Totaux budgétaires")), 0, 1, 1, 2);
    grille->addWidget(Titre(QStringLiteral("Totaux en cours")), 0, 3, 1, 2);
    for (int colonne = 1; colonne <= 4; ++colonne)
        grille->addWidget(
            Titre(colonne % 2 ? QStringLiteral("Service général") : QStringLiteral("Service spécial")), 1,
            colonne);
    // Needs the rows already in m_table: the lines of totals are fixed here and not rebuilt when
    // the stored variations are loaded.
    CreerTotaux(grille);
    grille->setColumnStretch(5, 1);
    pnTotal->hide();
    Disposition()->addWidget(totaux);

    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this,
            [this] { Proteger("dsGrilleVisuDataChange", [this] { dsGrilleVisuDataChange(); }); });
    dsGrilleVisu->setDataSet(m_table.get());
}

TfrmVariationStock_Saisie::~TfrmVariationStock_Saisie() {
    // The source was given a bare pointer to the table, and m_table is destroyed before the base
    // class part of the window, so the table is detached first.
    dsGrilleVisu->setDataSet(nullptr);
}

void TfrmVariationStock_Saisie::ChargerVariationsSaisies() {
    m_dm->LireVariations(*m_table);
}

void TfrmVariationStock_Saisie::RefreshData() {
    pnSelection->hide();
    ActionSupprimer->setVisible(false);
    const struct {
        const char* titre;
        int largeur;
    } colonnes[] = {{"Compte 3..", 150},
                    {"Libellé", 180},
                    {"Variation serv. général", 150},
                    {"Variation serv. spécial", 150},
                    {"Solde du compte", 150}};
    QHeaderView* entetes = DBGrid_VisuListe->horizontalHeader();
    for (int colonne = 0; colonne < 5; ++colonne) {
        DBGrid_VisuListe->setColumnWidth(colonne, colonnes[colonne].largeur);
        m_table->setHeaderData(colonne, Qt::Horizontal, QString::fromUtf8(colonnes[colonne].titre));
    }
    for (int colonne = TTableVariations::ColCompte6; colonne <= TTableVariations::ColServSpe; ++colonne)
        DBGrid_VisuListe->setColumnHidden(colonne, true);
    entetes->setDefaultAlignment(Qt::AlignCenter);
    // The titles in the list's own font, so that they fit the columns' widths.
    entetes->setFont(DBGrid_VisuListe->font());
    setColumnToResize(TTableVariations::ColLibelle);
    FormResize();
    DBGrid_VisuListe->setFocus();
    CalculerTotaux();
}

// Starts a line of totals whenever the account differs from the last one added, so the rows of an
// account must follow each other: 6031, 6031, 6032 gives two lines, in grid rows 2 and 3 under the
// two rows of headings, but 6031, 6032, 6031 would give three. The budget totals are taken from
// the first row of each run.
void TfrmVariationStock_Saisie::CreerTotaux(QGridLayout* grille) {
    for (const TLigneVariation& ligne : m_table->Lignes()) {
        if (!m_totaux.isEmpty() && m_totaux.constLast().Compte == ligne.NumeroCompte6)
            continue;
        const int n = static_cast<int>(m_totaux.size()) + 1;
        TLigneTotaux totaux;
        totaux.Compte = ligne.NumeroCompte6;
        totaux.Libelle = new QLabel(QStringLiteral("Compte : ") + ligne.NumeroCompte6);
        totaux.Libelle->setObjectName(QStringLiteral("Compte6_%1").arg(n));
        totaux.BudgetGeneral = Total(QStringLiteral("nbcTotS6%1_G").arg(n));
        totaux.BudgetSpecial = Total(QStringLiteral("nbcTotS6%1_S").arg(n));
        totaux.VariationsGenerales = Total(QStringLiteral("nbcTotVar%1G").arg(n));
        totaux.VariationsSpeciales = Total(QStringLiteral("nbcTotVar%1S").arg(n));
        totaux.BudgetGeneral->SetValue(ligne.ServGen);
        totaux.BudgetSpecial->SetValue(ligne.ServSpe);
        QWidget* const controles[] = {totaux.Libelle, totaux.BudgetGeneral, totaux.BudgetSpecial,
                                      totaux.VariationsGenerales, totaux.VariationsSpeciales};
        for (int colonne = 0; colonne < 5; ++colonne)
            grille->addWidget(controles[colonne], n + 1, colonne);
        m_totaux << totaux;
    }
}

// The reference points into m_totaux and holds only while that list is unchanged. An account
// without a line of totals throws.
TfrmVariationStock_Saisie::TLigneTotaux& TfrmVariationStock_Saisie::TotauxDuCompte(const QString& compte) {
    for (TLigneTotaux& totaux : m_totaux)
        if (totaux.Compte == compte)
            return totaux;
    throw Exception(QStringLiteral("Compte de variation inconnu : ") + compte);
}

// Sums the whole table afresh, so it can be called after any change with no running totals to keep
// in step.
void TfrmVariationStock_Saisie::CalculerTotaux() {
    QHash<QString, QPair<Montant, Montant>> sommes;
    for (const TLigneVariation& ligne : m_table->Lignes()) {
        sommes[ligne.NumeroCompte6].first += ligne.EG63M;
        sommes[ligne.NumeroCompte6].second += ligne.ES63M;
    }
    for (TLigneTotaux& totaux : m_totaux) {
        totaux.VariationsGenerales->SetValue(sommes.value(totaux.Compte).first);
        totaux.VariationsSpeciales->SetValue(sommes.value(totaux.Compte).second);
    }
}

// The dialog receives the sums on display, which still include the row's values from before the
// change. They are read from the fields, so CalculerTotaux has to follow each change to the table.
void TfrmVariationStock_Saisie::Modify() {
    const int ligne = dsGrilleVisu->Courant();
    if (ligne < 0)
        return;
    const TLigneTotaux& totaux = TotauxDuCompte(m_table->Ligne(ligne).NumeroCompte6);
    const Montant generale = totaux.VariationsGenerales->GetValue();
    const Montant speciale = totaux.VariationsSpeciales->GetValue();
    // Once this is set, Print stores the entry instead of only copying it into the report rows.
    m_modifiee = true;
    if (OuvrirDetailVariationStock(SuffixeSaisie, *m_table, ligne, generale, speciale))
        CalculerTotaux();
}

// A difference only brings a warning, and Print goes on after it. The check stops at the first
// account that differs and tests the general service first: with 80 entered against a budget of
// 100 in both services, only the general message appears.
void TfrmVariationStock_Saisie::ControlerEcran() {
    for (const TLigneTotaux& totaux : std::as_const(m_totaux)) {
        const QString* texte = nullptr;
        if (totaux.VariationsGenerales->GetValue() != totaux.BudgetGeneral->GetValue())
            texte = &TexteGeneral;
        else if (totaux.VariationsSpeciales->GetValue() != totaux.BudgetSpecial->GetValue())
            texte = &TexteSpecial;
        if (texte) {
            AfficherMessage(*texte + totaux.Compte, mtWarning, mbOK);
            return;
        }
    }
}

// The variations must reach m_liste before Initialiser, which prints from those rows: through the
// save, which copies them after its commit, or through the copy alone when nothing was modified.
// An exception from the save leaves this method before the printing and the close.
void TfrmVariationStock_Saisie::Print() {
    try {
        ControlerEcran();
    } catch (std::exception& erreur) {
        GererErreur(erreur, -1, QStringLiteral("TfrmVariationStock_Saisie.ControlerEcran"), -1);
        return;
    }
    // A storing that fails is reported and leaves the entry on screen.
    if (m_modifiee)
        m_dm->EnregistrerVariations(*m_table, m_liste);
    else
        TdmVarStockEnCours::ReporterVariations(*m_table, m_liste);
    m_dm->Initialiser(true, m_liste);
    close();
}

// Stores without printing and leaves the window open. There is no catch here, so a refused save
// goes up to the Proteger call in the constructor's connection.
void TfrmVariationStock_Saisie::EnregistrerClick() {
    m_dm->EnregistrerVariations(*m_table, m_liste);
}

void TfrmVariationStock_Saisie::dsGrilleVisuDataChange() {
    const bool vide = dsGrilleVisu->Courant() < 0;
    for (QAction* action : {ActionAjouter, ActionSupprimer, ActionVisualiser}) {
        action->setVisible(false);
        action->setEnabled(false);
    }
    // Modifying needs a current row, while printing stays possible without one.
    ActionModifier->setEnabled(!vide);
    ActionImprimer->setEnabled(true);
}

void OuvrirVariationStock_Saisie(const QString& caption, TFormMode niveau,
                                 std::unique_ptr<TTableVariations> table, TListeReportC6 liste) {
    // When the window is already open, the table and rows passed in are dropped and the entry in
    // progress stays as it is.
    if (auto* ouverte = ChercherVisu<TfrmVariationStock_Saisie>()) {
        ouverte->Montrer();
        return;
    }
    auto* fenetre = static_cast<TfrmVariationStock_Saisie*>(InstallerVisuNormale(
        new TfrmVariationStock_Saisie(std::move(table), std::move(liste)), caption, niveau, {}));
    if (!fenetre)
        return;
    // Loaded before RefreshData, which adds up the table; in the other order the totals would miss
    // the stored variations.
    fenetre->ChargerVariationsSaisies();
    fenetre->RefreshData();
    fenetre->FormActivate();
}
