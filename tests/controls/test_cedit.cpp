/*
 * Exercises the edit field as an amount and as a whole number, through keys, paste, focus changes
 * and text set by code. Entering an amount field shows the bare number, each key is then checked
 * and a refused one restores the text before it, and leaving writes the amount back with thousands
 * separators and decimals. The fixtures set type and length, and the tests compare the displayed
 * text, or GetValue, at each stage.
 */
#include "CEdit.h"
#include "support/FenetreSaisie.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// The result is dereferenced without a check, so texte must be a readable amount.
Montant M(const char* texte) {
    return *Montant::depuisTexte(QString::fromLatin1(texte));
}

// Fourteen characters hold eleven digits, a separator and two decimals. That is why a twelfth
// digit is refused although the text is still shorter than the limit: three places are kept for
// the decimals.
class Montant14 : public FenetreSaisie<TCEdit>, public ::testing::Test {
protected:
    Montant14() {
        controle->setTypeEdit(teCurrency);
        controle->setMaxLength(14);
        controle->setAlignment(Qt::AlignRight);
    }
};

struct CasFrappe {
    const char* nom;
    bool signe;
    const char* frappe;
    const char* texte;  // while editing
    const char* quitte; // once left
};

TEST_F(Montant14, TypedTextIsCheckedAtEveryKey) {
    const CasFrappe cas[] = {
        {"eleven digits are accepted", false, "12345678901", "12345678901", "12 345 678 901.00"},
        {"a twelfth digit without separator is reverted", false, "123456789012", "12345678901",
         "12 345 678 901.00"},
        {"eleven digits and two decimals", false, "12345678901.25", "12345678901.25", "12 345 678 901.25"},
        {"a third decimal is reverted", false, "12.345", "12.34", "12.34"},
        {"a comma types the separator", false, "12,", "12.", "12.00"},
        {"a second separator is reverted", false, "1.2.3", "1.23", "1.23"},
        {"letters are reverted", false, "1a2b", "12", "12.00"},
        {"minus does nothing without Signed", false, "-5", "5", "5.00"},
        {"minus in first position with Signed", true, "-5", "-5", "-5.00"},
        {"minus elsewhere is reverted", true, "5-", "5", "5.00"},
        {"nothing typed keeps the bare amount", false, "", "0.00", "0.00"},
    };
    for (const CasFrappe& c : cas) {
        controle->setSigned(c.signe);
        // Each case starts again from zero. Entering selects the whole "0.00", so the first key
        // replaces it. In "1.2.3" the second point is undone and typing goes on, which gives
        // "1.23".
        controle->SetValue(Montant());
        Entrer();
        Taper(QString::fromLatin1(c.frappe));
        EXPECT_EQ(controle->text(), QString::fromLatin1(c.texte)) << c.nom;
        Quitter();
        EXPECT_EQ(controle->text(), QString::fromLatin1(c.quitte)) << c.nom;
    }
}

TEST_F(Montant14, RevertPutsTheCaretBeforeWhereTheRefusedKeyWent) {
    Entrer();
    Taper(QStringLiteral("1234"));
    // Puts the caret inside the text, since at the end a restored caret could not be told from one
    // simply moved to the end.
    controle->setCursorPosition(2);
    Taper(QStringLiteral("x"));
    EXPECT_EQ(controle->text(), QStringLiteral("1234"));
    EXPECT_EQ(controle->cursorPosition(), 2);
}

TEST_F(Montant14, EnteringStripsTheSeparatorsAndLeavingPutsThemBack) {
    controle->SetValue(M("-1234567.5"));
    EXPECT_EQ(controle->text(), QStringLiteral("-1 234 567.50"));
    Entrer();
    EXPECT_EQ(controle->text(), QStringLiteral("-1234567.50"));
    EXPECT_EQ(controle->selectedText(), controle->text());
    Quitter();
    EXPECT_EQ(controle->text(), QStringLiteral("-1 234 567.50"));
    EXPECT_EQ(controle->cursorPosition(), 0);
    // A long amount is never cut by the maximum length, which only limits typing.
    controle->SetValue(M("123456789012.34"));
    EXPECT_EQ(controle->text(), QStringLiteral("123 456 789 012.34"));
}

