/*
 * Builds and runs a modal dialog of three tabs: read-only settings, the working date, and the
 * user's password. OuvrirParamAppli creates it, has initialiser fill it from the globals, dmMain
 * and the data module, then runs it. The new password fields stay closed until the text typed as
 * the old one is recognised, a state kept in m_motPasseReconnu for the life of the dialog. Valider
 * runs ControlerEcran first and then modifier, which saves the password before it touches the
 * session's date and user, and reports success through m_enregistre.
 */
#include "ParamAppli.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "CLabel.h"
#include "CPanel.h"
#include "Horloge.h"
#include "MainForm.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmParamAppli.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLocale>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Help contexts of the three tabs, chosen by pcParamAppliChange; AideGeneral is also the one set
// when the dialog is created.
constexpr int AideGeneral = 911;
constexpr int AideDate = 912;
constexpr int AideUtilisateur = 913;
// Applied to the old, new and confirmation fields alike, so an eleventh character cannot be
// entered in any of them.
constexpr int LongueurMotPasse = 10;

// A fixed locale keeps day and month names in French whatever the language of the system.
QLocale Francais() {
    return QLocale(QLocale::French, QLocale::France);
}

// The parent may be null: the field then gets its parent, and so its owner, when the layout
// holding it is set on a widget.
TCEdit* CreerEdit(QWidget* parent, const char* nom) {
    auto* edit = new TCEdit(parent);
    edit->setObjectName(QString::fromLatin1(nom));
    return edit;
}

TCEdit* CreerMotPasse(QWidget* parent, const char* nom) {
    TCEdit* edit = CreerEdit(parent, nom);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(LongueurMotPasse);
    return edit;
}

TCLabel* CreerLibelle(const QString& caption, QWidget* parent, const char* nom) {
    auto* libelle = new TCLabel(caption, parent);
    libelle->setObjectName(QString::fromLatin1(nom));
    return libelle;
}

// Setting the layout makes the group box the parent of the widgets already placed in it. Callers
// can therefore create fields and radio buttons without a parent and leave their release to Qt.
QGroupBox* CreerGroupe(const QString& titre, QWidget* parent, QLayout* disposition) {
    auto* groupe = new QGroupBox(titre, parent);
    groupe->setLayout(disposition);
    return groupe;
}

} // namespace

TfrmParamAppli::TfrmParamAppli(QWidget* parent) : TfrmCModeleDetail(parent) {
    // Wide enough for the whole caption of the location buttons.
    setFixedWidth(360);
    pcParamAppli = new QTabWidget(PanelDetail);
    pcParamAppli->setObjectName(QStringLiteral("pcParamAppli"));
    auto* disposition = new QVBoxLayout(PanelDetail);
    disposition->setContentsMargins(4, 4, 4, 4);
    disposition->addWidget(pcParamAppli);
    CreerOngletGeneral();
    CreerOngletDate();
    CreerOngletUtilisateur();
    // Connected only once the three tabs exist: adding the first tab to an empty QTabWidget
    // already emits currentChanged, and the handler reads tsDate, tsUtilisateur and the password
    // fields.
    connect(pcParamAppli, &QTabWidget::currentChanged, this, &TfrmParamAppli::pcParamAppliChange);
    connect(CedOldMotPasse, &QLineEdit::textChanged, this, &TfrmParamAppli::CedOldMotPasseChange);

    AppliquerFormatDate(this);
    m_dm = new TdmParamAppli(this);
}

