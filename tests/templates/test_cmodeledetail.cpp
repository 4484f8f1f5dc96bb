/*
 * Checks the detail-dialog templates through the test screens of DetailEssai.h: which buttons each
 * access mode shows, when Valider runs, and what closes the dialog. Most tests set a mode, apply
 * it, act through clicks or keys, then read the counters and saved values of the screen. Modal
 * opening is driven from a timer, and errors are caught by message and log recorders. The help
 * handler outlives each form, so the test that installs one removes it at the end.
 */
#include "support/DetailEssai.h"

#include "CComboBox.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// Shows the form as the user gets it: visible and active, so that focus and keys behave.
template <class Form> void Montrer(Form& form, TFormAcces acces) {
    // The mode is applied before show() because showing runs FormShow, which loads the edit. Tests
    // set accepter or erreur after this call, since loading does not depend on them.
    form.setFormAcces(acces);
    form.AppliquerFormAcces();
    form.show();
    QApplication::setActiveWindow(&form);
    // A failure here returns from Montrer only; the calling test goes on with an inactive form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

TEST(TfrmCModeleDetail, TheAccessModeSetsCaptionPanelAndButtons) {
    // The handler does nothing when called: its presence alone is what lets Aide show.
    InstallerAideMessages([](int) {});
    struct Cas {
        TFormAcces acces;
        const char* caption;
        bool saisie;
        bool okAnnuler;
        bool appliquer; // in the Appliquer variant
        bool appliquerEditer;
    };
    // Appliquer appears only for fmAjout in the first variant and only for fmStandard in the
    // Editer one. fmVisualisation is the one mode that trades OK and Annuler for Fermer.
    const Cas cas[] = {
        {fmAjout, "Création ", true, true, true, false},
        {fmModification, "Modification ", true, true, false, false},
        {fmVisualisation, "Visualisation ", false, false, false, false},
        {fmSuppression, "Suppression ", true, true, false, false},
        {fmStandard, "", true, true, false, true},
    };
    for (const Cas& c : cas) {
        TfrmDetailEssai detail;
        detail.setFormAcces(c.acces);
        detail.AppliquerFormAcces();
        const QString mode = QString::fromUtf8(c.caption);
        EXPECT_EQ(detail.windowTitle(), mode);
        EXPECT_EQ(detail.PanelDetail->Css(), c.saisie ? TCPanel::tpNormalEnabled : TCPanel::tpNormalDisabled)
            << c.caption;
        // The form has not been shown, so isVisible() would be false for every button; isHidden()
        // tells whether the button itself was hidden.
        EXPECT_EQ(!detail.btOk->isHidden(), c.okAnnuler) << c.caption;
        EXPECT_EQ(!detail.btAnnuler->isHidden(), c.okAnnuler) << c.caption;
        EXPECT_EQ(!detail.btFermer->isHidden(), !c.okAnnuler) << c.caption;
        EXPECT_FALSE(detail.btAide->isHidden()) << c.caption;
        // Without a help to show, Aide is never shown.
        InstallerAideMessages({});
        TfrmDetailEssai sansAide;
        sansAide.setFormAcces(c.acces);
        sansAide.AppliquerFormAcces();
        sansAide.show();
        // Asks for the button outright, to prove that even an explicit show() does not bring it
        // up. The form is on screen here, so isVisible() is meaningful.
        sansAide.btAide->show();
        EXPECT_FALSE(sansAide.btAide->isVisible()) << c.caption;
        sansAide.close();
        // Put back for the next turn of the loop, whose first form expects Aide to be available.
        InstallerAideMessages([](int) {});

        TfrmDetailAppliquerEssai appliquer;
        appliquer.setFormAcces(c.acces);
        appliquer.AppliquerFormAcces();
        EXPECT_EQ(!appliquer.BtAppliquer->isHidden(), c.appliquer) << c.caption;
        EXPECT_EQ(appliquer.windowTitle(), mode);

        TfrmDetailEditerEssai editer;
        editer.setFormAcces(c.acces);
        editer.AppliquerFormAcces();
        EXPECT_EQ(!editer.BtAppliquer->isHidden(), c.appliquerEditer) << c.caption;
        EXPECT_FALSE(editer.btEditer->isHidden()) << c.caption;
        EXPECT_EQ(!editer.btOk->isHidden(), c.okAnnuler) << c.caption;
    }
    InstallerAideMessages({});
}

TEST(TfrmCModeleDetail, TheLevelOfTheActionGivesTheAccessMode) {
    struct Cas {
        TFormMode niveau;
        TFormAcces standard;
        TFormAcces modification;
    };
    // The second argument matters only for levels that can write: fmModifyOnly gives fmStandard by
    // default and fmModification when that is passed, while fmReadOnly gives fmVisualisation both
    // times.
    const Cas cas[] = {
        {fmNone, fmVisualisation, fmVisualisation},
        {fmReadOnly, fmVisualisation, fmVisualisation},
        {fmModifyOnly, fmStandard, fmModification},
        {fmReadWrite, fmStandard, fmModification},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(FormAccesDuNiveau(c.niveau), c.standard) << c.niveau;
        EXPECT_EQ(FormAccesDuNiveau(c.niveau, fmModification), c.modification) << c.niveau;
    }
}

TEST(OuvrirDetail, CaptionIsTheModeFollowedByTheSuffixAndTheResultIsReturned) {
    struct Cas {
        TFormAcces acces;
        bool ok; // OK, else Annuler or Fermer
        const char* caption;
        TModalResult resultat;
        int validations;
    };
    const Cas cas[] = {
        {fmModification, true, "Modification d'une consommation", mrOk, 1},
        {fmModification, false, "Modification d'une consommation", mrCancel, 0},
        {fmStandard, true, "d'une consommation", mrOk, 1},
        {fmVisualisation, false, "Visualisation d'une consommation", mrCancel, 0},
    };
    for (const Cas& c : cas) {
        QString caption;
        // -1 tells a callback that never reached the dialog from one that counted no validation.
        int validations = -1;
        // Queued before OuvrirDetail blocks, this runs inside the dialog's own event loop. The
        // captured locals are still alive then, because OuvrirDetail returns only once the dialog
        // is closed.
        QTimer::singleShot(0, [&] {
            auto* detail = dynamic_cast<TfrmDetailEssai*>(QApplication::activeModalWidget());
            // Leaves the lambda only. The dialog would then stay open with nobody to close it.
            ASSERT_NE(detail, nullptr);
            caption = detail->windowTitle();
            // Annuler is hidden in fmVisualisation, so Fermer is clicked there; both are expected
            // to give mrCancel.
            if (c.ok)
                detail->btOk->click();
            else
                (detail->btAnnuler->isHidden() ? detail->btFermer : detail->btAnnuler)->click();
            // Read here because the dialog belongs to OuvrirDetail and cannot be reached after it
            // returns.
            validations = detail->validations;
        });
        EXPECT_EQ(OuvrirDetail<TfrmDetailEssai>(QStringLiteral("d'une consommation"), c.acces), c.resultat);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(validations, c.validations) << c.caption;
    }
}

TEST(TfrmCModeleDetail, ARefusedCheckKeepsTheDialogOpen) {
    TfrmDetailEssai detail;
    Montrer(detail, fmModification);
    detail.accepter = false;
    detail.btOk->click();
    EXPECT_TRUE(detail.isVisible());
    EXPECT_EQ(detail.validations, 1);

    detail.accepter = true;
    // Return in the edit acts as OK in this template, so the same dialog gets a second try.
    QTest::keyClick(detail.cedLibelle, Qt::Key_Return);
    EXPECT_FALSE(detail.isVisible());
    EXPECT_EQ(detail.result(), mrOk);
    // One refused attempt and one accepted: Valider counts both.
    EXPECT_EQ(detail.validations, 2);
}

TEST(TfrmCModeleDetail, AnErrorEscapingValiderIsReportedAndTheDialogStaysOpen) {
    // The recorders are created before the form so that they are in place when the error is
    // reported.
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    TfrmDetailEssai detail;
    Montrer(detail, fmAjout);
    detail.erreur = QStringLiteral("Enregistrement impossible");
    detail.btOk->click();
    EXPECT_TRUE(detail.isVisible());
    EXPECT_EQ(messages.unique().texte, QStringLiteral("Enregistrement impossible"));
    const LigneJournal ligne = journal.unique();
    // The place logged is the template's class and handler, not the test's derived class. The log
    // text carries the "VZAL : " prefix that the message to the user lacks.
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TfrmCModeleDetail.btOkClick"));
    EXPECT_EQ(ligne.Texte, QStringLiteral("VZAL : Enregistrement impossible"));
}

// Hiding OK is not enough: in fmVisualisation nothing may reach Valider, whatever asks for it.
TEST(TfrmCModeleDetail, VisualisationNeverSaves) {
    EnregistreurMessages messages;
    TfrmDetailAppliquerEssai detail;
    Montrer(detail, fmVisualisation);

    detail.cedLibelle->setFocus();
    // The panel is disabled in this mode, so the edit inside it cannot take the focus.
    EXPECT_FALSE(detail.cedLibelle->hasFocus());
    // click() works on a hidden button as long as it is enabled, which is how a save is asked for
    // here in spite of the display.
    detail.btOk->click();
    detail.BtAppliquer->click();
    EXPECT_EQ(detail.validations, 0);
    EXPECT_TRUE(detail.enregistres.isEmpty());
    EXPECT_TRUE(detail.isVisible());
    // One message for each of the two refused clicks, OK and Appliquer.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages().first().type, mtWarning);

    detail.btFermer->click();
    EXPECT_FALSE(detail.isVisible());
    EXPECT_EQ(detail.result(), mrCancel);
}

TEST(TfrmCModeleDetailAppliquer, AppliquerSavesAndKeepsTheDialogOpen) {
    TfrmDetailAppliquerEssai detail;
    Montrer(detail, fmAjout);
    // In fmAjout this variant gives Return to Appliquer: it saves once and stays open, where the
    // plain template would close.
    QTest::keyClick(detail.cedLibelle, Qt::Key_Return);
    EXPECT_EQ(detail.validations, 1);
    EXPECT_TRUE(detail.isVisible());
}

TEST(TfrmCModeleDetailEditer, EditerPrintsOnlySavedValues) {
    TfrmDetailEditerEssai detail;
    Montrer(detail, fmStandard);
    // The values loaded on show are saved values.
    EXPECT_TRUE(detail.btEditer->isEnabled());

    detail.cedLibelle->setFocus();
    // Moves the cursor behind the loaded text, so that typing gives "Valeur enregistrée bis".
    QTest::keyClick(detail.cedLibelle, Qt::Key_End);
    QTest::keyClicks(detail.cedLibelle, QStringLiteral(" bis"));
    EXPECT_FALSE(detail.btEditer->isEnabled());

    detail.accepter = false;
    detail.BtAppliquer->click();
    EXPECT_FALSE(detail.btEditer->isEnabled()) << "a refused save leaves unsaved values";

    detail.accepter = true;
    detail.BtAppliquer->click();
    EXPECT_TRUE(detail.btEditer->isEnabled());
    // Only the accepted save is listed; the refused one raised validations but stored nothing.
    EXPECT_EQ(detail.enregistres, QStringList{QStringLiteral("Valeur enregistrée bis")});

    // With everything saved, Return goes to Editer, which closes with mrOk. The count stays at 2:
    // the refused Appliquer and the accepted one.
    QTest::keyClick(detail.cedLibelle, Qt::Key_Return);
    EXPECT_FALSE(detail.isVisible());
    EXPECT_EQ(detail.result(), mrOk);
    EXPECT_EQ(detail.validations, 2) << "Editer closes without saving";
}

TEST(TfrmCModeleDetailEditer, ChoosingInAComboDisablesEditer) {
    TfrmDetailEditerEssai detail;
    auto* combo = new TCComboBox(detail.PanelDetail);
    combo->addItems({QStringLiteral("NORD"), QStringLiteral("SUD")});
    combo->setGeometry(10, 40, 150, 21);
    Montrer(detail, fmStandard);
    ASSERT_TRUE(detail.btEditer->isEnabled());
    combo->setFocus();
    // Changing the choice from the keyboard counts as an edit, just as typing in a field does.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_FALSE(detail.btEditer->isEnabled());
}

TEST(TfrmCModeleDetail, ViderSaisiesLeavesReadOnlyFieldsAlone) {
    TfrmDetailEssai detail;
    // Edits and combos each come in a read-only and a writable form, so the test shows both what
    // is emptied and what is kept. The form is never shown, so FormShow does not replace
    // "Libellé".
    auto* lecture = new TCEdit(detail.PanelDetail);
    lecture->setText(QStringLiteral("12"));
    lecture->setCss(TCEdit::tpReadOnly);
    auto* comboLecture = new TCComboBox(detail.PanelDetail);
    comboLecture->addItem(QStringLiteral("NORD"));
    comboLecture->setCss(TCComboBox::tpReadOnly);
    auto* combo = new TCComboBox(detail.PanelDetail);
    combo->addItem(QStringLiteral("SUD"));
    detail.cedLibelle->setText(QStringLiteral("Libellé"));

    detail.ViderSaisies();
    EXPECT_EQ(detail.cedLibelle->text(), QString());
    EXPECT_EQ(combo->currentText(), QString());
    EXPECT_EQ(lecture->text(), QStringLiteral("12"));
    EXPECT_EQ(comboLecture->currentText(), QStringLiteral("NORD"));
}

} // namespace

