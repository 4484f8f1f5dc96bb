/*
 * Enters, changes or shows one occupation of a lodging. OuvrirDetailEtatConso sets the access mode
 * and runs the dialog; FormShow then fills the fields, with a full year when adding or with the
 * list's current row otherwise. Both buttons follow the same path: ControlerEcran checks what
 * Saisie reads from the fields, Ecrire stores it through the list's module, and the modal result
 * closes the dialog. The entry written and the wish for another one stay in the dialog, where the
 * opener reads them after it closes.
 */
#include "DetailEtatConso.h"

#include "BitBtn.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "VisuEtatConsommation.h"

#include <QDateEdit>
#include <QFormLayout>

#include <memory>

namespace {

constexpr int AideDetailEtatConso = 201;
constexpr int LogMiseAJour = 437; // "Echec lors de la mise à jour des données."

constexpr int MessageNumero = 788;
constexpr int MessageNonAutorise = 789;
constexpr int MessageNom = 790;
constexpr int MessageQualite = 791;
constexpr int MessageDebutFin = 792;
constexpr int MessageOccupe = 793;
constexpr int MessageNature = 794;
constexpr int MessageAllocations = 795;
constexpr int MessageRemboursement = 796;
constexpr int MessageExercice = 800;
constexpr int MessageMontant = 802;

TCEdit* CreerTexte(const char* nom, int longueur, int largeur) {
    auto* edit = new TCEdit;
    edit->setObjectName(QString::fromLatin1(nom));
    edit->setMaxLength(longueur);
    edit->setFixedWidth(largeur);
    return edit;
}

// The type, the decimals and the starting zero are set here, so the field can be read with
// GetValue() even when the user types nothing.
TCEdit* CreerMontant(const char* nom) {
    auto* edit = CreerTexte(nom, 14, 130);
    edit->setTypeEdit(teCurrency);
    edit->setDecimalCount(NbDecimales);
    edit->setAlignment(Qt::AlignRight);
    edit->SetValue(Montant());
    return edit;
}

QDateEdit* CreerDate(const char* nom) {
    auto* date = new QDateEdit;
    date->setObjectName(QString::fromLatin1(nom));
    date->setCalendarPopup(true);
    date->setFixedWidth(130);
    return date;
}

} // namespace

TfrmDetailEtatConso::TfrmDetailEtatConso(TfrmEtatConsommation* liste, QWidget* parent)
    : TfrmCModeleDetailAppliquer(parent), m_liste(liste) {
    setHelpContext(this, AideDetailEtatConso);
    setFixedSize(560, 340);
    CedNumero = CreerTexte("CedNumero", 4, 60);
    CedNumero->setTypeEdit(teNumeric);
    CedNumero->setAlignment(Qt::AlignRight);
    CedNom = CreerTexte("CedNom", 30, 260);
    CedQualite = CreerTexte("CedQualite", 30, 260);
    dtpDebut = CreerDate("dtpDebut");
    dtpFin = CreerDate("dtpFin");
    CedMontant = CreerMontant("CedMontant");
    cbxNatConsess = new TCComboBox;
    cbxNatConsess->setObjectName(QStringLiteral("cbxNatConsess"));
    cbxNatConsess->addItems(TdmEtatConso::NaturesConcession);
    // Chosen before the signal is connected below, so the change handler does not run while the
    // dialog is being built.
    cbxNatConsess->setCurrentIndex(0);
    cbxNatConsess->setFixedWidth(260);
    CedAllocations = CreerMontant("CedAllocations");
    CedRemboursement = CreerTexte("CedRemboursement", 30, 260);
    auto* disposition = new QFormLayout(PanelDetail);
    disposition->addRow(QStringLiteral("Numéro  Logement"), CedNumero);
    disposition->addRow(QStringLiteral("Nom"), CedNom);
    disposition->addRow(QStringLiteral("Qualité"), CedQualite);
    disposition->addRow(QStringLiteral("Début"), dtpDebut);
    disposition->addRow(QStringLiteral("Fin"), dtpFin);
    disposition->addRow(QStringLiteral("Montant TTC"), CedMontant);
    disposition->addRow(QStringLiteral("Nature Concession"), cbxNatConsess);
    disposition->addRow(QStringLiteral("Allocations"), CedAllocations);
    disposition->addRow(QStringLiteral("Ref. Remboursement"), CedRemboursement);
    // The date fields become children of the dialog's panel when their rows are added, so a call
    // that is given the dialog has to come after the layout.
    AppliquerFormatDate(this);
    connect(cbxNatConsess, &QComboBox::currentIndexChanged, this, &TfrmDetailEtatConso::cbxNatConsessChange);
}

