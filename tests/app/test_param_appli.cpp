/*
 * Drives the application settings dialog against a real test database and checks what it shows,
 * refuses and stores. Each test builds the dialog, has Preparer put it in its opening state, fills
 * the fields directly and clicks OK. A message recorder, created just before the click, supplies
 * queued answers and keeps what the user would read. Results are then read from three places: the
 * dialog's modal result, the session globals (DateTravail, UtilisateurCourant) and the database
 * through Stocke.
 */
#include "BitBtn.h"
#include "CEdit.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "Horloge.h"
#include "ParamAppli.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// A session on the demo year, on 1 March 2017, whose user is one of the test's own: password "Secret1"
// in the database, typed "secret1 " at the login.
class EcranParamAppli : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        // The clock and the working date are pinned to the same day, because the tests compare the
        // dialog's long date text and its latest accepted date with 1 March 2017.
        THorloge::Fixer(QDateTime(QDate(2017, 3, 1), QTime(10, 30)));
        DateTravail = QDate(2017, 3, 1);
        id = FixtureComptable::NouvelId();
        f->Inserer(QStringLiteral("UTILISATEURS"),
                   {{QStringLiteral("UTILISATEUR_ID"), id},
                    {QStringLiteral("NOM"), QStringLiteral("DUPONT")},
                    {QStringLiteral("MOT_DE_PASSE"), QStringLiteral("Secret1")}});
        // The session's copy differs from the stored password by its capital and its final space.
        // A test can therefore tell which of the two the dialog compared, and whether a refused
        // change touched either.
        utilisateur = std::make_unique<TUser>(id, QStringLiteral("Dupont"), QStringLiteral("secret1 "));
        UtilisateurCourant = utilisateur.get();
    }
    // UtilisateurCourant is a raw pointer to an object this fixture owns, so it is cleared before
    // the members are destroyed. The clock's fixed value is dropped too, or it would carry over to
    // the next test.
    void TearDown() override {
        UtilisateurCourant = nullptr;
        THorloge::Fixer({});
    }

    // Reads the row itself rather than the session's user, so that a test can check the two copies
    // of the password separately.
    QString Stocke() {
        return f
            ->Valeur(QStringLiteral("SELECT MOT_DE_PASSE FROM UTILISATEURS WHERE UTILISATEUR_ID = :ID"),
                     {{QStringLiteral("ID"), id}})
            .toString();
    }
    // The dialog as its opener prepares it.
    static void Preparer(TfrmParamAppli& form) {
        // The access mode must be set before it is applied, and initialiser comes last. Tests fill
        // fields only after this, on a dialog already in its opening state.
        form.setFormAcces(fmStandard);
        form.AppliquerFormAcces();
        form.initialiser();
    }
    // Types the current password and the new one twice.
    static void ChangerMotPasse(TfrmParamAppli& form, const QString& nouveau, const QString& confirmation) {
        // The capitals still match the stored "Secret1", since letter case is ignored. This field
        // comes first because a match is what opens the two others.
        form.CedOldMotPasse->setText(QStringLiteral("SECRET1"));
        form.CedNewMotPasse->setText(nouveau);
        form.CedConfMotPasse->setText(confirmation);
    }

    // Members are destroyed in reverse order, so the user object goes before the database fixture.
    std::unique_ptr<FixtureComptable> f;
    std::unique_ptr<TUser> utilisateur;
    int id = 0;
};

