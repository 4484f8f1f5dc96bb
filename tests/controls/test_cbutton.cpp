/*
 * Builds real buttons, forms and panels, drives them with clicks and keys, then reads back their
 * public state. The two preset tables run through Verifier, which compares one button with its
 * expected row. The form tests share Formulaire, whose click handler can take back the modal
 * result and whose CloseQuery can refuse, so a click can be followed from the button through the
 * handler to the closing of the window. The remaining tests cover a plain dialog, the help button
 * and the looks of panels and labels.
 */
#include "CButton.h"
#include "CForm.h"
#include "CLabel.h"
#include "CPanel.h"
#include "UBoutonsKelm.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// State a button should show once its preset is applied. The glyphe flag only tells whether an
// icon is present, not which one it is.
struct Attendu {
    const char* caption;
    TBitBtnKind kind;
    TModalResult resultat;
    bool parDefaut;
    bool annulation;
    bool glyphe;
};

// Uses EXPECT throughout, so one wrong property does not hide the others, and nom tells which
// table row failed. The caption is decoded as UTF-8 because some captions carry accents.
void Verifier(const TBitBtn& bouton, const Attendu& a, const std::string& nom) {
    EXPECT_EQ(bouton.text(), QString::fromUtf8(a.caption)) << nom;
    EXPECT_EQ(bouton.Kind(), a.kind) << nom;
    EXPECT_EQ(bouton.ModalResult(), a.resultat) << nom;
    EXPECT_EQ(bouton.Default(), a.parDefaut) << nom;
    EXPECT_EQ(bouton.Cancel(), a.annulation) << nom;
    EXPECT_EQ(!bouton.icon().isNull(), a.glyphe) << nom;
}

TEST(TCButton, PresetsSetCaptionKindResultAndGlyph) {
    struct Cas {
        TTypeButton type;
        Attendu attendu;
    };
    const Cas cas[] = {
        {tbAide, {"&Aide", bkHelp, mrNone, false, false, true}},
        {tbAnnuler, {"Annuler", bkCancel, mrCancel, false, true, true}},
        {tbAppliquer, {"Appliquer", bkOK, mrNone, false, false, true}},
        {tbEnregistrerFermer, {"Enreg.\\Fermer", bkOK, mrOk, true, false, true}},
        {tbFermer, {"Fermer", bkCancel, mrCancel, false, true, true}},
        {tbOk, {"OK", bkOK, mrOk, true, false, true}},
        // The custom kind keeps what the button had: a new button is the default one.
        {tbPrecedent, {"Précédent", bkCustom, mrNone, true, false, true}},
        {tbSuivant, {"Suivant", bkCustom, mrNone, true, false, true}},
    };
    QDialog dialogue;
    for (const Cas& c : cas) {
        TCButton bouton(&dialogue);
        // Seeds a tooltip so that a preset leaving it alone would fail. Seven of the eight presets
        // must empty it, while tbPrecedent replaces it with its own word, written without the
        // accents of the caption.
        bouton.setToolTip(QStringLiteral("ancien"));
        bouton.setTypeButton(c.type);
        Verifier(bouton, c.attendu, "preset " + std::to_string(c.type));
        EXPECT_EQ(bouton.toolTip(), c.type == tbPrecedent ? QStringLiteral("Precedent") : QString());
    }
    // The glyph position has no field in Attendu, so it is checked apart from the table.
    TCButton suivant(&dialogue);
    suivant.setTypeButton(tbSuivant);
    EXPECT_EQ(suivant.GlyphLayout(), blGlyphRight);
}

TEST(TCButton, CreatedInCodeIsAnOkButton) {
    QDialog dialogue;
    TCButton bouton(&dialogue);
    EXPECT_EQ(bouton.TypeButton(), tbOk);
    Verifier(bouton, {"OK", bkOK, mrOk, true, false, true}, "new button");
}

TEST(TCButton, NormalOnAnOkButtonKeepsTheCaptionAndDropsGlyphAndResult) {
    QDialog dialogue;
    TCButton bouton(&dialogue);
    bouton.setTypeButton(tbNormal);
    EXPECT_EQ(bouton.text(), QStringLiteral("OK"));
    EXPECT_TRUE(bouton.icon().isNull());
    EXPECT_EQ(bouton.ModalResult(), mrNone);
    EXPECT_EQ(bouton.Kind(), bkCustom);
}

// Gives the different button classes one function signature, so that a table can hold their
// constructors. The parent widget owns the button returned.
template <class Bouton> TBitBtn* Creer(QWidget* parent) {
    return new Bouton(parent);
}

