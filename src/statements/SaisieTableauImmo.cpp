/*
 * Lets the user distribute the balances of accounts 2818 and 291 over asset roots and enter
 * neutralised amortisation, from which the real one is computed. Each amount edit carries its kind
 * and root in its object name, and lookup, recomputation and saving all rely on that name.
 * Initialiser must run after construction to load the amounts; from then on leaving an entered
 * amount updates the remainder of its tab, while a change updates the real amortisation and
 * switches printing off. Both remainders must be zero before OK or "Enregistrer" stores anything.
 */
#include "SaisieTableauImmo.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "MessageKelm.h"
#include "UGlobals.h"
#include "UdmAssistTableauImmo.h"
#include "UdmMain.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int AideSaisieTableauImmo = 1021;
constexpr int MessageOuverture = 316; // "Erreur lors de l'ouverture de la fenêtre ! ..."
constexpr int LogOuverture = 488;     // "Une erreur est survenue lors de l'ouverture de la fenêtre."

const QString MsgResteValider =
    QStringLiteral("Vous ne pouvez pas valider la saisie si le reste à répartir (en amortissements et "
                   "dépréciations) n'est pas nul.");
const QString MsgResteEnregistrer =
    QStringLiteral("Vous ne pouvez pas enregistrer la saisie si le reste à répartir (en amortissements et "
                   "dépréciations) n'est pas nul.");

// The roots of the screen with their titles.
struct Racine {
    const char* numero;
    const char* titre;
};
// The order here is the order of the rows on all three tabs, and so also the order in which the
// amounts are collected for saving.
const Racine Racines[] = {
    {"205", "Concessions droits similaires"},
    {"212", "Agencements"},
    {"213", "Constructions"},
    {"214", "Constructions sur sol"},
    {"215", "Installations techniques"},
    {"216", "Collections"},
    {"2181", "Installations générales"},
    {"2182", "Matériel de transport"},
    {"2183", "Matériel de bureau"},
    {"2184", "Mobilier"},
};

QString Libelle(const Racine& racine, bool premierOnglet) {
    const QString numero = QString::fromLatin1(racine.numero);
    // The first tab has always spelt it so.
    if (premierOnglet && numero == QLatin1String("214"))
        return QStringLiteral("214 - Contructions sur sol");
    return numero + QStringLiteral(" - ") + QString::fromUtf8(racine.titre);
}

// The kind of an amount edit: between its name's first and second underscores.
QString Genre(const TCEdit* edit) {
    // CedMontant_AN_2181 gives "AN", and CedReste_A gives "A".
    return edit->objectName().section(QLatin1Char('_'), 1, 1);
}

// Takes all that follows the second underscore: CedMontant_AN_2181 gives "2181". The result is
// both saved as the root and used to find the other amounts of the same root, so the names must
// keep this pattern.
QString RacineEdit(const TCEdit* edit) {
    return edit->objectName().section(QLatin1Char('_'), 2);
}

} // namespace

TfrmSaisieTableauImmo::TfrmSaisieTableauImmo(TdmAssistTableauImmo* module, QWidget* parent)
    : TfrmCModeleDetailEditer(parent), m_dm(module) {
    setHelpContext(this, AideSaisieTableauImmo);
    setFixedSize(640, 520);
    LibellerAppliquer(QStringLiteral("Enregistrer"));
    auto* disposition = new QVBoxLayout(PanelDetail);
    disposition->setContentsMargins(8, 8, 8, 8);
    Onglets = new QTabWidget(PanelDetail);
    Onglets->setObjectName(QStringLiteral("Onglets"));
    disposition->addWidget(Onglets);
    // OngletRepartition fills the balance and remainder members through its reference parameters;
    // Initialiser and the handlers use them without a test, so both tabs must be built here.
    Onglets->addTab(
        OngletRepartition(QStringLiteral("A"), QStringLiteral("2818"), CedSolde_A_2818, CedReste_A),
        QStringLiteral("Amortissements"));
    Onglets->addTab(OngletRepartition(QStringLiteral("D"), QStringLiteral("291"), CedSolde_D_291, CedReste_D),
                    QStringLiteral("Dépréciations"));
    Onglets->addTab(OngletNeutralises(), QStringLiteral("Amortissements neutralisés et réels"));

    // "Editer" prints here and keeps the screen open.
    disconnect(btEditer, &TBitBtn::OnClick, this, &TfrmCModeleDetailEditer::btEditerClick);
    // Without the disconnect above, the inherited handler would run as well as this one.
    connect(btEditer, &TBitBtn::OnClick, this, &TfrmSaisieTableauImmo::Editer);
    setFormAcces(fmStandard);
    AppliquerFormAcces();
}

