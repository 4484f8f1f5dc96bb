/*
 * Asks whether the document is to be printed empty or filled, and acts on the answer when the
 * dialog is validated. A click on either button records the choice in the module's Vide flag and
 * enables OK; Valider then reads that flag, not the buttons. The empty document is printed at
 * once, while the filled one goes through the entry screen, which works on the same module.
 */
#include "ChoixEditTableauImmo.h"

#include "BitBtn.h"
#include "SaisieTableauImmo.h"
#include "UdmAssistTableauImmo.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int AideChoixTableauImmo = 102;
const QString Localisation = QStringLiteral("TfrmChoixEditTableauImmo.Valider");

} // namespace

TfrmChoixEditTableauImmo::TfrmChoixEditTableauImmo(QWidget* parent)
    : TfrmCModeleDetail(parent), m_dm(new TdmAssistTableauImmo(this)) {
    setHelpContext(this, AideChoixTableauImmo);
    auto* disposition = new QVBoxLayout(PanelDetail);
    disposition->setContentsMargins(24, 20, 24, 20);
    auto* libelle = new QLabel(QStringLiteral("Vous pouvez éditer ce document vide ou rempli."), PanelDetail);
    libelle->setObjectName(QStringLiteral("LbChoix"));
    disposition->addWidget(libelle);
    RgChoix = new QGroupBox(PanelDetail);
    RgChoix->setObjectName(QStringLiteral("RgChoix"));
    auto* boutons = new QVBoxLayout(RgChoix);
    RbVide = new QRadioButton(QStringLiteral("Vide"), RgChoix);
    RbVide->setObjectName(QStringLiteral("RbVide"));
    RbRempli = new QRadioButton(QStringLiteral("Rempli"), RgChoix);
    RbRempli->setObjectName(QStringLiteral("RbRempli"));
    boutons->addWidget(RbVide);
    boutons->addWidget(RbRempli);
    auto* groupe = new QButtonGroup(RgChoix);
    groupe->addButton(RbVide, 0);
    groupe->addButton(RbRempli, 1);
    // idClicked comes from the user's clicks only: checking a button from code would neither
    // update Vide nor enable OK.
    connect(groupe, &QButtonGroup::idClicked, this, &TfrmChoixEditTableauImmo::RgChoixClick);
    disposition->addWidget(RgChoix);
    disposition->addStretch();
    // Called last because it reads the two radio buttons, which must exist by then.
    initialiser();
}

void TfrmChoixEditTableauImmo::initialiser() {
    // Nothing is chosen at opening: OK waits for a choice.
    btOk->setEnabled(RbVide->isChecked() || RbRempli->isChecked());
}

void TfrmChoixEditTableauImmo::RgChoixClick() {
    // The click handler ignores the button's id and reads the state, which the group has already
    // updated when the signal arrives.
    m_dm->Vide = !RbRempli->isChecked();
    btOk->setEnabled(true);
}

bool TfrmChoixEditTableauImmo::Valider() {
    try {
        if (m_dm->Vide)
            m_dm->Editer(Localisation);
        else
            OuvrirSaisieTableauImmo(m_dm,
                                    QStringLiteral("Saisie des éléments du tableau des immobilisations"));
    } catch (std::exception& erreur) {
        m_dm->SignalerEchec(erreur, Localisation);
    }
    // Also reached after a reported failure, so the caller gets true in both cases.
    return true;
}

void OuvrirChoixEditTableauImmo(const QString& suffixe) {
    // Whatever the user's level: the level governs the saving and the marking, not the choice.
    OuvrirDetail<TfrmChoixEditTableauImmo>(suffixe, fmStandard);
}
