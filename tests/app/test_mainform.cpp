/*
 * Starts the application's main window against a test database and checks what the user sees and
 * what the start leaves behind. Tests built on the fixture usually go through one start routine,
 * which creates the central module, then the window, and answers login and establishment choice
 * through callbacks. They then trigger actions and compare the window, the recorded messages, the
 * log and the usage counter stored per establishment. Much of the state is process-wide (current
 * establishment, end-of-application flag, exception handler, help folder), so the fixture or the
 * test has to put it back. The remaining tests check the icon, the INI file dialog and the
 * exception handler without a session.
 */
#include "About.h"
#include "Aide.h"
#include "ApplicationOrdanel.h"
#include "CEdit.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FichIni.h"
#include "FusionMenus.h"
#include "Horloge.h"
#include "InstallationEssai.h"
#include "Intro.h"
#include "MainForm.h"
#include "MontantEuro.h"
#include "Registre.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UActionsMain.h"
#include "UBoutonsKelm.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "support/OuverturesEssai.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The two establishments the tests enter. A session on College ends its window title with "Collège
// du Parc", one on Annexe with "Centre de formation des Tilleuls".
const QString College = QStringLiteral("0690002B");
const QString Annexe = QStringLiteral("0690004D");
// The tool tip of an action without a screen; the Actions test requires that no action carries it.
const QString EcranIndisponible = QStringLiteral("Cet écran n'est pas encore disponible dans cette version.");

// A list window that refuses to close.
class FenetreQuiResiste : public QWidget {
protected:
    // Qt closes an MDI subwindow only if its inner widget accepts the close, so ignoring the event
    // here keeps the subwindow in subWindowList().
    void closeEvent(QCloseEvent* evenement) override { evenement->ignore(); }
};

// The program's start on the test server, the two dialogs of the session answered by the test: the
// login (a user and his password) and the choice of an establishment.
class FenetrePrincipale : public TestAvecBase {
protected:
    // Counters restart from 0 so that tests can expect absolute values, such as 1 after one start,
    // and no Ordanel row from an earlier test changes how the start behaves.
    void SetUp() override {
        TestAvecBase::SetUp();
        TestDatabase::executerSql(QStringLiteral(
            "DELETE FROM EDITES_PIECES; DELETE FROM ORDANELS; UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0"));
    }

    // The window goes before the central module because its login callback uses m_central.
    // Counters are zeroed again since many tests end with the session still open and their
    // establishment at 1.
    void TearDown() override {
        m_fenetre.reset();
        m_central.reset();
        TApplicationOrdanel::InstallerGestionnaire({});
        InstallerAideMessages({});
        TestDatabase::executerSql(QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0"));
        // An end requested by the test must not end the next test's dialogs.
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        // The end request is a process-wide flag: left set, it would make Demandee() true at the
        // beginning of the next test.
        TFinApplication::Oublier();
    }

    // The start of the program: the central module, then the main window's creation, logging in as the
    // user given and entering the establishment given (first entries answered: stay, recover).
    void Demarrer(TdmMain::TDemandeFichierIni demande = {},
                  const QString& utilisateur = QStringLiteral("ADMIN"),
                  const QString& motDePasse = QStringLiteral("admin2016"),
                  const QString& etablissement = College) {
        // The central module must exist before the window logs in, as the login callback calls
        // VerifierUtilisateur on it. The INI file callback is set before dmMainCreate so that it
        // is ready when the start needs a path.
        m_central = std::make_unique<TdmMain>();
        m_central->SetDemandeFichierIni(std::move(demande));
        m_central->dmMainCreate();
        m_fenetre = std::make_unique<TMainForm>();
        // On entry nom holds the name the program proposes; it is saved before being overwritten
        // with the test's user. A rejected password gives mrCancel, so a wrong password plays the
        // part of a cancelled login.
        m_fenetre->SetDemandeConnexion([this, utilisateur, motDePasse](QString& nom, QString& secret) {
            m_nomPropose = nom;
            nom = utilisateur;
            secret = motDePasse;
            return m_central->VerifierUtilisateur(nom, secret) ? mrOk : mrCancel;
        });
        // Stands in for the selection dialog: it counts its calls, cancels when the test gave no
        // establishment, and otherwise loads the choice into EtablissementCourant itself before
        // returning mrOk.
        m_fenetre->SetDemandeEtablissement([this, etablissement] {
            ++m_choix;
            if (etablissement.isEmpty())
                return mrCancel;
            // The window reads the chosen establishment from this global, since the callback
            // returns nothing but a button code.
            EtablissementCourant->Charger(etablissement);
            return mrOk;
        });
        // The answers are queued before FormCreate because the questions come up during that call.
        // The recorder is emptied afterwards so that a test sees only the messages its own steps
        // cause.
        m_messages.repondre({mrNo, mrYes});
        m_fenetre->FormCreate();
        m_messages.vider();
    }

    // Reads the counter through the administrator connection, not through the program's own. A
    // result of -1 means that no row could be read, which keeps a wrong identifier from passing
    // for a counter at 0.
    static int Compteur(const QString& etablissement) {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("essai")));
        requete.exec(QStringLiteral("SELECT NB_UTIL_TAVO FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '%1'")
                         .arg(etablissement));
        return requete.next() ? requete.value(0).toInt() : -1;
    }

    // Usable only after the window has been created, since m_fenetre is null until then.
    QAction* Action(const char* nom) const { return m_fenetre->Action(QString::fromLatin1(nom)); }

    // The menu of the menu bar, or of a menu, whose title is given.
    static QMenu* SousMenu(const QList<QAction*>& items, const QString& titre) {
        // Titles are compared exactly, "&" mnemonics included, and an entry that opens no submenu
        // is skipped even if its text matches.
        for (QAction* item : items) {
            if (item->menu() && item->text() == titre)
                return item->menu();
        }
        return nullptr;
    }
    // Walks down one title per level: {"&Ordanel", "&Pièces 2 à 9 bis"} finds "&Ordanel" in the
    // menu bar, then the second title among its entries. A title not found stops the walk and
    // gives null. The path must hold at least one title.
    QMenu* Menu(const QStringList& chemin) const {
        QMenu* menu = SousMenu(m_fenetre->menuBar()->actions(), chemin.constFirst());
        for (qsizetype i = 1; menu && i < chemin.size(); ++i)
            menu = SousMenu(menu->actions(), chemin.at(i));
        return menu;
    }

    // Members are destroyed in reverse order, so the installation and the message recorder,
    // declared first, outlive the central module and the window that work with them.
    InstallationEssai m_installation;
    EnregistreurMessages m_messages;
    std::unique_ptr<TdmMain> m_central;
    std::unique_ptr<TMainForm> m_fenetre;
    // Written only by the login callback, so it stays null when the start never gets as far as the
    // login.
    QString m_nomPropose;
    // Number of times the establishment choice was asked through the callback set by Demarrer,
    // which therefore leaves it at 1 after a normal start.
    int m_choix = 0;
};