// Creates one amount edit and wires it according to its name and to whether the user enters it.
// The name must be set before Genre reads it back.
TCEdit* TfrmSaisieTableauImmo::CreerMontant(QWidget* parent, const QString& nom, bool saisie) {
    auto* edit = new TCEdit(parent);
    edit->setObjectName(nom);
    edit->setTypeEdit(teCurrency);
    edit->setSigned(false);
    edit->setDecimalCount(NbDecimales);
    edit->setMaxLength(14);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(130);
    // The zero is written before OnChange is connected, so building the screen triggers no
    // recomputation.
    edit->SetValue(Montant());
    // The entered edits are listed because saving and locking go through that list. The others
    // take the read-only style, by which Initialiser later recognises the amounts it must fill
    // with computed values.
    if (saisie)
        m_saisies << edit;
    else
        edit->setCss(TCEdit::tpReadOnly);
    const QString genre = Genre(edit);
    // Only these two kinds draw on a balance, so only they need the value on entry and the update
    // of a remainder on exit; "AN" amounts have no balance to respect.
    if (saisie && (genre == QLatin1String("A") || genre == QLatin1String("D"))) {
        connect(edit, &TCustomEdit::OnEnter, this, [this, edit] { CedMontantEnter(edit); });
        if (genre == QLatin1String("A"))
            connect(edit, &TCustomEdit::OnExit, this, [this, edit] { CedMontant_AExit(edit); });
        else
            connect(edit, &TCustomEdit::OnExit, this, [this, edit] { CedMontant_DExit(edit); });
    }
    // Every "A" amount, and the entered "D" and "AN" ones, recompute what depends on them.
    const bool montant = nom.startsWith(QLatin1String("CedMontant_"));
    // The test on the name's beginning leaves out CedSolde_A_2818 and CedReste_A, whose kind also
    // reads "A": writing a remainder must not count as a change of amount.
    if (montant && (genre == QLatin1String("A") || genre == QLatin1String("AN") ||
                    (saisie && genre == QLatin1String("D"))))
        connect(edit, &TCustomEdit::OnChange, this, [this, edit] { CedMontantChange(edit); });
    return edit;
}

QWidget* TfrmSaisieTableauImmo::OngletRepartition(const QString& genre, const QString& compte, TCEdit*& solde,
                                                  TCEdit*& reste) {
    // The balance to distribute and what remains of it, then an amount per root: entered for the roots
    // the balance is distributed over, computed for the others.
    auto* onglet = new QWidget;
    auto* grille = new QGridLayout(onglet);
    const bool amortissements = genre == QLatin1String("A");
    grille->addWidget(new QLabel(QStringLiteral("SOLDE DU COMPTE ") + compte, onglet), 0, 0);
    solde = CreerMontant(onglet, QStringLiteral("CedSolde_%1_%2").arg(genre, compte), false);
    grille->addWidget(solde, 0, 1);
    grille->addWidget(new QLabel(QStringLiteral("Reste à répartir"), onglet), 1, 0);
    reste = CreerMontant(onglet, QStringLiteral("CedReste_") + genre, false);
    grille->addWidget(reste, 1, 1);
    int ligne = 2;
    for (const Racine& racine : Racines) {
        const QString numero = QString::fromLatin1(racine.numero);
        // For amortisation, 2181 to 2184 are entered and 205 to 216 are computed; for
        // depreciation, every root but 205 is entered.
        const bool saisie =
            amortissements ? numero.startsWith(QLatin1String("218")) : numero != QLatin1String("205");
        grille->addWidget(new QLabel(Libelle(racine, amortissements), onglet), ligne, 0);
        grille->addWidget(CreerMontant(onglet, QStringLiteral("CedMontant_%1_%2").arg(genre, numero), saisie),
                          ligne, 1);
        ++ligne;
    }
    grille->setRowStretch(ligne, 1);
    return onglet;
}

QWidget* TfrmSaisieTableauImmo::OngletNeutralises() {
    auto* onglet = new QWidget;
    auto* grille = new QGridLayout(onglet);
    grille->addWidget(new QLabel(QStringLiteral("Amortissements neutralisés"), onglet), 0, 1);
    grille->addWidget(new QLabel(QStringLiteral("Amortissements réels"), onglet), 0, 2);
    int ligne = 1;
    for (const Racine& racine : Racines) {
        const QString numero = QString::fromLatin1(racine.numero);
        grille->addWidget(new QLabel(Libelle(racine, false), onglet), ligne, 0);
        // The user enters "AN"; "AR" beside it is read-only and is written by CedMontantChange.
        grille->addWidget(CreerMontant(onglet, QStringLiteral("CedMontant_AN_") + numero, true), ligne, 1);
        grille->addWidget(CreerMontant(onglet, QStringLiteral("CedMontant_AR_") + numero, false), ligne, 2);
        ++ligne;
    }
    grille->setRowStretch(ligne, 1);
    return onglet;
}

