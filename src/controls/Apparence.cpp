#include "Apparence.h"

#include <QApplication>
#include <QWidget>

void AppliquerApparence(QWidget* controle, bool active, bool faceBouton) {
    controle->setEnabled(active);
    // Only the colours of the enabled states: the disabled ones stay the platform's.
    QPalette couleurs = controle->palette();
    const QColor fond = QApplication::palette().color(faceBouton ? QPalette::Button : QPalette::Base);
    couleurs.setColor(QPalette::Active, QPalette::Base, fond);
    couleurs.setColor(QPalette::Inactive, QPalette::Base, fond);
    couleurs.setColor(QPalette::Disabled, QPalette::Base,
                      QApplication::palette().color(QPalette::Disabled, QPalette::Base));
    controle->setPalette(couleurs);
    // A control not yet placed in a window is shown with it, not as a window of its own.
    if (controle->parentWidget())
        controle->setVisible(true);
}

void AppliquerFocusLectureSeule(QWidget* controle, bool lectureSeule) {
    controle->setFocusPolicy(lectureSeule ? Qt::ClickFocus : Qt::StrongFocus);
}
