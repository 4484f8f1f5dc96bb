/*
 * Edits the number of attachments of the row that is current in the list window. The constructor
 * builds the fields and fills them from that window's module; Valider saves through modifier and
 * returns false if this throws. The list window is kept as a plain pointer and must outlive the
 * dialog.
 */
#include "DetailBordereauGene.h"

#include "CEdit.h"
#include "GestionMessages.h"
#include "UdmBordereauGene.h"
#include "VisuBordereauGene.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QSpinBox>

namespace {

constexpr int AideDetailBordereauGene = 51;
constexpr int LogValidation = 486; // "Une erreur est survenue lors de la validation des données."

} // namespace

TfrmDetailBordereauGene::TfrmDetailBordereauGene(TfrmVisuBordereauGene* visu, QWidget* parent)
    : TfrmCModeleDetail(parent), m_visu(visu) {
    setHelpContext(this, AideDetailBordereauGene);
    EdDocument = new TCEdit;
    EdDocument->setObjectName(QStringLiteral("EdDocument"));
    EdDocument->setCss(TCEdit::tpReadOnly);
    EdDocument->setFixedWidth(480);
    SpNbPJ = new QSpinBox;
    SpNbPJ->setObjectName(QStringLiteral("SpNbPJ"));
    SpNbPJ->setRange(0, 999);
    SpNbPJ->setFixedWidth(70);
    auto* disposition = new QFormLayout(PanelDetail);
    disposition->addRow(QStringLiteral("Document"), EdDocument);
    disposition->addRow(QStringLiteral("Nombre de pièces jointes"), SpNbPJ);
    // Enter in the count acts as OK.
    connect(SpNbPJ, &QAbstractSpinBox::editingFinished, this, [this] {
        // editingFinished is also emitted when the field loses the focus; the hasFocus test leaves
        // that case out.
        if (SpNbPJ->hasFocus() && isVisible() && btOk->isVisible() && btOk->isEnabled())
            btOk->setDefault(true);
    });
    // Fills the widgets created above, so it has to come after them.
    initialiser();
}

void TfrmDetailBordereauGene::initialiser() {
    try {
        const TListeBordereau* liste = m_visu->Module()->Grille();
        const int ligne = m_visu->dsGrilleVisu->Courant();
        EdDocument->setText(liste->index(ligne, TListeBordereau::ColLibelle).data().toString().trimmed());
        // A value that is not a number reads as 0, and the spin box holds the rest to its range:
        // 1200 would show as 999.
        SpNbPJ->setValue(liste->index(ligne, TListeBordereau::ColNbPJ).data().toInt());
    } catch (const std::exception& erreur) {
        GererErreur(erreur, -1, QStringLiteral("TfrmDetailBordereauGene.initialiser"), -1);
    }
}

bool TfrmDetailBordereauGene::Valider() {
    try {
        // modifier catches nothing itself: its exceptions arrive here and decide the result.
        modifier();
        return true;
    } catch (const std::exception& erreur) {
        // The count typed stays on screen: the user may save it again.
        GererErreur(erreur, -1, QStringLiteral("TfrmDetailBordereauGene.modifier"), LogValidation);
        return false;
    }
}

void TfrmDetailBordereauGene::modifier() {
    // The identifier is read at saving time, not at opening: the list's current row must still be
    // the one whose count was loaded.
    m_visu->Module()->MajNbPJ(m_visu->GetIdCourant(), SpNbPJ->value());
}
