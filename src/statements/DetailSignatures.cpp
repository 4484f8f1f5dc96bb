/*
 * Edits a deliberation date and a chairman's name, stores them through TdmFeuilletSignatures and
 * prints a sheet from them. init loads the stored record, keeps the deposit and the nomination
 * date in members for the later printing, and decides whether the dialog may open. The print
 * button carries the state between the steps: a change in a field disables it, and the result of
 * btAppliquerClick sets it again. Editer therefore relies on init having run and on the fields
 * matching the last save.
 */
#include "DetailSignatures.h"

#include "CEdit.h"
#include "GestionMessages.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QDateEdit>
#include <QFormLayout>

#include <memory>

namespace {

constexpr int AideSignatures = 411;
constexpr int LogChargement = 486; // "Une erreur est survenue lors de la validation des données."
constexpr int MessageDateDeliberation = 805;

void Avertir(const QString& texte) {
    AfficherMessage(texte, mtWarning, mbOK);
}

} // namespace

// The data module is a child of the dialog, so Qt destroys it along with the dialog.
TfrmDetailSignatures::TfrmDetailSignatures(QWidget* parent)
    : TfrmCModeleDetailEditer(parent), m_dm(new TdmFeuilletSignatures(this)) {
    setHelpContext(this, AideSignatures);
    setFixedSize(460, 170);
    LibellerAppliquer(QStringLiteral("Enregistrer"));
    DateDeliberation = new QDateEdit(PanelDetail);
    DateDeliberation->setObjectName(QStringLiteral("DateDeliberation"));
    DateDeliberation->setCalendarPopup(true);
    DateDeliberation->setFixedWidth(130);
    EdNomPresident = new TCEdit(PanelDetail);
    EdNomPresident->setObjectName(QStringLiteral("EdNomPresident"));
    EdNomPresident->setMaxLength(60);
    auto* disposition = new QFormLayout(PanelDetail);
    disposition->addRow(QStringLiteral("Date de délibération du CA"), DateDeliberation);
    disposition->addRow(QStringLiteral("Nom du président du CA"), EdNomPresident);
    AppliquerFormatDate(this);
    // Only stored values are printed.
    connect(DateDeliberation, &QDateEdit::dateChanged, this, [this] { btEditer->setEnabled(false); });
    // textEdited reacts to typing and not to setText, whereas dateChanged above also fires when
    // the code sets a new date. This is why init sets the state of btEditer after filling the
    // fields.
    connect(EdNomPresident, &QLineEdit::textEdited, this, [this] { btEditer->setEnabled(false); });
    connect(btEditer, &TBitBtn::OnClick, this, &TfrmDetailSignatures::Editer);
}

bool TfrmDetailSignatures::init() {
    bool resultat = true;
    try {
        const TSignaturesOrdanel signatures = m_dm->OuvrirOrdanel();
        // With no stored record the dialog still opens, on the working date and an empty name, but
        // there is nothing to print.
        if (!signatures.Trouve) {
            DateDeliberation->setDate(DateTravail);
            EdNomPresident->clear();
            btEditer->setEnabled(false);
            return resultat;
        }
        // An absent deposit and a nil one are treated alike. The result is remembered instead of
        // returned at once, so that a missing nomination date is reported in the same opening.
        if (!signatures.Cautionnement || signatures.Cautionnement->estNul()) {
            Avertir(QStringLiteral(
                "Vous devez renseigner le cautionnement dans les paramètres car son montant est nul !"));
            resultat = false;
        } else {
            m_cautionnement = *signatures.Cautionnement;
        }
        if (!signatures.DateNominationComptable.isValid()) {
            Avertir(
                QStringLiteral("Vous devez renseigner la date de nomination comptable dans les paramètres"));
            resultat = false;
        } else {
            m_dateNomination = signatures.DateNominationComptable;
        }
        DateDeliberation->setDate(signatures.DeliberationCA.isValid() ? signatures.DeliberationCA
                                                                      : DateTravail);
        EdNomPresident->setText(signatures.NomPresidentCA);
        // One stored value, the date or the name, is enough to allow printing.
        btEditer->setEnabled(signatures.DeliberationCA.isValid() || !signatures.NomPresidentCA.isEmpty());
        return resultat;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailSignatures.init"), LogChargement);
        // A failed read may leave a transaction open; it is closed here so that later work does
        // not run inside it.
        if (dmMain->EnTransaction())
            dmMain->RollbackTrans();
        return false;
    }
}

bool TfrmDetailSignatures::ControlerEcran() {
    // The deliberation may fall in the financial year or the one after: for AnneeExercice 2023,
    // any date of 2023 or 2024 passes, and 2022 or 2025 is refused.
    const int annee = DateDeliberation->date().year();
    if (annee != AnneeExercice && annee != AnneeExercice + 1) {
        GetMessage(MessageDateDeliberation);
        DateDeliberation->setFocus();
        return false;
    }
    if (EdNomPresident->text().trimmed().isEmpty()) {
        Avertir(QStringLiteral("Vous devez renseigner le nom du président du CA."));
        EdNomPresident->setFocus();
        return false;
    }
    return true;
}

bool TfrmDetailSignatures::Valider() {
    if (!ControlerEcran())
        return false;
    // Reached once both checks have passed. An exception from the update is not caught here and
    // goes up to the caller.
    m_dm->MajDeliberation(EdNomPresident->text(), DateDeliberation->date());
    return true;
}

void TfrmDetailSignatures::btAppliquerClick() {
    // "Editer" follows the last save: what failed to be stored must not be printed.
    btEditer->setEnabled(AppliquerSaisie());
}

// Takes the date and the name from the fields, and the deposit and the nomination date from what
// init kept.
void TfrmDetailSignatures::Editer() {
    m_dm->Initialiser(true, m_cautionnement, DateDeliberation->date(), m_dateNomination,
                      EdNomPresident->text());
}

void OuvrirDetailSignatures(const QString& caption, TFormMode niveau) {
    const auto dialogue = std::make_unique<TfrmDetailSignatures>();
    // The two levels that allow writing give the standard mode; any other level opens the dialog
    // for viewing.
    dialogue->setFormAcces(niveau == fmModifyOnly || niveau == fmReadWrite ? fmStandard : fmVisualisation);
    dialogue->AppliquerFormAcces();
    dialogue->setWindowTitle(caption);
    // On false, init has already told the user why, so the dialog is destroyed without being
    // shown.
    if (!dialogue->init())
        return;
    dialogue->exec();
}