// The filling waits for the display because it depends on the access mode, which
// OuvrirDetailEtatConso sets after construction.
void TfrmDetailEtatConso::FormShow() {
    initialiser();
}

void TfrmDetailEtatConso::initialiser() {
    try {
        const bool ajout = FormAcces() == fmAjout;
        BtAppliquer->setDefault(ajout);
        btOk->setDefault(!ajout);
        // What other users committed counts.
        dmMain->StartTrans(true);
        dmMain->RollbackTrans();
        // A new entry is offered the whole financial year, 1 January to 31 December. m_id stays 0,
        // which marks an entry not yet stored.
        if (ajout) {
            dtpDebut->setDate(QDate(AnneeExercice, 1, 1));
            dtpFin->setDate(QDate(AnneeExercice, 12, 31));
            return;
        }
        const TConsommation c = m_liste->Module()->Liste()->Consommation(m_liste->dsGrilleVisu->Courant());
        // Kept for the later steps: DatesLibres receives it with the dates to check, and Saisie
        // puts it back in the entry to write.
        m_id = c.Identifiant;
        CedNumero->setText(QString::number(c.Numero));
        CedNom->setText(c.Beneficiaire);
        CedQualite->setText(c.QualiteBeneficiaire);
        dtpDebut->setDate(c.DebutOccupation);
        dtpFin->setDate(c.FinOccupation);
        CedMontant->SetValue(c.Consommations);
        // Natures are numbered from 1 and the list's places from 0: nature 3 selects place 2, and
        // Saisie adds the 1 back.
        cbxNatConsess->setCurrentIndex(c.NatureConcession - 1);
        // Set here as well as in cbxNatConsessChange, because selecting the place that is already
        // current emits no signal: for nature 1 the handler would not run.
        const bool necessite = c.NatureConcession == 1;
        CedAllocations->setEnabled(necessite);
        CedAllocations->SetValue(necessite ? c.Allocations : Montant());
        CedRemboursement->setText(c.Remboursement);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailEtatConso.initialiser"), -1);
    }
}

void TfrmDetailEtatConso::cbxNatConsessChange() {
    // Allocations go with a concession by absolute necessity of service only.
    const bool necessite = cbxNatConsess->currentIndex() == 0;
    CedAllocations->setEnabled(necessite);
    // The amount is cleared as well as disabled, since Saisie reads the field whatever its state.
    if (!necessite)
        CedAllocations->SetValue(Montant());
}

// Reads the fields without judging them. An empty or non-numeric lodging number becomes 0, which
// ControlerEcran refuses, and an entry being added gets the identifier -1.
TConsommation TfrmDetailEtatConso::Saisie() const {
    TConsommation c;
    c.Identifiant = m_id > 0 ? m_id : -1;
    c.Numero = CedNumero->text().trimmed().toInt();
    c.Beneficiaire = CedNom->text();
    c.QualiteBeneficiaire = CedQualite->text();
    c.DebutOccupation = dtpDebut->date();
    c.FinOccupation = dtpFin->date();
    c.Consommations = CedMontant->GetValue();
    c.NatureConcession = cbxNatConsess->currentIndex() + 1;
    c.Allocations = CedAllocations->GetValue();
    c.Remboursement = CedRemboursement->text();
    return c;
}

