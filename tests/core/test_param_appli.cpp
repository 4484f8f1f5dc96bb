#include "EnregistreurJournal.h"
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmParamAppli.h"

#include <gtest/gtest.h>

namespace {

// A user of the suite's own, whose password the test sets in the database as the administration module
// stores it; the session user is that user.
class MotDePasse : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        id = FixtureComptable::NouvelId();
        f->Inserer(QStringLiteral("UTILISATEURS"),
                   {{QStringLiteral("UTILISATEUR_ID"), id},
                    {QStringLiteral("NOM"), QStringLiteral("ESSAI%1").arg(id)},
                    {QStringLiteral("MOT_DE_PASSE"), QStringLiteral("Secret1")}});
        utilisateur =
            std::make_unique<TUser>(id, QStringLiteral("ESSAI%1").arg(id), QStringLiteral("Secret1"));
        UtilisateurCourant = utilisateur.get();
    }
    void TearDown() override { UtilisateurCourant = nullptr; }

    QString Stocke() {
        return f
            ->Valeur(QStringLiteral("SELECT MOT_DE_PASSE FROM UTILISATEURS WHERE UTILISATEUR_ID = :ID"),
                     {{QStringLiteral("ID"), id}})
            .toString();
    }
    void Stocker(const QString& motDePasse) {
        f->Executer(QStringLiteral("UPDATE UTILISATEURS SET MOT_DE_PASSE = :M WHERE UTILISATEUR_ID = :ID"),
                    {{QStringLiteral("M"), motDePasse}, {QStringLiteral("ID"), id}});
    }

    std::unique_ptr<FixtureComptable> f;
    std::unique_ptr<TUser> utilisateur;
    int id = 0;
    TdmParamAppli module;
};