// ---- Opening and closing the session

TEST_F(FenetrePrincipale, OuvertureDeLaSession) {
    // The clock is fixed before the start because the status bar's date panel is compared with
    // this very day, 09/01/2017.
    THorloge::Fixer(QDateTime(QDate(2017, 1, 9), QTime(8, 0)));
    // The INI file names LECTEUR while the test logs in as ADMIN. The two differ so that the name
    // proposed can be told from the name finally kept in NomUtilisateur.
    m_installation.EcrireFichier(QStringLiteral("Ordanel.ini"), "[Kelm]\nUSER\\USER=LECTEUR\n");
    Demarrer();
    EXPECT_FALSE(TFinApplication::Demandee());
    EXPECT_TRUE(m_central->MyConnection().isOpen());
    EXPECT_EQ(m_nomPropose, QStringLiteral("LECTEUR"));
    EXPECT_EQ(NomUtilisateur, QStringLiteral("ADMIN"));
    EXPECT_EQ(m_fenetre->windowTitle(),
              QStringLiteral("Kelm - Ordanel(MySQL) - Version 14.1.1   Collège du Parc"));
    EXPECT_EQ(m_fenetre->TextePanneau(0), College);
    EXPECT_EQ(m_fenetre->TextePanneau(1), QStringLiteral("09/01/2017"));
    EXPECT_EQ(m_fenetre->TextePanneau(3), QStringLiteral("ADMIN"));
    EXPECT_EQ(m_fenetre->TextePanneau(4), QStringLiteral("Exercice : 2016"));
    // SetUp left the counter at 0, so 1 shows that entering the establishment counted this run
    // exactly once.
    EXPECT_EQ(Compteur(College), 1);
    ASSERT_NE(ListeEtablissements, nullptr);
    EXPECT_EQ(ListeEtablissements->Agence()->Id, QStringLiteral("0690001A"));
    ASSERT_NE(EuroGlobal, nullptr);
    EXPECT_FALSE(EuroGlobal->Actif());
    const QList<LigneJournal> lignes = m_installation.LignesJournal();
    bool profil = false;
    // The whole log is read: one line must record the user's profile at user level, while the
    // password checks apply to every line.
    for (const LigneJournal& ligne : lignes) {
        profil = profil || (ligne.Texte == QStringLiteral("VZAL : Profil utilisateur = \"ADMIN\"") &&
                            ligne.Niveau == TServerLog::NiveauUtilisateur);
        // The log never holds a password.
        EXPECT_FALSE(ligne.versTexte().contains(TestDatabase::motDePasse()));
        EXPECT_FALSE(ligne.versTexte().contains(QStringLiteral("admin2016")));
    }
    EXPECT_TRUE(profil);
}

// A cancelled login or choice ends the run; no counter moves.
TEST_F(FenetrePrincipale, DemarrageAbandonne) {
    struct Cas {
        const char* nom;
        QString motDePasse;
        QString etablissement;
        // How many times the establishment choice must have been asked when the start gives up.
        int choix;
    };
    // In the first case the wrong password cancels the login, so the choice is never asked (0). In
    // the second the login succeeds and the choice is asked once, then cancelled (1).
    const Cas cas[] = {{"login cancelled", QStringLiteral("faux"), College, 0},
                       {"choice cancelled", QStringLiteral("admin2016"), QString(), 1}};
    // Each case is a full start of its own: the end flag and the call count are cleared first, and
    // the window and central module are destroyed before the next case.
    for (const Cas& c : cas) {
        TFinApplication::Oublier();
        m_choix = 0;
        Demarrer({}, QStringLiteral("ADMIN"), c.motDePasse, c.etablissement);
        EXPECT_TRUE(TFinApplication::Demandee()) << c.nom;
        EXPECT_EQ(m_choix, c.choix) << c.nom;
        EXPECT_EQ(Compteur(College), 0) << c.nom;
        EXPECT_EQ(m_fenetre->windowTitle(), TMainForm::TitreDeBase()) << c.nom;
        m_fenetre.reset();
        m_central.reset();
    }
}

