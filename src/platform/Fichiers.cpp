/*
 * Finds, writes, copies and hashes files while treating names that differ only by case as one
 * file. Writes share three steps on a QSaveFile: Ouvrir, Ecrire once or more, then Valider, which
 * commits and removes the other spellings. An exception before the commit destroys the QSaveFile,
 * which discards its temporary file and leaves the target as it was. Sources are first passed
 * through Resoudre, so messages name the file actually found.
 */
#include "Fichiers.h"

#include "EFichier.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

// The exact spelling is left out, so RetirerAutresCasses can delete everything returned without
// touching the file just written. Sorting by name makes TrouverFichier's choice among several
// spellings repeatable.
QStringList NomsEnAutreCasse(const QDir& dossier, const QString& nom) {
    QStringList trouves;
    const auto entrees = dossier.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entree : entrees)
        if (entree != nom && entree.compare(nom, Qt::CaseInsensitive) == 0)
            trouves.append(entree);
    return trouves;
}

// The failure of a write of `taille` bytes to `chemin`, said in French; errno is read at once.
EFichier EchecEcriture(const QString& action, const QString& chemin, qint64 taille) {
    const int erreur = errno;
    return EFichier::Echec(action, chemin, EFichier::RaisonEcriture(chemin, taille, erreur));
}

void Ecrire(QSaveFile& fichier, const QByteArray& contenu, const QString& chemin, qint64 taille) {
    // Cleared so that an error number left by an earlier call is not taken for the reason of this
    // failure; 0 reads as "unknown" in RaisonEcriture.
    errno = 0;
    if (fichier.write(contenu) != contenu.size())
        throw EchecEcriture(QStringLiteral("Impossible d'écrire"), chemin, taille);
}

void Valider(QSaveFile& fichier, const QString& chemin, qint64 taille) {
    errno = 0;
    if (!fichier.commit())
        throw EchecEcriture(QStringLiteral("Impossible d'écrire"), chemin, taille);
    // Done only after the commit: removing the old spellings earlier would lose the previous file
    // if the commit failed. If a removal throws, the new file is already in place.
    Fichiers::RetirerAutresCasses(chemin);
}

// Unbuffered: a write that fails (a full disk) fails at once. Buffered, the bytes would only reach the disk
// when the file is committed, and Qt 6.4's commit then renames the empty file it could not fill and
// reports success.
void Ouvrir(QSaveFile& fichier, const QString& chemin) {
    errno = 0;
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EchecEcriture(QStringLiteral("Impossible de créer"), chemin, -1);
}

// The file `chemin` names, whatever the case of its name; `chemin` itself when there is none.
QString Resoudre(const QString& chemin) {
    const QFileInfo info(chemin);
    const QString trouve = Fichiers::TrouverFichier(info.absolutePath(), info.fileName());
    // Returning the requested path lets the caller's own open fail and name that path in its
    // message.
    return trouve.isEmpty() ? chemin : trouve;
}

} // namespace

namespace Fichiers {

QString TrouverFichier(const QString& dossier, const QString& nom) {
    const QDir repertoire(dossier);
    if (QFileInfo(repertoire.filePath(nom)).isFile())
        return repertoire.filePath(nom);
    const QStringList autres = NomsEnAutreCasse(repertoire, nom);
    return autres.isEmpty() ? QString() : repertoire.filePath(autres.first());
}

void EcrireFichier(const QString& chemin, const QByteArray& contenu) {
    QSaveFile fichier(chemin);
    Ouvrir(fichier, chemin);
    Ecrire(fichier, contenu, chemin, contenu.size());
    Valider(fichier, chemin, contenu.size());
}

void CopierFichierSansEcraser(const QString& demande, const QString& destination) {
    const QString action = QStringLiteral("Impossible de copier");
    const QString source = Resoudre(demande);
    QFile entree(source);
    if (!QFileInfo(source).isFile() || !entree.open(QIODevice::ReadOnly))
        throw EFichier::Echec(action, source, QStringLiteral("fichier introuvable ou illisible"));
    const QFileInfo cible(destination);
    // Looks for any spelling of the name, because Valider would otherwise delete a file that
    // differs from the destination only by case.
    if (!TrouverFichier(cible.absolutePath(), cible.fileName()).isEmpty())
        throw EFichier::Echec(action, source,
                              QStringLiteral("le fichier « ") + QDir::toNativeSeparators(destination) +
                                  QStringLiteral(" » existe déjà"));
    QSaveFile sortie(destination);
    Ouvrir(sortie, destination);
    for (;;) {
        // Blocks of 65536 bytes keep memory use bounded: a 150000-byte file is read as 65536,
        // 65536 and 18928 bytes, then an empty block ends the loop.
        const QByteArray bloc = entree.read(1 << 16);
        if (bloc.isEmpty()) {
            // An empty block means either the end of the file or a read error; without this test a
            // partly read source would be committed as a complete copy.
            if (entree.error() != QFileDevice::NoError)
                throw EFichier::Echec(QStringLiteral("Impossible de lire"), source, entree.errorString());
            break;
        }
        // The size passed is that of the whole source, not of the block; it serves only to explain
        // a failure.
        Ecrire(sortie, bloc, destination, entree.size());
    }
    Valider(sortie, destination, entree.size());
}

QString EmpreinteMD5(const QString& demande, CasseHexa casse) {
    const QString chemin = Resoudre(demande);
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EFichier::Echec(QStringLiteral("Impossible de lire"), chemin, fichier.errorString());
    QCryptographicHash empreinte(QCryptographicHash::Md5);
    // Reads the file to its end, and returns false when reading stops before that.
    if (!empreinte.addData(&fichier))
        throw EFichier::Echec(QStringLiteral("Impossible de lire"), chemin, fichier.errorString());
    // toHex() gives lower-case digits, two for each of the 16 digest bytes, so only Majuscules
    // needs a conversion.
    const QString hexa = QString::fromLatin1(empreinte.result().toHex());
    return casse == CasseHexa::Majuscules ? hexa.toUpper() : hexa;
}

void RetirerAutresCasses(const QString& chemin) {
    const QFileInfo info(chemin);
    QDir dossier = info.absoluteDir();
    // The list of names is complete before the first removal, so deleting does not disturb the
    // iteration.
    for (const QString& autre : NomsEnAutreCasse(dossier, info.fileName()))
        if (!dossier.remove(autre))
            throw EFichier::Echec(QStringLiteral("Impossible de remplacer"), dossier.filePath(autre));
}

} // namespace Fichiers
