/*
 * Edits one operation in the calling window's Operations list, either a new one of the active
 * grid's type or the selected one. FormShow runs initialiser, which has Reinitialiser propose the
 * dates suited to the type and then loads the existing operation, if there is one. ControlerEcran
 * enforces the same rule on dates: one of the two bookings falls in AnneeExercice and the other in
 * the following year, the type deciding which. Valider stores the result in memory, refills the
 * grid of that type and tells the window through OperationsModifiees.
 */
#include "DetailOpDevCCPTresorFarpi.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "EtatDevCCPTresorFarpi.h"
#include "LignesEnMemoire.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>

namespace {

constexpr int AideOperation = 141;
constexpr int MessageNature = 469;           // "Vous devez renseigner la nature."
constexpr int MessageMontant = 161;          // "Le montant doit être strictement positif !"
constexpr int MessageExterieurAnnee = 730;   // ... Extérieur doit appartenir à l'exercice du ordanel.
constexpr int MessageExterieurSuivant = 731; // ... Extérieur doit appartenir à l'exercice suivant du ordanel.
constexpr int MessageAgentAnnee = 732;       // ... Comptable doit appartenir à l'exercice du ordanel.
constexpr int MessageAgentSuivant = 733; // ... Comptable doit appartenir à l'exercice suivant du ordanel.

// Section II: booked by the Treasury accountant in the year, by the agent in the next one.
bool SectionII(const QString& type) {
    return type == QLatin1String("EA") || type == QLatin1String("DD");
}

QDateEdit* CreerDate(const char* nom) {
    auto* date = new QDateEdit;
    date->setObjectName(QString::fromLatin1(nom));
    date->setCalendarPopup(true);
    date->setFixedWidth(130);
    return date;
}

} // namespace

// The type comes from the grid active at construction, so new operations belong to that grid. In
// modification, initialiser replaces it with the type of the operation itself.
TfrmDetailOpDevCCPTresorFarpi::TfrmDetailOpDevCCPTresorFarpi(TfrmEtatDevCCPTresorFarpi* appelant,
                                                             QWidget* parent)
    : TfrmCModeleDetailAppliquer(parent), m_appelant(appelant), m_type(appelant->GrilleActive().Type) {
    setHelpContext(this, AideOperation);
    setFixedSize(500, 250);
    edNature = new TCEdit;
    edNature->setObjectName(QStringLiteral("edNature"));
    edNature->setMaxLength(30);
    edNature->setFixedWidth(260);
    edMontant = new TCEdit;
    edMontant->setObjectName(QStringLiteral("edMontant"));
    edMontant->setTypeEdit(teCurrency);
    edMontant->setDecimalCount(NbDecimales);
    edMontant->setMaxLength(15);
    edMontant->setAlignment(Qt::AlignRight);
    edMontant->setFixedWidth(130);
    dtpDatePassationExterieur = CreerDate("dtpDatePassationExterieur");
    dtpDatePassationAgent = CreerDate("dtpDatePassationAgent");
    auto* dates = new QGroupBox(QStringLiteral("Date passation des écritures"));
    auto* dispositionDates = new QFormLayout(dates);
    dispositionDates->addRow(QStringLiteral("Par le service extérieur"), dtpDatePassationExterieur);
    dispositionDates->addRow(QStringLiteral("Par l'agent comptable"), dtpDatePassationAgent);
    auto* disposition = new QFormLayout(PanelDetail);
    disposition->addRow(QStringLiteral("Nature"), edNature);
    disposition->addRow(QStringLiteral("Montant"), edMontant);
    disposition->addRow(dates);
    // Done last, once the layouts have made both date boxes descendants of the dialog passed here.
    AppliquerFormatDate(this);
}

void TfrmDetailOpDevCCPTresorFarpi::FormShow() {
    initialiser();
}

void TfrmDetailOpDevCCPTresorFarpi::Reinitialiser() {
    edNature->clear();
    edMontant->SetValue(ArrondirMontant(NbDecimales, Montant()));
    const QDate finAnnee(AnneeExercice, 12, 31);
    const QDate debutSuivante(AnneeExercice + 1, 1, 1);
    const bool sectionII = SectionII(m_type);
    // If AnneeExercice is 2024, types EA and DD propose 31/12/2024 for the outside service and
    // 01/01/2025 for the agent; other types get the two dates the other way round.
    dtpDatePassationExterieur->setDate(sectionII ? finAnnee : debutSuivante);
    dtpDatePassationAgent->setDate(sectionII ? debutSuivante : finAnnee);
}