// Searches all the tabs by exact object name and answers null when the screen has no such amount,
// which callers must test.
TCEdit* TfrmSaisieTableauImmo::Montant_(const QString& genre, const QString& racine) const {
    return findChild<TCEdit*>(QStringLiteral("CedMontant_") + genre + QLatin1Char('_') + racine);
}

void TfrmSaisieTableauImmo::Initialiser() {
    try {
        PanelDetail->setEnabled(true);
        m_dm->Vide = false;
        m_dm->LireRepartition();
        const Montant solde2818 =
            TdmAssistTableauImmo::SoldeCrediteur(m_dm->OuvrirSoldesCompte(QStringLiteral("2818")));
        CedSolde_A_2818->SetValue(solde2818);
        const Montant solde291 =
            TdmAssistTableauImmo::SoldeCrediteur(m_dm->OuvrirSoldesCompte(QStringLiteral("291")));
        CedSolde_D_291->SetValue(solde291);
        // Each remainder starts at the full balance and loses the stored amounts of its kind: a
        // balance of 1000 with 600 and 250 stored leaves 150.
        Montant resteA = solde2818;
        Montant resteD = solde291;
        const QList<const TObjTableau*>& lignes = m_dm->CalculerLignesSaisie();
        for (const TImmob& item : std::as_const(m_dm->Repartition)) {
            // The root is trimmed because the name must match exactly: "212 " would find no edit.
            // A row without an edit is skipped and not deducted from the remainder.
            TCEdit* edit = Montant_(item.TYPE, item.RACINE.trimmed());
            if (!edit)
                continue;
            edit->SetValue(item.VALEUR);
            if (item.TYPE == QLatin1String("A"))
                resteA -= item.VALEUR;
            else if (item.TYPE == QLatin1String("D"))
                resteD -= item.VALEUR;
        }
        CedReste_A->SetValue(resteA);
        CedReste_D->SetValue(resteD);
        // The computed amortisation and depreciation of the roots the user does not distribute.
        for (const TObjTableau* ligne : lignes) {
            TCEdit* amortissement = Montant_(QStringLiteral("A"), ligne->CompteRef.trimmed());
            // The style tells computed amounts from entered ones: on this tab 212 is filled and
            // 2182 is left as loaded. This loop must stay ahead of the rights check below, which
            // gives the entered edits the same style and would expose them to being overwritten.
            if (amortissement && amortissement->Css() == TCEdit::tpReadOnly)
                amortissement->SetValue(ligne->AmortNet);
            TCEdit* depreciation = Montant_(QStringLiteral("D"), ligne->CompteRef.trimmed());
            if (depreciation && depreciation->Css() == TCEdit::tpReadOnly)
                depreciation->SetValue(ligne->DepreNet);
        }
        // Decided after the amounts are written, since CedMontantChange can switch printing off.
        // Two zero balances also give zero remainders, hence the second condition: at least one
        // balance must exist.
        btEditer->setEnabled(RestesNuls() && !(solde2818.estNul() && solde291.estNul()));
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, MessageOuverture, QStringLiteral("Initialiser"), LogOuverture);
    }
    // Outside the try, so that the level is set even when loading failed; without a current user
    // the screen is read-only.
    m_niveau = UtilisateurCourant
                   ? UtilisateurCourant->NiveauAcces(QStringLiteral("ActionTabImmobilisations"))
                   : fmReadOnly;
    if (m_niveau != fmReadWrite) {
        // The screen then shows and prints only.
        for (TCEdit* edit : std::as_const(m_saisies))
            edit->setCss(TCEdit::tpReadOnly);
        btOk->setEnabled(false);
        BtAppliquer->setEnabled(false);
    }
}

// Keeps the amount as it was before typing, for the exit handler. One variable serves all the
// edits because only one has the focus at a time.
void TfrmSaisieTableauImmo::CedMontantEnter(TCEdit* edit) {
    m_valeurEntree = edit->GetValue();
}

// Takes the new amount off the remainder and gives the old one back: with 150 remaining, changing
// 250 to 400 gives 150 - 400 + 250 = 0.
void TfrmSaisieTableauImmo::CedMontant_AExit(TCEdit* edit) {
    CedReste_A->SetValue(CedReste_A->GetValue() - edit->GetValue() + m_valeurEntree);
    // The new amount becomes the reference, so a second exit without a new entry leaves the
    // remainder unchanged.
    m_valeurEntree = edit->GetValue();
    // A zero remainder does not switch printing back on here: the amounts still have to be stored.
    if (!CedReste_A->GetValue().estNul())
        btEditer->setEnabled(false);
}

