/*
 * Checks the folder picker: how its options exclude or bring in one another, its defaults, and
 * what Execute returns and leaves in the directory. Execute blocks while the window is open, so a
 * test first queues an action with the helper below, then calls Execute, and the action runs
 * inside the modal loop. That action has to close the window, or Execute would not return. Values
 * it captures are compared once Execute is back.
 */
#include "EnregistreurMessages.h"
#include "FoldrDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Runs `action` on the picker's window once it is shown modally.
void PendantLeDialogue(std::function<void(TFenetreDossier&)> action) {
    // A zero timer fires once an event loop runs, which here is the one started by Execute, so
    // this must be called before it. The action is copied into the timer because this function
    // returns first; the test's variables it refers to stay alive while Execute blocks.
    QTimer::singleShot(0, [action] {
        auto* fenetre = qobject_cast<TFenetreDossier*>(QApplication::activeModalWidget());
        ASSERT_NE(fenetre, nullptr);
        action(*fenetre);
    });
}

TEST(TFolderDialog, OptionsStayConsistent) {
    // Options are written twice because the outcome depends on what was set before: the first
    // write gives the earlier state, the second the change under test.
    struct Cas {
        const char* nom;
        TFolderDialogOptions avant;
        TFolderDialogOptions ecrites;
        TFolderDialogOptions apres;
    };
    // With both centre options written, the newly added one wins. The last case works by removal:
    // taking away the status line also takes away the path shown in it, leaving no options at all.
    const Cas cas[] = {
        {"screen centre added drops parent centre", bfParentCenter, bfParentCenter | bfScreenCenter,
         bfScreenCenter},
        {"parent centre added drops screen centre", bfScreenCenter, bfParentCenter | bfScreenCenter,
         bfParentCenter},
        {"computers drop the file-system options",
         bfFileSysDirsOnly | bfFileSysAncestors | bfBrowseForPrinter,
         bfFileSysDirsOnly | bfFileSysAncestors | bfBrowseForPrinter | bfBrowseForComputer,
         bfBrowseForComputer},
        {"printers drop the file-system and domain options",
         bfFileSysDirsOnly | bfDontGoBelowDomain | bfBrowseForComputer,
         bfFileSysDirsOnly | bfDontGoBelowDomain | bfBrowseForComputer | bfBrowseForPrinter,
         bfBrowseForPrinter},
        {"path in the status area brings the status line",
         {},
         bfShowPathInStatusArea,
         bfShowPathInStatusArea | bfStatusText},
        {"no status line, no path in it", bfStatusText | bfShowPathInStatusArea, bfShowPathInStatusArea, {}},
    };
    for (const Cas& c : cas) {
        TFolderDialog dialogue;
        // Clears the default options, so that each case starts from its own earlier state alone.
        dialogue.setOptions({});
        dialogue.setOptions(c.avant);
        dialogue.setOptions(c.ecrites);
        EXPECT_EQ(dialogue.Options(), c.apres) << c.nom;
    }
    TFolderDialog ordinateurs;
    // Adding the option to browse computers also moves the starting root to the network.
    ordinateurs.setOptions(ordinateurs.Options() | bfBrowseForComputer);
    EXPECT_EQ(ordinateurs.RootFolder(), sfoNetwork);
}

TEST(TFolderDialog, Defaults) {
    TFolderDialog dialogue;
    EXPECT_EQ(dialogue.Title(), QStringLiteral("Parcourir à la recherche d'un dossier"));
    EXPECT_TRUE(dialogue.Text().isEmpty());
    EXPECT_TRUE(dialogue.Directory().isEmpty());
    EXPECT_EQ(dialogue.Options(), bfFileSysDirsOnly | bfStatusText | bfShowPathInStatusArea |
                                      bfSyncCustomButton | bfAlignCustomButton | bfParentCenter);
    EXPECT_EQ(dialogue.RootFolder(), sfoDesktopExpanded);
    // My Computer maps to the file system root, while printers and the desktop have no path and
    // give an empty string.
    EXPECT_EQ(TFolderDialog::CheminRacine(sfoMyComputer), QStringLiteral("/"));
    EXPECT_TRUE(TFolderDialog::CheminRacine(sfoPrinters).isEmpty());
    EXPECT_TRUE(TFolderDialog::CheminRacine(sfoDesktopExpanded).isEmpty());
}

// As the wizards set it up to choose their transfer folder.
class ChoixDossier : public ::testing::Test {
protected:
    ChoixDossier() {
        // A known size and position, needed by the test that compares the picker's place with its
        // owner.
        proprietaire.setGeometry(100, 100, 800, 600);
        proprietaire.show();
        dialogue.setText(QStringLiteral("Sélectionnez le dossier de transfert"));
        dialogue.setOptions(bfFileSysDirsOnly | bfSyncCustomButton | bfAlignCustomButton | bfScreenCenter);
    }
    QWidget proprietaire;
    // Declared after the owner because it takes its address, and destroyed before it for the same
    // reason.
    TFolderDialog dialogue{&proprietaire};
    QTemporaryDir temporaire;
    // Collects the messages raised during a test, so that their text, order and type can be
    // compared.
    EnregistreurMessages messages;
};

