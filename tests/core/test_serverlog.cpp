/*
 * Checks the application's log from the client that writes it to the lines read back from disk.
 * Each fixture test gets a temporary folder and an inactive TServerLog with a file name and a
 * user; SetActive opens the period during which messages reach the file. TJournalFichier then
 * reads the file again as LigneJournal records, while some tests look at the raw bytes to check
 * what parsing would hide. Message boxes are recorded, because a file that cannot be used must be
 * reported without stopping the caller. The last tests cover the default location, the text form
 * of a line and the recorder used by other suites.
 */
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "JournalFichier.h"
#include "ServerLog.h"
#include "UGlobals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

namespace {

class ClientJournal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dossier.isValid());
        // The journal subfolder is not created here: tests that write to this file count on the
        // client to make it.
        fichier = m_dossier.filePath(QStringLiteral("journal/ordanel.log"));
        client.SetFileName(fichier);
        client.User = QStringLiteral("DUPONT");
    }

    // Reads the file again at each call, so the result follows what is on disk at that moment.
    QList<LigneJournal> lignes() const { return TJournalFichier(fichier).Lire(); }

    // Declared first and so destroyed last: the folder is removed only after the client that
    // writes in it is gone.
    QTemporaryDir m_dossier;
    QString fichier;
    TServerLog client;
    EnregistreurMessages messages;
};

