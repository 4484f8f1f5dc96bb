/*
 * Opens list windows in the MDI area of a test main window and checks how they behave there.
 * OuvrirVisu and OuvrirVisuAOnglet create or reuse a window and apply its title, access level and
 * options. The active window lends its buttons and menu to the main window and takes them back
 * when another becomes active. The ListeVisu fixture owns the main window and the query models,
 * while the test windows count the operations they run and have fields that choose what they
 * enable or raise. A closed window goes away only once Purger() delivers its deferred deletion.
 */
#include "support/CadreEssai.h"
#include "support/VisuEssai.h"

#include "BitBtn.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "ExpandButton.h"
#include "TestDatabase.h"
#include "UUtils.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// A window that fails while the opener sets it up: its data-change handler raises.
class TfrmVisuDefaillante : public TfrmVisuEssai {
    Q_OBJECT
public:
    // The error is set in the constructor because the opener creates the window and sets it up in
    // a single call, which leaves a test no moment in between.
    TfrmVisuDefaillante() { erreurDonnees = QStringLiteral("Requête impossible"); }
};

// Gives each test a fresh, active main window and keeps alive the models shown in the grids. The
// order of TearDown matters: windows first, then the main window, then the models, and the
// database session last.
class ListeVisu : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        cadre = std::make_unique<TCadreEssai>();
        cadre->show();
        QApplication::setActiveWindow(cadre.get());
        // Window activation can arrive asynchronously, and the tests depend on it for focus, keys
        // and the active MDI window, so the fixture waits here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(cadre.get()));
    }

    void TearDown() override {
        cadre->ZoneMdi()->closeAllSubWindows();
        // No event loop runs between tests, so the deletions that closing has scheduled must be
        // delivered by hand, while the main window and the models still exist.
        Purger();
        cadre.reset();
        // The models hold queries on the "visu" session, so they have to be destroyed before that
        // session is closed.
        modeles.clear();
        TestDatabase::fermer(QStringLiteral("visu"));
    }

    // Frees the windows that closed.
    static void Purger() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The ledger entries of the demo year by identifier, `limite` of them (0: all).
    QSqlQueryModel* Ecritures(int limite = 0) {
        // The fixture keeps ownership in modeles, and the pointer returned stays valid until
        // TearDown, even when the vector grows, because only the unique_ptr objects move. A limit
        // of zero or less reads the whole table.
        auto modele = std::make_unique<QSqlQueryModel>();
        QString sql = QStringLiteral("SELECT ECRITURE_ID, NUMERO_ECRITURE, DATE_SAISIE FROM ECRITURES "
                                     "ORDER BY ECRITURE_ID");
        if (limite > 0)
            sql += QStringLiteral(" LIMIT %1").arg(limite);
        QSqlQuery requete(TestDatabase::session(QStringLiteral("visu")));
        // An EXPECT and not an ASSERT, as GoogleTest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(requete.exec(sql));
        modele->setQuery(std::move(requete));
        modeles.push_back(std::move(modele));
        return modeles.back().get();
    }

    // Identifiers of the ledger entries, in the order of Ecritures().
    static QList<int> Identifiants(QSqlQueryModel* modele, int nombre) {
        QList<int> ids;
        for (int ligne = 0; ligne < nombre; ++ligne) {
            // QSqlQueryModel may load its rows in batches, so more are fetched until the row is
            // there or the query is exhausted. Asking for more rows than exist appends 0 for each
            // one lacking, because an invalid index gives an empty QVariant.
            while (ligne >= modele->rowCount() && modele->canFetchMore())
                modele->fetchMore();
            ids.append(modele->index(ligne, 0).data().toInt());
        }
        return ids;
    }

    // The shown speed buttons of the main tool bar, separators aside, from left to right.
    QList<QWidget*> BoutonsMontres() const {
        QList<QWidget*> boutons;
        const QList<TSpeedButton*> tous =
            cadre->BarreOutils()->findChildren<TSpeedButton*>(QString(), Qt::FindDirectChildrenOnly);
        for (TSpeedButton* b : tous) {
            // isHidden() tells whether the button itself was hidden, whatever the state of its
            // parents. Buttons with autoRaise set are left out as separators.
            if (!b->isHidden() && !b->autoRaise())
                boutons.append(b);
        }
        // findChildren() follows the order of the parent's child list, which need not be the order
        // on screen, hence the sort by position.
        std::sort(boutons.begin(), boutons.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        return boutons;
    }

    // Counts the direct child widgets of the tool bar, hidden ones and separators included. That
    // gives 1 with no list window open, and 11 when an active one has added its 10 controls.
    int ControlesBarre() const {
        return static_cast<int>(
            cadre->BarreOutils()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size());
    }

    // Sorted tags of a panel's direct children. The list runs from 1 to 10 when an inactive window
    // has all its controls back in its own panel.
    static QList<int> Tags(const QWidget* panneau) {
        QList<int> tags;
        const QList<QWidget*> controles =
            panneau->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (const QWidget* c : controles)
            tags.append(TagControle(c));
        std::sort(tags.begin(), tags.end());
        return tags;
    }

    QMdiArea* Zone() const { return cadre->ZoneMdi(); }

    std::unique_ptr<TCadreEssai> cadre;
    std::vector<std::unique_ptr<QSqlQueryModel>> modeles;
};