TEST_F(Montant14, DecimalCountZeroShowsWholeUnits) {
    controle->setDecimalCount(0);
    Entrer();
    // With no decimals allowed, the separator is still accepted but the 5 after it is refused.
    // Leaving then drops the bare point.
    Taper(QStringLiteral("1234.5"));
    EXPECT_EQ(controle->text(), QStringLiteral("1234."));
    Quitter();
    EXPECT_EQ(controle->text(), QStringLiteral("1 234"));
}

TEST_F(Montant14, GetValueReadsWhatTheFieldShows) {
    struct Cas {
        const char* texte;
        Montant attendu;
    };
    // A comma counts as the separator, text after the number is ignored, and a lone minus or
    // blanks read as zero.
    const Cas cas[] = {
        {"1 234,5", M("1234.5")}, {"-1 234.56", M("-1234.56")}, {"-", Montant()}, {"   ", Montant()},
        {"", Montant()},          {"12 EUR", M("12")},
    };
    controle->SetValue(Montant()); // texts set by code after a value are taken as they are
    for (const Cas& c : cas) {
        controle->setText(QString::fromLatin1(c.texte));
        EXPECT_EQ(controle->GetValue(), c.attendu) << c.texte;
    }
}

TEST_F(Montant14, AnUnreadableTextKeepsTheLastAmountInsteadOfZero) {
    controle->SetValue(M("250"));
    // Two separators make this text unreadable. The amount stays at 250, and entering and leaving
    // the field rewrites the text from it.
    controle->setText(QStringLiteral("1.234,5"));
    EXPECT_EQ(controle->GetValue(), M("250"));
    Entrer();
    Quitter();
    EXPECT_EQ(controle->text(), QStringLiteral("250.00"));
}

TEST(TCEdit, TextSetByCodeOnANeverEnteredAmountFieldIsChecked) {
    QWidget fenetre;
    TCEdit champ(&fenetre);
    champ.setTypeEdit(teCurrency);
    champ.setMaxLength(14);
    champ.setText(QStringLiteral("12"));
    // No value has been set and the field was never entered, so the space makes this text refused
    // and "12" remains. SetValue can show the same text.
    champ.setText(QStringLiteral("1 234.00"));
    EXPECT_EQ(champ.text(), QStringLiteral("12"));
    champ.SetValue(M("1234"));
    EXPECT_EQ(champ.text(), QStringLiteral("1 234.00"));
}

TEST_F(Montant14, PasteGoesThroughTheSameCheck) {
    struct Cas {
        const char* colle;
        const char* attendu;
    };
    // A paste is accepted or refused as a whole: "12.345" leaves the field empty, whereas typing
    // it would stop at "12.34".
    const Cas cas[] = {{"12.5", "12.5"}, {"12,5", "12.5"},       {"-5", ""}, {"1 234", ""}, {"12.345", ""},
                       {"abc", ""},      {"123456789012345", ""}};
    for (const Cas& c : cas) {
        Entrer();
        controle->clear();
        Coller(QString::fromLatin1(c.colle));
        EXPECT_EQ(controle->text(), QString::fromLatin1(c.attendu)) << c.colle;
        Quitter();
    }
}

class ChampNombre : public FenetreSaisie<TCEdit>, public ::testing::Test {
protected:
    ChampNombre() {
        controle->setTypeEdit(teNumeric);
        controle->setMaxLength(4);
    }
};

