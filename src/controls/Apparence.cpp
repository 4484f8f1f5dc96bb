#include "Apparence.h"

#include <QApplication>
#include <QWidget>

void AppliquerApparence(QWidget* controle, bool active, bool faceBouton) {
    controle->setEnabled(active);
    QPalette couleurs = controle->palette();
    couleurs.setColor(QPalette::Base,
                      QApplication::palette().color(faceBouton ? QPalette::Button : QPalette::Base));
    controle->setPalette(couleurs);
    // A control not yet placed in a window is shown with it, not as a window of its own.
    if (controle->parentWidget())
        controle->setVisible(true);
}
