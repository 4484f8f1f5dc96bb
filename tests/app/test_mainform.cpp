#include "ApplicationOrdanel.h"
#include "CEdit.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FichIni.h"
#include "Horloge.h"
#include "InstallationEssai.h"
#include "Intro.h"
#include "MainForm.h"
#include "Registre.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UBoutonsKelm.h"
#include "UGlobals.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTimer>

namespace {

const QString College = QStringLiteral("0690002B");
const QString Annexe = QStringLiteral("0690004D");

// A list window that refuses to close.
class FenetreQuiResiste : public QWidget {
protected:
    void closeEvent(QCloseEvent* evenement) override { evenement->ignore(); }
};

class FenetrePrincipale : public TestAvecBase {
protected:
    void TearDown() override {
        m_fenetre.reset();
        m_central.reset();
        TApplicationOrdanel::InstallerGestionnaire({});
        EtablissementCourant = nullptr;
        TestDatabase::executerSql(QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0"));
    }

    // The start of the program: the central module, then the main window's creation.
    void Demarrer(TdmMain::TDemandeFichierIni demande = {}) {
        m_central = std::make_unique<TdmMain>();
        m_central->SetDemandeFichierIni(std::move(demande));
        m_central->dmMainCreate();
        m_fenetre = std::make_unique<TMainForm>();
        m_fenetre->FormCreate();
    }

    static int Compteur(const QString& etablissement) {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("essai")));
        requete.exec(QStringLiteral("SELECT NB_UTIL_TAVO FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '%1'")
                         .arg(etablissement));
        return requete.next() ? requete.value(0).toInt() : -1;
    }

    InstallationEssai m_installation;
    EnregistreurMessages m_messages;
    std::unique_ptr<TdmMain> m_central;
    std::unique_ptr<TMainForm> m_fenetre;
};

TEST_F(FenetrePrincipale, OuvertureDeLaSession) {
    THorloge::Fixer(QDateTime(QDate(2017, 1, 9), QTime(8, 0)));
    Demarrer();
    EXPECT_FALSE(TFinApplication::Demandee());
    EXPECT_TRUE(m_central->MyConnection().isOpen());
    EXPECT_EQ(m_fenetre->windowTitle(), QStringLiteral("Kelm - Ordanel(MySQL) - Version 14.1.1"));
    EXPECT_EQ(m_fenetre->TextePanneau(1), QStringLiteral("09/01/2017"));
    EXPECT_EQ(m_fenetre->TextePanneau(4), QStringLiteral("Exercice : 2016"));
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.textes().join(u'|').toStdString();
    // The log never holds the database password.
    const QList<LigneJournal> lignes = m_installation.LignesJournal();
    ASSERT_FALSE(lignes.isEmpty());
    for (const LigneJournal& ligne : lignes)
        EXPECT_FALSE(ligne.versTexte().contains(TestDatabase::motDePasse()));
}

