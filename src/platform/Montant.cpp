/*
 * Converts exact amounts between text, database values and a 64-bit count of ten-thousandths,
 * rounding half away from zero. Parsing meets in depuisTexte: depuisVariant sends strings and
 * floating values through it, and depuisSql turns a refusal into zero. versTexte and arrondi share
 * diviserArrondi to drop unwanted decimals from the count. Unreadable text gives an empty
 * optional, whereas multiplie and arrondi throw EMontantHorsLimites when the result no longer
 * fits.
 */
#include "Montant.h"

#include <cstdlib>
#include <limits>

namespace {

// 128 bits hold the product of two amounts before it is brought back to four decimals.
__extension__ typedef __int128 Entier128;

std::int64_t puissanceDeDix(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Divides by 10^n, rounding half away from zero.
std::int64_t diviserArrondi(std::int64_t valeur, int n) {
    if (n <= 0)
        return valeur;
    const std::int64_t p = puissanceDeDix(n);
    const std::int64_t quotient = valeur / p;
    const std::int64_t reste = valeur % p;
    // The remainder has the sign of valeur, so its magnitude is compared. The step takes its sign
    // from valeur because the quotient may be 0: with n = 1, -5 gives quotient 0, remainder -5,
    // hence -1.
    if (std::llabs(reste) * 2 >= p)
        return quotient + (valeur < 0 ? -1 : 1);
    return quotient;
}

} // namespace

std::optional<Montant> Montant::depuisTexte(QStringView texte) {
    texte = texte.trimmed();
    if (texte.isEmpty())
        return std::nullopt;
    bool negatif = false;
    qsizetype i = 0;
    if (texte[0] == u'-' || texte[0] == u'+') {
        negatif = texte[0] == u'-';
        ++i;
    }
    std::int64_t entiers = 0;
    int chiffresEntiers = 0;
    for (; i < texte.size() && texte[i].isDigit(); ++i) {
        // Fourteen digits times Echelle stay below 10^18, so the sum further down fits in 64 bits.
        // Leading zeros count too.
        if (++chiffresEntiers > 14)
            return std::nullopt; // beyond what four decimals in 64 bits can hold
        entiers = entiers * 10 + texte[i].digitValue();
    }
    std::int64_t decimales = 0;
    int chiffresDecimaux = 0;
    int chiffreSuivant = -1; // the fifth decimal, which decides the rounding
    if (i < texte.size() && texte[i] == u'.') {
        ++i;
        for (; i < texte.size() && texte[i].isDigit(); ++i) {
            if (chiffresDecimaux < Decimales) {
                decimales = decimales * 10 + texte[i].digitValue();
                ++chiffresDecimaux;
            } else if (chiffreSuivant < 0) {
                chiffreSuivant = texte[i].digitValue();
            }
        }
    }
    // The whole text must be consumed, with a digit on at least one side of the point: "12." and
    // ".5" pass, "." and "1,5" do not.
    if (i != texte.size() || (chiffresEntiers == 0 && chiffresDecimaux == 0))
        return std::nullopt;
    // Pads to four decimals: "1.5" has read 5 from one digit, so 5 * 1000 gives 5000 and the count
    // is 15000.
    decimales *= puissanceDeDix(Decimales - chiffresDecimaux);
    std::int64_t valeur = entiers * Echelle + decimales;
    // Done before the sign is applied, so both signs round away from zero: "-1.23455" gives 12345,
    // then 12346, then -12346.
    if (chiffreSuivant >= 5)
        ++valeur;
    return depuisDixMilliemes(negatif ? -valeur : valeur);
}

std::optional<Montant> Montant::depuisVariant(const QVariant& valeur) {
    if (valeur.isNull() || !valeur.isValid())
        return Montant();
    switch (valeur.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return depuisEntier(valeur.toLongLong());
    // Fixed notation is needed because depuisTexte reads no exponent.
    case QMetaType::Double:
    case QMetaType::Float:
        // Only reached when a driver hands a DECIMAL over as a double: go through its shortest exact text.
        return depuisTexte(QString::number(valeur.toDouble(), 'f', Decimales));
    default:
        if (valeur.canConvert<Montant>() && valeur.typeId() == qMetaTypeId<Montant>())
            return valeur.value<Montant>();
        return depuisTexte(valeur.toString());
    }
}

Montant Montant::depuisSql(const QVariant& valeur) {
    return depuisVariant(valeur).value_or(Montant());
}

QString Montant::versTexte(int decimales) const {
    if (decimales < 0)
        decimales = 0;
    if (decimales > Decimales)
        decimales = Decimales;
    const std::int64_t arrondie = diviserArrondi(m_valeur, Decimales - decimales);
    const std::int64_t p = puissanceDeDix(decimales);
    // Digits come from the magnitude and the sign is added last, since the whole part of -0.5 is 0
    // and would lose it.
    const std::int64_t absolue = arrondie < 0 ? -arrondie : arrondie;
    QString texte = QString::number(absolue / p);
    if (decimales > 0)
        texte += u'.' + QString::number(absolue % p).rightJustified(decimales, u'0');
    if (arrondie < 0)
        texte.prepend(u'-');
    return texte;
}

Montant Montant::arrondi(int decimales) const {
    if (decimales >= Decimales)
        return *this;
    if (decimales < 0)
        decimales = 0;
    const int n = Decimales - decimales;
    // Rounding up the largest amounts goes past the limit.
    return depuisDixMilliemes(diviserArrondi(m_valeur, n)) * puissanceDeDix(n);
}

Montant Montant::multiplie(const Montant& autre) const {
    // The raw product counts units of 10^-8, so one division by Echelle restores ten-thousandths:
    // 1.5 by 2.25 is 15000 * 22500 = 337500000, then 33750, or 3.375.
    const Entier128 produit = static_cast<Entier128>(m_valeur) * autre.m_valeur;
    const Entier128 p = Echelle;
    Entier128 quotient = produit / p;
    const Entier128 reste = produit % p;
    if ((reste < 0 ? -reste : reste) * 2 >= p)
        quotient += produit < 0 ? -1 : 1;
    if (quotient > std::numeric_limits<std::int64_t>::max() ||
        quotient < std::numeric_limits<std::int64_t>::min())
        throw EMontantHorsLimites();
    return depuisDixMilliemes(static_cast<std::int64_t>(quotient));
}
