/*
 * Edits one justification line in one of two forms: a global value, or a quantity at a unit value.
 * The constructor ends with initialiser, which loads the current line in modification or offers an
 * empty global-value form. The radio buttons switch the form and reset the amounts, while each
 * change of quantity or unit value recomputes m_valeurTotale. Valider checks the input against the
 * account's balance through ControlerEcran, then adds to or changes the list held by the account
 * dialog and has its grid refilled.
 */
#include "DetailLigneJustifInventaire.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "DetailJustifInventaire.h"
#include "DraltStringGrid.h"
#include "FenetrePrincipale.h"
#include "GestionMessages.h"
#include "UGlobals.h"
#include "VisuInventaireAPPRO.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int AideLigneJustification = 112;
constexpr int MessageDesignation = 513; // "Vous devez renseigner la désignation."
constexpr int MessageSolde = 745; // "Le total des justifications ne doit pas être supérieur au solde..."

TCEdit* Texte(const char* nom, int longueur, int largeur) {
    auto* edit = new TCEdit;
    edit->setObjectName(QString::fromLatin1(nom));
    edit->setMaxLength(longueur);
    edit->setFixedWidth(largeur);
    return edit;
}

TCEdit* EditMontant(const char* nom, int longueur, int decimales) {
    auto* edit = new TCEdit;
    edit->setObjectName(QString::fromLatin1(nom));
    edit->setTypeEdit(teCurrency);
    edit->setDecimalCount(decimales);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaxLength(longueur);
    edit->setFixedWidth(120);
    edit->SetValue(Montant());
    return edit;
}

} // namespace

TfrmDetailLigneJustifInventaire::TfrmDetailLigneJustifInventaire(TfrmDetailJustifInventaire* justification,
                                                                 TFormAcces mode, QWidget* parent)
    : TfrmCModeleDetailAppliquer(parent), m_justification(justification), m_mode(mode) {
    setHelpContext(this, AideLigneJustification);
    setFixedSize(600, 340);
    EdCompte = Texte("EdCompte", 10, 90);
    EdLibelle = Texte("EdLibelle", 30, 260);
    for (TCEdit* edit : {EdCompte, EdLibelle})
        edit->setCss(TCEdit::tpReadOnly);
    CedDesignation = Texte("CedDesignation", 30, 260);
    CedObservations = Texte("CedObservations", 30, 260);

    rgJustif = new QGroupBox;
    rgJustif->setObjectName(QStringLiteral("rgJustif"));
    rbHorsKelm = new QRadioButton(QStringLiteral("Justifié hors Kelm"));
    rbHorsKelm->setObjectName(QStringLiteral("rbHorsKelm"));
    rbDansKelm = new QRadioButton(QStringLiteral("A justifier dans Kelm"));
    rbDansKelm->setObjectName(QStringLiteral("rbDansKelm"));
    auto* choix = new QHBoxLayout(rgJustif);
    choix->addWidget(rbHorsKelm);
    choix->addWidget(rbDansKelm);
    connect(rbHorsKelm, &QRadioButton::clicked, this, &TfrmDetailLigneJustifInventaire::rgJustifClick);
    connect(rbDansKelm, &QRadioButton::clicked, this, &TfrmDetailLigneJustifInventaire::rgJustifClick);

    gbHorsKelm = new QGroupBox(QStringLiteral("Justifié hors Kelm"));
    gbHorsKelm->setObjectName(QStringLiteral("gbHorsKelm"));
    CedValeurGlobale = EditMontant("CedValeurGlobale", 14, NbDecimales);
    auto* horsKelm = new QFormLayout(gbHorsKelm);
    horsKelm->addRow(QStringLiteral("Valeur globale"), CedValeurGlobale);

    gbDansKelm = new QGroupBox(QStringLiteral("A Justifier dans Kelm"));
    gbDansKelm->setObjectName(QStringLiteral("gbDansKelm"));
    CedUnite = Texte("CedUnite", 30, 170);
    CedQuantite = EditMontant("CedQuantite", 8, NbDecimales);
    // Three decimals whatever the session's setting, unlike the other amounts, which follow
    // NbDecimales.
    CedValeurUnitaire = EditMontant("CedValeurUnitaire", 11, 3);
    CedValeurTotale = EditMontant("CedValeurTotale", 14, NbDecimales);
    CedValeurTotale->setCss(TCEdit::tpReadOnly);
    auto* dansKelm = new QFormLayout(gbDansKelm);
    dansKelm->addRow(QStringLiteral("Unité"), CedUnite);
    dansKelm->addRow(QStringLiteral("Quantité"), CedQuantite);
    dansKelm->addRow(QStringLiteral("Valeur unitaire"), CedValeurUnitaire);
    dansKelm->addRow(QStringLiteral("Valeur totale"), CedValeurTotale);
    // Connected once the three boxes exist, because CalculerValeurTotale reads two of them and
    // writes the third.
    connect(CedQuantite, &TCEdit::OnChange, this, &TfrmDetailLigneJustifInventaire::CalculerValeurTotale);
    connect(CedValeurUnitaire, &TCEdit::OnChange, this,
            &TfrmDetailLigneJustifInventaire::CalculerValeurTotale);

    auto* compte = new QHBoxLayout;
    compte->addWidget(EdCompte);
    compte->addWidget(EdLibelle);
    compte->addStretch();
    auto* champs = new QFormLayout;
    champs->addRow(QStringLiteral("Compte"), compte);
    champs->addRow(QStringLiteral("Désignation"), CedDesignation);
    champs->addRow(QStringLiteral("Observations"), CedObservations);
    auto* valeurs = new QHBoxLayout;
    valeurs->addWidget(gbHorsKelm, 0, Qt::AlignTop);
    valeurs->addWidget(gbDansKelm);
    auto* disposition = new QVBoxLayout(PanelDetail);
    disposition->addLayout(champs);
    disposition->addWidget(rgJustif);
    disposition->addLayout(valeurs);

    // Near the bottom left corner of the main window's client area.
    if (IFenetrePrincipale* principale = FenetrePrincipale()) {
        // setFixedSize has already fixed height() at 340, so the position can be computed before
        // the dialog is shown. For a zone whose corner is at (0, 100) and whose height is 700, the
        // dialog goes to x = 10 and y = 100 + 700 - 340 = 460.
        const QWidget* zone = principale->ZoneMdi();
        const QPoint coin = zone->mapToGlobal(QPoint(0, 0));
        move(coin.x() + 10, coin.y() + zone->height() - height());
    }
    // Must stay last, as it fills the fields created above. Called from a constructor, it runs
    // this class's version even if a subclass overrides it.
    initialiser();
}

