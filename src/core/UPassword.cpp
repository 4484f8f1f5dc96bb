/*
 * Derives a password from a numbered source text and two alphabets read from the installer's INI
 * file. MotDePasseAdmin finds the installation root, reads the source and the alphabets, and
 * passes both to ConvertirSource, which checks the source before transforming it.
 */
#include "UPassword.h"

#include "FichierIni.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Erreur = QStringLiteral("ERREUR");

QString FichierInstallateur(const QString& racine) {
    return QDir(racine).filePath(QStringLiteral("RavOvazi/QAR_Inst/Param/Qar_Inst.ini"));
}

// Looks for each character again further along the text; case counts, so 'a' and 'A' are distinct.
bool SansDoublon(const QString& texte) {
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte.indexOf(texte.at(i), i + 1) >= 0)
            return false;
    }
    return true;
}

// The number written by the first `longueur` characters, digits only; nothing otherwise.
std::optional<int> Nombre(const QString& valeur, qsizetype longueur) {
    if (valeur.size() < longueur)
        return std::nullopt;
    int n = 0;
    for (qsizetype i = 0; i < longueur; ++i) {
        const QChar c = valeur.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Builds the number digit by digit, "0042" giving 42. The callers ask for at most seven
        // digits, so 9999999 is the largest result and fits an int.
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

} // namespace

std::optional<TAlphabetsMdp> TAlphabetsMdp::Lire(const QString& racine) {
    const TFichierIni ini(FichierInstallateur(racine));
    TAlphabetsMdp alphabets{ini.LireTexte(QStringLiteral("ALPHABETS"), QStringLiteral("CONTROLE")),
                            ini.LireTexte(QStringLiteral("ALPHABETS"), QStringLiteral("SORTIE"))};
    // The sizes are also the divisors used to pick characters, so another length would change
    // every derived result.
    if (alphabets.Controle.size() != 23 || alphabets.Sortie.size() != 15 ||
        !SansDoublon(alphabets.Controle) || !SansDoublon(alphabets.Sortie))
        return std::nullopt;
    return alphabets;
}

QString LireSourceMdp(const QString& racine) {
    const QString fichier = FichierInstallateur(racine);
    if (!QFileInfo(fichier).isReadable())
        return Erreur;
    // Upper-cased because SourceValide compares the eighth character with the control alphabet
    // exactly, case included.
    return TFichierIni(fichier)
        .LireTexte(QStringLiteral("GENERAL"), QStringLiteral("SOURCEMDP"), Erreur)
        .toUpper();
}

QChar CaractereControle(int n, const TAlphabetsMdp& alphabets) {
    // The remainder selects the character: 1234567 % 23 is 19, the twentieth one. n must not be
    // negative.
    return alphabets.Controle.at(n % alphabets.Controle.size());
}

bool SourceValide(const QString& valeur, const TAlphabetsMdp& alphabets) {
    const auto n = Nombre(valeur, 7);
    // The size is tested before at(7) is read; characters beyond the eighth are accepted and
    // converted too.
    return n && valeur.size() >= 8 && CaractereControle(*n, alphabets) == valeur.at(7);
}

QString ConvertirSource(const QString& valeur, const TAlphabetsMdp& alphabets) {
    if (!SourceValide(valeur, alphabets))
        return {};
    // SourceValide has proved that the first seven characters are digits, so these shorter
    // prefixes always give a number. For 1234567 they are 123456, 12345 and 1234, with remainders
    // 15, 17 and 15.
    const QChar cle[3] = {CaractereControle(*Nombre(valeur, 6), alphabets),
                          CaractereControle(*Nombre(valeur, 5), alphabets),
                          CaractereControle(*Nombre(valeur, 4), alphabets)};
    QString resultat;
    resultat.reserve(valeur.size());
    for (qsizetype i = 0; i < valeur.size(); ++i) {
        // The three key characters are used in rotation. For example '1' (49) combined with 'A'
        // (65) gives 112, and 112 % 15 selects index 7.
        const unsigned code = valeur.at(i).unicode() ^ cle[i % 3].unicode();
        resultat += alphabets.Sortie.at(code % alphabets.Sortie.size());
    }
    return resultat;
}

QString MotDePasseAdmin(const QString& dossierTransfert) {
    // The search ignores case, but the root is cut from the original text: "/srv/ZIRUZU/x" gives
    // "/srv/".
    const qsizetype position = dossierTransfert.toLower().indexOf(QLatin1String("ziruzu"));
    if (position < 0)
        return Erreur;
    const QString racine = dossierTransfert.left(position);
    if (racine.isEmpty() || !QFileInfo(racine).isDir())
        return Erreur;
    const QString source = LireSourceMdp(racine);
    const auto alphabets = TAlphabetsMdp::Lire(racine);
    if (source == Erreur || !alphabets)
        return Erreur;
    return ConvertirSource(source, *alphabets);
}