TEST_F(MotDePasse, LAncienMotDePasseEstCompareCommeALaConnexion) {
    struct Cas {
        const char* saisi;
        bool reconnu;
    };
    const Cas cas[] = {
        {"Secret1", true},   {"secret1", true}, // letter case ignored
        {" SECRET1 ", true},                    // blanks around the typed text ignored, as at the login
        {"Secret", false},   {"Secret12", false}, {"", false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(module.MotPasseReconnu(QString::fromUtf8(c.saisi)), c.reconnu) << c.saisi;
}

// The password was changed in another session since the login: the copy kept by the session is no longer
// the password, the database's is.
TEST_F(MotDePasse, LAncienMotDePasseEstCeluiDeLaBaseEtNonCeluiDeLaConnexion) {
    Stocker(QStringLiteral("Change9"));
    EXPECT_FALSE(module.MotPasseReconnu(QStringLiteral("Secret1")));
    EXPECT_TRUE(module.MotPasseReconnu(QStringLiteral("change9")));
}

TEST_F(MotDePasse, LeNouveauMotDePasseEstEnregistreTelQueSaisi) {
    dmMain->StartTrans();
    module.MajMotPasse(QStringLiteral("Neuf42xY"));
    dmMain->CommitTrans();
    EXPECT_EQ(Stocke(), QStringLiteral("Neuf42xY"));
    EXPECT_TRUE(module.MotPasseReconnu(QStringLiteral("NEUF42XY")));
}

TEST_F(MotDePasse, UnNouveauMotDePasseDeBlancsNEcritRien) {
    dmMain->StartTrans();
    module.MajMotPasse(QStringLiteral("   "));
    dmMain->CommitTrans();
    EXPECT_EQ(Stocke(), QStringLiteral("Secret1"));
}

TEST(MotDePasseUtilisable, UnMotDePasseEntoureDeBlancsEstRefuse) {
    struct Cas {
        const char* nouveau;
        bool utilisable;
    };
    const Cas cas[] = {
        {"abc", true},   {"a b", true}, // a blank inside can be typed at the login
        {" abc", false}, {"abc ", false}, {" abc ", false},
        {"   ", true},   {"", true}, // no new password: nothing will be written
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TdmParamAppli::MotPasseUtilisable(QString::fromUtf8(c.nouveau)), c.utilisable)
            << '"' << c.nouveau << '"';
}

// Every letter of French and the euro sign: saved as typed, then recognised at the login and as the old
// password in any letter case, the accents counting. Latin-1 upper-cases neither œ nor ÿ, the typed text's
// character set does.
TEST_F(MotDePasse, LesLettresDuFrancaisEtLEuroSontEnregistreesPuisReconnues) {
    const QString nom = QStringLiteral("Bœuf%1").arg(id);
    f->Executer(QStringLiteral("UPDATE UTILISATEURS SET NOM = :N WHERE UTILISATEUR_ID = :ID"),
                {{QStringLiteral("N"), nom}, {QStringLiteral("ID"), id}});
    f->Inserer(QStringLiteral("ACCEDE"), {{QStringLiteral("UTILISATEUR_ID"), id},
                                          {QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("0690002B")},
                                          {QStringLiteral("PROFIL_ID"), 1}});
    struct Cas {
        const char* enregistre;
        const char* saisi;
        bool reconnu;
    };
    const Cas cas[] = {
        {"cœur", "CŒUR", true},       {"Œuvre", "œuvre", true},   {"L'Haÿ", "l'haŸ", true},
        {"ægide", "ÆGIDE", true},     {"garçon", "GARÇON", true}, {"àâäèéêë", "ÀÂÄÈÉÊË", true},
        {"îïôöùûü", "ÎÏÔÖÙÛÜ", true}, {"Élève", "élève", true},   {"prix€10", "PRIX€10", true},
        {"Élève", "eleve", false}, // accents are not letter case
        {"naïf", "naif", false},
    };
    for (const Cas& c : cas) {
        const QString enregistre = QString::fromUtf8(c.enregistre);
        const QString saisi = QString::fromUtf8(c.saisi);
        SCOPED_TRACE(c.enregistre);
        UtilisateurCourant = utilisateur.get();
        dmMain->StartTrans();
        module.MajMotPasse(enregistre);
        dmMain->CommitTrans();
        EXPECT_EQ(Stocke(), enregistre);
        EXPECT_EQ(module.MotPasseReconnu(saisi), c.reconnu) << c.saisi;
        EXPECT_EQ(dmMain->VerifierUtilisateur(nom.toUpper(), saisi), c.reconnu) << c.saisi;
        EXPECT_TRUE(dmMain->VerifierUtilisateur(nom, enregistre));
    }
}

// The column holds 30 characters: a longer text is refused by the server.
TEST_F(MotDePasse, UnEchecDEcritureEstJournaliseSansLeMotDePasse) {
    EnregistreurJournal journal;
    const QString tropLong = QStringLiteral("x").repeated(31) + QStringLiteral("Zq7");
    dmMain->StartTrans();
    EXPECT_ANY_THROW(module.MajMotPasse(tropLong));
    dmMain->RollbackTrans();
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Niveau, TServerLog::NiveauAvertissement);
    EXPECT_EQ(ligne.Texte, QStringLiteral("TESMO : impossible de modifier le mot de passe"));
    EXPECT_TRUE(ligne.Emplacement.endsWith(QStringLiteral(" TfrmParamAppli.MajMotPasse")))
        << ligne.Emplacement.toStdString();
    EXPECT_FALSE(ligne.Emplacement.contains(tropLong));
    EXPECT_EQ(Stocke(), QStringLiteral("Secret1"));
}

// A password that the server refuses never shows or logs any of its characters: the server's text quotes
// it from the first character Latin-1 cannot hold; only the error number is logged.
TEST_F(MotDePasse, UnRefusNeMontreNiNeJournaliseAucunFragment) {
    EnregistreurJournal journal;
    const QString refuse = QStringLiteral("cléЖtail");
    dmMain->StartTrans();
    try {
        module.MajMotPasse(refuse);
        ADD_FAILURE() << "the server took a character that Latin-1 cannot hold";
    } catch (const EMyError& erreur) {
        EXPECT_EQ(erreur.Message(), QStringLiteral("Le mot de passe n'a pas pu être enregistré."));
        EXPECT_EQ(erreur.ErrorCode(), 1366);
    }
    dmMain->RollbackTrans();
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("erreur 1366 TfrmParamAppli.MajMotPasse"));
    for (const QString& fragment : {QStringLiteral("tail"), QStringLiteral("Ж"), QStringLiteral("\\x")})
        EXPECT_FALSE(ligne.versTexte().contains(fragment)) << ligne.versTexte().toStdString();
    EXPECT_EQ(Stocke(), QStringLiteral("Secret1"));
}

} // namespace
