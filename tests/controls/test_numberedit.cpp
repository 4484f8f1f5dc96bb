/*
 * Exercises a TNumberEdit field that holds a double: which keys reach its text, what a paste does
 * to the value, and how the text is read back as a number. Typing is filtered character by
 * character and may leave a text that is not a number, such as 5-; the text is settled when the
 * field is left or Value is called. The last value written is kept beside the text and serves when
 * that text cannot be read.
 */
#include "NumberEdit.h"
#include "support/FenetreSaisie.h"

#include <gtest/gtest.h>

namespace {

class ChampNombreReel : public FenetreSaisie<TNumberEdit>, public ::testing::Test {};

TEST_F(ChampNombreReel, NewFieldShowsZeroRightAligned) {
    EXPECT_EQ(controle->text(), QStringLiteral("0"));
    EXPECT_EQ(controle->DecimalCount(), 0);
    EXPECT_TRUE(controle->AllowNegative());
    // The QLineEdit:: prefix asks for the alignment the widget itself holds, whatever TNumberEdit
    // declares under that name.
    EXPECT_TRUE(controle->QLineEdit::alignment() & Qt::AlignRight);
    Entrer();
    EXPECT_TRUE(controle->QLineEdit::alignment() & Qt::AlignLeft);
    Quitter();
    EXPECT_TRUE(controle->QLineEdit::alignment() & Qt::AlignRight);
}

TEST_F(ChampNombreReel, KeysAreFilteredBeforeTheyReachTheText) {
    struct Cas {
        const char* nom;
        bool negatif;
        const char* avant;
        const char* frappe;
        const char* attendu;
    };
    // The minus is filtered on AllowNegative alone and not on its position, hence 5- in the fourth
    // case.
    const Cas cas[] = {
        {"a third digit after the separator is refused", true, "5.25", "1", "5.25"},
        {"a second separator is refused", true, "5.2", ".", "5.2"},
        {"comma and letters are refused", true, "5", ",a", "5"},
        {"minus anywhere when allowed", true, "5", "-", "5-"},
        {"minus refused when not allowed", false, "5", "-", "5"},
    };
    controle->setDecimalCount(2);
    for (const Cas& c : cas) {
        controle->setAllowNegative(c.negatif);
        Entrer();
        // setText places the starting text without passing through the key filter.
        controle->setText(QString::fromLatin1(c.avant));
        controle->end(false);
        Taper(QString::fromLatin1(c.frappe));
        EXPECT_EQ(controle->text(), QString::fromLatin1(c.attendu)) << c.nom;
        Quitter();
    }
}

TEST_F(ChampNombreReel, SeparatorMayReplaceASelectedOne) {
    controle->setDecimalCount(2);
    Entrer();
    controle->setText(QStringLiteral("5.2"));
    // Start 1, length 1 selects the separator of 5.2, so the typed one takes its place and the
    // text keeps a single separator.
    controle->setSelection(1, 1);
    Taper(QStringLiteral("."));
    EXPECT_EQ(controle->text(), QStringLiteral("5.2"));
    controle->setSelection(0, 3);
    Taper(QStringLiteral("7"));
    EXPECT_EQ(controle->text(), QStringLiteral("7"));
}

TEST_F(ChampNombreReel, PasteReplacesTheValue) {
    struct Cas {
        bool negatif;
        const char* colle;
        const char* attendu;
    };
    const Cas cas[] = {
        {false, "-3,5", "1.00"}, // does not read as a number: nothing changes
        {false, "-3.5", "3.50"},
        {true, "-3.5", "-3.50"},
        {true, " 12 ", "12.00"},
    };
    controle->setDecimalCount(2);
    for (const Cas& c : cas) {
        // Starting from 1 makes a refused paste visible as 1.00. No text is selected before
        // pasting, yet an accepted paste replaces the whole value and is formatted at once;
        // without AllowNegative the sign is dropped.
        controle->setValue(1);
        controle->setAllowNegative(c.negatif);
        Entrer();
        Coller(QString::fromLatin1(c.colle));
        EXPECT_EQ(controle->text(), QString::fromLatin1(c.attendu)) << c.colle;
        Quitter();
    }
}

TEST_F(ChampNombreReel, LeavingWritesTheValueWithItsDecimals) {
    controle->setDecimalCount(2);
    Entrer();
    controle->selectAll();
    Taper(QStringLiteral("7.5"));
    Quitter();
    EXPECT_EQ(controle->text(), QStringLiteral("7.50"));
    EXPECT_DOUBLE_EQ(controle->Value(), 7.5);
    controle->setDecimalCount(3);
    EXPECT_EQ(controle->text(), QStringLiteral("7.500"));
    // A lone minus reads as 0 without becoming the value kept: the next unreadable text still
    // falls back on 7.5.
    controle->setText(QStringLiteral("-"));
    EXPECT_DOUBLE_EQ(controle->Value(), 0);
    // A text that does not read as a number keeps the last value written.
    controle->setText(QStringLiteral("5-3"));
    EXPECT_DOUBLE_EQ(controle->Value(), 7.5);
}

} // namespace
