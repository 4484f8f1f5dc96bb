/*
 * Drives the academic upload wizard page by page, then the list window that opens it. The fixture
 * points the global DossierTransfert at a temporary export folder and builds an establishment
 * there. Assistant(page) replays the earlier pages so that a test starts where it needs to. Tests
 * then fill a field, click, and compare the page reached, the recorded messages and sometimes the
 * files or database rows. A modal window blocks the click that opens it, so its answer or handler
 * has to be queued before that click. The session's establishment and the fixture's module are
 * shared by the successive wizards of one test.
 */
#include "../report/support/ImprimanteEnregistreuse.h"
#include "../statements/support/CadreMdi.h"
#include "AssistRemonteeAcademique.h"
#include "CEdit.h"
#include "DraltStringGrid.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "RemonteeAcademique.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmRemonteeAcademique.h"
#include "support/DocumentLu.h"
#include "support/ModalesOuvertes.h"
#include "support/RemonteeEssai.h"

#include <ApercuRapport.h>
#include <CButton.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString Titre = QStringLiteral("Assistant de Remontée Académique");

class AssistRemontee : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        // Set before the establishment is built, so that its export files go under the temporary
        // folder and not the configured one.
        DossierTransfert = m_export.path();
        m_etab = std::make_unique<TRemonteeEssai>(f);
    }

    // A new wizard on page `page`, the pages before it passed ("Non" on the agent's page, a new folder
    // of the test's on the folder page).
    std::unique_ptr<TfrmAssistRemonteeAcademique> Assistant(int page) {
        auto assistant = std::make_unique<TfrmAssistRemonteeAcademique>(m_module);
        // p is the page being left: Assistant(4) clicks Suivant four times, for pages 0 to 3, and
        // Assistant(3) stops before the folder field is filled.
        for (int p = 0; p < page; ++p) {
            // Suivant stays disabled on page 1 until one of the two answers is chosen, and "Oui"
            // would close the wizard.
            if (p == 1)
                assistant->RbAgentComptNon->click();
            // Page 3 refuses an empty folder. If a test has removed m_destination, the page asks
            // whether to create it, and the caller must have queued the answer.
            if (p == 3)
                assistant->edDossierTransfertRemAca->setText(m_destination.path());
            assistant->btNextClick();
        }
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(assistant->pcReception->currentIndex(), page);
        return assistant;
    }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    // The source side, where the pieces leave their files. m_destination is the folder typed on
    // page 3, which receives the package.
    QTemporaryDir m_export;
    QTemporaryDir m_destination;
    // Created in SetUp, once the base fixture is ready. Members are destroyed in reverse order, so
    // it goes before the folders and the f it was built on.
    std::unique_ptr<TRemonteeEssai> m_etab;
    // Handed to the wizards a test creates itself; FenetreDesPieces goes through the window's own
    // module instead.
    TdmRemonteeAcademique m_module;
};

