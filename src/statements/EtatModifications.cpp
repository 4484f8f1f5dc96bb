/*
 * Offers the choice between two layouts of the statement of budget modifications and prints the
 * one chosen. OuvrirEtatModifications builds the dialog before it knows whether there is anything
 * to print, because the check goes through the module that the dialog owns; the dialog is shown
 * only when the check succeeds. The choice stays in the radio buttons until OK, which hands it to
 * the module and prints.
 */
#include "EtatModifications.h"

#include "UBoutonsKelm.h"
#include "UdmMain.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int AideEtatModifications = 25;

} // namespace

TfrmEtatModifications::TfrmEtatModifications(QWidget* parent)
    : TCForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_module(std::make_unique<TdmEtatModifications>()) {
    setObjectName(QStringLiteral("frmEtatModifications"));
    setWindowTitle(QStringLiteral("Etat des modifications apportées au budget"));
    setHelpContext(this, AideEtatModifications);

    rgEtat = new QGroupBox(QStringLiteral("Etat "), this);
    rgEtat->setObjectName(QStringLiteral("rgEtat"));
    rbParDBM = new QRadioButton(QStringLiteral("par DBM"), rgEtat);
    rbParDBM->setObjectName(QStringLiteral("rbParDBM"));
    // The two buttons share a parent and so exclude each other: with one checked from the start,
    // reading rbParType alone settles the layout.
    rbParDBM->setChecked(true);
    rbParType = new QRadioButton(QStringLiteral("par DBM et type d'opération"), rgEtat);
    rbParType->setObjectName(QStringLiteral("rbParType"));
    auto* choix = new QVBoxLayout(rgEtat);
    choix->addWidget(rbParDBM);
    choix->addWidget(rbParType);

    btnOK = new TBoutonOK(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnnuler = new TBoutonAnnuler(this);
    btnAnnuler->setObjectName(QStringLiteral("btnAnnuler"));
    btnAide = new TBoutonAide(this);
    btnAide->setObjectName(QStringLiteral("btnAide"));
    connect(btnOK, &TBitBtn::OnClick, this, &TfrmEtatModifications::btnOKClick);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btnOK);
    boutons->addWidget(btnAnnuler);
    boutons->addWidget(btnAide);
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(rgEtat);
    disposition->addLayout(boutons);
    setFixedWidth(355);
}

TfrmEtatModifications::~TfrmEtatModifications() = default;

bool TfrmEtatModifications::ExisteModifications() {
    return m_module->ExisteModifications();
}

void TfrmEtatModifications::btnOKClick() {
    try {
        // Set before Imprimer, so that the statement follows the button checked at this moment.
        m_module->ParTypeOperation = rbParType->isChecked();
        m_module->Imprimer();
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmEtatModifications.btnOKClick"), -1);
        // After a failure the caller gets mrCancel, not the result of a printed statement.
        setModalResult(mrCancel);
    }
}

int OuvrirEtatModifications() {
    TfrmEtatModifications dialogue;
    try {
        if (!dialogue.ExisteModifications()) {
            AfficherMessage(QStringLiteral("Vous n'avez pas de modifications à éditer."), mtInformation,
                            mbOK);
            // The same -1 answers for nothing to print and for a failed check; the user has been
            // told which in both cases.
            return -1;
        }
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmEtatModifications.ExisteModifications"), -1);
        return -1;
    }
    return dialogue.exec();
}
