/*
 * Writes log lines through an optional file journal, whose presence, not m_active, decides whether
 * a line is written. SetActive leads to Ouvrir or Fermer, which create and drop the journal, and
 * SetFileName replaces it while the client is active. The five AddMsg methods differ by level word
 * alone and meet in Ajouter, which masks the registered secrets and swallows failures.
 */
#include "ServerLog.h"

#include "MessageKelm.h"

#include <QDateTime>

const QString TServerLog::NiveauUtilisateur = QStringLiteral("UTILISATEUR");
const QString TServerLog::NiveauInformation = QStringLiteral("INFORMATION");
const QString TServerLog::NiveauErreur = QStringLiteral("ERREUR");
const QString TServerLog::NiveauSysteme = QStringLiteral("SYSTEME");
const QString TServerLog::NiveauAvertissement = QStringLiteral("AVERTISSEMENT");

namespace {

// The application's plain box (its title, OK, no icon): the message dialog's custom type.
void Signaler(const QString& texte) {
    AfficherMessage(texte, mtCustom, mbOK);
}

} // namespace

TServerLog::TServerLog(QObject* parent) : QObject(parent) {}

TServerLog::~TServerLog() {
    if (m_active)
        Fermer();
}

void TServerLog::SetActive(bool active) {
    if (active == m_active)
        return;
    // Set before Ouvrir runs, which puts it back to false when the file cannot be prepared;
    // Active() may thus still be false after SetActive(true).
    m_active = active;
    if (active)
        Ouvrir();
    else
        Fermer();
}

void TServerLog::Ouvrir() {
    if (m_journal)
        return;
    TJournalFichier journal(FichierJournal());
    if (!journal.Preparer()) {
        m_active = false;
        Signaler(QStringLiteral("Impossible d'établir la connexion avec l'objet %1.").arg(journal.Chemin()));
        return;
    }
    // Stored only once Preparer has succeeded, so a failed opening leaves no journal and later
    // lines are dropped.
    m_journal = journal;
    m_active = true;
}

void TServerLog::Fermer() {
    if (!m_journal)
        return;
    m_active = false;
    m_journal.reset();
}

void TServerLog::SetFileName(const QString& fileName) {
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    // While the client is off the name is just remembered; the next Ouvrir uses it.
    if (!m_active)
        return;
    // Going back to the default file neither prepares it here nor shows a message, unlike a named
    // file.
    if (fileName.isEmpty())
        m_journal = TJournalFichier(FichierJournal());
    else
        OuvrirFichier();
}

QString TServerLog::FichierJournal() const {
    return m_fileName.isEmpty() ? TJournalFichier::CheminParDefaut() : m_fileName;
}

void TServerLog::OuvrirFichier() {
    if (!m_journal)
        return;
    m_journal = TJournalFichier(FichierJournal());
    if (!m_journal->Preparer())
        Signaler(QStringLiteral("Impossible de modifier FileName"));
}

void TServerLog::AjouterSecret(const QString& secret) {
    // An empty secret must stay out of the list: replacing an empty text would insert the mask
    // between all the characters of a line.
    if (!secret.isEmpty() && !m_secrets.contains(secret))
        m_secrets << secret;
}

void TServerLog::AddMsgUser(const QString& message, const QString& detail) noexcept {
    Ajouter(NiveauUtilisateur, message, detail);
}

void TServerLog::AddMsgInfo(const QString& message, const QString& detail) noexcept {
    Ajouter(NiveauInformation, message, detail);
}

void TServerLog::AddMsgError(const QString& message, const QString& detail) noexcept {
    Ajouter(NiveauErreur, message, detail);
}

void TServerLog::AddMsgSystem(const QString& message, const QString& detail) noexcept {
    Ajouter(NiveauSysteme, message, detail);
}

void TServerLog::AddMsgWarning(const QString& message, const QString& detail) noexcept {
    Ajouter(NiveauAvertissement, message, detail);
}

void TServerLog::Ajouter(const QString& niveau, const QString& message, const QString& detail) noexcept {
    if (!m_journal)
        return;
    try {
        // The arguments are built inside the try, so a failure while masking is swallowed as well.
        // The message is cut down to its sentence first and masked afterwards.
        m_journal->Ecrire(LigneJournal{QDateTime::currentDateTime(), niveau, Masquer(User), Masquer(detail),
                                       Masquer(NettoyerErreurServeur(message))});
    } catch (...) {
        // A log line is never worth failing the operation that logs it.
    }
}

QString TServerLog::Masquer(QString texte) const {
    for (const QString& secret : m_secrets)
        texte.replace(secret, QStringLiteral("********"));
    return texte;
}
