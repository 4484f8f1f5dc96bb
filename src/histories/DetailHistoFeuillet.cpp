/*
 * Builds and runs the form shared by the detail windows of the budget sheets, whose wording comes
 * from a TTextesDetail. OuvrirDetailFeuillet calls DefinirMode, then AfficherValeurs, and runs the
 * form only if both agree. The values come from the data module, which reads the row again before
 * they are shown. OK sends the attachment count back to that module, and the outcome decides
 * whether the form closes.
 */
#include "DetailHistoFeuillet.h"

#include "CEdit.h"
#include "ChampsRequete.h"
#include "Exceptions.h"
#include "MessageKelm.h"
#include "ServerLog.h"
#include "UGlobals.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

const QString MiseAJourRefusee = QStringLiteral(
    "Les informations que vous manipulez ont été modifiées par un autre utilisateur et ne peuvent pas être "
    "sauvegardées.Veuillez annuler votre saisie et rafraîchir votre affichage");

// Adds a label and its disabled field 110 pixels further right. With x at 12 the field starts at
// 122, where the amount and the count are placed by hand.
QLineEdit* Affichage(QWidget* parent, const char* nom, const QString& libelle, int x, int y, int largeur) {
    auto* etiquette = new QLabel(libelle, parent);
    etiquette->move(x, y + 3);
    auto* champ = new QLineEdit(parent);
    champ->setObjectName(QString::fromLatin1(nom));
    champ->setGeometry(x + 110, y, largeur, 21);
    champ->setEnabled(false);
    etiquette->setBuddy(champ);
    return champ;
}

QString Texte(const QVariant& valeur) {
    return DroiteSansBlancs(valeur.toString());
}

} // namespace