// Page 0: the five files must be in the establishment's export folder (found whatever the case of their
// names), the message naming the missing ones and the pieces to print again; the settings must hold the
// nomination date and the SIRET.
TEST_F(AssistRemontee, PageAccueil) {
    // File names are appended to it directly, so it has to end with a separator.
    const QString dossier = m_etab->DossierEtablissement();
    const struct {
        const char* cas;
        // Spoils one thing after the loop has rewritten the export files.
        std::function<void()> preparer;
        QString message; // empty: the page is left
    } cas[] = {
        {"tout est là", [] {}, {}},
        {"nom en minuscules",
         [&] {
             // On a case-sensitive file system this leaves no FVZAC21.DBF. The next case expects
             // FVZAC21 to be missing, so it relies on the rewrite leaving no lower-case copy
             // behind.
             QFile::rename(dossier + QStringLiteral("FVZAC21.DBF"), dossier + QStringLiteral("fvzac21.dbf"));
         },
         {}},
        {"pièce 3",
         [&] {
             // Both files belong to piece 3, so the message has the plural for the files and the
             // singular for the piece.
             QFile::remove(dossier + QStringLiteral("FVZAC2.DBF"));
             QFile::remove(dossier + QStringLiteral("FVZAC21.DBF"));
         },
         QStringLiteral(
             "Il manque les fichiers suivants : \n\nFVZAC2.dbf\nFVZAC21.dbf\nVeuillez rééditer la pièce "
             "n°3 ")},
        {"pièces 2 et 4",
         [&] {
             // One file from each of two pieces: FVZAC1 leads to piece 2 and FVZAC31 to piece 4,
             // which turns the end of the message to the plural.
             QFile::remove(dossier + QStringLiteral("FVZAC1.DBF"));
             QFile::remove(dossier + QStringLiteral("FVZAC31.DBF"));
         },
         QStringLiteral(
             "Il manque les fichiers suivants : \n\nFVZAC1.dbf\nFVZAC31.dbf\nVeuillez rééditer les "
             "pièces n°2 n°4 ")},
        {"un fichier", [&] { QFile::remove(dossier + QStringLiteral("FVZAC3.DBF")); },
         QStringLiteral("Il manque le fichier suivant : \n\nFVZAC3.dbf\nVeuillez rééditer la pièce n°4 ")},
        {"pas de dossier", [&] { QDir(dossier).removeRecursively(); },
         QStringLiteral("Les pièces n°2,3 et 4 doivent être éditées !")},
        {"date de nomination",
         [&] {
             m_etab->EcrireFichiers();
             // Changes the stored row, whereas the SIRET case below changes the session's object.
             // The loop undoes neither of them.
             f.Executer(
                 QStringLiteral("UPDATE ORDANELS SET DATE_NOMINATION_COMPTABLE = NULL WHERE ORDANEL_ID = :O"),
                 {{QStringLiteral("O"), m_etab->Ordanel()}});
         },
         QStringLiteral(
             "Veuillez renseigner la date de nomination de l'agent comptable dans les paramètres de "
             "l'établissement avant d'effectuer la remontée académique.")},
        {"SIRET",
         [&] {
             // Puts back the date the previous case removed; otherwise the SIRET would not be the
             // one thing missing.
             f.Executer(
                 QStringLiteral(
                     "UPDATE ORDANELS SET DATE_NOMINATION_COMPTABLE = '2015-09-01' WHERE ORDANEL_ID = :O"),
                 {{QStringLiteral("O"), m_etab->Ordanel()}});
             // Two spaces, not an empty text: a blank SIRET counts as not filled in.
             EtablissementCourant->SetSiret(QStringLiteral("  "));
         },
         QStringLiteral("Veuillez renseigner le numéro SIRET dans les paramètres de l'établissement avant "
                        "d'effectuer la remontée académique.")},
    };
    // The cases run in table order on the same establishment, and the last two depend on it: one
    // clears the date, the next restores it before blanking the SIRET.
    for (const auto& c : cas) {
        // Restores the files, and the folder itself after "pas de dossier", so that a case sees
        // its own damage and not that of the one before.
        m_etab->EcrireFichiers();
        c.preparer();
        messages.vider();
        TfrmAssistRemonteeAcademique assistant(m_module);
        assistant.btNextClick();
        EXPECT_EQ(assistant.pcReception->currentIndex(), c.message.isEmpty() ? 1 : 0) << c.cas;
        // Compares the whole list, so a second message, or one shown when the page is left, fails
        // the case.
        EXPECT_EQ(messages.textes(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.cas;
    }
}

// Page 1: Suivant waits for an answer; a change of agent asks for the hand-over minutes first and closes
// the wizard without a question.
TEST_F(AssistRemontee, ChangementAgentComptable) {
    auto assistant = Assistant(1);
    EXPECT_FALSE(assistant->btNext->isEnabled());
    assistant->RbAgentComptOui->click();
    EXPECT_TRUE(assistant->btNext->isEnabled());
    assistant->btNextClick();
    // The minutes message is the single text recorded, which also shows that closing asked for no
    // confirmation.
    EXPECT_EQ(messages.textes(),
              QStringList{QStringLiteral("Vous devez éditer le PV de remise de service.")});
    // The wizard ends as cancelled without having moved on from page 1.
    EXPECT_EQ(assistant->ModalResult(), mrCancel);
    EXPECT_EQ(assistant->pcReception->currentIndex(), 1);
}

// Page 3: the folder is required, at most 110 characters with its trailing '/', an absolute path, created
// on request.
TEST_F(AssistRemontee, PageDossier) {
    // Filled up to 109 characters, so that the '/' the page adds makes 110. With a temporary path
    // of 20 characters, that is 20 + 1 + 88. The refused case adds "yy": 111 characters typed, 112
    // with the '/'. The temporary path has to be short enough to leave room for the filling.
    QString long110 = m_destination.path() + u'/';
    long110 += QString(109 - long110.size(), u'x');
    // Exists beforehand, so the longest accepted folder passes without the creation question.
    ASSERT_TRUE(QDir().mkpath(long110));
    // Two levels, neither of which exists yet. The refusal has to come before the acceptance in
    // the table, since the latter creates the folder and the question would no longer be asked.
    const QString nouveau = m_destination.path() + QStringLiteral("/remontee/2016");
    const struct {
        const char* cas;
        QString dossier;
        // mrNone stands for a case where no question is expected, so no answer is queued.
        TModalResult reponse;
        QString message; // empty: accepted
        // The trailing '/' is added to the field even when the folder is then refused; a blank
        // field is left as typed.
        QString affiche; // the edit afterwards
    } cas[] = {
        {"vide", QStringLiteral("  "), mrNone, QStringLiteral("Renseignez le dossier de transfert."),
         QStringLiteral("  ")},
        {"111 caractères", long110 + QStringLiteral("yy"), mrNone,
         QStringLiteral("La taille du dossier de transfert ne doit pas dépasser 110 caractères !"),
         long110 + QStringLiteral("yy/")},
        {"relatif", QStringLiteral("remontee"), mrNone,
         QStringLiteral("Veuillez sélectionner un lecteur valide."), QStringLiteral("remontee/")},
        {"lecteur", QStringLiteral("C:\\REMONTEE"), mrNone,
         QStringLiteral("Veuillez sélectionner un lecteur valide."), QStringLiteral("C:\\REMONTEE/")},
        {"à créer, refusé", nouveau, mrNo,
         QStringLiteral("Dossier de transfert introuvable : %1/\nVoulez-vous le créer\u00a0?").arg(nouveau),
         nouveau + u'/'},
        {"110 caractères", long110, mrNone, {}, long110 + u'/'},
        {"à créer", nouveau, mrYes, {}, nouveau + u'/'},
    };
    for (const auto& c : cas) {
        // A new wizard for each case, since an accepted folder moves on to page 4.
        auto assistant = Assistant(3);
        messages.vider();
        if (c.reponse != mrNone)
            messages.repondre({c.reponse});
        assistant->edDossierTransfertRemAca->setText(c.dossier);
        assistant->btNextClick();
        EXPECT_EQ(assistant->pcReception->currentIndex(), c.message.isEmpty() ? 4 : 3) << c.cas;
        if (!c.message.isEmpty()) {
            // value(0) gives an empty text when nothing was shown, so a missing message fails the
            // comparison instead of reading past the end of the list.
            EXPECT_EQ(messages.textes().value(0), c.message) << c.cas;
        }
        EXPECT_EQ(assistant->edDossierTransfertRemAca->text(), c.affiche) << c.cas;
    }
    EXPECT_TRUE(QFileInfo(nouveau).isDir());
}

// Return in the folder field opens no picker: "Parcourir" is no default button.
TEST_F(AssistRemontee, EntreeDansLeDossierSansSelecteur) {
    auto assistant = Assistant(3);
    assistant->show();
    assistant->edDossierTransfertRemAca->setFocus();
    assistant->edDossierTransfertRemAca->setText(m_destination.path());
    // In a Qt dialog, a Return the field does not consume clicks the default button, so a picker
    // would show up in this count.
    EXPECT_EQ(ModalesOuvertes(*assistant,
                              [&] { QTest::keyClick(assistant->edDossierTransfertRemAca, Qt::Key_Return); }),
              0);
    EXPECT_TRUE(messages.textes().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// Terminer generates the package and says so; a second generation into the same folder stops with
// message 765; a value the text files refuse is told with its reason. Either failure leaves the upload
// number as it was.
TEST_F(AssistRemontee, Terminer) {
    // Success and failure both end on page 5 with the step label emptied; the result text alone
    // tells them apart. A call walks through page 3 again with m_destination.
    const auto terminer = [this] {
        auto assistant = Assistant(4);
        assistant->btEndClick();
        EXPECT_EQ(assistant->pcReception->currentIndex(), 5);
        EXPECT_TRUE(assistant->lbEtape->text().isEmpty());
        return assistant->lbRemontteResult->text();
    };
    EXPECT_EQ(terminer(),
              QStringLiteral("La génération des fichiers nécessaires à la remontée académique est "
                             "correctement effectuée. Vous devez effectuer  la remontée académique de "
                             "ces fichiers suivant les indications fournies par votre académie."));
    EXPECT_TRUE(messages.textes().isEmpty()) << messages.textes().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_destination.filePath(m_etab->Etablissement() + QStringLiteral(".zip"))));

    const QString echec = QStringLiteral(
        "La génération des fichiers nécessaires à la remontée académique n'a pas été effectuée.");
    // Nothing is cleaned in between: the package of the first run is what makes this one fail.
    EXPECT_EQ(terminer(), echec);
    EXPECT_EQ(messages.textes(),
              QStringList{QStringLiteral("Erreur lors du transfert des fichiers de remontée académique ! ")});

    messages.vider();
    // The '|' is what the text files refuse in this label.
    m_etab->EcrireLibelleBalance(QStringLiteral("Dépôts | cautions"));
    // Removes the first package; otherwise the run would stop on the existing files again and not
    // reach the label.
    QDir(m_destination.path()).removeRecursively();
    messages.repondre({mrYes}); // the folder is created again
    EXPECT_EQ(terminer(), echec);
    // Index 0 is the folder creation question and index 1 the refusal, which must quote the
    // offending label.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.textes().at(1).contains(QStringLiteral("Dépôts | cautions")))
        << messages.textes().at(1).toStdString();
    // Still 1 after one success and two failures.
    EXPECT_EQ(f.Valeur(QStringLiteral("SELECT REMONTEE FROM ORDANELS WHERE ORDANEL_ID = :O"),
                       {{QStringLiteral("O"), m_etab->Ordanel()}})
                  .toInt(),
              1);
    // The failed generations must not leave their transaction open on the shared connection.
    EXPECT_FALSE(dmMain->EnTransaction());
}

// The transmittal form is previewed from page 2.
TEST_F(AssistRemontee, BordereauImprime) {
    // Installed before the wizard prints, so that the job is recorded here.
    TInstallationImprimante imprimante;
    auto assistant = Assistant(2);
    const auto vu =
        PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, QStringLiteral("btImprimer")); });
    // The preview is modal and holds this click until it closes, which is why its handler is set
    // up above. *vu tells whether the preview really opened.
    assistant->btEditer->click();
    EXPECT_TRUE(*vu);
    ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
    EXPECT_EQ(imprimante.imprimante().travaux.at(0).nomDocument, QStringLiteral("VZ-Remontee academique"));
}