void TfrmParamAppli::CreerOngletGeneral() {
    tsGeneral = new QWidget;
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    pcParamAppli->addTab(tsGeneral, QStringLiteral("Général"));
    // Display only: what the database and the installation impose.
    auto* panneau = new TCPanel(tsGeneral);
    panneau->setObjectName(QStringLiteral("pnGeneral"));
    panneau->setCss(TCPanel::tpNormalDisabled);
    auto* onglet = new QVBoxLayout(tsGeneral);
    onglet->setContentsMargins(0, 0, 0, 0);
    onglet->addWidget(panneau);

    cbReference = new QCheckBox(QStringLiteral("Nomenclatures de référence"), panneau);
    cbReference->setObjectName(QStringLiteral("cbReference"));
    rbMetropole = new QRadioButton(QStringLiteral("Métropole ou DOM (Département d'Outre Mer)"));
    rbMetropole->setObjectName(QStringLiteral("rbMetropole"));
    rbTOM = new QRadioButton(QStringLiteral("TOM (Territoire d'Outre Mer)"));
    rbTOM->setObjectName(QStringLiteral("rbTOM"));
    auto* implantation = new QVBoxLayout;
    implantation->addWidget(rbMetropole);
    implantation->addWidget(rbTOM);
    CedFichierIni = CreerEdit(nullptr, "CedFichierIni");
    CedFichierIni->setCss(TCEdit::tpReadOnly);
    auto* fichier = new QVBoxLayout;
    fichier->addWidget(CedFichierIni);

    auto* disposition = new QVBoxLayout(panneau);
    disposition->setContentsMargins(6, 6, 6, 6);
    disposition->addWidget(cbReference);
    disposition->addWidget(CreerGroupe(QStringLiteral("Implantation géographique"), panneau, implantation));
    disposition->addWidget(CreerGroupe(QStringLiteral("Fichier de configuration"), panneau, fichier));
    disposition->addStretch();
}

void TfrmParamAppli::CreerOngletDate() {
    tsDate = new QWidget;
    tsDate->setObjectName(QStringLiteral("tsDate"));
    pcParamAppli->addTab(tsDate, QStringLiteral("Date"));

    CedDateJour = CreerEdit(nullptr, "CedDateJour");
    CedDateJour->setCss(TCEdit::tpReadOnly);
    auto* jour = new QVBoxLayout;
    jour->addWidget(CedDateJour);
    dtpDateSaisie = new QDateEdit;
    dtpDateSaisie->setObjectName(QStringLiteral("dtpDateSaisie"));
    dtpDateSaisie->setLocale(Francais());
    dtpDateSaisie->setDisplayFormat(Francais().dateFormat(QLocale::LongFormat));
    dtpDateSaisie->setCalendarPopup(true);
    auto* saisie = new QVBoxLayout;
    saisie->addWidget(dtpDateSaisie);

    auto* disposition = new QVBoxLayout(tsDate);
    disposition->addWidget(CreerGroupe(QStringLiteral("Date du jour"), tsDate, jour));
    disposition->addWidget(CreerGroupe(QStringLiteral("Date de saisie"), tsDate, saisie));
    disposition->addStretch();
}

void TfrmParamAppli::CreerOngletUtilisateur() {
    tsUtilisateur = new QWidget;
    tsUtilisateur->setObjectName(QStringLiteral("tsUtilisateur"));
    pcParamAppli->addTab(tsUtilisateur, QStringLiteral("Utilisateur"));

    CedNom = CreerEdit(tsUtilisateur, "CedNom");
    CedNom->setCss(TCEdit::tpReadOnly);
    auto* nom = new QFormLayout;
    nom->addRow(QStringLiteral("Nom"), CedNom);

    CedOldMotPasse = CreerMotPasse(nullptr, "CedOldMotPasse");
    CedNewMotPasse = CreerMotPasse(nullptr, "CedNewMotPasse");
    CedConfMotPasse = CreerMotPasse(nullptr, "CedConfMotPasse");
    lbOldMotPasse = CreerLibelle(QStringLiteral("Ancien"), nullptr, "lbOldMotPasse");
    lbNewMotPasse = CreerLibelle(QStringLiteral("Nouveau"), nullptr, "lbNewMotPasse");
    lbConfMotPasse = CreerLibelle(QStringLiteral("Confirmation"), nullptr, "lbConfMotPasse");
    auto* motPasse = new QFormLayout;
    motPasse->addRow(lbOldMotPasse, CedOldMotPasse);
    motPasse->addRow(lbNewMotPasse, CedNewMotPasse);
    motPasse->addRow(lbConfMotPasse, CedConfMotPasse);

    auto* disposition = new QVBoxLayout(tsUtilisateur);
    disposition->addLayout(nom);
    disposition->addWidget(
        CreerGroupe(QStringLiteral("Modification du mot de passe"), tsUtilisateur, motPasse));
    disposition->addStretch();
}

