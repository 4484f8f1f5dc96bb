/*
 * Drives the login dialog through OuvrirConnexion against a test database and checks what the user
 * sees and what the run keeps. Most tests hand a typing function to Ouvrir, which runs it on the
 * open dialog, then compare the modal result, the recorded messages, the remembered name and
 * UtilisateurCourant. The fixture starts each test with no current user and COMPTABLE as the
 * remembered name. Tests that empty or rename tables put them back themselves.
 */
#include "BitBtn.h"
#include "CEdit.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UBoutonsKelm.h"
#include "UGlobals.h"
#include "connexion.h"
#include "support/DialogueEssai.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QStyle>

#include <functional>

namespace {

// The one refusal text for a wrong password, an unknown character or missing rights, so the
// message never tells which of them was the cause.
const QString Invalide = QStringLiteral("Le nom d'utilisateur ou le mot de passe n'est pas valide pour ce "
                                        "Module. Vérifiez votre saisie ou annulez.");
// Shown when the check itself fails, as opposed to Invalide, which answers a check that ran and
// refused.
const QString ErreurValidation = QStringLiteral("Une erreur est survenue à la validation de la connexion. Si "
                                                "elle persiste, veuillez annuler la connexion.");

class Connexion : public TestAvecBase {
protected:
    // The accounting fixture is built after the base class has prepared the database.
    // UtilisateurCourant is a global that a successful login sets, so it is cleared here for tests
    // that expect it null.
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        UtilisateurCourant = nullptr;
        dmMain->EcrireDernierUtilisateur(QStringLiteral("COMPTABLE"));
    }
    void TearDown() override { f.reset(); }

    // Both strings are passed by reference to OuvrirConnexion: they propose values to the dialog
    // and receive what was typed.
    TModalResult Ouvrir(QString& nom, QString& motDePasse,
                        const std::function<void(Tfrmconnexion&)>& saisie) {
        return Dialoguer<Tfrmconnexion>([&] { return OuvrirConnexion(nom, motDePasse); }, saisie);
    }

    // Types the name and the password, and validates.
    static std::function<void(Tfrmconnexion&)> Valider(const QString& nom, const QString& motDePasse,
                                                       bool garder = true) {
        // Captures by value, because the closure runs later, once the dialog is open, when the
        // caller's temporary strings may be gone.
        return [=](Tfrmconnexion& dialogue) {
            dialogue.cedUserName->setText(nom);
            dialogue.cedPassword->setText(motDePasse);
            dialogue.cbKeepUser->setChecked(garder);
            // click() runs the button's handler before returning, so the caller can inspect the
            // dialog and the messages straight after. It does nothing on a disabled button, hence
            // the texts are set first.
            dialogue.btOK->click();
        };
    }

    // True when a single log line has both the given beginning and the exact location; a match
    // spread over two lines does not count. Comparing the beginning leaves room for variable
    // detail after it.
    bool Journalise(const QString& debut, const QString& emplacement) const {
        for (const LigneJournal& ligne : f->Installation().LignesJournal()) {
            if (ligne.Texte.startsWith(debut) && ligne.Emplacement == emplacement)
                return true;
        }
        return false;
    }

    std::unique_ptr<FixtureComptable> f;
    EnregistreurMessages m_messages;
};

// OK needs a name and a password; blanks count, the check trims them.
TEST_F(Connexion, BoutonOK) {
    struct Cas {
        QString nom;
        QString motDePasse;
        bool actif;
    };
    const Cas cas[] = {{{}, {}, false},
                       {QStringLiteral("ADMIN"), {}, false},
                       {{}, QStringLiteral("x"), false},
                       {QStringLiteral("ADMIN"), QStringLiteral("   "), true},
                       {QStringLiteral(" "), QStringLiteral("x"), true}};
    // One dialog serves all the rows, so the button must follow each change of text and not just
    // its state at opening.
    Tfrmconnexion dialogue;
    for (const Cas& c : cas) {
        dialogue.cedUserName->setText(c.nom);
        dialogue.cedPassword->setText(c.motDePasse);
        EXPECT_EQ(dialogue.btOK->isEnabled(), c.actif)
            << c.nom.toStdString() << "/" << c.motDePasse.toStdString();
    }
    // The password shows as stars.
    EXPECT_EQ(dialogue.cedPassword->echoMode(), QLineEdit::Password);
    // The echo mode only says the text is masked; the character drawn comes from the style, so it
    // is checked apart.
    EXPECT_EQ(dialogue.cedPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter), '*');
    EXPECT_EQ(dialogue.windowTitle(), QStringLiteral("Connexion au Ordanel"));
    EXPECT_TRUE(dialogue.cbKeepUser->isChecked());
}

