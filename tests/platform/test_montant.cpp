/*
 * Checks Montant, a decimal amount held as a 64-bit count of ten-thousandths, so 1.5 is 15000 and
 * sums carry no binary rounding error. The tests follow amounts from text or database values
 * through arithmetic and rounding and back to text. Where digits are dropped, halves go away from
 * zero for both signs. A result that does not fit must raise EMontantHorsLimites.
 */
#include "Montant.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// value() throws when the text is refused, so a mistyped literal fails the test instead of passing
// as zero.
Montant m(const char* texte) {
    return Montant::depuisTexte(QString::fromLatin1(texte)).value();
}

struct CasLecture {
    const char* texte;
    std::int64_t dixMilliemes;
};

class LectureMontant : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LectureMontant, LitLeTexteExactement) {
    const auto lu = Montant::depuisTexte(QString::fromLatin1(GetParam().texte));
    ASSERT_TRUE(lu.has_value()) << GetParam().texte;
    EXPECT_EQ(lu->dixMilliemes(), GetParam().dixMilliemes) << GetParam().texte;
}

INSTANTIATE_TEST_SUITE_P(Textes, LectureMontant,
                         ::testing::Values(CasLecture{"0", 0}, CasLecture{"12", 120000},
                                           CasLecture{"-12.5", -125000}, CasLecture{" 1234.5678 ", 12345678},
                                           CasLecture{".5", 5000}, CasLecture{"+3.", 30000},
                                           CasLecture{"0.00005", 1}, CasLecture{"-0.00005", -1},
                                           CasLecture{"0.00004", 0},
                                           CasLecture{"99999999999999.9999", 999999999999999999LL},
                                           CasLecture{"1.23456789", 12346}));

TEST(Montant, RefuseLesTextesQuiNeSontPasDesNombres) {
    // Fourteen digits before the point are accepted above; fifteen are refused here, as are a
    // comma, an inner space and an exponent.
    for (const char* texte : {"", " ", "-", "1,5", "1 234.5", "abc", "1.2.3", "12e3", "123456789012345"})
        EXPECT_FALSE(Montant::depuisTexte(QString::fromLatin1(texte)).has_value()) << texte;
}

TEST(Montant, EcritAvecLeNombreDeDecimalesDemandeArrondiLoinDeZero) {
    EXPECT_EQ(m("1234567.5").versTexte(2), QStringLiteral("1234567.50"));
    EXPECT_EQ(m("-1234567.5").versTexte(0), QStringLiteral("-1234568"));
    EXPECT_EQ(m("10.005").versTexte(2), QStringLiteral("10.01"));
    EXPECT_EQ(m("-10.005").versTexte(2), QStringLiteral("-10.01"));
    // An amount that rounds to zero loses its minus sign.
    EXPECT_EQ(m("-0.004").versTexte(2), QStringLiteral("0.00"));
    EXPECT_EQ(m("0.0001").versTexte(4), QStringLiteral("0.0001"));
    EXPECT_EQ(Montant().versTexte(2), QStringLiteral("0.00"));
}

TEST(Montant, ArrondiDemiLoinDeZeroPourLesDeuxSignes) {
    EXPECT_EQ(m("1.2349").arrondi(2), m("1.23"));
    EXPECT_EQ(m("1.2350").arrondi(2), m("1.24"));
    EXPECT_EQ(m("-1.2375").arrondi(2), m("-1.24"));
    EXPECT_EQ(m("-1.2349").arrondi(2), m("-1.23"));
    // Amounts hold four decimals, so asking for five changes nothing.
    EXPECT_EQ(m("1.2345").arrondi(5), m("1.2345"));
    EXPECT_EQ(m("2.5").arrondi(0), m("3"));
    EXPECT_EQ(m("-2.5").arrondi(0), m("-3"));
}

TEST(Montant, LitLesValeursDeLaBase) {
    EXPECT_EQ(Montant::depuisSql(QVariant()), Montant());
    EXPECT_EQ(Montant::depuisSql(QVariant(QStringLiteral("1500.2500"))), m("1500.25"));
    EXPECT_EQ(Montant::depuisSql(QVariant(qlonglong(42))), m("42"));
    EXPECT_EQ(Montant::depuisSql(QVariant(0.1)), m("0.1"));
    EXPECT_FALSE(Montant::depuisVariant(QVariant(QStringLiteral("x"))).has_value());
    EXPECT_EQ(m("-7.125").versSql().toString(), QStringLiteral("-7.1250"));
}

TEST(Montant, CalculeSansPerte) {
    Montant total;
    for (int i = 0; i < 10; ++i)
        total += m("0.1");
    EXPECT_EQ(total, m("1"));
    EXPECT_EQ(m("3") - m("5"), -m("2"));
    // In units, 25000 times 33330 divided by 10000 is 83325. The next two products are half a
    // unit, rounded to 1 and -1.
    EXPECT_EQ(m("2.5").multiplie(m("3.333")), m("8.3325"));
    EXPECT_EQ(m("0.0001").multiplie(m("0.5")), m("0.0001"));
    EXPECT_EQ(m("-0.0001").multiplie(m("0.5")), m("-0.0001"));
    EXPECT_LT(m("-1"), m("0"));
}

// A result beyond 64 bits of ten-thousandths raises instead of wrapping round to a wrong figure; the
// largest results that fit are exact.
TEST(Montant, DepassementLeve) {
    const Montant maximum = Montant::depuisDixMilliemes(std::numeric_limits<std::int64_t>::max());
    const Montant minimum = Montant::depuisDixMilliemes(std::numeric_limits<std::int64_t>::min());
    const Montant grand = m("99999999999999.9999");
    // Wrapped in lambdas so that each overflow happens inside EXPECT_THROW. The minimum has no
    // positive counterpart, so negating it or taking its absolute value cannot fit; the maximum
    // ends in 5807, so rounding to a whole number carries it past the limit.
    const std::function<Montant()> depassements[] = {
        [&] { return maximum.multiplie(maximum); },
        [&] { return grand.multiplie(m("100")); },
        [&] { return grand.multiplie(-grand); },
        [&] { return maximum + m("0.0001"); },
        [&] { return minimum - m("0.0001"); },
        [&] { return grand * 100; },
        [&] { return -minimum; },
        [&] { return minimum.valeurAbsolue(); },
        [&] { return maximum.arrondi(0); },
        [&] { return minimum.arrondi(0); },
        [&] { return Montant::depuisEntier(std::int64_t(1) << 60); },
    };
    for (std::size_t i = 0; i < std::size(depassements); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(depassements[i](), EMontantHorsLimites);
    }
    const Montant neufFois = Montant::depuisDixMilliemes(Q_INT64_C(8999999999999999991));
    // The raw product, 999999999999999999 times 90000, exceeds 64 bits although the final result
    // fits, so the intermediate step must not be limited to 64 bits.
    EXPECT_EQ(grand.multiplie(m("9")), neufFois);
    EXPECT_EQ(grand.multiplie(m("-9")), -neufFois);
    EXPECT_EQ(maximum - m("0.0001") + m("0.0001"), maximum);
    EXPECT_EQ(maximum.arrondi(4), maximum);
    // The last four digits, 4999, are just below half, so this rounds down and fits; one more unit
    // would round up past the maximum.
    EXPECT_EQ(Montant::depuisDixMilliemes(Q_INT64_C(9223372036854774999)).arrondi(0),
              Montant::depuisDixMilliemes(Q_INT64_C(9223372036854770000)));
}

} // namespace