// These classes do not simply mirror the TCButton presets: TBoutonAppliquer is bkCustom where
// tbAppliquer gives bkOK, and the previous and next buttons are not default ones here.
TEST(UBoutonsKelm, EachButtonSetsItsOwnPreset) {
    struct Cas {
        TBitBtn* (*creer)(QWidget*);
        Attendu attendu;
    };
    const Cas cas[] = {
        {Creer<TBoutonAide>, {"&Aide", bkHelp, mrNone, false, false, true}},
        {Creer<TBoutonAnnuler>, {"Annuler", bkCancel, mrCancel, false, true, true}},
        {Creer<TBoutonAppliquer>, {"Appliquer", bkCustom, mrNone, false, false, true}},
        {Creer<TBoutonFermer>, {"Fermer", bkCancel, mrCancel, false, true, true}},
        {Creer<TBoutonOK>, {"OK", bkOK, mrOk, true, false, true}},
        {Creer<TBoutonPrecedent>, {"Précédent", bkCustom, mrNone, false, false, true}},
        {Creer<TBoutonSuivant>, {"Suivant", bkCustom, mrNone, false, false, true}},
        {Creer<TBoutonTerminer>, {"Terminer", bkCustom, mrOk, false, false, false}},
    };
    QDialog dialogue;
    for (const Cas& c : cas) {
        TBitBtn* bouton = c.creer(&dialogue);
        Verifier(*bouton, c.attendu, bouton->metaObject()->className());
        EXPECT_TRUE(bouton->toolTip().isEmpty());
    }
}

// A form with an OK button whose handler may refuse, a cancel button and a field; it records what the
// handler saw of the modal result.
class Formulaire : public TCForm {
public:
    // No preset is applied to ok, which therefore keeps its initial mrOk. The handler notes the
    // modal result before it may reset it; in the other order a refusal would be recorded as
    // mrNone.
    Formulaire() {
        champ = new QLineEdit(this);
        ok = new TCButton(this);
        annuler = new TCButton(this);
        annuler->setTypeButton(tbAnnuler);
        QObject::connect(ok, &TBitBtn::OnClick, this, [this] {
            resultatVuParLeGestionnaire = ModalResult();
            ++clics;
            if (refuser)
                setModalResult(mrNone);
        });
    }
    // Counts the requests as well as answering them, so a test can tell a refused close from one
    // that was never asked for.
    bool CloseQuery() override {
        ++questions;
        return accepterFermeture;
    }

    QLineEdit* champ;
    TCButton* ok;
    TCButton* annuler;
    bool refuser = false;
    bool accepterFermeture = true;
    int clics = 0;
    int questions = 0;
    // Stays at -1 as long as the handler has not run.
    TModalResult resultatVuParLeGestionnaire = -1;
};

TEST(TCForm, ModalResultIsSetBeforeTheHandlerWhichMayCancelIt) {
    Formulaire f;
    f.show();
    f.refuser = true;
    // The click gives the form mrOk, the handler reads it and puts back mrNone, and the form stays
    // open. The second click runs the same handler without the reset, so the form closes with
    // mrOk.
    f.ok->click();
    EXPECT_EQ(f.resultatVuParLeGestionnaire, mrOk);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.ModalResult(), mrNone);

    f.refuser = false;
    f.ok->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), mrOk);
    EXPECT_EQ(f.clics, 2);
}

TEST(TCForm, ExecReturnsTheButtonsResultAndReturnPressesTheDefaultButton) {
    struct Cas {
        const char* nom;
        std::function<void(Formulaire&)> action;
        TModalResult attendu;
    };
    const Cas cas[] = {
        {"OK clicked", [](Formulaire& f) { f.ok->click(); }, mrOk},
        {"Cancel clicked", [](Formulaire& f) { f.annuler->click(); }, mrCancel},
        {"Return in the field", [](Formulaire& f) { QTest::keyClick(f.champ, Qt::Key_Return); }, mrOk},
        {"Esc presses the cancel button", [](Formulaire& f) { QTest::keyClick(f.champ, Qt::Key_Escape); },
         mrCancel},
        {"close box", [](Formulaire& f) { f.close(); }, mrCancel},
    };
    for (const Cas& c : cas) {
        Formulaire f;
        // exec() blocks until the form closes, so the action is queued beforehand and runs inside
        // its event loop. The captured references stay valid because c and f outlive the call.
        QTimer::singleShot(0, &f, [&] {
            f.champ->setFocus();
            c.action(f);
        });
        EXPECT_EQ(f.exec(), c.attendu) << c.nom;
        EXPECT_EQ(f.ModalResult(), c.attendu) << c.nom;
    }
}

// Two buttons are default here: ok from its creation and appliquer, created later. The later one
// gets Return first, and its mrNone leaves the form open. Once it is hidden, the same key falls
// back on ok, which closes the form.
TEST(TCForm, ReturnGoesToTheLastDefaultButtonThatCanBePressed) {
    Formulaire f;
    auto* appliquer = new TCButton(&f);
    appliquer->setTypeButton(tbAppliquer);
    appliquer->setDefault(true);
    int appliques = 0;
    QObject::connect(appliquer, &TBitBtn::OnClick, &f, [&] { ++appliques; });
    f.show();
    QTest::keyClick(f.champ, Qt::Key_Return);
    EXPECT_EQ(appliques, 1);
    EXPECT_TRUE(f.isVisible());

    appliquer->hide();
    QTest::keyClick(f.champ, Qt::Key_Return);
    EXPECT_EQ(appliques, 1);
    EXPECT_EQ(f.clics, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), mrOk);
}

