/*
 * Lets the user choose the establishment the session works on. OuvrirSelectEtab runs the query,
 * hands it to the combo, preselects the current establishment and shows the dialog. The OK button
 * follows the selection through cbListeEtabChange. On OK, btOKClick first checks that the
 * establishment is free and then loads it into the shared EtablissementCourant; a refusal or an
 * error leaves the dialog open.
 */
#include "SelectEtab.h"

#include "BitBtn.h"
#include "CComboBox.h"
#include "DispositionDialogue.h"
#include "ServerLog.h"
#include "TypeDefs.h"
#include "UBoutonsKelm.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

TfrmSelectEtab::TfrmSelectEtab(QWidget* parent)
    : TCForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmSelectEtab"));
    setWindowTitle(QStringLiteral("Sélection d'un établissement"));
    setHelpContext(this, 2);

    auto* groupe = new QGroupBox(QStringLiteral("Liste des établissements disponibles"), this);
    auto* image = new QLabel(groupe);
    image->setPixmap(style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(32, 32));
    cbListeEtab = new TCComboBox(groupe);
    cbListeEtab->setObjectName(QStringLiteral("cbListeEtab"));
    cbListeEtab->setEditable(false);
    cbListeEtab->setAutoSelectItem(true);
    cbListeEtab->setCss(TCComboBox::tpEnabled);
    // The query given to setListSource must supply these columns; the identifier serves both as
    // the key and as the number shown.
    cbListeEtab->setListID(QStringLiteral("ETABLISSEMENT_ID"));
    cbListeEtab->setListNumero(QStringLiteral("ETABLISSEMENT_ID"));
    cbListeEtab->setListField(QStringLiteral("PATRONYME"));
    cbListeEtab->setMinimumWidth(380);
    auto* ligne = new QHBoxLayout(groupe);
    ligne->addWidget(image);
    ligne->addWidget(cbListeEtab, 1);

    btOK = new TBoutonOK(this);
    btOK->setEnabled(false);
    btCancel = new TBoutonAnnuler(this);
    btHelp = new TBoutonAide(this);
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(groupe);
    disposition->addLayout(LigneBoutons({btOK, btCancel, btHelp}));
    setFixedSize(sizeHint());

    // Both signals lead to the same slot, which just recomputes the button's state, so running
    // twice for one change does no harm.
    connect(cbListeEtab, &TCComboBox::OnChange, this, &TfrmSelectEtab::cbListeEtabChange);
    connect(cbListeEtab, &QComboBox::currentIndexChanged, this, &TfrmSelectEtab::cbListeEtabChange);
    connect(btOK, &TBitBtn::OnClick, this, &TfrmSelectEtab::btOKClick);
}

void TfrmSelectEtab::cbListeEtabChange() {
    btOK->setEnabled(cbListeEtab->currentIndex() >= 0);
}

// The button has already stored its modal result on the form when this runs. Setting mrNone
// withdraws it, which keeps the dialog open for another choice.
void TfrmSelectEtab::btOKClick() {
    const QString etablissement = cbListeEtab->GetIDSelection();
    try {
        // The session establishment is left out: this run's own counter does not make its group busy.
        if (dmMain->EtablissementOccupe(etablissement, true)) {
            AfficherMessage(QStringLiteral("Impossible de lancer le Ordanel de cet établissement. D'autres "
                                           "utilisateurs travaillent sur l'établissement. "),
                            mtWarning, mbOK);
            setModalResult(mrNone);
            return;
        }
        EtablissementCourant->Charger(etablissement);
        // Logged after the loading, so a selection that was refused or failed leaves no such
        // entry.
        dmMain->ServerLog.AddMsgInfo(QStringLiteral("TAVO : sélection de l'établissement \"") +
                                         etablissement + QLatin1Char('"'),
                                     cbListeEtab->currentText());
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmSelectEtab.btOKClick"), -1);
        setModalResult(mrNone);
    }
}

// The order matters: the query needs its connection before it runs, and its rows before it becomes
// the source of the list.
TModalResult OuvrirSelectEtab() {
    TfrmSelectEtab dialogue;
    dmMain->AttacherConnexion(dialogue.qrSelectEtab);
    dmMain->SelectRegie(dialogue.qrSelectEtab);
    dialogue.cbListeEtab->setListSource(&dialogue.qrSelectEtab);
    int selection = 0;
    // There may be no session establishment yet; the first entry is then proposed. The text
    // searched has to match the "identifier - name" form of the entries, and a negative search
    // result is raised to 0.
    if (EtablissementCourant && !EtablissementCourant->Id.isEmpty())
        selection =
            qMax(0, dialogue.cbListeEtab->ChercherItem(EtablissementCourant->Id + QStringLiteral(" - ") +
                                                       EtablissementCourant->Patronyme));
    dialogue.cbListeEtab->setCurrentIndex(dialogue.cbListeEtab->count() > 0 ? selection : -1);
    // Called directly because setCurrentIndex emits nothing when the index does not change, for
    // instance if the list already stood on entry 0. With an empty list the index is -1 and OK
    // stays disabled.
    dialogue.cbListeEtabChange();
    return dialogue.exec();
}