// Names of the visible actions, in the fixed order of the list below, so expected lists must
// follow that order too. mid(6) drops the prefix "Action": "ActionAjouter" becomes "Ajouter".
QStringList ActionsMontrees(const TfrmModeleVisuBase& fenetre) {
    QStringList noms;
    for (const QAction* action :
         {fenetre.ActionAjouter, fenetre.ActionModifier, fenetre.ActionSupprimer, fenetre.ActionSeparateur1,
          fenetre.ActionVisualiser, fenetre.ActionSeparateur2, fenetre.ActionImprimer,
          fenetre.ActionSeparateur3, fenetre.ActionActualiser}) {
        if (action->isVisible())
            noms.append(action->objectName().mid(6));
    }
    return noms;
}

TEST_F(ListeVisu, OneWindowPerClassBroughtToTheFront) {
    TfrmVisuEssai* mandats = OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Feuillets budgétaires des mandats"),
                                                       fmReadOnly, voSelectionner, true);
    ASSERT_NE(mandats, nullptr);
    // A new window takes the whole client area of the main window, but for a small margin.
    const QSize client = Zone()->viewport()->size();
    EXPECT_EQ(mandats->geometry(), QRect(0, 0, client.width() - 4, client.height() - 8));
    mandats->showMinimized();

    // With true as last argument an open window is returned as it stands: the new title, level and
    // options are ignored, but it is restored from its minimised state and activated.
    EXPECT_EQ(OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Autre"), fmReadWrite, {}, true), mandats);
    EXPECT_EQ(mandats->windowTitle(), QStringLiteral("Feuillets budgétaires des mandats"));
    EXPECT_EQ(mandats->FormMode(), fmReadOnly);
    EXPECT_EQ(mandats->VisuOptions(), TVisuOptions(voSelectionner));
    EXPECT_FALSE(mandats->isMinimized());
    EXPECT_EQ(Zone()->activeSubWindow(), mandats);
    EXPECT_EQ(Zone()->subWindowList().size(), 1);

    // With false a new window is created even though one of the same class is open.
    TfrmVisuEssai* second = OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Second"), fmReadWrite, {}, false);
    EXPECT_NE(second, mandats);
    EXPECT_EQ(Zone()->subWindowList().size(), 2);
    EXPECT_EQ(HelpContext(second->mmSelection), 5);
}