// Fills the tabs in one try block: an exception skips the remaining steps and goes to
// dmMain->GererErreur.
void TfrmParamAppli::initialiser() {
    try {
        pcParamAppli->setCurrentWidget(tsGeneral);
        cbReference->setChecked(NomenclatureReference);
        // Each button is tested against its own letter, so a code other than 'M' or 'T' checks
        // neither.
        rbMetropole->setChecked(CodeMetropole == QLatin1Char('M'));
        rbTOM->setChecked(CodeMetropole == QLatin1Char('T'));
        CedFichierIni->setText(dmMain->NomFichierIni());
        CedDateJour->setText(Francais().toString(THorloge::Aujourdhui(), QStringLiteral("dddd d MMMM yyyy")));
        // The upper bound is set before the date because QDateEdit holds a value to its range: a
        // date after today is brought back to today.
        dtpDateSaisie->setMaximumDateTime(THorloge::Maintenant());
        dtpDateSaisie->setDate(DateTravail);
        m_dm->LireUtilisateur();
        CedNom->setText(UtilisateurCourant->Nom());
        OuvrirNouveauMotPasse(false);
        // Called directly because setCurrentWidget emits nothing when the tab is already the
        // current one; the help context would then not be set here.
        pcParamAppliChange();
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmParamAppli.initialiser"), -1);
    }
}

// The old field and the new pair are always in opposite states: true opens the new password and
// its confirmation and closes the old one, false does the reverse. The labels follow their fields.
void TfrmParamAppli::OuvrirNouveauMotPasse(bool ouvert) {
    const TCEdit::TProperty nouveau = ouvert ? TCEdit::tpEnabled : TCEdit::tpDisabled;
    const TCEdit::TProperty ancien = ouvert ? TCEdit::tpDisabled : TCEdit::tpEnabled;
    CedNewMotPasse->setCss(nouveau);
    CedConfMotPasse->setCss(nouveau);
    CedOldMotPasse->setCss(ancien);
    lbNewMotPasse->setCss(ouvert ? TCLabel::tpEnabled : TCLabel::tpDisabled);
    lbConfMotPasse->setCss(ouvert ? TCLabel::tpEnabled : TCLabel::tpDisabled);
    lbOldMotPasse->setCss(ouvert ? TCLabel::tpDisabled : TCLabel::tpEnabled);
}

// Runs at each change of the text, so the new fields open as soon as it matches, without a button.
// Once recognised, the flag stops further queries; a failed query is reported and leaves the new
// fields closed.
void TfrmParamAppli::CedOldMotPasseChange() {
    if (m_motPasseReconnu)
        return;
    try {
        // The password as the database holds it now: another session may have changed it since the login.
        if (!m_dm->MotPasseReconnu(CedOldMotPasse->text()))
            return;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmParamAppli.CedOldMotPasseChange"), -1);
        return;
    }
    m_motPasseReconnu = true;
    OuvrirNouveauMotPasse(true);
    // Focus comes after the opening, since Qt gives none to a disabled widget.
    CedNewMotPasse->setFocus();
}

void TfrmParamAppli::pcParamAppliChange() {
    QWidget* onglet = pcParamAppli->currentWidget();
    setHelpContext(this, onglet == tsDate          ? AideDate
                         : onglet == tsUtilisateur ? AideUtilisateur
                                                   : AideGeneral);
    // The old field takes the focus while it is still open, the new one once the old has been
    // recognised.
    if (onglet == tsUtilisateur)
        (CedOldMotPasse->isEnabled() ? CedOldMotPasse : CedNewMotPasse)->setFocus();
}

