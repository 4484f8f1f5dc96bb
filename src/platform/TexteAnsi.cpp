#include "TexteAnsi.h"

#include <QList>

namespace {

// Bytes 0x80 to 0x9F, the only ones where code page 1252 differs from latin1. The five bytes the code
// page leaves undefined stand for the control character of the same value, as the system maps them.
constexpr char16_t Plage80a9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char OctetDe(char32_t point) {
    if (point < 0x80 || (point >= 0xA0 && point <= 0xFF))
        return static_cast<char>(point);
    for (int i = 0; i < 32; ++i)
        if (Plage80a9F[i] == point)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

namespace TexteAnsi {

QByteArray Encoder(QStringView texte) {
    QByteArray octets;
    octets.reserve(texte.size());
    for (const uint point : texte.toUcs4())
        octets.append(OctetDe(point));
    return octets;
}

QString Decoder(QByteArrayView octets) {
    QString texte;
    texte.reserve(octets.size());
    for (const char c : octets) {
        const auto octet = static_cast<unsigned char>(c);
        texte.append(octet >= 0x80 && octet < 0xA0 ? QChar(Plage80a9F[octet - 0x80])
                                                   : QLatin1Char(static_cast<char>(octet)));
    }
    return texte;
}

} // namespace TexteAnsi
