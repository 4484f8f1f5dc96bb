#include "PoliceRapport.h"

QFont TPolice::versQFont() const {
    QFont police(famille);
    police.setPointSizeF(taille);
    police.setBold(gras);
    police.setItalic(italique);
    police.setUnderline(souligne);
    // Report texts are laid out with exact metrics: no hinting that would change widths with resolution.
    police.setHintingPreference(QFont::PreferNoHinting);
    police.setKerning(false);
    return police;
}

QString TPolice::cle() const {
    return famille + u'|' + QString::number(taille) + u'|' + QChar(gras ? u'G' : u'-') +
           QChar(italique ? u'I' : u'-') + QChar(souligne ? u'S' : u'-');
}

TPolice Police(double taille, bool gras, bool italique) {
    TPolice police;
    police.taille = taille;
    police.gras = gras;
    police.italique = italique;
    return police;
}