// Once the end of the application is requested, no later step of the start runs: no connection, no
// session.
TEST_F(FenetrePrincipale, FinDemandeeArreteLeDemarrage) {
    m_installation.EcrireRegistre(m_installation.FichierIniPartage(), QString());
    int demandes = 0;
    Demarrer([&demandes](QString& chemin) {
        ++demandes;
        EXPECT_EQ(QFileInfo(chemin).fileName(), QStringLiteral("Ordanel.ini"));
        return mrCancel;
    });
    EXPECT_EQ(demandes, 1);
    EXPECT_TRUE(TFinApplication::Demandee());
    EXPECT_FALSE(m_central->MyConnection().isOpen());
    EXPECT_TRUE(m_fenetre->TextePanneau(1).isEmpty());
    EXPECT_TRUE(m_messages.messages().isEmpty());
    TRegistre registre(m_installation.Fichier(QStringLiteral("registre.ini")));
    ASSERT_TRUE(registre.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm\\VZAL\\Ordanel"), false));
    EXPECT_FALSE(registre.ValeurExiste(QStringLiteral("Fichier ini")));
}

TEST_F(FenetrePrincipale, ConnexionImpossibleArreteLeDemarrage) {
    m_installation.DefinirServeur(QString());
    Demarrer();
    EXPECT_TRUE(TFinApplication::Demandee());
    EXPECT_EQ(m_messages.textes(),
              QStringList{QStringLiteral("L'installation de l'application \"Ordanel\" est "
                                         "incomplète. Impossible de lancer cette application.")});
    EXPECT_TRUE(m_fenetre->TextePanneau(1).isEmpty());
}

// First start: the chosen INI file is kept in the registry and gives the last user name.
TEST_F(FenetrePrincipale, PremierDemarrage) {
    m_installation.EcrireRegistre(m_installation.FichierIniPartage(), QString());
    const QString choisi = m_installation.Fichier(QStringLiteral("local/Ordanel.ini"));
    QDir().mkpath(m_installation.Fichier(QStringLiteral("local")));
    m_installation.EcrireFichier(QStringLiteral("local/Ordanel.ini"), "[Kelm]\nUSER\\USER=COMPTABLE\n");
    Demarrer([&choisi](QString& chemin) {
        chemin = choisi;
        return mrOk;
    });
    EXPECT_FALSE(TFinApplication::Demandee());
    EXPECT_EQ(m_central->NomFichierIni(), choisi);
    EXPECT_EQ(NomUtilisateur, QStringLiteral("COMPTABLE"));
    TRegistre registre(m_installation.Fichier(QStringLiteral("registre.ini")));
    ASSERT_TRUE(registre.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm\\VZAL\\Ordanel"), false));
    EXPECT_EQ(registre.LireTexte(QStringLiteral("Fichier ini")), choisi);
    ASSERT_TRUE(registre.OuvrirCle(
        QStringLiteral("\\SoftWare\\Borland\\Database Engine\\Settings\\DRIVERS\\DBASE\\Table create"),
        false));
    EXPECT_EQ(registre.LireTexte(QStringLiteral("LANGDRIVER")), QStringLiteral("DB850FR0"));
}

TEST_F(FenetrePrincipale, QuitterPuisAnnuler) {
    Demarrer();
    TEtablissement college;
    college.Charger(College);
    EtablissementCourant = &college;
    m_central->MajNbUtilisateurs(College, 1);
    m_fenetre->MdiArea()->addSubWindow(new QWidget)->show();
    m_messages.repondre({mrCancel});
    EXPECT_FALSE(m_fenetre->FormCloseQuery());
    const MessageAffiche question = m_messages.unique();
    EXPECT_EQ(question.texte, QStringLiteral("Quitter le Ordanel\u00a0?"));
    EXPECT_EQ(question.type, mtConfirmation);
    EXPECT_EQ(question.boutons, mbOK | mbCancel);
    EXPECT_EQ(m_fenetre->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(Compteur(College), 1);
}

// Confirmed: the list windows are asked to close (one that refuses does not stop the end) and the
// establishment's usage counter is released.
TEST_F(FenetrePrincipale, QuitterConfirme) {
    Demarrer();
    TEtablissement college;
    college.Charger(College);
    EtablissementCourant = &college;
    m_central->MajNbUtilisateurs(College, 1);
    m_fenetre->MdiArea()->addSubWindow(new FenetreQuiResiste)->show();
    m_fenetre->MdiArea()->addSubWindow(new QWidget)->show();
    m_messages.repondre({mrOk});
    EXPECT_TRUE(m_fenetre->FormCloseQuery());
    EXPECT_EQ(m_fenetre->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(Compteur(College), 0);
    EXPECT_FALSE(m_central->EnTransaction());
}

// After a refusal during the entry of another establishment, only the counter the run holds goes down.
TEST_F(FenetrePrincipale, QuitterApresUnRefus) {
    Demarrer();
    m_central->MajNbUtilisateurs(College, 1);
    m_central->MajNbUtilisateurs(Annexe, 1);
    m_fenetre->QuitterApplication(College);
    EXPECT_TRUE(TFinApplication::Demandee());
    EXPECT_EQ(Compteur(College), 0);
    EXPECT_EQ(Compteur(Annexe), 1);
    TFinApplication::Oublier();
    m_fenetre->QuitterApplication(QString());
    EXPECT_EQ(Compteur(Annexe), 1);
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

// The splash goes at the first show of the main window.
TEST_F(FenetrePrincipale, FinDuSplash) {
    Demarrer();
    frmIntro = new TfrmIntro;
    frmIntro->show();
    EXPECT_EQ(frmIntro->lVersion->text(), QStringLiteral("Version  14.1.1 du 18 novembre 2016"));
    m_fenetre->show();
    EXPECT_EQ(frmIntro, nullptr);
}

// The first-start dialog gives back its path and the button pressed.
TEST(DialogueFichierIni, ResultatEtChemin) {
    for (const bool valider : {true, false}) {
        QString chemin = QStringLiteral("/etc/ordanel/Ordanel.ini");
        QString montre;
        QTimer::singleShot(0, [&] {
            auto* dialogue = qobject_cast<TfrmFichIni*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogue, nullptr);
            montre = dialogue->cedNom->text();
            EXPECT_EQ(dialogue->cedNom->Css(), TCEdit::tpDisabled);
            (valider ? static_cast<QAbstractButton*>(dialogue->btOK) : dialogue->btAnnuler)->click();
        });
        EXPECT_EQ(OuvrirFichIni(chemin), valider ? mrOk : mrCancel);
        EXPECT_EQ(montre, QStringLiteral("/etc/ordanel/Ordanel.ini"));
        EXPECT_EQ(chemin, QStringLiteral("/etc/ordanel/Ordanel.ini"));
    }
}

// A widget whose event handler fails.
class WidgetEnEchec : public QWidget {
protected:
    bool event(QEvent* evenement) override {
        if (evenement->type() == QEvent::User)
            throw EMyError(2013, QStringLiteral("Lost connection to server during query"));
        return QWidget::event(evenement);
    }
};

// An exception nobody caught reaches the main window's handler instead of crossing the event loop.
TEST(ExceptionsNonInterceptees, VersAppException) {
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    TMainForm fenetre;
    TApplicationOrdanel::InstallerGestionnaire([&fenetre](QObject* emetteur, const std::exception& erreur) {
        fenetre.AppException(emetteur, erreur);
    });
    WidgetEnEchec widget;
    QEvent evenement(QEvent::User);
    EXPECT_FALSE(TApplicationOrdanel::Proteger(
        [&] { return QCoreApplication::sendEvent(&widget, &evenement); }, &widget));
    const MessageAffiche message = messages.unique();
    EXPECT_EQ(message.texte,
              QStringLiteral("Une erreur imprévue est survenue. Consultez le journal de l'application "
                             "et relevez le message d'erreur correspondant pour le transmettre au "
                             "Mirvel."));
    EXPECT_EQ(message.type, mtError);
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Texte, QStringLiteral("VZAL: Erreur imprévue : Lost connection to server during query"));
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TMainForm.AppException"));
    EXPECT_EQ(ligne.Niveau, TServerLog::NiveauErreur);
    TApplicationOrdanel::InstallerGestionnaire({});
}

} // namespace
