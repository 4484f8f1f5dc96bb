/*
 * Answers questions about a page: its paper size as it lies, its Qt layout, and the items or texts
 * it holds. Lookups scan the items in placing order, and those that return pointers point into the
 * page's own vector, so they hold only while that vector is unchanged.
 */
#include "PageRapport.h"

#include <QSizeF>

#include <algorithm>

namespace {

// QPageSize describes A4 upright, 210 x 297 mm; the callers swap the sides for landscape, which
// gives a width of 297000.
Longueur cote(const QPageSize& taille, bool largeur) {
    const QSizeF millimetres = taille.size(QPageSize::Millimeter);
    return mm(largeur ? millimetres.width() : millimetres.height());
}

} // namespace

Longueur TFormatPage::largeurPapier() const {
    const QPageSize taille(papier);
    return orientation == QPageLayout::Landscape ? cote(taille, false) : cote(taille, true);
}

Longueur TFormatPage::hauteurPapier() const {
    const QPageSize taille(papier);
    return orientation == QPageLayout::Landscape ? cote(taille, true) : cote(taille, false);
}

QPageLayout TFormatPage::versQPageLayout() const {
    return QPageLayout(QPageSize(papier), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QList<const TItemPlace*> TPageRapport::itemsNommes(const QString& nom) const {
    QList<const TItemPlace*> trouves;
    for (const TItemPlace& item : items) {
        if (item.nom == nom)
            trouves.append(&item);
    }
    return trouves;
}

const TItemPlace* TPageRapport::premierItem(const QString& nom) const {
    for (const TItemPlace& item : items) {
        if (item.nom == nom)
            return &item;
    }
    return nullptr;
}

QStringList TPageRapport::textes() const {
    QList<const TItemPlace*> textes;
    for (const TItemPlace& item : items) {
        if (item.type == TItemPlace::Type::Texte && !item.texte.isEmpty())
            textes.append(&item);
    }
    // Positions are compared exactly: a text at y 10000 comes before one at 10001 even if it lies
    // further right. Texts at the same place keep their placing order.
    std::stable_sort(textes.begin(), textes.end(), [](const TItemPlace* a, const TItemPlace* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    QStringList resultat;
    resultat.reserve(textes.size());
    for (const TItemPlace* item : textes)
        resultat.append(item->texte);
    return resultat;
}

// Matches the whole text of one item, case included, not a part of it.
bool TPageRapport::contientTexte(const QString& texte) const {
    return std::any_of(items.cbegin(), items.cend(), [&texte](const TItemPlace& item) {
        return item.type == TItemPlace::Type::Texte && item.texte == texte;
    });
}