TEST_F(Connexion, Validation) {
    struct Cas {
        const char* nom;
        QString utilisateur;
        QString motDePasse;
        bool garder;
        TModalResult resultat;
        QStringList messages;
        QString dernier; // the name kept for the next run
    };
    // The first row proves that case and outer blanks are ignored in the check, yet the name is
    // kept as typed, " admin ". In the Latin-1 row the password begins with the valid "admin2016":
    // a conversion that cut the text at the foreign character would let it in.
    const Cas cas[] = {
        {"valid, typed in another case with blanks",
         QStringLiteral(" admin "),
         QStringLiteral("ADMIN2016"),
         true,
         mrOk,
         {},
         QStringLiteral(" admin ")},
        {"valid, name not kept",
         QStringLiteral("LECTEUR"),
         QStringLiteral("lecture"),
         false,
         mrOk,
         {},
         QStringLiteral("COMPTABLE")},
        {"wrong password",
         QStringLiteral("ADMIN"),
         QStringLiteral("admin"),
         true,
         mrCancel,
         {Invalide},
         QStringLiteral("COMPTABLE")},
        // Latin-1 cannot hold these characters: no user has them, and that is all the user is told.
        {"a password character outside Latin-1",
         QStringLiteral("ADMIN"),
         QStringLiteral("admin2016Жtail"),
         true,
         mrCancel,
         {Invalide},
         QStringLiteral("COMPTABLE")},
        {"a name character outside Latin-1",
         QStringLiteral("ADMIЖ"),
         QStringLiteral("admin2016"),
         true,
         mrCancel,
         {Invalide},
         QStringLiteral("COMPTABLE")},
        {"rights in other modules only",
         QStringLiteral("ORDONNATEUR"),
         QStringLiteral("ordo"),
         true,
         mrCancel,
         {Invalide},
         QStringLiteral("COMPTABLE")},
    };
    for (const Cas& c : cas) {
        // An accepted login with the box ticked overwrites the remembered name. Without this
        // reset, the second row would find " admin " instead of COMPTABLE.
        dmMain->EcrireDernierUtilisateur(QStringLiteral("COMPTABLE"));
        m_messages.vider();
        QString nom = QStringLiteral("COMPTABLE");
        QString motDePasse;
        bool resteOuvert = false;
        const TModalResult resultat = Ouvrir(nom, motDePasse, [&](Tfrmconnexion& dialogue) {
            Valider(c.utilisateur, c.motDePasse, c.garder)(dialogue);
            // Read inside the callback, right after the click: a refusal must leave the dialog
            // open, and mrCancel comes only when it is later closed.
            resteOuvert = dialogue.isVisible();
            // The typed texts stay for another try.
            EXPECT_EQ(dialogue.cedPassword->text(), c.motDePasse) << c.nom;
        });
        EXPECT_EQ(resultat, c.resultat) << c.nom;
        EXPECT_EQ(resteOuvert, c.resultat != mrOk) << c.nom;
        EXPECT_EQ(m_messages.textes(), c.messages) << c.nom;
        EXPECT_EQ(dmMain->LireDernierUtilisateur(), c.dernier) << c.nom;
        // The typed name comes back to the caller even when the login is refused.
        EXPECT_EQ(nom, c.utilisateur) << c.nom;
        if (c.resultat == mrOk) {
            ASSERT_NE(UtilisateurCourant, nullptr) << c.nom;
            // The pointer may still be set by an earlier row, so the name is what proves that this
            // login replaced the user.
            EXPECT_EQ(UtilisateurCourant->Nom(), c.utilisateur) << c.nom;
        }
    }
    // Neither the log nor a message ever holds a password.
    for (const LigneJournal& ligne : f->Installation().LignesJournal())
        EXPECT_FALSE(ligne.versTexte().contains(QStringLiteral("admin2016"), Qt::CaseInsensitive));
}

