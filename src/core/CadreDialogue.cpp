#include "CadreDialogue.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {

// Qt's X11 platform reads the window's types from this property of its window when the window is created
// and whenever its flags change; 0x8 is a tool bar, followed by the dialog type Qt gives anyway.
const char* const TypesFenetreX11 = "_q_xcb_wm_window_type";
constexpr int BarreOutils = 0x8;

} // namespace

void DemanderCadreFixe(QWidget* dialogue) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        dialogue->minimumSize() != dialogue->maximumSize() || dialogue->isVisible())
        return;
    dialogue->winId(); // the native window, not shown yet
    QWindow* fenetre = dialogue->windowHandle();
    if (!fenetre || fenetre->property(TypesFenetreX11).toInt() == BarreOutils)
        return;
    fenetre->setProperty(TypesFenetreX11, BarreOutils);
    // Flags set anew (a flag without effect on the frame goes and comes back) make the platform read it.
    const Qt::WindowFlags drapeaux = fenetre->flags();
    fenetre->setFlags(drapeaux ^ Qt::BypassGraphicsProxyWidget);
    fenetre->setFlags(drapeaux);
}
