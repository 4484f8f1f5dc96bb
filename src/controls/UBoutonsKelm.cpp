/*
 * Gives the application's standard dialog buttons their look and modal result, set once in each
 * constructor. Some take a predefined kind as it is; the others start from bkCustom and supply
 * their own caption, result, icon and icon side.
 */
#include "UBoutonsKelm.h"

namespace {

void Preparer(TBitBtn* bouton, TBitBtnKind kind) {
    bouton->setKind(kind);
    bouton->setToolTip(QString());
}

// The kind goes first, so that the caption, result and icon set afterwards are the ones that
// remain.
void Preparer(TBitBtn* bouton, const QString& caption, TModalResult resultat, const QIcon& glyphe,
              TButtonLayout layout) {
    Preparer(bouton, bkCustom);
    bouton->setText(caption);
    bouton->setModalResult(resultat);
    bouton->setIcon(glyphe);
    bouton->setGlyphLayout(layout);
}

} // namespace

TBoutonAide::TBoutonAide(QWidget* parent) : TBitBtn(parent) {
    Preparer(this, bkHelp);
}

TBoutonAnnuler::TBoutonAnnuler(QWidget* parent) : TBitBtn(parent) {
    Preparer(this, bkCancel);
}

TBoutonAppliquer::TBoutonAppliquer(QWidget* parent) : TBitBtn(parent) {
    Preparer(this, QStringLiteral("Appliquer"), mrNone, GlypheBouton(glAppliquer), blGlyphLeft);
}

// Shares the cancel kind with TBoutonAnnuler; only the caption differs, and it is set after the
// kind.
TBoutonFermer::TBoutonFermer(QWidget* parent) : TBitBtn(parent) {
    Preparer(this, bkCancel);
    setText(QStringLiteral("Fermer"));
}

TBoutonOK::TBoutonOK(QWidget* parent) : TBitBtn(parent) {
    Preparer(this, bkOK);
}

TBoutonPrecedent::TBoutonPrecedent(QWidget* parent) : TBitBtn(parent) {
    Preparer(this, QStringLiteral("Précédent"), mrNone, GlypheBouton(glPrecedent), blGlyphLeft);
}

TBoutonSuivant::TBoutonSuivant(QWidget* parent) : TBitBtn(parent) {
    Preparer(this, QStringLiteral("Suivant"), mrNone, GlypheBouton(glSuivant), blGlyphRight);
}

// Carries mrOk, unlike the previous and next buttons with mrNone, and has no icon.
TBoutonTerminer::TBoutonTerminer(QWidget* parent) : TBitBtn(parent) {
    Preparer(this, QStringLiteral("Terminer"), mrOk, QIcon(), blGlyphLeft);
}
