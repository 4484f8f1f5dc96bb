/*
 * Lets a test program start itself again as a child process that runs one registered function
 * instead of the tests. Constructing an object fills a table of functions, the parent passes a
 * marker and a name on the command line, and the child looks that name up in its own table.
 */
#include "ProcessusEnfant.h"

#include <QCoreApplication>
#include <QHash>

namespace {

const char* const Option = "--processus-enfant";

// Built on first use, so static objects in other source files can register whatever the order in
// which they are initialised.
QHash<QString, ProcessusEnfant::Fonction>& fonctions() {
    static QHash<QString, ProcessusEnfant::Fonction> enregistrees;
    return enregistrees;
}

} // namespace

ProcessusEnfant::ProcessusEnfant(const char* nom, Fonction fonction) {
    fonctions().insert(QString::fromLatin1(nom), fonction);
}

std::unique_ptr<QProcess> ProcessusEnfant::Lancer(const QString& nom, const QStringList& arguments) {
    auto enfant = std::make_unique<QProcess>();
    enfant->setProcessChannelMode(QProcess::MergedChannels);
    enfant->start(QCoreApplication::applicationFilePath(),
                  QStringList{QString::fromLatin1(Option), nom} + arguments);
    return enfant;
}

std::optional<int> ProcessusEnfant::ExecuterSiDemande(int argc, char** argv) {
    if (argc < 3 || qstrcmp(argv[1], Option) != 0)
        return std::nullopt;
    const Fonction fonction = fonctions().value(QString::fromLocal8Bit(argv[2]));
    // A name absent from the table comes back from value() as a null pointer.
    if (!fonction) {
        qWarning("no child function named %s", argv[2]);
        return 2;
    }
    QStringList arguments;
    for (int i = 3; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return fonction(arguments);
}
