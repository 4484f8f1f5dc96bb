#pragma once

#include "MessageKelm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Runs a modal dialog as the user would: `ouvrir` shows it, `saisie` types and clicks while it is shown;
// a dialog still open afterwards is cancelled. The dialog's result.
template <class TDialogue>
TModalResult Dialoguer(const std::function<TModalResult()>& ouvrir,
                       const std::function<void(TDialogue&)>& saisie) {
    bool vu = false;
    QTimer::singleShot(0, [&] {
        auto* dialogue = qobject_cast<TDialogue*>(QApplication::activeModalWidget());
        if (!dialogue)
            return;
        vu = true;
        saisie(*dialogue);
        if (dialogue->isVisible())
            dialogue->reject();
    });
    const TModalResult resultat = ouvrir();
    EXPECT_TRUE(vu) << "the dialog was not shown";
    return resultat;
}
