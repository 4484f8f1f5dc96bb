/*
 * Builds a form whose context menu holds the euro converter action borrowed from the main window,
 * and opens that menu where the context menu was requested.
 */
#include "ModeleDetail.h"

#include "FenetrePrincipale.h"

#include <QContextMenuEvent>
#include <QMenu>

TfrmModeleDetail::TfrmModeleDetail(QWidget* parent) : TCForm(parent), MnEuro(nullptr) {
    resize(755, 464);
    pmModeleDetail = new QMenu(this);
    pmModeleDetail->setObjectName(QStringLiteral("pmModeleDetail"));
    if (IFenetrePrincipale* principale = FenetrePrincipale())
        MnEuro = principale->ActionConvertisseur();
    if (MnEuro) {
        pmModeleDetail->addAction(MnEuro);
        addAction(MnEuro); // its shortcut works in the form too
    }
}

void TfrmModeleDetail::contextMenuEvent(QContextMenuEvent* event) {
    // Without a main window the menu has no action, so nothing pops up.
    if (pmModeleDetail->actions().isEmpty())
        return;
    pmModeleDetail->exec(event->globalPos());
}