// Checks the date, then the password, showing the tab concerned before each question; false means
// that nothing is to be saved.
bool TfrmParamAppli::ControlerEcran() {
    const QDate date = dtpDateSaisie->date();
    // An unchanged date passes without a question, whatever its year. A changed one must fall in
    // the exercise or the year after: with AnneeExercice at 2023, dates in 2023 and 2024 pass,
    // while one in 2022 asks for a confirmation that OK is enough to give.
    if (date != DateTravail && date.year() != AnneeExercice && date.year() != AnneeExercice + 1) {
        pcParamAppli->setCurrentWidget(tsDate);
        if (AfficherMessage(QStringLiteral("La date de saisie n'appartient pas à l'exercice."),
                            mtConfirmation, mbOK | mbCancel) != mrOk)
            return false;
    }
    // Without recognition the new fields were never opened, so there is no password to check.
    if (!m_motPasseReconnu)
        return true;
    // Case is ignored: "Abc1" and "aBC1" match, and the text of the first field is the one passed
    // on for saving.
    if (CedNewMotPasse->text().toUpper() != CedConfMotPasse->text().toUpper()) {
        pcParamAppli->setCurrentWidget(tsUtilisateur);
        if (AfficherMessage(
                QStringLiteral("Confirmation du mot de passe incorrecte \nVoulez-vous corriger ? "),
                mtInformation, mbYes | mbNo) == mrYes)
            return false;
        // Answering No gives up the new password but not the rest: both fields are emptied and the
        // validation goes on, with the date still to be applied.
        CedNewMotPasse->clear();
        CedConfMotPasse->clear();
        return true;
    }
    // The login trims what it is given: a password with a blank at either end could never be typed again.
    if (!TdmParamAppli::MotPasseUtilisable(CedNewMotPasse->text())) {
        pcParamAppli->setCurrentWidget(tsUtilisateur);
        AfficherMessage(
            QStringLiteral("Le nouveau mot de passe ne doit ni commencer ni se terminer par un espace."),
            mtWarning, mbOK);
        CedNewMotPasse->setFocus();
        return false;
    }
    return true;
}

// modifier catches its own exceptions and returns nothing, so m_enregistre is what tells a
// completed save from a failed one.
bool TfrmParamAppli::Valider() {
    if (!ControlerEcran())
        return false;
    modifier();
    return m_enregistre;
}

void TfrmParamAppli::modifier() {
    // Reset at each attempt, so that a failure cannot return the success of an earlier one.
    m_enregistre = false;
    try {
        // The database write comes first: if it throws, the working date and the password held in
        // memory stay as they were.
        m_dm->EnregistrerMotPasse(CedNewMotPasse->text());
        AppliquerDateTravail();
        // An empty or all-blank field leaves the password of the session user unchanged.
        if (!CedNewMotPasse->text().trimmed().isEmpty())
            UtilisateurCourant->SetMotDePasse(CedNewMotPasse->text());
        m_enregistre = true;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmParamAppli.modifier"), 486);
    }
}

// Changes the session's date in memory and, when the main window exists, repeats it in panel 1 of
// its status bar. An unchanged date touches neither.
void TfrmParamAppli::AppliquerDateTravail() {
    if (dtpDateSaisie->date() == DateTravail)
        return;
    DateTravail = dtpDateSaisie->date();
    if (MainForm)
        MainForm->SetTextePanneau(1, DateTravail.toString(FormatDateCourt));
}

// The form lives on the stack for the length of this call. The access mode is set before it is
// applied, and the fields are filled before exec shows them; the caller gets the modal result.
TModalResult OuvrirParamAppli(const QString& caption) {
    TfrmParamAppli form;
    setHelpContext(&form, AideGeneral);
    form.setFormAcces(fmStandard);
    form.AppliquerFormAcces();
    form.setWindowTitle(caption);
    form.initialiser();
    return form.exec();
}