// Once the end of the application is requested, no later step of the start runs: no connection, no
// session.
TEST_F(FenetrePrincipale, FinDemandeeArreteLeDemarrage) {
    // The registry is rewritten so that the start has to ask for the INI file; the callback's
    // counter proves it is asked once and not again after the cancel.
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
    // The date panel is filled when a session opens, so an empty one shows that the start stopped
    // before that.
    EXPECT_TRUE(m_fenetre->TextePanneau(1).isEmpty());
    EXPECT_TRUE(m_nomPropose.isNull());
    // The registry is opened afresh from its file to check that a cancelled choice left no
    // "Fichier ini" value; a value there would be taken as the user's choice.
    TRegistre registre(m_installation.Fichier(QStringLiteral("registre.ini")));
    ASSERT_TRUE(registre.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm\\VZAL\\Ordanel"), false));
    EXPECT_FALSE(registre.ValeurExiste(QStringLiteral("Fichier ini")));
}

// The start is written out instead of calling Demarrer, which empties the message recorder at its
// end and would lose the very message checked here. No dialog callback is set, as the run must end
// before the login.
TEST_F(FenetrePrincipale, ConnexionImpossibleArreteLeDemarrage) {
    m_installation.DefinirServeur(QString());
    m_central = std::make_unique<TdmMain>();
    m_central->dmMainCreate();
    m_fenetre = std::make_unique<TMainForm>();
    m_fenetre->FormCreate();
    EXPECT_TRUE(TFinApplication::Demandee());
    EXPECT_EQ(m_messages.textes(),
              QStringList{QStringLiteral("L'installation de l'application \"Ordanel\" est "
                                         "incomplète. Impossible de lancer cette application.")});
    EXPECT_TRUE(m_fenetre->TextePanneau(1).isEmpty());
}

// First start: the chosen INI file is kept in the registry and gives the last user name.
TEST_F(FenetrePrincipale, PremierDemarrage) {
    // The chosen file lies in a folder of its own, which must be created before the file can be
    // written. Its user, COMPTABLE, is the name the login should then propose.
    m_installation.EcrireRegistre(m_installation.FichierIniPartage(), QString());
    const QString choisi = m_installation.Fichier(QStringLiteral("local/Ordanel.ini"));
    QDir().mkpath(m_installation.Fichier(QStringLiteral("local")));
    m_installation.EcrireFichier(QStringLiteral("local/Ordanel.ini"), "[Kelm]\nUSER\\USER=COMPTABLE\n");
    Demarrer(
        [&choisi](QString& chemin) {
            // The path goes back through the reference parameter and mrOk confirms it. The same
            // path must then show up in NomFichierIni and in the registry.
            chemin = choisi;
            return mrOk;
        },
        QStringLiteral("COMPTABLE"), QStringLiteral("compta"));
    EXPECT_FALSE(TFinApplication::Demandee());
    EXPECT_EQ(m_central->NomFichierIni(), choisi);
    EXPECT_EQ(m_nomPropose, QStringLiteral("COMPTABLE"));
    TRegistre registre(m_installation.Fichier(QStringLiteral("registre.ini")));
    ASSERT_TRUE(registre.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm\\VZAL\\Ordanel"), false));
    EXPECT_EQ(registre.LireTexte(QStringLiteral("Fichier ini")), choisi);
    // The start also writes the dBase driver settings in the registry, under a separate key that
    // has to be opened on its own.
    ASSERT_TRUE(registre.OuvrirCle(
        QStringLiteral("\\SoftWare\\Borland\\Database Engine\\Settings\\DRIVERS\\DBASE\\Table create"),
        false));
    EXPECT_EQ(registre.LireTexte(QStringLiteral("LANGDRIVER")), QStringLiteral("DB850FR0"));
}

// The question must come before any side effect: after Cancel the child window is still open and
// the counter still at 1.
TEST_F(FenetrePrincipale, QuitterPuisAnnuler) {
    Demarrer();
    m_fenetre->MdiArea()->addSubWindow(new QWidget)->show();
    m_messages.repondre({mrCancel});
    EXPECT_FALSE(m_fenetre->FormCloseQuery());
    const MessageAffiche question = m_messages.unique();
    // The text has a no-break space before the question mark, as French typography asks; an
    // ordinary space would fail the comparison.
    EXPECT_EQ(question.texte, QStringLiteral("Quitter le Ordanel\u00a0?"));
    EXPECT_EQ(question.type, mtConfirmation);
    EXPECT_EQ(question.boutons, mbOK | mbCancel);
    EXPECT_EQ(m_fenetre->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(Compteur(College), 1);
}

// Confirmed: the list windows are asked to close (one that refuses does not stop the end) and the usage
// counter the run holds is released.
TEST_F(FenetrePrincipale, QuitterConfirme) {
    // Two child windows are opened, one of which refuses to close. One left afterwards means the
    // other was closed, and the counter at 0 means the refusal did not keep the session's count
    // from being released.
    Demarrer();
    m_fenetre->MdiArea()->addSubWindow(new FenetreQuiResiste)->show();
    m_fenetre->MdiArea()->addSubWindow(new QWidget)->show();
    m_messages.repondre({mrOk});
    Action("ActionQuitter")->trigger();
    EXPECT_EQ(m_fenetre->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(Compteur(College), 0);
    EXPECT_FALSE(m_central->EnTransaction());
}

// After a refusal during the entry of another establishment, only the counter the run holds goes down.
TEST_F(FenetrePrincipale, QuitterApresUnRefus) {
    Demarrer();
    // Annexe's counter is raised by hand, so both establishments stand at 1 and a release of the
    // wrong one would show.
    m_central->MajNbUtilisateurs(Annexe, 1);
    m_fenetre->QuitterApplication(College);
    EXPECT_TRUE(TFinApplication::Demandee());
    EXPECT_EQ(Compteur(College), 0);
    EXPECT_EQ(Compteur(Annexe), 1);
    TFinApplication::Oublier();
    // The second call names no establishment: Annexe's counter must stay at 1, and neither call
    // may ask or tell the user anything.
    m_fenetre->QuitterApplication(QString());
    EXPECT_EQ(Compteur(Annexe), 1);
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

// Another establishment chosen from the menu: the counter moves with the run.
TEST_F(FenetrePrincipale, ChangementDEtablissement) {
    Demarrer();
    // Replaces the callback set by Demarrer, so that the menu action picks Annexe. m_choix no
    // longer counts from here on.
    m_fenetre->SetDemandeEtablissement([] {
        EtablissementCourant->Charger(Annexe);
        return mrOk;
    });
    // Annexe is entered for the first time, so the same two questions as at the start come up and
    // need their answers again.
    m_messages.repondre({mrNo, mrYes});
    Action("ActionSelectionnerEtablissement")->trigger();
    EXPECT_EQ(Compteur(College), 0);
    EXPECT_EQ(Compteur(Annexe), 1);
    EXPECT_EQ(m_fenetre->TextePanneau(0), Annexe);
    EXPECT_EQ(m_fenetre->windowTitle(),
              QStringLiteral("Kelm - Ordanel(MySQL) - Version 14.1.1   Centre de formation des Tilleuls"));
    m_messages.repondre({mrOk});
    // The run now holds Annexe, so closing must release that counter and not the one taken at the
    // start.
    EXPECT_TRUE(m_fenetre->FormCloseQuery());
    EXPECT_EQ(Compteur(Annexe), 0);
}

// The windows' icon is the splash's ledger, scaled: its page above its lines, its cover below, nothing drawn
// beside it.
TEST(IconeApplication, LeRegistreDuDemarrage) {
    const QIcon icone = IconeApplication();
    // Sample points scale with the size, multiplying before the integer division. The page is read
    // at row 32*36/150 = 7 or 64*36/150 = 15, the cover at row 32*5/6 = 26 or 64*5/6 = 53. The
    // last check wants the left edge fully transparent at mid-height.
    for (const int cote : {32, 64}) {
        const QImage image = icone.pixmap(cote, cote).toImage();
        // A fatal check, because the pixels read next are only meaningful, and sure to lie inside
        // the image, at the expected size.
        ASSERT_EQ(image.size(), QSize(cote, cote)) << cote;
        EXPECT_EQ(image.pixelColor(cote / 2, cote * 36 / 150), QColor(240, 236, 220)) << cote;
        EXPECT_EQ(image.pixelColor(cote / 2, cote * 5 / 6), QColor(45, 80, 140)) << cote;
        EXPECT_EQ(image.pixelColor(0, cote / 2).alpha(), 0) << cote;
    }
}

// The splash goes at the first show of the main window; the tool bar shows its button, icon only.
TEST_F(FenetrePrincipale, PremierAffichage) {
    Demarrer();
    // The splash is held by a global pointer that the main window's first show must reset to null.
    // Its label is therefore read before that show and not after.
    frmIntro = new TfrmIntro;
    frmIntro->show();
    EXPECT_EQ(frmIntro->lVersion->text(), QStringLiteral("Version  14.1.1 du 18 novembre 2016"));
    m_fenetre->show();
    EXPECT_EQ(frmIntro, nullptr);
    QToolButton* bouton = m_fenetre->sbSelectionnerEtablissement;
    EXPECT_EQ(bouton->defaultAction(), Action("ActionSelectionnerEtablissement"));
    EXPECT_EQ(bouton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(bouton->toolTip(), QStringLiteral("Choix d'un établissement"));
    EXPECT_EQ(TagControle(bouton), 1);
    EXPECT_EQ(bouton->x(), 0);
}

// ---- Actions and menus

// Every action of the action list, named as the profiles name it, has its screen: none is told as one to
// come. "Options" and the euro converter run nothing by design: never enabled, under their own tool tips.
TEST_F(FenetrePrincipale, Actions) {
    Demarrer();
    // The two actions that run nothing. The loop requires the "Indisponible" property to be true
    // for exactly these names and false for the others.
    const QStringList sansGestionnaire = {QStringLiteral("ActionOptions"),
                                          QStringLiteral("ActionConvertisseur")};
    // An exact count, so adding or removing an action means updating this number too.
    EXPECT_EQ(DefinitionsActionsMain().size(), 54);
    for (const TDefinitionAction& definition : DefinitionsActionsMain()) {
        QAction* action = m_fenetre->Action(definition.Nom);
        // Fatal on a null action, since the following checks dereference it.
        ASSERT_NE(action, nullptr) << definition.Nom.toStdString();
        EXPECT_EQ(CategorieAction(action), definition.Categorie) << definition.Nom.toStdString();
        EXPECT_NE(action->toolTip(), EcranIndisponible) << definition.Nom.toStdString();
        EXPECT_EQ(action->property("Indisponible").toBool(), sansGestionnaire.contains(definition.Nom))
            << definition.Nom.toStdString();
    }
    // The menu refresh enables the display actions by their category, "Options" among them: not this one.
    Action("ActionActualiserMenus")->trigger();
    for (const QString& nom : sansGestionnaire) {
        EXPECT_FALSE(m_fenetre->Action(nom)->isEnabled()) << nom.toStdString();
        EXPECT_FALSE(m_fenetre->Action(nom)->toolTip().isEmpty()) << nom.toStdString();
    }
    EXPECT_EQ(Action("ActionAide")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(Action("ActionQuitter")->toolTip(), QStringLiteral("Quitter"));
    EXPECT_EQ(Action("ActionQuitter")->statusTip(), QStringLiteral("Quitter l'application du Ordanel"));
    EXPECT_TRUE(Action("ActionAfficherBarreEtat")->isChecked());
}

// Where each entry stands in the menu and the caption it shows, the menu's own where it differs from
// the action's.
TEST_F(FenetrePrincipale, Menus) {
    Demarrer();
    // chemin is the path of the menu that must hold the entry, not of the entry itself; libelle is
    // the exact text expected, mnemonic and any trailing space included.
    struct Cas {
        QStringList chemin;
        const char* action;
        QString libelle;
    };
    const Cas cas[] = {
        {{QStringLiteral("&Ordanel"), QStringLiteral("&Opérations avant édition"),
          QStringLiteral("&Solde classes 6 et 7")},
         "ActionSoldeValidation",
         QStringLiteral("&Validation...")},
        {{QStringLiteral("&Ordanel")}, "ActionBordereauGeneral", QStringLiteral("&Bordereau général...")},
        {{QStringLiteral("&Ordanel"), QStringLiteral("&Pièces 2 à 9 bis")},
         "ActionBilan",
         QStringLiteral("&Bilan")},
        {{QStringLiteral("&Ordanel"), QStringLiteral("&Pièces 2 à 9 bis")},
         "ActionBalValInactives",
         QStringLiteral("Balance des valeurs &inactives")},
        {{QStringLiteral("&Ordanel"), QStringLiteral("&Pièces 2 à 9 bis")},
         "ActionRapportChef",
         QStringLiteral("&Rapport du chef d'établissement")},
        {{QStringLiteral("&Ordanel"), QStringLiteral("P&ièces 10 à 17")},
         "ActionTabProvision",
         QStringLiteral("Tableau des provisions")},
        {{QStringLiteral("&Ordanel"), QStringLiteral("P&ièces 10 à 17")},
         "ActionEltAnalFin",
         QStringLiteral("Eléments d'analyse financière")},
        {{QStringLiteral("&Ordanel"), QStringLiteral("P&ièces 10 à 17")},
         "ActionVarStocks",
         QStringLiteral("&Variation des stocks et en-cours")},
        {{QStringLiteral("&Ordanel"), QStringLiteral("Piè&ces 18 à 24")},
         "ActionSoldeTitres",
         QStringLiteral("Etat &développement comptes valeurs inactives")},
        {{QStringLiteral("&Ordanel"), QStringLiteral("&Autres documents")},
         "ActionDevProduitsChap",
         QStringLiteral("Développement des &produits par service ")},
        {{QStringLiteral("&Ordanel"), QStringLiteral("&Autres documents"),
          QStringLiteral("&Feuillets budgétaires")},
         "ActionFeuilletTesmoOrdresPmt",
         QStringLiteral("&Ordres de paiement...")},
        {{QStringLiteral("&Ordanel")},
         "ActionTransfertBilanS",
         QStringLiteral("Transfert des bilans de sortie...")},
        {{QStringLiteral("&Ordanel")}, "ActionQuitter", QStringLiteral("&Quitter")},
        {{QStringLiteral("&Paramètres")}, "ActionParamEtablissement", QStringLiteral("&Etablissement")},
        {{QStringLiteral("Af&fichage")}, "ActionAfficherBarreOutils", QStringLiteral("Barre d'outils")},
        {{QStringLiteral("&Fenêtre")}, "ActionMosaiqueVerticale", QStringLiteral("Mosaïque &verticale")},
        {{QStringLiteral("&Aide"), QStringLiteral("Documentation PDF")},
         "ActionManuelPDF",
         QStringLiteral("Manuel utilisateur")},
        {{QStringLiteral("&Aide")}, "ActionAPropos", QStringLiteral("&A propos...")},
    };
    // The menu must contain the very QAction found by name, not a copy with the same text, so
    // enabling or hiding the action acts on the menu entry as well.
    for (const Cas& c : cas) {
        QMenu* menu = Menu(c.chemin);
        ASSERT_NE(menu, nullptr) << c.chemin.join(u'>').toStdString();
        EXPECT_TRUE(menu->actions().contains(Action(c.action))) << c.action;
        EXPECT_EQ(Action(c.action)->text(), c.libelle) << c.action;
    }
    // In no menu.
    for (const char* nom : {"ActionOptions", "ActionAide", "ActionToutReorganiser", "ActionConvertisseur"}) {
        // findChildren searches recursively, so submenus are covered as well as the top-level
        // menus.
        for (QMenu* menu : m_fenetre->menuBar()->findChildren<QMenu*>())
            EXPECT_FALSE(menu->actions().contains(Action(nom))) << nom;
    }
    // The group indexes decide where a list window's menu goes.
    QStringList groupes;
    // Builds strings such as "&Ordanel=10" so that one comparison checks titles, order and group
    // indexes together. actions() returns hidden entries too.
    for (QAction* item : m_fenetre->menuBar()->actions())
        groupes << item->text() + QLatin1Char('=') + QString::number(GroupIndex(item));
    EXPECT_EQ(groupes, (QStringList{QStringLiteral("&Ordanel=10"), QStringLiteral("&Euro...=60"),
                                    QStringLiteral("&Paramètres=60"), QStringLiteral("Af&fichage=60"),
                                    QStringLiteral("&Fenêtre=70"), QStringLiteral("&Aide=80")}));
    EXPECT_FALSE(m_fenetre->mmEuro->isVisible());
}

// The window menu lists the child windows after its commands.
TEST_F(FenetrePrincipale, MenuFenetre) {
    Demarrer();
    for (const QString& titre : {QStringLiteral("Première"), QStringLiteral("Seconde")}) {
        QMdiSubWindow* fille = m_fenetre->MdiArea()->addSubWindow(new QWidget);
        fille->setWindowTitle(titre);
        fille->show();
    }
    QMenu* menu = Menu({QStringLiteral("&Fenêtre")});
    // The signal is sent twice on purpose: the window entries must be rebuilt each time, not added
    // again. The seven texts expected are four commands, a separator with empty text and the two
    // windows numbered from 1.
    emit menu->aboutToShow();
    emit menu->aboutToShow();
    QStringList textes;
    for (QAction* item : menu->actions())
        textes << item->text();
    EXPECT_EQ(textes, (QStringList{QStringLiteral("&Cascade"), QStringLiteral("Mosaïque &horizontale"),
                                   QStringLiteral("Mosaïque &verticale"), QStringLiteral("&Tout réduire"),
                                   QString(), QStringLiteral("&1 Première"), QStringLiteral("&2 Seconde")}));
}

// What a read-only user sees: the writing actions are hidden, and a menu whose entries are all hidden
// goes with them.
TEST_F(FenetrePrincipale, MenusDUnUtilisateurEnConsultation) {
    // LECTEUR logs in through the same start as ADMIN, so the differences checked below come from
    // the user's rights.
    Demarrer({}, QStringLiteral("LECTEUR"), QStringLiteral("lecture"));
    EXPECT_FALSE(Menu({QStringLiteral("&Ordanel"), QStringLiteral("&Opérations avant édition")})
                     ->menuAction()
                     ->isVisible());
    EXPECT_FALSE(Action("ActionRemonteeAcademique")->isVisible());
    EXPECT_TRUE(
        Menu({QStringLiteral("&Ordanel"), QStringLiteral("&Pièces 2 à 9 bis")})->menuAction()->isVisible());
    // Only the prior controls may run on a new Ordanel, and this user may not run them: the documents'
    // menus are disabled, the choice and the refresh stay.
    EXPECT_FALSE(
        Menu({QStringLiteral("&Ordanel"), QStringLiteral("&Pièces 2 à 9 bis")})->menuAction()->isEnabled());
    EXPECT_TRUE(m_fenetre->mmOrdanel->menuAction()->isEnabled());
    EXPECT_TRUE(Action("ActionSelectionnerEtablissement")->isEnabled());
    EXPECT_TRUE(Action("ActionActualiserMenus")->isEnabled());
}

// The handlers check the rights whatever triggers them: an action refused by the profile, or disabled by
// the state, does not run.
TEST_F(FenetrePrincipale, DroitsALExecution) {
    // Access is changed in the database after the menus were built, then reloaded with
    // ChargerDroits. The action can still be triggered, so the refusal has to come from the
    // handler's own check.
    Demarrer();
    TestDatabase::executerSql(QStringLiteral(
        "UPDATE DONNE_ACCES SET NIVEAU_ACCES = 2 WHERE PROFIL_ID = 1 AND LIGNE_MENU_ID = 401"));
    UtilisateurCourant->ChargerDroits();
    // The start already asked for an establishment once; resetting the count lets 0 prove that the
    // refused action opened no choice.
    m_choix = 0;
    Action("ActionSelectionnerEtablissement")->trigger();
    // The access level is put back as soon as the action has run, since the SQL in SetUp and
    // TearDown does not touch this table.
    TestDatabase::executerSql(QStringLiteral(
        "UPDATE DONNE_ACCES SET NIVEAU_ACCES = 1 WHERE PROFIL_ID = 1 AND LIGNE_MENU_ID = 401"));
    EXPECT_EQ(m_choix, 0);
    EXPECT_EQ(m_messages.textes(),
              QStringList{QStringLiteral("Votre profil ne vous donne pas accès à cette fonction.")});

    // Qt runs no disabled action; a hidden one still runs when code triggers it.
    m_messages.vider();
    Action("ActionAPropos")->setVisible(false);
    Action("ActionAPropos")->trigger();
    EXPECT_EQ(m_messages.textes(), QStringList{QStringLiteral("Cette fonction n'est pas disponible.")});
    // The message alone does not prove the refusal; no active modal widget shows that the "A
    // propos" box did not open as well.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// "Actualiser menus": a child window that refuses to close stops it; a database error is told and logged
// and leaves the document actions disabled.
TEST_F(FenetrePrincipale, ActualiserMenus) {
    Demarrer();
    ASSERT_TRUE(Action("ActionSelectionnerEtablissement")->isEnabled());
    // The refusing window is minimised first, so the test can see it restored and made active as
    // the one that blocked the refresh. The plain window beside it does get closed.
    QMdiSubWindow* resiste = m_fenetre->MdiArea()->addSubWindow(new FenetreQuiResiste);
    resiste->show();
    resiste->showMinimized();
    m_fenetre->MdiArea()->addSubWindow(new QWidget)->show();
    Action("ActionActualiserMenus")->trigger();
    EXPECT_EQ(m_fenetre->MdiArea()->subWindowList(), QList<QMdiSubWindow*>{resiste});
    EXPECT_FALSE(resiste->isMinimized());
    EXPECT_EQ(m_fenetre->MdiArea()->activeSubWindow(), resiste);
    // The refresh stopped before the control ran, otherwise the control's message would have been
    // recorded.
    EXPECT_TRUE(m_messages.messages().isEmpty());
    // Giving the subwindow an ordinary widget lets it close at last; otherwise the refreshes below
    // would stop on it again.
    resiste->setWidget(new QWidget);
    m_fenetre->MdiArea()->closeAllSubWindows();

    Action("ActionActualiserMenus")->trigger();
    EXPECT_EQ(m_messages.textes(),
              QStringList{QStringLiteral("Le contrôle n'a pas été réalisé ou rend un état bloquant.")});

    m_messages.vider();
    // Renaming the table makes the control's query fail. The name is restored right after the
    // trigger, before a fatal check could leave the test with the table still missing.
    TestDatabase::executerSql(QStringLiteral("RENAME TABLE PASSATIONS TO PASSATIONS_ABSENTES"));
    Action("ActionActualiserMenus")->trigger();
    TestDatabase::executerSql(QStringLiteral("RENAME TABLE PASSATIONS_ABSENTES TO PASSATIONS"));
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_TRUE(m_messages.unique().texte.contains(QStringLiteral("PASSATIONS"), Qt::CaseInsensitive));
    bool journalise = false;
    // It is enough that one log line carries the handler's name as its place; lines from the start
    // may surround it.
    for (const LigneJournal& ligne : m_installation.LignesJournal())
        journalise =
            journalise || ligne.Emplacement == QStringLiteral("TMainForm.ActionActualiserMenusExecute");
    EXPECT_TRUE(journalise);
    // Only the two Ordanel categories are checked. Within them an action must be enabled exactly
    // when it is the establishment choice or the refresh itself, which leaves the user a way to
    // try again.
    for (const TDefinitionAction& definition : DefinitionsActionsMain()) {
        const bool toujours = definition.Nom == QLatin1String("ActionSelectionnerEtablissement") ||
                              definition.Nom == QLatin1String("ActionActualiserMenus");
        if (definition.Categorie == CategoriesActions::Ordanel ||
            definition.Categorie == CategoriesActions::Ordanel2) {
            EXPECT_EQ(m_fenetre->Action(definition.Nom)->isEnabled(), toujours)
                << definition.Nom.toStdString();
        }
    }
    // The failed query must not leave a transaction open on the connection.
    EXPECT_FALSE(m_central->EnTransaction());
}

TEST_F(FenetrePrincipale, AffichageEtFenetres) {
    Demarrer();
    // The window is shown so that the MDI area has a real size when the tilings below are
    // measured.
    m_fenetre->show();
    QToolBar* barre = m_fenetre->findChild<QToolBar*>();
    Action("ActionAfficherBarreOutils")->trigger();
    EXPECT_FALSE(Action("ActionAfficherBarreOutils")->isChecked());
    // isHidden() reports an explicit hide of the bar itself, whatever the state of its parents,
    // which is what the toggle action controls.
    EXPECT_TRUE(barre->isHidden());
    Action("ActionAfficherBarreOutils")->trigger();
    EXPECT_FALSE(barre->isHidden());
    Action("ActionAfficherBarreEtat")->trigger();
    EXPECT_TRUE(m_fenetre->statusBar()->isHidden());

    QList<QMdiSubWindow*> filles;
    for (int i = 0; i < 2; ++i) {
        filles << m_fenetre->MdiArea()->addSubWindow(new QWidget);
        filles.constLast()->show();
    }
    // Horizontal tiling stacks the windows: the first at the top, the second at the left edge but
    // lower. Vertical tiling sets them side by side: same top, the second further right.
    Action("ActionMosaiqueHorizontale")->trigger();
    EXPECT_EQ(filles.at(0)->y(), 0);
    EXPECT_EQ(filles.at(1)->x(), 0);
    EXPECT_GT(filles.at(1)->y(), 0);
    Action("ActionMosaiqueVerticale")->trigger();
    EXPECT_EQ(filles.at(1)->y(), 0);
    EXPECT_GT(filles.at(1)->x(), 0);
    Action("ActionToutReduire")->trigger();
    EXPECT_TRUE(filles.at(0)->isMinimized());
    EXPECT_TRUE(filles.at(1)->isMinimized());
}

TEST_F(FenetrePrincipale, AProposEtAide) {
    // The box is built before Demarrer, so its texts and size must not depend on an open session.
    TfrmAboutBox aPropos;
    EXPECT_EQ(aPropos.windowTitle(), QStringLiteral("A propos"));
    EXPECT_EQ(aPropos.ProductName->text(), QStringLiteral("Ordanel"));
    EXPECT_TRUE(aPropos.ProductName->font().bold());
    EXPECT_EQ(aPropos.Version->text(), QStringLiteral("Version 14.1.1 du 18 novembre 2016"));
    EXPECT_EQ(aPropos.size(), QSize(303, 205));

    // No help pages beside the test program: no help entry, and F1 neither opens nor complains.
    TOuverturesEssai bureau;
    Demarrer();
    EXPECT_FALSE(Action("ActionAide")->isVisible());
    EXPECT_FALSE(m_fenetre->findChild<QAction*>(QStringLiteral("Rubriquesdaide1"))->isVisible());
    m_fenetre->show();
    // Shortcuts fire only in the active window, so F1 is sent once the window system has activated
    // it; otherwise the test could pass without the key being handled.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_fenetre.get()));
    QTest::keyClick(m_fenetre.get(), Qt::Key_F1);
    EXPECT_TRUE(bureau.fichiers.isEmpty());
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.textes().join(u'|').toStdString();
}

// With the help pages the build ships, F1 shows the main window's page and the menu the contents.
TEST_F(FenetrePrincipale, LAideLivreeSOuvreSurLaPageDeLEcran) {
    // The folder is set before the start, because the help action's visibility is checked as soon
    // as the session is open.
    DefinirDossierPagesAide(QStringLiteral(ORDANEL_PAGES_AIDE));
    TOuverturesEssai bureau;
    Demarrer();
    EXPECT_TRUE(Action("ActionAide")->isVisible());
    m_fenetre->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_fenetre.get()));
    QTest::keyClick(m_fenetre.get(), Qt::Key_F1);
    m_fenetre->findChild<QAction*>(QStringLiteral("Rubriquesdaide1"))->trigger();
    // The openings are recorded in order: F1 gives the window's own page first, then the menu
    // entry gives the contents.
    EXPECT_EQ(bureau.fichiers.join(u' ').toStdString(), "3.html index.html");
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.textes().join(u'|').toStdString();
    // The folder is a process-wide setting; left in place, it would make help available to tests
    // that expect none.
    DefinirDossierPagesAide({});
}

// The first-start dialog gives back its path and the button pressed.
TEST(DialogueFichierIni, ResultatEtChemin) {
    for (const bool valider : {true, false}) {
        QString chemin = QStringLiteral("/etc/ordanel/Ordanel.ini");
        QString montre;
        // OuvrirFichIni blocks until its dialog closes, so the answer is scheduled beforehand and
        // runs inside the dialog's own event loop. The locals captured by reference are still
        // alive then.
        QTimer::singleShot(0, [&] {
            auto* dialogue = qobject_cast<TfrmFichIni*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogue, nullptr);
            montre = dialogue->cedNom->text();
            EXPECT_EQ(dialogue->cedNom->Css(), TCEdit::tpDisabled);
            (valider ? static_cast<QAbstractButton*>(dialogue->btOK) : dialogue->btAnnuler)->click();
        });
        // The path is the same after OK and after Cancel, since the test changes nothing in the
        // dialog; only the return value tells the two apart.
        EXPECT_EQ(OuvrirFichIni(chemin), valider ? mrOk : mrCancel);
        EXPECT_EQ(montre, QStringLiteral("/etc/ordanel/Ordanel.ini"));
        EXPECT_EQ(chemin, QStringLiteral("/etc/ordanel/Ordanel.ini"));
    }
}

// A widget whose event handler fails.
class WidgetEnEchec : public QWidget {
protected:
    // Fails only on the QEvent::User event the test sends itself; other events get the normal
    // handling, so creating and destroying the widget is unaffected.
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
    // The handler keeps a reference to a local window, so it is uninstalled at the end of the
    // test, before that window is destroyed. FormCreate is never called: the handler has to work
    // without a session.
    TApplicationOrdanel::InstallerGestionnaire([&fenetre](QObject* emetteur, const std::exception& erreur) {
        fenetre.AppException(emetteur, erreur);
    });
    WidgetEnEchec widget;
    QEvent evenement(QEvent::User);
    // Proteger must catch the exception and return false instead of letting it pass through Qt's
    // event delivery.
    EXPECT_FALSE(TApplicationOrdanel::Proteger(
        [&] { return QCoreApplication::sendEvent(&widget, &evenement); }, &widget));
    // unique() fits the expectation of one message. The user gets a general text, while the
    // exception's own words go to the log line checked below.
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