// The territory code selects at most one radio button: 'M' checks the first, 'T' the second, and
// 'E' leaves both unchecked. Everything else on the screen is the same for the three codes.
TEST_F(EcranParamAppli, LEcranMontreCeQueLaSessionImpose) {
    struct Cas {
        char code;
        bool metropole;
        bool tom;
    };
    const Cas cas[] = {{'M', true, false}, {'T', false, true}, {'E', false, false}};
    // The code is a global shared with other tests, so it is saved here and put back after the
    // loop. The checks in between are EXPECT and not ASSERT: a failed ASSERT would leave the
    // function before the restore.
    const QChar code = CodeMetropole;
    for (const Cas& c : cas) {
        CodeMetropole = QLatin1Char(c.code);
        TfrmParamAppli form;
        Preparer(form);
        EXPECT_EQ(form.rbMetropole->isChecked(), c.metropole) << c.code;
        EXPECT_EQ(form.rbTOM->isChecked(), c.tom) << c.code;
        EXPECT_TRUE(form.cbReference->isChecked()); // the demo year uses the reference nomenclatures
        EXPECT_EQ(form.pcParamAppli->currentWidget(), form.tsGeneral);
        EXPECT_EQ(form.CedDateJour->text(), QStringLiteral("mercredi 1 mars 2017"));
        EXPECT_EQ(form.dtpDateSaisie->date(), QDate(2017, 3, 1));
        EXPECT_EQ(form.dtpDateSaisie->maximumDate(), QDate(2017, 3, 1));
        EXPECT_EQ(form.CedNom->text(), QStringLiteral("Dupont"));
        EXPECT_FALSE(form.CedNewMotPasse->isEnabled());
        EXPECT_FALSE(form.CedConfMotPasse->isEnabled());
        EXPECT_EQ(form.CedOldMotPasse->echoMode(), QLineEdit::Password);
    }
    CodeMetropole = code;
}

// The new fields open only on the password the database holds, in any letter case.
TEST_F(EcranParamAppli, LesNouveauxChampsSOuvrentSurLeMotDePasseDeLaBase) {
    struct Cas {
        const char* tape;
        bool ouvert;
    };
    const Cas cas[] = {
        {"Secre", false},
        {"secret1", true},
        {"secret1 ", true}, // as the login accepted it
        {"Secret2", false},
    };
    for (const Cas& c : cas) {
        TfrmParamAppli form;
        Preparer(form);
        // Setting the text is the only step, so the fields open as the password is typed, with no
        // need for OK. On a match the old field closes while the two new ones open.
        form.CedOldMotPasse->setText(QString::fromLatin1(c.tape));
        EXPECT_EQ(form.CedNewMotPasse->isEnabled(), c.ouvert) << c.tape;
        EXPECT_EQ(form.CedConfMotPasse->isEnabled(), c.ouvert) << c.tape;
        EXPECT_EQ(form.CedOldMotPasse->isEnabled(), !c.ouvert) << c.tape;
    }
    // Changed by the administration since the login: the session's copy no longer opens them.
    f->Executer(QStringLiteral("UPDATE UTILISATEURS SET MOT_DE_PASSE = 'Autre9' WHERE UTILISATEUR_ID = :ID"),
                {{QStringLiteral("ID"), id}});
    // This dialog is built after the update. "secret1 " still equals the session's copy but no
    // longer the row, so it must fail, while "autre9" matches the new "Autre9" apart from its
    // capital.
    TfrmParamAppli form;
    Preparer(form);
    form.CedOldMotPasse->setText(QStringLiteral("secret1 "));
    EXPECT_FALSE(form.CedNewMotPasse->isEnabled());
    form.CedOldMotPasse->setText(QStringLiteral("autre9"));
    EXPECT_TRUE(form.CedNewMotPasse->isEnabled());
}