void TfrmDetailLigneJustifInventaire::initialiser() {
    EdCompte->setText(m_justification->EdCompte->text());
    EdLibelle->setText(m_justification->EdLibelle->text());
    Choisir(true);
    // Stays 0 for a new line, so that ControlerEcran counts the whole of its value against the
    // balance.
    m_ancienneValeur = Montant();
    if (m_mode == fmModification) {
        btOk->setDefault(true);
        BtAppliquer->setDefault(false);
        const TLignesJustif* ligne = m_justification->LigneCourante();
        // On the empty row the fields stay blank; modifier makes the same test and then changes
        // nothing.
        if (!ligne)
            return;
        CedDesignation->setText(ligne->Designation);
        CedObservations->setText(ligne->Observations);
        Choisir(ligne->Type == QLatin1Char('H'));
        CedValeurGlobale->SetValue(ligne->ValeurGlobale);
        CedUnite->setText(ligne->Unite);
        CedQuantite->SetValue(ligne->Quantite);
        CedValeurUnitaire->SetValue(ligne->ValeurUnitaire);
        // Called directly so that m_valeurTotale is current for the next statement even if filling
        // the boxes raised no change signal.
        CalculerValeurTotale();
        // The amount this line already contributes to the account's total: its global value or,
        // when that is null, its quantity by unit value. A line of 3 at 12.5 with no global value
        // gives 37.5.
        m_ancienneValeur = ligne->ValeurGlobale.estNul() ? m_valeurTotale : ligne->ValeurGlobale;
    } else {
        BtAppliquer->setDefault(true);
    }
}

void TfrmDetailLigneJustifInventaire::Choisir(bool horsKelm) {
    // setChecked does not emit clicked, so rgJustifClick is not run and values being loaded are
    // not wiped. The two buttons share one parent and exclude each other: checking one unchecks
    // the other.
    rbHorsKelm->setChecked(horsKelm);
    rbDansKelm->setChecked(!horsKelm);
    ActiverControles();
}

bool TfrmDetailLigneJustifInventaire::HorsKelm() const {
    return rbHorsKelm->isChecked();
}

void TfrmDetailLigneJustifInventaire::rgJustifClick() {
    // Both forms are emptied, not just the one being left, so an amount typed under the former
    // choice cannot remain in a disabled box and be stored by LigneSaisie.
    for (TCEdit* montant : {CedValeurGlobale, CedQuantite, CedValeurUnitaire, CedValeurTotale})
        montant->SetValue(Montant());
    CedUnite->clear();
    ActiverControles();
}

void TfrmDetailLigneJustifInventaire::ActiverControles() {
    const bool horsKelm = HorsKelm();
    gbHorsKelm->setEnabled(horsKelm);
    gbDansKelm->setEnabled(!horsKelm);
}

void TfrmDetailLigneJustifInventaire::CalculerValeurTotale() {
    // A quantity of 2.5 at 3.333 gives 8.3325, which is kept here even though the box shows 8.33
    // with two decimals. The balance check and the stored line use this member, not the box.
    m_valeurTotale = CedQuantite->GetValue().multiplie(CedValeurUnitaire->GetValue());
    CedValeurTotale->SetValue(m_valeurTotale);
}