TEST_F(ChoixDossier, ChosenFolderBecomesTheDirectory) {
    const QString dossier = temporaire.path() + QStringLiteral("/transfert");
    ASSERT_TRUE(QDir().mkpath(dossier));
    dialogue.setDirectory(dossier);
    QSignalSpy ouvert(&dialogue, &TFolderDialog::OnShow);
    QSignalSpy ferme(&dialogue, &TFolderDialog::OnClose);
    QString titre, instruction, depart;
    PendantLeDialogue([&](TFenetreDossier& fenetre) {
        // Everything is read before accept(), since the window is on its way out after that.
        titre = fenetre.windowTitle();
        instruction = fenetre.Instruction()->text();
        depart = fenetre.Selecteur()->directory().absolutePath();
        fenetre.Selecteur()->accept();
    });
    EXPECT_TRUE(dialogue.Execute());
    EXPECT_EQ(dialogue.Directory(), dossier);
    EXPECT_EQ(depart, dossier);
    EXPECT_EQ(titre, QStringLiteral("Parcourir à la recherche d'un dossier"));
    EXPECT_EQ(instruction, QStringLiteral("Sélectionnez le dossier de transfert"));
    EXPECT_EQ(ouvert.count(), 1);
    EXPECT_EQ(ferme.count(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A folder is preset, yet cancelling leaves the directory empty: callers cannot count on finding
// their earlier value there.
TEST_F(ChoixDossier, CancelLeavesTheDirectoryEmpty) {
    dialogue.setDirectory(temporaire.path());
    PendantLeDialogue([](TFenetreDossier& fenetre) { fenetre.Selecteur()->reject(); });
    EXPECT_FALSE(dialogue.Execute());
    EXPECT_TRUE(dialogue.Directory().isEmpty());
}

TEST_F(ChoixDossier, AFolderThatDoesNotExistOpensWithoutPreselection) {
    // A drive-letter path names no existing folder here, so the picker starts in the home folder
    // without any message being checked.
    dialogue.setDirectory(QStringLiteral("C:\\TRANSFERT"));
    QString depart;
    PendantLeDialogue([&](TFenetreDossier& fenetre) {
        depart = fenetre.Selecteur()->directory().absolutePath();
        fenetre.reject();
    });
    EXPECT_FALSE(dialogue.Execute());
    EXPECT_EQ(depart, QDir::homePath());
}

// Tries two bad choices in one opening. Each must be refused with its own message while the window
// stays open, which is why visibility is read straight after each accept(). The final reject()
// ends the modal loop.
TEST_F(ChoixDossier, MissingOrReadOnlyFoldersAreRefusedWithAMessage) {
    const QString absent = temporaire.path() + QStringLiteral("/absent");
    // A folder nobody may write into, whoever runs the tests.
    const QString lectureSeule = QStringLiteral("/proc/sys");
    bool ouvertApresAbsent = false;
    bool ouvertApresLectureSeule = false;
    PendantLeDialogue([&](TFenetreDossier& fenetre) {
        fenetre.Selecteur()->selectFile(absent);
        fenetre.Selecteur()->accept();
        ouvertApresAbsent = fenetre.isVisible();
        fenetre.Selecteur()->selectFile(lectureSeule);
        fenetre.Selecteur()->accept();
        ouvertApresLectureSeule = fenetre.isVisible();
        fenetre.reject();
    });
    EXPECT_FALSE(dialogue.Execute());
    EXPECT_TRUE(ouvertApresAbsent);
    EXPECT_TRUE(ouvertApresLectureSeule);
    ASSERT_EQ(messages.messages().size(), 2);
    // Messages are compared in the order of the attempts: the absent folder first, then the one
    // that cannot be written to.
    EXPECT_EQ(messages.messages()[0].texte, QStringLiteral("Le dossier \"%1\" n'existe pas.").arg(absent));
    EXPECT_EQ(messages.messages()[1].texte,
              QStringLiteral("Le dossier \"%1\" n'est pas accessible en écriture.").arg(lectureSeule));
    EXPECT_EQ(messages.messages()[0].type, mtWarning);
}

// The dialog shows a button of its own with the same caption. The counter is connected to the
// original, so reaching 1 proves that a click on the copy is passed on to it.
TEST_F(ChoixDossier, CustomButtonIsCopiedIntoTheDialog) {
    QPushButton original(QStringLiteral("Nouveau dossier"));
    int clics = 0;
    QObject::connect(&original, &QPushButton::clicked, [&] { ++clics; });
    dialogue.setCustomButton(&original);
    PendantLeDialogue([](TFenetreDossier& fenetre) {
        ASSERT_NE(fenetre.BoutonPersonnel(), nullptr);
        EXPECT_EQ(fenetre.BoutonPersonnel()->text(), QStringLiteral("Nouveau dossier"));
        fenetre.BoutonPersonnel()->click();
        fenetre.reject();
    });
    dialogue.Execute();
    EXPECT_EQ(clics, 1);
}

TEST_F(ChoixDossier, ParentCentreIsAQuarterDownTheOwner) {
    dialogue.setOptions(bfParentCenter);
    QRect cadre;
    PendantLeDialogue([&](TFenetreDossier& fenetre) {
        cadre = fenetre.geometry();
        fenetre.reject();
    });
    dialogue.Execute();
    const QRect proprio = proprietaire.frameGeometry();
    EXPECT_NEAR(cadre.center().x(), proprio.center().x(), 2);
    // For an owner 600 high, the top of the picker is expected 150 below the owner's top edge,
    // give or take 2 pixels. Horizontally the two centres coincide.
    EXPECT_NEAR(cadre.top(), proprio.top() + proprio.height() / 4, 2);
}

} // namespace