TEST_F(ListeVisu, AWindowOfADerivedClassCountsAsOpen) {
    TfrmVisuEssaiDerive* derivee =
        OuvrirVisu<TfrmVisuEssaiDerive>(QStringLiteral("Dérivée"), fmReadWrite, {}, true);
    // Asking for the base class finds the open window of the derived class, so no second one is
    // created. The unrelated class on the next line does get its own, which makes two.
    EXPECT_EQ(OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Base"), fmReadWrite, {}, true), derivee);
    EXPECT_NE(OuvrirVisu<TfrmVisuAutre>(QStringLiteral("Autre"), fmReadWrite, {}, true), nullptr);
    EXPECT_EQ(Zone()->subWindowList().size(), 2);

    TfrmVisuOngletEssai* onglets =
        OuvrirVisuAOnglet<TfrmVisuOngletEssai>(QStringLiteral("Onglets"), fmReadWrite, {});
    // The tabbed opener takes no such flag and reuses an open window, again keeping the first
    // title.
    EXPECT_EQ(OuvrirVisuAOnglet<TfrmVisuOngletEssai>(QStringLiteral("Encore"), fmReadOnly, {}), onglets);
    EXPECT_EQ(onglets->windowTitle(), QStringLiteral("Onglets"));
    EXPECT_EQ(Zone()->subWindowList().size(), 3);
}

TEST_F(ListeVisu, TheAccessLevelShowsTheActionsItAllows) {
    struct Cas {
        TFormMode niveau;
        QStringList montrees;
        bool ajouter; // Ajouter shown and enabled
    };
    const QStringList communes = {QStringLiteral("Visualiser"), QStringLiteral("Separateur2"),
                                  QStringLiteral("Imprimer"), QStringLiteral("Separateur3"),
                                  QStringLiteral("Actualiser")};
    // Separateur1 appears only when at least one of the changing actions before it does, so a
    // read-only list does not begin with a separator.
    const Cas cas[] = {
        {fmReadOnly, communes, false},
        {fmModifyOnly, QStringList{QStringLiteral("Modifier"), QStringLiteral("Separateur1")} + communes,
         false},
        {fmReadWrite,
         QStringList{QStringLiteral("Ajouter"), QStringLiteral("Modifier"), QStringLiteral("Supprimer"),
                     QStringLiteral("Separateur1")} +
             communes,
         true},
    };
    for (const Cas& c : cas) {
        TfrmVisuEssai* visu = OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Liste"), c.niveau, {}, false);
        TfrmVisuOngletEssai* onglets =
            OuvrirVisuAOnglet<TfrmVisuOngletEssai>(QStringLiteral("Onglets"), c.niveau, {});
        for (const TfrmModeleVisuBase* fenetre :
             {static_cast<TfrmModeleVisuBase*>(visu), static_cast<TfrmModeleVisuBase*>(onglets)}) {
            // Both kinds of window must obey the level in the same way, so they are compared
            // through their common base.
            EXPECT_EQ(ActionsMontrees(*fenetre), c.montrees)
                << fenetre->metaObject()->className() << c.niveau;
            EXPECT_EQ(fenetre->ActionAjouter->isVisible() && fenetre->ActionAjouter->isEnabled(), c.ajouter)
                << c.niveau;
        }
        // The screen is told once, so that it enables its actions for the current record.
        EXPECT_EQ(visu->changementsDonnees, 1) << c.niveau;
        // Without this cleaning the next level would be tested on the wrong window, since
        // OuvrirVisuAOnglet would return the tabbed window still open from the level before.
        Zone()->closeAllSubWindows();
        Purger();
    }

    // With fmNone the openers return null, so callers must check the result. The checks below make
    // sure that a refusal leaves no window, tool bar control or menu behind.
    EXPECT_EQ(OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Refusée"), fmNone, {}, false), nullptr);
    EXPECT_EQ(OuvrirVisuAOnglet<TfrmVisuOngletEssai>(QStringLiteral("Refusée"), fmNone, {}), nullptr);
    Purger();
    EXPECT_TRUE(Zone()->subWindowList().isEmpty());
    EXPECT_EQ(ControlesBarre(), 1);
    EXPECT_FALSE(cadre->Menus().contains(QStringLiteral("Selection")));
}

TEST_F(ListeVisu, ButtonsAndMenuJoinTheMainWindowWhileActive) {
    // Menus of the main window alone, kept to check at the end that closing the last list restores
    // them exactly.
    const QStringList menusSeuls = cadre->Menus();
    TfrmVisuEssai* premiere = OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Première"), fmReadWrite, {}, true);
    EXPECT_EQ(BoutonsMontres(),
              (QList<QWidget*>{cadre->sbSelectionnerEtablissement, premiere->sbtnAjouter,
                               premiere->sbtnModifier, premiere->sbtnSupprimer, premiere->sbtnVisualiser,
                               premiere->sbtnImprimer, premiere->sbtnActualiser}));
    // The main window's button first, a separator after it, then the window's buttons side by side.
    EXPECT_EQ(premiere->sbtnAjouter->x(), 23 + 10);
    // Buttons are 23 pixels wide and the separator takes 10, so Ajouter starts at 33 and Modifier
    // at 56.
    EXPECT_EQ(premiere->sbtnModifier->x(), 23 + 10 + 23);
    EXPECT_EQ(premiere->sbtnAjouter->y(), 3);
    EXPECT_EQ(cadre->Menus(), (QStringList{QStringLiteral("&Ordanel"), QStringLiteral("Selection"),
                                           QStringLiteral("&Paramètres"), QStringLiteral("Af&fichage"),
                                           QStringLiteral("&Fenêtre"), QStringLiteral("&Aide")}));

    // Another class is needed here, because asking for TfrmVisuEssai with true would return the
    // first window.
    TfrmVisuAutre* seconde = OuvrirVisu<TfrmVisuAutre>(QStringLiteral("Seconde"), fmReadOnly, {}, true);
    EXPECT_EQ(BoutonsMontres(), (QList<QWidget*>{cadre->sbSelectionnerEtablissement, seconde->sbtnVisualiser,
                                                 seconde->sbtnImprimer, seconde->sbtnActualiser}));
    // The first window has its ten controls back, and the count of one Selection menu shows that
    // its menu left as the new one came.
    EXPECT_EQ(Tags(premiere->tbModeleVisu), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(cadre->Menus().count(QStringLiteral("Selection")), 1);

    Zone()->setActiveSubWindow(premiere);
    // Seven shown are the main window's button and the six of a read-write list. The count of 11
    // on the next line also takes in hidden controls and separators.
    EXPECT_EQ(BoutonsMontres().size(), 7);
    EXPECT_EQ(ControlesBarre(), 11);
    EXPECT_EQ(Tags(seconde->tbModeleVisu), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    premiere->close();
    Purger();
    EXPECT_EQ(Zone()->subWindowList(), (QList<QMdiSubWindow*>{seconde}));
    // One button of the main window and three of the read-only list, which became active when the
    // first was closed.
    EXPECT_EQ(BoutonsMontres().size(), 4) << "the window left active takes the tool bar";
    seconde->close();
    Purger();
    EXPECT_EQ(ControlesBarre(), 1);
    EXPECT_EQ(cadre->Menus(), menusSeuls);
}

TEST_F(ListeVisu, ReturnAndDoubleClickModifyWhenAllowedElseView) {
    struct Cas {
        TFormMode niveau;
        bool modifier;
        bool visualiser;
        int modify;
        int visualisations;
    };
    // Each case sends both Return and a double-click, so an operation that is allowed counts 2.
    // Modifier is preferred, Visualiser takes over when it is disabled or hidden, and nothing runs
    // when neither is available.
    const Cas cas[] = {
        {fmReadWrite, true, true, 2, 0},
        {fmReadWrite, false, true, 0, 2},
        {fmReadOnly, true, true, 0, 2}, // Modifier stays hidden whatever the screen enables
        {fmReadOnly, false, false, 0, 0},
    };
    for (const Cas& c : cas) {
        TfrmVisuEssai* visu = OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Liste"), fmReadWrite, {}, false);
        visu->activerModifier = c.modifier;
        visu->activerVisualiser = c.visualiser;
        visu->dsGrilleVisu->setDataSet(Ecritures(5));
        // The level comes last, once the flags and the data are in place, so that it has the final
        // word on what is offered.
        visu->setFormMode(c.niveau);
        QTableView* grille = visu->DBGrid_VisuListe;
        QTest::keyClick(grille, Qt::Key_Return);
        // visualRect() gives viewport coordinates, which is why the mouse events go to the
        // viewport while Return goes to the grid.
        const QRect cellule = grille->visualRect(grille->model()->index(1, 1));
        // A double-click is the second press of two quick clicks.
        QTest::mouseClick(grille->viewport(), Qt::LeftButton, {}, cellule.center());
        QTest::mouseDClick(grille->viewport(), Qt::LeftButton, {}, cellule.center());
        EXPECT_EQ(visu->operations.modify, c.modify) << c.niveau << c.modifier << c.visualiser;
        EXPECT_EQ(visu->operations.visualiser, c.visualisations) << c.niveau << c.modifier << c.visualiser;
        visu->close();
        Purger();
    }
}

// Hiding an action is not enough: no key, menu or call may run an operation the access level hides.
TEST_F(ListeVisu, AnOperationTheLevelHidesNeverRuns) {
    for (TFormMode niveau : {fmReadOnly, fmModifyOnly}) {
        TfrmVisuEssai* visu = OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Liste"), fmReadWrite, {}, false);
        // The screen enables the operations on purpose, so that only the access level can stop
        // them.
        visu->activerModifier = visu->activerSupprimer = visu->activerVisualiser = true;
        visu->dsGrilleVisu->setDataSet(Ecritures(3));
        visu->setFormMode(niveau);
        visu->DBGrid_VisuListe->setFocus();
        QTest::keyClick(visu->DBGrid_VisuListe, Qt::Key_Delete);
        QTest::keyClick(visu->DBGrid_VisuListe, Qt::Key_Insert);
        visu->ActionAjouter->trigger();
        visu->ActionSupprimer->trigger();
        // A direct call bypasses the QAction and its hidden or disabled state, so the method
        // itself has to refuse.
        visu->ActionAjouterExecute();
        visu->ActionSupprimerExecute();
        EXPECT_EQ(visu->operations.ajouter, 0) << niveau;
        EXPECT_EQ(visu->operations.supprimer, 0) << niveau;
        visu->close();
        Purger();
    }
    // Counter-check: at full access the same Delete key does run the operation, so the zeros above
    // do not come from keys that never reach the window.
    TfrmVisuEssai* visu = OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Liste"), fmReadWrite, {}, false);
    visu->activerSupprimer = true;
    visu->dsGrilleVisu->setDataSet(Ecritures(3));
    visu->DBGrid_VisuListe->setFocus();
    QTest::keyClick(visu->DBGrid_VisuListe, Qt::Key_Delete);
    EXPECT_EQ(visu->operations.supprimer, 1);
}

TEST_F(ListeVisu, SelectionRowsStackFromTheTop) {
    struct Cas {
        TVisuOptions options;
        int selectionner; // top of the row's control, -1 when hidden
        int trier;
        int atteindre;
    };
    // Rows fill from the top in the order Sélectionner, Trier par, Atteindre, 24 pixels apart, and
    // a hidden row leaves no gap. With voTrier and voAtteindre alone, the sort row moves up to 18
    // and the other to 42.
    const Cas cas[] = {
        {voSelectionner, 18, -1, -1},
        {voTrier, -1, 18, -1},
        {voAtteindre, -1, -1, 18},
        {voSelectionner | voTrier, 18, 42, -1},
        {voSelectionner | voAtteindre, 18, -1, 42},
        {voTrier | voAtteindre, -1, 18, 42},
        {voSelectionner | voTrier | voAtteindre, 18, 42, 66},
    };
    for (const Cas& c : cas) {
        TfrmVisuEssai* visu =
            OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Liste"), fmReadWrite, c.options, false);
        // Checks one row: label and control must be shown or hidden together, and a shown label
        // sits 4 pixels lower than its control. A top of -1 means hidden, so the positions are not
        // looked at.
        const auto verifier = [&](const QLabel* label, const QWidget* controle, int haut, const char* ligne) {
            EXPECT_EQ(!controle->isHidden(), haut >= 0) << ligne << " " << c.options.toInt();
            EXPECT_EQ(!label->isHidden(), haut >= 0) << ligne << " " << c.options.toInt();
            if (haut >= 0) {
                EXPECT_EQ(controle->y(), haut) << ligne << " " << c.options.toInt();
                EXPECT_EQ(label->y(), haut + 4) << ligne << " " << c.options.toInt();
            }
        };
        verifier(visu->stSelectionner, visu->cbSelection, c.selectionner, "Sélectionner");
        verifier(visu->stTrierPar, visu->cbTri, c.trier, "Trier par");
        verifier(visu->stAtteindre, visu->edAtteindre, c.atteindre, "Atteindre");
        visu->close();
        Purger();
    }
}

TEST_F(ListeVisu, SearchFieldsTakeCapitals) {
    TfrmVisuEssai* visu =
        OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Liste"), fmReadWrite, voSelectionner | voAtteindre, false);
    EXPECT_TRUE(visu->cbSearch->isHidden());
    visu->cbSelection->setCurrentIndex(2);
    // The search field shows only while a criterion is chosen; going back to index 0 hides it
    // again.
    EXPECT_FALSE(visu->cbSearch->isHidden());
    QTest::keyClicks(visu->cbSearch, QStringLiteral("ab-1z"));
    EXPECT_EQ(visu->cbSearch->currentText(), QStringLiteral("AB-1Z"));
    visu->cbSelection->setCurrentIndex(0);
    EXPECT_TRUE(visu->cbSearch->isHidden());

    // Text set by code is put in capitals as typed text is, accented letters included.
    visu->edAtteindre->setText(QStringLiteral("écriture 12"));
    EXPECT_EQ(visu->edAtteindre->text(), QStringLiteral("ÉCRITURE 12"));
}

TEST_F(ListeVisu, TheSelectionPanelCannotBeClosed) {
    TfrmVisuEssai* visu =
        OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Liste"), fmReadWrite, voSelectionner, false);
    visu->pnSelection->BoutonFermer()->click();
    EXPECT_FALSE(visu->pnSelection->isHidden());
}

TEST_F(ListeVisu, RecordHelpersStandOnTheRightRecord) {
    TfrmVisuEssai* visu = OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Liste"), fmReadWrite, {}, false);
    EXPECT_EQ(visu->GetIdVoisin(), -1) << "closed list";
    EXPECT_EQ(visu->GetIdCourant(), -1) << "closed list";
    // Nothing to check afterwards: on a closed list the call just has to return without raising.
    visu->PositionnerSurId(1);

    QSqlQueryModel* trois = Ecritures(3);
    const QList<int> ids = Identifiants(trois, 3);
    visu->dsGrilleVisu->setDataSet(trois);
    EXPECT_EQ(visu->GetIdCourant(), ids[0]);
    struct Cas {
        int ligne;
        int voisin;
    };
    // The neighbour is the next record, or the previous one from the last row: rows 0, 1 and 2
    // give the second, third and second identifiers.
    for (const Cas& c : {Cas{0, ids[1]}, Cas{1, ids[2]}, Cas{2, ids[1]}}) {
        visu->PositionnerSurId(ids[c.ligne]);
        EXPECT_EQ(visu->GetIdVoisin(), c.voisin) << "row " << c.ligne;
        EXPECT_EQ(visu->GetIdCourant(), ids[c.ligne]) << "the current record stays";
    }
    // The loop ended on the third record, so landing on the first is a real move and not the old
    // position.
    visu->PositionnerSurId(-5);
    EXPECT_EQ(visu->GetIdCourant(), ids[0]) << "an identifier not in the list";

    visu->dsGrilleVisu->setDataSet(Ecritures(1));
    EXPECT_EQ(visu->GetIdVoisin(), ids[0]) << "the only record";

    // A long list is read in batches: the helpers read it as far as they must.
    QSqlQueryModel* toutes = Ecritures();
    visu->dsGrilleVisu->setDataSet(toutes);
    // The identifiers are read from a second model. Reading them from the one shown would load its
    // rows beforehand, and PositionnerSurId() would no longer have to fetch them itself.
    const QList<int> loin = Identifiants(Ecritures(), 901);
    visu->PositionnerSurId(loin[900]);
    EXPECT_EQ(visu->GetIdCourant(), loin[900]);
    EXPECT_EQ(visu->DBGrid_VisuListe->currentIndex().row(), 900);
}

TEST_F(ListeVisu, ColumnToResizeTakesTheFreeWidth) {
    TfrmVisuEssai* visu = OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Liste"), fmReadWrite, {}, false);
    QTableView* grille = visu->DBGrid_VisuListe;
    visu->dsGrilleVisu->setDataSet(Ecritures(3));
    grille->setColumnWidth(0, 100);
    grille->setColumnWidth(1, 120);
    grille->setColumnWidth(2, 80);

    // The columns are numbered 0 to 2, so 3 is just past the last one.
    visu->setColumnToResize(3);
    visu->FormResize();
    EXPECT_EQ(grille->columnWidth(2), 80) << "no such column: nothing changes";

    visu->setColumnToResize(1);
    visu->FormResize();
    // The free width is what the other two columns and a fixed 32 pixels leave: a grid 600 wide
    // would give 600 - 100 - 80 - 32 = 388.
    EXPECT_EQ(grille->columnWidth(1), grille->width() - 100 - 80 - 3 - 29);

    grille->setColumnWidth(0, 5000);
    visu->FormResize();
    // The other columns now exceed the grid and the remainder is negative, so the column gets 64
    // instead.
    EXPECT_EQ(grille->columnWidth(1), 64) << "a grid narrower than its other columns";
}

TEST_F(ListeVisu, RefreshingShowsTheHourglassAndReportsItsFailure) {
    EnregistreurMessages messages;
    TfrmVisuEssai* visu = OuvrirVisu<TfrmVisuEssai>(QStringLiteral("Liste"), fmReadOnly, {}, false);
    visu->DBGrid_VisuListe->setFocus();
    QTest::keyClick(visu->DBGrid_VisuListe, Qt::Key_F5);
    EXPECT_EQ(visu->operations.refresh, 1);

    visu->erreurRefresh = QStringLiteral("Lecture impossible");
    // Called directly, Actualiser() restores the cursor and lets the exception through to its
    // caller without any message. Triggered by the action, the same failure is shown instead,
    // because an exception must not escape into Qt's event handling.
    EXPECT_THROW(visu->Actualiser(), Exception);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.messages().isEmpty());

    visu->ActionActualiser->trigger();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(messages.unique().texte, QStringLiteral("Lecture impossible"));
    // One refresh by F5 and two that failed: the counter includes failed attempts.
    EXPECT_EQ(visu->operations.refresh, 3);
}

TEST_F(ListeVisu, ASetupFailureIsLoggedAndNotShown) {
    EnregistreurMessages messages;
    // Both recorders must exist before the window is opened, since the failure happens inside the
    // opener.
    EnregistreurJournal journal;
    TfrmVisuDefaillante* visu =
        OuvrirVisu<TfrmVisuDefaillante>(QStringLiteral("Liste"), fmReadWrite, {}, false);
    ASSERT_NE(visu, nullptr);
    EXPECT_TRUE(messages.messages().isEmpty());
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Niveau, TServerLog::NiveauErreur);
    EXPECT_EQ(ligne.Texte, QStringLiteral("LURV : Impossible d'ouvrir la fenêtre de visualisation"));
    EXPECT_EQ(ligne.Emplacement, QString());
    EXPECT_EQ(Zone()->subWindowList().size(), 1) << "the window stays";
}

TEST_F(ListeVisu, TabbedWindowsGiveTheirOperationsThePageShown) {
    TfrmVisuOngletEssai* visu =
        OuvrirVisuAOnglet<TfrmVisuOngletEssai>(QStringLiteral("Onglets"), fmReadOnly, {});
    visu->ActionActualiser->trigger();
    QTabBar* onglets = visu->pcVisuOnglet->tabBar();
    // A real click on the tab takes the user's path to the page change. The refresh before it got
    // page 0 and the one after it gets page 1.
    QTest::mouseClick(onglets, Qt::LeftButton, {}, onglets->tabRect(1).center());
    visu->ActionActualiser->trigger();
    EXPECT_EQ(visu->operations.onglets, QList<int>{1});
    EXPECT_EQ(visu->operations.pagesRafraichies, (QList<int>{0, 1}));
    EXPECT_EQ(visu->tsPage1->findChild<QTableView*>(), visu->DBGrid_VisuListe);
}

} // namespace

#include "test_modelevisu.moc"
