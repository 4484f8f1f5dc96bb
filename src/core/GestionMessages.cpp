/*
 * Shows numbered messages to the user, writes them to the log, and handles caught exceptions by
 * doing both. The kind of a table entry decides its path: dialogueDuGenre gives the dialog for
 * kinds that are shown, operationDuGenre the log method for kinds that are logged. GererErreur
 * joins the two: signaler shows the failure and returns the final text, which GetLog then records.
 * The log is optional, so ServerLogGlobal is tested before each use.
 */
#include "GestionMessages.h"

#include "CodeMessages.h"
#include "EchecConnexion.h"
#include "Exceptions.h"
#include "ModeleModule.h"
#include "ServerLog.h"
#include "UGlobals.h"

#include <optional>
#include <typeinfo>

namespace {

const QString Prefixe = QStringLiteral("VZAL : ");
const QString EmplacementGetMessage = QStringLiteral("TdmMain.GetMessage");

struct Dialogue {
    TMsgDlgType type;
    TMsgDlgButtons boutons;
};

// An empty result means that the kind is not for display, and GetMessage then shows nothing.
std::optional<Dialogue> dialogueDuGenre(const QString& genre) {
    if (genre == u"ERBD" || genre == u"ERSY")
        return Dialogue{mtError, mbOK};
    if (genre == u"INFO")
        return Dialogue{mtInformation, mbOK};
    if (genre == u"AVER")
        return Dialogue{mtWarning, mbOK};
    if (genre == u"CONF")
        return Dialogue{mtInformation, mbYes | mbNo};
    return std::nullopt;
}

using OperationJournal = void (TServerLog::*)(const QString&, const QString&) noexcept;

// Returns a pointer to a TServerLog method, or nullptr for a kind that is not a log kind; GetLog
// then falls back on an error line.
OperationJournal operationDuGenre(const QString& genre) {
    if (genre == u"LINF")
        return &TServerLog::AddMsgInfo;
    if (genre == u"LERR")
        return &TServerLog::AddMsgError;
    if (genre == u"LWAR")
        return &TServerLog::AddMsgWarning;
    if (genre == u"LSYS")
        return &TServerLog::AddMsgSystem;
    if (genre == u"LUSE")
        return &TServerLog::AddMsgUser;
    return nullptr;
}

QString messageSansTexte(int numero) {
    return QStringLiteral("Message n° %1").arg(numero);
}

// The entry's own text, when the table has one.
std::optional<QString> texteConnu(int numero) {
    // A missing entry and an entry with an empty text look the same to the caller; GetTexteMessage
    // has to test for the entry itself to tell them apart.
    const TEntreeMessage* entree = TableMessages().Entree(numero);
    if (!entree || entree->Texte.isEmpty())
        return std::nullopt;
    return entree->Texte;
}

QString texteErreur(const std::exception& erreur) {
    if (const auto* exception = dynamic_cast<const Exception*>(&erreur))
        return exception->Message();
    return QString::fromUtf8(erreur.what());
}

// The entries shown in place of the server's text for the database errors a user can meet in normal work.
int entreeErreurServeur(const EMyError& erreur) {
    // Tested first: the codes 1205 and 1213 share one entry and do not reach the switch.
    if (erreur.ModificationEnCours())
        return 872;
    switch (erreur.ErrorCode()) {
    case 1062:
        return 870;
    case 1451:
        return 871;
    default:
        // Not an entry number: entries start at 1, so texteErreurServeur can test the result as a
        // condition.
        return 0;
    }
}

// Where the session's main connection goes, for the reason of a connection lost.
TCibleConnexion cibleConnexionPrincipale() {
    const QSqlDatabase connexion = TdmModeleModule::ConnexionPrincipale();
    // Filled in the order of the struct's fields. The socket stays empty here because the
    // connection only holds it inside its options.
    TCibleConnexion cible{
        connexion.hostName(), connexion.port(), {}, connexion.databaseName(), connexion.userName()};
    const QString socket = QStringLiteral("UNIX_SOCKET=");
    // Options are separated by semicolons: "A=1;UNIX_SOCKET=/tmp/x" gives "/tmp/x". Without that
    // option the socket stays empty, and the reason names the host and port.
    for (const QString& option : connexion.connectOptions().split(u';'))
        if (option.startsWith(socket))
            cible.socket = option.mid(socket.size());
    return cible;
}

// The text shown in place of the server's for the database errors a user can meet in normal work: a
// numbered entry, or for a connection lost (the server no longer answers) the connection error of the
// start-up with its reason. Empty for the other errors.
QString texteErreurServeur(const EMyError& erreur) {
    if (const int entree = entreeErreurServeur(erreur))
        return GetTexteMessage(entree);
    if (erreur.ConnexionPerdue())
        return QStringLiteral("Connexion à la BD impossible : ") +
               RaisonEchecConnexion(erreur, cibleConnexionPrincipale());
    return {};
}

// Shows the failure and returns the error's text as the handler leaves it.
QString signaler(const std::exception& erreur, int message) {
    // A message of -1 means that no entry was chosen, so the error's own text is shown.
    QString texte = texteErreur(erreur);
    // typeid compares the exact class, which makes the static_cast below valid; a class derived
    // from EMyError would take the other branch.
    if (typeid(erreur) == typeid(EMyError)) {
        if (message == -1) {
            // Only without a chosen entry is the server's text replaced by wording for the user;
            // an empty replacement keeps it.
            const QString remplacement = texteErreurServeur(static_cast<const EMyError&>(erreur));
            if (!remplacement.isEmpty())
                texte = remplacement;
            AfficherMessage(texte, mtWarning, mbOK);
        } else {
            // An entry without a known text would put its number where the server's explanation was.
            texte = texteConnu(message).value_or(texte);
            GetMessage(message);
        }
    } else if (message == -1) {
        AfficherMessage(texte, mtWarning, mbOK);
    } else {
        // The user sees the entry, while the returned text stays the exception's own, so the log
        // keeps the real cause.
        GetMessage(message);
    }
    return texte;
}

} // namespace