// Stops at the first refused check, shows its message and puts the focus on the field concerned.
// The order matters: the lodging number is checked before it is used to look for free dates, and
// so is the order of the two dates.
bool TfrmDetailEtatConso::ControlerEcran() {
    const auto refuser = [](int message, QWidget* champ) {
        dmMain->GetMessage(message);
        champ->setFocus();
        return false;
    };
    const TConsommation c = Saisie();
    TdmEtatConso& module = *m_liste->Module();
    if (c.Numero <= 0)
        return refuser(MessageNumero, CedNumero);
    if (!module.ControlerNbLogements(c.Numero))
        return refuser(MessageNonAutorise, CedNumero);
    if (c.Beneficiaire.trimmed().isEmpty())
        return refuser(MessageNom, CedNom);
    if (c.QualiteBeneficiaire.trimmed().isEmpty())
        return refuser(MessageQualite, CedQualite);
    if (c.DebutOccupation.year() != AnneeExercice)
        return refuser(MessageExercice, dtpDebut);
    // The end must be strictly later than the start, so an occupation that starts and ends on the
    // same day is refused.
    if (!(c.FinOccupation > c.DebutOccupation))
        return refuser(MessageDebutFin, dtpDebut);
    if (!module.DatesLibres(c.Numero, m_id, c.DebutOccupation, c.FinOccupation))
        return refuser(MessageOccupe, dtpDebut);
    // For 2024, a stay from 20 December 2024 to 5 January 2025 passes the checks on the start and
    // on the order, and is refused here if the lodging is free.
    if (c.FinOccupation.year() != AnneeExercice)
        return refuser(MessageExercice, dtpFin);
    if (c.Consommations.estNegatif())
        return refuser(MessageMontant, CedMontant);
    if (cbxNatConsess->currentIndex() < 0)
        return refuser(MessageNature, cbxNatConsess);
    // With the code 'T' the allocations are not tested. Otherwise nature 1 needs an amount above
    // zero, while the other natures accept zero, the value cbxNatConsessChange gives them.
    const bool allocationsAdmises =
        CodeMetropole == QLatin1Char('T') ||
        (c.NatureConcession == 1 ? c.Allocations > Montant() : !c.Allocations.estNegatif());
    if (!allocationsAdmises)
        return refuser(MessageAllocations, CedAllocations);
    // A reference is required when the allocations do not cover the amount: 300 against 450 needs
    // one, 450 against 450 does not. For a nature without allocations, an amount above zero is
    // enough to require it.
    if (c.Allocations < c.Consommations && c.Remboursement.trimmed().isEmpty())
        return refuser(MessageRemboursement, CedRemboursement);
    return true;
}

bool TfrmDetailEtatConso::Ecrire(const QString& emplacement) {
    TConsommation c = Saisie();
    try {
        m_liste->Module()->Enregistrer(c);
        // Copied after the write has returned, so a failed write leaves Consommation() as it was.
        m_consommation = c;
        return true;
    } catch (std::exception& erreur) {
        // Rolled back: the dialog stays open with what was typed.
        dmMain->GererErreur(erreur, -1, emplacement, LogMiseAJour);
        return false;
    }
}

void TfrmDetailEtatConso::btOkClick() {
    // Takes the focus from the field being typed in, which thus handles its loss of focus before
    // its value is read.
    btOk->setFocus();
    // Evaluated from left to right: nothing is written in viewing mode or after a refused check.
    // mrNone then keeps the dialog open.
    if (FormAcces() == fmVisualisation || !ControlerEcran() ||
        !Ecrire(QStringLiteral("TfrmDetailEtatConso.btOkClick"))) {
        setModalResult(mrNone);
        return;
    }
    m_suivante = false;
    setModalResult(mrOk);
}

void TfrmDetailEtatConso::btAppliquerClick() {
    BtAppliquer->setFocus();
    if (FormAcces() != fmAjout || !ControlerEcran() ||
        !Ecrire(QStringLiteral("TfrmDetailEtatConso.btAppliquerClick")))
        return;
    // The dialog closes here too, with mrOk as for OK; this flag is what tells the two apart for
    // the opener.
    m_suivante = true;
    setModalResult(mrOk);
}

// The mode must be set before AppliquerFormAcces, which works from it, and before exec, which
// leads to FormShow. The result is read while the dialog still exists; after a cancelled entry it
// carries no request for a further one.
TResultatSaisieConso OuvrirDetailEtatConso(const QString& suffixe, TFormAcces acces,
                                           TfrmEtatConsommation* liste) {
    const auto dialogue = std::make_unique<TfrmDetailEtatConso>(liste);
    dialogue->setFormAcces(acces);
    dialogue->AppliquerFormAcces();
    dialogue->setWindowTitle(dialogue->windowTitle() + suffixe);
    dialogue->exec();
    return {dialogue->Consommation().Identifiant, dialogue->SaisieSuivante()};
}