TEST_F(ClientJournal, UneLigneParMessageAvecNiveauUtilisateurEmplacementEtTexte) {
    using Operation = void (TServerLog::*)(const QString&, const QString&) noexcept;
    // Pairs each logging method with the level it must write, in the order in which the lines are
    // expected in the file.
    const std::pair<Operation, QString> cas[] = {
        {&TServerLog::AddMsgUser, TServerLog::NiveauUtilisateur},
        {&TServerLog::AddMsgInfo, TServerLog::NiveauInformation},
        {&TServerLog::AddMsgError, TServerLog::NiveauErreur},
        {&TServerLog::AddMsgSystem, TServerLog::NiveauSysteme},
        {&TServerLog::AddMsgWarning, TServerLog::NiveauAvertissement}};
    client.SetActive(true);
    ASSERT_TRUE(client.Active());
    for (const auto& [operation, niveau] : cas)
        (client.*operation)(QStringLiteral("VZAL : ligne\nsur deux\tlignes"),
                            QStringLiteral("TdmBilan.Initialiser"));

    const QList<LigneJournal> lues = lignes();
    ASSERT_EQ(lues.size(), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        EXPECT_EQ(lues[i].Niveau, cas[i].second);
        EXPECT_EQ(lues[i].Utilisateur, QStringLiteral("DUPONT"));
        EXPECT_EQ(lues[i].Emplacement, QStringLiteral("TdmBilan.Initialiser"));
        EXPECT_EQ(lues[i].Texte, QStringLiteral("VZAL : ligne\nsur deux\tlignes"));
        EXPECT_LE(qAbs(lues[i].Moment.secsTo(QDateTime::currentDateTime())), 60);
    }
    // The message holds a line break, yet five messages must give exactly five line ends in the
    // raw file: breaks inside a text have to be stored escaped.
    QFile brut(fichier);
    ASSERT_TRUE(brut.open(QIODevice::ReadOnly));
    EXPECT_EQ(brut.readAll().count('\n'), 5);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The lines name users, establishments and errors: a new log file is its owner's alone, whatever the
// process's file-creation mask; a file the installation prepared keeps its rights.
TEST_F(ClientJournal, UnNouveauFichierNEstLisibleQueParSonProprietaire) {
    // With a mask of 0 the system takes away no right, so the owner-only rights found below must
    // be asked for by the client itself.
    const mode_t masque = umask(0);
    client.SetActive(true);
    client.AddMsgInfo(QStringLiteral("premier"), QString());
    // Qt reports the rights of the owner and those of the current user separately; here they are
    // the same person, hence the four flags.
    EXPECT_EQ(QFile::permissions(fichier),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const QString partage = m_dossier.filePath(QStringLiteral("partage.log"));
    QFile prepare(partage);
    ASSERT_TRUE(prepare.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    prepare.close();
    client.SetFileName(partage);
    client.AddMsgInfo(QStringLiteral("second"), QString());
    // The mask belongs to the whole process, so it is put back for the tests that follow.
    umask(masque);
    EXPECT_EQ(TJournalFichier(partage).Lire().size(), 1);
    EXPECT_TRUE(QFile::permissions(partage) & QFile::ReadGroup);
}

TEST_F(ClientJournal, AjouteALaSuiteDuFichierExistant) {
    client.SetActive(true);
    client.AddMsgInfo(QStringLiteral("premier"), QString());
    client.SetActive(false);
    // A second client with no memory of the first stands for a later run: it must add to the file,
    // not empty it.
    TServerLog autre;
    autre.SetFileName(fichier);
    autre.SetActive(true);
    autre.AddMsgInfo(QStringLiteral("second"), QString());
    ASSERT_EQ(lignes().size(), 2);
    EXPECT_EQ(lignes()[0].Texte, QStringLiteral("premier"));
    EXPECT_EQ(lignes()[1].Texte, QStringLiteral("second"));
}

// Messages sent while inactive are dropped, not held back: "avant" does not appear once the client
// is activated.
TEST_F(ClientJournal, RienNEstEcritAvantOuApresLaConnexion) {
    client.AddMsgError(QStringLiteral("avant"), QString());
    client.SetActive(true);
    client.AddMsgError(QStringLiteral("pendant"), QString());
    client.SetActive(false);
    client.AddMsgError(QStringLiteral("après"), QString());
    ASSERT_EQ(lignes().size(), 1);
    EXPECT_EQ(lignes()[0].Texte, QStringLiteral("pendant"));
}

TEST_F(ClientJournal, LeRefusDUneRoutineServeurEstJournaliseEnPhraseNue) {
    client.SetActive(true);
    // The sentence meant for the reader stands between the two $*$ marks; the error code before it
    // and the column details after it must not reach the log.
    client.AddMsgError(
        QStringLiteral("#HY000Incorrect integer value: '$*$Compte inexistant.$*$' for column 'F' at row 1"),
        QStringLiteral("loc"));
    ASSERT_EQ(lignes().size(), 1);
    EXPECT_EQ(lignes()[0].Texte, QStringLiteral("Compte inexistant."));
}

TEST_F(ClientJournal, UnMotDePasseNApparaitJamais) {
    // The secret is declared before anything is logged, then placed in both the text and the
    // location, as both are written to the file.
    client.AjouterSecret(QStringLiteral("Xk9#pass"));
    client.SetActive(true);
    client.AddMsgError(QStringLiteral("VZAL : refus de Xk9#pass"),
                       QStringLiteral("Access denied (Xk9#pass) TdmMain.Connecter"));
    // The raw bytes are searched, not the parsed lines. If the file could not be opened the
    // content would be empty, and the check for the masked text below would fail.
    const QByteArray contenu = [this] {
        QFile brut(fichier);
        return brut.open(QIODevice::ReadOnly) ? brut.readAll() : QByteArray();
    }();
    EXPECT_FALSE(contenu.contains("Xk9#pass")) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains("VZAL : refus de ********")) << contenu.toStdString();
}

// A file that cannot be written: one plain box at connection, then logging does nothing and never throws.
TEST_F(ClientJournal, UnFichierImpossibleAEcrireNeBloqueRien) {
    // An ordinary file used as a parent folder makes the path impossible whatever the rights of
    // the account running the tests.
    const QString fichierBloquant = m_dossier.filePath(QStringLiteral("fichier"));
    QFile bloquant(fichierBloquant);
    ASSERT_TRUE(bloquant.open(QIODevice::WriteOnly));
    bloquant.close();
    const QString impossible = fichierBloquant + QStringLiteral("/ordanel.log");
    client.SetFileName(impossible);
    client.SetActive(true);
    EXPECT_FALSE(client.Active());
    const MessageAffiche boite = messages.unique();
    EXPECT_EQ(boite.texte,
              QStringLiteral("Impossible d'établir la connexion avec l'objet %1.").arg(impossible));
    EXPECT_EQ(boite.type, mtCustom);
    EXPECT_EQ(boite.boutons, TMsgDlgButtons(mbOK));
    EXPECT_NO_THROW(client.AddMsgError(QStringLiteral("perdu"), QString()));
    // Still the single box from the activation: the lost message did not bring up another.
    EXPECT_EQ(messages.messages().size(), 1);
}

// The file disappears behind the client during the run: lines are lost, the callers go on.
TEST_F(ClientJournal, UneEcritureQuiEchoueEnCoursDeRouteEstPerdueSansErreur) {
    client.SetActive(true);
    ASSERT_TRUE(QDir(m_dossier.path()).removeRecursively());
    // A folder bearing the log's name cannot be opened for writing, so the next message has
    // nowhere to go. The client nevertheless stays active and shows no box.
    ASSERT_TRUE(QDir().mkpath(fichier)); // a folder where the file stood
    EXPECT_NO_THROW(client.AddMsgWarning(QStringLiteral("perdu"), QString()));
    EXPECT_TRUE(client.Active());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A new name takes effect at once on an active client: the next line goes to the new file, whose
// folder is created if needed, and nothing goes to the old one.
TEST_F(ClientJournal, ChangerDeFichierEnCoursDeRoute) {
    client.SetActive(true);
    const QString autre = m_dossier.filePath(QStringLiteral("autre/ordanel.log"));
    client.SetFileName(autre);
    client.AddMsgInfo(QStringLiteral("ailleurs"), QString());
    EXPECT_TRUE(lignes().isEmpty());
    ASSERT_EQ(TJournalFichier(autre).Lire().size(), 1);

    // Set again to the same name: nothing happens, not even a new check.
    client.SetFileName(autre);
    EXPECT_TRUE(messages.messages().isEmpty());

    // By now autre/ordanel.log is an ordinary file, so nothing can be created beneath it. The
    // refusal has its own message, different from the one at activation, and does not deactivate
    // the client.
    client.SetFileName(m_dossier.filePath(QStringLiteral("autre/ordanel.log/impossible")));
    EXPECT_EQ(messages.unique().texte, QStringLiteral("Impossible de modifier FileName"));
    EXPECT_TRUE(client.Active());
}

TEST(FichierJournalParDefaut, DansLeDossierDeDonneesDeLUtilisateur) {
    // Test mode sends Qt's standard locations to folders apart from the user's real ones. It
    // applies to the whole process, so it is switched off at the end, after the expected path has
    // been computed under the same mode.
    QStandardPaths::setTestModeEnabled(true);
    TServerLog client;
    EXPECT_EQ(client.FichierJournal(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                           QStringLiteral("/ordanel.log"));
    QStandardPaths::setTestModeEnabled(false);
}

TEST(LigneJournal, RelitCeQuElleEcrit) {
    // The fields hold what the format must escape: a backslash, a tab, a carriage return with a
    // line feed, and a backslash followed by the letter n, which must not come back as a line
    // break.
    const LigneJournal ligne{QDateTime(QDate(2016, 12, 31), QTime(23, 59, 58, 125)), QStringLiteral("ERREUR"),
                             QStringLiteral("a\\b"), QStringLiteral("x\ty"), QStringLiteral("l1\r\nl2 \\n")};
    const QString texte = ligne.versTexte();
    EXPECT_FALSE(texte.contains(u'\n'));
    const auto relue = LigneJournal::depuisTexte(texte);
    ASSERT_TRUE(relue.has_value());
    EXPECT_EQ(relue->Moment, ligne.Moment);
    EXPECT_EQ(relue->Utilisateur, ligne.Utilisateur);
    EXPECT_EQ(relue->Emplacement, ligne.Emplacement);
    EXPECT_EQ(relue->Texte, ligne.Texte);
    // Refused in turn: an empty line, a line with four fields instead of five, an unreadable date,
    // and a text ending in a lone backslash, which is an escape left incomplete.
    for (const char* abimee : {"", "2016-12-31 23:59:58.125\tERREUR\tu\tl", "pas une date\tE\tu\tl\tt",
                               "2016-12-31 23:59:58.125\tE\tu\tl\tfin \\"})
        EXPECT_FALSE(LigneJournal::depuisTexte(QString::fromLatin1(abimee)).has_value()) << abimee;
}

TEST(EnregistreurJournal, RemplaceLeClientDeLaSession) {
    EnregistreurJournal journal;
    ASSERT_NE(ServerLogGlobal, nullptr);
    // The line is sent through the global client, as application code does, and must reach the
    // recorder without any call to SetActive here.
    ServerLogGlobal->AddMsgInfo(QStringLiteral("VZAL : essai"), QStringLiteral("ici"));
    EXPECT_EQ(journal.unique().Utilisateur, QStringLiteral("TESTEUR"));
}

} // namespace
