/*
 * Edits the year-end values and the SIRET number of the session establishment. The constructor
 * builds the fields and then fills them through initialiser, which reads everything from the data
 * module m_dm. On validation, Valider runs ControlerEcran, then modifier, then
 * RafraichirEditionComplete, and stops at the first of these steps that fails. Since modifier
 * returns nothing and handles its own exceptions, the flag m_enregistre is what tells Valider
 * whether the save went through.
 */
#include "ParamEtab.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "ModeleVisuBase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmParamEtab.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {

constexpr int AideParamEtab = 921;
// Counts digits alone: the text must have passed through ChiffresSiret first, because the three
// separators of the mask would bring a full number to 17 characters.
constexpr int LongueurSiret = 14;
// Up to 14 digits in groups of 3, 3, 3 and 5; the separators are not part of the number, a blank holds
// the place of a digit not typed. A click in the empty field puts the caret at its start.
const QString MasqueSiret = QStringLiteral("000 000 000 00000; ");
// Must stay in upper case: RafraichirEditionComplete converts the class name of each window to
// upper case before comparing, so a mixed-case value here would match nothing.
const QString ClasseEditionComplete = QStringLiteral("TFRMVISUEDITCOMPLETE");

// An amount or count, right-aligned.
TCEdit* CreerNombre(const char* nom, TTypeEdit type, int longueur, int largeur) {
    auto* edit = new TCEdit;
    edit->setObjectName(QString::fromLatin1(nom));
    edit->setTypeEdit(type);
    edit->setMaxLength(longueur);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(largeur);
    return edit;
}

} // namespace

TfrmParamEtab::TfrmParamEtab(QWidget* parent) : TfrmCModeleDetail(parent) {
    // Created before the fields because initialiser, run at the end of this constructor, already
    // reads from it.
    m_dm = new TdmParamEtab(this);

    CedEtablissement = new TCEdit;
    CedEtablissement->setObjectName(QStringLiteral("CedEtablissement"));
    CedEtablissement->setCss(TCEdit::tpReadOnly);
    dtpJustifInventaire = CreerDate("dtpJustifInventaire");
    dtpDevCpteTitre = CreerDate("dtpDevCpteTitre");
    dtpNominAgentCpta = CreerDate("dtpNominAgentCpta");
    // Without a year-end account the nomination date shows the start of the year.
    dtpNominAgentCpta->setDate(QDate(AnneeExercice, 1, 1));
    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("Justification de l'inventaire"), dtpJustifInventaire);
    dates->addRow(QStringLiteral("Développement des comptes valeurs inactives"), dtpDevCpteTitre);
    dates->addRow(QStringLiteral("Date de nomination de l'agent comptable"), dtpNominAgentCpta);
    auto* groupeDates = new QGroupBox(QStringLiteral("Dates"));
    groupeDates->setObjectName(QStringLiteral("gbDates"));
    groupeDates->setLayout(dates);

    CedCautionnement = CreerNombre("CedCautionnement", teCurrency, 14, 130);
    // Four characters hold at most 9999, so the conversions to int in ControlerEcran and
    // ValeursSaisies cannot overflow.
    CedLogement = CreerNombre("CedLogement", teNumeric, 4, 60);
    edSiret = new QLineEdit;
    edSiret->setObjectName(QStringLiteral("edSiret"));
    edSiret->setFixedWidth(130);

    auto* valeurs = new QFormLayout;
    valeurs->addRow(QStringLiteral("Cautionnement"), CedCautionnement);
    valeurs->addRow(QStringLiteral("Nombre de logements"), CedLogement);
    valeurs->addRow(QStringLiteral("Numéro SIRET"), edSiret);
    auto* etablissement = new QFormLayout;
    etablissement->addRow(QStringLiteral("Etablissement"), CedEtablissement);
    auto* disposition = new QVBoxLayout(PanelDetail);
    disposition->addLayout(etablissement);
    disposition->addWidget(groupeDates);
    disposition->addLayout(valeurs);
    disposition->addStretch();

    AppliquerFormatDate(this);
    setHelpContext(this, AideParamEtab);
    // Comes last because it writes into the fields created above. Called from a constructor, it
    // runs this class's version even if a derived class overrides it.
    initialiser();
}