// "Enregistrer" is longer than the design's button: the caption shows whole and the button keeps its right
// edge beside the next one, in both templates.
TEST(TfrmCModeleDetail, AnotherCaptionForAppliquerShowsWhole) {
    // Each form gets the mode in which its template shows Appliquer: fmStandard for Editer,
    // fmAjout for the other.
    TfrmDetailEditerEssai editer;
    editer.setFormAcces(fmStandard);
    TfrmDetailAppliquerEssai appliquer;
    appliquer.setFormAcces(fmAjout);
    for (TfrmCModeleDetailAppliquer* detail : {static_cast<TfrmCModeleDetailAppliquer*>(&editer),
                                               static_cast<TfrmCModeleDetailAppliquer*>(&appliquer)}) {
        detail->AppliquerFormAcces();
        detail->show();
        // Taken after show() and before the caption changes, as the reference for the edge that
        // must not move.
        const int droite = detail->BtAppliquer->geometry().right();
        detail->LibellerAppliquer(QStringLiteral("Enregistrer"));
        EXPECT_EQ(detail->BtAppliquer->text(), QStringLiteral("Enregistrer"));
        EXPECT_GE(detail->BtAppliquer->width(), detail->BtAppliquer->sizeHint().width());
        // With the right edge fixed, any extra width has to go to the left.
        EXPECT_EQ(detail->BtAppliquer->geometry().right(), droite);
    }
    EXPECT_LT(editer.BtAppliquer->geometry().right(), editer.btOk->geometry().left());
}