TEST_F(EcranParamAppli, UneDateDeSaisieHorsExerciceDemandeConfirmation) {
    struct Cas {
        QDate date;
        QList<TModalResult> reponses; // none: no question
        bool acceptee;
    };
    // Only a date before the fiscal year raises the question. 1 February 2017 passes silently
    // although it lies after the year, while 31 December 2015, one day before it starts, needs a
    // confirmation.
    const Cas cas[] = {
        {QDate(2016, 6, 30), {}, true},         // the fiscal year
        {QDate(2017, 2, 1), {}, true},          // the year after
        {QDate(2015, 12, 31), {mrOk}, true},    // before: the user confirms
        {QDate(2014, 5, 2), {mrCancel}, false}, // before: the user refuses
    };
    for (const Cas& c : cas) {
        // An accepted case overwrites this global: after the first turn it holds 30 June 2016.
        // Without the reset, the refused case could not be compared with 1 March 2017.
        DateTravail = QDate(2017, 3, 1);
        TfrmParamAppli form;
        Preparer(form);
        form.dtpDateSaisie->setDate(c.date);
        EnregistreurMessages messages;
        // Answers are queued before the click, because the click runs the whole validation,
        // question included, before it returns.
        for (TModalResult reponse : c.reponses)
            messages.repondre({reponse});
        form.btOk->click();
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        if (c.reponses.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            const MessageAffiche question = messages.unique();
            EXPECT_EQ(question.texte, QStringLiteral("La date de saisie n'appartient pas à l'exercice."));
            EXPECT_EQ(question.type, mtConfirmation);
            EXPECT_EQ(question.boutons, mbOK | mbCancel);
            // The dialog opens on the general tab, so finding the date tab here shows that the
            // question brought the user to the field concerned.
            EXPECT_EQ(form.pcParamAppli->currentWidget(), form.tsDate);
        }
        // A refusal leaves the result at mrNone, which keeps the dialog open, and the working date
        // does not move.
        EXPECT_EQ(form.ModalResult(), c.acceptee ? mrOk : mrNone);
        EXPECT_EQ(DateTravail, c.acceptee ? c.date : QDate(2017, 3, 1));
    }
}

// No message is involved: the date editor itself brings a value above its maximum back to that
// maximum, so 2 March becomes 1 March.
TEST_F(EcranParamAppli, LaDateDeSaisieNeDepassePasAujourdhui) {
    TfrmParamAppli form;
    Preparer(form);
    form.dtpDateSaisie->setDate(QDate(2017, 3, 2));
    EXPECT_EQ(form.dtpDateSaisie->date(), QDate(2017, 3, 1));
}

TEST_F(EcranParamAppli, LeNouveauMotDePasseEstEnregistreTelQueSaisi) {
    TfrmParamAppli form;
    Preparer(form);
    // The confirmation differs only by its capitals and is accepted. What is stored is the
    // spelling of the first field, "Neuf42", and the session's copy follows it.
    ChangerMotPasse(form, QStringLiteral("Neuf42"), QStringLiteral("NEUF42"));
    EnregistreurMessages messages;
    form.btOk->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(Stocke(), QStringLiteral("Neuf42"));
    EXPECT_EQ(UtilisateurCourant->MotDePasse(), QStringLiteral("Neuf42"));
}

// The server refuses a password that Latin-1 cannot hold, and quotes it in its error: the user reads that
// the password was not saved, and neither the dialog nor the log shows any of it.
TEST_F(EcranParamAppli, UnMotDePasseRefuseParLaBaseNeSeMontreNullePart) {
    TfrmParamAppli form;
    Preparer(form);
    const QString refuse = QStringLiteral("cléЖtail");
    ChangerMotPasse(form, refuse, refuse);
    EnregistreurMessages messages;
    form.btOk->click();
    const MessageAffiche message = messages.unique();
    EXPECT_EQ(message.texte, QStringLiteral("Le mot de passe n'a pas pu être enregistré."));
    EXPECT_NE(form.ModalResult(), mrOk);
    // A failed write must leave both copies as they were: the row and the session's user, each
    // with its own spelling.
    EXPECT_EQ(Stocke(), QStringLiteral("Secret1"));
    EXPECT_EQ(UtilisateurCourant->MotDePasse(), QStringLiteral("secret1 "));
    const QList<LigneJournal> lignes = f->Installation().LignesJournal();
    // An empty log would make the loop below succeed without checking anything.
    EXPECT_FALSE(lignes.isEmpty());
    // The fragments cover the refused letter itself, the text after it, and the escaped form in
    // which a server may quote the bytes it rejects.
    for (const LigneJournal& ligne : lignes)
        for (const QString& fragment : {QStringLiteral("Ж"), QStringLiteral("tail"), QStringLiteral("\\x")})
            EXPECT_FALSE(ligne.versTexte().contains(fragment)) << ligne.versTexte().toStdString();
}