// The list window: the three pieces printed show "OUI" and the upload is offered; a read-only level or a
// piece to print again keep it off; classes 6 and 7 not balanced answer message 769 instead of the wizard.
TEST_F(AssistRemontee, FenetreDesPieces) {
    CadreMdi cadre;
    OuvrirRemonteeAcademique(QStringLiteral("Remontée académique"), fmReadWrite);
    auto* fenetre = ChercherVisu<TfrmRemonteeAcademique>();
    // Fatal, since the rest of the test dereferences the window.
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->EdEtablissement->text(),
              m_etab->Etablissement() + QStringLiteral(" - Établissement ") + m_etab->Etablissement());
    // Cells takes the column first, then the row; row 0 holds the headings. The reference is good
    // only until this window is deleted below.
    const TDraltStringGrid& grille = *fenetre->sgPiecesTavo;
    EXPECT_EQ(grille.Cells(0, 0), QStringLiteral("Libellé du Document"));
    EXPECT_EQ(grille.Cells(1, 0), QStringLiteral("Déjà Edité"));
    EXPECT_EQ(grille.Cells(2, 0), QStringLiteral("Message"));
    // The heading row plus one row for each of the three pieces.
    ASSERT_EQ(grille.RowCount(), 4);
    for (int ligne = 1; ligne <= 3; ++ligne)
        EXPECT_EQ(grille.Cells(1, ligne), QStringLiteral("OUI")) << ligne;
    EXPECT_TRUE(fenetre->ActionEffectuerRemonteeacademique->isEnabled());
    EXPECT_EQ(fenetre->mmSelection->title(), QStringLiteral("Remontée académique"));
    EXPECT_EQ(fenetre->mmSelection->actions(),
              (QList<QAction*>{fenetre->ActionEffectuerRemonteeacademique, fenetre->ActionSeparateur3,
                               fenetre->ActionActualiser}));

    // The wizard opens on the window's module.
    const auto assistant = PendantLaModale<TfrmAssistRemonteeAcademique>([](TfrmAssistRemonteeAcademique& a) {
        EXPECT_EQ(a.windowTitle(), Titre);
        a.reject();
    });
    // For the question the wizard asks when it is left unfinished, here through reject().
    messages.repondre({mrYes});
    fenetre->ActionEffectuerRemonteeacademique->trigger();
    EXPECT_TRUE(*assistant);

    // Changes the session's object alone. The action stays enabled, since triggering a disabled
    // QAction would do nothing: the balance is tested at the click.
    EtablissementCourant->Ordanel.SetSolde67(false);
    messages.vider();
    fenetre->ActionEffectuerRemonteeacademique->trigger();
    EXPECT_EQ(messages.textes(),
              QStringList{QStringLiteral("Vous devez effectuer le solde des classes 6 et 7 !")});

    f.Executer(
        QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = 'N' WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID = 5"),
        {{QStringLiteral("O"), m_etab->Ordanel()}});
    // The window does not follow the table by itself: the refresh rereads the pieces, and piece 5
    // shows on row 3.
    fenetre->ActionActualiserExecute();
    EXPECT_EQ(grille.Cells(2, 3), QStringLiteral("Pièce à éditer"));
    EXPECT_FALSE(fenetre->ActionEffectuerRemonteeacademique->isEnabled());
    fenetre->close();
    // The closed window is deleted through a deferred event, which no event loop handles here.
    // Forcing it keeps ChercherVisu from finding the old window below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // With the pieces marked printed again, a piece to print can no longer be what keeps the
    // action off in read-only mode.
    f.Executer(QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = 'O' WHERE ORDANEL_ID = :O"),
               {{QStringLiteral("O"), m_etab->Ordanel()}});
    OuvrirRemonteeAcademique(QStringLiteral("Remontée académique"), fmReadOnly);
    fenetre = ChercherVisu<TfrmRemonteeAcademique>();
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->sgPiecesTavo->Cells(1, 3), QStringLiteral("OUI"));
    EXPECT_FALSE(fenetre->ActionEffectuerRemonteeacademique->isEnabled());
}

} // namespace
