/*
 * Builds a message box and turns the way it is closed into a modal result. The constructor creates
 * the image, then the buttons, and only then lays everything out, since Disposer counts the
 * buttons and tests for the image. An answer button closes the dialog with the result held in its
 * table row, while the help button opens the help and leaves the dialog up. Esc and the window's
 * frame follow separate paths, keyPressEvent and reject, and may give different results.
 */
#include "AideEscForm.h"

#include "CadreDialogue.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// One row per possible button. The mrNone of the help row is never passed to done(), because
// CreerBoutons connects that button to the help instead.
struct DefinitionBouton {
    TMsgDlgBtn bouton;
    const char16_t* libelle;
    TModalResult resultat;
};

// In the order of their bits, which is the order they stand in.
const DefinitionBouton DefinitionsBoutons[] = {
    {mbYes, u"&Oui", mrYes},
    {mbNo, u"&Non", mrNo},
    {mbOK, u"OK", mrOk},
    {mbCancel, u"Annuler", mrCancel},
    {mbAbort, u"&Abandonner", mrAbort},
    {mbRetry, u"&Réessayer", mrRetry},
    {mbIgnore, u"&Ignorer", mrIgnore},
    {mbAll, u"&Tous", mrAll},
    {mbNoToAll, u"Non &pour tout", mrNoToAll},
    {mbYesToAll, u"O&ui pour tout", mrYesToAll},
    {mbHelp, u"&Aide", mrNone},
};

// Pixels. PasBoutons runs from one left edge to the next, so 90 - 80 leaves a gap of 10 between
// buttons.
constexpr int LargeurBouton = 80;
constexpr int PasBoutons = 90;
constexpr int HauteurBoutonMinimale = 25;
constexpr int Marge = 8;
constexpr int TailleIcone = 32;
constexpr int LargeurMinimale = 300;
constexpr int LargeurMaximale = 600;
constexpr int Espacement = 16;

// A type without a case of its own gets the question icon; the constructor does not call this for
// mtCustom, which has no image.
QStyle::StandardPixmap icone(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
    case mtCustom:
        break;
    }
    return QStyle::SP_MessageBoxQuestion;
}

} // namespace

TAideEscForm::TAideEscForm(const QString& texte, TMsgDlgType type, TMsgDlgButtons boutons, int aide)
    : HelpContext(aide) {
    setWindowTitle(TitreMessage(type));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The member and the free function share a name: the leading :: picks the function, which
    // works from the set of buttons.
    ResultatEchap = ::ResultatEchap(boutons);
    if (type != mtCustom) {
        m_image = new QLabel(this);
        m_image->setPixmap(
            style()->standardIcon(icone(type), nullptr, this).pixmap(TailleIcone, TailleIcone));
        m_image->setGeometry(Marge, Marge, TailleIcone, TailleIcone);
    }
    CreerBoutons(boutons);
    Disposer(texte);
    // Disposer has fixed the size by now, so rect() is the final one. Without a screen the
    // position is left alone.
    if (const QScreen* ecran = screen())
        move(ecran->availableGeometry().center() - rect().center());
}

// Walks the table rather than the set, so m_boutons, and with it the row on screen, follows the
// table's order whatever the caller wrote.
void TAideEscForm::CreerBoutons(TMsgDlgButtons boutons) {
    for (const DefinitionBouton& definition : DefinitionsBoutons) {
        if (!boutons.testFlag(definition.bouton))
            continue;
        // A help button with no help to show is left out.
        if (definition.bouton == mbHelp && !AideInstallee())
            continue;
        auto* bouton = new QPushButton(QString::fromUtf16(definition.libelle), this);
        bouton->setFixedWidth(LargeurBouton);
        // The height grows with the font, but the width stays fixed because Disposer counts on an
        // even step.
        bouton->setFixedHeight(std::max(HauteurBoutonMinimale, bouton->sizeHint().height()));
        if (definition.bouton == mbHelp) {
            // Push buttons in a dialog are auto-default: without this, Enter could open the help
            // instead of giving an answer.
            bouton->setAutoDefault(false);
            connect(bouton, &QPushButton::clicked, this, &TAideEscForm::BoutonAideClick);
        } else {
            const TModalResult resultat = definition.resultat;
            connect(bouton, &QPushButton::clicked, this, [this, resultat] { done(resultat); });
        }
        m_boutons << bouton;
    }
}

void TAideEscForm::Disposer(const QString& texte) {
    m_libelle = new QLabel(this);
    // Plain text keeps a "<" or "&" in the message from being read as markup.
    m_libelle->setTextFormat(Qt::PlainText);
    m_libelle->setText(texte);

    // The widest line of the text as it would stand unwrapped.
    const QFontMetrics mesure(m_libelle->font());
    int largeurTexte = 0;
    for (const QString& ligne : texte.split(u'\n'))
        largeurTexte = std::max(largeurTexte, mesure.horizontalAdvance(ligne));
    // Three buttons give 3 * 90 + 10 = 280: three widths of 80, two gaps of 10 and 10 at each end.
    const int largeurRangee = static_cast<int>(m_boutons.size()) * PasBoutons + 10;
    const int largeur =
        std::max(LargeurMinimale, std::min(LargeurMaximale, std::max(largeurTexte, largeurRangee)));

    // The image ends at 8 + 32 = 40 and the text starts at 48, which keeps the same gap of 8.
    const int gauche = m_image ? TailleIcone + Espacement : Marge;
    const int largeurLibelle = largeur - gauche - Marge;
    m_libelle->setWordWrap(true);
    m_libelle->setMinimumWidth(largeurLibelle);
    // heightForWidth only gives a height once word wrap is on, hence the order of these calls.
    m_libelle->setGeometry(gauche, Marge, largeurLibelle, m_libelle->heightForWidth(largeurLibelle));

    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first free
    // one.
    int bas = m_libelle->geometry().bottom() + 1;
    if (m_image)
        bas = std::max(bas, m_image->geometry().bottom() + 1);
    const int haut = bas + Espacement;
    // Two buttons in a width of 300: the row takes 190, x starts at 55 + 10 = 65, the second
    // button ends at 235, and 65 remain on the right.
    int x = (largeur - largeurRangee) / 2 + 10;
    for (QPushButton* bouton : m_boutons) {
        bouton->move(x, haut);
        x += PasBoutons;
    }
    const int hauteurBoutons = m_boutons.isEmpty() ? 0 : m_boutons.first()->height();
    setFixedSize(largeur, haut + hauteurBoutons + Espacement);
}

// HelpContext is read at the click, so a value set after construction counts.
void TAideEscForm::BoutonAideClick() {
    AfficherAideMessage(HelpContext);
}

void TAideEscForm::setVisible(bool visible) {
    // Its size is fixed: a close icon only.
    if (visible)
        DemanderCadreFixe(this);
    QDialog::setVisible(visible);
}

// Answers mrCancel even when the box has no Cancel button, so callers must expect it for any set.
void TAideEscForm::reject() {
    done(mrCancel);
}

// Esc is caught here because QDialog would turn it into reject(), hence mrCancel. With no Esc
// result the key is still accepted, and the dialog stays open.
void TAideEscForm::keyPressEvent(QKeyEvent* evenement) {
    if (evenement->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(evenement);
        return;
    }
    evenement->accept();
    if (ResultatEchap != mrNone)
        done(ResultatEchap);
}
