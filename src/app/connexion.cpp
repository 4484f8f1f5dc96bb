/*
 * Asks for a name and a password and has them checked by the central module dmMain.
 * OuvrirConnexion presets both fields, runs the dialog and hands the texts back to its caller.
 * While the user types, the change handlers decide whether OK is available; on display, FormShow
 * warns if no user exists. On OK, btOKClick steers the outcome through the modal result: mrCancel
 * when no agency is defined, mrNone to stay open, and otherwise the button's own result.
 */
#include "connexion.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "DispositionDialogue.h"
#include "ServerLog.h"
#include "UBoutonsKelm.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Each typed character of the password shows as "*".
class TStyleMotDePasse : public QProxyStyle {
public:
    // Qt asks the style which character to draw in a password field; every other hint goes to the
    // underlying style, so the rest of the field looks as usual.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* retour) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, retour);
    }
};

void Avertir(const QString& texte) {
    AfficherMessage(texte, mtWarning, mbOK);
}

} // namespace

Tfrmconnexion::Tfrmconnexion(QWidget* parent)
    : TCForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmconnexion"));
    setWindowTitle(QStringLiteral("Connexion au Ordanel"));
    setHelpContext(this, 1);

    auto* image = new QLabel(this);
    image->setPixmap(QIcon::fromTheme(QStringLiteral("dialog-password"),
                                      style()->standardIcon(QStyle::SP_DialogApplyButton))
                         .pixmap(48, 48));
    image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* groupe = new QGroupBox(QStringLiteral("Information utilisateur"), this);
    cedUserName = new TCEdit(groupe);
    cedUserName->setObjectName(QStringLiteral("cedUserName"));
    cedPassword = new TCEdit(groupe);
    cedPassword->setObjectName(QStringLiteral("cedPassword"));
    auto* style = new TStyleMotDePasse;
    // setStyle does not take ownership of the style. Making it a child of the field has it
    // released with the field.
    style->setParent(cedPassword);
    cedPassword->setStyle(style);
    cedPassword->setEchoMode(QLineEdit::Password);
    auto* nom = new QLabel(QStringLiteral("&Nom:"), groupe);
    // The shortcut marked by & in a label moves the focus only if the label has a buddy.
    nom->setBuddy(cedUserName);
    auto* motDePasse = new QLabel(QStringLiteral("&Mot de passe:"), groupe);
    motDePasse->setBuddy(cedPassword);
    cbKeepUser = new QCheckBox(QStringLiteral("&Enregistrer l'utilisateur courant"), groupe);
    cbKeepUser->setObjectName(QStringLiteral("cbKeepUser"));
    cbKeepUser->setChecked(true);
    auto* grille = new QGridLayout(groupe);
    grille->addWidget(nom, 0, 0);
    grille->addWidget(cedUserName, 0, 1);
    grille->addWidget(motDePasse, 1, 0);
    grille->addWidget(cedPassword, 1, 1);
    grille->addWidget(cbKeepUser, 2, 0, 1, 2);

    btOK = new TBoutonOK(this);
    btCancel = new TBoutonAnnuler(this);
    btHelp = new TBoutonAide(this);
    auto* haut = new QHBoxLayout;
    haut->addWidget(image);
    haut->addWidget(groupe, 1);
    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(haut);
    disposition->addLayout(LigneBoutons({btOK, btCancel, btHelp}));
    // At least 380 pixels wide; the height of 0 leaves the computed height unchanged.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    // Connected here, before OuvrirConnexion presets the texts, so that a preset name and password
    // enable OK without any typing.
    connect(cedUserName, &QLineEdit::textChanged, this, &Tfrmconnexion::cedUserNameChange);
    connect(cedPassword, &QLineEdit::textChanged, this, &Tfrmconnexion::cedPasswordChange);
    connect(btOK, &TBitBtn::OnClick, this, &Tfrmconnexion::btOKClick);
    btOK->setEnabled(false);
}

// FormShow runs here and not in the constructor because the name it looks at is preset after
// construction.
void Tfrmconnexion::showEvent(QShowEvent* evenement) {
    TCForm::showEvent(evenement);
    FormShow();
}

void Tfrmconnexion::FormShow() {
    try {
        // A warning and no more: the dialog stays usable, and a failure of the query does not
        // close it either.
        if (!dmMain->ExisteUtilisateurs())
            Avertir(QStringLiteral(
                "Aucun utilisateur n'est défini. Utilisez l'administrateur Kelm pour en créer."));
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("Tfrmconnexion.FormShow"), -1);
    }
    // With a name already known, the user can type the password at once.
    if (!cedUserName->text().isEmpty())
        cedPassword->setFocus();
}

// OK needs both texts, blanks included: the check trims them.
void Tfrmconnexion::cedUserNameChange() {
    btOK->setEnabled(!cedUserName->text().isEmpty() && !cedPassword->text().isEmpty());
}

void Tfrmconnexion::cedPasswordChange() {
    // The condition covers both fields, so it is the same whichever one changed.
    cedUserNameChange();
}

// The stored modal result would close the dialog; each path that fails replaces it before
// returning. An exception at any step, including the writing of the name, ends in mrNone, so the
// user can try again or cancel.
void Tfrmconnexion::btOKClick() {
    try {
        if (!dmMain->ExisteAgence()) {
            Avertir(
                QStringLiteral("Aucune agence comptable. Utilisez l'administrateur Kelm pour la définir."));
            // No entry could succeed without an agency, so the dialog closes and the caller sees a
            // cancelled login.
            setModalResult(mrCancel);
            return;
        }
        if (!dmMain->VerifierUtilisateur(cedUserName->text(), cedPassword->text())) {
            Avertir(QStringLiteral("Le nom d'utilisateur ou le mot de passe n'est pas valide pour ce Module. "
                                   "Vérifiez votre saisie ou annulez."));
            setModalResult(mrNone);
            return;
        }
        // Reached only after the check succeeded, so a mistyped name does not replace the one kept
        // for the next run.
        if (cbKeepUser->isChecked())
            dmMain->EcrireDernierUtilisateur(cedUserName->text());
    } catch (const std::exception& erreur) {
        // The detail of the error goes to the log, while the user gets a general message.
        dmMain->ServerLog.AddMsgInfo(
            QStringLiteral("VZAL : Erreur lors du renseignement du login utilisateur : ") +
                CalculsSql::TexteErreur(erreur),
            QStringLiteral("TfrmConnexion.btOKClick"));
        Avertir(QStringLiteral(
            "Une erreur est survenue à la validation de la connexion. Si elle persiste, veuillez "
            "annuler la connexion."));
        setModalResult(mrNone);
    }
}

// Presetting an empty text changes nothing and emits no signal, so OK stays disabled until both
// fields are filled. The texts are copied out before the dialog is destroyed on return.
TModalResult OuvrirConnexion(QString& nom, QString& motDePasse) {
    Tfrmconnexion dialogue;
    dialogue.cedUserName->setText(nom);
    dialogue.cedPassword->setText(motDePasse);
    const TModalResult resultat = dialogue.exec();
    nom = dialogue.cedUserName->text();
    motDePasse = dialogue.cedPassword->text();
    return resultat;
}
