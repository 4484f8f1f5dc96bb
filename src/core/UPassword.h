#pragma once

#include <QChar>
#include <QString>

#include <optional>

// The password of the administrative database account, derived at run time from a value that the
// installer writes (SOURCEMDP) with the installation's two alphabets; it is never stored, shown or logged.
// Everything is read from the installer's file "RavOvazi/QAR_Inst/Param/Qar_Inst.ini" under the
// installation root: section GENERAL key SOURCEMDP, section ALPHABETS keys CONTROLE (23 distinct
// upper-case letters) and SORTIE (15 distinct characters).

struct TAlphabetsMdp {
    QString Controle; // the check characters
    QString Sortie;   // the characters of the password
    // Nothing when the file does not hold two usable alphabets.
    static std::optional<TAlphabetsMdp> Lire(const QString& racine);
};

// The password, or "ERREUR" when the transfer folder is not under an installation ("ziruzu" in its
// path, an existing installation root before it) or the installer's value or alphabets are missing.
QString MotDePasseAdmin(const QString& dossierTransfert);

// SOURCEMDP upper-cased, "ERREUR" when it cannot be read.
QString LireSourceMdp(const QString& racine);
QChar CaractereControle(int n, const TAlphabetsMdp& alphabets);
// The first seven characters, read as a non-negative number, give the eighth as check character.
bool SourceValide(const QString& valeur, const TAlphabetsMdp& alphabets);
// Empty for an invalid value.
QString ConvertirSource(const QString& valeur, const TAlphabetsMdp& alphabets);