// With a name proposed, the cursor waits in the password.
TEST_F(Connexion, NomPropose) {
    QString nom = QStringLiteral("COMPTABLE");
    QString motDePasse;
    Ouvrir(nom, motDePasse, [](Tfrmconnexion& dialogue) {
        // The dialog's own focusWidget() is asked, which does not depend on the window being
        // active.
        EXPECT_EQ(dialogue.focusWidget(), dialogue.cedPassword);
        EXPECT_FALSE(dialogue.btOK->isEnabled());
    });
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

TEST_F(Connexion, BaseSansUtilisateurNiAgence) {
    // The rows are copied aside and deleted, so the original table keeps its keys and the rows can
    // be inserted back.
    TestDatabase::executerSql(QStringLiteral("CREATE TABLE UTILISATEURS_SAUVE AS SELECT * FROM UTILISATEURS; "
                                             "DELETE FROM UTILISATEURS"));
    QString nom;
    QString motDePasse;
    Ouvrir(nom, motDePasse, Valider(QStringLiteral("ADMIN"), QStringLiteral("admin2016")));
    // An empty user table gives two messages in this order: the cause, then the ordinary refusal.
    EXPECT_EQ(
        m_messages.textes(),
        (QStringList{
            QStringLiteral("Aucun utilisateur n'est défini. Utilisez l'administrateur Kelm pour en créer."),
            Invalide}));
    // Users return before the agencies go, so the second attempt meets one missing thing only.
    TestDatabase::executerSql(
        QStringLiteral("INSERT INTO UTILISATEURS SELECT * FROM UTILISATEURS_SAUVE; "
                       "DROP TABLE UTILISATEURS_SAUVE; "
                       "CREATE TABLE AGENCES_SAUVE AS SELECT * FROM AGENCES; DELETE FROM AGENCES"));
    m_messages.vider();
    const TModalResult resultat =
        Ouvrir(nom, motDePasse, Valider(QStringLiteral("ADMIN"), QStringLiteral("admin2016")));
    TestDatabase::executerSql(
        QStringLiteral("INSERT INTO AGENCES SELECT * FROM AGENCES_SAUVE; DROP TABLE AGENCES_SAUVE"));
    // Without an agency the login is given up, and so is the run.
    EXPECT_EQ(resultat, mrCancel);
    // The missing agency is the sole message: Invalide does not follow it.
    EXPECT_EQ(m_messages.textes(),
              QStringList{QStringLiteral(
                  "Aucune agence comptable. Utilisez l'administrateur Kelm pour la définir.")});
    EXPECT_EQ(UtilisateurCourant, nullptr);
}

// A failing read is an error the user is told of, never a refused user or a missing agency; the dialog
// stays for another try.
TEST_F(Connexion, ErreurDeLaBase) {
    for (const char* table : {"AGENCES", "UTILISATEURS"}) {
        const QString nomTable = QString::fromLatin1(table);
        m_messages.vider();
        QString nom;
        QString motDePasse;
        bool resteOuvert = false;
        Ouvrir(nom, motDePasse, [&](Tfrmconnexion& dialogue) {
            // Renamed once the dialog is open, so the failure strikes the validation and not the
            // opening. arg() replaces both %1, giving for example AGENCES TO AGENCES_ABSENTE.
            TestDatabase::executerSql(QStringLiteral("RENAME TABLE %1 TO %1_ABSENTE").arg(nomTable));
            Valider(QStringLiteral("ADMIN"), QStringLiteral("admin2016"))(dialogue);
            // Restored before the callback ends, so that closing the dialog and the next table's
            // turn find the database whole.
            TestDatabase::executerSql(QStringLiteral("RENAME TABLE %1_ABSENTE TO %1").arg(nomTable));
            resteOuvert = dialogue.isVisible();
        });
        EXPECT_TRUE(resteOuvert) << table;
        EXPECT_EQ(m_messages.textes(), QStringList{ErreurValidation}) << table;
        EXPECT_TRUE(Journalise(QStringLiteral("VZAL : Erreur lors du renseignement du login utilisateur : "),
                               QStringLiteral("TfrmConnexion.btOKClick")))
            << table;
    }
}

} // namespace