bool TfrmDetailLigneJustifInventaire::ControlerEcran() {
    if (CedDesignation->text().trimmed().isEmpty()) {
        GetMessage(MessageDesignation);
        CedDesignation->setFocus();
        return false;
    }
    const Montant nouvelle = HorsKelm() ? CedValeurGlobale->GetValue() : m_valeurTotale;
    // The line's former value is taken out before the new one is added, otherwise a modified line
    // would count twice. With a balance of 1000, a total of 900 and a former value of 300, the
    // line may go up to 400: 900 - 300 + 400 = 1000 is accepted and 401 is refused. A new line
    // could reach only 100.
    if (m_justification->Total() - m_ancienneValeur + nouvelle > m_justification->Solde()) {
        GetMessage(MessageSolde);
        CedDesignation->setFocus();
        return false;
    }
    return true;
}

TLignesJustif TfrmDetailLigneJustifInventaire::LigneSaisie() const {
    TLignesJustif ligne;
    ligne.Designation = CedDesignation->text();
    ligne.Observations = CedObservations->text();
    // initialiser reads this letter back: 'H' selects the global value, and any other letter the
    // quantity form.
    ligne.Type = HorsKelm() ? QLatin1Char('H') : QLatin1Char('G');
    ligne.ValeurGlobale = CedValeurGlobale->GetValue();
    ligne.Unite = CedUnite->text();
    ligne.Quantite = CedQuantite->GetValue();
    ligne.ValeurUnitaire = CedValeurUnitaire->GetValue();
    ligne.ValeurTotale = m_valeurTotale;
    return ligne;
}

void TfrmDetailLigneJustifInventaire::Ajouter() {
    TLignesJustif ligne = LigneSaisie();
    const TCompteStock* compte = m_justification->Visu()->CompteCourant();
    // Without a current account in the calling window, the reference is stored as 0.
    ligne.CompteReferenceId = compte ? compte->CompteReferenceId : 0;
    ligne.Numero = EdCompte->text();
    ligne.Libelle = EdLibelle->text();
    ligne.Etat = TEtatLigneJustif::Nouvelle;
    m_justification->Lignes() << ligne;
}

void TfrmDetailLigneJustifInventaire::modifier() {
    TLignesJustif* ligne = m_justification->LigneCourante();
    if (!ligne)
        return;
    const TLignesJustif saisie = LigneSaisie();
    // An identical line is left alone, so opening it and pressing OK does not mark it as modified.
    if (saisie.Designation == ligne->Designation && saisie.Observations == ligne->Observations &&
        saisie.Type == ligne->Type && saisie.Unite == ligne->Unite && saisie.Quantite == ligne->Quantite &&
        saisie.ValeurUnitaire == ligne->ValeurUnitaire && saisie.ValeurTotale == ligne->ValeurTotale &&
        saisie.ValeurGlobale == ligne->ValeurGlobale)
        return;
    ligne->Designation = saisie.Designation;
    ligne->Observations = saisie.Observations;
    ligne->Type = saisie.Type;
    ligne->Unite = saisie.Unite;
    ligne->Quantite = saisie.Quantite;
    ligne->ValeurUnitaire = saisie.ValeurUnitaire;
    ligne->ValeurTotale = saisie.ValeurTotale;
    ligne->ValeurGlobale = saisie.ValeurGlobale;
    // A line never saved stays new.
    if (ligne->Etat != TEtatLigneJustif::Nouvelle)
        ligne->Etat = TEtatLigneJustif::Modifiee;
}

bool TfrmDetailLigneJustifInventaire::Valider() {
    if (!ControlerEcran())
        return false;
    // The list is changed before the grid is refilled: modifier finds its line through the grid's
    // current row, which the refill and the selection below may move.
    if (m_mode == fmAjout)
        Ajouter();
    else
        modifier();
    m_justification->initialiserGrille();
    m_justification->SelectionnerDerniereLigne();
    return true;
}

void TfrmDetailLigneJustifInventaire::btAppliquerClick() {
    // Taking the focus makes the field being typed in lose it, and so finish its editing, before
    // the values are read.
    BtAppliquer->setFocus();
    if (!AppliquerSaisie())
        return;
    // Ready for the next line.
    ViderSaisies();
    for (TCEdit* montant : {CedValeurGlobale, CedQuantite, CedValeurUnitaire, CedValeurTotale})
        montant->SetValue(Montant());
    // Restores the account boxes and the default choice, and sets m_ancienneValeur back to 0 for
    // the next line.
    initialiser();
    CedDesignation->setFocus();
}

void TfrmDetailLigneJustifInventaire::FormActivate() {
    CedDesignation->setFocus();
}
