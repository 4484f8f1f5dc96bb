/*
 * Asks for the choices that the complete report needs and then prints it. The constructor builds
 * two groups of radio buttons and calls initialiser, which enables a group when its document is
 * selected and, for the fixed assets, when the module finds some. ActiverOk, run after the set-up
 * and on clicks, keeps OK disabled until the enabled groups have an answer. Valider turns the
 * checked buttons into a TChoixEdition and runs the report.
 */
#include "DetailEditComplete.h"

#include "CEdit.h"
#include "GestionMessages.h"
#include "UGlobals.h"
#include "UdmEdition.h"
#include "UdmEditionComplete.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int AideDetailEditComplete = 241;

// A button's id is its place in `items`, so checkedId() gives the chosen place, or -1 when none is
// checked. The button group comes back through `boutons` and belongs to `proprietaire`; the box
// has no parent until a layout takes it.
QGroupBox* Groupe(const QString& titre, const char* nom, QButtonGroup*& boutons, const QStringList& items,
                  QObject* proprietaire) {
    auto* groupe = new QGroupBox(titre);
    groupe->setObjectName(QString::fromLatin1(nom));
    boutons = new QButtonGroup(proprietaire);
    auto* disposition = new QVBoxLayout(groupe);
    for (int i = 0; i < items.size(); ++i) {
        auto* bouton = new QRadioButton(items.at(i));
        boutons->addButton(bouton, i);
        disposition->addWidget(bouton);
    }
    return groupe;
}

} // namespace

TfrmDetailEditComplete::TfrmDetailEditComplete(TdmEdition* edition, bool immobilisations, bool bordereau,
                                               QWidget* parent)
    : TfrmCModeleDetail(parent), m_edition(edition), m_immobilisations(immobilisations),
      m_bordereau(bordereau) {
    setHelpContext(this, AideDetailEditComplete);
    edEtablissement = new TCEdit;
    edEtablissement->setObjectName(QStringLiteral("edEtablissement"));
    edEtablissement->setCss(TCEdit::tpDisabled);
    edEtablissement->setFixedWidth(420);
    gbDestinataire = Groupe(
        QStringLiteral("Destinataire du Ordanel"), "gbDestinataire", rgDestinataire,
        {QStringLiteral("Autorités de contrôle"), QStringLiteral("Juge de Compte ou pôle d'apurement")},
        this);
    gbChoix = Groupe(QStringLiteral("Tableau des immobilisations"), "gbChoix", RgChoix,
                     {QStringLiteral("Vide"), QStringLiteral("Rempli")}, this);
    auto* disposition = new QVBoxLayout(PanelDetail);
    auto* etablissement = new QFormLayout;
    etablissement->addRow(QStringLiteral("Etablissement"), edEtablissement);
    disposition->addLayout(etablissement);
    disposition->addWidget(gbDestinataire);
    disposition->addWidget(gbChoix);
    // idClicked answers the user's clicks, not setChecked, which is why initialiser calls
    // ActiverOk itself.
    connect(rgDestinataire, &QButtonGroup::idClicked, this, [this] { ActiverOk(); });
    connect(RgChoix, &QButtonGroup::idClicked, this, [this] { ActiverOk(); });
    // Last, because it uses the fields and groups built above.
    initialiser();
}

void TfrmDetailEditComplete::initialiser() {
    try {
        edEtablissement->setText(EtablissementCourant->Id + QStringLiteral(" - ") +
                                 EtablissementCourant->Patronyme);
        gbDestinataire->setEnabled(m_bordereau);
        // The module is asked about fixed assets only when their table is part of the selection.
        m_avecImmobilisations = m_immobilisations && m_edition->ExisteImmobilisations();
        gbChoix->setEnabled(m_avecImmobilisations);
        // Without fixed assets the table can only be the empty one.
        if (m_immobilisations && !m_avecImmobilisations)
            RgChoix->button(0)->setChecked(true);
        ActiverOk();
    } catch (const std::exception& erreur) {
        GererErreur(erreur, -1, QStringLiteral("frmDetailEditComplete.initialiser"), -1);
    }
}

// A group that asks nothing counts as answered. With the schedule selected and no fixed assets,
// checkedId() goes from -1 to 0 or 1 on a click and OK is enabled.
void TfrmDetailEditComplete::ActiverOk() {
    const bool destinataire = !m_bordereau || rgDestinataire->checkedId() >= 0;
    const bool choix = !m_avecImmobilisations || RgChoix->checkedId() >= 0;
    btOk->setEnabled(destinataire && choix);
}

bool TfrmDetailEditComplete::Valider() {
    TChoixEdition choix;
    // With no recipient checked, checkedId() is -1 and becomes 0, the first recipient. An
    // exception from Executer is not caught here and goes to the caller.
    choix.Destinataire = std::max(0, rgDestinataire->checkedId());
    choix.ImmobilisationsRemplies = RgChoix->checkedId() == 1;
    TEditionComplete edition(*m_edition, choix);
    edition.Executer();
    return true;
}
