#include "ApplicationOrdanel.h"
#include "FichIni.h"
#include "InstanceController.h"
#include "Intro.h"
#include "MainForm.h"
#include "UdmMain.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <memory>

int main(int argc, char** argv) {
    // One copy per user session: a second one ends at once, without a window or a message.
    TInstanceController controleur(QStringLiteral("Murel"));
    if (!controleur.PeutDemarrer())
        return 0;

    TApplicationOrdanel application(argc, argv);
    // Also the name the message boxes show; not set as the display name, which the desktop would append
    // to every window's caption.
    QApplication::setApplicationName(TitreApplication());
    QApplication::setWindowIcon(IconeApplication());
    // The standard dialogs (files, printing) speak French like the rest of the application.
    QTranslator traductionQt;
    if (traductionQt.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traductionQt);

    frmIntro = new TfrmIntro;
    frmIntro->show();
    frmIntro->repaint();
    QApplication::processEvents();

    int resultat = 0;
    {
        auto central = std::make_unique<TdmMain>();
        central->SetDemandeFichierIni(OuvrirFichIni);
        TMainForm fenetre;
        try {
            central->dmMainCreate();
            fenetre.FormCreate();
        } catch (const std::exception& erreur) {
            // The main window is still shown: the user reads the message and quits.
            fenetre.AppException(nullptr, erreur);
        }
        if (!TFinApplication::Demandee()) {
            // The screen's size first: without a window manager the maximised state alone changes nothing.
            if (const QScreen* ecran = fenetre.screen())
                fenetre.setGeometry(ecran->availableGeometry());
            fenetre.showMaximized();
            resultat = QApplication::exec();
        }
        // The main window goes first, then the central module with its exit purges.
        delete frmIntro;
        frmIntro = nullptr;
    }
    ViderRepertoireTravail();
    return resultat;
}
