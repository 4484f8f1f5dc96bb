#pragma once

#include <QProcess>
#include <QStringList>

#include <memory>
#include <optional>

// Work of a test that must run in processes of its own (several users of the server at once, each
// with its own connections and its own exit): the test program starts itself again with
// "--processus-enfant NAME ARGUMENTS...", and that run calls the function registered under NAME instead
// of the tests. The child inherits the environment, so it reaches the same test server.
class ProcessusEnfant {
public:
    using Fonction = int (*)(const QStringList& arguments);

    // Registers `fonction` under `nom`; meant for a static object of the test's own file.
    ProcessusEnfant(const char* nom, Fonction fonction);

    // Starts the child that runs `nom` with these arguments; its output channels are merged.
    static std::unique_ptr<QProcess> Lancer(const QString& nom, const QStringList& arguments);

    // In main, once the application object exists: the exit code of the child's function when this run
    // is a child, nothing when it runs the tests.
    static std::optional<int> ExecuterSiDemande(int argc, char** argv);
};
