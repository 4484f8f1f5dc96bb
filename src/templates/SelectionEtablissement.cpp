/*
 * Puts one read-only field, built from EtablissementCourant, in the selection panel and hides the
 * widgets that stood there.
 */
#include "SelectionEtablissement.h"

#include "CEdit.h"
#include "ExpandButton.h"
#include "ModeleVisu.h"
#include "UGlobals.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <initializer_list>

TCEdit* AfficherEtablissementSeul(TfrmModeleVisu& fenetre) {
    // Label and field are children of pnSelection, which frees them; the returned pointer is not
    // the caller's to delete.
    auto* libelle = new QLabel(QStringLiteral("Etablissement"), fenetre.pnSelection);
    libelle->setObjectName(QStringLiteral("stEtablissement"));
    libelle->move(8, 22);
    auto* etablissement = new TCEdit(fenetre.pnSelection);
    etablissement->setObjectName(QStringLiteral("edEtablissement"));
    etablissement->setCss(TCEdit::tpReadOnly);
    etablissement->setGeometry(96, 18, 400, 21);
    // EtablissementCourant must be set before the call; its text is copied once.
    etablissement->setText(EtablissementCourant->Id + QStringLiteral(" - ") +
                           EtablissementCourant->Patronyme);
    libelle->setBuddy(etablissement);
    // Nothing to select, sort or reach here.
    fenetre.cbSelection->setEnabled(false);
    // Hidden rather than deleted, so the window's pointers to them stay valid.
    for (QWidget* masque : std::initializer_list<QWidget*>{
             fenetre.cbSelection, fenetre.cbSearch, fenetre.cbTri, fenetre.edAtteindre,
             fenetre.stSelectionner, fenetre.stTrierPar, fenetre.stAtteindre})
        masque->hide();
    return etablissement;
}