// Returns mrNone without a dialog for an unknown number, which is logged as an error, and for a
// kind that is not shown. A caller asking a question must therefore not take mrNone for a yes or a
// no.
TModalResult GetMessage(int numero) {
    try {
        const TEntreeMessage* entree = TableMessages().Entree(numero);
        if (!entree) {
            if (ServerLogGlobal)
                ServerLogGlobal->AddMsgError(
                    Prefixe + QStringLiteral("Message n° %1 absent de la table des messages").arg(numero),
                    EmplacementGetMessage);
            return mrNone;
        }
        const std::optional<Dialogue> dialogue = dialogueDuGenre(entree->Genre);
        if (!dialogue)
            return mrNone;
        // A missing text is only a warning: the dialog still opens, with the entry's number in its
        // place.
        if (entree->Texte.isEmpty() && ServerLogGlobal)
            ServerLogGlobal->AddMsgWarning(Prefixe +
                                               QStringLiteral("Texte du message n° %1 inconnu").arg(numero),
                                           EmplacementGetMessage);
        return AfficherMessage(texteConnu(numero).value_or(messageSansTexte(numero)), dialogue->type,
                               dialogue->boutons);
    } catch (const std::exception& erreur) {
        if (ServerLogGlobal)
            ServerLogGlobal->AddMsgError(Prefixe + QStringLiteral("Erreur à la lecture du message "),
                                         texteErreur(erreur) + u' ' + EmplacementGetMessage);
        // Logged here, then rethrown unchanged for the caller to deal with.
        throw;
    }
}

// An unknown number gives the text "-1", not an empty one; a known entry without text gives its
// number.
QString GetTexteMessage(int numero) {
    if (!TableMessages().Entree(numero))
        return QStringLiteral("-1");
    return texteConnu(numero).value_or(messageSansTexte(numero));
}

void GetLog(int numero, const QString& detail, const QString& emplacement) {
    if (!ServerLogGlobal)
        return;
    const TEntreeMessage* entree = TableMessages().Entree(numero);
    // An LWAR entry goes to AddMsgWarning as prefix, entry text, " : " and detail. An unknown
    // number or a kind that is not logged still leaves a trace: the detail alone, as an error.
    const OperationJournal operation = entree ? operationDuGenre(entree->Genre) : nullptr;
    if (operation)
        (ServerLogGlobal->*operation)(Prefixe + GetTexteMessage(numero) + QStringLiteral(" : ") + detail,
                                      emplacement);
    else
        ServerLogGlobal->AddMsgError(Prefixe + detail, emplacement);
}

// Takes the exception by non-const reference to store the final text in it, so that an outer
// handler finds the wording used here and not the server's. An exception outside the application's
// hierarchy has no message to replace, and only the log gets the text.
void GererErreur(std::exception& erreur, int message, const QString& emplacement, int log) {
    const QString texte = signaler(erreur, message);
    if (auto* exception = dynamic_cast<Exception*>(&erreur))
        exception->SetMessage(texte);
    GetLog(log, texte, emplacement);
}

// For an exception caught as const: shows and logs in the same way, but leaves the exception's
// message as it was.
void GererErreur(const std::exception& erreur, int message, const QString& emplacement, int log) {
    GetLog(log, signaler(erreur, message), emplacement);
}
