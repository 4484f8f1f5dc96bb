/*
 * Checks how numbered entries of a message table become dialogs, texts and log lines, and how
 * caught errors are reported through them. Most tests install a small table of their own, then let
 * recorders stand in for the dialogs and the log, so a call such as GetMessage or GererErreur is
 * judged by what the recorders hold afterwards. The server tests provoke real database errors on
 * two named connections and pass them to the same handler. The last test installs no table and
 * checks the built-in one.
 */
#include "CodeMessages.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "GestionMessages.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {

// One entry of every kind, two entries whose text is not known, and the database errors' translations.
const QString TableEssai = QStringLiteral("1\tAVER\tdonné\tAttention.\n"
                                          "2\tERBD\tdonné\tErreur de base.\n"
                                          "3\tERSY\tdonné\tErreur système.\n"
                                          "4\tINFO\tdonné\tPour information.\n"
                                          "5\tCONF\tdonné\tContinuer ?\n"
                                          "6\tLINF\tdonné\tConnexion.\n"
                                          "7\tLERR\tdonné\tÉchec.\n"
                                          "8\tLWAR\tdonné\tPrudence.\n"
                                          "9\tLSYS\tdonné\tSystème.\n"
                                          "10\tLUSE\tdonné\tUtilisateur.\n"
                                          "11\tMERR\tdonné\tIncohérence.\n"
                                          "12\tCANC\tdonné\tAnnulé.\n"
                                          "13\tOKAN\tdonné\tAccepté.\n"
                                          "14\tLER\tdonné\tRelu.\n"
                                          "20\tAVER\tdéduit:montré\t\n"
                                          "21\tLERR\tdéduit:seulement journalisé\t\n"
                                          "870\tMERR\tdonné\tDoublon.\n"
                                          "871\tMERR\tdonné\tSupprimé ailleurs.\n"
                                          "872\tMERR\tdonné\tEn cours de modification.\n");

// The test table in place of the built-in one while it lives.
class TableEssaiInstallee {
public:
    // The members are initialised before this body runs, so the table is already parsed and
    // installed here. A badly written row fails the test with the parser's messages instead of
    // showing up later as a puzzling missing entry.
    TableEssaiInstallee() {
        EXPECT_TRUE(m_table.Erreurs().isEmpty()) << m_table.Erreurs().join(u'\n').toStdString();
    }
    // Runs before m_table is destroyed, so the installed pointer is switched back while the table
    // it refers to still exists.
    ~TableEssaiInstallee() { InstallerTableMessages(m_precedente); }
    // A copy would put the previous table back a second time, and the installed pointer would
    // still refer to the original's m_table.
    TableEssaiInstallee(const TableEssaiInstallee&) = delete;
    TableEssaiInstallee& operator=(const TableEssaiInstallee&) = delete;

private:
    // Must stay declared before m_precedente: members are initialised in declaration order, and
    // the next initialiser hands out this table's address.
    const TTableMessages m_table = TTableMessages::Lire(TableEssai);
    // Installing returns the table that was in place, kept here for the destructor to restore.
    const TTableMessages* m_precedente = InstallerTableMessages(&m_table);
};

// The table is declared first, so it is in place before the recorders are built and is removed
// after they are destroyed.
class AvecTableEssai : public ::testing::Test {
protected:
    TableEssaiInstallee table;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
};

// ---- GetMessage ------------------------------------------------------------------------------------------

struct CasDialogue {
    int numero;
    TMsgDlgType type;
    TMsgDlgButtons boutons;
    // Plain ASCII, which is why the test can read it with fromLatin1; an accented title in this
    // UTF-8 source would need fromUtf8.
    const char* titre;
};

class DialogueParGenre : public AvecTableEssai, public ::testing::WithParamInterface<CasDialogue> {};

TEST_P(DialogueParGenre, MontreLEntreeDansLeDialogueDeSonGenre) {
    // Queues the answer the simulated user gives, which GetMessage must hand back to its caller.
    messages.repondre({mrOk});
    EXPECT_EQ(GetMessage(GetParam().numero), mrOk);
    const MessageAffiche montre = messages.unique();
    EXPECT_EQ(montre.type, GetParam().type);
    EXPECT_EQ(montre.boutons, GetParam().boutons);
    EXPECT_EQ(montre.titre, QString::fromLatin1(GetParam().titre));
    // Showing an entry whose text is known leaves no trace in the log.
    EXPECT_TRUE(journal.lignes().isEmpty());
}