// The same calculation as for amortisation, on the depreciation remainder.
void TfrmSaisieTableauImmo::CedMontant_DExit(TCEdit* edit) {
    CedReste_D->SetValue(CedReste_D->GetValue() - edit->GetValue() + m_valeurEntree);
    m_valeurEntree = edit->GetValue();
    if (!CedReste_D->GetValue().estNul())
        btEditer->setEnabled(false);
}

void TfrmSaisieTableauImmo::CedMontantChange(TCEdit* edit) {
    // What is shown may now differ from what is stored. A "D" amount needs nothing more, as the
    // real amortisation does not depend on it.
    btEditer->setEnabled(false);
    const QString genre = Genre(edit);
    if (genre != QLatin1String("A") && genre != QLatin1String("AN"))
        return;
    const QString racine = RacineEdit(edit);
    TCEdit* reel = Montant_(QStringLiteral("AR"), racine);
    if (!reel)
        return;
    const TCEdit* amortissement = Montant_(QStringLiteral("A"), racine);
    const TCEdit* neutralise = Montant_(QStringLiteral("AN"), racine);
    // Both amounts are read again, whichever of them changed, and a missing one counts as zero:
    // 500 amortised less 120 neutralised gives 380 real.
    reel->SetValue((amortissement ? amortissement->GetValue() : Montant()) -
                   (neutralise ? neutralise->GetValue() : Montant()));
}

// The remainders move when an edit is left, not while it is typed in; a caller must therefore take
// the focus away before relying on this answer.
bool TfrmSaisieTableauImmo::RestesNuls() const {
    return CedReste_A->GetValue().estNul() && CedReste_D->GetValue().estNul();
}

// Rebuilds the module's list from the entered edits, zeros included: 4 amounts for "A", 9 for "D"
// and 10 for "AN", 23 in all. Computed amounts are left out.
void TfrmSaisieTableauImmo::CollecterRepartition() {
    m_dm->Repartition.clear();
    for (const TCEdit* edit : std::as_const(m_saisies))
        m_dm->Repartition << TImmob{Genre(edit), RacineEdit(edit), edit->GetValue()};
}

// Reports a failure itself and answers false, so that callers need only keep the screen open or
// printing off.
bool TfrmSaisieTableauImmo::Sauvegarder() {
    try {
        CollecterRepartition();
        m_dm->EnregistrerRepartitions();
        return true;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmSaisieTableauImmo.Enregistrer"), -1);
        return false;
    }
}

// Each refusal sets mrNone to keep the screen open; after a successful save the modal result is
// left untouched.
void TfrmSaisieTableauImmo::btOkClick() {
    // The amount being typed is left first, so that its remainder is up to date.
    btOk->setFocus();
    if (m_niveau != fmReadWrite) {
        setModalResult(mrNone);
        return;
    }
    if (!RestesNuls()) {
        setModalResult(mrNone);
        AfficherMessage(MsgResteValider, mtWarning, mbOK);
        return;
    }
    if (!Sauvegarder())
        setModalResult(mrNone);
}

void TfrmSaisieTableauImmo::btAppliquerClick() {
    // Moves the focus first, as OK does, so that the exit handler brings the remainder up to date
    // before it is tested.
    BtAppliquer->setFocus();
    if (m_niveau != fmReadWrite)
        return;
    if (!RestesNuls()) {
        btEditer->setEnabled(false);
        AfficherMessage(MsgResteEnregistrer, mtWarning, mbOK);
        return;
    }
    // The screen stays open here, so printing follows the outcome: on once the amounts are stored,
    // off if the save failed.
    btEditer->setEnabled(Sauvegarder());
}

void TfrmSaisieTableauImmo::Editer() {
    // The filled table with the distribution as last loaded or saved.
    m_dm->Vide = false;
    m_dm->Editer(QStringLiteral("TfrmSaisieTableauImmo.btEditerClick"));
}

// Initialiser comes before exec because the constructor leaves every amount at zero. It reports
// its own failures, so the screen opens even then. The module is used until the screen closes and
// must outlive it.
void OuvrirSaisieTableauImmo(TdmAssistTableauImmo* module, const QString& caption) {
    const auto saisie = std::make_unique<TfrmSaisieTableauImmo>(module);
    saisie->setWindowTitle(caption);
    saisie->Initialiser();
    saisie->exec();
}