TfrmDetailHistoFeuillet::TfrmDetailHistoFeuillet(TdmHistoFeuillet& module, TTextesDetail textes,
                                                 QWidget* parent)
    : TCForm(parent), m_module(module), m_textes(std::move(textes)) {
    setFixedSize(500, 250);
    setHelpContext(this, 261);

    auto* haut = new QWidget(this);
    haut->setGeometry(0, 0, 500, 40);
    EdNoBordereau = Affichage(haut, "EdNoBordereau", QStringLiteral("Bordereau"), 12, 10, 80);
    // Created without a name because the family's one is a QString, set on the next line.
    edNoOrdre = Affichage(haut, "", m_textes.libelleNumero, 240, 10, 80);
    edNoOrdre->setObjectName(m_textes.nomNumero);

    auto* imputation = new QGroupBox(QStringLiteral("Imputation"), this);
    imputation->setGeometry(8, 42, 484, 76);
    edService = Affichage(imputation, "edService", QStringLiteral("Service"), 8, 20, 356);
    edCompte = Affichage(imputation, "edCompte", QStringLiteral("Compte"), 8, 46, 356);

    auto* operation = new QWidget(this);
    operation->setGeometry(0, 124, 500, 86);
    edNatureOperation = Affichage(operation, "edNatureOperation", QStringLiteral("Référence"), 12, 4, 364);
    auto* libelleMontant = new QLabel(QStringLiteral("Montant"), operation);
    libelleMontant->move(12, 33);
    edMontant = new TCEdit(operation);
    edMontant->setObjectName(QStringLiteral("edMontant"));
    edMontant->setTypeEdit(teCurrency);
    edMontant->setSigned(true);
    edMontant->setDecimalCount(NbDecimales);
    edMontant->setAlignment(Qt::AlignRight);
    edMontant->setGeometry(122, 30, 120, 21);
    edMontant->setEnabled(false);
    libelleMontant->setBuddy(edMontant);
    auto* libellePieces = new QLabel(QStringLiteral("Nb pièces jointes"), operation);
    libellePieces->move(12, 63);
    seNbPieces = new QSpinBox(operation);
    seNbPieces->setObjectName(QStringLiteral("seNbPieces"));
    seNbPieces->setRange(0, 9999);
    seNbPieces->setGeometry(122, 60, 70, 21);
    libellePieces->setBuddy(seNbPieces);

    const auto bouton = [this](const char* nom, TTypeButton type, int x) {
        auto* b = new TCButton(this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setTypeButton(type);
        b->setGeometry(x, 214, 75, 25);
        return b;
    };
    btOK = bouton("btOK", tbOk, 250);
    btCancel = bouton("btCancel", tbAnnuler, 330);
    btHelp = bouton("btHelp", tbAide, 410);
    // The help button opens the family's own topic, while the form itself keeps 261.
    setHelpContext(btHelp, m_textes.aide);
    connect(btOK, &TBitBtn::OnClick, this, &TfrmDetailHistoFeuillet::btOKClick);
}

// Mode 1 relies on the constructor's state for the buttons and only sets the caption and the
// count.
bool TfrmDetailHistoFeuillet::DefinirMode(int mode) {
    switch (mode) {
    case 1:
        setWindowTitle(m_textes.modification);
        seNbPieces->setEnabled(true);
        return true;
    case 2:
        setWindowTitle(m_textes.visualisation);
        // Viewing locks the count and hides OK, leaving only a button to close the form.
        seNbPieces->setEnabled(false);
        btOK->hide();
        btCancel->setText(QStringLiteral("Fermer"));
        return true;
    default:
        return false;
    }
}

TModalResult TfrmDetailHistoFeuillet::AfficherValeurs() {
    switch (m_module.InfosOrdreCourantInchangees()) {
    case TEtatRelecture::Modifie:
        // Any answer other than yes, closing the question included, leaves before a field is
        // filled.
        if (AfficherMessage(m_textes.question, mtWarning, mbYes | mbNo) != mrYes)
            return mrNo;
        break;
    case TEtatRelecture::Introuvable:
        // Nothing left to show nor to correct.
        AfficherMessage(m_textes.introuvable, mtWarning, mbOK);
        return mrNo;
    // Neither state needs a question, so both go straight on to the fields.
    case TEtatRelecture::ListeVide:
    case TEtatRelecture::Inchange:
        break;
    }
    // The column names come from the module's definition, which lets the same code fill the form
    // for each family.
    const TChampsInfos& champs = m_module.Definition().infos;
    EdNoBordereau->setText(Texte(m_module.ValeurInfos(champs.bordereau)));
    edNoOrdre->setText(Texte(m_module.ValeurInfos(champs.numero)));
    edService->setText(Texte(m_module.ValeurInfos(champs.service)));
    edCompte->setText(Texte(m_module.ValeurInfos(champs.compte)));
    edNatureOperation->setText(Texte(m_module.ValeurInfos(champs.reference)));
    // A long text shows its beginning.
    for (QLineEdit* champ : {EdNoBordereau, edNoOrdre, edService, edCompte, edNatureOperation})
        champ->setCursorPosition(0);
    // A NULL count converts to 0.
    seNbPieces->setValue(m_module.ValeurInfos(champs.nbPieces).toInt());
    edMontant->SetValue(Montant::depuisSql(m_module.ValeurInfos(champs.montant)));
    return mrYes;
}

void TfrmDetailHistoFeuillet::btOKClick() {
    // Cleared first, so the form stays open unless the save runs to its end and sets mrOk.
    setModalResult(mrNone);
    try {
        m_module.EnregistrerNbPieces(seNbPieces->value());
        setModalResult(mrOk);
    } catch (const EDBMAJImpossible&) {
        AfficherMessage(MiseAJourRefusee, mtWarning, mbOK);
        // The row was changed by someone else, so trying again from this form is ruled out; the
        // user can still cancel.
        btOK->setEnabled(false);
    } catch (const std::exception& erreur) {
        // A commit refused by the journal or the lock: the user may try again or cancel.
        const auto* exception = dynamic_cast<const Exception*>(&erreur);
        // Exception carries its text as a QString; for other types what() is read as UTF-8.
        const QString texte = exception ? exception->Message() : QString::fromUtf8(erreur.what());
        // The log is optional, but the message below is shown either way and OK stays enabled.
        if (ServerLogGlobal)
            ServerLogGlobal->AddMsgInfo(m_textes.prefixeJournal + texte,
                                        m_textes.classe + QStringLiteral(".btOKClick"));
        AfficherMessage(texte, mtWarning, mbOK);
    }
}