// One row for each kind that opens a dialog. Entries 2 and 3 differ in kind but share the same
// error dialog, and the question of entry 5 is an information dialog with two buttons.
INSTANTIATE_TEST_SUITE_P(Genres, DialogueParGenre,
                         ::testing::Values(CasDialogue{1, mtWarning, mbOK, "Avertissement"},
                                           CasDialogue{2, mtError, mbOK, "Erreur"},
                                           CasDialogue{3, mtError, mbOK, "Erreur"},
                                           CasDialogue{4, mtInformation, mbOK, "Information"},
                                           CasDialogue{5, mtInformation, mbYes | mbNo, "Information"}));

// The queued answers are used in order, one for each call: the first dialog gets mrYes, the second
// mrNo.
TEST_F(AvecTableEssai, UneQuestionRepondOuiOuNon) {
    messages.repondre({mrYes, mrNo});
    EXPECT_EQ(GetMessage(5), mrYes);
    EXPECT_EQ(GetMessage(5), mrNo);
    // The space before the question mark is a no-break one, written as an escape because it looks
    // like an ordinary space but does not compare equal to it.
    EXPECT_EQ(messages.messages()[0].texte, QStringLiteral("Continuer\u00A0?"));
}

// Entries 6 to 14 cover the log kinds and the remaining ones. GetMessage returns mrNone for them
// and does not log them either: the log kinds are written by GetLog.
TEST_F(AvecTableEssai, LesGenresQuiNeSeMontrentPasNeMontrentRien) {
    for (int numero = 6; numero <= 14; ++numero)
        EXPECT_EQ(GetMessage(numero), mrNone) << numero;
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(journal.lignes().isEmpty());
}

// Entry 20 exists but its text field is empty. Its kind still chooses the dialog, a warning, while
// the number replaces the text and a log line reports the gap.
TEST_F(AvecTableEssai, UneEntreeSansTexteMontreSonNumeroEtLeJournalise) {
    GetMessage(20);
    const MessageAffiche montre = messages.unique();
    EXPECT_EQ(montre.texte, QStringLiteral("Message n° 20"));
    EXPECT_EQ(montre.type, mtWarning);
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Niveau, TServerLog::NiveauAvertissement);
    EXPECT_EQ(ligne.Texte, QStringLiteral("VZAL : Texte du message n° 20 inconnu"));
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TdmMain.GetMessage"));
}

TEST_F(AvecTableEssai, UnNumeroAbsentNeMontreRienEtLeJournalise) {
    // Zero, a negative number and two numbers without a row are handled alike: mrNone, no dialog,
    // one log line each.
    for (const int numero : {0, 30, 892, -1})
        EXPECT_EQ(GetMessage(numero), mrNone) << numero;
    EXPECT_TRUE(messages.messages().isEmpty());
    const QList<LigneJournal> lignes = journal.lignes();
    ASSERT_EQ(lignes.size(), 4);
    EXPECT_EQ(lignes[1].Niveau, TServerLog::NiveauErreur);
    EXPECT_EQ(lignes[1].Texte, QStringLiteral("VZAL : Message n° 30 absent de la table des messages"));
}

// A failure while showing is logged, then goes on to the caller.
TEST_F(AvecTableEssai, UnEchecALAffichageEstJournaliseEtPropage) {
    struct AfficheurEnPanne : IAfficheurMessages {
        TModalResult Afficher(const QString&, TMsgDlgType, TMsgDlgButtons, int) override {
            throw std::runtime_error("plus de fenêtre");
        }
    } panne;
    // Takes the place of the recorder's display, whose pointer is kept so that it can be put back.
    IAfficheurMessages* precedent = InstallerAfficheurMessages(&panne);
    // EXPECT and not ASSERT: an early return would skip the next line and leave a pointer to the
    // local `panne` installed after its destruction.
    EXPECT_THROW(GetMessage(1), std::runtime_error);
    InstallerAfficheurMessages(precedent);
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Niveau, TServerLog::NiveauErreur);
    EXPECT_EQ(ligne.Texte, QStringLiteral("VZAL : Erreur à la lecture du message "));
    // The exception's own words are found here, ahead of the method's name, and not in the line's
    // text.
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("plus de fenêtre TdmMain.GetMessage"));
}

