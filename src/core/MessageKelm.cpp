/*
 * Prepares the text of a message and passes it to the current displayer, a pointer that starts on
 * the built-in modal dialog and that InstallerAfficheurMessages swaps. The help callback is kept
 * the same way, as shared state that an installer replaces and the help functions test before use.
 */
#include "MessageKelm.h"

#include "AideEscForm.h"

#include <QGuiApplication>

#include <utility>

namespace {

// The real dialog, shown modally.
class TAfficheurDialogue : public IAfficheurMessages {
public:
    TModalResult Afficher(const QString& texte, TMsgDlgType type, TMsgDlgButtons boutons, int aide) override {
        TAideEscForm dialogue(texte, type, boutons, aide);
        return dialogue.exec();
    }
};

TAfficheurDialogue afficheurDialogue;
IAfficheurMessages* afficheurCourant = &afficheurDialogue;

std::function<void(int)>& aideMessages() {
    // Built on the first call, so the callback can be installed even while other static objects
    // are being initialised.
    static std::function<void(int)> aide;
    return aide;
}

const QString MarqueDebut = QStringLiteral("#HY000Incorrect integer value: '$*$");
const QString MarqueFin = QStringLiteral("$*$' for column 'F' at row ");

} // namespace

IAfficheurMessages* InstallerAfficheurMessages(IAfficheurMessages* afficheur) {
    // The previous displayer is returned so that the caller can put it back afterwards.
    return std::exchange(afficheurCourant, afficheur ? afficheur : &afficheurDialogue);
}

TModalResult AfficherMessage(const QString& texte, TMsgDlgType type, TMsgDlgButtons boutons, int aide) {
    QString prepare = texte;
    prepare.replace(QStringLiteral(" ?"), QStringLiteral("\u00A0?"));
    return afficheurCourant->Afficher(NettoyerErreurServeur(prepare), type, boutons, aide);
}

QString NettoyerErreurServeur(const QString& texte) {
    const qsizetype debut = texte.indexOf(MarqueDebut);
    if (debut < 0)
        return texte;
    QString nettoye = texte;
    nettoye.remove(debut, MarqueDebut.size());
    // Searched after the first marker is gone, so the position found already fits the shortened
    // text.
    const qsizetype fin = nettoye.indexOf(MarqueFin);
    if (fin >= 0) {
        // The end marker stops before the row number, whose digits are skipped here:
        // "#HY000Incorrect integer value: '$*$Refus$*$' for column 'F' at row 12" becomes "Refus".
        qsizetype apres = fin + MarqueFin.size();
        while (apres < nettoye.size() && nettoye[apres] >= u'0' && nettoye[apres] <= u'9')
            ++apres;
        nettoye.remove(fin, apres - fin);
    }
    return nettoye;
}

QString TitreMessage(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QStringLiteral("Avertissement");
    case mtError:
        return QStringLiteral("Erreur");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirmation");
    case mtCustom:
        break;
    }
    return QGuiApplication::applicationDisplayName();
}

TModalResult ResultatEchap(TMsgDlgButtons boutons) {
    // The order of the tests decides: Yes with No gives mrNo (7), and Yes alone gives mrNone.
    if (boutons.testFlag(mbCancel))
        return mrCancel;
    if (boutons.testFlag(mbNo))
        return mrNo;
    if (boutons.testFlag(mbOK))
        return mrOk;
    return mrNone;
}

void InstallerAideMessages(std::function<void(int)> aide) {
    aideMessages() = std::move(aide);
}

bool AideInstallee() {
    return static_cast<bool>(aideMessages());
}

void AfficherAideMessage(int contexte) {
    if (aideMessages())
        aideMessages()(contexte);
}
