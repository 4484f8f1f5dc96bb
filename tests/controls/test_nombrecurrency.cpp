/*
 * Drives a TNombreCurrency field with keys, pastes, focus changes and direct setText calls, then
 * checks the text it shows and the Montant it returns. The field has two faces: a plain figure
 * while the user is in it, and the same amount grouped by thousands with two decimals once left.
 * FenetreSaisie supplies controle and the Entrer, Taper, Coller and Quitter steps, so a case
 * enters before typing and leaves before the next one begins.
 */
#include "NombreCurrency.h"
#include "support/FenetreSaisie.h"

#include <gtest/gtest.h>

namespace {

// The result is dereferenced unchecked, so pass only literals that read as an amount.
Montant M(const char* texte) {
    return *Montant::depuisTexte(QString::fromLatin1(texte));
}

class ChampMontant : public FenetreSaisie<TNombreCurrency>, public ::testing::Test {};

TEST_F(ChampMontant, NewFieldShowsZeroWithTheSessionDecimals) {
    EXPECT_EQ(controle->text(), QStringLiteral("0.00"));
    EXPECT_EQ(controle->Decimales(), 2);
    EXPECT_EQ(controle->MaxLength(), 14);
    EXPECT_TRUE(controle->Signe());
}

struct CasFrappe {
    const char* nom;
    bool signe;
    const char* frappe;
    const char* texte;
    const char* quitte;
};

TEST_F(ChampMontant, TypedKeysAreFilteredAndTheAmountFormattedOnLeaving) {
    // Refusal works key by key: in 12.345 the 5 alone is dropped. The limit of 14 holds for typing
    // (12 digits, the separator, one decimal), not for the grouped text shown on leaving, which
    // has 18 characters in the last case.
    const CasFrappe cas[] = {
        {"digits and separator", true, "1234.5", "1234.5", "1 234.50"},
        {"a third decimal is refused", true, "12.345", "12.34", "12.34"},
        {"comma and letters are refused", true, "12,5a", "125", "125.00"},
        {"minus at the start", true, "-42", "-42", "-42.00"},
        {"minus elsewhere is refused", true, "4-2", "42", "42.00"},
        {"minus refused without Signe", false, "-42", "42", "42.00"},
        {"at most fourteen characters", true, "123456789012.345", "123456789012.3", "123 456 789 012.30"},
    };
    for (const CasFrappe& c : cas) {
        controle->setSigne(c.signe);
        controle->SetValue(Montant());
        Entrer();
        EXPECT_EQ(controle->text(), QStringLiteral("0.00"));
        // Without the selection, a digit typed behind 0.00 would be a third decimal and be
        // refused.
        controle->selectAll();
        Taper(QString::fromLatin1(c.frappe));
        EXPECT_EQ(controle->text(), QString::fromLatin1(c.texte)) << c.nom;
        Quitter();
        EXPECT_EQ(controle->text(), QString::fromLatin1(c.quitte)) << c.nom;
    }
}

TEST_F(ChampMontant, EnteringShowsTheFixedFigureRightAlignmentOnlyOutside) {
    controle->SetValue(M("1234567.8"));
    EXPECT_EQ(controle->text(), QStringLiteral("1 234 567.80"));
    EXPECT_TRUE(controle->alignment() & Qt::AlignRight);
    Entrer();
    EXPECT_EQ(controle->text(), QStringLiteral("1234567.80"));
    EXPECT_TRUE(controle->alignment() & Qt::AlignLeft);
    Quitter();
    EXPECT_TRUE(controle->alignment() & Qt::AlignRight);
}

TEST_F(ChampMontant, PastedTextMustPassTheRulesAsAWhole) {
    struct Cas {
        const char* colle;
        const char* attendu;
    };
    // A paste is taken whole or not at all: 12.345 leaves 0.00, where typing it would leave 12.34.
    // Outer spaces are dropped, an inner one refuses the text.
    const Cas cas[] = {
        {"12.5", "12.5"}, {"-7", "-7"},    {"12.345", "0.00"}, {"1 234", "0.00"},
        {"abc", "0.00"},  {"1,5", "0.00"}, {" 9.99 ", "9.99"}, {"123456789012345", "0.00"},
    };
    for (const Cas& c : cas) {
        controle->SetValue(Montant());
        Entrer();
        controle->selectAll();
        Coller(QString::fromLatin1(c.colle));
        EXPECT_EQ(controle->text(), QString::fromLatin1(c.attendu)) << c.colle;
        Quitter();
    }
}

TEST_F(ChampMontant, ReadingTheValue) {
    // setText goes past the key filter, so a comma can reach the reading, which takes it as the
    // separator.
    controle->setText(QStringLiteral("12,50"));
    EXPECT_EQ(controle->GetValue(), M("12.5"));
    EXPECT_EQ(controle->text(), QStringLiteral("12.50"));
    controle->setText(QStringLiteral("-"));
    EXPECT_EQ(controle->GetValue(), Montant());
    controle->setText(QStringLiteral("1 234.56"));
    EXPECT_EQ(controle->GetValue(), M("1234.56"));
    // A text that no longer reads as an amount keeps the last one rather than 0.
    controle->setText(QStringLiteral("1,2,3"));
    EXPECT_EQ(controle->GetValue(), M("1234.56"));
}

} // namespace