// The field is created without a parent; it gets one when the layout holding it is installed on
// the group box, which then owns it.
QDateEdit* TfrmParamEtab::CreerDate(const char* nom) {
    auto* date = new QDateEdit;
    date->setObjectName(QString::fromLatin1(nom));
    date->setCalendarPopup(true);
    date->setFixedWidth(130);
    return date;
}

// Needs EtablissementCourant to be set, as it is read without a test. An exception ends the
// filling midway: the fields not yet reached keep what they had, which on the first run is what
// the constructor gave them.
void TfrmParamEtab::initialiser() {
    try {
        // Loads before Siret and ValeursEcran are read. The result decides one thing here: whether
        // the nomination date replaces the 1 January set by the constructor.
        const bool charge = m_dm->ChargerDonnees();
        CedEtablissement->setText(EtablissementCourant->Id + QStringLiteral(" - ") +
                                  EtablissementCourant->Patronyme);
        // The mask is set before the text so that the bare digits are spread over its groups:
        // 12345678901234 shows as 123 456 789 01234.
        edSiret->setInputMask(MasqueSiret);
        edSiret->setText(m_dm->Siret());
        const TParametresOrdanel valeurs = m_dm->ValeursEcran();
        dtpJustifInventaire->setDate(valeurs.DateInventaire);
        dtpDevCpteTitre->setDate(valeurs.DateDevCpteTitre);
        CedCautionnement->SetValue(valeurs.Cautionnement);
        CedLogement->setText(QString::number(valeurs.LogementsOccupes));
        if (charge)
            dtpNominAgentCpta->setDate(valeurs.DateNominationComptable);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmParamEtab.initialiser"), -1);
    }
}

// With a mask, the text of the field still contains the separators even when nothing is typed.
// Removing the spaces makes an untouched field come out empty, which ControlerEcran relies on to
// tell a missing number from a wrong one.
QString TfrmParamEtab::ChiffresSiret() const {
    return edSiret->text().remove(QLatin1Char(' '));
}

// Example: 00000000000018 gives 8, then 1 doubled to 2, a total of 10, and is accepted; ending in
// 19 it would total 11 and be refused. The length is tested first, so an empty text returns false
// without entering the loop.
bool TfrmParamEtab::ControlerSiret(const QString& chiffres) {
    if (chiffres.size() != LongueurSiret)
        return false;
    int total = 0;
    bool double_ = false;
    for (qsizetype i = chiffres.size() - 1; i >= 0; --i) {
        const QChar c = chiffres.at(i);
        // Compared with the plain characters 0 to 9 because digitValue also accepts the digits of
        // other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        int chiffre = c.digitValue();
        if (double_) {
            chiffre *= 2;
            // Subtracting 9 gives the sum of the two digits: 7 doubled is 14, and 14 - 9 = 5 = 1 +
            // 4.
            if (chiffre > 9)
                chiffre -= 9;
        }
        total += chiffre;
        double_ = !double_;
    }
    // Fourteen zeros total 0, which is also a multiple of 10; the first test refuses them.
    return total != 0 && total % 10 == 0;
}

