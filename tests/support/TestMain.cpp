#include "ProcessusEnfant.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

// A modal dialog that no test answers would hold the program until ctest kills it, with nothing said of
// why. After a minute such a dialog is reported with its texts and closed, so the run goes on and the
// test fails on the spot.
void GarderLesDialoguesOublies(QTimer& garde) {
    static QPointer<QWidget> dialogue;
    static int secondes = 0;
    garde.setInterval(1000);
    QObject::connect(&garde, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != dialogue) {
            dialogue = modal;
            secondes = 0;
            return;
        }
        if (!modal || ++secondes < 60)
            return;
        QStringList textes{modal->windowTitle()};
        for (const QLabel* etiquette : modal->findChildren<QLabel*>())
            textes << etiquette->text();
        ADD_FAILURE() << "a modal dialog was left open for a minute: "
                      << textes.join(QStringLiteral(" | ")).toStdString();
        if (auto* boite = qobject_cast<QDialog*>(modal))
            boite->reject();
        else
            modal->close();
    });
    garde.start();
}

} // namespace

// Every test program runs headless with a real QApplication, so that widgets, fonts and printing work.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (const std::optional<int> code = ProcessusEnfant::ExecuterSiDemande(argc, argv))
        return *code;
    QTimer garde;
    GarderLesDialoguesOublies(garde);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
