/*
 * Parses the tab-separated message file into a table keyed by number, and gives the application
 * one current table. Lire goes line by line: lireEntree checks the fields, texteDuFichier decodes
 * the text, and a bad line becomes an error note without stopping the rest. TableMessages returns
 * the installed table if there is one, else the built-in one.
 */
#include "CodeMessages.h"

#include <QFile>

#include <optional>
#include <utility>

const QStringList GenresMessages = {QStringLiteral("AVER"), QStringLiteral("ERBD"), QStringLiteral("ERSY"),
                                    QStringLiteral("INFO"), QStringLiteral("CONF"), QStringLiteral("LINF"),
                                    QStringLiteral("LERR"), QStringLiteral("LWAR"), QStringLiteral("LSYS"),
                                    QStringLiteral("LUSE"), QStringLiteral("MERR"), QStringLiteral("CANC"),
                                    QStringLiteral("OKAN"), QStringLiteral("LER")};

namespace {

// "\n" and "\\" in the file's text; any other backslash sequence is an error.
std::optional<QString> texteDuFichier(QStringView champ) {
    // Decodes in one pass, so an escaped backslash followed by "n" stays a backslash and an "n",
    // where two successive replacements would make a line break of it.
    QString texte;
    texte.reserve(champ.size());
    for (qsizetype i = 0; i < champ.size(); ++i) {
        if (champ[i] != u'\\') {
            texte += champ[i];
        } else if (i + 1 < champ.size() && (champ[i + 1] == u'n' || champ[i + 1] == u'\\')) {
            // ++i moves onto the second character of the pair, which the loop then does not read
            // again.
            texte += champ[++i] == u'n' ? QChar(u'\n') : QChar(u'\\');
        } else {
            return std::nullopt;
        }
    }
    return texte;
}

// Why the line is not a valid entry; nothing when it is one.
std::optional<QString> lireEntree(QStringView ligne, int& numero, TEntreeMessage& entree) {
    // The checks run from left to right and the first failure is the one reported. The entry may
    // be partly filled by then, so the caller must drop it on error.
    const QList<QStringView> champs = ligne.split(u'\t');
    // Three fields are accepted: the text is then missing and is stored as empty.
    if (champs.size() < 3 || champs.size() > 4)
        return QStringLiteral("%1 champs au lieu de 4").arg(champs.size());
    bool ok = false;
    numero = champs[0].toInt(&ok);
    if (!ok || numero < 1 || numero > NbMessages)
        return QStringLiteral("numéro hors de 1 à %1").arg(NbMessages);
    entree.Genre = champs[1].toString();
    if (!GenresMessages.contains(entree.Genre))
        return QStringLiteral("genre inconnu \"%1\"").arg(entree.Genre);
    // The origin is checked but not kept. "donné" must match exactly, while "déduit" may be
    // followed by more.
    if (champs[2] != u"donné" && !champs[2].startsWith(u"déduit"))
        return QStringLiteral("origine inconnue \"%1\"").arg(champs[2].toString());
    const auto texte = texteDuFichier(champs.size() == 4 ? champs[3] : QStringView());
    if (!texte)
        return QStringLiteral("texte avec une barre oblique inverse isolée");
    entree.Texte = *texte;
    return std::nullopt;
}

} // namespace

TTableMessages TTableMessages::Lire(const QString& contenu) {
    TTableMessages table;
    int numeroLigne = 0;
    for (QStringView ligne : QStringView(contenu).split(u'\n')) {
        // Counted before the skips, so that error notes give the line's place in the file,
        // comments and blank lines included.
        ++numeroLigne;
        // Accepts files with Windows line ends, whose lines keep a carriage return after the
        // split.
        if (ligne.endsWith(u'\r'))
            ligne.chop(1);
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        int numero = 0;
        TEntreeMessage entree;
        std::optional<QString> erreur = lireEntree(ligne, numero, entree);
        // For a repeated number the first entry stays and the later one is reported.
        if (!erreur && table.m_entrees.contains(numero))
            erreur = QStringLiteral("numéro %1 déjà lu").arg(numero);
        if (erreur)
            table.m_erreurs << QStringLiteral("ligne %1 : %2").arg(numeroLigne).arg(*erreur);
        else
            table.m_entrees.insert(numero, entree);
    }
    return table;
}

// The pointer leads into the table's own map: it must not be used once the table is gone.
const TEntreeMessage* TTableMessages::Entree(int numero) const {
    const auto trouvee = m_entrees.constFind(numero);
    return trouvee == m_entrees.cend() ? nullptr : &*trouvee;
}

TTableMessages TTableMessages::LireIntegree() {
    Q_INIT_RESOURCE(messages);
    QFile fichier(QStringLiteral(":/messages/CodeMessages.tsv"));
    // A missing resource gives an empty table with one error, not an exception.
    if (!fichier.open(QIODevice::ReadOnly)) {
        TTableMessages vide;
        vide.m_erreurs << QStringLiteral("table des messages introuvable : %1").arg(fichier.fileName());
        return vide;
    }
    return Lire(QString::fromUtf8(fichier.readAll()));
}

namespace {

// Not owned: whoever installs a table must keep it alive until it is replaced.
const TTableMessages* tableInstallee = nullptr;

} // namespace

const TTableMessages& TableMessages() {
    if (tableInstallee)
        return *tableInstallee;
    // Built at the first call that finds no installed table, then kept until the program ends.
    static const TTableMessages integree = TTableMessages::LireIntegree();
    return integree;
}

// Returns nullptr when the built-in table was in use, so passing the result back in restores the
// former state either way.
const TTableMessages* InstallerTableMessages(const TTableMessages* table) {
    return std::exchange(tableInstallee, table);
}