void TfrmDetailOpDevCCPTresorFarpi::initialiser() {
    const bool ajout = FormAcces() == fmAjout;
    BtAppliquer->setDefault(ajout);
    btOk->setDefault(!ajout);
    // Valider relies on this index alone: -1 appends an operation, and any other value is the
    // position to update. Operations must therefore not be reordered or shortened while the dialog
    // is open.
    m_index = ajout ? -1 : m_appelant->OperationSelectionnee();
    // Runs in both modes, and while m_type still comes from the active grid; an existing operation
    // then overwrites these defaults.
    Reinitialiser();
    if (m_index < 0)
        return;
    const TOperationDev& operation = m_appelant->Operations.at(m_index);
    m_type = operation.TypeOperation;
    edNature->setText(operation.Nature);
    edMontant->SetValue(operation.Montant);
    dtpDatePassationExterieur->setDate(operation.DateServiceExterieur);
    dtpDatePassationAgent->setDate(operation.DateComptable);
}

bool TfrmDetailOpDevCCPTresorFarpi::ControlerEcran() {
    // Returns false in every case, so that a failed test can show its message, place the focus and
    // leave in one statement.
    const auto refuser = [](int message, QWidget* champ) {
        dmMain->GetMessage(message);
        champ->setFocus();
        return false;
    };
    if (edNature->text().trimmed().isEmpty())
        return refuser(MessageNature, edNature);
    // Written as "not greater than zero" so that zero and negative amounts are both refused.
    if (!(edMontant->GetValue() > Montant()))
        return refuser(MessageMontant, edMontant);
    const int exterieur = dtpDatePassationExterieur->date().year();
    const int agent = dtpDatePassationAgent->date().year();
    // Only the years are compared; the day and month are free. With AnneeExercice at 2024, a DD
    // operation dated 05/03/2024 outside and 10/02/2025 by the agent passes, while an agent date
    // in 2024 gets message 733.
    if (SectionII(m_type)) {
        if (exterieur != AnneeExercice)
            return refuser(MessageExterieurAnnee, dtpDatePassationExterieur);
        if (agent != AnneeExercice + 1)
            return refuser(MessageAgentSuivant, dtpDatePassationAgent);
    } else {
        if (exterieur != AnneeExercice + 1)
            return refuser(MessageExterieurSuivant, dtpDatePassationExterieur);
        if (agent != AnneeExercice)
            return refuser(MessageAgentAnnee, dtpDatePassationAgent);
    }
    return true;
}

bool TfrmDetailOpDevCCPTresorFarpi::Valider() {
    if (!ControlerEcran())
        return false;
    // The type must be one for which the calling window has a grid.
    TfrmEtatDevCCPTresorFarpi::TGrille& grille = *m_appelant->Grille(m_type);
    if (m_index < 0) {
        TOperationDev operation;
        operation.Nature = edNature->text().trimmed();
        operation.Montant = edMontant->GetValue();
        operation.DateServiceExterieur = dtpDatePassationExterieur->date();
        operation.DateComptable = dtpDatePassationAgent->date();
        operation.TypeOperation = m_type;
        operation.SetModified(EtatLigne::Nouvelle);
        m_appelant->Operations << operation;
        // The operation must be in the list before the refill, and the refill must precede the
        // selection, which needs the new row.
        m_appelant->RemplirGrille(grille, false);
        m_appelant->SelectionnerDerniere(grille);
        m_appelant->OperationsModifiees();
        return true;
    }
    TOperationDev& operation = m_appelant->Operations[m_index];
    const QString nature = edNature->text();
    const Montant montant = edMontant->GetValue();
    const QDate exterieur = dtpDatePassationExterieur->date();
    const QDate agent = dtpDatePassationAgent->date();
    // Unchanged, it stays as it was, and so does what may be printed.
    if (nature == operation.Nature && montant == operation.Montant &&
        exterieur == operation.DateServiceExterieur && agent == operation.DateComptable)
        return true;
    operation.Nature = nature;
    operation.Montant = montant;
    operation.DateServiceExterieur = exterieur;
    operation.DateComptable = agent;
    // An operation created since the last save keeps its new state, so that a later correction
    // does not make it pass for one already stored.
    if (operation.Modified() != EtatLigne::Nouvelle)
        operation.SetModified(EtatLigne::Modifiee);
    m_appelant->RemplirGrille(grille, true);
    // Reached only after a real change, since the unchanged case has returned above.
    m_appelant->OperationsModifiees();
    return true;
}

void TfrmDetailOpDevCCPTresorFarpi::btAppliquerClick() {
    // Moves the focus off the field being typed in, which ends its editing before the checks read
    // it.
    BtAppliquer->setFocus();
    // On refusal the fields keep what was typed, ready to be corrected.
    if (!AppliquerSaisie())
        return;
    // Another operation of the same type may follow.
    Reinitialiser();
    // initialiser is not run again, so m_index stays at -1 and the next entry is appended as well.
    edNature->setFocus();
}

void OuvrirDetailOpDevCCPTresorFarpi(TFormAcces mode, TfrmEtatDevCCPTresorFarpi* appelant) {
    OuvrirDetail<TfrmDetailOpDevCCPTresorFarpi>(
        QStringLiteral("d'une opération de développement compte ") + appelant->Genre(), mode, appelant);
}