// Passwords that are not written, and why.
TEST_F(EcranParamAppli, UnNouveauMotDePasseInutilisableNEstPasEnregistre) {
    // As the dialog shows it: the question mark never wraps alone.
    const QString confirmation =
        QStringLiteral("Confirmation du mot de passe incorrecte \nVoulez-vous corriger\u00A0? ");
    const QString blancs =
        QStringLiteral("Le nouveau mot de passe ne doit ni commencer ni se terminer par un espace.");
    struct Cas {
        const char* nom;
        QString nouveau;
        QString confirme;
        QList<TModalResult> reponses;
        QStringList messages;
        TModalResult resultat;
        QString nouveauApres; // what the field holds afterwards
    };
    // Giving up on a mismatch closes the dialog with mrOk and empties the new field, but writes
    // nothing. An outer space is refused with the dialog left open. Spaces alone count as no new
    // password: no message, mrOk, and the field keeps them.
    const Cas cas[] = {
        {"confirmation differente, l'utilisateur corrige",
         QStringLiteral("Neuf42"),
         QStringLiteral("Neuf43"),
         {mrYes},
         {confirmation},
         mrNone,
         QStringLiteral("Neuf42")},
        {"confirmation differente, l'utilisateur renonce",
         QStringLiteral("Neuf42"),
         QStringLiteral("Neuf43"),
         {mrNo},
         {confirmation},
         mrOk,
         QString()},
        {"blanc au debut",
         QStringLiteral(" Neuf42"),
         QStringLiteral(" Neuf42"),
         {},
         {blancs},
         mrNone,
         QStringLiteral(" Neuf42")},
        {"blanc a la fin",
         QStringLiteral("Neuf42 "),
         QStringLiteral("Neuf42 "),
         {},
         {blancs},
         mrNone,
         QStringLiteral("Neuf42 ")},
        {"rien que des blancs",
         QStringLiteral("   "),
         QStringLiteral("   "),
         {},
         {},
         mrOk,
         QStringLiteral("   ")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TfrmParamAppli form;
        Preparer(form);
        ChangerMotPasse(form, c.nouveau, c.confirme);
        EnregistreurMessages messages;
        for (TModalResult reponse : c.reponses)
            messages.repondre({reponse});
        form.btOk->click();
        // Joining the texts compares number, order and content at once and prints readably on
        // failure. No message at all gives an empty string on both sides.
        EXPECT_EQ(messages.textes().join(u'|').toStdString(), c.messages.join(u'|').toStdString());
        EXPECT_EQ(form.ModalResult(), c.resultat);
        EXPECT_EQ(form.CedNewMotPasse->text(), c.nouveauApres);
        // Since no case writes the password, each turn can reuse the same user and the same
        // current password.
        EXPECT_EQ(Stocke(), QStringLiteral("Secret1"));
        EXPECT_EQ(UtilisateurCourant->MotDePasse(), QStringLiteral("secret1 "));
    }
}

TEST_F(EcranParamAppli, OKSansRienChangerNeChangeRien) {
    TfrmParamAppli form;
    Preparer(form);
    EnregistreurMessages messages;
    form.btOk->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(form.ModalResult(), mrOk);
    // OK must not leave a transaction open on the shared connection, even when there was nothing
    // to save.
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(Stocke(), QStringLiteral("Secret1"));
    EXPECT_EQ(DateTravail, QDate(2017, 3, 1));
}

TEST_F(EcranParamAppli, LAideSuitLOngletActif) {
    TfrmParamAppli form;
    Preparer(form);
    // The general tab comes last because the dialog opens on it: its 911 is then checked after a
    // real change of tab, like the two others.
    const std::pair<QWidget*, int> onglets[] = {
        {form.tsDate, 912}, {form.tsUtilisateur, 913}, {form.tsGeneral, 911}};
    for (const auto& [onglet, aide] : onglets) {
        form.pcParamAppli->setCurrentWidget(onglet);
        EXPECT_EQ(HelpContext(&form), aide);
    }
}

} // namespace
