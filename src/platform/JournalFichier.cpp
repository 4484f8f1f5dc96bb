/*
 * Turns log entries into tab-separated text lines and back, and keeps them in a UTF-8 file.
 * Escaping removes raw tabs and line breaks from the fields, so one entry is one line; Lire relies
 * on this to split on line feeds, then depuisTexte on tabs. The file is opened afresh for each
 * entry and only ever appended to. Preparer and Ecrire turn exceptions into false, so a logging
 * failure does not interrupt the caller.
 */
#include "JournalFichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>

namespace {

const QString FormatMoment = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

// Characters written as a backslash and a letter inside a field.
struct Echappement {
    char16_t caractere;
    char16_t lettre;
};
// Used in both directions, so each character and each letter must appear once. The backslash has
// to be listed too: otherwise a text holding a real backslash followed by "t" would read back as a
// tab.
constexpr Echappement Echappements[] = {{u'\\', u'\\'}, {u'\t', u't'}, {u'\n', u'n'}, {u'\r', u'r'}};

QString echapper(const QString& champ) {
    QString echappe;
    echappe.reserve(champ.size());
    for (const QChar c : champ) {
        const auto e = std::find_if(std::begin(Echappements), std::end(Echappements),
                                    [c](const Echappement& x) { return x.caractere == c.unicode(); });
        if (e == std::end(Echappements)) {
            echappe += c;
        } else {
            echappe += u'\\';
            echappe += QChar(e->lettre);
        }
    }
    return echappe;
}

// Reverses echapper in a single pass, consuming a backslash and its letter together. Two
// backslashes followed by "n" therefore give one backslash and an "n", not a line feed; successive
// replacements could confuse the two.
std::optional<QString> desechapper(QStringView champ) {
    QString texte;
    texte.reserve(champ.size());
    for (qsizetype i = 0; i < champ.size(); ++i) {
        if (champ[i] != u'\\') {
            texte += champ[i];
            continue;
        }
        // A backslash ending the field has no letter after it, so the field is rejected, as it is
        // for an unlisted letter.
        if (++i == champ.size())
            return std::nullopt;
        const QChar lettre = champ[i];
        const auto e = std::find_if(std::begin(Echappements), std::end(Echappements),
                                    [lettre](const Echappement& x) { return x.lettre == lettre.unicode(); });
        if (e == std::end(Echappements))
            return std::nullopt;
        texte += QChar(e->caractere);
    }
    return texte;
}

// A new log file is readable by its owner only: its lines name users, establishments and errors.
bool ouvrirEnAjout(QFile& fichier) {
    return fichier.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

QString LigneJournal::versTexte() const {
    // The date needs no escaping, since its format holds neither a tab nor a line break.
    return Moment.toString(FormatMoment) + u'\t' + echapper(Niveau) + u'\t' + echapper(Utilisateur) + u'\t' +
           echapper(Emplacement) + u'\t' + echapper(Texte);
}

std::optional<LigneJournal> LigneJournal::depuisTexte(QStringView ligne) {
    const QList<QStringView> champs = ligne.split(u'\t');
    // split keeps empty parts, so an entry with an empty user still has five fields.
    if (champs.size() != 5)
        return std::nullopt;
    LigneJournal lue;
    lue.Moment = QDateTime::fromString(champs[0].toString(), FormatMoment);
    const auto niveau = desechapper(champs[1]);
    const auto utilisateur = desechapper(champs[2]);
    const auto emplacement = desechapper(champs[3]);
    const auto texte = desechapper(champs[4]);
    if (!lue.Moment.isValid() || !niveau || !utilisateur || !emplacement || !texte)
        return std::nullopt;
    lue.Niveau = *niveau;
    lue.Utilisateur = *utilisateur;
    lue.Emplacement = *emplacement;
    lue.Texte = *texte;
    return lue;
}

bool TJournalFichier::Preparer() const noexcept {
    try {
        if (m_chemin.isEmpty() || !QDir().mkpath(QFileInfo(m_chemin).absolutePath()))
            return false;
        QFile fichier(m_chemin);
        // Opening in append mode creates a missing file and leaves existing content alone, so this
        // tests that logging will work without adding a line.
        return ouvrirEnAjout(fichier);
    } catch (...) {
        return false;
    }
}

bool TJournalFichier::Ecrire(const LigneJournal& ligne) const noexcept {
    try {
        QFile fichier(m_chemin);
        if (!ouvrirEnAjout(fichier))
            return false;
        const QByteArray octets = (ligne.versTexte() + u'\n').toUtf8();
        // write() may only fill QFile's buffer; flush() pushes the bytes out, so that a full disk
        // is reported here rather than lost when the file closes.
        return fichier.write(octets) == octets.size() && fichier.flush();
    } catch (...) {
        return false;
    }
}

QList<LigneJournal> TJournalFichier::Lire() const {
    QList<LigneJournal> lignes;
    QFile fichier(m_chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return lignes;
    const QString contenu = QString::fromUtf8(fichier.readAll());
    // The parts are views into contenu, which must outlive the loop; depuisTexte copies what it
    // keeps.
    for (const QStringView ligne : QStringView(contenu).split(u'\n', Qt::SkipEmptyParts)) {
        // A line that cannot be parsed, such as one cut short, is skipped without losing the
        // others.
        if (const auto lue = LigneJournal::depuisTexte(ligne))
            lignes << *lue;
    }
    return lignes;
}

QString TJournalFichier::CheminParDefaut() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ordanel.log");
}