TEST_F(ChampNombre, InvalidKeysRevertToTheTextBeforeThem) {
    Entrer();
    Taper(QStringLiteral("20a"));
    EXPECT_EQ(controle->text(), QStringLiteral("20"));
    // The point is undone and the digits around it stay, giving "2016". The 7 is then refused as a
    // fifth character.
    Taper(QStringLiteral("1.6"));
    EXPECT_EQ(controle->text(), QStringLiteral("2016"));
    Taper(QStringLiteral("7"));
    EXPECT_EQ(controle->text(), QStringLiteral("2016"));
    Taper(QStringLiteral("-"));
    EXPECT_EQ(controle->text(), QStringLiteral("2016"));
    Quitter();
    EXPECT_EQ(controle->text(), QStringLiteral("2016"));
}

TEST_F(ChampNombre, AWrongKeyInAFilledFieldJustEnteredKeepsItsText) {
    controle->setText(QStringLiteral("2016"));
    Entrer();
    // Entering by Tab selects the text, so the caret is placed at the end to stop the key from
    // replacing it. The length is raised to 5 so that the digit check, not the limit, has to
    // refuse the letter.
    controle->setCursorPosition(4);
    controle->setMaxLength(5);
    Taper(QStringLiteral("a"));
    EXPECT_EQ(controle->text(), QStringLiteral("2016"));
}

TEST(TCEdit, NewFieldAndLooks) {
    QWidget fenetre;
    TCEdit champ(&fenetre);
    EXPECT_TRUE(champ.text().isEmpty());
    EXPECT_EQ(champ.width(), 150);
    EXPECT_EQ(champ.TypeEdit(), teDefault);
    EXPECT_EQ(champ.DecimalCount(), 2);
    EXPECT_FALSE(champ.Signed());

    champ.hide();
    // Applying a look also shows a hidden field.
    champ.setCss(TCEdit::tpReadOnly);
    EXPECT_TRUE(champ.isEnabled());
    EXPECT_TRUE(champ.isReadOnly());
    EXPECT_FALSE(champ.isHidden());
    EXPECT_EQ(champ.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
    champ.setCss(TCEdit::tpDisabled);
    EXPECT_FALSE(champ.isEnabled());
    EXPECT_FALSE(champ.isReadOnly());
    // A locked field looks locked: the platform's disabled colours, not the white of an open one.
    EXPECT_EQ(champ.palette().color(QPalette::Disabled, QPalette::Base),
              QApplication::palette().color(QPalette::Disabled, QPalette::Base));
    EXPECT_NE(champ.palette().color(QPalette::Disabled, QPalette::Base),
              QApplication::palette().color(QPalette::Active, QPalette::Base));
    champ.setCss(TCEdit::tpEnabled);
    EXPECT_TRUE(champ.isEnabled());
    EXPECT_EQ(champ.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

TEST(TCEdit, ScreenKeyHandlerRunsBeforeTheFilterAndChangeAfterTheCheck) {
    FenetreSaisie<TCEdit> f;
    f.controle->setTypeEdit(teCurrency);
    // The handler receives the character by reference and can change it before the check: x
    // becomes a comma, which the field then turns into a point.
    QObject::connect(f.controle, &TCustomEdit::OnKeyPress, f.controle, [](QChar& c) {
        if (c == QLatin1Char('x'))
            c = QLatin1Char(',');
    });
    QStringList vus;
    QObject::connect(f.controle, &TCustomEdit::OnChange, f.controle, [&] { vus << f.controle->text(); });
    f.Entrer();
    // Drops changes reported on entering, so that only typing is counted.
    vus.clear();
    f.Taper(QStringLiteral("3x5y"));
    EXPECT_EQ(f.controle->text(), QStringLiteral("3.5"));
    // The refused y still reports a change, but with the restored text: "3.5y" is never seen by
    // the handler.
    EXPECT_EQ(vus, (QStringList{u"3"_qs, u"3."_qs, u"3.5"_qs, u"3.5"_qs}));
}

} // namespace
