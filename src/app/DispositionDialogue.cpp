/*
 * Lays out dialog buttons in list order, pushed right by a stretch.
 */
#include "DispositionDialogue.h"

QHBoxLayout* LigneBoutons(std::initializer_list<QWidget*> boutons) {
    auto* ligne = new QHBoxLayout;
    ligne->addStretch();
    for (QWidget* bouton : boutons)
        ligne->addWidget(bouton);
    return ligne;
}
