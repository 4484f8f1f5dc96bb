#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// An amount beyond what 64 bits of ten-thousandths hold (about 922 trillion units): a figure that would
// otherwise wrap round to a wrong one, sign included.
class EMontantHorsLimites : public std::overflow_error {
public:
    EMontantHorsLimites() : std::overflow_error("Montant hors des limites du calcul") {}
};

// An exact amount: a 64-bit count of ten-thousandths (four implied decimals), the currency of every
// figure of the application. Amounts never pass through floating point: database DECIMAL values are
// read as text and parsed, and bound back as text. Rounding is half away from zero for both signs.
class Montant {
public:
    static constexpr int Decimales = 4;
    static constexpr std::int64_t Echelle = 10000;

    constexpr Montant() = default;

    static constexpr Montant depuisDixMilliemes(std::int64_t valeur) {
        Montant m;
        m.m_valeur = valeur;
        return m;
    }
    static constexpr Montant depuisEntier(std::int64_t unites) {
        return depuisDixMilliemes(Produit(unites, Echelle));
    }

    // Plain decimal text: optional blanks around, optional sign, digits, optional '.' and decimals.
    // Decimals beyond the fourth are rounded half away from zero. Anything else gives nothing.
    static std::optional<Montant> depuisTexte(QStringView texte);

    // A database value: NULL gives zero; a DECIMAL read as text (QSql::HighPrecision) is parsed exactly;
    // an integer is taken as whole units. A value that is not a number gives nothing.
    static std::optional<Montant> depuisVariant(const QVariant& valeur);

    // As depuisVariant, for values known to be numeric (query results): anything unreadable gives zero.
    static Montant depuisSql(const QVariant& valeur);

    constexpr std::int64_t dixMilliemes() const { return m_valeur; }

    // Plain text with exactly `decimales` decimals (0 to 4), '.' as separator, no grouping, rounded.
    QString versTexte(int decimales = Decimales) const;

    // The value to bind to a DECIMAL parameter (text, so that no precision is lost).
    QVariant versSql() const { return versTexte(Decimales); }

    // Rounded to `decimales` decimals (0 to 4), half away from zero.
    Montant arrondi(int decimales) const;

    // Product of two amounts (a quantity by a unit price), rounded to four decimals.
    Montant multiplie(const Montant& autre) const;

    // The amount as a floating value, for the few figures that are ratios, never for sums.
    double versDouble() const { return static_cast<double>(m_valeur) / static_cast<double>(Echelle); }

    constexpr bool estNul() const { return m_valeur == 0; }
    constexpr bool estNegatif() const { return m_valeur < 0; }
    constexpr Montant valeurAbsolue() const { return m_valeur < 0 ? -*this : *this; }

    constexpr Montant operator-() const { return depuisDixMilliemes(Produit(m_valeur, -1)); }
    constexpr Montant& operator+=(Montant autre) {
        if (__builtin_add_overflow(m_valeur, autre.m_valeur, &m_valeur))
            throw EMontantHorsLimites();
        return *this;
    }
    constexpr Montant& operator-=(Montant autre) {
        if (__builtin_sub_overflow(m_valeur, autre.m_valeur, &m_valeur))
            throw EMontantHorsLimites();
        return *this;
    }
    friend constexpr Montant operator+(Montant a, Montant b) { return a += b; }
    friend constexpr Montant operator-(Montant a, Montant b) { return a -= b; }
    friend constexpr Montant operator*(Montant a, std::int64_t n) {
        return depuisDixMilliemes(Produit(a.m_valeur, n));
    }
    friend constexpr auto operator<=>(const Montant&, const Montant&) = default;

private:
    static constexpr std::int64_t Produit(std::int64_t a, std::int64_t b) {
        std::int64_t produit = 0;
        if (__builtin_mul_overflow(a, b, &produit))
            throw EMontantHorsLimites();
        return produit;
    }

    std::int64_t m_valeur = 0;
};

Q_DECLARE_METATYPE(Montant)
