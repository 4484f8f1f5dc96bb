/*
 * Asks who the document is for and passes the answer to the module it was given. The choice
 * travels as the button's id in the group, which Valider hands to Initialiser.
 */
#include "DetailChoixDestBordereauGene.h"

#include "CurseurSablier.h"
#include "UdmBordereauGene.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int AideChoixDestBordereauGene = 52;

} // namespace

TfrmdetailChoixDestBordereauGene::TfrmdetailChoixDestBordereauGene(TdmBordereauGene* module, QWidget* parent)
    : TfrmCModeleDetail(parent), m_dm(module) {
    setHelpContext(this, AideChoixDestBordereauGene);
    auto* groupe = new QGroupBox(QStringLiteral("Destinataire du Ordanel"));
    groupe->setObjectName(QStringLiteral("gbDestinataire"));
    rbAutorites = new QRadioButton(QStringLiteral("Autorités de contrôle"));
    rbAutorites->setObjectName(QStringLiteral("rbAutorites"));
    rbJuge = new QRadioButton(QStringLiteral("Juge du Compte ou pôle d'apurement"));
    rbJuge->setObjectName(QStringLiteral("rbJuge"));
    rgDestinataire = new QButtonGroup(this);
    // These ids are the values that Initialiser receives: 0 for the first button, 1 for the
    // second.
    rgDestinataire->addButton(rbAutorites, 0);
    rgDestinataire->addButton(rbJuge, 1);
    // Checked from the start, so that checkedId() does not return -1, its value when no button is
    // checked.
    rbAutorites->setChecked(true);
    auto* boutons = new QVBoxLayout(groupe);
    boutons->addWidget(rbAutorites);
    boutons->addWidget(rbJuge);
    auto* disposition = new QVBoxLayout(PanelDetail);
    disposition->addWidget(groupe);
}

bool TfrmdetailChoixDestBordereauGene::Valider() {
    // A local object, so it lasts until Valider is left, even by an exception from Initialiser,
    // which is not caught here.
    TCurseurSablier sablier;
    m_dm->Initialiser(rgDestinataire->checkedId(), false);
    return true;
}