// ---- GetTexteMessage, GetLog ------------------------------------------------------------------------------

TEST_F(AvecTableEssai, TexteDesEntrees) {
    // Asking for the text does not depend on the kind: entry 11 has one although GetMessage shows
    // nothing for it. A missing number gives the string "-1", whereas entry 20, present without
    // text, gives its numbered substitute.
    const std::pair<int, QString> cas[] = {{1, QStringLiteral("Attention.")},
                                           {11, QStringLiteral("Incohérence.")},
                                           {20, QStringLiteral("Message n° 20")},
                                           {0, QStringLiteral("-1")},
                                           {30, QStringLiteral("-1")},
                                           {892, QStringLiteral("-1")}};
    for (const auto& [numero, texte] : cas)
        EXPECT_EQ(GetTexteMessage(numero), texte) << numero;
}

struct CasJournal {
    int numero;
    // A reference, not a copy: it must be bound to a string that outlives the tests. A temporary
    // given here would be gone by the time the test reads it.
    const QString& niveau;
    const char* texte;
};

class LigneParGenre : public AvecTableEssai, public ::testing::WithParamInterface<CasJournal> {};

// The line is the prefix, the entry's text, then the detail. Number 7 gives "VZAL : Échec. :
// détail" at the error level, because its kind is LERR.
TEST_P(LigneParGenre, EcritLaLigneQueLeGenreChoisit) {
    GetLog(GetParam().numero, QStringLiteral("détail"), QStringLiteral("TdmBilan.Initialiser"));
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Niveau, GetParam().niveau);
    EXPECT_EQ(ligne.Texte, QString::fromUtf8(GetParam().texte));
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TdmBilan.Initialiser"));
    // The call names no user; this field is filled in on the way to the log.
    EXPECT_EQ(ligne.Utilisateur, QStringLiteral("TESTEUR"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Entry 21 has a log kind but no text, so its numbered substitute is written at the kind's level,
// without an extra line about the gap. The rows with no usable entry fall back to the error level.
INSTANTIATE_TEST_SUITE_P(
    Genres, LigneParGenre,
    ::testing::Values(CasJournal{6, TServerLog::NiveauInformation, "VZAL : Connexion. : détail"},
                      CasJournal{7, TServerLog::NiveauErreur, "VZAL : Échec. : détail"},
                      CasJournal{8, TServerLog::NiveauAvertissement, "VZAL : Prudence. : détail"},
                      CasJournal{9, TServerLog::NiveauSysteme, "VZAL : Système. : détail"},
                      CasJournal{10, TServerLog::NiveauUtilisateur, "VZAL : Utilisateur. : détail"},
                      CasJournal{21, TServerLog::NiveauErreur, "VZAL : Message n° 21 : détail"},
                      // Kinds that are not log kinds, and numbers the table lacks: the detail alone.
                      CasJournal{1, TServerLog::NiveauErreur, "VZAL : détail"},
                      CasJournal{5, TServerLog::NiveauErreur, "VZAL : détail"},
                      CasJournal{11, TServerLog::NiveauErreur, "VZAL : détail"},
                      CasJournal{-1, TServerLog::NiveauErreur, "VZAL : détail"},
                      CasJournal{892, TServerLog::NiveauErreur, "VZAL : détail"}));

// ---- GererErreur with errors that are not the server's
// -------------------------------------------------------

TEST_F(AvecTableEssai, UneErreurOrdinaireMontreLeMessageMaisJournaliseSonPropreTexte) {
    Exception erreur(QStringLiteral("Division par zéro"));
    // The first number chooses the dialog and the last one the log entry, independently: entry 1
    // is shown, while entry 7 introduces the exception's own text in the log.
    GererErreur(erreur, 1, QStringLiteral("TdmBilan.Initialiser"), 7);
    EXPECT_EQ(messages.unique().texte, QStringLiteral("Attention."));
    EXPECT_EQ(journal.unique().Texte, QStringLiteral("VZAL : Échec. : Division par zéro"));
    EXPECT_EQ(erreur.Message(), QStringLiteral("Division par zéro"));
}

TEST_F(AvecTableEssai, SansNumeroLErreurSeMontreEnAvertissement) {
    const std::runtime_error erreur("fichier illisible");
    // With -1 for both numbers no entry is used: the text of what() is shown as it is and logged
    // after the prefix alone.
    GererErreur(erreur, -1, QStringLiteral("TdmBilan.Initialiser"), -1);
    const MessageAffiche montre = messages.unique();
    EXPECT_EQ(montre.texte, QStringLiteral("fichier illisible"));
    EXPECT_EQ(montre.type, mtWarning);
    EXPECT_EQ(montre.boutons, TMsgDlgButtons(mbOK));
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Niveau, TServerLog::NiveauErreur);
    EXPECT_EQ(ligne.Texte, QStringLiteral("VZAL : fichier illisible"));
}

// Only the server's own error class is translated, not a class derived from it.
TEST_F(AvecTableEssai, UneClasseDeriveeDeLErreurServeurNEstPasTraduite) {
    // Carries 1062, a code that is translated for a plain EMyError, so the class is the only thing
    // that can keep the text unchanged.
    struct EAutre : EMyError {
        EAutre() : EMyError(1062, QStringLiteral("Doublon métier")) {}
    } erreur;
    GererErreur(erreur, -1, QStringLiteral("loc"), -1);
    EXPECT_EQ(messages.unique().texte, QStringLiteral("Doublon métier"));
    EXPECT_EQ(erreur.Message(), QStringLiteral("Doublon métier"));
}

// ---- GererErreur with the server's real errors
// ----------------------------------------------------------------

// Two tables linked by a foreign key in the yearly database, and the server errors that a user can meet.
class ErreursServeur : public TestAvecBase {
protected:
    // This function hides the base class's one of the same name, so the base set-up has to be
    // called explicitly, and first.
    static void SetUpTestSuite() {
        TestAvecBase::SetUpTestSuite();
        if (!TestDatabase::disponible())
            return;
        // The rows are chosen to be broken: child 10 can be inserted twice, and parent 1 cannot be
        // deleted while child 10 refers to it. The parent row goes in first to satisfy the foreign
        // key.
        TestDatabase::executerSql(QStringLiteral(
            "CREATE OR REPLACE TABLE ESSAI_PARENT (ID INT PRIMARY KEY, LIBELLE VARCHAR(20)) ENGINE=InnoDB;"
            "CREATE OR REPLACE TABLE ESSAI_ENFANT (ID INT PRIMARY KEY, PARENT_ID INT NOT NULL,"
            " FOREIGN KEY (PARENT_ID) REFERENCES ESSAI_PARENT (ID)) ENGINE=InnoDB;"
            "INSERT INTO ESSAI_PARENT VALUES (1, 'un'); INSERT INTO ESSAI_ENFANT VALUES (10, 1);"));
    }
    static void TearDownTestSuite() {
        // The child table is named first because its foreign key would prevent the parent from
        // being dropped before it.
        if (TestDatabase::disponible())
            TestDatabase::executerSql(QStringLiteral("DROP TABLE IF EXISTS ESSAI_ENFANT, ESSAI_PARENT;"));
    }
    // Gives each test new sessions: a transaction left open by a failed assertion, or a session
    // setting, does not reach the next test.
    void TearDown() override {
        TestDatabase::fermer(QStringLiteral("erreurs_a"));
        TestDatabase::fermer(QStringLiteral("erreurs_b"));
    }

    // The error the server returns for the statement on connection `nom`.
    static EMyError erreurDe(const QString& nom, const QString& sql) {
        // The same name gives the same session, so settings made through another query on that
        // connection apply to this statement too.
        QSqlQuery requete(TestDatabase::administrateur(nom));
        EXPECT_FALSE(requete.exec(sql)) << sql.toStdString();
        return EMyError::depuis(requete.lastError());
    }

    // The same members as AvecTableEssai, repeated because deriving from both fixtures would bring
    // in two ::testing::Test bases.
    TableEssaiInstallee table;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
};

TEST_F(ErreursServeur, LesTroisErreursCourantesSontTraduites) {
    const QString a = QStringLiteral("erreurs_a");
    // Parent 1 exists, so the only rule broken is the primary key: error 1062.
    const EMyError doublon = erreurDe(a, QStringLiteral("INSERT INTO ESSAI_ENFANT VALUES (10, 1)"));
    const EMyError reference = erreurDe(a, QStringLiteral("DELETE FROM ESSAI_PARENT WHERE ID = 1"));
    // A row locked by another session: the lock wait times out after a second.
    QSqlQuery verrou(TestDatabase::administrateur(QStringLiteral("erreurs_b")));
    // The lock must be held by a second connection, as a session does not wait for its own locks.
    // The transaction stays open until the rollback below, after the other session has given up.
    ASSERT_TRUE(verrou.exec(QStringLiteral("START TRANSACTION")));
    ASSERT_TRUE(verrou.exec(QStringLiteral("UPDATE ESSAI_PARENT SET LIBELLE = 'pris' WHERE ID = 1")));
    QSqlQuery attente(TestDatabase::administrateur(a));
    // Applies to this session alone. Without it the statement would wait for the server's much
    // longer default.
    ASSERT_TRUE(attente.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
    const EMyError delai = erreurDe(a, QStringLiteral("UPDATE ESSAI_PARENT SET LIBELLE = 'x' WHERE ID = 1"));
    const std::pair<EMyError, const char*> cas[] = {
        {doublon, "Doublon."}, {reference, "Supprimé ailleurs."}, {delai, "En cours de modification."}};
    // Frees the row and restores its label before the messages are checked, so a failure further
    // down leaves nothing locked.
    verrou.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(cas[0].first.ErrorCode(), 1062);
    EXPECT_EQ(cas[1].first.ErrorCode(), 1451);
    EXPECT_EQ(cas[2].first.ErrorCode(), 1205);
    // `auto` without a reference copies each pair and drops the array's const, so the overload
    // that rewrites the error's text is the one called.
    for (auto [erreur, traduction] : cas) {
        // Only the dialogs are cleared on each round; the log keeps growing, hence the three lines
        // expected after the loop.
        messages.vider();
        GererErreur(erreur, -1, QStringLiteral("TdmHistoMandats.Valider"), 7);
        const MessageAffiche montre = messages.unique();
        EXPECT_EQ(montre.texte, QString::fromUtf8(traduction));
        EXPECT_EQ(montre.type, mtWarning);
        EXPECT_EQ(erreur.Message(), QString::fromUtf8(traduction));
    }
    const QList<LigneJournal> lignes = journal.lignes();
    ASSERT_EQ(lignes.size(), 3);
    // The log carries the French text because the error is rewritten before its line is written.
    EXPECT_EQ(lignes[2].Texte, QStringLiteral("VZAL : Échec. : En cours de modification."));
    EXPECT_EQ(lignes[2].Emplacement, QStringLiteral("TdmHistoMandats.Valider"));
}

TEST_F(ErreursServeur, UneAutreErreurGardeLeTexteDuServeur) {
    // A missing table is not one of the translated errors, so the server's text must come through
    // untouched in the dialog, the error and the log.
    EMyError erreur = erreurDe(QStringLiteral("erreurs_a"), QStringLiteral("SELECT * FROM ESSAI_ABSENTE"));
    const QString texteServeur = erreur.Message();
    // Two empty texts would compare equal below and prove nothing.
    ASSERT_FALSE(texteServeur.isEmpty());
    GererErreur(erreur, -1, QStringLiteral("loc"), -1);
    EXPECT_EQ(messages.unique().texte, texteServeur);
    EXPECT_EQ(journal.unique().Texte, QStringLiteral("VZAL : ") + texteServeur);
}

TEST_F(ErreursServeur, AvecUnNumeroLeTexteDeLEntreeRemplaceCeluiDuServeur) {
    EMyError erreur =
        erreurDe(QStringLiteral("erreurs_a"), QStringLiteral("INSERT INTO ESSAI_PARENT VALUES (1, 'bis')"));
    // This duplicate key would become "Doublon." without a number; an explicit number takes
    // precedence. Unlike an ordinary exception, a server error also takes on the entry's text,
    // which then reaches the log.
    GererErreur(erreur, 1, QStringLiteral("loc"), 7);
    EXPECT_EQ(messages.unique().texte, QStringLiteral("Attention."));
    EXPECT_EQ(erreur.Message(), QStringLiteral("Attention."));
    EXPECT_EQ(journal.unique().Texte, QStringLiteral("VZAL : Échec. : Attention."));
}

// An entry whose text is not known must not wipe out the server's explanation from the log.
TEST_F(ErreursServeur, UneEntreeSansTexteLaisseLeTexteDuServeur) {
    EMyError erreur =
        erreurDe(QStringLiteral("erreurs_a"), QStringLiteral("INSERT INTO ESSAI_PARENT VALUES (1, 'bis')"));
    // Copied before the call, because the handler may rewrite a non-const error.
    const QString texteServeur = erreur.Message();
    GererErreur(erreur, 20, QStringLiteral("loc"), 7);
    EXPECT_EQ(messages.unique().texte, QStringLiteral("Message n° 20"));
    EXPECT_EQ(erreur.Message(), texteServeur);
    // The last line and not the only one: showing entry 20 has already logged that its text is
    // unknown, before the handler writes its own line.
    EXPECT_EQ(journal.lignes().last().Texte, QStringLiteral("VZAL : Échec. : ") + texteServeur);
}

TEST_F(ErreursServeur, LaVersionConstanteNeModifiePasLErreur) {
    // Being const, it selects the overload that cannot rewrite it: the dialog is still translated,
    // but the caller's error keeps the server's text.
    const EMyError erreur =
        erreurDe(QStringLiteral("erreurs_a"), QStringLiteral("INSERT INTO ESSAI_PARENT VALUES (1, 'bis')"));
    const QString texteServeur = erreur.Message();
    GererErreur(erreur, -1, QStringLiteral("loc"), 7);
    EXPECT_EQ(messages.unique().texte, QStringLiteral("Doublon."));
    EXPECT_EQ(erreur.Message(), texteServeur);
}

// ---- The built-in table -----------------------------------------------------------------------------------

// The server's errors a user meets in normal work, reported without a message number, are told in French
// and logged so: a lock wait time-out and a deadlock are both another user's change in progress (entry
// 872); a connection that no longer reaches its server (no answer within its delay, or already gone) is
// told as the start-up tells a failed connection, the client library's words left out.
TEST(TableIntegreeEnService, LesErreursCourantesSansNumeroSontDitesEnFrancais) {
    // No test table is installed here, so this reads the built-in entry, and the expected text
    // follows any rewording of it.
    const QString entree872 = GetTexteMessage(872);
    const QString connexionPerdue =
        QStringLiteral("Connexion à la BD impossible : le serveur de base de données ne répond pas");
    struct Cas {
        int code;
        const char* texteServeur;
        QString debut; // of the text shown
        bool complet;  // the text shown is `debut` alone
    };
    // The errors are built by hand from a code and an English text, so no server is needed. The
    // connection cases compare only the beginning, as more may follow it.
    const Cas cas[] = {
        {1205, "Lock wait timeout exceeded; try restarting transaction", entree872, true},
        {1213, "Deadlock found when trying to get lock; try restarting transaction", entree872, true},
        {2013, "Lost connection to server during query", connexionPerdue, false},
        {2006, "Server has gone away", connexionPerdue, false},
        // A lost connection opened again while the server is still down.
        {2003, "Can't connect to server on '127.0.0.1' (111)", connexionPerdue, false},
        {2002, "Can't connect to local server through socket '/tmp/mysqld.sock' (2)", connexionPerdue,
         false}};
    // New recorders on each round, so each case is judged on its own dialog and its own log line.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        EnregistreurMessages messages;
        EnregistreurJournal journal;
        EMyError erreur(c.code, QString::fromLatin1(c.texteServeur));
        GererErreur(erreur, -1, QStringLiteral("TdmBilan.Initialiser"), -1);
        const QString montre = messages.unique().texte;
        EXPECT_TRUE(c.complet ? montre == c.debut : montre.startsWith(c.debut)) << montre.toStdString();
        // With no log number, the line must be the prefix followed by exactly what the user saw,
        // not the English text given to the error.
        EXPECT_EQ(journal.unique().Texte, QStringLiteral("VZAL : ") + montre);
    }
}

} // namespace
