#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The application object. Every event goes through `notify`, so an exception that a handler or a slot
// lets escape is caught there and handed to the installed handler (the main window's AppException)
// instead of crossing Qt's event loop.
class TApplicationOrdanel : public QApplication {
    Q_OBJECT
public:
    TApplicationOrdanel(int& argc, char** argv);

    bool notify(QObject* destinataire, QEvent* evenement) override;

    using TGestionnaireExceptions = std::function<void(QObject* emetteur, const std::exception& erreur)>;
    // The handler of the exceptions nobody caught; without one they are only written to the error output.
    static void InstallerGestionnaire(TGestionnaireExceptions gestionnaire);
    // Runs `appel` (the delivery of an event); an exception it lets escape goes to the handler, and the
    // event counts as not handled.
    static bool Proteger(const std::function<bool()>& appel, QObject* emetteur);
};
