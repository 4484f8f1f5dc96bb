/*
 * Keeps exceptions from crossing Qt's event loop. Each delivery runs inside Proteger, which passes
 * what escapes to Transmettre, and that calls the installed handler or falls back to stderr.
 */
#include "ApplicationOrdanel.h"

#include "Exceptions.h"

#include <cstdio>

namespace {

TApplicationOrdanel::TGestionnaireExceptions& gestionnaire() {
    static TApplicationOrdanel::TGestionnaireExceptions installe;
    return installe;
}

// When the handler itself throws a standard exception, both messages are written, its own first
// and then the original, so the first cause is not lost.
void Transmettre(QObject* emetteur, const std::exception& erreur) {
    try {
        if (gestionnaire()) {
            gestionnaire()(emetteur, erreur);
            return;
        }
    } catch (const std::exception& autre) {
        // The handler failed in its turn: its failure must not cross the event loop either.
        std::fprintf(stderr, "ordanel: %s\n", autre.what());
    }
    std::fprintf(stderr, "ordanel: %s\n", erreur.what());
}

} // namespace

TApplicationOrdanel::TApplicationOrdanel(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplicationOrdanel::notify(QObject* destinataire, QEvent* evenement) {
    return Proteger([&] { return QApplication::notify(destinataire, evenement); }, destinataire);
}

void TApplicationOrdanel::InstallerGestionnaire(TGestionnaireExceptions nouveau) {
    gestionnaire() = std::move(nouveau);
}

bool TApplicationOrdanel::Proteger(const std::function<bool()>& appel, QObject* emetteur) {
    try {
        return appel();
    } catch (const std::exception& erreur) {
        Transmettre(emetteur, erreur);
    } catch (...) {
        // Something thrown that is not a std::exception is wrapped in one, as the handler accepts
        // no other type.
        Transmettre(emetteur, Exception(QStringLiteral("Erreur d'origine inconnue")));
    }
    return false;
}
