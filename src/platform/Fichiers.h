#pragma once

#include <QByteArray>
#include <QString>

// File services of the exports and of the academic upload. Folders are read as the original platform
// reads them: two names that differ only by case are the same file. Every write goes to a temporary file
// of the target folder and replaces the final name only once complete, so a failure (full disk, folder
// that cannot be written) leaves the previous file, or nothing, under that name. Failures raise EFichier.
namespace Fichiers {

// The path of the file `nom` of `dossier`, found whatever the case of the name ("FVZAC1.dbf" finds
// "FVZAC1.DBF"); the name spelt exactly wins over other spellings. Empty when there is none.
QString TrouverFichier(const QString& dossier, const QString& nom);

// Writes `contenu` as the whole file, replacing the file of that name (in any case).
void EcrireFichier(const QString& chemin, const QByteArray& contenu);

// Byte copy of `source` (found whatever its case) to `destination`, refused when the destination exists
// (in any case).
void CopierFichierSansEcraser(const QString& source, const QString& destination);

enum class CasseHexa { Minuscules, Majuscules };

// MD5 digest of the file's bytes (found whatever its case) as 32 hexadecimal digits.
QString EmpreinteMD5(const QString& chemin, CasseHexa casse);

// Removes the files of the folder of `chemin` whose name is that of `chemin` in another case: once
// `chemin` is written they are the same file on the original platform, and a stale one would be found
// in its place.
void RetirerAutresCasses(const QString& chemin);

} // namespace Fichiers