// Without a visible cancel button, Esc still asks CloseQuery, once, and a refusal leaves the modal
// result at mrNone. The OK click is refused in the same way, until accepterFermeture is set back
// to true.
TEST(TCForm, EscWithAHiddenCancelButtonRejectsAndCloseQueryCanRefuse) {
    Formulaire f;
    f.annuler->hide();
    f.accepterFermeture = false;
    f.show();
    QTest::keyClick(f.champ, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.ModalResult(), mrNone);
    EXPECT_EQ(f.questions, 1);
    f.ok->click();
    EXPECT_TRUE(f.isVisible());
    f.accepterFermeture = true;
    QTest::keyClick(f.champ, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), mrCancel);
}

TEST(TCForm, ModalResultSetFromCodeClosesAtOnce) {
    Formulaire f;
    f.show();
    f.setModalResult(mrYes);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), mrYes);
}

// A plain QDialog has no modal result to read, so its visibility inside the handler proves the
// order: OnClick runs first, then the dialog closes with the button's mrOk.
TEST(TBitBtn, HandlerSeesResultAlsoOnAPlainDialog) {
    QDialog dialogue;
    TBoutonTerminer terminer(&dialogue);
    bool visibleDansLeGestionnaire = false;
    QObject::connect(&terminer, &TBitBtn::OnClick, &dialogue,
                     [&] { visibleDansLeGestionnaire = dialogue.isVisible(); });
    dialogue.show();
    terminer.click();
    EXPECT_TRUE(visibleDansLeGestionnaire);
    EXPECT_FALSE(dialogue.isVisible());
    EXPECT_EQ(dialogue.result(), mrOk);
}

TEST(TBitBtn, HelpButtonShowsTheNearestHelpContextInsteadOfItsHandler) {
    std::vector<int> contextes;
    // The callback refers to the local vector, which is why an empty one is installed before the
    // test ends.
    InstallerAideMessages([&](int c) { contextes.push_back(c); });
    TCForm form;
    auto* panneau = new QWidget(&form);
    auto* aide = new TBoutonAide(panneau);
    int clics = 0;
    QObject::connect(aide, &TBitBtn::OnClick, &form, [&] { ++clics; });

    // With no help context on the button's ancestors, the click reaches the ordinary handler. Next
    // 921 is found on the form, two levels up, then 43 on the nearer panel wins; clics stays at 1
    // because help replaces the handler.
    aide->click();
    EXPECT_TRUE(contextes.empty());
    EXPECT_EQ(clics, 1);

    setHelpContext(&form, 921);
    aide->click();
    setHelpContext(panneau, 43);
    aide->click();
    EXPECT_EQ(contextes, (std::vector<int>{921, 43}));
    EXPECT_EQ(clics, 1);
    InstallerAideMessages({});
}

TEST(TCPanel, DisabledPanelRefusesInputAndLooksDisabled) {
    QWidget fenetre;
    auto* panneau = new TCPanel(&fenetre);
    auto* champ = new QLineEdit(panneau);
    auto* autre = new QLineEdit(&fenetre);
    autre->move(0, 100);
    fenetre.show();
    fenetre.activateWindow();
    // A widget has focus only in an active window. Without this wait, the check that the field
    // refuses focus could pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));

    panneau->setCss(TCPanel::tpNormalDisabled);
    EXPECT_EQ(panneau->frameShape(), QFrame::NoFrame);
    champ->setFocus();
    EXPECT_FALSE(champ->hasFocus());
    // The keys are sent straight to the field, so its disabled state has to stop them, not its
    // lack of focus.
    QTest::keyClicks(champ, QStringLiteral("abc"));
    EXPECT_TRUE(champ->text().isEmpty());
    // Drawn with the platform's disabled colours, which differ from the enabled ones.
    EXPECT_FALSE(champ->isEnabled());
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::WindowText, QPalette::Window})
        EXPECT_EQ(champ->palette().color(QPalette::Disabled, role),
                  QApplication::palette().color(QPalette::Disabled, role))
            << role;
    EXPECT_NE(champ->palette().color(QPalette::Disabled, QPalette::Text),
              champ->palette().color(QPalette::Active, QPalette::Text));

    panneau->setCss(TCPanel::tpRaiseEnabled);
    EXPECT_EQ(panneau->frameShape(), QFrame::Panel);
    champ->setFocus();
    EXPECT_TRUE(champ->hasFocus());
}

TEST(TCPanel, CssShowsAHiddenPanelAndLabel) {
    QWidget fenetre;
    auto* panneau = new TCPanel(&fenetre);
    auto* label = new TCLabel(QStringLiteral("Total "), &fenetre);
    // isVisible() also depends on the ancestors, so the window must be shown for the later checks
    // to mean anything.
    fenetre.show();
    panneau->hide();
    label->hide();
    panneau->setCss(TCPanel::tpNormalEnabled);
    label->setCss(TCLabel::tpDisabled);
    EXPECT_TRUE(panneau->isVisible());
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(label->isEnabled());
}

} // namespace