// A refusal does not end the checks, so one pass can show several messages. Each refusal moves the
// focus, which therefore ends on the last field refused.
bool TfrmParamEtab::ControlerEcran() {
    bool resultat = true;
    const auto refuser = [&resultat](QWidget* controle) {
        controle->setFocus();
        resultat = false;
    };
    // Only the years are compared: for the year 2023, 31/12/2023 passes and 01/01/2024 is refused.
    // The development date is tested only if the inventory date passed, so at most one of these
    // two messages appears.
    if (dtpJustifInventaire->date().year() > AnneeExercice) {
        dmMain->GetMessage(834);
        refuser(dtpJustifInventaire);
    } else if (dtpDevCpteTitre->date().year() > AnneeExercice) {
        AfficherMessage(
            QStringLiteral("La date de développement des comptes de valeurs inactives ne doit pas être "
                           "postérieure au 31/12 de l'année du ordanel. "),
            mtWarning, mbOK);
        refuser(dtpDevCpteTitre);
    }
    // 1 January 1900 and anything earlier stand for a date not entered.
    if (dtpNominAgentCpta->date() <= QDate(1900, 1, 1)) {
        AfficherMessage(
            QStringLiteral("La date de nomination de l'agent comptable n'a pas été saisie ou est incorrecte"),
            mtWarning, mbOK);
        refuser(dtpNominAgentCpta);
    }
    if (ChiffresSiret().isEmpty()) {
        AfficherMessage(QStringLiteral("Le numéro de SIRET est obligatoire"), mtWarning, mbOK);
        refuser(edSiret);
    } else if (!ControlerSiret(ChiffresSiret())) {
        AfficherMessage(QStringLiteral("Numéro SIRET incorrect"), mtWarning, mbOK);
        refuser(edSiret);
    }
    bool nombre = false;
    // An empty text fails the conversion and is refused, whereas a typed 0 is a valid count.
    CedLogement->text().trimmed().toInt(&nombre);
    if (!nombre) {
        AfficherMessage(QStringLiteral("Le nombre de logements n'a pas été saisi ou est incorrect"),
                        mtWarning, mbOK);
        refuser(CedLogement);
    }
    return resultat;
}

// Converts without testing: it counts on ControlerEcran having accepted the screen, since a text
// that is not a number would silently become 0 lodgings.
TParametresOrdanel TfrmParamEtab::ValeursSaisies() const {
    TParametresOrdanel valeurs;
    valeurs.DateInventaire = dtpJustifInventaire->date();
    valeurs.DateDevCpteTitre = dtpDevCpteTitre->date();
    valeurs.Cautionnement = CedCautionnement->GetValue();
    valeurs.LogementsOccupes = CedLogement->text().trimmed().toInt();
    valeurs.DateNominationComptable = dtpNominAgentCpta->date();
    return valeurs;
}

// Returns true only once the values are saved. The list windows are refreshed after that, so that
// they reload the new values and not the old ones.
bool TfrmParamEtab::Valider() {
    if (!ControlerEcran())
        return false;
    modifier();
    if (!m_enregistre)
        return false;
    RafraichirEditionComplete();
    return true;
}

void TfrmParamEtab::modifier() {
    // Cleared before each attempt; otherwise a failure after an earlier success would still look
    // like a save to Valider.
    m_enregistre = false;
    try {
        m_dm->Enregistrer(ValeursSaisies(), ChiffresSiret());
        m_enregistre = true;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmParamEtab.modifier"), 486);
    }
}

void TfrmParamEtab::RafraichirEditionComplete() {
    const QList<QMdiSubWindow*> fenetres = FenetresFilles();
    for (QMdiSubWindow* fenetre : fenetres) {
        // Keeps what follows the last "::", so a class declared in a namespace is compared by its
        // bare name.
        const QString classe =
            QString::fromLatin1(fenetre->metaObject()->className()).section(QStringLiteral("::"), -1);
        if (classe.toUpper() != ClasseEditionComplete)
            continue;
        // The name alone does not prove the type: the cast skips a window that does not derive
        // from the list base and so has no refresh action.
        if (auto* visu = qobject_cast<TfrmModeleVisuBase*>(fenetre))
            visu->ActionActualiser->trigger();
    }
}

TModalResult OuvrirParamEtab(const QString& suffixe, TFormAcces acces) {
    return OuvrirDetail<TfrmParamEtab>(suffixe, acces);
}
